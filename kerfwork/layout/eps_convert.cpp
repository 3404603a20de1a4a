// EPS to PDF or DXF through outside converters, started without a shell.

#include "kerfwork/layout/eps_convert.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kerfwork {

namespace {

// Whether `program` is an executable file in some folder of the PATH.
bool on_path(const std::string& program)
{
  const char* path = std::getenv("PATH");
  if (!path)
    return false;
  std::string folders = path;
  std::size_t start = 0;
  // The test is <= so that an empty last entry is still tried: for "/bin:" the second round starts
  // at 5, the size, and looks in the current folder, as an empty PATH entry means.
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::filesystem::path candidate =
        std::filesystem::path(end > start ? folders.substr(start, end - start) : ".") / program;
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

// A file name the programs cannot mistake for an option.
std::string as_operand(const std::string& name) { return !name.empty() && name[0] == '-' ? "./" + name : name; }

// Ghostscript reads '%' in an output name as a page-number format.
std::string escape_percent(const std::string& name)
{
  std::string out;
  for (char c : name) {
    out += c;
    if (c == '%')
      out += '%';
  }
  return out;
}

// Runs the program and waits; its exit status, or -1 when it did not start.
int run(const std::vector<std::string>& args)
{
  // The pointers borrow the strings in args, which must stay alive and unchanged until the spawn.
  // args must hold at least the program name, since argv[0] is used as such.
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The child shares standard output, so text still buffered here would otherwise appear after the
  // child's own.
  std::fflush(stdout);
  pid_t pid = 0;
  // The error number is the return value; errno is not the place to look.
  const int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    printf_flush("BAD SYSTEM CALL: %s -> %d\n", argv[0], error);
    return -1;
  }
  int status = 0;
  // A signal handled by this process can interrupt the wait; it is then resumed, so that the
  // child's status is still collected.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      return -1;
  // A program killed by a signal must not look successful: signal 9 gives 137, which the caller
  // reports as a failure, and the EPS is kept.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

void convert_eps(const std::string& filename, const std::string& format, double width, double height, double scale,
                 bool remove)
{
  KERFWORK_ASSERT(boost::ends_with(filename, ".eps"));
  // Only the three letters go, the dot stays: "plan.eps" is cut to "plan." and becomes "plan.pdf".
  const std::string output = filename.substr(0, filename.size() - 3) + format;
  if (format == "eps")
    return;

  std::vector<std::string> args;
  if (format == "pdf") {
    // -dNOPAUSE and -dBATCH make Ghostscript run through without prompting and then exit;
    // otherwise the wait in run might not end. The output name needs no as_operand because it is
    // joined to its option.
    args = {"gs",
            "-q",
            "-dSAFER",
            "-dCompatibilityLevel=1.4",
            "-q",
            "-dNOPAUSE",
            "-dBATCH",
            "-sDEVICE=pdfwrite",
            kerfwork::format("-dDEVICEWIDTHPOINTS=%d", int(width * scale)),
            kerfwork::format("-dDEVICEHEIGHTPOINTS=%d", int(height * scale)),
            "-sOutputFile=" + escape_percent(output),
            "-f",
            as_operand(filename)};
    // This only prints a hint; the start is still attempted below.
    if (!on_path(args[0]))
      printf_flush("could not find Ghostscript executable (%s).\n", args[0].c_str());
  } else if (format == "dxf") {
    args = {"pstoedit", "-f", "dxf:-ctl", as_operand(filename), as_operand(output)};
    if (!on_path(args[0]))
      printf_flush("could not find pstoedit executable (%s).\n", args[0].c_str());
  } else {
    throw data_error(kerfwork::format("convert_eps: unknown format \"%s\"", format.c_str()));
  }

  printf_flush("converting %s to %s\n", filename.c_str(), output.c_str());
  const int status = run(args);
  // A failed start gives -1 and was already reported by run, so only positive statuses are
  // printed.
  if (status > 0)
    printf_flush("conversion of %s failed: status %d\n", filename.c_str(), status);
  if (status == 0 && remove) {
    std::error_code ec;
    std::filesystem::remove(filename, ec);
  }
}

}  // namespace kerfwork
