#pragma once
// winapi::LinuxSystem: the System the installer uses on Linux, answered from
// the process environment with POSIX calls.

#include "platform/winapi/registry_files.h"
#include "platform/winapi/system.h"

#include <map>
#include <memory>
#include <string>

namespace winapi {

class LinuxSystem : public System {
public:
  // The registry in files: the current user's root under
  // $XDG_CONFIG_HOME/quillon/registry (~/.config when unset), the other roots
  // under $QUILLON_MACHINE_REGISTRY (/var/lib/quillon/registry when unset;
  // a staging or test run points it elsewhere) (see FileRegistryStore).
  LinuxSystem();
  // The registry in files under the two given directories.
  LinuxSystem(const std::string& userRegistryDirectory, const std::string& machineRegistryDirectory);

  // The country of the locale named by the first non-empty of LC_ALL,
  // LC_MESSAGES and LANG ("de_DE.UTF-8@euro" gives "DE"); empty for "C",
  // "POSIX" and names without a country. Reads the environment at every call.
  std::string isoCountryName() const override;

  // The identifier of that locale from a table of common locales; a locale
  // missing from the table takes its language's primary locale (fr_LU gives
  // fr_FR's 0x040C); an unknown language, "C" or nothing gives en_US (0x0409).
  std::uint32_t userDefaultLCID() const override;

  // The low 16 bits of userDefaultLCID().
  std::uint16_t userDefaultLangID() const override;

  // The POSIX calls themselves (fopen, stat, mkdir with mode 0777 before the
  // umask, rmdir, unlink, rename) on the UTF-8 paths.
  std::FILE* openFile(const std::string& path, const std::string& mode) const override;
  bool fileStatus(const std::string& path, FileStatus* status) const override;
  bool makeDirectory(const std::string& path) const override;
  bool removeDirectory(const std::string& path) const override;
  bool removeFile(const std::string& path) const override;
  bool renameFile(const std::string& from, const std::string& to) const override;
  // mkdtemp on tempDirectory() + "/" + prefix + "XXXXXX" (mode 0700).
  bool makeUniqueDirectory(const std::string& prefix, std::string* path) const override;
  bool makeUniqueDirectoryIn(const std::string& directory, const std::string& prefix,
                             std::string* path) const override;
  // lstat; the caller is the effective user id, the administrator uid 0.
  bool entryOwnership(const std::string& path, Ownership* ownership) const override;
  bool runsAsAdministrator() const override;

  // The confined-tree calls on descriptors: open(O_DIRECTORY) for the root,
  // then openat and mkdirat relative to the directory above, with
  // O_NOFOLLOW everywhere; files are opened without following and without
  // waiting (O_NONBLOCK), checked with fstat, then emptied with ftruncate
  // and given their mode with fchmod; identities are st_dev, st_ino and, for
  // files, st_ctim; removal compares fstatat's identity (AT_SYMLINK_NOFOLLOW)
  // before unlinkat.
  Directory openDirectory(const std::string& path, EntryResult* result) const override;
  Directory openEntryDirectory(Directory parent, const std::string& name, bool create,
                               EntryResult* result) const override;
  std::FILE* createEntryFile(Directory parent, const std::string& name, std::uint32_t mode,
                             EntryResult* result) const override;
  bool streamIdentity(std::FILE* stream, FileIdentity* identity) const override;
  bool removeEntry(Directory parent, const std::string& name, bool directory,
                   const FileIdentity& identity) const override;
  void closeDirectory(Directory directory) const override;

  // copy_file_range in blocks; once the kernel refuses (another file
  // system, no support: EXDEV, ENOSYS, EINVAL, EOPNOTSUPP; or no bytes at
  // the start of a file, as pseudo files of any size give) or fails, read
  // and write through one buffer of `blockSize` for the rest, which also
  // tells a read failure from a write failure. The source is opened
  // with O_NONBLOCK so a pipe is refused, not waited on.
  CopyResult copyFileBlocks(const std::string& from, const std::string& to, std::uint64_t blockSize,
                            const BlockCheck& beforeBlock) const override;
  CopyResult copyFileBlocksInto(const std::string& from, std::FILE* to, std::uint64_t blockSize,
                                const BlockCheck& beforeBlock) const override;

  // statvfs on the path; the mounted volumes that have blocks (kernel file
  // systems left out) and the mount point holding a path, from the mount
  // table (the longest mount point that is a prefix of the path made
  // absolute, "/" on a plain system). "/" is a volume even where the table
  // does not list it (a chroot, some containers): every absolute path lies
  // on one.
  bool diskFreeSpace(const std::string& path, DiskSpace* space) const override;
  std::vector<std::string> volumes() const override;
  std::string volumeOf(const std::string& path) const override;

  // $TMPDIR (else /tmp); /usr/lib; every path is its own short form.
  std::string tempDirectory() const override;
  std::string systemDirectory() const override;
  bool shortPathName(const std::string& path, std::string* result) const override;
  // %NAME% from the process environment (names are case-sensitive); TEMP and
  // TMP, when unset, name tempDirectory().
  bool expandEnvironment(const std::string& text, std::size_t maxChars, std::string* result) const override;

  // The arguments setProcessArguments recorded; getpid; a 64-bit host;
  // nanosleep (true unless interrupted); the real-time clock; suffixes {""},
  // "" and ':'.
  std::vector<std::string> commandLineArguments() const override;
  std::uint32_t processId() const override;
  bool runsOn64BitSystem() const override;
  bool sleep(std::uint32_t milliseconds) const override;
  std::uint64_t systemTimeAsFileTime() const override;
  std::vector<std::string> executableSuffixes() const override;
  std::string programSuffix() const override;
  char pathListSeparator() const override;

  bool systemMessage(std::uint32_t code, std::string* text) const override;

  // Refuses: returns false and never restarts the machine.
  bool restartSystem(std::uint32_t reason, std::uint32_t flags) override;
  // No file is a shell link here: false.
  bool resolveShellLink(const std::string& path, std::string* target) const override;

  // dlopen with the path as given (a path holding no '/' is never
  // searched: null), dlsym, dlclose.
  Module loadLibrary(const std::string& path) override;
  void* procAddress(Module module, const std::string& name) override;
  bool freeLibrary(Module module) override;

  // Files carry no version resource here: false.
  bool fileVersionResource(const std::string& path, VersionResource* resource) const override;

  // posix_spawn with the working directory changed for the child only;
  // waitpid(WNOHANG) to poll.
  bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& workingDirectory, Program* child) override;
  using System::pollProgram;
  ProgramState pollProgram(Program child, int* exitCode, std::string* errorOutput) override;

protected:
  RegistryStore* registryStore() override { return registry_.get(); }
  // One in-kernel copy of up to `length` bytes between the descriptors'
  // offsets: copy_file_range's result, errno set on -1. Tests refuse it to
  // drive the read and write path.
  virtual long copyInKernel(int in, int out, std::size_t length) const;
  // The mount table in the form of /proc/self/mounts (one mount a line:
  // device, mount point with octal escapes, ...): that file's text, empty
  // when unreadable. Tests give their own tables.
  virtual std::string mountTable() const;

private:
  // Opens the regular file `from` for a block copy (its descriptor into
  // *in, -1 when none, the caller closes it) and gives its size.
  CopyResult openSource(const std::string& from, std::uint64_t blockSize, int* in, std::uint64_t* size) const;
  // The blocks of `in` (of `size` bytes when opened) appended to `out`.
  CopyResult copyBlocks(int in, std::uint64_t size, int out, std::uint64_t blockSize,
                        const BlockCheck& beforeBlock) const;

  std::unique_ptr<FileRegistryStore> registry_;
  // The file each running child's standard error goes to, by child.
  std::map<Program, int> errorFiles_;
};

// The language and country of a POSIX locale name: "de_DE.UTF-8@euro" gives
// {"de", "DE"}, "ja" gives {"ja", ""}, "C" and "" give {"", ""}. Any input is
// safe; parts that are not plain ASCII letters are dropped.
struct LocaleName {
  std::string language;
  std::string country;
};
LocaleName parseLocaleName(const std::string& name);

// The locale identifier of a language and country as userDefaultLCID() maps
// them.
std::uint32_t localeIdentifier(const LocaleName& locale);

}  // namespace winapi
