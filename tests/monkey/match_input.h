// A player who means to play, though a restless one: enters matches from the
// start-up window, charges shots for a random number of the game's polls and
// releases them (now and then with a click, a press or the right button in
// the same piece of input as the release), kicks the field goal, and during
// flights, kicks and result pictures presses S, Shift and the buttons. What
// the match is doing comes from the game's own report (MatchWatch).
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "monkey/fake_input.h"
#include "monkey/game_windows.h"
#include "monkey/match_watch.h"
#include "monkey/random_input.h"

namespace kwinta::monkey {

class MatchInput {
 public:
  MatchInput(FakeInput& input, uint64_t seed, MatchWatch& watch);

  // Now and then clicks "VS, Computer" or "VS. Human" on the start-up window;
  // nothing otherwise, and the start-up window gets a random action.
  std::optional<Action> Enter(const GameWindow& startup);
  // The menu button pressed last, "" before any.
  const std::string& Mode() const { return mode_; }
  // One action in the play window.
  Action Act(const GameWindow& play);

 private:
  double Next() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  Action Shot(bool kick);
  // `aiming`: the side to play may be aiming now.
  Action Restless(const GameWindow& play, bool aiming);
  // How many polls to charge a shot for: most often what could make a
  // touchdown (a long first flick, two short ones) or a good kick.
  int Hold(bool kick);
  void NoteResults();

  FakeInput& input_;
  std::mt19937_64 rng_;
  MatchWatch& watch_;
  std::string mode_;
  double eagerness_ = 0;  // the chance that an action on the start-up window enters a match
  int shots_ = 0;         // flicks released in this possession, as far as can be told
  int possessions_ = 0;   // results seen that end a possession
  bool leftHeld_ = false;
};

}  // namespace kwinta::monkey
