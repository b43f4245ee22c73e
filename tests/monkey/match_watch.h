// What the game says of its match in the file that KWINTA_FRAME_STATS names
// (platform/frame_stats.h): a line as each frame, flight step or timed wait
// starts, and a line for each result picture put up. Read as it grows, it
// tells whether a match runs, what it is doing now and what it reached.
#pragma once

#include <array>
#include <chrono>
#include <cstdio>
#include <string>

namespace kwinta::monkey {

// The result pictures' numbers.
enum Result {
  kGood = 1,  // "It's Good !"
  kNoGood = 2,
  kTouchdown = 3,
  kTurnover = 4,
  kBonus = 5,
  kPenalty = 6,
  kShort = 7,
};

class MatchWatch {
 public:
  // What the latest lines say the match is doing.
  enum class Phase {
    Idle,    // no match yet, or no line for a while (a modal window, the result)
    Frames,  // match frames: a side aims, or the computer is about to shoot
    Steps,   // flight, fall or field-goal steps (the kicker's wait too)
    Wait,    // a result picture's wait
  };

  // Removes any old file at `path`; the game creates it afresh.
  explicit MatchWatch(std::string path);
  ~MatchWatch();
  MatchWatch(const MatchWatch&) = delete;
  MatchWatch& operator=(const MatchWatch&) = delete;

  const std::string& Path() const { return path_; }
  // Reads the lines written since the last call.
  void Update();

  bool Started() const { return ticks_ > 0; }
  // Frames and flight steps so far; the local side's pointer is polled once
  // in each frame of its turn and each step of its kicker's wait.
  long Ticks() const { return ticks_; }
  int Count(Result r) const { return results_[r]; }
  int Results() const;
  // The latest result picture, 0 before any.
  int LastResult() const { return lastResultNumber_; }
  Phase Now() const;
  // A touchdown's field goal is still to be kicked.
  bool KickDue() const { return results_[kTouchdown] > results_[kGood] + results_[kNoGood]; }
  // How long ago the latest result picture went up.
  std::chrono::steady_clock::duration SinceResult() const;

 private:
  void Take(const std::string& line);

  std::string path_;
  std::FILE* file_ = nullptr;
  std::string partial_;
  long ticks_ = 0;
  int lastPeriod_ = 0;
  std::chrono::steady_clock::time_point lastLine_{}, lastResult_{};
  std::array<int, 8> results_{};
  int lastResultNumber_ = 0;
};

}  // namespace kwinta::monkey
