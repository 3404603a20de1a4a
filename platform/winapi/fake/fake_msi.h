#pragma once
// winapi::FakeMsi: a scripted Windows Installer module for tests. install()
// registers its 23 functions as a module of a FakeSystem; they answer from
// the tables below (packages with their Property rows and summary values,
// installed products, install results with the messages replayed through
// the external interface handler) and record what the installer asked.
// Strings follow the real module's buffer rules: too little room gives
// moreData with the length needed. One FakeMsi serves at a time.

#include "platform/winapi/fake/fake_system.h"
#include "platform/winapi/msi_types.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace winapi {

class FakeMsi {
public:
  struct SummaryValue {
    std::uint32_t id = 0;
    std::uint32_t type = msi::typeEmpty;
    int integer = 0;
    std::uint64_t fileTime = 0;
    std::u16string text;
  };
  struct Package {
    std::vector<std::pair<std::u16string, std::u16string>> properties;
    std::vector<SummaryValue> summary;  // identifiers missing here read as empty
  };
  struct Product {
    int state = msi::productInstalled;
    std::map<std::u16string, std::u16string> properties;
  };
  struct Message {
    std::uint32_t type = 0;
    std::u16string text;
  };
  // What installing a package (or applying a patch) does: the messages sent
  // to the external handler (those its filter takes), then the result. A
  // cancel reply ends the replay with userExit.
  struct Install {
    std::vector<Message> messages;
    msi::Result result = msi::success;
  };
  struct InstallCall {
    std::u16string package;
    std::u16string commandLine;
    bool patch = false;
  };

  std::map<std::u16string, Package> packages;  // by database path
  std::map<std::u16string, Product> products;  // by product code
  std::map<std::u16string, Install> installs;  // by package path; missing ones succeed silently
  std::u16string lastError;                    // the last error record's text; empty: no record

  // Recorded calls.
  std::vector<int> internalUiLevels;
  std::vector<InstallCall> installCalls;
  std::vector<int> replies;
  std::vector<std::uint32_t> externalFilters;

  FakeMsi();
  ~FakeMsi();
  FakeMsi(const FakeMsi&) = delete;
  FakeMsi& operator=(const FakeMsi&) = delete;

  // Registers the functions as the module `path` of `system`.
  void install(FakeSystem& system, const std::string& path);
  // The handles not closed yet.
  std::size_t openHandles() const { return handles_.size(); }

  // The implementation's state; public for the module's functions only.
  enum class Kind { database, view, record, errorRecord, summary, product };
  struct Object {
    Kind kind = Kind::database;
    std::u16string name;  // database path or product code
    std::size_t row = 0;
    std::u16string key, value;
  };
  std::map<msi::Handle, Object> handles_;
  msi::Handle nextHandle_ = 100;
  int uiLevel_ = 5;
  msi::UiHandler handler_ = nullptr;
  void* context_ = nullptr;
  std::uint32_t filter_ = 0;

  msi::Handle open(Kind kind, std::u16string name, std::u16string key = {}, std::u16string value = {});
  Object* find(msi::Handle handle, Kind kind);
  msi::Result replay(const std::u16string& package, const std::u16string& commandLine, bool patch);
  static FakeMsi* current();
};

}  // namespace winapi
