/*
 * Turns a resource root into folder paths, image keys and script runs. Image lookups go through a
 * memo that setRoot empties; the keys belong to the process's cache manager, so a remembered
 * non-empty one counts only while that manager is the current one. Scripts share the single Lua
 * state made with the loader.
 */
#include "platform/reskit/resource_loader.h"

#include "corekit/cache_manager.h"
#include "corekit/debug.h"
#include "platform/reskit/image_resources.h"
#include "platform/reskit/lua_sandbox.h"

#include <system_error>

namespace voRES {

Loader::Loader(std::filesystem::path root) : root_(std::move(root)), state_(std::make_unique<LuaSandbox>()) {}

// Defined here because LuaSandbox is only forward-declared in the header, and deleting state_
// needs the complete type.
Loader::~Loader() = default;

std::filesystem::path Loader::defaultResourceRoot()
{
  std::error_code failed;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (!failed) {
    // A program at /opt/q/bin/app gives /opt/q/share/quillon/resources.
    const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "quillon" / "resources";
    if (std::filesystem::is_directory(installed, failed)) return installed;
  }
  return QUILLON_RESOURCE_ROOT;
}

void Loader::setRoot(std::filesystem::path root)
{
  root_ = std::move(root);
  imageKeys_.clear();
}

Path Loader::getDMDResourcePath() const { return Path(root_ / "dmd"); }

Path Loader::getDocviewImageResourcePath() const { return Path(root_ / "dmg"); }

ImageKey Loader::createImageKey(const std::string& name, int flags)
{
  return createImageKey(name, std::string(), flags);
}

ImageKey Loader::createImageKey(const std::string& name, const std::string& variant, int)
{
  // Returning before the memo is touched lets a later call, made once a manager exists, still find
  // the image.
  zeKRCache::Manager* manager = zeKRCache::findKeyResourceManager();
  if (!manager) return {};
  const std::string memo = name + "\n" + variant;
  if (const auto known = imageKeys_.find(memo); known != imageKeys_.end()) {
    const ImageKey& key = known->second;
    // Remembered misses are returned too, so a file added later stays unseen until setRoot.
    if (key.isEmpty() || key.shim()->manager() == manager) return key;
  }
  ImageKey key;
  const std::filesystem::path path = imageResourcePath(*this, name, variant);
  if (const auto size = path.empty() ? std::nullopt : imagePixelSize(path))
    key = ImageKey(*manager, ze::Reference<ImageKeyData>(new FileImageKeyData(path, size->first, size->second)),
                   zeKRCache::Shim::Cached);
  imageKeys_[memo] = key;
  return key;
}

ze::Reference<LuaLibrary> Loader::parseLuaFile(const Path& path)
{
  std::string message;
  const bool ok = state_->runFile(path.string(), 0, message);
  if (!ok) voSupport::Debug::getInstance().print_(voSupport::DebugCode::Resources, "%s", message.c_str());
  return ze::Reference<LuaLibrary>(new LuaLibrary(path, ok, message));
}

}  // namespace voRES
