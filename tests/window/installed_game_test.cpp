// The game as a player installs it: `cmake --install` into a folder of its
// own, started by its command from another working folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "support/desktop.h"

namespace kwinta::testing {
namespace {

namespace fs = std::filesystem;

// A temporary folder, removed with everything in it at the end of the test.
struct TemporaryFolder {
  explicit TemporaryFolder(const std::string& name)
      : path(fs::temp_directory_path() / (name + std::to_string(getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TemporaryFolder() { fs::remove_all(path); }
  fs::path path;
};

std::string Contents(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The names of the meshes, textures and sounds in a folder.
std::set<std::string> DataFiles(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".dax" || extension == ".dab" || extension == ".daw") {
      names.insert(entry.path().filename().string());
    }
  }
  return names;
}

// The prefix's name holds a space, which the desktop entry must quote.
TEST(InstalledGame, RunsFromItsCommandInAnotherFolderWithItsDataAndHasAMenuEntry) {
  if (!HaveDisplay()) GTEST_SKIP() << "no X display";
  TemporaryFolder prefix("kwinta installed ");
  TemporaryFolder elsewhere("kwinta_elsewhere_");
  const fs::path log = elsewhere.path / "install.log";
  const std::string status =
      kwinta::testing::Run("'" KWINTA_CMAKE "' --install '" KWINTA_BUILD_DIR "' --prefix '" +
                           prefix.path.string() + "' >'" + log.string() + "' 2>&1; echo $?");
  ASSERT_EQ(status, "0\n") << Contents(log);

  // The program's folder holds the executable and every data file; the
  // command leads to it by a link relative to the prefix.
  const fs::path program = prefix.path / "lib/kwinta";
  const fs::path command = prefix.path / "bin/kwinta";
  EXPECT_TRUE(fs::is_regular_file(program / "kwinta"));
  EXPECT_EQ(DataFiles(program), DataFiles(fs::path(KWINTA_SOURCE_DIR) / "data"));
  ASSERT_TRUE(fs::is_symlink(command));
  EXPECT_TRUE(fs::read_symlink(command).is_relative()) << fs::read_symlink(command);
  EXPECT_TRUE(fs::equivalent(command, program / "kwinta"));

  // The desktop menu's entry starts that command and names an installed icon.
  const fs::path entry = prefix.path / "share/applications/kwinta.desktop";
  const std::string desktop = Contents(entry);
  EXPECT_NE(desktop.find("\nExec=\"" + command.string() + "\"\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nIcon=kwinta\n"), std::string::npos) << desktop;
  EXPECT_GT(fs::file_size(prefix.path / "share/icons/hicolor/128x128/apps/kwinta.png"), 0u);
  ASSERT_NE(kwinta::testing::Run("command -v desktop-file-validate"), "")
      << "desktop-file-validate is missing (package desktop-file-utils; scripts/setup installs it)";
  const std::string complaints =
      kwinta::testing::Run("desktop-file-validate '" + entry.string() + "' 2>&1");
  EXPECT_EQ(complaints, "") << complaints;

  // Started from a folder without data, it finds its own beside the
  // executable: no box about the sounds, and a match draws the table.
  const fs::path errors = elsewhere.path / "stderr.txt";
  GameProcess game(GameStart{{"SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1"},
                             command.string(),
                             errors.string(),
                             elsewhere.path.string()});
  auto menu = WaitForWindowOf(game.pid(), "Kwinta V1.01", 1, 30);
  EXPECT_FALSE(WaitForWindow("Error initializing DirectSound.", 0.1))
      << "the sounds were not found";
  ASSERT_TRUE(menu) << "the start-up window never appeared; stderr: " << Contents(errors);
  EXPECT_EQ(menu->box.width, 640);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  ClickAt(menu->box.x + 24 + 65, menu->box.y + 156 + 13);  // "VS, Computer"

  // The play window has the start-up window's caption and size: it is the
  // process's newer window of that name.
  std::optional<ProcessWindow> play;
  bool table = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!table && std::chrono::steady_clock::now() < end && game.Running()) {
    ASSERT_FALSE(WaitForWindow("Error:", 0.1)) << "a data file is missing: " << Contents(errors);
    play = WaitForWindowOf(game.pid(), "Kwinta V1.01", 1, 1);
    if (!play || play->id == menu->id) continue;
    // The canvas (112, 58; 417 x 361) shows the grass of the table.
    Image shot = Screenshot((elsewhere.path / "play.png").string(), play->box);
    table = shot.width == 640 && shot.GreenIn(112, 58, 417, 361) > 5000;
  }
  EXPECT_TRUE(table) << "no match with its table started; stderr: " << Contents(errors);
  EXPECT_TRUE(DataFiles(elsewhere.path).empty());
  EXPECT_TRUE(game.Running());
}

}  // namespace
}  // namespace kwinta::testing
