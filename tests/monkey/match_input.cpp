#include "monkey/match_input.h"

#include <X11/keysym.h>

#include <array>
#include <chrono>
#include <thread>

namespace kwinta::monkey {

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The game's frame while a side aims; the meter rises by 8 in each.
constexpr int kFrameMs = 25;
// The start-up window's menu buttons: left, top, width, height.
struct Button {
  const char* text;
  int left, top, width, height;
};
constexpr Button kComputer{"VS, Computer", 24, 156, 131, 26};
constexpr Button kHuman{"VS. Human", 163, 156, 131, 26};

enum class Fidget {
  S,
  ShiftZoom,
  RightPan,
  RightClick,
  LeftClick,
  LeftPress,
  Turn,
  ClickAnywhere,
  Grave,
  Return,
  Space,
  Pause,
  Escape
};

struct FidgetChoice {
  Fidget kind;
  double weight;
  // While the side to play aims, a left click or press would launch a shot
  // of its own (a left release launches whatever the meter holds), and a
  // pointer moved far would turn the aim off the table: then only what
  // leaves the aim alone.
  bool whileAiming;
};

// Esc ends the game: seldom enough that most matches run to their end.
constexpr std::array kFidgets{
    FidgetChoice{Fidget::S, 10, true},          FidgetChoice{Fidget::ShiftZoom, 8, true},
    FidgetChoice{Fidget::RightPan, 8, true},    FidgetChoice{Fidget::RightClick, 6, true},
    FidgetChoice{Fidget::LeftClick, 10, false}, FidgetChoice{Fidget::LeftPress, 3, false},
    FidgetChoice{Fidget::Turn, 3, true},        FidgetChoice{Fidget::ClickAnywhere, 3, false},
    FidgetChoice{Fidget::Grave, 2, true},       FidgetChoice{Fidget::Return, 2, true},
    FidgetChoice{Fidget::Space, 2, true},       FidgetChoice{Fidget::Pause, 20, true},
    FidgetChoice{Fidget::Escape, 0.04, true},
};

Fidget PickFidget(double u, bool aiming) {
  double total = 0;
  for (const FidgetChoice& c : kFidgets) total += (c.whileAiming || !aiming) ? c.weight : 0;
  double at = u * total;
  for (const FidgetChoice& c : kFidgets) {
    if (aiming && !c.whileAiming) continue;
    if (at < c.weight) return c.kind;
    at -= c.weight;
  }
  return Fidget::Pause;
}

void Sleep(int ms) {
  std::this_thread::sleep_for(milliseconds(ms));
}

}  // namespace

MatchInput::MatchInput(FakeInput& input, uint64_t seed, MatchWatch& watch)
    : input_(input), rng_(seed), watch_(watch) {
  // Most starts go to a match after a few other things on the way (the
  // lobby, the read-me, the option); one in four stays a while longer.
  eagerness_ = Next() < 0.75 ? 0.3 : 0.03;
}

std::optional<Action> MatchInput::Enter(const GameWindow& startup) {
  if (Next() >= eagerness_) return std::nullopt;
  const Button& b = Next() < 0.75 ? kComputer : kHuman;
  mode_ = b.text;
  const int x = startup.x + b.left + Between(4, b.width - 4);
  const int y = startup.y + b.top + Between(4, b.height - 4);
  input_.MoveTo(x, y);
  input_.Button(1, true);
  Sleep(30);
  input_.Button(1, false);
  return Action{
      std::string("click \"") + b.text + "\" at " + std::to_string(x) + "," + std::to_string(y),
      milliseconds(200 + Between(0, 800))};
}

void MatchInput::NoteResults() {
  const int ended = watch_.Results() - watch_.Count(kBonus);
  if (ended != possessions_) {
    possessions_ = ended;
    shots_ = 0;
  }
}

Action MatchInput::Act(const GameWindow& play) {
  watch_.Update();
  NoteResults();
  if (leftHeld_ && Next() < 0.5) {
    input_.Button(1, false);
    leftHeld_ = false;
    return {"release 1 (held)", milliseconds(Between(10, 200))};
  }
  switch (watch_.Now()) {
    case MatchWatch::Phase::Frames:
      if (Next() < 0.8) return Shot(false);
      return Restless(play, true);
    case MatchWatch::Phase::Steps:
      // The kicker's wait has no end of its own: it waits for a kick. (The
      // computer's kick ignores the press.)
      if (watch_.KickDue() && watch_.SinceResult() > milliseconds(3300)) {
        if (Next() < 0.3) return Shot(true);
        return Restless(play, true);
      }
      break;
    case MatchWatch::Phase::Wait:
    case MatchWatch::Phase::Idle:
      break;
  }
  return Restless(play, false);
}

int MatchInput::Hold(bool kick) {
  const double u = Next();
  if (kick) {
    // From 9 polls (72) up a straight kick clears the posts' height.
    if (u < 0.6) return Between(9, 12);
    if (u < 0.7) return Between(13, 16);  // the meter passes 100: the automatic kick
    return Between(0, 12);
  }
  if (shots_ == 0) {
    // 12 polls (96) carry the football 154.6 of the 175 units to the far
    // edge, onto the bonus circle's rim.
    if (u < 0.75) return 12;
    if (u < 0.8) return 11;
    if (u < 0.85) return Between(13, 16);  // the automatic flick
    return Between(0, 12);
  }
  // Then two of 3 polls (24, 9.6 units each) leave a corner over the edge.
  if (u < 0.7) return 3;
  if (u < 0.8) return 2;
  if (u < 0.9) return 4;
  return Between(0, 14);
}

Action MatchInput::Shot(bool kick) {
  const int polls = Hold(kick);
  std::string what = kick ? "kick" : "flick " + std::to_string(shots_ + 1);
  what += " held for " + std::to_string(polls) + " polls";
  if (!kick && Next() < 0.25) {
    // Aim off the straight line a little; the aim freezes once charging.
    const int dx = Between(-10, 10);
    input_.MoveBy(dx, 0);
    what += ", turned by " + std::to_string(dx);
    Sleep(2 * kFrameMs);
  }
  input_.Button(1, true);
  watch_.Update();
  const long mark = watch_.Ticks();
  // Without the game's frames (a slow machine, a window in the way) the hold
  // still ends.
  const auto deadline = Clock::now() + milliseconds(polls * kFrameMs * 4 + 300);
  while (watch_.Ticks() - mark < polls && Clock::now() < deadline) {
    Sleep(2);
    watch_.Update();
  }
  const double after = Next();
  {
    FakeInput::Together together(input_);
    input_.Button(1, false);
    if (after < 0.12) {
      input_.Button(1, true);
      input_.Button(1, false);
      what += ", a click with the release";
    } else if (after < 0.18) {
      input_.Button(1, true);
      leftHeld_ = true;
      what += ", a press with the release";
    } else if (after < 0.25) {
      input_.Button(3, true);
      input_.Button(3, false);
      what += ", a right click with the release";
    }
  }
  if (!kick) ++shots_;
  return {what, milliseconds(Between(20, 300))};
}

Action MatchInput::Restless(const GameWindow& play, bool aiming) {
  const Fidget f = PickFidget(Next(), aiming);
  // The game reads the pointer against its home point at the next poll of
  // the side to play, which may come only after a picture or the other
  // side's turn: all that motion at once would turn the aim far off the
  // table. So the pointer goes back where it was (the home point, mostly),
  // unless it was moved to aim.
  int homeX = 0, homeY = 0;
  input_.Where(homeX, homeY);
  const int steps = Between(3, 12), dx = Between(-15, 15), dy = Between(-15, 15);
  Action a{"", milliseconds(Between(10, 250))};
  auto tap = [&](KeySym key, const char* name) {
    input_.Key(key, true);
    Sleep(30);
    input_.Key(key, false);
    a.what = std::string("key ") + name;
  };
  auto drag = [&](bool shift, int button) {
    if (shift) input_.Key(XK_Shift_L, true);
    if (button) input_.Button(button, true);
    for (int i = 0; i < steps; ++i) {
      input_.MoveBy(dx, dy);
      Sleep(kFrameMs);
    }
    // The game's next polls take the last motion while Shift or the button
    // is still down: let go of it only then, or the motion would turn the aim.
    Sleep(3 * kFrameMs);
    if (button) input_.Button(button, false);
    if (shift) input_.Key(XK_Shift_L, false);
  };
  switch (f) {
    case Fidget::S:
      tap(XK_s, "S");
      break;
    case Fidget::ShiftZoom:
      drag(true, 0);
      a.what = "Shift held, pointer moved";
      break;
    case Fidget::RightPan:
      drag(false, 3);
      a.what = "right button held, pointer moved";
      break;
    case Fidget::RightClick:
    case Fidget::LeftClick: {
      const int button = f == Fidget::LeftClick ? 1 : 3;
      input_.Button(button, true);
      Sleep(Between(10, 120));
      input_.Button(button, false);
      a.what = "click " + std::to_string(button);
      break;
    }
    case Fidget::LeftPress:
      input_.Button(1, true);
      leftHeld_ = true;
      a.what = "press 1";
      break;
    case Fidget::Turn: {
      // While aiming, a small turn only: a few of them add up.
      const int turn = aiming ? dx / 3 : dx;
      input_.MoveBy(turn, 0);
      a.what = "pointer moved by " + std::to_string(turn);
      break;
    }
    case Fidget::ClickAnywhere: {
      const int x = play.x + Between(0, play.width - 1), y = play.y + Between(0, play.height - 1);
      input_.MoveTo(x, y);
      input_.Button(1, true);
      Sleep(30);
      input_.Button(1, false);
      a.what = "click 1 at " + std::to_string(x) + "," + std::to_string(y);
      break;
    }
    case Fidget::Grave:
      tap(XK_grave, "grave");
      break;
    case Fidget::Return:
      tap(XK_Return, "Return");
      break;
    case Fidget::Space:
      tap(XK_space, "space");
      break;
    case Fidget::Pause:
      a.what = "pause";
      a.pause = milliseconds(Between(300, 1500));
      break;
    case Fidget::Escape:
      tap(XK_Escape, "Escape");
      break;
  }
  if (!(aiming && f == Fidget::Turn)) input_.MoveTo(homeX, homeY);
  return a;
}

}  // namespace kwinta::monkey
