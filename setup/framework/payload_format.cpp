#include "setup/framework/payload_format.h"

#include <cstring>
#include <string>

namespace {

// Little-endian field access at a byte offset of a record.
struct Writer {
  unsigned char* out;
  void u16(std::size_t at, std::uint16_t v)
  {
    out[at] = static_cast<unsigned char>(v);
    out[at + 1] = static_cast<unsigned char>(v >> 8);
  }
  void u32(std::size_t at, std::uint32_t v)
  {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(v >> (8 * i));
  }
  void i32(std::size_t at, std::int32_t v) { u32(at, static_cast<std::uint32_t>(v)); }
  template <std::size_t N>
  void bytes(std::size_t at, const std::array<char, N>& field)
  {
    std::memcpy(out + at, field.data(), N);
  }
};

struct Reader {
  const unsigned char* in;
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(in[at] | in[at + 1] << 8); }
  std::uint32_t u32(std::size_t at) const
  {
    return std::uint32_t{in[at]} | std::uint32_t{in[at + 1]} << 8 | std::uint32_t{in[at + 2]} << 16 |
           std::uint32_t{in[at + 3]} << 24;
  }
  std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
  template <std::size_t N>
  void bytes(std::size_t at, std::array<char, N>& field) const
  {
    std::memcpy(field.data(), in + at, N);
  }
};

// The running program's marker field: 48 bytes, patched in the program file
// by the archive writer. Volatile, so every read goes to the loaded data.
volatile char ownMarker[48] = "__iNtErNaLoFfSeT:0";

}  // namespace

void payloadEncode(const payload_trailer_t& t, unsigned char* out)
{
  std::memset(out, 0, payloadTrailerSize);
  Writer w{out};
  w.bytes(0, t.magic);
  w.u32(8, t.size);
  w.u16(12, t.version);
  w.u32(16, t.fileCount);
  w.u32(20, t.groupCount);
  w.u32(24, t.directorySize);
  w.u32(28, t.dataSize);
  w.i32(32, t.groupOffset);
  w.i32(36, t.customOffset);
  w.u32(40, t.customSize);
}

void payloadEncode(const payload_file_t& f, unsigned char* out)
{
  std::memset(out, 0, payloadFileSize);
  Writer w{out};
  w.u32(0, f.size);
  w.u16(4, f.version);
  w.bytes(8, f.name);
  w.bytes(40, f.group);
  w.u32(72, f.dataOffset);
  w.u32(76, f.dataSize);
  w.u32(80, f.flags);
  w.i32(84, f.next);
  w.u32(92, f.mode);
  w.bytes(96, f.storedPath);
}

void payloadEncode(const payload_group_t& g, unsigned char* out)
{
  std::memset(out, 0, payloadGroupSize);
  Writer w{out};
  w.u32(0, g.size);
  w.u16(4, g.version);
  w.bytes(8, g.name);
  w.i32(552, g.firstFile);
  w.i32(556, g.next);
  w.u32(560, g.fileCount);
  w.u32(564, g.flags);
  w.u32(568, g.dataSize);
  w.bytes(576, g.subDirectory);
  w.bytes(832, g.parent);
  w.u32(864, g.mode);
}

payload_trailer_t payloadDecodeTrailer(const unsigned char* in)
{
  const Reader r{in};
  payload_trailer_t t;
  r.bytes(0, t.magic);
  t.size = r.u32(8);
  t.version = r.u16(12);
  t.fileCount = r.u32(16);
  t.groupCount = r.u32(20);
  t.directorySize = r.u32(24);
  t.dataSize = r.u32(28);
  t.groupOffset = r.i32(32);
  t.customOffset = r.i32(36);
  t.customSize = r.u32(40);
  return t;
}

payload_file_t payloadDecodeFile(const unsigned char* in)
{
  const Reader r{in};
  payload_file_t f;
  f.size = r.u32(0);
  f.version = r.u16(4);
  r.bytes(8, f.name);
  r.bytes(40, f.group);
  f.dataOffset = r.u32(72);
  f.dataSize = r.u32(76);
  f.flags = r.u32(80);
  f.next = r.i32(84);
  f.mode = r.u32(92);
  r.bytes(96, f.storedPath);
  return f;
}

payload_group_t payloadDecodeGroup(const unsigned char* in)
{
  const Reader r{in};
  payload_group_t g;
  g.size = r.u32(0);
  g.version = r.u16(4);
  r.bytes(8, g.name);
  g.firstFile = r.i32(552);
  g.next = r.i32(556);
  g.fileCount = r.u32(560);
  g.flags = r.u32(564);
  g.dataSize = r.u32(568);
  r.bytes(576, g.subDirectory);
  r.bytes(832, g.parent);
  g.mode = r.u32(864);
  return g;
}

bool payloadMagicMatches(const payload_trailer_t& trailer, const TStr& archiveName)
{
  const std::size_t length = ::strnlen(trailer.magic.data(), trailer.magic.size());
  if (length == trailer.magic.size()) return false;
  return std::string(trailer.magic.data(), length) == archiveName.utf8();
}

std::string payloadMarkerText()
{
  static const volatile char last = '0';
  std::string text = "__iNtErNaLoFfSeT:";
  text += last;
  return text;
}

std::string payloadOwnMarker()
{
  std::string marker;
  for (std::size_t i = 0; i < sizeof ownMarker && ownMarker[i]; ++i) marker += ownMarker[i];
  return marker;
}

std::int64_t payloadMarkerOffset(const std::string& marker)
{
  const std::size_t colon = marker.rfind(':');
  if (colon == std::string::npos) return 0;
  std::int64_t value = 0;
  const std::string digits = marker.substr(colon + 1);
  if (digits.empty() || digits.size() > 12) return 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}
