#pragma once
// The payload archive's byte layout: the trailer, group and file records as
// they are held in memory, their little-endian encodings, the text-field
// rules and the internal-offset marker. All integers little-endian; the
// layout of each record is fixed by its encode/decode pair.

#include "setup/framework/tstr.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

inline constexpr std::uint32_t payloadTrailerSize = 76;
inline constexpr std::uint32_t payloadFileSize = 352;
inline constexpr std::uint32_t payloadGroupSize = 872;
inline constexpr std::uint32_t payloadDefaultMode = 0100755;  // 33261
inline constexpr std::uint32_t payloadCreated = 2;           // flag bit: unpacking made it (in memory only)

struct payload_trailer_t {
  std::array<char, 8> magic{};
  std::uint32_t size = payloadTrailerSize;
  std::uint16_t version = 1;
  std::uint32_t fileCount = 0;
  std::uint32_t groupCount = 0;
  std::uint32_t directorySize = 0;
  std::uint32_t dataSize = 0;
  std::int32_t groupOffset = 0;   // first group record minus the trailer's position
  std::int32_t customOffset = 0;  // custom area minus the trailer's position; 0 for none
  std::uint32_t customSize = 0;
};

struct payload_file_t {
  std::uint32_t size = payloadFileSize;
  std::uint16_t version = 1;
  std::array<char, 32> name{};
  std::array<char, 32> group{};
  std::uint32_t dataOffset = 0;  // absolute
  std::uint32_t dataSize = 0;
  std::uint32_t flags = 0;
  std::int32_t next = 0;  // relative to this record; 0 for the group's last
  std::uint32_t mode = 0;
  std::array<char, 256> storedPath{};
};

struct payload_group_t {
  std::uint32_t size = payloadGroupSize;
  std::uint16_t version = 1;
  std::array<char, 32> name{};
  std::int32_t firstFile = 0;  // relative to this record
  std::int32_t next = 0;       // relative to this record; 0 for the last
  std::uint32_t fileCount = 0;
  std::uint32_t flags = 0;
  std::uint32_t dataSize = 0;
  std::array<char, 256> subDirectory{};
  std::array<char, 32> parent{};
  std::uint32_t mode = 0;
};

// Encoders write exactly the record's size in bytes at `out`; decoders read
// exactly that many from `in`. Reserved bytes are written as zero and
// ignored when read.
void payloadEncode(const payload_trailer_t& trailer, unsigned char* out);
void payloadEncode(const payload_file_t& file, unsigned char* out);
void payloadEncode(const payload_group_t& group, unsigned char* out);
payload_trailer_t payloadDecodeTrailer(const unsigned char* in);
payload_file_t payloadDecodeFile(const unsigned char* in);
payload_group_t payloadDecodeGroup(const unsigned char* in);

// Stores `text` in a text field as UTF-8 ending in a NUL, the rest zero; a
// text too long for the field (29 bytes of a 32-byte field, 253 of 256)
// leaves the field all zero. Returns whether the text was stored.
template <std::size_t N>
bool payloadSetText(std::array<char, N>& field, const TStr& text)
{
  field.fill(0);
  return text.copyTo(field.data(), static_cast<int>(N), payloadUtf8) > 0;
}

// A text field read up to its first NUL (or its end): as UTF-8 (names of
// groups) or as 7-bit text, where a byte of 0x80 or above reads as '?'
// (file names, stored paths, sub-directories, parent names).
template <std::size_t N>
TStr payloadUtf8Text(const std::array<char, N>& field)
{
  return TStr(field.data(), static_cast<int>(::strnlen(field.data(), N)), payloadUtf8);
}
template <std::size_t N>
TStr payloadAsciiText(const std::array<char, N>& field)
{
  return TStr(field.data(), static_cast<int>(::strnlen(field.data(), N)), payloadAscii);
}

// Whether the trailer's magic, read as text up to its first NUL, equals the
// archive name (so a name of 8 characters never matches).
bool payloadMagicMatches(const payload_trailer_t& trailer, const TStr& archiveName);

// The marker text the archive writer looks for in a stub: 18 characters,
// the last being the "0" that the writer overwrites with the trailer's
// offset. Built at run time, so that the program holding the writer does
// not carry the text itself ahead of its marker field.
std::string payloadMarkerText();

// The marker field of the running program, read through a volatile access
// so that the compiler cannot fold its initial content: "…:0" unless a
// writer has patched this program's file with its archive's offset.
std::string payloadOwnMarker();

// The trailer offset a marker text holds: the decimal number after its last
// ':'; 0 when there is none, it is not a plain decimal or does not fit.
std::int64_t payloadMarkerOffset(const std::string& marker);
