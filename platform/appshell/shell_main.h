#pragma once
// The application shell: the command-line front end that drives the libraries.

#include <iosfwd>

namespace voQUI {

// Runs the application with a conventional argument vector (argv[argc] is null)
// and returns the process exit code: 0 on success, 2 for a bad command line.
int main(int argc, char** argv);

// The same with the output streams given, for callers that capture them.
int run(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace voQUI
