/*
 * Formats by trial: each attempt gets a fresh buffer twice the size of the last, until the output
 * fits or the sizes run out and data_error is thrown.
 */
#include "kerfwork/base/format.h"

#include "kerfwork/base/error.h"

#include <cstdio>
#include <vector>

namespace kerfwork {

namespace {

constexpr std::size_t first_buffer_size = 32;
constexpr std::size_t buffer_size_limit = 32768;

// One attempt: true when the whole output fits into size - 1 characters.
bool try_format(std::vector<char>& buffer, const char* fmt, va_list args)
{
  // vsnprintf uses up the list it is given, so each attempt reads a copy and the next can start
  // over.
  va_list copy;
  va_copy(copy, args);
  const int written = std::vsnprintf(buffer.data(), buffer.size(), fmt, copy);
  va_end(copy);
  // The return value is the length the whole output needs, so 32 characters do not fit the 32-byte
  // buffer.
  return written >= 0 && static_cast<std::size_t>(written) < buffer.size();
}

}  // namespace

std::string vformat(const char* fmt, va_list args, int* attempts)
{
  int tries = 0;
  // The limit itself is excluded: sizes run from 32 to 16384, ten attempts at most.
  for (std::size_t size = first_buffer_size; size < buffer_size_limit; size *= 2) {
    // The buffer holds size - 1 characters and the terminating NUL.
    std::vector<char> buffer(size);
    ++tries;
    if (try_format(buffer, fmt, args)) {
      if (attempts)
        *attempts = tries;
      return std::string(buffer.data());
    }
  }
  if (attempts)
    *attempts = tries;
  throw data_error("format: vsnprintf failed");
}

std::string format(const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  try {
    std::string result = vformat(fmt, args);
    va_end(args);
    return result;
  } catch (...) {
    va_end(args);
    throw;
  }
}

}  // namespace kerfwork
