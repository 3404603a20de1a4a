#pragma once
// winapi::FakeSystem: a System for tests, answering with values the test
// injects. Install it with winapi::setSystem in the test's set-up and restore
// the previous one afterwards (FakeSystemInstaller does both).

#include "platform/winapi/linux_system.h"
#include "platform/winapi/registry_store.h"
#include "platform/winapi/system.h"

#include <cstdint>
#include <string>

namespace winapi {

// The fake's registry: in memory, empty until a test seeds it (through the
// System calls), with a switch that denies writes to the local-machine root.
class FakeRegistry : public RegistryStore {
public:
  bool denyMachineWrites = false;

protected:
  bool mayWrite(reg::Key root) const override { return !(denyMachineWrites && root == reg::localMachine); }
};

class FakeSystem : public System {
public:
  // Injected answers; the defaults are an en_US Windows.
  std::string country = "US";
  std::uint32_t lcid = 0x0409;
  std::uint16_t langId = 0x0409;

  std::string isoCountryName() const override { return country; }
  std::uint32_t userDefaultLCID() const override { return lcid; }
  std::uint16_t userDefaultLangID() const override { return langId; }

  // Files are real: the calls go to the machine's own System.
  std::FILE* openFile(const std::string& path, const std::string& mode) const override
  {
    return real_.openFile(path, mode);
  }
  bool fileStatus(const std::string& path, FileStatus* status) const override
  {
    return real_.fileStatus(path, status);
  }
  bool makeDirectory(const std::string& path) const override { return real_.makeDirectory(path); }
  bool removeDirectory(const std::string& path) const override { return real_.removeDirectory(path); }
  bool removeFile(const std::string& path) const override { return real_.removeFile(path); }
  bool renameFile(const std::string& from, const std::string& to) const override
  {
    return real_.renameFile(from, to);
  }

  FakeRegistry registry;

protected:
  RegistryStore* registryStore() override { return &registry; }

private:
  LinuxSystem real_;
};

// Installs a FakeSystem for its own lifetime and then puts the previous
// System back.
class FakeSystemInstaller {
public:
  FakeSystemInstaller() : previous_(setSystem(&fake_)) {}
  ~FakeSystemInstaller() { setSystem(previous_); }
  FakeSystemInstaller(const FakeSystemInstaller&) = delete;
  FakeSystemInstaller& operator=(const FakeSystemInstaller&) = delete;

  FakeSystem& fake() { return fake_; }

private:
  FakeSystem fake_;
  System* previous_;
};

}  // namespace winapi
