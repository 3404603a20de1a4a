#pragma once
// SWI-Prolog as the rule engine's peer: runs `swipl` on a script whose `run`
// goal prints one "NAME COUNT SECONDS" line per timed repetition, and
// gathers each name's answer count and the median of its times.

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

struct SwiplTimings {
  std::map<std::string, long> count;     // answers per name
  std::map<std::string, double> seconds; // median CPU seconds per name
  std::string error;                     // empty when swipl ran
};

// Runs `swipl OPTIONS -q -g run -t halt FILE` (FILE holds no quote).
// Cost: one process; its output is read whole.
inline SwiplTimings runSwiplTimings(const std::string& options, const std::string& file)
{
  SwiplTimings timings;
  const std::string command = "swipl " + options + (options.empty() ? "" : " ") + "-q -g run -t halt '" + file + "' 2>&1";
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) {
    timings.error = "cannot start swipl";
    return timings;
  }
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p))
    output.append(buffer, n);
  if (::pclose(p) != 0) {
    timings.error = "swipl failed (is it installed? scripts/deps): " + output.substr(0, 300);
    return timings;
  }
  std::map<std::string, std::vector<double>> times;
  std::istringstream lines(output);
  std::string name;
  long count;
  double seconds;
  while (lines >> name >> count >> seconds) {
    timings.count[name] = count;
    times[name].push_back(seconds);
  }
  for (auto& [n, t] : times) {
    std::sort(t.begin(), t.end());
    timings.seconds[n] = t[t.size() / 2];
  }
  return timings;
}

}  // namespace bench
