/*
 * Orders byte strings and does the edits that need a bounds check or a measured buffer; format
 * hands its arguments to vformat, which runs the formatter twice.
 */
#include "platform/basekit/cstring.h"

#include <cstdio>
#include <cstring>
#include <algorithm>

namespace zeString {

int compareBytes(std::string_view a, std::string_view b) noexcept
{
  // memcmp compares unsigned bytes; char is signed here and the key order
  // must not depend on that.
  if (int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()))) return c < 0 ? -1 : 1;
  // When the common part is equal the shorter sorts first: "ab" before "abc".
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

CString& CString::format(const char* fmt, ...)
{
  std::va_list args;
  va_start(args, fmt);
  vformat(fmt, args);
  va_end(args);
  return *this;
}

CString& CString::vformat(const char* fmt, std::va_list args)
{
  // Measuring uses up a va_list, so it works on a copy and args stays fresh for the second pass.
  std::va_list measure;
  va_copy(measure, args);
  int size = std::vsnprintf(nullptr, 0, fmt, measure);
  va_end(measure);
  if (size < 0) {
    text_.clear();
    return *this;
  }
  std::string out(std::size_t(size) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), fmt, args);
  out.resize(std::size_t(size));
  // Replaced only after formatting, so an argument may point into this string's own text.
  text_ = std::move(out);
  return *this;
}

CString& CString::erase(std::size_t pos, std::size_t count)
{
  // std::string::erase throws for a position past the end.
  if (pos < text_.size()) text_.erase(pos, count);
  return *this;
}

CString CString::substr(std::size_t pos, std::size_t count) const
{
  if (pos >= text_.size()) return {};
  return CString(text_.substr(pos, count));
}

}  // namespace zeString
