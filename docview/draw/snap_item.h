#pragma once
// The vocabulary of snapping, all distances in screen pixels and cursors in
// the document camera's viewport pixels:
// - SnapItem: one candidate that can attract the cursor. It has a priority
//   (higher wins), a snap distance (within which it takes hold) and a tear
//   distance (beyond which it lets go), both 8 when made; shouldSnap asks
//   withinDistance with type 0, shouldTear the negation with type 1. It owns
//   the draw system's DrawData for itself (the DrawSystem service must be
//   registered before an item is made).
// - SnapResult: what a snap yields: optionally a position, a vector and a
//   frame, and an owned SnapResultDraw (destroyed with the result, or when
//   setDraw replaces it).
// - SnapResultDraw: draws a result's feedback; its back pointer to the result
//   does not keep the result alive.
// - SnapFilter: lets a client veto items. SnapItemFactory: adds its items to
//   an identity-ordered set; FixedSnapItemFactory hands out a fixed set.
// A snap result held in a transacted member counts as no undo memory
// (voTXN::getSize is 0). Everything runs on the shell's thread.

#include "docview/draw/selection_item.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/linear/line.h"
#include "platform/basekit/linear/plane.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/reference.h"
#include "platform/gfxkit/draw.h"
#include "platform/gfxkit/draw_system.h"
#include "txnkit/immutable.h"

#include <cstdint>
#include <memory>

namespace voDMG {

enum SnapPriority : int {
  ModelingPlaneSnapPriority = 0,
  CoordinateAxisSnapPriority = 1,
  MeshSnapPriority = 2,
  ObjectCenterSnapPriority = 6,
};

class SnapResult;

class SnapItem : public ze::ReferenceCount {
public:
  enum DistanceType { SnapTest = 0, TearTest = 1 };

  ~SnapItem() override;

  SnapPriority priority() const noexcept { return priority_; }
  void draw(voGR::DrawContext& context, const zeLinear::Point2& cursor) { onDraw(context, cursor); }
  void setSnapDistance(int pixels) noexcept { snapDistance_ = pixels; }
  int snapDistance() const noexcept { return snapDistance_; }
  void setTearDistance(int pixels) noexcept { tearDistance_ = pixels; }
  int tearDistance() const noexcept { return tearDistance_; }
  SelectionItem creator() const { return getCreator(); }
  bool shouldSnap(const zeLinear::Point2& cursor) { return withinDistance(cursor, snapDistance_, SnapTest); }
  bool shouldTear(const zeLinear::Point2& cursor) { return !withinDistance(cursor, tearDistance_, TearTest); }
  ze::Reference<SnapResult> snap(const zeLinear::Point2& cursor) { return onSnap(cursor); }

protected:
  explicit SnapItem(SnapPriority priority);
  voGR::DrawData* drawData() const noexcept { return drawData_.get(); }

  virtual bool withinDistance(const zeLinear::Point2& cursor, int distance, DistanceType type) = 0;
  virtual ze::Reference<SnapResult> onSnap(const zeLinear::Point2& cursor) = 0;
  virtual void onDraw(voGR::DrawContext&, const zeLinear::Point2&) {}
  virtual SelectionItem getCreator() const = 0;

private:
  SnapPriority priority_;
  int snapDistance_ = 8;
  int tearDistance_ = 8;
  std::unique_ptr<voGR::DrawData> drawData_;
};

class SnapResultDraw {
public:
  explicit SnapResultDraw(SnapResult* result) : result_(result) {}
  SnapResultDraw(const SnapResultDraw&) = delete;
  SnapResultDraw& operator=(const SnapResultDraw&) = delete;
  virtual ~SnapResultDraw() = default;

  void drawPosition(voGR::Draw& draw) { onDrawPosition(draw); }
  void drawVector(voGR::Draw& draw) { onDrawVector(draw); }
  void drawFrame(voGR::Draw& draw) { onDrawFrame(draw); }
  SnapResult& result() const noexcept { return *result_; }

protected:
  virtual void onDrawPosition(voGR::Draw& draw) = 0;
  virtual void onDrawVector(voGR::Draw& draw) = 0;
  virtual void onDrawFrame(voGR::Draw& draw) = 0;

private:
  SnapResult* result_;
};

class SnapResult : public ze::ReferenceCount {
public:
  ~SnapResult() override = default;

  bool hasPosition() const noexcept { return hasPosition_; }
  const zeLinear::Point& getPosition() const noexcept { return position_; }
  bool hasVector() const noexcept { return hasVector_; }
  const zeLinear::ParamLine& getVector() const noexcept { return vector_; }
  bool hasFrame() const noexcept { return hasFrame_; }
  const zeLinear::ParamPlane& getFrame() const noexcept { return frame_; }
  // Takes ownership of `draw` (null allowed), destroying the draw held so far.
  void setDraw(SnapResultDraw* draw) { draw_.reset(draw); }
  const SnapResultDraw* getDraw() const noexcept { return draw_.get(); }
  SnapResultDraw* getDraw() noexcept { return draw_.get(); }
  bool hasDraw() const noexcept { return draw_ != nullptr; }

protected:
  SnapResult() = default;
  void setPosition(const zeLinear::Point& position) { position_ = position, hasPosition_ = true; }
  void setVector(const zeLinear::ParamLine& vector) { vector_ = vector, hasVector_ = true; }
  void setFrame(const zeLinear::ParamPlane& frame) { frame_ = frame, hasFrame_ = true; }

private:
  bool hasPosition_ = false;
  bool hasVector_ = false;
  bool hasFrame_ = false;
  zeLinear::Point position_;
  zeLinear::ParamLine vector_;
  zeLinear::ParamPlane frame_;
  std::unique_ptr<SnapResultDraw> draw_;
};

class SnapFilter : public ze::ReferenceCount {
public:
  virtual bool accept(const SnapItem& item) = 0;
};

using SnapItemSet = ze::set<ze::Reference<SnapItem>>;

class SnapItemFactory : public ze::ReferenceCount {
public:
  virtual void getItems(SnapItemSet& items) = 0;

protected:
  SnapItemFactory() = default;
};

class FixedSnapItemFactory : public SnapItemFactory {
public:
  explicit FixedSnapItemFactory(const ze::Reference<SnapItem>& item) { items_.insert(item); }
  explicit FixedSnapItemFactory(SnapItemSet items) : items_(std::move(items)) {}

  void getItems(SnapItemSet& items) override { items.insert(items_.begin(), items_.end()); }

private:
  SnapItemSet items_;
};

}  // namespace voDMG

namespace voTXN {

inline std::uint32_t getSize(const ze::Reference<voDMG::SnapResult>&, SizeTag = {}) { return 0; }

}  // namespace voTXN
