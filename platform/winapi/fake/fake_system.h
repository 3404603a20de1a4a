#pragma once
// winapi::FakeSystem: a System for tests, answering with values the test
// injects. Install it with winapi::setSystem in the test's set-up and restore
// the previous one afterwards (FakeSystemInstaller does both).

#include "platform/winapi/linux_system.h"
#include "platform/winapi/registry_store.h"
#include "platform/winapi/system.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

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
  bool makeUniqueDirectory(const std::string& prefix, std::string* path) const override
  {
    return real_.makeUniqueDirectory(prefix, path);
  }
  bool makeUniqueDirectoryIn(const std::string& directory, const std::string& prefix,
                             std::string* path) const override
  {
    return real_.makeUniqueDirectoryIn(directory, prefix, path);
  }
  bool entryOwnership(const std::string& path, Ownership* ownership) const override
  {
    return real_.entryOwnership(path, ownership);
  }
  bool runsAsAdministrator() const override { return real_.runsAsAdministrator(); }
  Directory openDirectory(const std::string& path, EntryResult* result) const override
  {
    return real_.openDirectory(path, result);
  }
  Directory openEntryDirectory(Directory parent, const std::string& name, bool create,
                               EntryResult* result) const override
  {
    return real_.openEntryDirectory(parent, name, create, result);
  }
  std::FILE* createEntryFile(Directory parent, const std::string& name, std::uint32_t mode,
                             EntryResult* result) const override
  {
    return real_.createEntryFile(parent, name, mode, result);
  }
  bool streamIdentity(std::FILE* stream, FileIdentity* identity) const override
  {
    return real_.streamIdentity(stream, identity);
  }
  bool removeEntry(Directory parent, const std::string& name, bool directory,
                   const FileIdentity& identity) const override
  {
    return real_.removeEntry(parent, name, directory, identity);
  }
  void closeDirectory(Directory directory) const override { real_.closeDirectory(directory); }

  CopyResult copyFileBlocks(const std::string& from, const std::string& to, std::uint64_t blockSize,
                            const BlockCheck& beforeBlock) const override
  {
    return real_.copyFileBlocks(from, to, blockSize, beforeBlock);
  }
  CopyResult copyFileBlocksInto(const std::string& from, std::FILE* to, std::uint64_t blockSize,
                                const BlockCheck& beforeBlock) const override
  {
    return real_.copyFileBlocksInto(from, to, blockSize, beforeBlock);
  }

  FakeRegistry registry;

  // Volumes: a table of roots with the readings diskFreeSpace gives in turn
  // (the last one repeats), or none at all when unreadable. volumeOf gives
  // the longest root that begins the path (letter case ignored), else a
  // drive-letter path's first three characters in upper case ("C:\"), else
  // nothing (a network share).
  struct Volume {
    std::string root;
    std::vector<DiskSpace> readings;
    bool unreadable = false;
    std::size_t nextReading = 0;
  };
  std::vector<Volume> volumeTable{{"C:\\", {{8ULL << 30, 64ULL << 30, 8ULL << 30}}, false, 0}};

  bool diskFreeSpace(const std::string& path, DiskSpace* space) const override;
  std::vector<std::string> volumes() const override;
  std::string volumeOf(const std::string& path) const override;

  // Paths and environment in Windows forms. A path missing from shortNames
  // is its own short form; one mapped to "" has none. Environment names are
  // compared without regard to letter case; maxChars as the real call.
  std::string tempPath = "C:\\Users\\user\\AppData\\Local\\Temp\\";
  std::string systemPath = "C:\\WINDOWS\\system32";
  std::map<std::string, std::string> shortNames;
  std::map<std::string, std::string> environment{{"TEMP", tempPath}, {"TMP", tempPath}};

  std::string tempDirectory() const override { return tempPath; }
  std::string systemDirectory() const override { return systemPath; }
  bool shortPathName(const std::string& path, std::string* result) const override;
  bool expandEnvironment(const std::string& text, std::size_t maxChars, std::string* result) const override;

  // Process facts, injected; sleeps are recorded and end at once.
  std::vector<std::string> arguments{"C:\\Program Files\\Maker\\setup.exe"};
  std::uint32_t pid = 4242;
  bool wow64 = false;
  std::uint64_t fileTime = 0x01DC000000000000ULL;
  bool sleepsComplete = true;
  mutable std::vector<std::uint32_t> sleeps;

  std::vector<std::string> commandLineArguments() const override { return arguments; }
  std::uint32_t processId() const override { return pid; }
  bool runsOn64BitSystem() const override { return wow64; }
  bool sleep(std::uint32_t milliseconds) const override
  {
    sleeps.push_back(milliseconds);
    return sleepsComplete;
  }
  std::uint64_t systemTimeAsFileTime() const override { return fileTime; }
  std::vector<std::string> executableSuffixes() const override { return {".exe", ".com", ".cmd", ".bat", ".pl", ""}; }
  std::string programSuffix() const override { return ".exe"; }
  char pathListSeparator() const override { return ';'; }

  // System message texts by error code.
  std::map<std::uint32_t, std::string> systemMessages;
  bool systemMessage(std::uint32_t code, std::string* text) const override
  {
    const auto found = systemMessages.find(code);
    if (found == systemMessages.end()) return false;
    *text = found->second;
    return true;
  }

  // Restart: recorded, never performed; the answer is restartResult.
  struct Restart {
    std::uint32_t reason = 0;
    std::uint32_t flags = 0;
  };
  std::vector<Restart> restarts;
  bool restartResult = true;
  bool restartSystem(std::uint32_t reason, std::uint32_t flags) override
  {
    restarts.push_back({reason, flags});
    return restartResult;
  }

  // Shell links: link path to target, exactly as given.
  std::map<std::string, std::string> shellLinks;
  bool resolveShellLink(const std::string& path, std::string* target) const override;

  // Modules: the exports of each module path. loadLibrary gives a module
  // only for a path in the table, and records every path asked for.
  std::map<std::string, std::map<std::string, void*>> modules;
  std::vector<std::string> loadRequests;

  Module loadLibrary(const std::string& path) override;
  void* procAddress(Module module, const std::string& name) override;
  bool freeLibrary(Module module) override;

  // Version resources by file path.
  std::map<std::string, VersionResource> versionResources;
  bool fileVersionResource(const std::string& path, VersionResource* resource) const override;

  // Programs: each start takes the next scripted outcome; with none left,
  // the program runs for real. Every start is recorded.
  struct ProgramOutcome {
    bool launches = true;
    ProgramState state = ProgramState::exited;
    int exitCode = 0;
  };
  struct ProgramRun {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingDirectory;
  };
  std::deque<ProgramOutcome> programOutcomes;
  std::vector<ProgramRun> programRuns;

  bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& workingDirectory, Program* child) override;
  using System::pollProgram;
  ProgramState pollProgram(Program child, int* exitCode, std::string* errorOutput) override;

protected:
  RegistryStore* registryStore() override { return &registry; }

private:
  LinuxSystem real_;
  std::map<Module, int> loaded_;
  std::map<Program, ProgramOutcome> scripted_;
  Program nextScripted_ = Program(1) << 62;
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
