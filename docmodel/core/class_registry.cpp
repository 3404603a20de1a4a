#include "docmodel/core/class_registry.h"

namespace voDMD {

ClassRegistry::~ClassRegistry()
{
  for (auto& [name, cls] : classes_) delete cls;
  classes_.clear();
}

Class& ClassRegistry::add(std::unique_ptr<Class> cls)
{
  Class*& slot = classes_[cls->name()];
  // Objects made by the replaced class still point to it: keep it until the
  // registry goes.
  if (slot) replaced_.emplace_back(slot);
  slot = cls.release();
  return *slot;
}

Class* ClassRegistry::find(const zeString::CString& name) const
{
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second;
}

}  // namespace voDMD
