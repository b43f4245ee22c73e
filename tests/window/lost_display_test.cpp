// The X server going away under the running game (shut down, crashed, the
// session ended): the game says so in one line and ends at once with status
// 1. It must not go on to close its windows and its OpenGL context on the
// dead connection, where Xlib aborts the process.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "support/desktop.h"

namespace kwinta::testing {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Waits for the play window: a window of the game's caption other than the
// start-up window, which the menu button hides.
bool WaitForThePlayWindow(pid_t game, const WindowBox& menu, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const long menuId = std::stol(menu.id, nullptr, 16);
  while (std::chrono::steady_clock::now() < end) {
    auto newest = WaitForWindowOf(game, "Kwinta V1.01", 1, 1);
    if (newest && std::stol(newest->id) != menuId) return true;
  }
  return false;
}

TEST(LostDisplay, TheGameSaysSoAndEndsWithStatus1) {
  struct Case {
    const char* what;
    bool inAMatch;  // else at the start-up window
  };
  for (const Case& c : {Case{"at the start-up window", false}, Case{"in a match", true}}) {
    SCOPED_TRACE(c.what);
    PrivateDisplay own;
    ASSERT_TRUE(own.Ok()) << "can't start an X server of our own";
    const fs::path errors =
        fs::path(KWINTA_BIN_DIR).parent_path() / "screenshots" / "lost_display_stderr.txt";
    fs::create_directories(errors.parent_path());
    GameProcess game(
        GameStart{{"SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1"}, "", errors.string(), ""});
    auto menu = WaitForWindow("Kwinta V1.01", 30);
    ASSERT_TRUE(menu) << "the start-up window never appeared";
    if (c.inAMatch) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      ClickAt(menu->x + 89, menu->y + 169);  // "VS, Computer"
      ASSERT_TRUE(WaitForThePlayWindow(game.pid(), *menu, 30)) << "no match began";
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    own.End();
    const std::optional<int> status = game.WaitForExit(10);
    ASSERT_TRUE(status || game.EndSignal()) << "still running without its display";
    EXPECT_FALSE(game.EndSignal()) << "ended by signal " << game.EndSignal().value_or(0) << " ("
                                   << strsignal(game.EndSignal().value_or(0)) << ")";
    EXPECT_EQ(status, std::optional<int>(1));
    const std::string said = Contents(errors);
    EXPECT_NE(said.find("kwinta: lost the connection to the display " + own.Name() + "\n"),
              std::string::npos)
        << said;
  }
}

}  // namespace
}  // namespace kwinta::testing
