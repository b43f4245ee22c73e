// Figures for the benchmark that plays a whole match: one line per frame the
// game starts, with the process's CPU time and running counts of window
// redraws, canvas renders, pointer re-centrings and whole-window redraws, and
// a line for each result picture put up, by which the random-input run counts
// what a match reached. Off unless the environment variable KWINTA_FRAME_STATS
// names a file to append to; off, each call is one test of a flag.
#pragma once

#include <cstdint>

namespace platform::stats {

// A frame, or a timed wait, of `periodMs` starts at `clockMs` of the game's
// millisecond clock.
void FrameStarted(int32_t clockMs, int32_t periodMs);
void WindowRedrawn();
// A window was drawn whole, every control again (a redraw too).
void WindowDrawnWhole();
// How many so far, whether or not a file is written.
uint64_t WindowsDrawnWhole();
// A window's frame was handed to the display; the first one is written down
// with the time of CLOCK_MONOTONIC, the clock std::chrono::steady_clock reads,
// so that a benchmark can tell how long the program took to show itself.
void FramePresented();
void CanvasRendered();
// Result picture `picture` (1 "It's Good !" to 7 "Short of End Zone !") is up.
void ResultShown(int picture);
void PointerHomed();

}  // namespace platform::stats
