/*
 * Opens, makes and replaces files and folders through descriptors reached from /, so that a check
 * and the later use concern the same object even if its path has changed meanwhile. walkFolders
 * keeps a stack of opened folders and a queue of components still to come; the file calls then
 * work by plain name relative to a folder's descriptor. A failure travels back as a TrustedEntry
 * that holds a TrustRefusal instead of a descriptor, and callers branch on its fault or its errno.
 */
#include "platform/winapi/trusted_path.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <utility>

namespace winapi {

namespace {

// More links than this on one path are a loop (the system's own limit).
constexpr int maxLinks = 40;

// O_PATH needs no read permission on the folder and is enough for fstat and for openat below it.
// O_DIRECTORY turns away a link, which O_PATH with O_NOFOLLOW alone would open as itself.
constexpr int folderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Names go straight to the *at calls, so one with a slash or a ".." could lead out of the folder
// whose descriptor was checked.
bool plainName(const std::string& name)
{
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string below(const std::string& folder, const std::string& name)
{
  return folder == "/" ? "/" + name : folder + "/" + name;
}

TrustedEntry refuse(TrustFault fault, const std::string& path, const struct stat* status = nullptr, int error = 0)
{
  TrustRefusal refusal;
  refusal.fault = fault;
  refusal.path = path;
  refusal.error = error;
  if (status) {
    refusal.owner = status->st_uid;
    refusal.ownerKnown = true;
    // A regular file refused as a link has further names, not a link of its own.
    if (fault == TrustFault::link && S_ISREG(status->st_mode)) refusal.links = status->st_nlink;
  }
  return TrustedEntry(std::move(refusal));
}

// The refusal for a system call that failed with `error` on `path`.
TrustedEntry refuseCall(int error, const std::string& path)
{
  switch (error) {
  case ENOENT: return refuse(TrustFault::missing, path, nullptr, error);
  case ELOOP: return refuse(TrustFault::link, path, nullptr, error);
  case ENOTDIR: return refuse(TrustFault::wrongKind, path, nullptr, error);
  default: return refuse(TrustFault::failed, path, nullptr, error);
  }
}

// Mode 1777 counts as open to others here; 0777 does not, since without the sticky bit anyone
// could rename or remove what lies there, and ownershipFault refuses it.
bool openToOthers(const struct stat& status)
{
  return S_ISDIR(status.st_mode) && othersMayWrite(status.st_mode) && (status.st_mode & S_ISVTX) != 0;
}

// The rule for one entry: root's or the running user's, and no one else
// may write to it (a sticky folder excepted, see openToOthers).
TrustFault ownershipFault(const struct stat& status)
{
  if (status.st_uid != 0 && status.st_uid != ::geteuid()) return TrustFault::otherOwner;
  if (othersMayWrite(status.st_mode) && !openToOthers(status)) return TrustFault::othersMayWrite;
  return TrustFault::none;
}

// A folder descriptor that can also be listed and changed: the O_PATH one
// of the walk opened again for reading (kept when reading is not allowed).
HeldDescriptor readableFolder(HeldDescriptor fd)
{
  // Opening "." relative to the held descriptor reaches the same folder whatever its name stands
  // for by now, so the checks made on `fd` still hold.
  const int readable = ::openat(fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return readable >= 0 ? HeldDescriptor(readable) : std::move(fd);
}

TrustedEntry asFolder(TrustedEntry refused)
{
  if (refused) return refused;
  TrustRefusal refusal = refused.refusal();
  refusal.isFolder = true;
  return TrustedEntry(std::move(refusal));
}

TrustedEntry stepIntoFolderOnce(const TrustedEntry& parent, const std::string& name, FolderUse use);

// The folder entry `name` of `parent`, opened without following a link and
// checked; `use` says whether it may be open to others.
TrustedEntry stepIntoFolder(const TrustedEntry& parent, const std::string& name, FolderUse use)
{
  return asFolder(stepIntoFolderOnce(parent, name, use));
}

TrustedEntry stepIntoFolderOnce(const TrustedEntry& parent, const std::string& name, FolderUse use)
{
  const std::string path = below(parent.path(), name);
  HeldDescriptor fd(::openat(parent.fd(), name.c_str(), folderFlags));
  if (!fd) {
    // Kept first because fstatat may overwrite errno. The second look only finds the reason: a
    // link and a plain file can both fail the open with ENOTDIR.
    const int error = errno;
    struct stat status {};
    if (::fstatat(parent.fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
      return refuse(S_ISLNK(status.st_mode) ? TrustFault::link : TrustFault::wrongKind, path, &status, error);
    return refuseCall(error, path);
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return refuseCall(errno, path);
  if (const TrustFault fault = ownershipFault(status); fault != TrustFault::none) return refuse(fault, path, &status);
  // ownershipFault lets a sticky folder through, so this is where /tmp with mode 1777 is turned
  // down for FolderUse::contents; with ownFolders it passes and the entry is marked openToOthers.
  if (use == FolderUse::contents && openToOthers(status)) return refuse(TrustFault::othersMayWrite, path, &status);
  return TrustedEntry(readableFolder(std::move(fd)), path, status, openToOthers(status));
}

// "/a//b/" gives "a" and "b": the empty stretches at 0, 3 and 6 have end == at and are skipped.
// "." and ".." are kept for walkFolders to resolve, and a leading slash leaves no trace, so
// callers look for it themselves.
std::deque<std::string> components(const std::string& path)
{
  std::deque<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    if (end > at) parts.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

TrustedEntry openRootOnce()
{
  HeldDescriptor fd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat status {};
  if (!fd || ::fstat(fd.get(), &status) != 0) return refuseCall(errno, "/");
  if (const TrustFault fault = ownershipFault(status); fault != TrustFault::none) return refuse(fault, "/", &status);
  return TrustedEntry(readableFolder(std::move(fd)), "/", status, openToOthers(status));
}

TrustedEntry openRoot() { return asFolder(openRootOnce()); }

// Walks the folder `path` from /: each folder through stepIntoFolder, a
// link above the last entry followed when the folder holding it passed (in
// a folder open to others, only a link of root's or the running user's).
// Missing folders are made with `mode` when `create` (recorded in `made`).
// `lastIsFolder`: the path names the folder of an entry still to come, so a
// link as its last component is followed too.
TrustedEntry walkFolders(const std::string& path, FolderUse use, bool create, mode_t mode,
                         std::vector<std::string>* made, bool lastIsFolder = false)
{
  if (path.empty() || path.front() != '/') return refuse(TrustFault::notAbsolute, path);
  // Holds the opened folders from / to the current one, so that ".." goes back to a folder already
  // checked instead of asking the system for a parent. The root entry is never popped.
  std::vector<TrustedEntry> stack;
  stack.push_back(openRoot());
  if (!stack.back()) return std::move(stack.back());
  std::deque<std::string> pending = components(path);
  int links = 0;
  while (!pending.empty()) {
    const std::string name = pending.front();
    pending.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      if (stack.size() > 1) stack.pop_back();
      continue;
    }
    const TrustedEntry& parent = stack.back();
    const std::string here = below(parent.path(), name);
    struct stat status {};
    // Tells a missing entry, a link and the rest apart. The answer may be outdated a moment later,
    // so stepIntoFolder opens with O_NOFOLLOW and checks again on the descriptor.
    if (::fstatat(parent.fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !create) return asFolder(refuseCall(errno, here));
      bool madeHere = false;
      TrustedEntry next = makeTrustedFolderIn(parent, name, mode, &madeHere);
      if (!next) return next;
      // A folder that someone else made between the look and mkdirat leaves madeHere false and is
      // not listed.
      if (madeHere && made) made->push_back(here);
      stack.push_back(std::move(next));
      continue;
    }
    if (S_ISLNK(status.st_mode)) {
      if (pending.empty() && !lastIsFolder) return asFolder(refuse(TrustFault::link, here, &status));
      if (parent.openToOthers() && status.st_uid != 0 && status.st_uid != ::geteuid())
        return asFolder(refuse(TrustFault::otherOwner, here, &status));
      // The count runs over the whole walk, so two links pointing at each other end here with
      // ELOOP at the 41st.
      if (++links > maxLinks) return asFolder(refuse(TrustFault::failed, here, &status, ELOOP));
      std::string target(PATH_MAX, '\0');
      const ssize_t length = ::readlinkat(parent.fd(), name.c_str(), target.data(), target.size());
      if (length <= 0) return asFolder(refuseCall(errno, here));
      target.resize(static_cast<std::size_t>(length));
      const std::deque<std::string> parts = components(target);
      // The target's parts go in front of what is left: with "c" pending, a link to "../b" makes
      // the queue "..", "b", "c". They meet the same checks as the other components.
      pending.insert(pending.begin(), parts.begin(), parts.end());
      // An absolute target starts again from /, which the first element still holds open; a
      // relative one goes on from the folder the link lies in. `parent` refers into the stack and
      // must not be used after this.
      if (target.front() == '/') stack.resize(1);
      continue;
    }
    // On the way to /tmp/x, /tmp is stepped into with ownFolders and may be sticky, while x, with
    // nothing pending after it, gets the caller's `use`.
    const FolderUse step = pending.empty() ? use : FolderUse::ownFolders;
    TrustedEntry next = stepIntoFolder(parent, name, step);
    if (!next) return next;
    stack.push_back(std::move(next));
  }
  return std::move(stack.back());
}

// Why the file `name` in the folder `folder`, which others may write to, is
// not used: what is there already (a link, another user's file), else the
// folder itself.
TrustedEntry refuseInOpenFolder(const TrustedEntry& folder, const std::string& name)
{
  const std::string path = below(folder.path(), name);
  struct stat status {};
  const bool present = ::fstatat(folder.fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
  if (present && S_ISLNK(status.st_mode)) return refuse(TrustFault::link, path, &status);
  if (present && status.st_uid != 0 && status.st_uid != ::geteuid())
    return refuse(TrustFault::otherOwner, path, &status);
  TrustedEntry refused = refuse(TrustFault::openFolder, path, present ? &status : nullptr);
  TrustRefusal refusal = refused.refusal();
  refusal.folder = folder.path();
  return TrustedEntry(std::move(refusal));
}

// Twelve random letters and digits after `name`; false when the system has
// no random bytes to give.
bool appendRandomTail(std::string* name)
{
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[12];
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return false;
  // The array's terminating zero is left out of the modulus, which is 62: a byte of 200 gives 200
  // % 62 = 14, the letter o.
  for (unsigned char byte : random) *name += letters[byte % (sizeof letters - 1)];
  return true;
}

// The last component of `path` and the folder above it; false when the path
// names no entry of a folder (empty, relative, "/", ending in "..").
bool splitLast(const std::string& path, std::string* folder, std::string* name)
{
  if (path.empty() || path.front() != '/') return false;
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // "/a/b/" gives "/a" and "b", and "/b" gives "/" and "b"; "/" leaves an empty name, which
  // plainName turns down. From here on both outputs are written even when the answer is false.
  const std::size_t slash = p.rfind('/');
  *name = p.substr(slash + 1);
  *folder = slash == 0 ? "/" : p.substr(0, slash);
  return plainName(*name);
}

}  // namespace

HeldDescriptor& HeldDescriptor::operator=(HeldDescriptor&& other) noexcept
{
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

HeldDescriptor::~HeldDescriptor()
{
  if (fd_ >= 0) ::close(fd_);
}

// Leaves -1 behind, so the destructor of the emptied holder has nothing to close; both move
// operations rely on this.
int HeldDescriptor::release() { return std::exchange(fd_, -1); }

std::string TrustRefusal::text() const
{
  const std::string owned = ownerKnown ? " (owner " + userName(owner) + ")" : std::string();
  std::string why;
  switch (fault) {
  case TrustFault::none: return std::string();
  case TrustFault::notAbsolute: why = "not an absolute path"; break;
  case TrustFault::missing: why = "no such file or folder"; break;
  case TrustFault::link:
    why = links > 1 ? "it has further hard links (" + std::to_string(links) + " names in all)" : "it is a symbolic link";
    break;
  case TrustFault::wrongKind: why = "it is not of the kind expected (a file or a folder)"; break;
  case TrustFault::otherOwner: why = "it is owned by another user"; break;
  case TrustFault::othersMayWrite: why = "group or other users may write to it"; break;
  case TrustFault::openFolder: why = "other users may write to its folder " + folder; break;
  case TrustFault::failed: why = std::strerror(error); break;
  }
  return path + owned + ": " + why;
}

std::string userName(uid_t uid)
{
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[1024];
  if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found) return found->pw_name;
  return "uid " + std::to_string(uid);
}

std::string TrustedEntry::descriptorPath() const { return "/proc/self/fd/" + std::to_string(fd_.get()); }

TrustedEntry openTrustedFolder(const std::string& path, FolderUse use)
{
  return walkFolders(path, use, false, 0, nullptr);
}

TrustedEntry openTrustedFolderIn(const TrustedEntry& folder, const std::string& name, FolderUse use)
{
  if (!plainName(name)) return refuse(TrustFault::notAbsolute, below(folder.path(), name));
  return stepIntoFolder(folder, name, use);
}

TrustedEntry openTrustedFile(const std::string& path, int flags)
{
  std::string folderPath, name;
  if (!splitLast(path, &folderPath, &name)) return refuse(TrustFault::notAbsolute, path);
  // A sticky parent is let through here so that openTrustedFileIn can refuse it with a closer
  // reason, such as a link or another owner.
  const TrustedEntry folder = walkFolders(folderPath, FolderUse::ownFolders, false, 0, nullptr, true);
  if (!folder) return TrustedEntry(folder.refusal());
  return openTrustedFileIn(folder, name, flags);
}

TrustedEntry openTrustedFileIn(const TrustedEntry& folder, const std::string& name, int flags)
{
  const std::string path = below(folder.path(), name);
  if (!plainName(name)) return refuse(TrustFault::notAbsolute, path);
  // Of the caller's flags, the access mode and O_APPEND reach openat, and O_TRUNC is left to
  // ftruncate at the end; the others, O_CREAT among them, are dropped, so this call cannot make a
  // file.
  const int access = flags & O_ACCMODE;
  const bool writing = access != O_RDONLY;
  // Emptied only once it is known to be the user's own.
  HeldDescriptor fd(::openat(folder.fd(), name.c_str(),
                             access | (flags & O_APPEND) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  if (!fd) {
    const int error = errno;
    if (::fstatat(folder.fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
      return refuse(S_ISLNK(status.st_mode) ? TrustFault::link : TrustFault::failed, path, &status, error);
    return refuseCall(error, path);
  }
  if (::fstat(fd.get(), &status) != 0) return refuseCall(errno, path);
  // O_NONBLOCK lets an open for reading return on a pipe that has no writer, where it would
  // otherwise wait; the pipe is then turned away here. The flag is cleared further down, once the
  // file is known to be a regular one.
  if (!S_ISREG(status.st_mode)) return refuse(TrustFault::wrongKind, path, &status);
  if (const TrustFault fault = ownershipFault(status); fault != TrustFault::none) return refuse(fault, path, &status);
  // A file of the user's in a folder others may put files in could be
  // anyone's file under the user's name (a hard link).
  if (folder.openToOthers()) return refuseInOpenFolder(folder, name);
  // Writing through one name changes the file under its other names too; reading does not, so
  // st_nlink counts for writing alone.
  if (writing && status.st_nlink > 1) return refuse(TrustFault::link, path, &status);
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  if (writing && (flags & O_TRUNC) && ::ftruncate(fd.get(), 0) != 0) return refuseCall(errno, path);
  return TrustedEntry(std::move(fd), path, status, false);
}

TrustedEntry createTrustedFile(const TrustedEntry& folder, const std::string& name, mode_t mode)
{
  const std::string path = below(folder.path(), name);
  if (!plainName(name)) return refuse(TrustFault::notAbsolute, path);
  if (folder.openToOthers()) return refuseInOpenFolder(folder, name);
  HeldDescriptor fd(
      ::openat(folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
  // O_EXCL fails with EEXIST for whatever has the name, a dangling link included. refuseCall makes
  // that `failed` with the errno kept, which openOrCreateTrustedFile and createUniqueTrustedFile
  // test for.
  if (!fd) return refuseCall(errno, path);
  struct stat status {};
  // The umask can take bits from the 0600 above but does not touch fchmod, so 0644 comes out as
  // 0644 even under a umask of 077. The status is read afterwards to hold the final mode.
  if (::fchmod(fd.get(), mode & 07777) != 0 || ::fstat(fd.get(), &status) != 0) {
    const int error = errno;
    ::unlinkat(folder.fd(), name.c_str(), 0);
    return refuseCall(error, path);
  }
  return TrustedEntry(std::move(fd), path, status, false);
}

TrustedEntry openOrCreateTrustedFile(const TrustedEntry& folder, const std::string& name, mode_t mode, bool truncate)
{
  // A file removed between the two calls is made again; one made between
  // them is opened and checked.
  for (int attempt = 0; attempt < 3; ++attempt) {
    TrustedEntry made = createTrustedFile(folder, name, mode);
    if (made || made.refusal().error != EEXIST) return made;
    TrustedEntry existing = openTrustedFileIn(folder, name, O_WRONLY | (truncate ? O_TRUNC : O_APPEND));
    if (!existing && existing.refusal().fault == TrustFault::missing) continue;
    // The mode is set on the descriptor that was checked, not by name, which may stand for another
    // file by now.
    if (existing && ::fchmod(existing.fd(), mode & 07777) != 0) return refuseCall(errno, existing.path());
    return existing;
  }
  return refuse(TrustFault::failed, below(folder.path(), name), nullptr, EAGAIN);
}

TrustedEntry makeTrustedFolderIn(const TrustedEntry& folder, const std::string& name, mode_t mode, bool* made)
{
  if (made) *made = false;
  const std::string path = below(folder.path(), name);
  if (!plainName(name)) return refuse(TrustFault::notAbsolute, path);
  // With 0700 no other user but root can enter before the checks are done; a wider `mode` comes
  // with fchmod below.
  const bool madeHere = ::mkdirat(folder.fd(), name.c_str(), 0700) == 0;
  if (!madeHere && errno != EEXIST) return refuseCall(errno, path);
  // A folder just made goes through the same check as one found, since the name could have been
  // exchanged after mkdirat. FolderUse::contents refuses a sticky one.
  TrustedEntry entry = stepIntoFolder(folder, name, FolderUse::contents);
  if (entry && madeHere) {
    struct stat status {};
    if (::fchmod(entry.fd(), mode & 07777) != 0 || ::fstat(entry.fd(), &status) != 0) return refuseCall(errno, path);
    // The same descriptor moves into a new entry because the status stored by stepIntoFolder still
    // shows the mode before fchmod.
    entry = TrustedEntry(std::move(entry.descriptor()), path, status, false);
  }
  if (made) *made = madeHere && entry;
  return entry;
}

TrustedEntry makeTrustedFolders(const std::string& path, mode_t mode, std::vector<std::string>* made)
{
  return walkFolders(path, FolderUse::contents, true, mode, made);
}

TrustedEntry createUniqueTrustedFile(const TrustedEntry& folder, const std::string& prefix, mode_t mode,
                                     std::string* name)
{
  TrustedEntry file;
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string candidate = prefix;
    if (!appendRandomTail(&candidate)) return refuseCall(errno, below(folder.path(), prefix));
    file = createTrustedFile(folder, candidate, mode);
    // Only a name already taken is worth another random tail; after 16 of those the last EEXIST
    // refusal is the answer.
    if (file || file.refusal().error != EEXIST) {
      if (file && name) *name = candidate;
      return file;
    }
  }
  return file;
}

TrustRefusal replaceTrustedFile(const TrustedEntry& folder, const std::string& name, const std::string& bytes,
                                mode_t mode)
{
  std::string temporary;
  // The temporary file lies in the target folder itself, because renameat works within one file
  // system and replaces the name there in a single step.
  const TrustedEntry file = createUniqueTrustedFile(folder, name + ".new-", mode, &temporary);
  if (!file) return file.refusal();
  int error = 0;
  for (std::size_t written = 0; written < bytes.size() && error == 0;) {
    // write may take part of the bytes: with 10 to go and 4 taken, the next turn starts at offset
    // 4 with 6. EINTR sets no error, so the same piece is tried again.
    const ssize_t put = ::write(file.fd(), bytes.data() + written, bytes.size() - written);
    if (put > 0) written += static_cast<std::size_t>(put);
    else if (put == 0) error = EIO;
    else if (errno != EINTR) error = errno;
  }
  // Synced before the rename, so that after a crash `name` does not stand for a file whose bytes
  // had not reached the disk.
  if (error == 0 && ::fsync(file.fd()) != 0) error = errno;
  if (error == 0 && ::renameat(folder.fd(), temporary.c_str(), folder.fd(), name.c_str()) != 0) error = errno;
  // An empty refusal converts to false, so callers test this result the other way round from a
  // TrustedEntry, where true is success.
  if (error == 0) return TrustRefusal{};
  ::unlinkat(folder.fd(), temporary.c_str(), 0);
  return refuse(TrustFault::failed, below(folder.path(), name), nullptr, error).refusal();
}

bool probeTrustedFolder(const TrustedEntry& folder, const std::string& prefix, int* error)
{
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = prefix;
    if (!appendRandomTail(&name)) break;
    // Calls openat itself because createTrustedFile refuses a folder open to others, which this
    // probe has to accept.
    const int fd =
        ::openat(folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      ::unlinkat(folder.fd(), name.c_str(), 0);
      return true;
    }
    // A taken name gets a new tail; any other error ends the loop with errno still set for
    // `error`, which is written on failure alone.
    if (errno != EEXIST) break;
  }
  *error = errno;
  return false;
}

}  // namespace winapi
