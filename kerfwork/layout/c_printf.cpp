#include "kerfwork/layout/c_printf.h"

#include <charconv>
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

void append_fixed(std::string& text, double value)
{
  // Room for the longest: a sign, 309 integer digits, the point and six decimals.
  char digits[328];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
  text.append(digits, r.ptr);
}

void c_fputs(std::FILE* file, const std::string& text)
{
  if (file != nullptr)
    std::fwrite(text.data(), 1, text.size(), file);
}

}  // namespace kerfwork
