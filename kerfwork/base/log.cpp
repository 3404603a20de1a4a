#include "kerfwork/base/log.h"

#include "platform/winapi/winapi.h"

#include <cstdarg>
#include <cstdio>

namespace kerfwork {

namespace {

int vprint_flush(std::FILE* stream, const char* fmt, va_list args)
{
  std::vfprintf(stream, fmt, args);
  return std::fflush(stream);
}

}  // namespace

int printf_flush(const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  const int result = vprint_flush(stdout, fmt, args);
  va_end(args);
  return result;
}

int eprintf_flush(const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  const int result = vprint_flush(stderr, fmt, args);
  va_end(args);
  return result;
}

void print_backtrace()
{
  // The message names the platform the engine first shipped on; callers and
  // logs match it as it is.
  std::fputs("Warning: print_backtrace() not implemented on windows\n", stderr);
  std::fflush(stderr);
}

std::size_t memory_usage() { return winapi::processWorkingSetSize(); }

double cpu_time() { return winapi::processUserTime(); }

}  // namespace kerfwork
