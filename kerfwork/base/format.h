#pragma once
// printf-style formatting into a std::string.
//
// format(fmt, ...) formats by the C library's rules (vsnprintf) into buffers of
// 31, 63, ..., 16383 characters, doubling until the output fits; outputs longer
// than 16383 characters, and encoding errors, throw data_error
// "format: vsnprintf failed". The result ends at the first NUL of the output
// (a "%c" given 0 cuts it there). Costs one allocation per attempt; the first
// attempt serves most messages.

#include <cstdarg>
#include <string>

namespace kerfwork {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The same over a va_list, which is left unconsumed (it is copied for every
// attempt). When `attempts` is given it receives the number of attempts made,
// also when formatting fails.
std::string vformat(const char* fmt, va_list args, int* attempts = nullptr)
  __attribute__((format(printf, 1, 0)));

}  // namespace kerfwork
