// The random-input run's own judgement: how a start of the game ended, which
// data files the game lacks, and what a match reached by the game's report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "monkey/data_files.h"
#include "monkey/ending.h"
#include "monkey/match_watch.h"

namespace kwinta::monkey {
namespace {

namespace fs = std::filesystem;

struct EndCase {
  const char* what;
  GameEnd end;
  bool sent;
  std::vector<std::string> lines;
  std::vector<std::string> missing;
  Verdict verdict;
  const char* text;  // a part of the judgement's text
};

TEST(MonkeyJudgement, TellsAFaultFromAnEndTheGameMeant) {
  const std::vector<std::string> said{"loading", "kwinta: can't read table.dax"};
  const std::vector<std::string> xError{"X Error of failed request:  BadWindow",
                                        "  Major opcode of failed request:  18"};
  const EndCase cases[] = {
      {"status 0", {false, 0}, false, {}, {}, Verdict::Normal, "status 0"},
      {"the monkey's own signal", {true, 15}, true, {}, {}, Verdict::Normal, "signal 15"},
      {"a signal it did not send", {true, 11}, false, {}, {}, Verdict::Crash, "signal 11"},
      {"status 1 with a data file missing",
       {false, 1},
       false,
       said,
       {"table.dax"},
       Verdict::OwnError,
       "can't read table.dax"},
      {"status 1 with every data file there",
       {false, 1},
       false,
       said,
       {},
       Verdict::BadExit,
       "every data file is there"},
      {"status 1 without a word, every file there",
       {false, 1},
       false,
       {},
       {},
       Verdict::BadExit,
       "status 1"},
      {"status 1 without a word, a file missing",
       {false, 1},
       false,
       {},
       {"yeah.daw"},
       Verdict::BadExit,
       "exit status 1"},
      {"an X error, whatever the status",
       {false, 1},
       false,
       xError,
       {"yeah.daw"},
       Verdict::XError,
       "BadWindow"},
      {"another status", {false, 3}, false, said, {}, Verdict::BadExit, "exit status 3"},
  };
  for (const EndCase& c : cases) {
    Judgement j = Judge(c.end, c.sent, c.lines, {}, c.missing);
    EXPECT_EQ(j.verdict, c.verdict) << c.what << ": " << j.text;
    EXPECT_NE(j.text.find(c.text), std::string::npos) << c.what << ": " << j.text;
    EXPECT_EQ(j.Fault(), c.verdict >= Verdict::XError) << c.what;
  }
}

TEST(MonkeyJudgement, NamesTheDataFilesMissingBesideTheGame) {
  const fs::path root =
      fs::temp_directory_path() / ("kwinta_monkey_data_" + std::to_string(getpid()));
  fs::create_directories(root / "data");
  fs::create_directories(root / "bin");
  for (const char* name : {"table.dax", "grass.dab", "yeah.daw", "readme.txt"}) {
    std::ofstream(root / "data" / name) << "x";
  }
  std::ofstream(root / "bin" / "table.dax") << "x";
  std::ofstream(root / "bin" / "yeah.daw") << "x";
  const std::string game = (root / "bin" / "kwinta").string();

  EXPECT_EQ(MissingDataFiles((root / "data").string(), game),
            std::vector<std::string>{"grass.dab"});
  std::ofstream(root / "bin" / "grass.dab") << "x";
  EXPECT_TRUE(MissingDataFiles((root / "data").string(), game).empty());
  EXPECT_FALSE(MissingDataFiles((root / "nowhere").string(), game).empty());
  fs::remove_all(root);
}

TEST(MonkeyJudgement, CountsWhatAMatchReachedFromTheGamesReport) {
  const std::string path =
      (fs::temp_directory_path() / ("kwinta_monkey_watch_" + std::to_string(getpid()) + ".txt"))
          .string();
  MatchWatch watch(path);
  watch.Update();  // no file yet: no match
  EXPECT_FALSE(watch.Started());

  std::ofstream game(path, std::ios::app);
  game << "presented 123\n25 1000 5 1 1 1\n25 1025 6 2 2 2\n20 1050 7 3 3 3\nresult 3\n"
       << "3000 1070 8 4 4 4\n20 4100 9 5 5 5\n25 41";  // the last line is half written
  game.flush();
  watch.Update();
  EXPECT_TRUE(watch.Started());
  EXPECT_EQ(watch.Ticks(), 4);
  EXPECT_EQ(watch.Count(kTouchdown), 1);
  EXPECT_TRUE(watch.KickDue());

  game << "50 9 5 5 5\n20 4170 9 5 5 5\nresult 2\nresult 4\nresult 5\n";
  game.flush();
  watch.Update();
  EXPECT_EQ(watch.Ticks(), 6);
  EXPECT_FALSE(watch.KickDue());
  EXPECT_EQ(watch.Results(), 4);
  EXPECT_EQ(watch.LastResult(), kBonus);
}

}  // namespace
}  // namespace kwinta::monkey
