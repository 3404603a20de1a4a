#pragma once
// voDMD::CloneInfo: the context of one voDMD::Class::clone. It names the new
// object that receives the cloned attributes (owner) and the attribute being
// cloned at the moment (original, set by voDMD::Attribute::clone before the
// attribute's onClone runs, so a clone constructor can copy from it). It
// owns the per-attribute records (voDMD::AttrCloneInfo) that clone
// operations may leave, and deletes them in order when it goes. Lives for
// one clone call.

#include "platform/basekit/containers.h"

#include <memory>

namespace voDMD {

class Attribute;
class Object;

class AttrCloneInfo {
public:
  virtual ~AttrCloneInfo() = default;
};

class CloneInfo {
public:
  explicit CloneInfo(Object* owner) : owner_(owner) {}
  CloneInfo(const CloneInfo&) = delete;
  CloneInfo& operator=(const CloneInfo&) = delete;
  virtual ~CloneInfo();

  Object* owner() const noexcept { return owner_; }
  void setOriginal(const Attribute* original) noexcept { original_ = original; }
  const Attribute* getOriginal() const noexcept { return original_; }

  void add(std::unique_ptr<AttrCloneInfo> record);
  const ze::vector<std::unique_ptr<AttrCloneInfo>>& records() const noexcept { return records_; }

private:
  Object* owner_;
  const Attribute* original_ = nullptr;
  ze::vector<std::unique_ptr<AttrCloneInfo>> records_;
};

}  // namespace voDMD
