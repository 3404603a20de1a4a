#include "kerfwork/base/assert.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"

#include <cstdio>

namespace kerfwork {

void fail_assertion(const char* function, const char* file, int line, const char* condition)
{
  // Formatting comes first: if it fails, nothing has been printed yet.
  const std::string message = format("%s:%s:%d: %s, condition = %s", file, function, line,
                                     "assertion failed", condition);
  std::fputs(message.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  throw data_error(message);
}

}  // namespace kerfwork
