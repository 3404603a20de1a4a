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
};

// Installs `system` as the process's System and returns the one it replaces
// (null the first time). The caller keeps ownership; `system` must outlive
// every call made through it. Null restores the built-in LinuxSystem.
// Not thread-safe: install at start-up (the installer's main, a test's set-up).
System* setSystem(System* system);

// The installed System; a process-wide LinuxSystem when none was installed.
System& system();

}  // namespace winapi
