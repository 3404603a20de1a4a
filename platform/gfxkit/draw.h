#pragma once
// voGR::DrawContext and voGR::Draw: how code emits items.
//
// A DrawContext (a stack object) names the draw system and the identifier
// the items will carry. A Draw is one session of an owner on a context:
// setters change the state that later emits record, and emit appends one
// item holding that state, the top of the transform stack, the active scene
// and the next emission number. When the Draw ends, the owner's earlier
// items in the system are replaced by the session's, also when the session
// emitted none (so an owner that draws nothing shows nothing). A Draw whose
// system has gone records into nothing.
//
// State of a new Draw: label 0, type 0, depth interaction 0, drawable,
// not pickable, not a sub-item, not active, colour white, space 0, identity
// transform; no debug string, material, mesh, image key, shader or
// transformer.
//
// Transform stack: pushTransform copies the top; popTransform drops it (the
// last one is never dropped); setTransform replaces the top; preMult(A) makes
// the top A * top, so A acts on points before what the top did already (the
// last matrix pre-multiplied acts first).

#include "platform/basekit/color.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/reference.h"
#include "platform/gfxkit/draw_item.h"

#include <memory>

namespace voGR {

class DrawSystem;
struct ItemStore;

class DrawContext {
public:
  DrawContext(DrawSystem& system, int id) : system_(system), id_(id) {}
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;

  DrawSystem& getDrawSystem() const noexcept { return system_; }
  int getID() const noexcept { return id_; }

private:
  DrawSystem& system_;
  int id_;
};

class Draw {
public:
  Draw(DrawContext& context, const void* owner, bool flag);
  Draw(const Draw&) = delete;
  Draw& operator=(const Draw&) = delete;
  ~Draw();

  void setDebugString(const zeString::CString& text) { state_.debugString = text; }
  void setLabel(int label) { state_.label = label; }
  int getLabel() const noexcept { return state_.label; }
  void setType(int type) { state_.type = type; }
  void setDepthInteraction(int value) { state_.depthInteraction = value; }
  void setDrawable(bool on) { state_.drawable = on; }
  void setPickable(bool on) { state_.pickable = on; }
  void setSubItem(bool on) { state_.subItem = on; }
  void setActive(bool on) { state_.active = on; }
  void setColor(const zeUtil::Color& color) { state_.color = color; }
  void setMaterial(const ze::Reference<const ze::ReferenceCount>& material) { state_.material = material; }
  void setMesh(const ze::Reference<const zeGeom::CompactMesh>& mesh) { setMesh(mesh, false); }
  void setMesh(const ze::Reference<const zeGeom::CompactMesh>& mesh, bool flag);
  void setImageKey(const voRES::ImageKey& key) { state_.imageKey = key; }
  void clearImageKey() { state_.imageKey.reset(); }
  void setShader(const ze::Reference<Shader>& shader) { state_.shader = shader; }
  void setTransformer(const ze::Reference<Transformer>& transformer) { state_.transformer = transformer; }
  void setSpace(int space) { state_.space = space; }

  void pushTransform();
  void popTransform();
  void setTransform(const zeLinear::AffineMatrix& m) { transforms_.back() = m; }
  const zeLinear::AffineMatrix& getTransform() const noexcept { return transforms_.back(); }
  void preMult(const zeLinear::AffineMatrix& m) { transforms_.back().preMult(m); }

  void emit();
  // The state an emit would record now (id, owner, matrix and scene filled in).
  const DrawItem& getState() const noexcept { return state_; }

private:
  friend void drawText(Draw&, const zeString::IString&, const Font&, const TextLayout&);
  DrawItem snapshot() const;
  void record(DrawItem item);

  std::weak_ptr<ItemStore> store_;
  DrawItem state_;
  ze::vector<zeLinear::AffineMatrix> transforms_;
  ze::vector<DrawItem> emitted_;
};

}  // namespace voGR
