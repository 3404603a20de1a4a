#pragma once
// zeString::IString: text. It is held as UTF-8 and is always valid UTF-8:
// bytes assigned in an encoding that are not valid in it become U+FFFD.
//
// Encodings a CString can be read in: UTF8 (0) and Multibyte, the platform's
// multibyte encoding, which is UTF-8 on this platform. asMultibyte gives the
// text in that encoding (for file names and system calls).
//
// asUTF8StoreSize is the byte size of the UTF-8 form including its
// terminating NUL (1 for an empty text). Comparison is bytewise over the
// UTF-8 form, which is code-point order.

#include "platform/basekit/cstring.h"

#include <cstdarg>
#include <cstddef>
#include <string>

namespace zeString {

enum class Encoding : int { UTF8 = 0, Multibyte = 1 };

class IString {
public:
  IString() = default;
  // From UTF-8 text (a literal, typically).
  IString(const char* utf8) { assign(utf8); }
  IString(const CString& text, Encoding encoding) { assign(text, encoding); }

  IString& assign(const char* utf8);
  IString& assign(const CString& text, Encoding encoding);

  const char* asUTF8() const noexcept { return text_.c_str(); }
  std::size_t asUTF8StoreSize() const noexcept { return text_.size() + 1; }
  CString asMultibyte() const { return CString(text_); }
  bool isEmpty() const noexcept { return text_.empty(); }

  IString& append(const IString& other) { text_ += other.text_; return *this; }
  IString& operator+=(const IString& other) { return append(other); }
  // Replaces every occurrence of `what` (non-empty) by `with`, left to right.
  IString& replace(const IString& what, const IString& with);

  // Replaces the contents with printf-style formatted text; the format and
  // string arguments are UTF-8.
  IString& format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  int compare(const IString& other) const noexcept { return compareBytes(text_, other.text_); }
  friend bool operator==(const IString& a, const IString& b) noexcept { return a.text_ == b.text_; }
  friend IString operator+(IString a, const IString& b) { return a.append(b); }

private:
  std::string text_;
};

}  // namespace zeString
