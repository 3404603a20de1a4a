#pragma once
// The byte form of the packet stream, shared by the write and read contexts.
//
// File start: the four bytes "QPKS", format version (1 byte), write method
// (1 byte). Then items, each starting with a tag byte:
//   Packet    type, varint reference id (>0), u32 body length, body
//             type: varint index of a type named earlier, or 0 followed by
//             varint name length (1..maxTypeNameLength) and the name, which
//             (with write method 3) takes the next index
//   SubPacket u32 body length, body
//   Chunk     u32 body length, body (only directly inside a sub-packet,
//             after its leading items)
//   Int32     zigzag varint
//   False, True
//   Double    8 bytes
//   Doubles   varint count, 8 bytes each
//   String    varint length, bytes
//   Reference varint id, 0 for null
//   End       end of the file (top level only)
// Bodies are items again; packets may sit wherever a value may. Integers and
// doubles are little-endian; varints are LEB128 of at most 5 bytes.
// Every value carries its tag, so a reader asking for the wrong kind fails
// instead of misreading, and every length can be checked against the frame
// that holds it.

#include <bit>
#include <cstdint>
#include <cstring>

namespace ioFormat {

inline constexpr unsigned char magic[4] = {'Q', 'P', 'K', 'S'};
inline constexpr unsigned char version = 1;
inline constexpr std::size_t maxTypeNameLength = 255;
inline constexpr std::size_t maxVarintBytes = 5;

// Write method 1 names the type in every packet; 3 names each type once.
enum Method : unsigned char { MethodNamed = 1, MethodIndexed = 3 };

enum Tag : unsigned char {
  TagPacket = 1,
  TagSubPacket = 2,
  TagChunk = 3,
  TagInt32 = 4,
  TagFalse = 5,
  TagTrue = 6,
  TagDouble = 7,
  TagDoubles = 8,
  TagString = 9,
  TagReference = 10,
  TagEnd = 11,
};

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

inline std::uint64_t toLittle64(std::uint64_t v)
{
  if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(v);
  return v;
}
inline std::uint32_t toLittle32(std::uint32_t v)
{
  if constexpr (std::endian::native == std::endian::big) return __builtin_bswap32(v);
  return v;
}

inline std::uint32_t zigzag(std::int32_t v)
{
  return (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31);
}
inline std::int32_t unzigzag(std::uint32_t v)
{
  return static_cast<std::int32_t>((v >> 1) ^ (~(v & 1) + 1));
}

}  // namespace ioFormat
