// The confined-tree facet of LinuxSystem: every entry is opened relative to
// a directory descriptor with O_NOFOLLOW, so no symbolic link below the root
// is ever followed; and the unique temporary directory.
#include "platform/winapi/linux_system.h"

#include "platform/winapi/trusted_path.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winapi {

namespace {

// With O_NOFOLLOW and O_DIRECTORY together, a link in the last component is refused even when it
// points to a directory. O_CLOEXEC keeps the descriptor out of programs the process starts.
constexpr int directoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Accepts exactly one path component. A slash or ".." would let openat leave the parent directory,
// and an embedded NUL would cut the name short in c_str(), so that the name opened is not the name
// checked.
bool plainName(const std::string& name)
{
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// Device and inode name the object; a regular file adds its change time in nanoseconds, so a new
// file that got a freed inode number is told apart. 5 s and 7 ns give 5000000007. Directories use
// 0, because their change time moves whenever an entry is added or removed.
System::FileIdentity identityOf(const struct stat& info)
{
  const std::int64_t changed =
      S_ISREG(info.st_mode) ? std::int64_t{info.st_ctim.tv_sec} * 1000000000 + info.st_ctim.tv_nsec : 0;
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), changed};
}

// Code 0 leaves the reason empty, for refusals that are no system error. Callers copy errno before
// they close or look again, since those calls may overwrite it.
void fail(System::EntryResult* result, System::EntryEnd end, int code = 0)
{
  result->end = end;
  result->reason = code ? std::generic_category().message(code) : std::string();
}

// What an entry that openat refused is, looked at without following it.
System::EntryEnd refusal(int parent, const std::string& name, int code)
{
  struct stat info {};
  if (code == ENOENT) return System::EntryEnd::missing;
  if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return System::EntryEnd::failed;
  // The link test comes before the error code: opening a link with O_DIRECTORY and O_NOFOLLOW can
  // give ENOTDIR, just as a plain file does.
  if (S_ISLNK(info.st_mode)) return System::EntryEnd::link;
  if (code == ENOTDIR || code == ENXIO || code == EISDIR) return System::EntryEnd::wrongType;
  return System::EntryEnd::failed;
}

// Opens the existing entry `name` for writing without following a link and
// without waiting on a pipe; -1 with `result` filled when it is refused.
int openExisting(int parent, const std::string& name, System::EntryResult* result)
{
  // Looked at first, so that a device or pipe is never opened at all.
  struct stat before {};
  if (::fstatat(parent, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0) {
    const int code = errno;
    fail(result, code == ENOENT ? System::EntryEnd::missing : System::EntryEnd::failed, code);
    return -1;
  }
  // A regular file with a second hard link counts as a link too: writing it would also change the
  // file under its other name, which may lie outside the tree.
  if (S_ISLNK(before.st_mode) || (S_ISREG(before.st_mode) && before.st_nlink > 1)) {
    fail(result, System::EntryEnd::link);
    return -1;
  }
  if (!S_ISREG(before.st_mode)) {
    fail(result, System::EntryEnd::wrongType);
    return -1;
  }
  // There is no O_TRUNC here, because the contents must survive until the opened file has been
  // checked. O_NONBLOCK matters if a pipe took the name after the first look.
  const int fd = ::openat(parent, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    fail(result, refusal(parent, name, code), code);
    return -1;
  }
  struct stat info {};
  // The name may have come to mean something else between fstatat and openat, so the descriptor
  // itself is checked again and compared with what was seen before.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink > 1 ||
      identityOf(info) != identityOf(before)) {
    const int code = errno;
    ::close(fd);
    // A failed fstat leaves `info` zeroed. A mode of 0 therefore means that the type is unknown,
    // and the case ends as failed.
    if (!S_ISREG(info.st_mode) && info.st_mode != 0)
      fail(result, System::EntryEnd::wrongType);
    else if (info.st_nlink > 1)
      fail(result, System::EntryEnd::link);
    else
      fail(result, System::EntryEnd::failed, code);
    return -1;
  }
  // Only now is it known that the descriptor is the file looked at, so only now is it emptied.
  if (::ftruncate(fd, 0) != 0) {
    const int code = errno;
    ::close(fd);
    fail(result, System::EntryEnd::failed, code);
    return -1;
  }
  result->identity = identityOf(info);
  return fd;
}

}  // namespace

bool LinuxSystem::makeUniqueDirectory(const std::string& prefix, std::string* path) const
{
  return makeUniqueDirectoryIn(tempDirectory(), prefix, path);
}

// mkdtemp replaces the six X in place, so it needs a writable, NUL-terminated copy: "/tmp" and
// "ab" start as "/tmp/abXXXXXX". It makes the directory with mode 0700. On failure `path` holds
// the parent directory, so the return value must be looked at first.
bool LinuxSystem::makeUniqueDirectoryIn(const std::string& directory, const std::string& prefix,
                                        std::string* path) const
{
  const std::string pattern = directory + "/" + prefix + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (prefix.find('/') != std::string::npos || !::mkdtemp(buffer.data())) {
    *path = directory;
    return false;
  }
  *path = buffer.data();
  return true;
}

// lstat describes a link itself, not its target. When false is returned, `ownership` is left
// untouched.
bool LinuxSystem::entryOwnership(const std::string& path, Ownership* ownership) const
{
  struct stat info {};
  if (path.empty() || ::lstat(path.c_str(), &info) != 0) return false;
  ownership->link = S_ISLNK(info.st_mode);
  ownership->directory = S_ISDIR(info.st_mode);
  ownership->ownedByCaller = info.st_uid == ::geteuid();
  ownership->ownedByAdministrator = info.st_uid == 0;
  // A link's own bits say nothing (they are all set); its target is looked at by its own path.
  ownership->othersMayWrite = !ownership->link && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return true;
}

bool LinuxSystem::runsAsAdministrator() const
{
  return ::geteuid() == 0;
}

// Opens the root of a tree. O_NOFOLLOW is absent here, so `path` itself may be a link or lead
// through some; the ban starts with the entries below it. The caller owns the returned descriptor
// and gives it back through closeDirectory.
System::Directory LinuxSystem::openDirectory(const std::string& path, EntryResult* result) const
{
  *result = EntryResult{};
  if (path.empty()) {
    fail(result, EntryEnd::badName);
    return noDirectory;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    const int code = errno;
    if (fd >= 0) ::close(fd);
    fail(result, code == ENOENT ? EntryEnd::missing : code == ENOTDIR ? EntryEnd::wrongType : EntryEnd::failed,
         code);
    return noDirectory;
  }
  result->end = EntryEnd::opened;
  result->identity = identityOf(info);
  return fd;
}

System::Directory LinuxSystem::openEntryDirectory(Directory parent, const std::string& name, bool create,
                                                  EntryResult* result) const
{
  *result = EntryResult{};
  if (!plainName(name)) {
    fail(result, EntryEnd::badName);
    return noDirectory;
  }
  const int at = static_cast<int>(parent);
  if (create) {
    // An entry that already exists is no error: control goes on to openat, which refuses it if it
    // is not a real directory. `made` is set only when this call created it.
    if (::mkdirat(at, name.c_str(), 0755) == 0) {
      result->made = true;
    } else if (errno != EEXIST) {
      const int code = errno;
      // ENOENT from mkdirat speaks of the parent, which is gone, not of the entry. refusal() would
      // report it as missing, so it is sorted out first.
      fail(result, code == ENOENT ? EntryEnd::failed : refusal(at, name, code), code);
      return noDirectory;
    }
  }
  const int fd = ::openat(at, name.c_str(), directoryFlags);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    const int code = errno;
    if (fd >= 0) ::close(fd);
    fail(result, refusal(at, name, code), code);
    // An entry swapped for a link between mkdirat and openat: the directory
    // made is no longer reachable by this name, so it was not made here.
    result->made = false;
    return noDirectory;
  }
  // A folder made here gets its mode from the code, not from the umask.
  if (result->made && ::fchmod(fd, trusted_mode::folder) != 0) {
    const int code = errno;
    ::close(fd);
    // `made` stays true, as the new directory still exists under its name.
    fail(result, EntryEnd::failed, code);
    return noDirectory;
  }
  result->end = EntryEnd::opened;
  // `info` was read before fchmod but still fits: a directory's identity leaves out the change
  // time, which fchmod moves.
  result->identity = identityOf(info);
  return fd;
}

std::FILE* LinuxSystem::createEntryFile(Directory parent, const std::string& name, std::uint32_t mode,
                                        EntryResult* result) const
{
  *result = EntryResult{};
  if (!plainName(name)) {
    fail(result, EntryEnd::badName);
    return nullptr;
  }
  const int at = static_cast<int>(parent);
  // O_EXCL makes success mean that this call created the file, and it does not follow a link, even
  // a dangling one. Mode 0600 keeps group and others out until fchmod sets the final mode.
  int fd = ::openat(at, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    struct stat info {};
    result->made = true;
    if (::fstat(fd, &info) == 0) result->identity = identityOf(info);
  } else if (errno == EEXIST) {
    fd = openExisting(at, name, result);
    if (fd < 0) return nullptr;
  } else {
    const int code = errno;
    fail(result, EntryEnd::failed, code);
    return nullptr;
  }
  std::FILE* stream = nullptr;
  // The mask drops the set-user-ID, set-group-ID and sticky bits. fchmod is not subject to the
  // umask, and it gives an existing file the requested mode as well.
  if (::fchmod(fd, static_cast<mode_t>(mode & 0777)) == 0) stream = ::fdopen(fd, "wb");
  if (!stream) {
    const int code = errno;
    // Only a file created here is removed again; one that was there before stays, already emptied
    // by openExisting.
    if (result->made) ::unlinkat(at, name.c_str(), 0);
    ::close(fd);
    result->made = false;
    fail(result, EntryEnd::failed, code);
    return nullptr;
  }
  result->end = EntryEnd::opened;
  return stream;
}

// Gives the identity at this moment. A write moves a regular file's change time, so data still in
// the stream's buffer can change the identity once it is flushed.
bool LinuxSystem::streamIdentity(std::FILE* stream, FileIdentity* identity) const
{
  struct stat info {};
  if (!stream || ::fstat(::fileno(stream), &info) != 0) return false;
  *identity = identityOf(info);
  return true;
}

// Removes the entry only if it is still the object and kind the caller means. A file written since
// its identity was taken no longer matches, so the caller needs the identity from after the last
// write. A directory must be empty, or unlinkat fails.
bool LinuxSystem::removeEntry(Directory parent, const std::string& name, bool directory,
                              const FileIdentity& identity) const
{
  if (!plainName(name)) return false;
  const int at = static_cast<int>(parent);
  struct stat info {};
  if (::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (identityOf(info) != identity || S_ISDIR(info.st_mode) != directory) return false;
  return ::unlinkat(at, name.c_str(), directory ? AT_REMOVEDIR : 0) == 0;
}

void LinuxSystem::closeDirectory(Directory directory) const
{
  if (directory >= 0) ::close(static_cast<int>(directory));
}

}  // namespace winapi
