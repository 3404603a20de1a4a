#pragma once
// The resource loader: where the program's resource files lie, and the
// running of resource scripts.
//
// voRES::Path: a folder or file of the resource tree; file(name) is the path
// of `name` inside this folder.
//
// voRES::Loader (a service the shell registers in the locator):
// - getDMDResourcePath(): the document model's resource folder,
//   <root>/dmd. The root is given at construction; defaultResourceRoot()
//   finds the installed one from the program's location
//   (<exe>/../share/quillon/resources) and otherwise uses the source tree's
//   resources (for programs run from the build tree); setRoot moves it.
// - parseLuaFile(path): runs the script in the loader's own sandboxed Lua
//   state (lua_sandbox.h), so that what it defines stays there for later
//   lookups by name; returns a counted reference to the library record
//   (ok() false when the script failed, with its message).
// Resource files are data: see lua_sandbox.h for what a script may do, and
// plist_script.h for property-list files.
//
// voRES::ReadResourceFilesMsg: broadcast by the shell at start-up once the
// loader is registered; loader() is that loader.

#include "corekit/broadcaster.h"
#include "platform/basekit/reference.h"

#include <filesystem>
#include <memory>
#include <string>

namespace voRES {

class LuaSandbox;

class Path {
public:
  Path() = default;
  explicit Path(std::filesystem::path path) : path_(std::move(path)) {}

  Path file(const std::string& name) const { return Path(path_ / name); }
  const std::filesystem::path& path() const noexcept { return path_; }
  std::string string() const { return path_.string(); }

private:
  std::filesystem::path path_;
};

// The outcome of one parsed script.
class LuaLibrary : public ze::ReferenceCount {
public:
  LuaLibrary(Path path, bool ok, std::string message)
      : path_(std::move(path)), ok_(ok), message_(std::move(message))
  {
  }
  const Path& path() const noexcept { return path_; }
  bool ok() const noexcept { return ok_; }
  const std::string& message() const noexcept { return message_; }

private:
  Path path_;
  bool ok_;
  std::string message_;
};

class Loader {
public:
  explicit Loader(std::filesystem::path root = defaultResourceRoot());
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;
  virtual ~Loader();

  static std::filesystem::path defaultResourceRoot();

  const std::filesystem::path& root() const noexcept { return root_; }
  // Points the loader at another resource tree (the shell's option, tests).
  void setRoot(std::filesystem::path root) { root_ = std::move(root); }
  virtual Path getDMDResourcePath() const;
  virtual ze::Reference<LuaLibrary> parseLuaFile(const Path& path);

private:
  std::filesystem::path root_;
  std::unique_ptr<LuaSandbox> state_;
};

class ReadResourceFilesMsg : public voSupport::Broadcaster::Message {
public:
  explicit ReadResourceFilesMsg(Loader& loader) : loader_(&loader) {}
  ReadResourceFilesMsg(const ReadResourceFilesMsg&) = default;
  ~ReadResourceFilesMsg() override = default;

  Loader& loader() const noexcept { return *loader_; }

private:
  Loader* loader_;
};

}  // namespace voRES
