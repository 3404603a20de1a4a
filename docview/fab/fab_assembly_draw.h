#pragma once
// voDMG::FabAssemblyDraw: the animated assembly preview of a slices object
// (one with voDMD::FabSlices and voDMD::FabAssembly); the shell makes and
// installs it (there is no factory). It draws the assembled parts up to the
// current step s (parts 0 .. ceil(s) - 1, each placed like the slices draw
// places it: caps at ±h after the slice-to-world transform, ribbons on the
// slice) in the assembly's material: cardboard (textured "DMD//CardboardSurface"
// caps, "DMD//CardboardSide" ribbons), plastic (the material table's face and
// edge colours) or plywood ("DMD//PlywoodSurface" caps with a texture offset
// of their own per part, "DMD//PlywoodSide" ribbons); another material name
// keeps the previous one (cardboard at first). Parts of "Y" slices get the
// shaders' scalar 0.75. Items are type 0, not pickable, not active, sub-items,
// debug string "FabAssembly"; parts without a tessellation are skipped.
//
// Part i is moved by 2c times its assembly direction, c = min(1, 1 - (s - i))
// (not at all for c <= 0), so the newest part slides in from twice its
// direction away as s runs from i to i + 1. Directions by slicing mode
// (u, v, n the slice frame's columns; "Y" slices / others): stacked n / n;
// linear path u / -u; spline path v / the remembered direction; radial path
// u / the remembered direction, where the remembered direction is -v
// (spline) or -u (radial) of the last "Y" part drawn before, zero before
// any. Other modes: no movement.
//
// A modification of the assembly with flag 4 (step changed) animates the
// step from the shown step to the new one over 0.6 s on the voANM::Manager
// service (one emission per animation frame), unless flag 8 is set or no
// animation manager is registered; flag 1 (parts replaced) sets the step
// without animation. While the step's interval runs, the moving part shows
// blue guide lines (type 2, depth interaction 1) of twice its direction from
// each of its joint points (the dowel holes). A change during an animation
// ramps from the step last handed over.
//
// Texture offsets: one per assembled part, uniform in [0, 1) from a
// generator of fixed seed (the same offsets for every draw made), fixed per
// part index for the draw's life; the list grows at every emission to the
// assembly's part count and never shrinks.

#include "docview/draw/object_draw.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/vector.h"
#include "platform/basekit/reference.h"
#include "platform/basekit/signals.h"

#include <random>

namespace voDMD {
class FabAssembly;
class FabPartTessellation;
class FabSlices;
}  // namespace voDMD
namespace kerfwork {
class part_t;
class slice_t;
}  // namespace kerfwork
namespace voANM {
class AttributeWatcher;
class Interval;
}  // namespace voANM
namespace voSupport {
class RampAttr;
}

namespace voDMG {

class FabAssemblyDraw : public ObjectDraw {
public:
  FabAssemblyDraw(DocumentDraw* documentDraw, voDMD::Object* object);
  ~FabAssemblyDraw() override;

  // For inspection: the material index (0 cardboard, 1 plastic, 2 plywood),
  // the step last handed over, the step shown now, whether a step animation
  // runs, and the texture offsets.
  int materialIndex() const noexcept { return material_; }
  double shownStep() const noexcept { return shownStep_; }
  double displayedStep() const;
  bool isAnimating() const noexcept { return static_cast<bool>(ramp_); }
  const ze::vector<double>& textureOffsets() const noexcept { return offsets_; }

protected:
  void onDraw(voGR::DrawContext& context, ItemIterator selectionFirst, ItemIterator selectionLast,
              ItemIterator candidateFirst, ItemIterator candidateLast,
              const ze::Reference<voGR::DrawPolicy>& policy) override;
  SelectionItem onGetSubObjectItem(const voGR::HitRecord& record) const override;
  void onObjectModified(const voDMD::Modification& modification) override;

private:
  void setupShaders();
  void matchMaterial();
  void updateOffsets();
  void onStepModified(double step, bool animate);
  void onAnimate(voANM::AttributeWatcher*);
  void onAnimStop(voANM::AttributeWatcher*);
  zeLinear::AffineMatrix getFrame(int part) const;
  zeLinear::AffineMatrix getOffset(int part) const;
  zeLinear::Vector getDirection(int part) const;
  void applyCapShading(voGR::Draw& draw, int part, bool isY);
  void applyRibbonShading(voGR::Draw& draw, const zeLinear::Vector& halfThickness, int part);
  // The pieces of one part's emission: the joint lines of the part moving in,
  // its caps at both cap offsets and its ribbons (`e` the part's place in the
  // assembly order).
  void drawJointLines(voGR::Draw& draw, const kerfwork::slice_t& slice, const kerfwork::part_t& part, int e);
  void drawCaps(voGR::Draw& draw, const voDMD::FabPartTessellation& tessellation,
                const zeLinear::Vector& halfThickness, const zeLinear::AffineMatrix& toWorld, int e, bool isY);
  void drawRibbons(voGR::Draw& draw, const voDMD::FabPartTessellation& tessellation,
                   const zeLinear::Vector& halfThickness, int e);
  const voDMD::FabSlices* slices() const;

  int material_ = 0;
  voDMD::FabAssembly* assembly_ = nullptr;
  ze::Reference<voANM::AttributeWatcher> watcher_;
  ze::Reference<voANM::Interval> interval_;
  ze::Reference<voSupport::RampAttr> ramp_;
  double shownStep_ = 0;
  zeLinear::Vector remembered_;
  ze::vector<double> offsets_;
  std::mt19937 random_;
  zeRTB::SignalBase watcherClient_;
};

}  // namespace voDMG
