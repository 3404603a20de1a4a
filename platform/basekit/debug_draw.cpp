/*
 * Keeps a process-wide table from names to drawing interfaces behind one mutex that lookup and
 * registration both take; it stores bare pointers and never deletes them.
 */
#include "platform/basekit/debug_draw.h"

#include <map>
#include <mutex>
#include <string>

namespace zeDebugDraw {

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, BaseIFace*> interfaces;
};

Registry& registry()
{
  // Built on first use, so a static initialiser elsewhere can already register.
  static Registry r;
  return r;
}

}  // namespace

BaseIFace::~BaseIFace() = default;

BaseIFace* loadIFace(const char* name)
{
  if (!name) return nullptr;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.interfaces.find(name);
  return it == r.interfaces.end() ? nullptr : it->second;
}

void registerIFace(const char* name, BaseIFace* iface)
{
  if (!name) return;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (iface)
    r.interfaces[name] = iface;
  else
    r.interfaces.erase(name);
}

}  // namespace zeDebugDraw
