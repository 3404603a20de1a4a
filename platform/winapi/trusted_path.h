#pragma once
// Trusted paths: the rule by which a program that runs with raised rights
// decides whether it may read, run or write through a file or a folder, and
// the descriptors it then uses.
//
// The rule: an entry is used only when it and each folder above it belong to
// root or to the running user and no one else may write to them (neither
// the group nor other users have the write bit). A folder others may write
// to with the sticky bit (such as /tmp) is allowed only as the parent of a
// folder of the running user's: no other user can rename or remove what
// root or the running user made there, but anyone can put a file of theirs
// in it, so a file in it is never used.
//
// Everything is checked on the descriptor that is then used: the path is
// walked from / one entry at a time with openat(O_NOFOLLOW) and fstat, and
// what passed stays open (TrustedEntry). A link above the last entry is
// followed only when it lies in a folder that passed (no one else could have
// put it there), its target walked the same way; the last entry itself is
// never a link. What is made gets its mode from the code (fchmod), never
// from the umask: files with O_CREAT|O_EXCL|O_NOFOLLOW, folders with mkdirat,
// then opened and checked like any other entry.
//
// Linux only; nothing here throws, every failure is a TrustRefusal.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace winapi {

// The modes the installer gives to what it makes, whatever the umask.
namespace trusted_mode {
inline constexpr mode_t privateFolder = 0700;  // a folder only its user may enter (the extraction folder)
inline constexpr mode_t privateFile = 0600;    // a file only its user may read (the log, the settings)
inline constexpr mode_t folder = 0755;         // a folder all may read (the documentation, the machine's registry)
inline constexpr mode_t file = 0644;           // a file all may read
inline constexpr mode_t program = 0755;        // a file all may run
}  // namespace trusted_mode

// A file descriptor held open and closed when its holder goes; move only.
class HeldDescriptor {
public:
  HeldDescriptor() = default;
  explicit HeldDescriptor(int fd) : fd_(fd) {}
  HeldDescriptor(HeldDescriptor&& other) noexcept : fd_(other.release()) {}
  HeldDescriptor& operator=(HeldDescriptor&& other) noexcept;
  HeldDescriptor(const HeldDescriptor&) = delete;
  HeldDescriptor& operator=(const HeldDescriptor&) = delete;
  ~HeldDescriptor();

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Gives the descriptor up to the caller, who closes it; -1 when none.
  int release();

private:
  int fd_ = -1;
};

// Why an entry failed the rule.
enum class TrustFault {
  none,
  notAbsolute,     // the path is empty or relative
  missing,         // there is no such entry
  link,            // the entry is a symbolic link, or a file to write with further hard links (links tells)
  wrongKind,       // a folder where a file was wanted, or anything but a folder where a folder was
  otherOwner,      // another user owns it
  othersMayWrite,  // group or other users may write to it
  openFolder,      // it is a file in a folder others may write to (allowed only above a folder of the user's)
  failed,          // the system refused (error)
};

// A refusal: which entry failed the rule (the entry asked for or a folder
// above it), whose it is and why.
struct TrustRefusal {
  TrustFault fault = TrustFault::none;
  std::string path;   // the entry that failed
  uid_t owner = 0;    // its owner, when it was looked at (ownerKnown)
  bool ownerKnown = false;
  int error = 0;      // errno, for missing and failed
  std::string folder; // for openFolder: the folder others may write to
  bool isFolder = false;  // the entry that failed is a folder (the one asked for or one above it)
  nlink_t links = 0;      // for link: the file's names (hard links) when those, not a symbolic link, were the fault

  explicit operator bool() const { return fault != TrustFault::none; }
  // Whether another user could change the entry (a link, their own entry,
  // one open to others): a refusal of the rule's own, not an entry that is
  // merely missing, of the wrong kind or unreadable.
  bool ruleBroken() const
  {
    return fault == TrustFault::link || fault == TrustFault::otherOwner || fault == TrustFault::othersMayWrite ||
           fault == TrustFault::openFolder;
  }
  // The refusal in English for a log line: "<path> (owner <name>): <why>".
  std::string text() const;
};

// A file or folder that passed the rule, held open; or, when it did not
// (false), the refusal.
class TrustedEntry {
public:
  TrustedEntry() = default;
  explicit TrustedEntry(TrustRefusal refusal) : refusal_(std::move(refusal)) {}
  TrustedEntry(HeldDescriptor fd, std::string path, const struct stat& status, bool open)
      : fd_(std::move(fd)), path_(std::move(path)), status_(status), open_(open) {}

  explicit operator bool() const { return static_cast<bool>(fd_); }
  int fd() const { return fd_.get(); }
  HeldDescriptor& descriptor() { return fd_; }
  // The path it was reached by (absolute, links above it not resolved).
  const std::string& path() const { return path_; }
  const struct stat& status() const { return status_; }
  // A folder others may write to, with the sticky bit: only folders of the
  // running user's may be used in it.
  bool openToOthers() const { return open_; }
  const TrustRefusal& refusal() const { return refusal_; }
  // "/proc/self/fd/N": a name that opens or loads exactly this entry.
  std::string descriptorPath() const;

private:
  HeldDescriptor fd_;
  std::string path_;
  struct stat status_ {};
  bool open_ = false;
  TrustRefusal refusal_;
};

// What a folder is opened for.
enum class FolderUse {
  contents,    // its files are used: a folder others may write to is refused
  ownFolders,  // only folders of the running user's are used in it (/tmp passes)
};

// The folder `path`, checked from / down; with FolderUse::contents a folder
// others may write to, sticky or not, is refused.
TrustedEntry openTrustedFolder(const std::string& path, FolderUse use = FolderUse::contents);

// The existing regular file `path` for reading (flags O_RDONLY) or writing
// (O_WRONLY, O_RDWR, with O_TRUNC or O_APPEND), checked from / down; never
// through a link, never a pipe or device; one to write must have no other
// hard links.
TrustedEntry openTrustedFile(const std::string& path, int flags = 0);

// The entry `name` (one plain name) of the trusted folder `folder`: a file
// as openTrustedFile, a folder as openTrustedFolder.
TrustedEntry openTrustedFileIn(const TrustedEntry& folder, const std::string& name, int flags = 0);
TrustedEntry openTrustedFolderIn(const TrustedEntry& folder, const std::string& name,
                                 FolderUse use = FolderUse::contents);

// A new file `name` in the trusted folder `folder` (never in one others may
// write to), made with O_CREAT|O_EXCL|O_NOFOLLOW and given `mode` by fchmod;
// open for writing. Fails (otherOwner, link, failed with EEXIST...) when
// anything of that name is there.
TrustedEntry createTrustedFile(const TrustedEntry& folder, const std::string& name, mode_t mode);

// The file `name` in the trusted folder `folder` for writing: made as
// createTrustedFile when missing, else opened as openTrustedFileIn and
// given `mode` (a file of another user's, a link or one with other hard
// links is refused, never taken over). `truncate`: emptied; else appended to.
TrustedEntry openOrCreateTrustedFile(const TrustedEntry& folder, const std::string& name, mode_t mode,
                                     bool truncate);

// The folder `name` in the trusted folder `folder`: made with mkdirat and
// given `mode` by fchmod when missing (`made` tells), then opened and
// checked; an existing one is used when it passes the rule.
TrustedEntry makeTrustedFolderIn(const TrustedEntry& folder, const std::string& name, mode_t mode,
                                 bool* made = nullptr);

// The folder `path` with every missing folder of it made as
// makeTrustedFolderIn with `mode` (their paths, outermost first, added to
// `made` when given); the folders that exist are checked as they are.
TrustedEntry makeTrustedFolders(const std::string& path, mode_t mode, std::vector<std::string>* made = nullptr);

// A new file in the trusted folder `folder` with a name no one can guess
// ("<prefix>" and a random tail), made as createTrustedFile; its name in
// `name`.
TrustedEntry createUniqueTrustedFile(const TrustedEntry& folder, const std::string& prefix, mode_t mode,
                                     std::string* name);

// Puts `bytes` in the trusted folder `folder` as the file `name`, whole or
// not at all: written to a new file made as createUniqueTrustedFile
// ("<name>.new-" and a random tail) with `mode`, synced, then renamed over
// `name`, so that whatever entry had that name is replaced, never written
// through (a folder others may write to is refused, as for any new file).
// The refusal (failed with errno when writing fails; the new file is then
// removed), none on success.
TrustRefusal replaceTrustedFile(const TrustedEntry& folder, const std::string& name, const std::string& bytes,
                                mode_t mode);

// Whether a new entry can be made in the trusted folder `folder` (one open
// to others too): a file with a name no one can guess ("<prefix>" and a
// random tail), made with O_CREAT|O_EXCL|O_NOFOLLOW and removed at once.
// False with errno in `error` when it cannot be made.
bool probeTrustedFolder(const TrustedEntry& folder, const std::string& prefix, int* error);

// The login name of the user `uid`, else "uid N".
std::string userName(uid_t uid);

// Whether `mode` lets the group or other users write.
inline bool othersMayWrite(mode_t mode) { return (mode & (S_IWGRP | S_IWOTH)) != 0; }

}  // namespace winapi
