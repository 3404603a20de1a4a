#pragma once
// The built plystack run as a user runs it, for the end-to-end tests: from a
// folder, with its own temporary folder, its output streams caught in files.

#include "testing/plan_checks.h"
#include "testing/source_tree.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace plystack_test {

struct Outcome {
  int status;  // -1 when the program did not exit (a crash)
  std::string out, err;
};

// Runs plystack with `args` from `folder`, TMPDIR being `tmp`; its standard
// output and error pass through the files "stdout" and "stderr" there.
// `launcher` (a shell command line, such as "timeout 300") starts it when given.
inline Outcome runPlystack(const std::filesystem::path& folder, const std::filesystem::path& tmp,
                           const std::vector<std::string>& args, const std::string& launcher = "")
{
  using quillon::test::shellQuoted;
  std::string command = "cd " + shellQuoted(folder.string()) + " && TMPDIR=" + shellQuoted(tmp.string()) + " " +
                        (launcher.empty() ? "" : launcher + " ") + quillon::test::binaryPath(PLYSTACK_EXE);
  for (const std::string& a : args) command += " " + shellQuoted(a);
  command += " >" + shellQuoted((folder / "stdout").string()) + " 2>" + shellQuoted((folder / "stderr").string());
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, quillon::test::readText(folder / "stdout"),
          quillon::test::readText(folder / "stderr")};
}

}  // namespace plystack_test
