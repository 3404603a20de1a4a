#pragma once
// The launcher: turns the process command line into a conventional argument
// vector and hands control to the application shell.

namespace plystack {

// File and product version of the program.
inline constexpr int kVersion[4] = {1, 2, 0, 0};
inline constexpr const char* kProductVersionText = "1.2.0";

using ShellMain = int (*)(int argc, char** argv);

// Splits `commandLine` at blanks with quoted stretches kept whole, builds a
// null-terminated argument vector whose element 0 is the program path exactly
// as the command line gives it, calls `shellMain(argc, argv)` and returns its
// result. A malformed command line (an unbalanced quote) is not reported: the
// parts the split produced are passed on. The argument strings live until
// `shellMain` returns.
int launch(const char* commandLine, ShellMain shellMain);

}  // namespace plystack
