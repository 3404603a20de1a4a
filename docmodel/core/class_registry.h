#pragma once
// voDMD::ClassRegistry: every class of document objects, by name (bytewise
// order). The process's registry is a locator service; objects made by the
// create functions and objects read from files find their class in it.
//
// The registry owns its classes and deletes them, in name order, when it is
// destroyed. add() of a name already present replaces the class in the map;
// the replaced class stays alive (objects made by it still point to it) and
// is deleted with the registry. find() is O(log n).

#include "docmodel/core/class.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"

#include <memory>

namespace voDMD {

class ClassRegistry {
public:
  using ClassMap = ze::map<zeString::CString, Class*, zeString::less>;

  ClassRegistry() = default;
  ClassRegistry(const ClassRegistry&) = delete;
  ClassRegistry& operator=(const ClassRegistry&) = delete;
  virtual ~ClassRegistry();

  // Takes ownership; returns the class now stored under its name.
  Class& add(std::unique_ptr<Class> cls);
  Class* find(const zeString::CString& name) const;
  const ClassMap& getClasses() const noexcept { return classes_; }

private:
  ClassMap classes_;
  ze::vector<std::unique_ptr<Class>> replaced_;
};

}  // namespace voDMD
