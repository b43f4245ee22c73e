// Input that arrives in the same pass as the release of a shot, played
// through whole possessions: it is handled inside that shot, where the shot's
// gates shut it out, and never becomes a shot of its own once the first has
// ended. Each case plays the player's possession with a scripted player, the
// possession after it, and the first second of the player's next turn.
#include <string>
#include <vector>

#include "support/recorded_sounds.h"
#include "unit/match_support.h"

namespace kwinta::testing {
namespace {

// What the scripted player does in the same pass of input as a release.
enum class Extra {
  None,
  Click,                  // a press and its release
  PressReleasedNextPass,  // a press; its release comes at the next yield
};

struct Shot {
  float power = 0;  // the meter at the release; 0 lets go in the pass of the press
  Extra extra = Extra::None;
  float fromZ = 0;  // lays the football at (0, 0, fromZ) first; 0 leaves it
};

// A possession as the player sees it.
struct Possession {
  int16_t side = 0;
  std::string round;         // Label1 as last seen in it
  std::string shotsAtStart;  // Label2 when it starts
  int32_t home = 0;          // the home score when it starts
  int16_t mouseModeAtStart = 0;
  std::vector<std::string> shotsAtEachFlick;  // Label2 as each scripted flick starts
  std::vector<int> pictures;                  // the result pictures shown, in order
  int flicks = 0;                             // flicks launched (each swooshes)
};

struct Case {
  const char* name;
  const char* mode;
  // The scripted shots of the first two possessions (the computer plays its own).
  std::vector<Shot> first, second;
  std::vector<int> firstPictures;
  int32_t homeAfterFirst;
};

const std::vector<Shot> kThreeAtOnce = {{}, {}, {}};

// Two flicks without force, one from just short of the far edge that scores
// a touchdown, and a kick of 48 that is no good, whatever the posts do.
std::vector<Shot> TouchdownThenKick(Extra withTheKick) {
  return {{}, {}, {8, Extra::None, -87.3f}, {48, withTheKick}};
}

const Case kCases[] = {
    {"a click in the pass of a kick's release",
     "Computer",
     TouchdownThenKick(Extra::Click),
     {},
     {3, 2},
     6},
    {"a press in the pass of a kick's release, let go a pass later",
     "Computer",
     TouchdownThenKick(Extra::PressReleasedNextPass),
     {},
     {3, 2},
     6},
    {"a click in the pass of a flick's release",
     "Computer",
     {{24, Extra::Click}, {}, {}},
     {},
     {7},
     0},
    {"a click in the pass of the release that ends a possession, two players",
     "Human",
     {{}, {}, {24, Extra::Click}},
     kThreeAtOnce,
     {7},
     0},
};

class SamePassInputTest : public MatchTest {
 protected:
  // Plays from the match's start to one second into the player's next turn.
  std::vector<Possession> Play(const Case& c) {
    state().LocalTurn = false;  // the first possession is the player's
    state().NumRounds = 5;
    state().GameMode = c.mode;
    state().SceneryOn = true;
    UseRecordedSounds(*b);
    VorletWindow& v = frmVorlet();
    w_ = &v;
    const std::vector<Shot>* scripts[] = {&c.first, &c.second};
    const bool human = c.mode == std::string("Human");
    std::vector<Possession> seen;
    size_t next = 0;  // the next shot of the present possession's script
    bool holding = false, releaseNextPass = false;
    Shot held;
    int showing = 0;
    int32_t nextTurnFrom = 0;
    struct Stop {};

    auto release = [&](Extra extra) {
      b->MouseUp(v.RMCanvas1, 1);
      if (extra != Extra::None) b->MouseDown(v.RMCanvas1, 1);
      if (extra == Extra::Click) b->MouseUp(v.RMCanvas1, 1);
      releaseNextPass = extra == Extra::PressReleasedNextPass;
    };
    RecordedBuffer::onPlay = [&](const std::string& name) {
      if (name == "swoosh.daw" && !seen.empty()) ++seen.back().flicks;
    };
    // A possession starts with its Reset, which renders before the first
    // shot (the computer's comes before any yield).
    auto observe = [&] {
      if (!v.Loaded() || v.ShootingSide == 0) return;  // the scene is being built
      if (seen.empty() || v.ShootingSide != seen.back().side) {
        if (seen.size() == 3) throw Stop{};  // the player's next turn has ended
        Possession p;
        p.side = v.ShootingSide;
        p.shotsAtStart = v.Label2.caption;
        p.home = v.HomeScore;
        p.mouseModeAtStart = v.MouseMode;
        seen.push_back(p);
        next = 0;
        nextTurnFrom = b->now;
      }
      seen.back().round = v.Label1.caption;
      int now = 0;
      for (int mes = 1; mes <= 7; ++mes) {
        if (v.Picture(mes).visible) now = mes;
      }
      if (now != 0 && now != showing) seen.back().pictures.push_back(now);
      showing = now;
    };
    b->onCanvasRender = observe;
    b->onYield = [&] {
      observe();
      if (seen.empty()) return;
      Possession& p = seen.back();
      if (seen.size() == 3 && b->now - nextTurnFrom >= 1000) throw Stop{};

      if (releaseNextPass) {
        b->MouseUp(v.RMCanvas1, 1);
        releaseNextPass = false;
        return;
      }
      const bool open =
          !v.AnyPictures() && !v.InputBlocked && !v.InFlight && (human || state().LocalTurn);
      if (holding) {
        if (v.MouseMode != 1) {
          holding = false;  // the meter overflowed and shot by itself
        } else if (v.Power >= held.power && open) {
          holding = false;
          release(held.extra);
        }
        return;
      }
      if (seen.size() > 2 || !open || v.MouseMode != 0 ||
          next >= scripts[seen.size() - 1]->size()) {
        return;
      }
      const Shot& shot = scripts[seen.size() - 1]->at(next++);
      if (!v.KickMode) p.shotsAtEachFlick.push_back(v.Label2.caption);
      if (shot.fromZ != 0) Place(0, shot.fromZ);
      b->MouseDown(v.RMCanvas1, 1);
      if (shot.power == 0) {
        release(shot.extra);
      } else {
        holding = true;
        held = shot;
      }
    };
    try {
      v.Show();
      ADD_FAILURE() << "the match ended";
    } catch (const Stop&) {
    }
    b->onYield = nullptr;
    b->onCanvasRender = nullptr;
    RecordedBuffer::onPlay = nullptr;
    return seen;
  }
};

TEST_F(SamePassInputTest, InputBehindAReleaseMeetsTheGatesOfTheShotItStarted) {
  const std::vector<std::string> threeAttempts = {"Shots: 3", "Shots: 2", "Shots: 1"};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();  // a new process
    const std::vector<Possession> seen = Play(c);
    ASSERT_EQ(seen.size(), 3u);
    const Possession &player = seen[0], &other = seen[1], &nextTurn = seen[2];
    // The player's possession: three attempts, one each, and its pictures.
    EXPECT_EQ(player.shotsAtEachFlick, threeAttempts);
    EXPECT_EQ(player.flicks, 3);
    EXPECT_EQ(player.pictures, c.firstPictures);
    // The turn passes once: to the other side in the same round, then back
    // to the player in the next.
    EXPECT_EQ(other.side, 2);
    EXPECT_EQ(other.round, "Round: 1 of 5");
    EXPECT_EQ(other.shotsAtStart, "Shots: 3");
    EXPECT_EQ(other.home, c.homeAfterFirst);
    if (!c.second.empty()) {
      EXPECT_EQ(other.shotsAtEachFlick, threeAttempts);
      EXPECT_EQ(other.flicks, 3);
    }
    EXPECT_EQ(nextTurn.side, 1);
    EXPECT_EQ(nextTurn.round, "Round: 2 of 5");
    EXPECT_EQ(nextTurn.shotsAtStart, "Shots: 3");
    // No button is held at the player's next turn, and nothing flies by itself.
    EXPECT_EQ(nextTurn.mouseModeAtStart, 0);
    EXPECT_EQ(nextTurn.flicks, 0);
  }
}

}  // namespace
}  // namespace kwinta::testing
