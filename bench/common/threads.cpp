#include "common/threads.h"

#include <dirent.h>

#include <fstream>
#include <functional>

namespace kwinta::bench {

namespace {

// Calls `visit` with the /proc folder of each thread of the process.
void ForEachThread(pid_t pid, const std::function<void(const std::string&)>& visit) {
  std::string dir = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] != '.') visit(dir + "/" + e->d_name);
    }
    closedir(d);
  }
}

}  // namespace

double CpuSeconds(pid_t pid) {
  double total = 0;
  ForEachThread(pid, [&](const std::string& thread) {
    std::ifstream in(thread + "/schedstat");
    unsigned long long ns = 0;
    if (in >> ns) total += ns / 1e9;
  });
  return total;
}

int ThreadsNamed(pid_t pid, const std::string& prefix) {
  int n = 0;
  ForEachThread(pid, [&](const std::string& thread) {
    std::ifstream in(thread + "/comm");
    std::string name;
    if (std::getline(in, name) && name.rfind(prefix, 0) == 0) ++n;
  });
  return n;
}

}  // namespace kwinta::bench
