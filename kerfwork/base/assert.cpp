#include "kerfwork/base/assert.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"

#include <ostream>

namespace kerfwork {

void fail_assertion(const char* function, const char* file, int line, const char* condition)
{
  // Formatting comes first: if it fails, nothing has been printed yet.
  const std::string message = format("%s:%s:%d: %s, condition = %s", file, function, line,
                                     "assertion failed", condition);
  log_out() << message << std::endl;
  throw data_error(message);
}

}  // namespace kerfwork
