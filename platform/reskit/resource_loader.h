#pragma once
// The resource loader: where the program's resource files lie, and the
// running of resource scripts.
//
// voRES::Path: a folder or file of the resource tree; file(name) is the path
// of `name` inside this folder.
//
// voRES::Loader (a service the shell registers in the locator):
// - getDMDResourcePath(): the document model's resource folder,
//   <root>/dmd; getDocviewImageResourcePath(): the drawing library's,
//   <root>/dmg. The root is given at construction; defaultResourceRoot()
//   finds the installed one from the program's location
//   (<exe>/../share/quillon/resources) and otherwise uses the source tree's
//   resources (for programs run from the build tree); setRoot moves it.
// - createImageKey(name, flags) and createImageKey(name, variant, flags):
//   the image key of a named image resource or of one of its variants (the
//   file rule of image_resources.h), a Cached key of the process's cache
//   manager over a voRES::FileImageKeyData. A name without a file (or no
//   cache manager) gives an empty key, i.e. an invalid one. The loader
//   remembers each answer until setRoot, so asking again for a known name
//   touches no disk; a remembered key whose cache has gone is made anew.
//   `flags` is reserved: pass 0.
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
#include "platform/reskit/image_key.h"

#include <filesystem>
#include <map>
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
  void setRoot(std::filesystem::path root);
  virtual Path getDMDResourcePath() const;
  virtual Path getDocviewImageResourcePath() const;
  virtual ze::Reference<LuaLibrary> parseLuaFile(const Path& path);

  ImageKey createImageKey(const std::string& name, int flags);
  ImageKey createImageKey(const std::string& name, const std::string& variant, int flags);

private:
  std::filesystem::path root_;
  std::unique_ptr<LuaSandbox> state_;
  // Answers given, by "<name>\n<variant>".
  std::map<std::string, ImageKey> imageKeys_;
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
