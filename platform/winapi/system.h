#pragma once
// winapi::System: the Windows facilities the installer calls, behind one
// interface, so that the real machine (LinuxSystem) and the tests (FakeSystem)
// answer the same calls. Each call names its Win32 counterpart; a Windows
// implementation is one more subclass. Standard library only: the engine links
// this library, so nothing of the installer's toolkit may appear here.
//
// One System is installed per process (setSystem) before the installer asks
// anything; every facility is reached through system().

#include <cstdint>
#include <cstdio>
#include <string>

namespace winapi {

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

  // Creates the one directory `path` (its parent must exist); false when it
  // cannot be made or already exists (Win32: _wmkdir).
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
};

// Installs `system` as the process's System and returns the one it replaces
// (null the first time). The caller keeps ownership; `system` must outlive
// every call made through it. Null restores the built-in LinuxSystem.
// Not thread-safe: install at start-up (the installer's main, a test's set-up).
System* setSystem(System* system);

// The installed System; a process-wide LinuxSystem when none was installed.
System& system();

}  // namespace winapi
