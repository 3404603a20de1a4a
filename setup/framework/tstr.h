#pragma once
// TStr: the string through which the installer hands names and paths to the
// payload library. It holds UTF-8 text in a payload_str_t and converts from
// and to the payload encodings and QString. Any bytes are safe input: what
// does not convert leaves the string empty. Not thread-safe for one object.

#include "setup/framework/payload_str.h"

#include <QString>

class TStr {
public:
  // Empty (no text).
  TStr() = default;
  // `text` taken as 7-bit ASCII: a byte of 0x80 or above becomes '?'. Null
  // gives an empty string.
  TStr(const char* text);
  // `length` bytes of `data` in `encoding` (payloadAscii … payloadUtf32),
  // stopping at a NUL; empty when they do not convert.
  TStr(const char* data, int length, int encoding);
  // The QString's UTF-16 text; a null QString gives an empty TStr.
  TStr(const QString& text);
  TStr(const TStr& other);
  TStr& operator=(const TStr& other);
  TStr& operator=(const QString& text);
  // 7-bit text, as the constructor takes it.
  TStr& operator=(const char* text);
  virtual ~TStr();

  // Replaces the text with the NUL-terminated UTF-8 `text` (null empties).
  TStr& setUtf8(const char* text);
  // Replaces the text with `bytes` bytes of `data` in `encoding`; false (text
  // unchanged) when they do not convert.
  bool setData(const void* data, int bytes, int encoding);

  // Bytes of UTF-8 text; 0 when empty.
  int length() const;
  bool isEmpty() const { return length() == 0; }

  // Byte-wise comparison of the UTF-8 texts; a string without text sorts
  // below every string with text. Returns <0, 0 or >0.
  int compare(const TStr& other) const;
  bool operator==(const TStr& other) const { return compare(other) == 0; }
  bool operator!=(const TStr& other) const { return compare(other) != 0; }

  TStr operator+(const TStr& other) const;
  TStr& operator+=(const TStr& other);

  // The UTF-8 text; "" when empty. Valid until the string changes.
  const char* utf8() const;
  // A 7-bit copy of the text (bytes of 0x80 and above as '?'), remade at
  // each call; valid until the next call or the string's end.
  const char* ascii();

  // Copies the text into `buffer` of `size` bytes in `encoding`. Writes
  // nothing and returns 0 unless the buffer holds the measure of the text
  // (its NUL counted) plus one byte; returns the bytes written otherwise.
  // This is what limits a 32-byte field to 29 bytes of text.
  int copyTo(void* buffer, int size, int encoding) const;

  // New copies from the payload allocator (free with payloadFree); null when
  // the text does not convert.
  char* newAscii() const;
  char* newUtf8() const;
  char* newUtf16() const;  // with the byte-order mark
  char* newUtf16LE() const;
  char* newUtf16BE() const;

  // The byte at `index`; 0 beyond the end or for a negative index.
  char at(int index) const;

  // A writable buffer of at least `size` bytes holding the text (the
  // capacity grows to size + 1 when smaller); null when no memory is left.
  char* writableBuffer(int size);

  // Splits: the removed part is returned, the rest stays in this string.
  // Tail after the last byte that is in `set` (the whole text when none is;
  // the byte itself is dropped).
  TStr splitTail(const char* set);
  // Text after the last occurrence of `text` (nothing removed when absent).
  TStr splitAtLast(const char* text);
  // First token before any byte of `set` (the whole text when none is; the
  // byte itself is dropped).
  TStr splitToken(const char* set);
  // Text before the first occurrence of `text` (nothing removed when absent).
  TStr splitAtFirst(const char* text);

  // Appends `text` with one `separator` between: none is added when this
  // ends with it or `text` begins with it, one is dropped when both do. An
  // empty `text` changes nothing; an empty string becomes a copy of `text`.
  TStr& join(const TStr& text, char separator);
  // The same with `text` put in front.
  TStr& prepend(const TStr& text, char separator);

  // The text as a QString (empty when none).
  QString toQString() const;

  // One shared empty TStr.
  static const TStr& null();

private:
  char* newCopy(int encoding) const;
  void assignUtf8(const char* text, std::size_t bytes);

  payload_str_t str_;
  char* ascii_ = nullptr;
};
