/*
 * Cleans incoming bytes into valid UTF-8 and edits the stored text. Both assign forms go through
 * sanitizeUTF8, which asks validSequenceLength at each position, and format ends in assign, so
 * text_ is valid after each of them. replace splices texts that are already valid and does no
 * check of its own.
 */
#include "platform/basekit/istring.h"

#include <cstring>

namespace zeString {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not
// one (overlong forms, surrogates and code points past U+10FFFF are invalid).
std::size_t validSequenceLength(const unsigned char* s, std::size_t i, std::size_t n)
{
  unsigned char c = s[i];
  if (c < 0x80) return 1;
  std::size_t len;
  unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
  if (c >= 0xC2 && c <= 0xDF) len = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the input is invalid; this test also keeps the reads below
  // inside n.
  if (i + len > n) return 0;
  if (s[i + 1] < lo || s[i + 1] > hi) return 0;
  for (std::size_t k = 2; k < len; ++k)
    if ((s[i + k] & 0xC0) != 0x80) return 0;
  return len;
}

std::string sanitizeUTF8(const char* bytes, std::size_t n)
{
  const auto* s = reinterpret_cast<const unsigned char*>(bytes);
  std::string out;
  out.reserve(n);
  for (std::size_t i = 0; i < n;) {
    if (std::size_t len = validSequenceLength(s, i, n)) {
      out.append(bytes + i, len);
      i += len;
    } else {
      out += kReplacement;
      // Skips one byte only, so a valid sequence right after a bad byte survives; a trailing E2 82
      // yields two U+FFFD.
      ++i;
    }
  }
  return out;
}

}  // namespace

IString& IString::assign(const char* utf8)
{
  text_ = utf8 ? sanitizeUTF8(utf8, std::strlen(utf8)) : std::string();
  return *this;
}

IString& IString::assign(const CString& text, Encoding)
{
  // Both encodings are UTF-8 on this platform.
  text_ = sanitizeUTF8(text.asChar(), text.length());
  return *this;
}

IString& IString::replace(const IString& what, const IString& with)
{
  // An empty pattern would match at from without moving it, and the loop would never end.
  if (what.text_.empty()) return *this;
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = text_.find(what.text_, from)) != std::string::npos; from = at + what.text_.size())
    out.append(text_, from, at - from).append(with.text_);
  out.append(text_, from);
  text_ = std::move(out);
  return *this;
}

IString& IString::format(const char* fmt, ...)
{
  std::va_list args;
  va_start(args, fmt);
  // Formatting into a local leaves text_ intact meanwhile, so an argument may point into this
  // object's own text.
  CString text;
  text.vformat(fmt, args);
  va_end(args);
  return assign(text, Encoding::UTF8);
}

}  // namespace zeString

