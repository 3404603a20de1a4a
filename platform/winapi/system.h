#pragma once
// winapi::System: the Windows facilities the installer calls, behind one
// interface, so that the real machine (LinuxSystem) and the tests (FakeSystem)
// answer the same calls. Each call names its Win32 counterpart; a Windows
// implementation is one more subclass. Standard library only: the engine links
// this library, so nothing of the installer's toolkit may appear here.
//
// One System is installed per process (setSystem) before the installer asks
// anything; every facility is reached through system().

#include "platform/winapi/registry_types.h"
#include "platform/winapi/trusted_path.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace winapi {

class RegistryStore;

class System {
public:
  virtual ~System() = default;

  // --- locale ---

  // The ISO 3166 two-letter country of the user's default locale ("DE", "US").
  // Empty when the locale names no country (Win32: GetLocaleInfoW with
  // LOCALE_USER_DEFAULT and LOCALE_SISO3166CTRYNAME returning 0).
  virtual std::string isoCountryName() const = 0;

  // The user's default locale identifier, for example 0x0407 for de_DE
  // (Win32: GetUserDefaultLCID). Never fails.
  virtual std::uint32_t userDefaultLCID() const = 0;

  // The user's default language identifier, the low 16 bits of a locale
  // identifier, for example 0x0407 (Win32: GetUserDefaultLangID). Never fails.
  virtual std::uint16_t userDefaultLangID() const = 0;

  // --- files ---
  // Paths are UTF-8 text in the platform's own form (a Windows implementation
  // converts them to UTF-16 for the wide-character calls). None of these
  // throws; untrusted paths are safe to pass (they reach the file system as
  // given, so callers confine them first).

  // What fileStatus reports about a path.
  struct FileStatus {
    std::uint32_t mode = 0;   // the stat mode bits (type and permissions)
    std::uint64_t size = 0;   // bytes; 0 for a directory
    bool directory = false;
  };

  // Opens the file at `path` with the fopen `mode` text ("rb", "wb", "r+b").
  // Null when the path is empty or the file cannot be opened. The caller
  // closes the stream with fclose (Win32: _wfopen).
  virtual std::FILE* openFile(const std::string& path, const std::string& mode) const = 0;

  // Fills `status` (which must not be null) and returns true when `path`
  // names an existing file or directory; false otherwise, `status` then
  // unchanged (Win32: _wstat).
  virtual bool fileStatus(const std::string& path, FileStatus* status) const = 0;

  // Creates the one directory `path` (its parent must exist) with mode 0755,
  // whatever the umask; false when it cannot be made or already exists
  // (Win32: _wmkdir).
  virtual bool makeDirectory(const std::string& path) const = 0;

  // Removes the directory `path` when it is empty; false otherwise
  // (Win32: _wrmdir).
  virtual bool removeDirectory(const std::string& path) const = 0;

  // Deletes the file `path`; false when it cannot (Win32: _wunlink).
  virtual bool removeFile(const std::string& path) const = 0;

  // Gives the file `from` the name `to`, replacing a file of that name;
  // false when it cannot (for example across file systems)
  // (Win32: MoveFileExW with MOVEFILE_REPLACE_EXISTING).
  virtual bool renameFile(const std::string& from, const std::string& to) const = 0;

  // Makes a new directory that only the caller may enter, in the temporary
  // directory, named `prefix` followed by a unique tail, and puts its path
  // into *path (which must not be null); false when none can be made, *path
  // then naming the directory it was to be made in (Win32: GetTempPathW,
  // then CreateDirectoryW with a random name until one is new).
  virtual bool makeUniqueDirectory(const std::string& prefix, std::string* path) const = 0;
  // The same in `directory` instead of the temporary directory.
  virtual bool makeUniqueDirectoryIn(const std::string& directory, const std::string& prefix,
                                     std::string* path) const = 0;

  // Who may change an entry, as entryOwnership reports it.
  struct Ownership {
    bool link = false;            // the entry itself is a symbolic link (the rest describes the link)
    bool directory = false;
    bool ownedByCaller = false;   // its owner is the user the process runs as
    bool ownedByAdministrator = false;  // its owner is the administrator (root)
    bool othersMayWrite = false;  // users other than its owner may write it (group or world write bits)
  };
  // Fills `ownership` for the entry `path` itself, a link looked at, not
  // followed; false when there is no such entry (Win32: the owner SID and
  // the DACL of GetNamedSecurityInfoW, FILE_FLAG_OPEN_REPARSE_POINT).
  virtual bool entryOwnership(const std::string& path, Ownership* ownership) const = 0;

  // Whether the process runs with the administrator's rights (Linux: an
  // effective user id of 0; Win32: an elevated token).
  virtual bool runsAsAdministrator() const = 0;

  // --- confined trees ---
  // Writing and removing below a directory the caller trusts (the root)
  // without ever leaving it: every step names one entry of a directory held
  // open, and an entry that is a symbolic link is refused, never followed.
  // A link already in the tree, or one swapped in while the tree is written,
  // cannot lead a write or a removal elsewhere. An entry name must be plain:
  // not empty, not "." or "..", no '/' (nor '\' on Windows); any other name
  // is refused (badName). None of these throws. (Win32: NtCreateFile
  // relative to a RootDirectory handle with FILE_OPEN_REPARSE_POINT, a
  // reparse point refused.)

  // A directory held open; noDirectory is none. Every directory opened is
  // closed with closeDirectory.
  using Directory = std::intptr_t;
  static constexpr Directory noDirectory = -1;

  // Which file an entry is, so that a later call can tell whether a name
  // still names the same file (device and node number here; the volume
  // serial and file index on Windows). For a regular file also the time of
  // its last change (nanoseconds), since a file removed and made anew may
  // get the old node number; 0 for a directory, whose entries change it.
  struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t node = 0;
    std::int64_t changed = 0;
    bool operator==(const FileIdentity&) const = default;
  };

  // How an entry call ended.
  enum class EntryEnd {
    opened,     // done
    link,       // a symbolic link, or a file with further hard links: refused, left as it is
    wrongType,  // the entry is not a directory (openEntryDirectory) or not a regular file (createEntryFile)
    missing,    // no such entry, and none made
    badName,    // not a plain entry name
    failed,     // the system refused; `reason` holds its text
  };
  struct EntryResult {
    EntryEnd end = EntryEnd::failed;
    bool made = false;      // this call made the entry
    FileIdentity identity;  // of the entry opened
    std::string reason;     // the system's text for a failure
  };

  // Opens the directory `path` itself as a root; links inside `path` are
  // followed, since the caller chose it (Win32: CreateFileW with
  // FILE_FLAG_BACKUP_SEMANTICS). noDirectory, with `result` telling why
  // (missing, wrongType, failed), when it cannot.
  virtual Directory openDirectory(const std::string& path, EntryResult* result) const = 0;

  // Opens the directory entry `name` of `parent`; when it is missing and
  // `create`, makes it first (mode 0755, whatever the umask) and sets
  // result->made. A link is refused (link), a file in its place too
  // (wrongType). noDirectory when it cannot be opened.
  virtual Directory openEntryDirectory(Directory parent, const std::string& name, bool create,
                                       EntryResult* result) const = 0;

  // Opens the regular file entry `name` of `parent` for binary writing:
  // made when missing (result->made), else emptied; either way it then has
  // the permission bits `mode & 0777` exactly (no umask). A link, a file
  // with further hard links (writing it would change the other names too)
  // and anything but a regular file are refused and left untouched; a pipe
  // or device is never waited on. Null when it cannot be opened; the caller
  // closes the stream with fclose.
  virtual std::FILE* createEntryFile(Directory parent, const std::string& name, std::uint32_t mode,
                                     EntryResult* result) const = 0;

  // The identity of the open file `stream` as it is now (after writing to
  // it, flush it first); false when it cannot be read (Win32:
  // GetFileInformationByHandle).
  virtual bool streamIdentity(std::FILE* stream, FileIdentity* identity) const = 0;

  // Removes the entry `name` of `parent`, a file or, when `directory`, an
  // empty directory, only when it is still the file `identity` and of that
  // kind; a link is removed only as itself, never through. False when
  // nothing was removed.
  virtual bool removeEntry(Directory parent, const std::string& name, bool directory,
                           const FileIdentity& identity) const = 0;

  // Closes `directory`; noDirectory is ignored.
  virtual void closeDirectory(Directory directory) const = 0;

  // --- block copy ---

  // How copyFileBlocks ended.
  enum class CopyEnd {
    copied,        // the whole file is at `to`
    stopped,       // beforeBlock answered false; the blocks copied before stay
    sourceFailed,  // `from` could not be opened or read
    notRegular,    // `from` is a directory, a pipe, a device or a socket
    targetFailed,  // `to` could not be created or written
  };
  struct CopyResult {
    CopyEnd end = CopyEnd::copied;
    std::string reason;  // the system's text for a failure to open, read or write; else empty
  };
  // Asked before each block with the bytes copied so far; false stops the copy.
  using BlockCheck = std::function<bool(std::uint64_t copied)>;

  // Copies the regular file `from` to `to` (created, or truncated when it
  // exists) in blocks of at most `blockSize` bytes (not 0), inside the
  // kernel where the file systems allow it, so the data need not pass
  // through the caller's memory. `beforeBlock` (may be empty) is asked before
  // each block while the source's size at opening is not reached, so never
  // for an empty file. `from` is opened first, its type checked without
  // waiting on a pipe's writer (a non-regular source leaves `to` untouched),
  // then `to` is opened; the first failure ends the copy, and what was
  // written stays. Never throws; any path is safe to pass. Costs one system
  // call per block (Win32: CopyFileExW, whose progress routine answers
  // PROGRESS_CANCEL when beforeBlock refuses; the system picks the blocks).
  virtual CopyResult copyFileBlocks(const std::string& from, const std::string& to, std::uint64_t blockSize,
                                    const BlockCheck& beforeBlock) const = 0;
  // The same into the stream `to`, a file the caller opened for writing
  // (a confined-tree file of createEntryFile, say), from where it stands; a
  // non-regular source leaves it unwritten. The caller flushes and closes
  // it, which may report a late write failure (Win32: ReadFile and
  // WriteFile on its handle).
  virtual CopyResult copyFileBlocksInto(const std::string& from, std::FILE* to, std::uint64_t blockSize,
                                        const BlockCheck& beforeBlock) const = 0;

  // --- registry ---
  // The Windows registry's calls with its rules and result codes (0 success,
  // see registry_types.h). Names and paths are UTF-16; a sub-key path is
  // backslash-separated below `parent` (a predefined root or an open handle),
  // its empty components are skipped, so "" names `parent` itself. Key and
  // value names compare without regard to letter case. Untrusted names and
  // data are safe: a wrong handle gives invalidHandle, a key deleted while
  // open keyDeleted. The base implementation answers from registryStore();
  // a Windows implementation overrides the calls. Not thread-safe beyond the
  // store's own lock.

  // Why the store of the predefined root `root` was last refused by the
  // trusted-path rule (another user could change its folder or file); no
  // fault when it was not, or without a store.
  TrustRefusal registryRefusal(reg::Key root);

  // Opens parent\subKey with `access`; a write access (setValue,
  // createSubKey) to a store that may not be written gives accessDenied;
  // a missing key fileNotFound. On success *result is a new handle to close
  // with regCloseKey (Win32: RegOpenKeyExW).
  virtual reg::Result regOpenKey(reg::Key parent, const std::u16string& subKey, reg::Access access, reg::Key* result);

  // As regOpenKey, creating every missing key of the path first
  // (non-volatile); needs createSubKey on `parent` (Win32: RegCreateKeyExW).
  virtual reg::Result regCreateKey(reg::Key parent, const std::u16string& subKey, reg::Access access, reg::Key* result);

  // Closes a handle; a predefined root closes as success, an unknown handle
  // gives invalidHandle (Win32: RegCloseKey).
  virtual reg::Result regCloseKey(reg::Key key);

  // The number of sub-keys and values, the longest value name in characters
  // and the longest value data in bytes; any pointer may be null
  // (Win32: RegQueryInfoKeyW).
  virtual reg::Result regQueryInfoKey(reg::Key key, std::uint32_t* subKeys, std::uint32_t* values,
                                      std::uint32_t* maxValueNameLength, std::uint32_t* maxValueDataLength);

  // Reads the value `name` ("" the default value): its type into *type (may
  // be null) and its bytes into data, *size holding the room in bytes and
  // receiving the length. Null data asks only for type and length. Too little
  // room gives moreData with *size the length needed and data untouched; a
  // missing value fileNotFound (Win32: RegQueryValueExW).
  virtual reg::Result regQueryValue(reg::Key key, const std::u16string& name, std::uint32_t* type, void* data,
                                    std::uint32_t* size);

  // Writes `size` bytes of `type` as the value `name` (a string value
  // carries its UTF-16 text with the terminator); needs setValue access
  // (Win32: RegSetValueExW).
  virtual reg::Result regSetValue(reg::Key key, const std::u16string& name, std::uint32_t type, const void* data,
                                  std::uint32_t size);

  // Deletes the value `name`; fileNotFound when absent (Win32: RegDeleteValueW).
  virtual reg::Result regDeleteValue(reg::Key key, const std::u16string& name);

  // The name and type (type may be null) of the value at `index` in the
  // order values were first written; noMoreItems past the last; moreData
  // when the name with its terminator exceeds maxChars, *name then untouched
  // (Win32: RegEnumValueW).
  virtual reg::Result regEnumValue(reg::Key key, std::uint32_t index, std::u16string* name, std::uint32_t maxChars,
                                   std::uint32_t* type);

  // The name of the sub-key at `index` (sorted without regard to case), with
  // the limits of regEnumValue (Win32: RegEnumKeyExW).
  virtual reg::Result regEnumKey(reg::Key key, std::uint32_t index, std::u16string* name, std::uint32_t maxChars);

  // Deletes parent\subKey when it has no sub-keys (accessDenied otherwise);
  // a predefined root is never deleted (accessDenied) (Win32: RegDeleteKeyW).
  virtual reg::Result regDeleteKey(reg::Key parent, const std::u16string& subKey);

  // --- volumes and disk space ---
  // Paths are UTF-8 in the platform's own form; any text is safe to pass.

  struct DiskSpace {
    std::uint64_t freeToCaller = 0;  // bytes the caller may still use
    std::uint64_t total = 0;         // bytes of the volume
    std::uint64_t totalFree = 0;     // free bytes, reserved ones included
  };

  // Fills `space` (not null) for the volume that holds `path` and returns
  // true; false, `space` unchanged, when the path names no readable volume
  // (Win32: GetDiskFreeSpaceExW).
  virtual bool diskFreeSpace(const std::string& path, DiskSpace* space) const = 0;

  // The roots of the mounted volumes ("C:\" on Windows, mount points on
  // Linux) (Win32: GetLogicalDriveStringsW).
  virtual std::vector<std::string> volumes() const = 0;

  // The root of the volume that holds `path` ("C:\" for "c:\x\y", the
  // mount point on Linux); empty when no volume holds it, as for a network
  // share (Win32: GetVolumePathNameW).
  virtual std::string volumeOf(const std::string& path) const = 0;

  // --- paths and environment ---

  // The temporary directory (Win32: GetTempPathW; Linux $TMPDIR, else /tmp).
  virtual std::string tempDirectory() const = 0;

  // The system directory, where system libraries live (Win32:
  // GetSystemDirectoryW; Linux /usr/lib).
  virtual std::string systemDirectory() const = 0;

  // The short (8.3) form of `path` into *result; false when there is none
  // (Win32: GetShortPathNameW; on Linux every path is its own short form).
  virtual bool shortPathName(const std::string& path, std::string* result) const = 0;

  // `text` with every %NAME% replaced by the environment variable NAME
  // (names compared as the platform does); unknown names and a lone '%'
  // stay as they are; replaced values are not scanned again. False, *result
  // unchanged, when the expansion with its terminator exceeds maxChars
  // (Win32: ExpandEnvironmentStringsW).
  virtual bool expandEnvironment(const std::string& text, std::size_t maxChars, std::string* result) const = 0;

  // --- process facts ---

  // The process's arguments, program first, as the platform splits its
  // command line (Win32: CommandLineToArgvW(GetCommandLineW())).
  virtual std::vector<std::string> commandLineArguments() const = 0;

  // The process identifier (Win32: GetCurrentProcessId).
  virtual std::uint32_t processId() const = 0;

  // Whether the operating system is 64-bit while this process runs as a
  // 32-bit one, so the installer's architecture is "amd64" (Win32:
  // IsWow64Process; Linux: a 64-bit host).
  virtual bool runsOn64BitSystem() const = 0;

  // Sleeps `milliseconds`; true when the whole time elapsed (Win32: SleepEx,
  // alertable).
  virtual bool sleep(std::uint32_t milliseconds) const = 0;

  // The current time in 100 ns units since 1601-01-01 UTC (Win32:
  // GetSystemTimeAsFileTime).
  virtual std::uint64_t systemTimeAsFileTime() const = 0;

  // The suffixes a program's file name may carry, in the order a search
  // tries them, the empty suffix last (Windows ".exe", ".com", ".cmd",
  // ".bat", ".pl", ""; Linux "").
  virtual std::vector<std::string> executableSuffixes() const = 0;

  // The suffix a program's file takes when its name has none (Windows
  // ".exe", Linux "").
  virtual std::string programSuffix() const = 0;

  // The separator of PATH-style lists (Windows ';', Linux ':').
  virtual char pathListSeparator() const = 0;

  // --- system messages ---

  // The system's own text for the error `code` in the user's default
  // language, without its line end, into *text (which must not be null);
  // false when the system has none, *text then unchanged (Win32:
  // FormatMessageW with FORMAT_MESSAGE_FROM_SYSTEM |
  // FORMAT_MESSAGE_IGNORE_INSERTS and LANG_USER_DEFAULT). LinuxSystem has
  // none.
  virtual bool systemMessage(std::uint32_t code, std::string* text) const = 0;

  // --- restart ---

  // ExitWindowsEx flags and the shutdown reason the installer gives.
  static constexpr std::uint32_t exitReboot = 0x02;
  static constexpr std::uint32_t exitForce = 0x04;
  static constexpr std::uint32_t exitForceIfHung = 0x10;
  static constexpr std::uint32_t reasonPlannedApplicationInstallation = 0x80040002;

  // Takes the shutdown privilege and restarts the machine with `flags` and
  // `reason`; false when the privilege or the restart is refused (Win32:
  // OpenProcessToken, AdjustTokenPrivileges, ExitWindowsEx). LinuxSystem
  // always refuses and never acts.
  virtual bool restartSystem(std::uint32_t reason, std::uint32_t flags) = 0;

  // --- shell links ---

  // The target stored in the shell link (*.lnk) file `path` into *target,
  // possibly relative to the link's folder; false when `path` is no link
  // that resolves (Win32: IShellLinkW::GetPath; Linux has none).
  virtual bool resolveShellLink(const std::string& path, std::string* target) const = 0;

  // --- modules ---
  // A loaded module's handle; null is none.
  using Module = void*;

  // Loads the module at `path` exactly as given, with no search of the
  // program's or the current directory, so callers pass a full path
  // (Win32: LoadLibraryW with a full path). Null when it cannot be loaded.
  virtual Module loadLibrary(const std::string& path) = 0;

  // The export `name` of `module`; null when the module is null or has no
  // such export (Win32: GetProcAddress).
  virtual void* procAddress(Module module, const std::string& name) = 0;

  // Unloads `module`; false when it is no loaded module (Win32: FreeLibrary).
  virtual bool freeLibrary(Module module) = 0;

  // --- version resources ---

  // What a file's version resource holds: the raw bytes of its translation
  // table ("\VarFileInfo\Translation", pairs of 16-bit language and code
  // page) and its string values by sub-block path
  // ("\StringFileInfo\040904B0\FileVersion").
  struct VersionResource {
    std::vector<std::uint8_t> translation;
    std::vector<std::pair<std::string, std::string>> strings;
  };

  // Fills `resource` (not null) from the version resource of `path`; false
  // when the file has none (Win32: GetFileVersionInfoSizeW,
  // GetFileVersionInfoW, VerQueryValueW). LinuxSystem has none. What a
  // resource holds is untrusted: any content is safe to read.
  virtual bool fileVersionResource(const std::string& path, VersionResource* resource) const = 0;

  // --- programs ---

  // A running program started by startProgram; 0 is none.
  using Program = std::uint64_t;

  // How a program stands when polled.
  enum class ProgramState { running, exited, crashed };

  // Starts `program` (a path) with `arguments` (the first is the program's
  // own name) in `workingDirectory`, which is the child's only: the caller's
  // current directory never changes; it starts with the umask 022, so that
  // what it makes has the modes its maker meant, whatever the caller's
  // umask. With the administrator's rights it gets the environment of
  // raisedChildEnvironment (child_environment.h): a fixed PATH, the
  // account's own home and shell, and none of the caller's variables that
  // could bring code in. On success *child identifies it for
  // pollProgram; false when it cannot be launched (Win32: CreateProcessW
  // with lpCurrentDirectory).
  virtual bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& workingDirectory, Program* child) = 0;

  // Whether `child` still runs; once it has ended, exited (with *exitCode
  // set) or crashed (killed by a signal or an exception), and the child is
  // forgotten. What the child wrote to its standard error is kept: once it
  // has ended it is passed on to this process's standard error and, when
  // `errorOutput` is not null, given there (empty while it runs). Never
  // blocks (Win32: GetExitCodeProcess).
  virtual ProgramState pollProgram(Program child, int* exitCode, std::string* errorOutput) = 0;
  ProgramState pollProgram(Program child, int* exitCode) { return pollProgram(child, exitCode, nullptr); }

protected:
  // The in-memory registry the calls above answer from; null (every call
  // then gives invalidHandle) unless a subclass keeps one.
  virtual RegistryStore* registryStore() { return nullptr; }
};

// Installs `system` as the process's System and returns the one it replaces
// (null the first time). The caller keeps ownership; `system` must outlive
// every call made through it. Null restores the built-in LinuxSystem.
// Not thread-safe: install at start-up (the installer's main, a test's set-up).
System* setSystem(System* system);

// The installed System; a process-wide LinuxSystem when none was installed.
System& system();

}  // namespace winapi
