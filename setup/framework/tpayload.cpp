/*
 * Drives the payload library through one payload_t context and turns its result codes into bool
 * returns by way of keep(), which also stores the code for lastError(). Unpacking and removing
 * share a remembered directory that directoryFor() updates. Lookups of names, sizes and bytes
 * depend on a directory having been loaded by open() or openStream(). The archive is not held open
 * between calls: open() closes its stream after reading the directory, and readFile() opens the
 * package path afresh.
 */
#include "setup/framework/tpayload.h"

#include "setup/framework/payload_memory.h"
#include "setup/framework/payload_path.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>

TPayloadBuffer::TPayloadBuffer(int size)
{
  // data() stays null and valid() false for such a size.
  if (size <= 0) return;
  // The trailing parentheses zero the array; without them the bytes would be indeterminate.
  bytes_.reset(new unsigned char[static_cast<std::size_t>(size)]());
  size_ = size;
}

TPayload::TPayload(const TStr& archiveName) { payload_.archiveName = archiveName; }

TPayload::~TPayload() = default;

bool TPayload::keep(int result)
{
  // Success is stored too, so a later operation that succeeds wipes an earlier error code; read
  // lastError() before the next call.
  lastError_ = result;
  return result == payloadOk;
}

TStr TPayload::directoryFor(const TStr& directory)
{
  // After unpack("a", "/x"), a call to unpackFile("b", "") also goes to /x. If no directory was
  // ever given, the result is empty.
  if (!directory.isEmpty()) directory_ = directory;
  return directory_;
}

void TPayload::setLogCallback(PayloadLogCallback callback)
{
  payload_.callback = callback;
  // The context keeps a plain pointer to this object, which stays right because TPayload can be
  // neither copied nor moved.
  payload_.callbackContext = this;
}

void TPayload::setBlockCheck(std::function<bool()> check)
{
  blockCheck_ = std::move(check);
  // The member is tested, not `check`, which has just been moved from. An empty function installs
  // a null pointer, so that the library is never led to call an empty std::function, which would
  // throw.
  payload_.blockCheck = blockCheck_ ? [](void* context) { return static_cast<TPayload*>(context)->blockCheck_(); }
                                    : PayloadBlockCheck(nullptr);
  payload_.blockCheckContext = this;
}

void TPayload::holdDirectory(const TStr& directory, winapi::System::Directory held,
                             const std::vector<std::string>& made)
{
  // Called only to remember the directory; the returned value is not needed.
  directoryFor(directory);
  payloadHoldDirectory(payload_, directory, held, made);
}

bool TPayload::open(const TStr& path)
{
  std::FILE* stream = payloadOpen(path, "rb");
  if (!stream) return keep(payloadReport("Could not open payload file"));
  const int result = payloadReadDirectory(payload_, stream);
  std::fclose(stream);
  // Set after the read, so the path given here stands whatever reading the directory does to the
  // field, and also when that read fails.
  payload_.packagePath = path;
  return keep(result);
}

bool TPayload::openStream(std::FILE* stream)
{
  // Saved and put back around the read, because a stream has no path of its own and readFile()
  // still needs the earlier one.
  const TStr path = payload_.packagePath;
  const int result = payloadReadDirectory(payload_, stream);
  payload_.packagePath = path;
  return keep(result);
}

bool TPayload::isLoaded() const { return payload_.loaded; }

bool TPayload::unpack(const TStr& name, const TStr& directory, std::FILE* stream)
{
  return keep(payloadUnpack(payload_, name, directoryFor(directory), stream));
}

bool TPayload::unpackFile(const TStr& name, const TStr& directory)
{
  return keep(payloadUnpackFile(payload_, name, directoryFor(directory), nullptr));
}

std::vector<TStr> TPayload::fileNames() const
{
  std::vector<TStr> names;
  if (!payload_.loaded) return names;
  payload_.files.forEach([&](const std::string& name, const payload_file_t&) {
    TStr text;
    text.setUtf8(name.c_str());
    names.push_back(text);
  });
  return names;
}

bool TPayload::remove(const TStr& name, const TStr& directory)
{
  return keep(payloadRemove(payload_, name, directoryFor(directory)));
}

int TPayload::size(const TStr& name, int unit) const
{
  if (!payload_.loaded || !payload_.trailer) return 0;
  std::uint32_t bytes = 0;
  // A file hides a group of the same name, since groups are searched only when no file matches.
  if (name.isEmpty())
    bytes = payload_.trailer->dataSize;
  else if (const payload_file_t* file = payload_.files.find(name.utf8()))
    bytes = file->dataSize;
  else if (const payload_group_t* group = payload_.groups.find(name.utf8()))
    bytes = group->dataSize;
  // The unit is raised to at least 1 before the cast, which avoids division by zero and a negative
  // unit turning into a huge one. The division rounds down: 1536 bytes with a unit of 1024 give 1.
  return static_cast<int>(bytes / static_cast<std::uint32_t>(std::max(unit, 1)));
}

TStr TPayload::customData() const
{
  if (!payload_.customData) return TStr();
  // The area need not contain a NUL, so the scan is bounded by its size.
  const std::size_t length = ::strnlen(reinterpret_cast<const char*>(payload_.customData), payload_.customSize);
  return TStr(reinterpret_cast<const char*>(payload_.customData), static_cast<int>(length), payloadAscii);
}

void TPayload::customData(const unsigned char*& data, int& size) const
{
  // The pointer is valid only until the custom data is next set or cleared, as both free the area.
  data = payload_.customData;
  size = static_cast<int>(payload_.customSize);
}

void TPayload::setCustomData(unsigned char* buffer, int size)
{
  // The old area is freed first, so `buffer` must not be the area already held.
  clearCustomData();
  payload_.customData = buffer;
  payload_.customSize = buffer && size > 0 ? static_cast<std::uint32_t>(size) : 0;
}

void TPayload::setCustomData(const TStr& text, int minimumSize)
{
  // A text of 5 characters with a minimum of 64 gets 64 bytes; with a minimum of 0 it gets exactly
  // 5 and no closing NUL.
  const int size = std::max(minimumSize, text.length());
  auto* area = static_cast<unsigned char*>(payloadAllocate(static_cast<std::size_t>(std::max(size, 0))));
  if (area) {
    TStr copy = text;
    std::memcpy(area, copy.ascii(), static_cast<std::size_t>(text.length()));
  }
  // If the allocation failed, the null area still replaces the old custom data, leaving none with
  // size 0.
  setCustomData(area, size);
}

void TPayload::clearCustomData()
{
  payloadFree(payload_.customData);
  payload_.customData = nullptr;
  payload_.customSize = 0;
}

bool TPayload::writeCustomData(const TStr& archivePath)
{
  // "r+b" changes the existing archive in place; a "w" mode would empty it first.
  std::FILE* stream = payloadOpen(archivePath, "r+b");
  if (!stream) return keep(payloadReport("Could not open file"));
  const int result = payloadWriteCustomData(payload_, stream);
  // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed write.
  // It is reported only when the write itself succeeded, which keeps the earlier error code
  // otherwise.
  const bool closed = std::fclose(stream) == 0;
  return keep(result == payloadOk && !closed ? payloadReport("Could not write custom data") : result);
}

bool TPayload::writeCustomData(std::FILE* stream) { return keep(payloadWriteCustomData(payload_, stream)); }

TPayloadBuffer TPayload::readFile(const TStr& name)
{
  const payload_file_t* file = payload_.loaded ? payload_.files.find(name.utf8()) : nullptr;
  // The directory was checked against the archive's size when it was read,
  // so the size allocated here is bounded by the file that was opened.
  TPayloadBuffer buffer(file ? static_cast<int>(std::min<std::uint32_t>(file->dataSize, 0x7FFFFFFF)) : 0);
  // An unknown name and an empty file both end here. Neither this return nor the one after a
  // complete read touches lastError(), which may still hold an older code.
  if (!buffer.valid()) return buffer;
  std::FILE* stream = payloadOpen(payload_.packagePath, "rb");
  if (!stream) {
    keep(payloadReport("Could not open package file for read:%s", payload_.packagePath.utf8()));
    return buffer;
  }
  const std::size_t wanted = static_cast<std::size_t>(buffer.size());
  const bool read = ::fseeko(stream, static_cast<off_t>(file->dataOffset), SEEK_SET) == 0 &&
                    std::fread(buffer.data(), 1, wanted, stream) == wanted;
  std::fclose(stream);
  if (read) return buffer;
  // The archive no longer holds what its directory said: no bytes rather
  // than bytes that are partly zero.
  keep(payloadReport("Payload archive is cut short: %s ends inside the data of %s", payload_.packagePath.utf8(),
                     name.utf8()));
  return TPayloadBuffer();
}

bool TPayload::addFile(const TStr& name, const TStr& storedPath, const TStr& group, int flags)
{
  return keep(payloadAddFile(payload_, name, storedPath, group, static_cast<std::uint32_t>(flags)));
}

bool TPayload::addGroup(const TStr& name, const TStr& subDirectory, const TStr& parent, int mode, int flags)
{
  return keep(payloadAddGroup(payload_, name, subDirectory, parent, static_cast<std::uint32_t>(mode),
                              static_cast<std::uint32_t>(flags)));
}

bool TPayload::write(const TStr& outputPath) { return keep(payloadWrite(payload_, outputPath)); }

void TPayload::setStubName(const TStr& stubName) { payload_.stubName = stubName; }

void TPayload::setSearchPath(const TStr& searchPath) { payload_.searchPath = searchPath; }

// Taken from the trailer, not counted from the file map that fileNames() walks.
int TPayload::fileCount() const { return payload_.trailer ? static_cast<int>(payload_.trailer->fileCount) : 0; }

int TPayload::groupCount() const { return payload_.trailer ? static_cast<int>(payload_.trailer->groupCount) : 0; }

int TPayload::groupFileCount(const TStr& group) const
{
  // Looked up without testing whether a directory is loaded, unlike size(), so it answers for
  // whatever groups the context holds.
  const payload_group_t* record = payload_.groups.find(group.utf8());
  return record ? static_cast<int>(record->fileCount) : 0;
}
