// Reading an archive's directory: find the trailer, check every count,
// record, chain and data range against the directory and the file, and load
// the records into the tables.
#include "setup/framework/payload.h"

#include "setup/framework/payload_memory.h"

#include <sys/types.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

bool readAt(std::FILE* stream, std::int64_t position, void* buffer, std::size_t size)
{
  return ::fseeko(stream, static_cast<off_t>(position), SEEK_SET) == 0 && std::fread(buffer, 1, size, stream) == size;
}

int damaged(const char* what) { return payloadReport("Payload directory is damaged: %s", what); }

// The trailer's position: at the end of the file, else where this program's
// marker says. -1 when there is no trailer of the archive's name; -2, with a
// message, when the marker (this program was packed with an archive) points
// past the file's end, as in a download cut short, or at bytes that are no
// trailer.
std::int64_t findTrailer(std::FILE* stream, std::int64_t fileSize, const TStr& archiveName,
                         payload_trailer_t* trailer)
{
  unsigned char bytes[payloadTrailerSize];
  const std::int64_t marked = payloadMarkerOffset(payloadOwnMarker());
  const auto cutShort = [&] {
    payloadReport("Payload archive is cut short: the file holds %lld bytes, its directory ends at %lld",
                  static_cast<long long>(fileSize), static_cast<long long>(marked + payloadTrailerSize));
    return -2;
  };
  if (fileSize < payloadTrailerSize) return marked > 0 ? cutShort() : -1;
  const std::int64_t atEnd = fileSize - payloadTrailerSize;
  if (!readAt(stream, atEnd, bytes, sizeof bytes)) return -1;
  *trailer = payloadDecodeTrailer(bytes);
  if (payloadMagicMatches(*trailer, archiveName)) return atEnd;
  if (marked <= 0) return -1;
  if (marked > atEnd) return cutShort();
  if (!readAt(stream, marked, bytes, sizeof bytes)) return -1;
  *trailer = payloadDecodeTrailer(bytes);
  if (payloadMagicMatches(*trailer, archiveName)) return marked;
  damaged("no trailer where the program's marker points");
  return -2;
}

// Walks the group chain and each group's file chain inside the directory
// bytes `dir`, of which the first `recordsEnd` hold records. Every record
// must lie inside them, be met once and carry its own size and version;
// every file's data must lie in the data area in front of the directory
// (from `dataBegin` to `dataEnd`); the files met, their sizes and each
// group's total must add up to what the trailer and the group records say.
int loadRecords(payload_t& payload, const std::vector<unsigned char>& dir, std::int64_t recordsEnd,
                std::int64_t dataBegin, std::int64_t dataEnd)
{
  const payload_trailer_t& trailer = *payload.trailer;
  std::set<std::int64_t> seenGroups, seenFiles;
  std::int64_t groupAt = static_cast<std::int64_t>(dir.size()) + trailer.groupOffset;
  std::int64_t fileAt = 0;
  std::int64_t filesMet = 0, bytesMet = 0;
  for (std::uint32_t g = 0; g < trailer.groupCount; ++g) {
    if (groupAt < 0 || groupAt + payloadGroupSize > recordsEnd) return damaged("group record outside the directory");
    if (!seenGroups.insert(groupAt).second) return damaged("group chain loops");
    const payload_group_t group = payloadDecodeGroup(dir.data() + groupAt);
    if (group.size != payloadGroupSize || group.version != 1) return damaged("group record of a wrong size or version");
    if (group.firstFile != 0) fileAt = groupAt + group.firstFile;
    std::int64_t groupBytes = 0;
    for (std::uint32_t f = 0; f < group.fileCount; ++f) {
      if (fileAt < 0 || fileAt + payloadFileSize > recordsEnd) return damaged("file record outside the directory");
      if (!seenFiles.insert(fileAt).second) return damaged("file chain loops");
      const payload_file_t file = payloadDecodeFile(dir.data() + fileAt);
      if (file.size != payloadFileSize || file.version != 1) return damaged("file record of a wrong size or version");
      if (file.dataOffset < dataBegin || std::int64_t{file.dataOffset} + file.dataSize > dataEnd)
        return damaged("file data outside the archive's data");
      groupBytes += file.dataSize;
      payload.files.insert(payloadAsciiText(file.name).utf8(), file);
      if (file.next != 0) fileAt += file.next;
    }
    if (groupBytes != group.dataSize) return damaged("a group's data size does not add up");
    filesMet += group.fileCount;
    bytesMet += groupBytes;
    payload.groups.insert(payloadUtf8Text(group.name).utf8(), group);
    if (group.next != 0) groupAt += group.next;
  }
  if (filesMet != trailer.fileCount) return damaged("the groups hold another number of files than counted");
  if (bytesMet != trailer.dataSize) return damaged("the files' sizes do not add up to the data size");
  return payloadOk;
}

int readDirectory(payload_t& payload, std::FILE* stream)
{
  if (!stream || ::fseeko(stream, 0, SEEK_END) != 0) return payloadNoArchive;
  const std::int64_t fileSize = ::ftello(stream);
  payload_trailer_t trailer;
  const std::int64_t trailerAt = findTrailer(stream, fileSize, payload.archiveName, &trailer);
  if (trailerAt == -2) return payloadReported;
  if (trailerAt < 0) return payloadNoArchive;
  payload.trailer = std::make_unique<payload_trailer_t>(trailer);

  // Everything the trailer claims is checked before anything is allocated
  // or walked: the directory lies inside the file, the custom area inside
  // the directory, and the counted records fit in front of the custom area.
  if (trailer.directorySize > trailerAt) return damaged("directory larger than the file");
  if (trailer.dataSize > trailerAt - trailer.directorySize) return damaged("data size larger than the file");
  if (trailer.customSize > trailer.directorySize) return damaged("custom area larger than the directory");
  const std::int64_t recordsEnd = std::int64_t{trailer.directorySize} - trailer.customSize;
  if (std::int64_t{trailer.fileCount} * payloadFileSize + std::int64_t{trailer.groupCount} * payloadGroupSize >
      recordsEnd)
    return damaged("more records counted than the directory holds");

  const std::int64_t directoryAt = trailerAt - trailer.directorySize;
  if (::fseeko(stream, static_cast<off_t>(directoryAt), SEEK_SET) != 0)
    return payloadReport("Could not seek to start of directory:");
  std::vector<unsigned char> dir(trailer.directorySize);
  if (std::fread(dir.data(), 1, dir.size(), stream) != dir.size()) return payloadReport("Could not read directory");

  payloadFree(payload.customData);
  payload.customData = nullptr;
  payload.customSize = 0;
  if (trailer.customSize) {
    payload.customData = static_cast<unsigned char*>(payloadAllocate(trailer.customSize));
    if (!payload.customData) return payloadReport("Could not allocate custom data");
    std::memcpy(payload.customData, dir.data() + recordsEnd, trailer.customSize);
    payload.customSize = trailer.customSize;
  }
  return loadRecords(payload, dir, recordsEnd, directoryAt - trailer.dataSize, directoryAt);
}

}  // namespace

int payloadReadDirectory(payload_t& payload, std::FILE* stream)
{
  payloadUnload(payload);
  const int result = readDirectory(payload, stream);
  if (result != payloadOk) {
    const TStr keptPath = payload.packagePath;
    payloadUnload(payload);
    payload.packagePath = keptPath;
    return result;
  }
  payload.loaded = true;
  return payloadOk;
}
