#include "kerfwork/layout/c_printf.h"

#include <clocale>
#include <cstdarg>
#include <locale.h>

namespace kerfwork {

namespace {

// Made once and never freed: the locale object must outlive every writer.
locale_t c_locale()
{
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return locale;
}

}  // namespace

int c_fprintf(std::FILE* file, const char* fmt, ...)
{
  if (file == nullptr)
    return 0;
  // uselocale(0) only queries, so a failed newlocale leaves the output as is.
  const locale_t previous = uselocale(c_locale());
  va_list args;
  va_start(args, fmt);
  const int result = std::vfprintf(file, fmt, args);
  va_end(args);
  uselocale(previous);
  return result;
}

}  // namespace kerfwork
