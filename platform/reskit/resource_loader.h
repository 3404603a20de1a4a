#pragma once
// The resource loader: where the program's resource files lie, and the
// running of resource scripts.

#include "corekit/broadcaster.h"
#include "platform/basekit/reference.h"
#include "platform/reskit/image_key.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace voRES {

class LuaSandbox;

// A folder or file of the resource tree.
class Path {
public:
  Path() = default;
  explicit Path(std::filesystem::path path) : path_(std::move(path)) {}

  // The path of `name` inside this folder.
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

// A service the shell registers in the locator. Resource files are data: see
// lua_sandbox.h for what a script may do, and plist_script.h for
// property-list files.
class Loader {
public:
  // The root is given at construction.
  explicit Loader(std::filesystem::path root = defaultResourceRoot());
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;
  virtual ~Loader();

  // Finds the installed root from the program's location
  // (<exe>/../share/quillon/resources) and otherwise uses the source tree's
  // resources (for programs run from the build tree).
  static std::filesystem::path defaultResourceRoot();

  const std::filesystem::path& root() const noexcept { return root_; }
  // Points the loader at another resource tree (the shell's option, tests).
  void setRoot(std::filesystem::path root);
  // The document model's resource folder, <root>/dmd.
  virtual Path getDMDResourcePath() const;
  // The drawing library's, <root>/dmg.
  virtual Path getDocviewImageResourcePath() const;
  // Runs the script in the loader's own sandboxed Lua state (lua_sandbox.h),
  // so that what it defines stays there for later lookups by name.
  // Returns a counted reference to the library record (ok() false when the
  // script failed, with its message).
  virtual ze::Reference<LuaLibrary> parseLuaFile(const Path& path);

  // The image key of a named image resource or of one of its variants (the
  // file rule of image_resources.h), a Cached key of the process's cache
  // manager over a voRES::FileImageKeyData. The loader remembers each answer
  // until setRoot, so asking again for a known name touches no disk; a
  // remembered key whose cache has gone is made anew. `flags` is reserved:
  // pass 0.
  // A name without a file (or no cache manager) gives an empty key, i.e. an
  // invalid one.
  ImageKey createImageKey(const std::string& name, int flags);
  ImageKey createImageKey(const std::string& name, const std::string& variant, int flags);

private:
  std::filesystem::path root_;
  std::unique_ptr<LuaSandbox> state_;
  // Answers given, by "<name>\n<variant>".
  std::map<std::string, ImageKey> imageKeys_;
};

// Broadcast by the shell at start-up once the loader is registered; loader()
// is that loader.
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
