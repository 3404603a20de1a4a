/*
 * Answers operating-system questions with Linux calls: command line, font directory, CPU time,
 * resident memory and allocator hints. setProcessArguments fills two function-local statics, the
 * quoted line and the plain arguments, which the command-line getters only read, so it has to run
 * first. The other functions keep no state here; queries the system cannot answer yield zero or an
 * empty string.
 */
#include "platform/winapi/winapi.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace winapi {
namespace {

std::string& processCommandLine()
{
  static std::string line;
  return line;
}

std::vector<std::string>& recordedArguments()
{
  static std::vector<std::string> args;
  return args;
}

bool needsQuotes(const std::string& arg)
{
  // An empty argument needs quotes, or it would vanish between two blanks.
  return arg.empty() || arg.find_first_of(" \t\"\\") != std::string::npos;
}

bool isFolder(const std::string& path)
{
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

}  // namespace

void setProcessArguments(int argc, const char* const* argv)
{
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  // The line is built first because the next statement moves args away.
  processCommandLine() = quoteCommandLine(args);
  recordedArguments() = std::move(args);
}

const std::vector<std::string>& processArguments()
{
  return recordedArguments();
}

const char* GetCommandLineA()
{
  // The pointer is into the static string, so a later setProcessArguments call can invalidate it.
  return processCommandLine().c_str();
}

std::string quoteCommandLine(const std::vector<std::string>& args)
{
  std::string line;
  for (const std::string& arg : args) {
    if (!line.empty()) line += ' ';
    if (!needsQuotes(arg)) {
      line += arg;
      continue;
    }
    line += '"';
    for (char c : arg) {
      if (c == '"' || c == '\\') line += '\\';
      line += c;
    }
    line += '"';
  }
  return line;
}

std::string fontsFolder()
{
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    std::string folder = std::string(data) + "/fonts";
    if (isFolder(folder)) return folder;
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    std::string folder = std::string(home) + "/.local/share/fonts";
    if (isFolder(folder)) return folder;
  }
  if (isFolder("/usr/share/fonts")) return "/usr/share/fonts";
  return {};
}

double processUserTime()
{
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
  return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) * 1e-6;
}

std::size_t processWorkingSetSize()
{
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long size = 0, resident = 0;
  int n = std::fscanf(f, "%lu %lu", &size, &resident);
  std::fclose(f);
  if (n != 2) return 0;
  long page = sysconf(_SC_PAGESIZE);
  // The second statm field counts pages: 2500 resident pages of 4096 bytes give 10240000.
  return resident * std::size_t(page > 0 ? page : 4096);
}

void adviseHugePages(const void* data, std::size_t bytes)
{
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t page = std::uintptr_t(2) << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // The start is rounded up and the end down, so memory outside the range is not touched: 5 MiB
  // starting at address 3 MiB gives 4 to 8 MiB, two whole pages. A range holding no whole page
  // leaves first >= last and is skipped.
  const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t last = (begin + bytes) & ~(page - 1);
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

// The 32 MiB cap keeps a larger request within the int that mallopt takes.
void returnLargeBlocks(std::size_t bytes)
{
#if defined(M_MMAP_THRESHOLD)
  // A fixed threshold also stops glibc from raising it after each large
  // free, which is what lets freed blocks stay resident in the heap.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(std::min<std::size_t>(bytes, 32u << 20)));
#else
  (void)bytes;
#endif
}

}  // namespace winapi
