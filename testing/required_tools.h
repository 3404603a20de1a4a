#pragma once
// What a test needs that scripts/deps installs (a program, a locale, sample
// files of a data package). On a developer's machine without it the test
// skips what needs it; under CI (the environment variable CI is "true"),
// where scripts/deps has run, its absence is also a failure of the running
// test, so that no check silently stops running there.
//
//   if (!toolInstalled("gs")) GTEST_SKIP() << "Ghostscript is not installed";
//   if (toolInstalled("gs")) EXPECT_EQ(epsProblems(file), "");

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace quillon::test {

inline bool underCi()
{
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

// `found` as given; when it is false under CI, a failure naming `what` is
// added to the running test.
inline bool dataInstalled(bool found, const std::string& what)
{
  if (!found && underCi()) ADD_FAILURE() << what << " is missing, though scripts/deps installs it";
  return found;
}

// Whether the program `tool` is on the PATH (see dataInstalled).
inline bool toolInstalled(const char* tool)
{
  const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return dataInstalled(std::system(command.c_str()) == 0, std::string("the program ") + tool);
}

}  // namespace quillon::test
