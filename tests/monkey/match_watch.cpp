#include "monkey/match_watch.h"

#include <cstdio>
#include <numeric>

namespace kwinta::monkey {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Frames come every 25 ms and steps every 20 ms, a picture's wait lasts its
// period: this much longer without a line is a modal window (a box, the
// result window) or no match at all.
constexpr auto kSilence = 400ms;

}  // namespace

MatchWatch::MatchWatch(std::string path) : path_(std::move(path)) {
  std::remove(path_.c_str());
}

MatchWatch::~MatchWatch() {
  if (file_) std::fclose(file_);
  std::remove(path_.c_str());
}

void MatchWatch::Update() {
  if (!file_) file_ = std::fopen(path_.c_str(), "r");
  if (!file_) return;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
    partial_.append(buffer, n);
    for (size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
      Take(partial_.substr(0, nl));
      partial_.erase(0, nl + 1);
    }
  }
  std::clearerr(file_);  // the game goes on appending
}

void MatchWatch::Take(const std::string& line) {
  int number = 0;
  if (std::sscanf(line.c_str(), "result %d", &number) == 1) {
    if (number < 1 || number > 7) return;
    ++results_[number];
    lastResultNumber_ = number;
    lastResult_ = Clock::now();
    return;
  }
  // "period clock cpu redraws renders homings"; other lines are not frames.
  int period = 0;
  long long clock = 0;
  if (std::sscanf(line.c_str(), "%d %lld", &period, &clock) != 2) return;
  lastPeriod_ = period;
  lastLine_ = Clock::now();
  if (period <= 25) ++ticks_;
}

int MatchWatch::Results() const {
  return std::accumulate(results_.begin(), results_.end(), 0);
}

MatchWatch::Phase MatchWatch::Now() const {
  const auto period = std::chrono::milliseconds(lastPeriod_);
  if (ticks_ == 0 || Clock::now() - lastLine_ > period + kSilence) return Phase::Idle;
  if (lastPeriod_ > 25) return Phase::Wait;
  return lastPeriod_ == 25 ? Phase::Frames : Phase::Steps;
}

Clock::duration MatchWatch::SinceResult() const {
  return Results() == 0 ? Clock::duration::max() : Clock::now() - lastResult_;
}

}  // namespace kwinta::monkey
