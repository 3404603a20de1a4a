// Unpacking files and groups into a directory, and taking back what was
// unpacked.
#include "setup/framework/payload.h"

#include "setup/framework/payload_path.h"

#include <sys/types.h>

#include <vector>

namespace {

constexpr std::size_t copyBlock = 65536;

// Appends the sub-directories of `group` and of its parents, outermost
// first, to `path`; `visiting` holds the groups on the way, so a chain that
// loops is caught.
int appendGroupDirectories(payload_t& payload, payload_group_t& group, bool create, TStr& path,
                           std::set<std::string>& visiting)
{
  const TStr name = payloadUtf8Text(group.name);
  if (!visiting.insert(name.utf8()).second) return payloadReport("Payload group chain loops: %s", name.utf8());
  const TStr parentName = payloadAsciiText(group.parent);
  if (!parentName.isEmpty()) {
    if (payload_group_t* parent = payload.groups.find(parentName.utf8())) {
      const int result = appendGroupDirectories(payload, *parent, create, path, visiting);
      if (result != payloadOk) return result;
    } else {
      payloadReport("Payload group does not exist :%s\n", parentName.utf8());
    }
  }
  const TStr subDirectory = payloadAsciiText(group.subDirectory);
  if (subDirectory.isEmpty()) return payloadOk;
  if (!payloadStaysInside(subDirectory))
    return payloadReport("Payload sub-directory leaves the extraction directory: %s", subDirectory.utf8());
  path = payloadJoin(path, subDirectory);
  if (create && !payloadExists(path)) {
    payloadMakePath(path, &payload.createdDirectories);
    group.flags |= payloadCreated;
  }
  return payloadOk;
}

int groupDirectory(payload_t& payload, payload_group_t& group, const TStr& directory, bool create, TStr* path)
{
  *path = payloadNativePath(directory);
  std::set<std::string> visiting;
  return appendGroupDirectories(payload, group, create, *path, visiting);
}

// Copies `size` bytes from `in` at `offset` to `out`; a source shorter than
// recorded ends the copy quietly.
int copyData(std::FILE* in, std::int64_t offset, std::uint32_t size, std::FILE* out)
{
  if (size == 0) return payloadOk;
  if (::fseeko(in, static_cast<off_t>(offset), SEEK_SET) != 0) return payloadReport("error copying file: 0X%08X\n", 0);
  std::vector<unsigned char> block(std::min<std::size_t>(copyBlock, size));
  for (std::uint32_t left = size; left > 0;) {
    const std::size_t want = std::min<std::size_t>(block.size(), left);
    const std::size_t got = std::fread(block.data(), 1, want, in);
    if (got == 0) return std::ferror(in) ? payloadReport("error copying file: 0X%08X\n", 0) : payloadOk;
    if (std::fwrite(block.data(), 1, got, out) != got)
      return payloadReport("error writing to file during copy: 0X%08X\n", 0);
    left -= static_cast<std::uint32_t>(got);
  }
  return payloadOk;
}

int unpackFile(payload_t& payload, payload_file_t& file, const TStr& directory, std::FILE* stream)
{
  std::FILE* in = stream;
  if (!in) {
    in = payloadOpen(payload.packagePath, "rb");
    if (!in) return payloadReport("Could not open package file for read:%s", payload.packagePath.utf8());
  }
  TStr output;
  int result = payloadOutputPath(payload, file, directory, true, &output);
  if (result == payloadOk) {
    payloadProgress(payload, "payload unpacking file: %s to %s", payloadAsciiText(file.storedPath).utf8(),
                    output.utf8());
    if (!payloadExists(output)) file.flags |= payloadCreated;
    if (std::FILE* out = payloadOpen(output, "wb")) {
      result = copyData(in, file.dataOffset, file.dataSize, out);
      if (std::fclose(out) != 0 && result == payloadOk)
        result = payloadReport("error writing to file during copy: 0X%08X\n", 0);
    } else {
      result = payloadReport("Could not open output file for write: %s", output.utf8());
    }
  }
  if (!stream) std::fclose(in);
  return result;
}

// Calls act(file) for every file whose group field is `group`'s name.
template <typename Act>
void forEachFileOf(payload_t& payload, const payload_group_t& group, Act&& act)
{
  const std::string name = payloadUtf8Text(group.name).utf8();
  payload.files.forEach([&](const std::string&, payload_file_t& file) {
    if (name == payloadUtf8Text(file.group).utf8()) act(file);
  });
}

void removeFile(payload_t& payload, payload_file_t& file, const TStr& directory)
{
  if (!(file.flags & payloadCreated)) return;
  TStr output;
  if (payloadOutputPath(payload, file, directory, false, &output) != payloadOk) return;
  payloadDeleteFile(output);
  file.flags &= ~payloadCreated;
}

void removeGroup(payload_t& payload, payload_group_t& group, const TStr& directory)
{
  forEachFileOf(payload, group, [&](payload_file_t& file) { removeFile(payload, file, directory); });
  if (!(group.flags & payloadCreated)) return;
  TStr path;
  if (groupDirectory(payload, group, directory, false, &path) != payloadOk) return;
  payloadRemovePath(path, &payload.createdDirectories);
  group.flags &= ~payloadCreated;
}

TStr directoryOrDefault(const TStr& directory)
{
  return directory.isEmpty() ? payloadDefaultDirectory() : directory;
}

}  // namespace

int payloadOutputPath(payload_t& payload, const payload_file_t& file, const TStr& directory, bool create, TStr* path)
{
  const TStr groupName = payloadUtf8Text(file.group);
  payload_group_t* group = payload.groups.find(groupName.utf8());
  if (!group) return payloadReport("Payload file has no group: %s", payloadAsciiText(file.name).utf8());
  const int result = groupDirectory(payload, *group, directory, create, path);
  if (result != payloadOk) return result;
  const TStr stored = payloadAsciiText(file.storedPath);
  const TStr tail = payloadLastComponent(stored);
  payloadProgress(payload, "filename tail:%s", tail.utf8());
  if (tail.isEmpty() || tail == TStr(".") || tail == TStr(".."))
    return payloadReport("Payload stored path names no file: %s", stored.utf8());
  *path = payloadJoin(*path, tail);
  return payloadOk;
}

int payloadUnpack(payload_t& payload, const TStr& name, const TStr& directory, std::FILE* stream)
{
  if (!payload.loaded) return payloadNotLoaded;
  const TStr target = directoryOrDefault(directory);
  int result = payloadNotFound;
  if (!name.isEmpty()) {
    if (payload_file_t* file = payload.files.find(name.utf8())) {
      result = unpackFile(payload, *file, target, stream);
      if (result == payloadOk) return payloadOk;
    }
  }
  payload_group_t* group = name.isEmpty() ? nullptr : payload.groups.find(name.utf8());
  if (!name.isEmpty() && !group) return result;
  // Many files: the archive is opened once for all of them (when it cannot
  // be, each file reports so).
  std::FILE* shared = stream ? stream : payloadOpen(payload.packagePath, "rb");
  const auto unpackOne = [&](payload_file_t& file) { unpackFile(payload, file, target, shared); };
  if (group)
    forEachFileOf(payload, *group, unpackOne);
  else
    payload.files.forEach([&](const std::string&, payload_file_t& file) { unpackOne(file); });
  if (shared && !stream) std::fclose(shared);
  return payloadOk;
}

int payloadRemove(payload_t& payload, const TStr& name, const TStr& directory)
{
  if (!payload.loaded) return payloadOk;
  const TStr target = directoryOrDefault(directory);
  if (!name.isEmpty()) {
    if (payload_file_t* file = payload.files.find(name.utf8())) {
      removeFile(payload, *file, target);
      return payloadOk;
    }
    if (payload_group_t* group = payload.groups.find(name.utf8())) removeGroup(payload, *group, target);
    return payloadOk;
  }
  payload.groups.forEach([&](const std::string&, payload_group_t& group) { removeGroup(payload, group, target); });
  return payloadOk;
}
