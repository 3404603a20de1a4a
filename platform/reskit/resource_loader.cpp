#include "platform/reskit/resource_loader.h"

#include "corekit/debug.h"
#include "platform/reskit/lua_sandbox.h"

#include <system_error>

namespace voRES {

Loader::Loader(std::filesystem::path root) : root_(std::move(root)), state_(std::make_unique<LuaSandbox>()) {}

Loader::~Loader() = default;

std::filesystem::path Loader::defaultResourceRoot()
{
  std::error_code failed;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (!failed) {
    const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "quillon" / "resources";
    if (std::filesystem::is_directory(installed, failed)) return installed;
  }
  return QUILLON_RESOURCE_ROOT;
}

Path Loader::getDMDResourcePath() const { return Path(root_ / "dmd"); }

ze::Reference<LuaLibrary> Loader::parseLuaFile(const Path& path)
{
  std::string message;
  const bool ok = state_->runFile(path.string(), 0, message);
  if (!ok) voSupport::Debug::getInstance().print_(voSupport::DebugCode::Resources, "%s", message.c_str());
  return ze::Reference<LuaLibrary>(new LuaLibrary(path, ok, message));
}

}  // namespace voRES
