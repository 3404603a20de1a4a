#pragma once
// The payload library's strings: a growable UTF-8 buffer (payload_str_t) and
// conversions between six encodings, one code point at a time. Input bytes
// may be anything: a conversion that cannot be made fails and records the
// last string error instead of reading or writing out of bounds.
// Not thread-safe (the last error is process-wide).

#include <cstddef>
#include <cstdint>

// Encoding identifiers.
enum PayloadEncoding : int {
  payloadAscii = 0,    // 7-bit; bytes of 0x80 and above read as '?'
  payloadUtf8 = 1,
  payloadUtf16 = 2,    // machine order (little-endian) with an optional mark
  payloadUtf16BE = 3,
  payloadUtf16LE = 4,
  payloadUtf32 = 5,    // machine order
};

// A UTF-8 text ending in a NUL, in a buffer of `capacity` bytes from the
// payload allocator; `buffer` is null for a string that never had text.
struct payload_str_t {
  char* buffer = nullptr;
  std::uint32_t capacity = 0;
};

// The last failed conversion: code 0x80000001 (encoding error), 0x80000002
// (buffer too small) or 0x80000003 (no memory), its message and where it was
// raised. Code 0 until a conversion fails.
struct PayloadStrError {
  std::uint32_t code = 0;
  const char* message = "";
  int line = 0;
  const char* file = "";
};
const PayloadStrError& payloadStrLastError();

// Whether `encoding` is one of the six identifiers.
bool payloadEncodingValid(int encoding);

// The bytes one code unit of `encoding` takes (1, 2 or 4); 0 for an unknown
// identifier.
int payloadEncodingUnit(int encoding);

// The bytes needed to convert the `size` bytes at `source` (in `from`) to
// `to`, the terminator included. A variable-width target is measured
// character by character up to and including a NUL found in the source; a
// fixed-width target from the count of source units. 0 when the source does
// not decode or an identifier is unknown. `source` may be null when `size`
// is 0.
std::size_t payloadStrMeasure(const void* source, std::size_t size, int from, int to);

// Converts the `size` bytes at `source` (in `from`) into the `room` bytes at
// `target` (in `to`), stopping at a NUL of the source, and writes the
// target's terminator (and, for payloadUtf16, a leading mark). Returns the
// bytes written, terminator included, or 0 on failure (the last error then
// tells why; the target may hold a partial text).
std::size_t payloadStrConvert(const void* source, std::size_t size, int from, void* target, std::size_t room,
                              int to);

// Gives `str` the text of the `size` bytes at `source` in `encoding`,
// converted to UTF-8, growing its buffer when too small. False (the text
// unchanged) when the source does not convert or no memory is left.
bool payloadStrSet(payload_str_t& str, const void* source, std::size_t size, int encoding);

// Makes the capacity at least `capacity` bytes, keeping the text.
bool payloadStrReserve(payload_str_t& str, std::size_t capacity);

// Bytes of text before the NUL; 0 without text.
std::size_t payloadStrLength(const payload_str_t& str);

// Frees the buffer; the string has no text afterwards.
void payloadStrFree(payload_str_t& str);
