#include "common/match_scene.h"

#include "app/state.h"
#include "platform/test/test_backend.h"

namespace kwinta::bench {

VorletWindow& MatchScene() {
  platform::test::TestBackend& b = platform::test::Install();
  state().SoundOn = false;
  state().SceneryOn = true;
  state().NumRounds = 5;
  state().GameMode = "Computer";
  VorletWindow& w = frmVorlet();
  // The match runs inside the window's load: stop it at its first yield.
  struct FirstYield {};
  b.onYield = [] { throw FirstYield{}; };
  try {
    w.Show();
  } catch (const FirstYield&) {
  }
  b.onYield = nullptr;
  return w;
}

}  // namespace kwinta::bench
