// Unpacking files and groups into a directory, and taking back what was
// unpacked. Below the extraction directory every step goes through a
// directory held open (the System's confined-tree calls), so that no link
// in the tree leads a write or a removal out of it.
#include "setup/framework/payload.h"

#include "setup/framework/payload_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

namespace {

using winapi::System;

constexpr std::size_t copyBlock = 65536;

// Where a group's files go: the path components below the extraction
// directory, and for each component the group (in `chain`, outermost first)
// whose sub-directory it comes from.
struct GroupPlace {
  std::vector<payload_group_t*> chain;
  std::vector<std::string> components;
  std::vector<std::size_t> owners;
};

// The group chain from the outermost parent to `group`, walked from `group`
// outwards without recursion. A parent missing from the table ends the chain
// with a message (the groups inside it still count).
int resolveChain(payload_t& payload, payload_group_t& group, std::vector<payload_group_t*>* chain)
{
  std::set<std::string> visiting;
  for (payload_group_t* at = &group; at;) {
    const TStr name = payloadUtf8Text(at->name);
    if (!visiting.insert(name.utf8()).second) return payloadReport("Payload group chain loops: %s", name.utf8());
    if (chain->size() == static_cast<std::size_t>(payloadGroupDepthLimit))
      return payloadReport("Payload group chain is deeper than %d groups: %s", payloadGroupDepthLimit,
                           payloadUtf8Text(group.name).utf8());
    chain->push_back(at);
    const TStr parentName = payloadAsciiText(at->parent);
    if (parentName.isEmpty()) break;
    at = payload.groups.find(parentName.utf8());
    if (!at) payloadReport("Payload group does not exist :%s\n", parentName.utf8());
  }
  std::reverse(chain->begin(), chain->end());
  return payloadOk;
}

// The chain and the checked components of every sub-directory on it.
int placeGroup(payload_t& payload, payload_group_t& group, GroupPlace* place)
{
  const int result = resolveChain(payload, group, &place->chain);
  if (result != payloadOk) return result;
  for (std::size_t i = 0; i < place->chain.size(); ++i) {
    const TStr subDirectory = payloadAsciiText(place->chain[i]->subDirectory);
    if (!payloadStaysInside(subDirectory))
      return payloadReport("Payload sub-directory leaves the extraction directory: %s", subDirectory.utf8());
    for (std::string& component : payloadComponents(subDirectory)) {
      if (payloadNamesDevice(component))
        return payloadReport("Payload sub-directory names a device: %s", subDirectory.utf8());
      place->components.push_back(std::move(component));
      place->owners.push_back(i);
    }
  }
  return payloadOk;
}

// The directory's path with the first `count` components appended, as the
// created-directory table keys it.
std::string componentPath(const std::string& root, const std::vector<std::string>& components, std::size_t count)
{
  std::string path = root;
  for (std::size_t i = 0; i < count; ++i) {
    if (path.empty() || path.back() != payloadSeparator()) path += payloadSeparator();
    path += components[i];
  }
  return path;
}

// The extraction directory as the created-directory table keys it: native
// separators, none at the end (except for the root itself).
std::string rootKey(const TStr& directory)
{
  std::string root = payloadNativePath(directory).utf8();
  while (root.size() > 1 && root.back() == payloadSeparator()) root.pop_back();
  return root;
}

// The file's last stored component, checked to name a plain file.
int fileTail(payload_t& payload, const payload_file_t& file, std::string* tail)
{
  const TStr stored = payloadAsciiText(file.storedPath);
  const TStr last = payloadLastComponent(stored);
  payloadProgress(payload, "filename tail:%s", last.utf8());
  *tail = last.utf8();
  if (tail->empty() || *tail == "." || *tail == "..")
    return payloadReport("Payload stored path names no file: %s", stored.utf8());
  if (payloadNamesDevice(*tail)) return payloadReport("Payload stored path names a device: %s", stored.utf8());
  return payloadOk;
}

int filePlace(payload_t& payload, const payload_file_t& file, GroupPlace* place, std::string* tail)
{
  payload_group_t* group = payload.groups.find(payloadUtf8Text(file.group).utf8());
  if (!group) return payloadReport("Payload file has no group: %s", payloadAsciiText(file.name).utf8());
  const int result = placeGroup(payload, *group, place);
  return result != payloadOk ? result : fileTail(payload, file, tail);
}

// The directories held open on the way down from the extraction directory;
// all closed when the walk ends.
class Walk {
public:
  Walk() = default;
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  ~Walk()
  {
    for (System::Directory directory : open_) winapi::system().closeDirectory(directory);
  }

  void push(System::Directory directory) { open_.push_back(directory); }
  System::Directory at(std::size_t level) const { return open_[level]; }
  System::Directory innermost() const { return open_.back(); }
  std::size_t depth() const { return open_.size(); }

private:
  std::vector<System::Directory> open_;
};

const char* refusalText(System::EntryEnd end)
{
  switch (end) {
  case System::EntryEnd::link: return "is a link, not followed";
  case System::EntryEnd::wrongType: return "is not a directory";
  default: return "could not be opened";
  }
}

// Makes the missing extraction directory `root` with its ancestors (the
// caller's own path, so links in it are followed) and records those made.
void makeRoot(payload_t& payload, const std::string& root)
{
  std::set<std::string> made;
  TStr path;
  path.setUtf8(root.c_str());
  payloadMakePath(path, &made);
  const System& system = winapi::system();
  for (const std::string& directoryPath : made) {
    System::EntryResult opened;
    const System::Directory directory = system.openDirectory(directoryPath, &opened);
    if (directory == System::noDirectory) continue;
    system.closeDirectory(directory);
    payload.createdDirectories[directoryPath] = opened.identity;
  }
}

// Opens the extraction directory `root`: a copy of the descriptor held for
// it, else by its path.
System::Directory openRoot(const payload_t& payload, const std::string& root, System::EntryResult* result)
{
  if (payload.heldRoot == System::noDirectory || root != payload.heldRootPath)
    return winapi::system().openDirectory(root, result);
  *result = System::EntryResult{};
  const int copy = ::fcntl(static_cast<int>(payload.heldRoot), F_DUPFD_CLOEXEC, 0);
  struct stat info {};
  if (copy < 0 || ::fstat(copy, &info) != 0) {
    result->reason = std::strerror(errno);
    if (copy >= 0) ::close(copy);
    return System::noDirectory;
  }
  result->end = System::EntryEnd::opened;
  result->identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), 0};
  return copy;
}

// Opens the extraction directory and then every component of `place` below
// it, making missing ones when `create` (and marking the group that owns a
// component made). payloadReported with the path that stopped the walk.
int walkDown(payload_t& payload, const std::string& root, const GroupPlace& place, bool create, Walk* walk)
{
  const System& system = winapi::system();
  System::EntryResult result;
  System::Directory directory = openRoot(payload, root, &result);
  if (directory == System::noDirectory && result.end == System::EntryEnd::missing && create) {
    makeRoot(payload, root);
    if (!place.chain.empty() && payload.createdDirectories.count(root)) place.chain.front()->flags |= payloadCreated;
    directory = openRoot(payload, root, &result);
  }
  if (directory == System::noDirectory)
    return create ? payloadReport("Payload extraction directory %s: %s", refusalText(result.end), root.c_str())
                  : payloadReported;
  walk->push(directory);
  for (std::size_t i = 0; i < place.components.size(); ++i) {
    directory = system.openEntryDirectory(walk->innermost(), place.components[i], create, &result);
    const std::string path = componentPath(root, place.components, i + 1);
    if (directory == System::noDirectory)
      return create ? payloadReport("Payload directory %s: %s", refusalText(result.end), path.c_str())
                    : payloadReported;
    walk->push(directory);
    if (result.made) {
      payload.createdDirectories[path] = result.identity;
      place.chain[place.owners[i]]->flags |= payloadCreated;
    }
  }
  return payloadOk;
}

// The size of the archive's file now; -1 when it is not a regular file.
std::int64_t streamSize(std::FILE* stream)
{
  struct stat info {};
  return ::fstat(::fileno(stream), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<std::int64_t>(info.st_size) : -1;
}

int cutShort(const TStr& archive, std::int64_t needed, std::int64_t held)
{
  return payloadReport("Payload archive is cut short: %s holds %lld bytes, its data need %lld", archive.utf8(),
                       static_cast<long long>(held), static_cast<long long>(needed));
}

// A failed read or write of file data, with the system's words for it.
int dataFailure(payload_t& payload, const char* format, const char* file, int error)
{
  payload.systemError = error;
  return payloadReport(format, file, std::strerror(error));
}

constexpr const char* readFailure = "error copying file: %s: %s\n";
constexpr const char* writeFailure = "error writing to file during copy: %s: %s\n";

// Copies exactly `size` bytes from `in` at `offset` to `out` (the file
// `output`), asking the context's block check between two blocks; a source
// that ends early is an error, not a shorter file.
int copyData(payload_t& payload, std::FILE* in, std::int64_t offset, std::uint32_t size, std::FILE* out,
             const std::string& output)
{
  if (size == 0) return payloadOk;
  const TStr& archive = payload.packagePath;
  if (::fseeko(in, static_cast<off_t>(offset), SEEK_SET) != 0)
    return dataFailure(payload, readFailure, archive.utf8(), errno);
  std::vector<unsigned char> block(std::min<std::size_t>(copyBlock, size));
  for (std::uint32_t left = size; left > 0;) {
    if (left < size && payload.blockCheck && !payload.blockCheck(payload.blockCheckContext)) return payloadStopped;
    const std::size_t want = std::min<std::size_t>(block.size(), left);
    errno = 0;
    const std::size_t got = std::fread(block.data(), 1, want, in);
    if (got == 0)
      return std::ferror(in) ? dataFailure(payload, readFailure, archive.utf8(), errno ? errno : EIO)
                             : cutShort(archive, offset + size, offset + (size - left));
    if (std::fwrite(block.data(), 1, got, out) != got)
      return dataFailure(payload, writeFailure, output.c_str(), errno ? errno : EIO);
    left -= static_cast<std::uint32_t>(got);
  }
  return payloadOk;
}

const char* outputRefusal(System::EntryEnd end)
{
  switch (end) {
  case System::EntryEnd::link: return "Payload output is a link, not written: %s";
  case System::EntryEnd::wrongType: return "Payload output is not a regular file, not written: %s";
  default: return "Could not open output file for write: %s";
  }
}

// Writes the file's data to its entry in the directory `walk` ends in.
int writeFile(payload_t& payload, payload_file_t& file, const std::string& tail, const std::string& output,
              const Walk& walk, std::FILE* in)
{
  const System& system = winapi::system();
  System::EntryResult opened;
  std::FILE* out = system.createEntryFile(walk.innermost(), tail, payloadInstallMode(file.mode), &opened);
  if (!out) return payloadReport(outputRefusal(opened.end), output.c_str());
  int result = copyData(payload, in, file.dataOffset, file.dataSize, out, output);
  // The file as written, so that removing finds out whether it is still this one.
  System::FileIdentity written = opened.identity;
  if (std::fflush(out) != 0 && result == payloadOk) result = dataFailure(payload, writeFailure, output.c_str(), errno);
  system.streamIdentity(out, &written);
  if (std::fclose(out) != 0 && result == payloadOk) result = dataFailure(payload, writeFailure, output.c_str(), errno);
  if (!opened.made) {
    // Written again over a file an earlier unpacking made: still that one.
    const auto made = payload.createdFiles.find(output);
    if (made != payload.createdFiles.end() && made->second.device == written.device &&
        made->second.node == written.node)
      made->second = written;
    return result;
  }
  if (result != payloadOk) {
    // Nothing half-written stays behind under the file's name.
    system.removeEntry(walk.innermost(), tail, false, written);
    return result;
  }
  file.flags |= payloadCreated;
  payload.createdFiles[output] = written;
  return payloadOk;
}

int unpackFile(payload_t& payload, payload_file_t& file, const TStr& directory, std::FILE* stream)
{
  std::FILE* in = stream;
  if (!in) {
    in = payloadOpen(payload.packagePath, "rb");
    if (!in) return payloadReport("Could not open package file for read:%s", payload.packagePath.utf8());
  }
  GroupPlace place;
  std::string tail;
  int result = filePlace(payload, file, &place, &tail);
  if (result == payloadOk) {
    const std::string root = rootKey(directory);
    const std::string output = componentPath(root, place.components, place.components.size()) +
                               std::string(1, payloadSeparator()) + tail;
    payloadProgress(payload, "payload unpacking file: %s to %s", payloadAsciiText(file.storedPath).utf8(),
                    output.c_str());
    // The archive may have changed since its directory was read.
    const std::int64_t end = std::int64_t{file.dataOffset} + file.dataSize;
    const std::int64_t held = streamSize(in);
    if (held >= 0 && end > held) {
      result = cutShort(payload.packagePath, end, held);
    } else {
      Walk walk;
      result = walkDown(payload, root, place, true, &walk);
      if (result == payloadOk) result = writeFile(payload, file, tail, output, walk, in);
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
  GroupPlace place;
  std::string tail;
  if (filePlace(payload, file, &place, &tail) != payloadOk) return;
  const std::string root = rootKey(directory);
  const std::string output =
      componentPath(root, place.components, place.components.size()) + std::string(1, payloadSeparator()) + tail;
  const auto made = payload.createdFiles.find(output);
  Walk walk;
  if (made != payload.createdFiles.end() && walkDown(payload, root, place, false, &walk) == payloadOk &&
      winapi::system().removeEntry(walk.innermost(), tail, false, made->second))
    payload.createdFiles.erase(made);
  file.flags &= ~payloadCreated;
}

// Removes the directory `path` (an entry `name` of `parent`) when unpacking
// made it and it is empty.
void removeMadeDirectory(payload_t& payload, System::Directory parent, const std::string& name,
                         const std::string& path)
{
  const auto made = payload.createdDirectories.find(path);
  if (made == payload.createdDirectories.end()) return;
  if (winapi::system().removeEntry(parent, name, true, made->second)) payload.createdDirectories.erase(made);
}

// The extraction directory's own ancestors made by unpacking, from the
// deepest; they are the caller's path, so each is reached by that path.
void removeMadeRoot(payload_t& payload, const std::string& root)
{
  const System& system = winapi::system();
  for (std::string path = root; !path.empty();) {
    const std::size_t separator = path.rfind(payloadSeparator());
    const std::string parentPath = separator == std::string::npos ? std::string(".")
                                   : separator == 0               ? path.substr(0, 1)
                                                                  : path.substr(0, separator);
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    if (!payload.createdDirectories.count(path) || name.empty()) break;
    System::EntryResult opened;
    const System::Directory parent = system.openDirectory(parentPath, &opened);
    if (parent == System::noDirectory) break;
    removeMadeDirectory(payload, parent, name, path);
    system.closeDirectory(parent);
    if (payload.createdDirectories.count(path) || parentPath == path) break;
    path = parentPath;
  }
}

void removeGroup(payload_t& payload, payload_group_t& group, const TStr& directory)
{
  forEachFileOf(payload, group, [&](payload_file_t& file) { removeFile(payload, file, directory); });
  if (!(group.flags & payloadCreated)) return;
  group.flags &= ~payloadCreated;
  GroupPlace place;
  if (placeGroup(payload, group, &place) != payloadOk) return;
  // Down as far as the directories still are what was made, then back up,
  // removing each one unpacking made once it is empty.
  const std::string root = rootKey(directory);
  Walk walk;
  {
    const System& system = winapi::system();
    System::EntryResult result;
    const System::Directory top = openRoot(payload, root, &result);
    if (top == System::noDirectory) return;
    walk.push(top);
    for (const std::string& component : place.components) {
      const System::Directory next = system.openEntryDirectory(walk.innermost(), component, false, &result);
      if (next == System::noDirectory) break;
      walk.push(next);
    }
  }
  for (std::size_t level = walk.depth() - 1; level > 0; --level)
    removeMadeDirectory(payload, walk.at(level - 1), place.components[level - 1],
                        componentPath(root, place.components, level));
  removeMadeRoot(payload, root);
}

TStr directoryOrDefault(payload_t& payload, const TStr& directory)
{
  return directory.isEmpty() ? payloadDefaultDirectory(payload) : directory;
}

}  // namespace

int payloadOutputPath(payload_t& payload, const payload_file_t& file, const TStr& directory, TStr* path)
{
  GroupPlace place;
  std::string tail;
  const int result = filePlace(payload, file, &place, &tail);
  if (result != payloadOk) return result;
  const std::string output = componentPath(rootKey(directory), place.components, place.components.size()) +
                             std::string(1, payloadSeparator()) + tail;
  path->setUtf8(output.c_str());
  return payloadOk;
}

int payloadUnpack(payload_t& payload, const TStr& name, const TStr& directory, std::FILE* stream)
{
  if (!payload.loaded) return payloadNotLoaded;
  const TStr target = directoryOrDefault(payload, directory);
  if (target.isEmpty()) return payloadReported;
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

int payloadUnpackFile(payload_t& payload, const TStr& name, const TStr& directory, std::FILE* stream)
{
  if (!payload.loaded) return payloadNotLoaded;
  payload_file_t* file = payload.files.find(name.utf8());
  if (!file) return payloadNoSuchFile;
  const TStr target = directoryOrDefault(payload, directory);
  if (target.isEmpty()) return payloadReported;
  return unpackFile(payload, *file, target, stream);
}

void payloadHoldDirectory(payload_t& payload, const TStr& directory, System::Directory held,
                          const std::vector<std::string>& made)
{
  payload.heldRoot = held;
  payload.heldRootPath = held == System::noDirectory ? std::string() : rootKey(directory);
  for (const std::string& path : made) {
    struct stat info {};
    TStr text;
    text.setUtf8(path.c_str());
    if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
      payload.createdDirectories[rootKey(text)] = {static_cast<std::uint64_t>(info.st_dev),
                                                   static_cast<std::uint64_t>(info.st_ino), 0};
  }
}

int payloadRemove(payload_t& payload, const TStr& name, const TStr& directory)
{
  if (!payload.loaded) return payloadOk;
  const TStr target = directory.isEmpty() ? payload.defaultDirectory : directory;
  if (target.isEmpty()) return payloadOk;
  if (!name.isEmpty()) {
    if (payload_file_t* file = payload.files.find(name.utf8())) {
      removeFile(payload, *file, target);
      return payloadOk;
    }
    if (payload_group_t* group = payload.groups.find(name.utf8())) removeGroup(payload, *group, target);
    return payloadOk;
  }
  payload.groups.forEach([&](const std::string&, payload_group_t& group) { removeGroup(payload, group, target); });
  // The extraction directory itself when unpacking (or the default
  // directory) made it and it is empty now.
  removeMadeRoot(payload, rootKey(target));
  return payloadOk;
}
