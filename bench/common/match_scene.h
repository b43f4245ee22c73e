// The play window on the test back end with its scene built, as the match has
// it when it first yields: what the benchmarks that draw the scene draw.
#pragma once

#include "app/windows.h"

namespace kwinta::bench {

// A match against the computer, stopped at its first yield, once the scene is
// built and the first possession has started. Installs the test back end.
VorletWindow& MatchScene();

}  // namespace kwinta::bench
