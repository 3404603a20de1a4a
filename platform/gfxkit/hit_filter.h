#pragma once
// voGR hit filters: counted predicates over draw items that a hit test asks
// before testing an item's geometry.
// - DrawItemPropertyHitFilter passes the items of one identifier (set by
//   setID; -1, which names no draw, until then).
// - ComposingHitFilter passes what every member passes; null members pass
//   everything, and so does an empty filter. add appends (null too); remove
//   takes out the first entry of that filter, if any.

#include "platform/basekit/containers.h"
#include "platform/basekit/reference.h"
#include "platform/gfxkit/draw_item.h"

namespace voGR {

class HitFilter : public ze::ReferenceCount {
public:
  virtual bool filter(const DrawItem& item) const = 0;
};

class DrawItemPropertyHitFilter : public HitFilter {
public:
  void setID(int id) { id_ = id; }
  int getID() const noexcept { return id_; }
  bool filter(const DrawItem& item) const override { return item.id == id_; }

private:
  int id_ = -1;
};

class ComposingHitFilter : public HitFilter {
public:
  void add(HitFilter* filter) { members_.emplace_back(filter); }
  void remove(HitFilter* filter);
  const ze::vector<ze::Reference<HitFilter>>& members() const noexcept { return members_; }
  bool filter(const DrawItem& item) const override;

private:
  ze::vector<ze::Reference<HitFilter>> members_;
};

}  // namespace voGR
