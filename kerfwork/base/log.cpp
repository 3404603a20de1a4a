#include "kerfwork/base/log.h"

#include "kerfwork/base/format.h"
#include "platform/winapi/winapi.h"

#include <cstdarg>
#include <cstdio>
#include <iostream>

namespace kerfwork {

namespace {

// Null: the standard stream.
std::ostream* out_stream = nullptr;
std::ostream* err_stream = nullptr;
// Null: discarded.
std::ostream* debug_stream = nullptr;

int vprint_flush(std::ostream& stream, const char* fmt, va_list args)
{
  stream << vformat(fmt, args);
  stream.flush();
  return stream ? 0 : EOF;
}

}  // namespace

std::ostream& log_out() { return out_stream ? *out_stream : std::cout; }

std::ostream& log_err() { return err_stream ? *err_stream : std::cerr; }

void set_log_streams(std::ostream* out, std::ostream* err)
{
  out_stream = out;
  err_stream = err;
}

std::ostream& log_debug()
{
  // No buffer: every write fails quietly.
  static std::ostream discard(nullptr);
  return debug_stream ? *debug_stream : discard;
}

void set_debug_stream(std::ostream* debug) { debug_stream = debug; }

int printf_flush(const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  const int result = vprint_flush(log_out(), fmt, args);
  va_end(args);
  return result;
}

int eprintf_flush(const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  const int result = vprint_flush(log_err(), fmt, args);
  va_end(args);
  return result;
}

int debug_printf_flush(const char* fmt, ...)
{
  if (!debug_stream) return 0;
  va_list args;
  va_start(args, fmt);
  const int result = vprint_flush(*debug_stream, fmt, args);
  va_end(args);
  return result;
}

void print_backtrace()
{
  // The text is the one callers and existing logs look for.
  log_err() << "Warning: print_backtrace() not implemented on windows\n";
  log_err().flush();
}

std::size_t memory_usage() { return winapi::processWorkingSetSize(); }

double cpu_time() { return winapi::processUserTime(); }

}  // namespace kerfwork
