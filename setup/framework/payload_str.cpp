#include "setup/framework/payload_str.h"

#include "setup/framework/payload_memory.h"

#include <cstring>

namespace {

constexpr std::uint32_t encodingError = 0x80000001;
constexpr std::uint32_t bufferTooSmall = 0x80000002;
constexpr std::uint32_t noMemory = 0x80000003;
constexpr std::uint32_t questionMark = '?';

PayloadStrError lastError;

#define PAYLOAD_STR_FAIL(code, text) fail(code, text, __LINE__)

void fail(std::uint32_t code, const char* message, int line)
{
  lastError = PayloadStrError{code, message, line, __FILE__};
}

bool variableWidth(int encoding) { return encoding >= payloadUtf8 && encoding <= payloadUtf16LE; }

bool bigEndian(int encoding) { return encoding == payloadUtf16BE; }

std::uint32_t readUnit16(const unsigned char* p, bool big)
{
  return big ? (std::uint32_t{p[0]} << 8 | p[1]) : (std::uint32_t{p[1]} << 8 | p[0]);
}

void writeUnit16(unsigned char* p, std::uint32_t unit, bool big)
{
  p[big ? 0 : 1] = static_cast<unsigned char>(unit >> 8);
  p[big ? 1 : 0] = static_cast<unsigned char>(unit);
}

std::size_t utf8SequenceLength(unsigned char lead)
{
  if (lead < 0xC0) return 1;
  if (lead <= 0xDF) return 2;
  if (lead <= 0xEF) return 3;
  if (lead <= 0xF7) return 4;
  if (lead <= 0xFB) return 5;
  return 6;
}

// One code point from `p` (at most `available` bytes): the bytes used, or 0.
std::size_t decode(int encoding, const unsigned char* p, std::size_t available, std::uint32_t* cp)
{
  switch (encoding) {
    case payloadAscii:
      if (available < 1) break;
      *cp = p[0] < 0x80 ? p[0] : questionMark;
      return 1;
    case payloadUtf8: {
      if (available < 1) break;
      const std::size_t n = utf8SequenceLength(p[0]);
      if (available < n) break;
      static constexpr unsigned char leadMask[] = {0, 0xFF, 0x1F, 0x0F, 0x07};
      if (n > 4) {
        *cp = questionMark;
        return n;
      }
      std::uint32_t value = p[0] & leadMask[n];
      for (std::size_t i = 1; i < n; ++i) value = value << 6 | (p[i] & 0x3F);
      *cp = value;
      return n;
    }
    case payloadUtf16:
    case payloadUtf16BE:
    case payloadUtf16LE: {
      const bool big = bigEndian(encoding);
      if (available < 2) {
        PAYLOAD_STR_FAIL(bufferTooSmall, big ? "from buffer overflow in private_str_decode_utf16BE" : "from buffer overflow");
        return 0;
      }
      const std::uint32_t unit = readUnit16(p, big);
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        PAYLOAD_STR_FAIL(encodingError, "unpaired low surrogate");
        return 0;
      }
      if (unit < 0xD800 || unit > 0xDBFF) {
        *cp = unit;
        return 2;
      }
      const std::uint32_t low = available >= 4 ? readUnit16(p + 2, big) : 0;
      if (low < 0xDC00 || low > 0xDFFF) {
        PAYLOAD_STR_FAIL(encodingError, "unpaired high surrogate");
        return 0;
      }
      *cp = (unit - 0xD800) * 1024 + (low - 0xDC00) + 0x10000;
      return 4;
    }
    case payloadUtf32:
      if (available < 4) break;
      std::memcpy(cp, p, 4);
      return 4;
    default:
      return 0;
  }
  PAYLOAD_STR_FAIL(bufferTooSmall, "from buffer overflow");
  return 0;
}

// The bytes `cp` takes in `encoding`.
std::size_t width(int encoding, std::uint32_t cp)
{
  switch (encoding) {
    case payloadUtf8:
      return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : cp < 0x200000 ? 4 : 1;
    case payloadUtf16:
    case payloadUtf16BE:
    case payloadUtf16LE:
      return cp > 0xFFFF && cp <= 0x10FFFF ? 4 : 2;
    case payloadUtf32:
      return 4;
    default:
      return 1;
  }
}

// Writes `cp` at `p` with `room` bytes left: the bytes written, or 0.
std::size_t encode(int encoding, std::uint32_t cp, unsigned char* p, std::size_t room)
{
  if (encoding == payloadUtf8 && cp >= 0x200000) cp = questionMark;
  if (encoding == payloadAscii && cp >= 0x80) cp = questionMark;
  if (variableWidth(encoding) && encoding != payloadUtf8) {
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      PAYLOAD_STR_FAIL(encodingError, cp < 0xDC00 ? "unpaired high surrogate" : "unpaired low surrogate");
      return 0;
    }
    if (cp > 0x10FFFF) cp = questionMark;
  }
  const std::size_t n = width(encoding, cp);
  if (room < n) {
    PAYLOAD_STR_FAIL(bufferTooSmall, "to buffer overflow");
    return 0;
  }
  switch (encoding) {
    case payloadUtf8:
      if (n == 1) {
        p[0] = static_cast<unsigned char>(cp);
      } else {
        static constexpr unsigned char leadBits[] = {0, 0, 0xC0, 0xE0, 0xF0};
        for (std::size_t i = n - 1; i > 0; --i, cp >>= 6) p[i] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        p[0] = static_cast<unsigned char>(leadBits[n] | cp);
      }
      return n;
    case payloadUtf16:
    case payloadUtf16BE:
    case payloadUtf16LE:
      if (n == 2) {
        writeUnit16(p, cp, bigEndian(encoding));
      } else {
        writeUnit16(p, 0xD800 + ((cp - 0x10000) >> 10), bigEndian(encoding));
        writeUnit16(p + 2, 0xDC00 + ((cp - 0x10000) & 0x3FF), bigEndian(encoding));
      }
      return n;
    case payloadUtf32:
      std::memcpy(p, &cp, 4);
      return 4;
    default:
      p[0] = static_cast<unsigned char>(cp);
      return 1;
  }
}

// Bytes to skip at the start of a source: a little-endian mark of identifier 2.
std::size_t markBytes(int encoding, const unsigned char* p, std::size_t size)
{
  return encoding == payloadUtf16 && size >= 2 && p[0] == 0xFF && p[1] == 0xFE ? 2 : 0;
}

// Code units before the terminator within `size` bytes.
std::size_t unitsBeforeTerminator(int encoding, const unsigned char* p, std::size_t size)
{
  const int unit = payloadEncodingUnit(encoding);
  std::size_t units = 0;
  for (std::size_t at = 0; at + unit <= size; at += unit, ++units) {
    bool zero = true;
    for (int i = 0; i < unit; ++i) zero = zero && p[at + i] == 0;
    if (zero) break;
  }
  return units;
}

}  // namespace

const PayloadStrError& payloadStrLastError() { return lastError; }

bool payloadEncodingValid(int encoding) { return encoding >= payloadAscii && encoding <= payloadUtf32; }

int payloadEncodingUnit(int encoding)
{
  if (!payloadEncodingValid(encoding)) return 0;
  if (encoding == payloadAscii || encoding == payloadUtf8) return 1;
  return encoding == payloadUtf32 ? 4 : 2;
}

std::size_t payloadStrMeasure(const void* source, std::size_t size, int from, int to)
{
  if (!payloadEncodingValid(from) || !payloadEncodingValid(to)) return 0;
  const auto* p = static_cast<const unsigned char*>(source);
  if (!variableWidth(to)) {
    const std::size_t units = variableWidth(from) ? unitsBeforeTerminator(from, p, size) : size / payloadEncodingUnit(from);
    return (units + 1) * payloadEncodingUnit(to);
  }
  std::size_t total = payloadEncodingUnit(to) + (to == payloadUtf16 ? 2 : 0);
  for (std::size_t at = markBytes(from, p, size); at < size;) {
    std::uint32_t cp = 0;
    const std::size_t used = decode(from, p + at, size - at, &cp);
    if (!used) return 0;
    total += width(to, cp);
    at += used;
    if (cp == 0) break;
  }
  return total;
}

std::size_t payloadStrConvert(const void* source, std::size_t size, int from, void* target, std::size_t room, int to)
{
  if (!payloadEncodingValid(from) || !payloadEncodingValid(to) || !target) return 0;
  const auto* in = static_cast<const unsigned char*>(source);
  auto* out = static_cast<unsigned char*>(target);
  const std::size_t terminator = payloadEncodingUnit(to);
  if (room < terminator) {
    PAYLOAD_STR_FAIL(bufferTooSmall, "to buffer overflow");
    return 0;
  }
  room -= terminator;  // kept for the terminator
  std::size_t written = 0;
  if (to == payloadUtf16) {
    const std::size_t n = encode(to, 0xFEFF, out, room);
    if (!n) return 0;
    written += n;
  }
  for (std::size_t at = markBytes(from, in, size); at < size;) {
    std::uint32_t cp = 0;
    const std::size_t used = decode(from, in + at, size - at, &cp);
    if (!used) return 0;
    if (cp == 0) break;
    const std::size_t n = encode(to, cp, out + written, room - written);
    if (!n) return 0;
    written += n;
    at += used;
  }
  std::memset(out + written, 0, terminator);
  return written + terminator;
}

bool payloadStrReserve(payload_str_t& str, std::size_t capacity)
{
  if (str.buffer && str.capacity >= capacity) return true;
  auto* grown = static_cast<char*>(payloadAllocate(capacity));
  if (!grown) {
    PAYLOAD_STR_FAIL(noMemory, "could not allocate a buffer to test character width");
    return false;
  }
  if (str.buffer) std::memcpy(grown, str.buffer, str.capacity);
  payloadFree(str.buffer);
  str.buffer = grown;
  str.capacity = static_cast<std::uint32_t>(capacity);
  return true;
}

bool payloadStrSet(payload_str_t& str, const void* source, std::size_t size, int encoding)
{
  const std::size_t needed = payloadStrMeasure(source, size, encoding, payloadUtf8);
  if (!needed) return false;
  payload_str_t fresh;
  if (!payloadStrReserve(fresh, needed)) return false;
  if (!payloadStrConvert(source, size, encoding, fresh.buffer, fresh.capacity, payloadUtf8)) {
    payloadStrFree(fresh);
    return false;
  }
  payloadStrFree(str);
  str = fresh;
  return true;
}

std::size_t payloadStrLength(const payload_str_t& str)
{
  return str.buffer ? ::strnlen(str.buffer, str.capacity) : 0;
}

void payloadStrFree(payload_str_t& str)
{
  payloadFree(str.buffer);
  str = payload_str_t{};
}
