// The threads of a running process, as /proc lists them.
#pragma once

#include <sys/types.h>

#include <string>

namespace kwinta::bench {

// CPU time of every thread of the process so far, in seconds.
double CpuSeconds(pid_t pid);
// How many of its threads have a name starting with `prefix` (llvmpipe names
// its rasteriser threads "llvmpipe-N").
int ThreadsNamed(pid_t pid, const std::string& prefix);

}  // namespace kwinta::bench
