#pragma once
// Broadcaster messages of the document model.
//
// voDMD::RegisterClassesMsg: sent by the shell once per class registry; its
// handlers add their classes to registry().

#include "corekit/broadcaster.h"

namespace voDMD {

class ClassRegistry;

class RegisterClassesMsg : public voSupport::Broadcaster::Message {
public:
  explicit RegisterClassesMsg(ClassRegistry& registry) : registry_(&registry) {}
  RegisterClassesMsg(const RegisterClassesMsg&) = default;
  ~RegisterClassesMsg() override = default;

  ClassRegistry& registry() const noexcept { return *registry_; }

private:
  ClassRegistry* registry_;
};

}  // namespace voDMD
