#pragma once
// zeString::CString: a byte string (no encoding implied), always
// NUL-terminated for asChar. Positions and lengths are in bytes; npos means
// "not found" or "to the end". Comparison is bytewise over unsigned bytes, so
// the order is the same on every platform.
//
// zeString::less: the order of CString keys (dictionaries and maps): bytewise.

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zeString {

// Bytewise order of two byte ranges as unsigned bytes: <0, 0 or >0.
int compareBytes(std::string_view a, std::string_view b) noexcept;

class CString {
public:
  static constexpr std::size_t npos = std::string::npos;

  CString() = default;
  CString(const char* text) : text_(text ? text : "") {}
  CString(const char* bytes, std::size_t length) : text_(bytes, length) {}
  explicit CString(std::string text) : text_(std::move(text)) {}

  const char* asChar() const noexcept { return text_.c_str(); }
  std::size_t length() const noexcept { return text_.size(); }
  bool isEmpty() const noexcept { return text_.empty(); }
  const std::string& str() const noexcept { return text_; }
  std::string_view view() const noexcept { return text_; }
  char operator[](std::size_t i) const { return text_[i]; }

  // <0, 0 or >0 as this string sorts before, equal to or after `other`.
  int compare(const CString& other) const noexcept { return compareBytes(text_, other.text_); }

  CString& assign(const char* text) { text_.assign(text ? text : ""); return *this; }
  CString& assign(const char* bytes, std::size_t length) { text_.assign(bytes, length); return *this; }
  CString& append(const CString& other) { text_ += other.text_; return *this; }
  CString& append(char c) { text_ += c; return *this; }
  CString& operator+=(const CString& other) { return append(other); }
  CString& operator+=(char c) { return append(c); }

  // Replaces the contents with printf-style formatted text.
  CString& format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  CString& vformat(const char* fmt, std::va_list args);

  // Removes up to `count` bytes from `pos` (pos past the end removes nothing).
  CString& erase(std::size_t pos, std::size_t count = npos);
  // Up to `count` bytes from `pos`; empty when pos is past the end.
  CString substr(std::size_t pos, std::size_t count = npos) const;
  // Last position at or before `pos` where `c` / `text` starts, or npos.
  std::size_t rfind(char c, std::size_t pos = npos) const noexcept { return text_.rfind(c, pos); }
  std::size_t rfind(const CString& text, std::size_t pos = npos) const noexcept
  {
    return text_.rfind(text.text_, pos);
  }
  std::size_t find(char c, std::size_t pos = 0) const noexcept { return text_.find(c, pos); }
  std::size_t find(const CString& text, std::size_t pos = 0) const noexcept
  {
    return text_.find(text.text_, pos);
  }

  friend bool operator==(const CString& a, const CString& b) noexcept { return a.text_ == b.text_; }
  friend CString operator+(CString a, const CString& b) { return a.append(b); }

private:
  std::string text_;
};

struct less {
  bool operator()(const CString& a, const CString& b) const noexcept { return a.compare(b) < 0; }
};

}  // namespace zeString

template <>
struct std::hash<zeString::CString> {
  std::size_t operator()(const zeString::CString& s) const noexcept
  {
    return std::hash<std::string_view>{}(s.view());
  }
};
