// Packing: adding group and file records, and writing the archive behind a
// stub program.
#include "setup/framework/payload.h"

#include "setup/framework/payload_path.h"

#include <sys/types.h>

#include <cstring>
#include <limits>
#include <map>
#include <vector>

namespace {

constexpr std::size_t copyBlock = 65536;
constexpr std::int64_t largestOffset = std::numeric_limits<std::uint32_t>::max();

// Closes both files of a write when it ends, however it ends.
struct OpenFiles {
  std::FILE* in = nullptr;
  std::FILE* out = nullptr;
  ~OpenFiles()
  {
    if (in) std::fclose(in);
    if (out) std::fclose(out);
  }
};

bool writeAll(std::FILE* out, const void* data, std::size_t size)
{
  return size == 0 || std::fwrite(data, 1, size, out) == size;
}

// Copies the stub and returns where the marker's final character lies in the
// copy (-1 when the stub has no marker); the marker may span two blocks.
int copyStub(std::FILE* stub, std::FILE* out, std::int64_t* written, std::int64_t* markerAt)
{
  const std::string marker = payloadMarkerText();
  std::vector<char> block(copyBlock);
  std::string window;  // the previous block's last bytes, then this block
  *markerAt = -1;
  *written = 0;
  for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), stub)) > 0;) {
    if (!writeAll(out, block.data(), got)) return payloadReport("Could not write temp file");
    const std::int64_t windowAt = *written - static_cast<std::int64_t>(window.size());
    window.append(block.data(), got);
    if (*markerAt < 0) {
      const std::size_t found = window.find(marker);
      if (found != std::string::npos) *markerAt = windowAt + static_cast<std::int64_t>(found + marker.size() - 1);
    }
    window.erase(0, window.size() - std::min(window.size(), marker.size() - 1));
    *written += static_cast<std::int64_t>(got);
  }
  return std::ferror(stub) ? payloadReport("Could not read stub file") : payloadOk;
}

// Copies the file of `record` to `out` at `position`; refuses data that
// would end beyond what 32-bit offsets reach (`limit`).
int copyPayloadFile(const TStr& found, payload_file_t& record, std::FILE* out, std::int64_t position,
                    std::int64_t limit)
{
  winapi::System::FileStatus status;
  if (!payloadStatus(found, &status)) return payloadReport("Could not find payload file: %s\n", found.utf8());
  record.mode = status.mode;
  if (position + static_cast<std::int64_t>(status.size) > limit)
    return payloadReport("Payload too large for the archive format (4 GiB) at file: %s\n", found.utf8());
  OpenFiles files;
  files.in = payloadOpen(found, "rb");
  if (!files.in) return payloadReport("Could not open payload file for read :%s\n", found.utf8());
  std::vector<unsigned char> block(copyBlock);
  std::int64_t copied = 0;
  for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), files.in)) > 0;) {
    copied += static_cast<std::int64_t>(got);
    if (position + copied > limit)
      return payloadReport("Payload too large for the archive format (4 GiB) at file: %s\n", found.utf8());
    if (!writeAll(out, block.data(), got)) return payloadReport("Could not write temp file");
  }
  if (std::ferror(files.in)) return payloadReport("Could not read payload file: %s\n", found.utf8());
  record.dataOffset = static_cast<std::uint32_t>(position);
  record.dataSize = static_cast<std::uint32_t>(copied);
  return payloadOk;
}

// Steps 2 to 8 of a write: stub, data, records, custom data, trailer into
// the temporary file. Returns the trailer's position in `trailerAt`.
int writeArchive(payload_t& payload, std::FILE* out, std::int64_t* trailerAt, std::int64_t* markerAt)
{
  const TStr stubPath = payloadFindOnPath(payload.searchPath, payload.stubName);
  if (stubPath.isEmpty())
    return payloadReport("Could not find stub file: %s in path %s \n", payload.stubName.utf8(),
                         payload.searchPath.utf8());
  std::int64_t position = 0;
  {
    OpenFiles stub;
    stub.in = payloadOpen(stubPath, "rb");
    if (!stub.in) return payloadReport("Could not open stub file for read : %s\n", stubPath.utf8());
    const int result = copyStub(stub.in, out, &position, markerAt);
    if (result != payloadOk) return result;
  }

  payload_trailer_t trailer;
  std::memcpy(trailer.magic.data(), payload.archiveName.utf8(),
              std::min<std::size_t>(trailer.magic.size(), payload.archiveName.length()));
  trailer.fileCount = static_cast<std::uint32_t>(payload.files.size());
  trailer.groupCount = static_cast<std::uint32_t>(payload.groups.size());
  trailer.customSize = payload.customSize;
  payload.groups.forEach([](const std::string&, payload_group_t& group) {
    group.firstFile = 0;
    group.fileCount = 0;
    group.dataSize = 0;
  });
  // Every offset of the format is 32 bits: the whole archive must end below
  // 4 GiB, directory and trailer included.
  const std::int64_t limit = largestOffset - std::int64_t{trailer.fileCount} * payloadFileSize -
                             std::int64_t{trailer.groupCount} * payloadGroupSize - payload.customSize -
                             payloadTrailerSize;

  // Data, in file table order; each group's files chained by record index.
  std::vector<payload_file_t*> order;
  std::map<std::string, payload_file_t*> lastOfGroup;
  int result = payloadOk;
  payload.files.forEach([&](const std::string&, payload_file_t& file) {
    if (result != payloadOk) return;
    const std::int32_t index = static_cast<std::int32_t>(order.size());
    order.push_back(&file);
    file.next = 0;
    const std::string groupName = payloadUtf8Text(file.group).utf8();
    payload_group_t* group = payload.groups.find(groupName);
    if (!group) {
      result = payloadReport("File contains invalid group name: %s\n", groupName.c_str());
      return;
    }
    TStr searchPath = payload.searchPath;
    const TStr subDirectory = payloadAsciiText(group->subDirectory);
    if (!subDirectory.isEmpty()) searchPath.join(subDirectory, ';');
    const TStr stored = payloadAsciiText(file.storedPath);
    const TStr found = payloadFindOnPath(searchPath, stored);
    if (found.isEmpty()) {
      result = payloadReport("Could not find payload file: %s\n", stored.utf8());
      return;
    }
    result = copyPayloadFile(found, file, out, position, limit);
    if (result != payloadOk) return;
    ++group->fileCount;
    group->dataSize += file.dataSize;
    trailer.dataSize += file.dataSize;
    position += file.dataSize;
    auto [last, first] = lastOfGroup.try_emplace(groupName, &file);
    if (first)
      group->firstFile = index * static_cast<std::int32_t>(payloadFileSize);
    else
      last->second->next = index * static_cast<std::int32_t>(payloadFileSize);
    last->second = &file;
  });
  if (result != payloadOk) return result;

  unsigned char record[payloadGroupSize];
  const std::int64_t directoryAt = position;
  for (payload_file_t* file : order) {
    if (file->next != 0) file->next = static_cast<std::int32_t>(directoryAt + file->next - position);
    payloadEncode(*file, record);
    if (!writeAll(out, record, payloadFileSize)) return payloadReport("Could not write temp file");
    position += payloadFileSize;
  }
  const std::int64_t groupsAt = position;
  std::size_t i = 0;
  payload.groups.forEach([&](const std::string&, payload_group_t& group) {
    group.firstFile += static_cast<std::int32_t>(directoryAt - position);
    group.next = ++i < payload.groups.size() ? static_cast<std::int32_t>(payloadGroupSize) : 0;
    payloadEncode(group, record);
    if (!writeAll(out, record, payloadGroupSize)) result = payloadReport("Could not write temp file");
    position += payloadGroupSize;
  });
  if (result != payloadOk) return result;
  const std::int64_t customAt = position;
  if (!writeAll(out, payload.customData, payload.customSize)) return payloadReport("Could not write temp file");
  position += payload.customSize;
  trailer.groupOffset = static_cast<std::int32_t>(groupsAt - position);
  trailer.customOffset = static_cast<std::int32_t>(customAt - position);
  trailer.directorySize = static_cast<std::uint32_t>(position - directoryAt);
  payloadEncode(trailer, record);
  if (!writeAll(out, record, payloadTrailerSize)) return payloadReport("Could not write temp file");
  payload.trailer = std::make_unique<payload_trailer_t>(trailer);
  *trailerAt = position;
  return payloadOk;
}

// Writes the trailer's position over the stub's marker, from its final
// character on (no NUL: the field's zero bytes end the text).
int patchMarker(std::FILE* out, std::int64_t markerAt, std::int64_t trailerAt)
{
  if (markerAt < 0) return payloadOk;
  const std::string offset = std::to_string(trailerAt);
  if (::fseeko(out, static_cast<off_t>(markerAt), SEEK_SET) != 0 || !writeAll(out, offset.data(), offset.size()))
    return payloadReport("Could not write temp file");
  return payloadOk;
}

int copyFile(std::FILE* in, std::FILE* out)
{
  std::vector<char> block(copyBlock);
  for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), in)) > 0;)
    if (!writeAll(out, block.data(), got)) return payloadReport("Could not write output file");
  return std::ferror(in) ? payloadReport("Could not read temp file") : payloadOk;
}

}  // namespace

int payloadAddGroup(payload_t& payload, const TStr& name, const TStr& subDirectory, const TStr& parent,
                     std::uint32_t mode, std::uint32_t flags)
{
  if (payload.groups.find(name.utf8())) return payloadAlreadyExists;
  payload_group_t group;
  payloadSetText(group.name, name);
  if (!subDirectory.isEmpty()) payloadSetText(group.subDirectory, subDirectory);
  if (!parent.isEmpty()) payloadSetText(group.parent, parent);
  group.mode = mode ? mode : payloadDefaultMode;
  group.flags = flags;
  payload.groups.insert(name.utf8(), group);
  return payloadOk;
}

int payloadAddFile(payload_t& payload, const TStr& name, const TStr& storedPath, const TStr& group,
                    std::uint32_t flags)
{
  const TStr stored = storedPath.isEmpty() ? name : storedPath;
  const TStr groupName = group.isEmpty() ? TStr("default") : group;
  if (!payload.groups.find(groupName.utf8())) payloadAddGroup(payload, groupName, TStr(), TStr(), 0, 0);
  TStr key = name;
  const std::string asciiKey = key.ascii();
  if (payload.files.find(asciiKey)) return payloadAlreadyExists;
  payload_file_t file;
  payloadSetText(file.name, name);
  payloadSetText(file.group, groupName);
  payloadSetText(file.storedPath, stored);
  file.flags = flags;
  payload.files.insert(asciiKey, file);
  return payloadOk;
}

TStr payloadFindOnPath(const TStr& searchPath, const TStr& name)
{
  TStr entries = searchPath;
  while (!entries.isEmpty()) {
    const TStr entry = entries.splitToken(";");
    if (!entry.isEmpty()) {
      const TStr candidate = payloadJoin(entry, name);
      if (payloadExists(candidate)) return candidate;
    }
    if (payloadExists(name)) return name;
  }
  return payloadExists(name) ? name : TStr();
}

int payloadWrite(payload_t& payload, const TStr& outputPath)
{
  const TStr temporary = outputPath + TStr(".tmp");
  {
    OpenFiles files;
    files.out = payloadOpen(temporary, "w+b");
    if (!files.out) return payloadReport("Could not open temp file for write: %s\n", temporary.utf8());
    std::int64_t trailerAt = 0, markerAt = -1;
    int result = writeArchive(payload, files.out, &trailerAt, &markerAt);
    if (result == payloadOk) result = patchMarker(files.out, markerAt, trailerAt);
    if (result != payloadOk) return result;
    const int closed = std::fclose(files.out);
    files.out = nullptr;
    if (closed != 0) return payloadReport("Could not write temp file");
  }
  // The archive is whole in the temporary file: it becomes the output in one
  // step, so the data are written once; across file systems it is copied.
  if (payloadRenameFile(temporary, outputPath)) return payloadOk;
  OpenFiles files;
  files.out = payloadOpen(outputPath, "wb");
  if (!files.out) return payloadReport("Could not open output file for write: %s\n", outputPath.utf8());
  files.in = payloadOpen(temporary, "rb");
  if (!files.in) return payloadReport("Could not open temp file for read: %s\n", temporary.utf8());
  const int result = copyFile(files.in, files.out);
  if (result != payloadOk) return result;
  const int closed = std::fclose(files.out);
  files.out = nullptr;
  return closed == 0 ? payloadOk : payloadReport("Could not write output file");
}

int payloadWriteCustomData(payload_t& payload, std::FILE* stream)
{
  unsigned char bytes[payloadTrailerSize];
  if (!stream || ::fseeko(stream, -static_cast<off_t>(payloadTrailerSize), SEEK_END) != 0 ||
      std::fread(bytes, 1, sizeof bytes, stream) != sizeof bytes)
    return payloadNoArchive;
  const payload_trailer_t trailer = payloadDecodeTrailer(bytes);
  if (trailer.customSize < payload.customSize) return payloadReport("File custom data area is too small");
  if (::fseeko(stream, -static_cast<off_t>(payloadTrailerSize + trailer.customSize), SEEK_END) != 0 ||
      !writeAll(stream, payload.customData, payload.customSize))
    return payloadReport("Could not write custom data");
  return payloadOk;
}
