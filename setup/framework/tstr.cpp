/*
 * Keeps a UTF-8 text in a payload buffer; other encodings are converted on the way in by
 * payloadStrSet and on the way out by newCopy and copyTo. Joining and splitting build their result
 * in separate memory and store it through assignUtf8, which frees the old buffer before it copies.
 * Source text must therefore not point into the string being changed.
 */
#include "setup/framework/tstr.h"

#include "setup/framework/payload_memory.h"

#include <cstring>
#include <string_view>

TStr::TStr(const char* text) { *this = text; }

TStr::TStr(const char* data, int length, int encoding)
{
  if (data && length > 0) payloadStrSet(str_, data, static_cast<std::size_t>(length), encoding);
}

TStr::TStr(const QString& text) { *this = text; }

TStr::TStr(const TStr& other)
{
  if (other.str_.buffer) assignUtf8(other.utf8(), other.length());
}

TStr& TStr::operator=(const TStr& other)
{
  // Assigning a string to itself would free the text before copying it. A source without a buffer
  // is passed as null, so that "no text" stays distinct from "".
  if (this != &other) assignUtf8(other.str_.buffer ? other.utf8() : nullptr, other.length());
  return *this;
}

TStr& TStr::operator=(const QString& text)
{
  payloadStrFree(str_);
  // The size is in bytes, two for each UTF-16 unit: "abc" passes 6.
  if (!text.isNull()) payloadStrSet(str_, text.utf16(), static_cast<std::size_t>(text.size()) * 2, payloadUtf16);
  return *this;
}

TStr& TStr::operator=(const char* text)
{
  payloadStrFree(str_);
  if (text) payloadStrSet(str_, text, std::strlen(text), payloadAscii);
  return *this;
}

TStr::~TStr()
{
  payloadStrFree(str_);
  payloadFree(ascii_);
}

TStr& TStr::setUtf8(const char* text)
{
  assignUtf8(text, text ? std::strlen(text) : 0);
  return *this;
}

bool TStr::setData(const void* data, int bytes, int encoding)
{
  if (!data || bytes <= 0) {
    payloadStrFree(str_);
    return true;
  }
  return payloadStrSet(str_, data, static_cast<std::size_t>(bytes), encoding);
}

void TStr::assignUtf8(const char* text, std::size_t bytes)
{
  payloadStrFree(str_);
  if (!text) return;
  // One byte more for the NUL. When the reserve fails, the old text is already gone.
  if (!payloadStrReserve(str_, bytes + 1)) return;
  std::memcpy(str_.buffer, text, bytes);
  str_.buffer[bytes] = '\0';
}

int TStr::length() const { return static_cast<int>(payloadStrLength(str_)); }

int TStr::compare(const TStr& other) const
{
  // TStr() against a string set to "" gives 0 - 1 = -1, so the two are not equal although neither
  // holds a byte.
  if (!str_.buffer || !other.str_.buffer) return (str_.buffer ? 1 : 0) - (other.str_.buffer ? 1 : 0);
  return std::strcmp(str_.buffer, other.str_.buffer);
}

TStr TStr::operator+(const TStr& other) const
{
  TStr sum(*this);
  sum += other;
  return sum;
}

TStr& TStr::operator+=(const TStr& other)
{
  const std::size_t mine = length(), theirs = other.length();
  // Two strings without a buffer go on from here and end with an allocated empty text.
  if (!theirs && str_.buffer) return *this;
  std::string joined;
  joined.reserve(mine + theirs);
  joined.append(utf8(), mine).append(other.utf8(), theirs);
  assignUtf8(joined.data(), joined.size());
  return *this;
}

const char* TStr::utf8() const { return str_.buffer ? str_.buffer : ""; }

const char* TStr::ascii()
{
  payloadFree(ascii_);
  ascii_ = newAscii();
  return ascii_ ? ascii_ : "";
}

int TStr::copyTo(void* buffer, int size, int encoding) const
{
  if (!buffer || size <= 0) return 0;
  const std::size_t measure = payloadStrMeasure(utf8(), static_cast<std::size_t>(length()) + 1, payloadUtf8, encoding);
  if (!measure || static_cast<std::size_t>(size) < measure + 1) return 0;
  return static_cast<int>(payloadStrConvert(utf8(), length(), payloadUtf8, buffer, static_cast<std::size_t>(size), encoding));
}

char* TStr::newCopy(int encoding) const
{
  const std::size_t measure = payloadStrMeasure(utf8(), static_cast<std::size_t>(length()) + 1, payloadUtf8, encoding);
  if (!measure) return nullptr;
  auto* copy = static_cast<char*>(payloadAllocate(measure));
  // Only null reaches the caller on failure, so the copy has to be freed here.
  if (copy && !payloadStrConvert(utf8(), length(), payloadUtf8, copy, measure, encoding)) {
    payloadFree(copy);
    return nullptr;
  }
  return copy;
}

char* TStr::newAscii() const { return newCopy(payloadAscii); }
char* TStr::newUtf8() const { return newCopy(payloadUtf8); }
char* TStr::newUtf16() const { return newCopy(payloadUtf16); }
char* TStr::newUtf16LE() const { return newCopy(payloadUtf16LE); }
char* TStr::newUtf16BE() const { return newCopy(payloadUtf16BE); }

char TStr::at(int index) const { return index >= 0 && index < length() ? str_.buffer[index] : '\0'; }

char* TStr::writableBuffer(int size)
{
  if (size < 0) return nullptr;
  if (str_.capacity < static_cast<std::uint32_t>(size) && !payloadStrReserve(str_, static_cast<std::size_t>(size) + 1))
    return nullptr;
  // Size 0 on a string without a buffer passes the test above; one byte is reserved so that the
  // caller still gets a pointer.
  if (!str_.buffer && !payloadStrReserve(str_, 1)) return nullptr;
  return str_.buffer;
}

namespace {

// Keeps text[0, keepEnd) in `self` and returns text[takeBegin, takeEnd).
TStr splitAt(TStr& self, std::size_t keepEnd, std::size_t takeBegin, std::size_t takeEnd)
{
  // Copied first, because self.setUtf8 frees the text that is being cut up.
  const std::string whole = self.utf8();
  TStr taken;
  taken.setUtf8(whole.substr(takeBegin, takeEnd - takeBegin).c_str());
  self.setUtf8(whole.substr(0, keepEnd).c_str());
  return taken;
}

}  // namespace

TStr TStr::splitTail(const char* set)
{
  const std::string_view text = utf8();
  // With "dir/file" and "/" this finds 3: "file" is returned and "dir" stays. An empty set finds
  // nothing and so takes the whole text.
  const std::size_t at = text.find_last_of(set ? set : "");
  if (at == std::string_view::npos) return splitAt(*this, 0, 0, text.size());
  return splitAt(*this, at, at + 1, text.size());
}

TStr TStr::splitAtLast(const char* needle)
{
  const std::string_view text = utf8();
  const std::string_view what = needle ? needle : "";
  // rfind would find an empty needle at the end of the text, so it is treated as absent. "a::b::c"
  // with "::" gives 4: "c" is returned and "a::b" stays.
  const std::size_t at = what.empty() ? std::string_view::npos : text.rfind(what);
  if (at == std::string_view::npos) return TStr();
  return splitAt(*this, at, at + what.size(), text.size());
}

TStr TStr::splitToken(const char* set)
{
  const std::string_view text = utf8();
  // Repeated calls on "a,,b" with "," yield "a", "" and "b": an empty token does not mean the end,
  // so a loop has to test the string itself.
  const std::size_t at = text.find_first_of(set ? set : "");
  if (at == std::string_view::npos) {
    TStr all(*this);
    setUtf8("");
    return all;
  }
  TStr token;
  token.setUtf8(std::string(text.substr(0, at)).c_str());
  // The std::string is a full copy, needed because `text` views the buffer that setUtf8 frees.
  setUtf8(std::string(text.substr(at + 1)).c_str());
  return token;
}

TStr TStr::splitAtFirst(const char* needle)
{
  const std::string_view text = utf8();
  const std::string_view what = needle ? needle : "";
  const std::size_t at = what.empty() ? std::string_view::npos : text.find(what);
  if (at == std::string_view::npos) return TStr();
  TStr head;
  head.setUtf8(std::string(text.substr(0, at)).c_str());
  setUtf8(std::string(text.substr(at + what.size())).c_str());
  return head;
}

TStr& TStr::join(const TStr& text, char separator)
{
  if (text.isEmpty()) return *this;
  if (isEmpty()) return *this = text;
  std::string joined = utf8();
  const bool endsWith = joined.back() == separator;
  const bool beginsWith = text.at(0) == separator;
  // With '/': "a/" and "/b" lose one, "a" and "b" gain one, "a/" and "b" are put together as they
  // are; each pair gives "a/b".
  if (endsWith && beginsWith)
    joined.pop_back();
  else if (!endsWith && !beginsWith)
    joined += separator;
  joined += text.utf8();
  return setUtf8(joined.c_str());
}

TStr& TStr::prepend(const TStr& text, char separator)
{
  // Built in a new string, so that join's rules apply with the sides exchanged; when `text` is
  // empty, join copies this string back.
  TStr joined(text);
  joined.join(*this, separator);
  return *this = joined;
}

QString TStr::toQString() const { return QString::fromUtf8(utf8(), length()); }

const TStr& TStr::null()
{
  static const TStr empty;
  return empty;
}
