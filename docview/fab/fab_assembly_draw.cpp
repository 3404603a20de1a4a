/*
 * Draws an assembly part by part up to a fractional step, with the newest part sliding into place.
 * A modification ends in onStepModified, which either starts a ramp or jumps, and the animation
 * callbacks mark the draw modified while the ramp runs. onDraw reads the step through
 * displayedStep, then places and shades each part's caps and ribbons. The helpers share one
 * voGR::Draw whose state carries over from item to item, and remembered_ hands a direction from
 * one part to later ones, so parts must be walked in assembly order.
 */
#include "docview/fab/fab_assembly_draw.h"

#include "docmodel/core/bounding_box.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"
#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_materials.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/fab_slices.h"
#include "docmodel/fab/texture_transforms.h"
#include "docview/events/attribute_watcher.h"
#include "docview/events/interval.h"
#include "docview/fab/fab_slices_meshes.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/slicer/slice.h"
#include "platform/geomkit/mesh_builders.h"
#include "platform/gfxkit/shaders.h"
#include "platform/reskit/resource_loader.h"

#include "corekit/animated_attributes.h"
#include "corekit/call_info.h"

#include <algorithm>
#include <cmath>

namespace voDMG {

namespace {

constexpr double stepDuration = 0.6;  // seconds
constexpr float yScalar = 0.75f;
constexpr std::mt19937::result_type offsetSeed = 5489u;

// materialIndex() hands these values out and 0 is where material_ starts, so renumbering them
// changes both.
enum Material { Cardboard = 0, Plastic = 1, Plywood = 2 };

// The process-wide plastic colours, opaque black until a draw is built.
zeUtil::Color plasticCapColor(0, 0, 0, 1);
zeUtil::Color plasticSideColor(0, 0, 0, 1);

// Columns 0, 1 and 2 serve below as u, v and the slice normal; drawJointLines places a joint at
// joint[0] * u + joint[1] * v + depth * normal.
zeLinear::Vector frameColumn(const kerfwork::slice_t& slice, int c)
{
  return zeLinear::Vector(slice.frame(0, c), slice.frame(1, c), slice.frame(2, c));
}

bool isYSlice(const kerfwork::slice_t& slice) { return slice.prefix == "Y"; }

voRES::ImageKey imageKey(const char* name)
{
  voRES::Loader* loader = voSupport::ci().find<voRES::Loader>();
  return loader ? loader->createImageKey(name, 0) : voRES::ImageKey();
}

// The slicing frame's Z and Y axes (those of the identity without parameters).
std::pair<zeLinear::Vector, zeLinear::Vector> slicingAxes(const voDMD::FabSlices* slices)
{
  const voDMD::FabSliceParams* params = slices ? slices->getParams() : nullptr;
  const zeLinear::AffineMatrix frame = params ? params->frame.get() : zeLinear::AffineMatrix();
  return {frame.getZ(), frame.getY()};
}

// Makes a new shader on each call, so a caller can set axes and scalar on it without changing the
// shader of another item.
template <class S>
ze::Reference<S> texturedShader(const char* image, const zeLinear::AffineMatrix& textureMatrix)
{
  ze::Reference<S> shader = new S();
  shader->sampler.setImageKey(imageKey(image), false);
  shader->textureMatrix = textureMatrix;
  return shader;
}

}  // namespace

FabAssemblyDraw::FabAssemblyDraw(DocumentDraw* documentDraw, voDMD::Object* object)
    : ObjectDraw(documentDraw, object), random_(offsetSeed)
{
  assembly_ = object ? object->findAttribute<voDMD::FabAssembly>() : nullptr;
  setupShaders();
  updateOffsets();
  if (voANM::Manager* manager = voSupport::ci().find<voANM::Manager>()) {
    watcher_ = new voANM::AttributeWatcher(*manager);
    watcherClient_.addCallback(watcher_->sigAnimate, [this](voANM::AttributeWatcher* w) { onAnimate(w); });
    watcherClient_.addCallback(watcher_->sigStop, [this](voANM::AttributeWatcher* w) { onAnimStop(w); });
  }
  // Starts at the assembly's present step with no ramp, so a draw made for a half-built assembly
  // shows it as it stands.
  shownStep_ = assembly_ ? assembly_->step() : 0.0;
}

FabAssemblyDraw::~FabAssemblyDraw()
{
  // The callbacks capture this, so they go first; the ramp, interval and watcher are then released
  // with no handler left to run.
  watcherClient_.removeAllCallbacks();
  ramp_.reset();
  interval_.reset();
  watcher_.reset();
}

// Looked up on each call, unlike assembly_, which the constructor fetches once. Null without an
// object or without the attribute, and callers check for it.
const voDMD::FabSlices* FabAssemblyDraw::slices() const
{
  return getObject() ? getObject()->findAttribute<voDMD::FabSlices>() : nullptr;
}

void FabAssemblyDraw::setupShaders()
{
  plasticCapColor = voDMD::fabGetMaterialColor("Plastic", voDMD::FabMaterialFace, voDMD::FabMaterialDiffuse);
  plasticSideColor = voDMD::fabGetMaterialColor("Plastic", voDMD::FabMaterialEdge, voDMD::FabMaterialDiffuse);
}

void FabAssemblyDraw::matchMaterial()
{
  if (!assembly_) return;
  const zeString::CString& name = assembly_->materialName();
  // There is no final else, so material_ stays one of the three values whatever the name, and the
  // shading switches find a case for it.
  if (name == zeString::CString("Plywood"))
    material_ = Plywood;
  else if (name == zeString::CString("Cardboard"))
    material_ = Cardboard;
  else if (name == zeString::CString("Plastic"))
    material_ = Plastic;
}

void FabAssemblyDraw::updateOffsets()
{
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Values are drawn in index order and appended, so growing from 3 parts to 5 gives the same five
  // offsets as starting with 5. Clearing and refilling the list would draw later values from
  // random_ and change the look of parts already shown.
  const std::size_t parts = assembly_ ? static_cast<std::size_t>(assembly_->numParts()) : 0;
  while (offsets_.size() < parts) offsets_.push_back(unit(random_));
}

double FabAssemblyDraw::displayedStep() const { return ramp_ ? ramp_->evaluate() : shownStep_; }

void FabAssemblyDraw::onObjectModified(const voDMD::Modification& modification)
{
  if (!assembly_ || modification.getAttribute() != assembly_) return;
  const auto* typed = dynamic_cast<const voDMD::TypedMod<voDMD::FabAssembly>*>(&modification);
  const int flags = typed ? typed->flags() : 0;
  // Flag 1 is tested first and wins: flags 5 jump to the step, as do 12, while 4 alone animates. A
  // modification of another type counts as 0 and does nothing.
  if (flags & 1) {
    updateOffsets();
    onStepModified(assembly_->step(), false);
  } else if (flags & 4) {
    onStepModified(assembly_->step(), (flags & 8) == 0);
  }
}

void FabAssemblyDraw::onStepModified(double step, bool animate)
{
  // The service is looked up anew for each change, so a step jumps when the manager cannot be
  // found, even if a watcher exists.
  voANM::Manager* manager = watcher_ ? voSupport::ci().find<voANM::Manager>() : nullptr;
  if (animate && manager) {
    watcher_->start(false);
    interval_ = new voANM::Interval(*manager, stepDuration, false);
    // The ramp must take the old shownStep_ before it is overwritten below. Going from 2 to 3,
    // shownStep_ becomes 3 at once while displayedStep() still follows the ramp up from 2.
    ramp_ = new voSupport::RampAttr(interval_, shownStep_, step);
    watcher_->stop();
  } else {
    if (watcher_) watcher_->clear();
    ramp_.reset();
    interval_.reset();
  }
  shownStep_ = step;
  setModified();
}

void FabAssemblyDraw::onAnimate(voANM::AttributeWatcher*) { setModified(); }

void FabAssemblyDraw::onAnimStop(voANM::AttributeWatcher*)
{
  // Without the ramp, displayedStep() falls back to shownStep_, which already holds the ramp's
  // target, so the parts rest there.
  ramp_.reset();
  interval_.reset();
  setModified();
}

zeLinear::AffineMatrix FabAssemblyDraw::getFrame(int part) const
{
  zeLinear::AffineMatrix frame;
  voDMD::getSliceToWorld(assembly_->assembledParts()[static_cast<std::size_t>(part)]->slice(), frame);
  return frame;
}

// Gives the unscaled direction from which a part comes in. For spline and radial paths, parts of
// other than "Y" slices get whatever remembered_ holds now, so the answer is right only at that
// part's turn in onDraw's loop.
zeLinear::Vector FabAssemblyDraw::getDirection(int part) const
{
  const auto slice = assembly_->assembledParts()[static_cast<std::size_t>(part)]->slice();
  const voDMD::FabSlices* attribute = slices();
  const voDMD::FabSliceParams* params = attribute ? attribute->getParams() : nullptr;
  if (!slice || !params) return zeLinear::Vector(0, 0, 0);
  const bool isY = isYSlice(*slice);
  const zeLinear::Vector u = frameColumn(*slice, 0), v = frameColumn(*slice, 1), n = frameColumn(*slice, 2);
  switch (params->mode()) {
  case voDMD::FabSliceParams::Stacked: return n;
  case voDMD::FabSliceParams::LinearPath: return isY ? u : -1.0 * u;
  case voDMD::FabSliceParams::SplinePath: return isY ? v : remembered_;
  case voDMD::FabSliceParams::RadialPath: return isY ? u : remembered_;
  default: return zeLinear::Vector(0, 0, 0);
  }
}

zeLinear::AffineMatrix FabAssemblyDraw::getOffset(int part) const
{
  zeLinear::AffineMatrix offset;
  // At step 2.25, part 2 has c = 0.75 and stands off by 1.5 times its direction, while part 1 has
  // c = -0.25 and stays in place. Part 4 would get 2.75, which the clamp below cuts to 1. A
  // falling step runs the same way backwards, so the part slides out.
  double c = 1 - (displayedStep() - part);
  if (c <= 0) return offset;
  c = std::min(c, 1.0);
  offset.translate(2 * c * getDirection(part));
  return offset;
}

void FabAssemblyDraw::applyCapShading(voGR::Draw& draw, int part, bool isY)
{
  const auto [z, y] = slicingAxes(slices());
  ze::Reference<voGR::Shader> shader;
  switch (material_) {
  case Cardboard: {
    auto textured = texturedShader<voGR::TexturedSurfaceShader>("DMD//CardboardSurface", zeLinear::AffineMatrix());
    textured->setAxes(z, y);
    if (isY) textured->scalar = yScalar;
    shader = textured;
    break;
  }
  case Plastic: {
    ze::Reference<voGR::PlasticShader> plastic = new voGR::PlasticShader();
    plastic->color = plasticCapColor;
    plastic->setAxes(z, y);
    if (isY) plastic->scalar = yScalar;
    draw.setColor(plasticCapColor);
    shader = plastic;
    break;
  }
  case Plywood: {
    const voDMD::BoundingBox* box = getObject()->findAttribute<voDMD::BoundingBox>();
    zeLinear::AffineMatrix texture;
    // The index is valid because onDraw calls updateOffsets before it draws any part.
    voDMA::plywoodCapTextureXform(box ? box->getWorldSpace() : zeLinear::Range3d(),
                                  offsets_[static_cast<std::size_t>(part)], texture);
    auto textured = texturedShader<voGR::TexturedSurfaceShader>("DMD//PlywoodSurface", texture);
    textured->setAxes(z, y);
    if (isY) textured->scalar = yScalar;
    shader = textured;
    break;
  }
  default: break;
  }
  draw.setShader(shader);
}

// Unlike the caps, ribbons depend on neither the part index nor the slice's prefix; the half
// thickness sets the texture's transform.
void FabAssemblyDraw::applyRibbonShading(voGR::Draw& draw, const zeLinear::Vector& halfThickness, int)
{
  zeLinear::AffineMatrix texture;
  switch (material_) {
  case Cardboard:
    voDMA::cardboardRibbonTextureXform(halfThickness, texture);
    draw.setShader(texturedShader<voGR::SolidTextureShader>("DMD//CardboardSide", texture));
    break;
  case Plastic: {
    const auto [z, y] = slicingAxes(slices());
    ze::Reference<voGR::PlasticShader> plastic = new voGR::PlasticShader();
    plastic->color = plasticSideColor;
    plastic->setAxes(z, y);
    draw.setColor(plasticSideColor);
    draw.setShader(plastic);
    break;
  }
  case Plywood:
    voDMA::plywoodRibbonTextureXform(halfThickness, 0.0, texture);
    draw.setShader(texturedShader<voGR::SolidTextureShader>("DMD//PlywoodSide", texture));
    break;
  default: break;
  }
}

void FabAssemblyDraw::onDraw(voGR::DrawContext& context, ItemIterator, ItemIterator, ItemIterator, ItemIterator,
                             const ze::Reference<voGR::DrawPolicy>&)
{
  matchMaterial();
  // Offsets follow the part list whatever changed it: an undo or redo can
  // bring back a longer list without a modification.
  updateOffsets();
  voGR::Draw draw(context, this, false);
  draw.setDebugString("FabAssembly");
  draw.setType(0);
  draw.setDepthInteraction(0);
  draw.setDrawable(true);
  draw.setPickable(false);
  draw.setActive(false);
  draw.setSubItem(true);

  const voDMD::FabSlices* attribute = slices();
  if (!assembly_ || !attribute || assembly_->numParts() == 0) return;
  const FabSlicesToMeshMap map(attribute);
  const double s = displayedStep();
  // Rounding up brings in the moving part: step 2.25 draws parts 0 to 2, step 2 only 0 and 1. The
  // loop also stops at numParts(), so a step beyond the end adds nothing.
  const int n = static_cast<int>(std::ceil(s));
  const int mode = attribute->getParams() ? attribute->getParams()->mode() : 0;
  const bool moving = interval_ && interval_->dynamic();
  remembered_ = zeLinear::Vector(0, 0, 0);
  for (int e = 0; e < n && e < assembly_->numParts(); ++e) {
    const voDMD::AssembledPart& assembled = *assembly_->assembledParts()[static_cast<std::size_t>(e)];
    const auto slice = assembled.slice();
    const auto part = assembled.part();
    const ze::Reference<voDMD::FabPartTessellation> tessellation = map.tessellation(part);
    if (!tessellation || !slice) continue;
    const bool isY = isYSlice(*slice);
    // This must run before getOffset asks for directions. A "Y" part skipped above leaves the
    // earlier memory in place.
    if (isY && mode == voDMD::FabSliceParams::SplinePath) remembered_ = -1.0 * frameColumn(*slice, 1);
    if (isY && mode == voDMD::FabSliceParams::RadialPath) remembered_ = -1.0 * frameColumn(*slice, 0);

    // The part moving in shows where its joints go.
    if (moving && e > 0 && e == n - 1 && part) drawJointLines(draw, *slice, *part, e);

    const zeLinear::AffineMatrix toWorld = getFrame(e), offset = getOffset(e);
    draw.pushTransform();
    draw.preMult(offset);
    const zeLinear::Vector h = attribute->halfThickness(assembled.sliceNum());
    // Caps must come before toWorld is applied for the ribbons, since drawCaps applies it itself
    // and would otherwise do so twice. A later preMult acts nearer the mesh: a cap vertex goes
    // through toWorld, then the cap offset, then the sliding offset.
    drawCaps(draw, *tessellation, h, toWorld, e, isY);
    draw.preMult(toWorld);
    drawRibbons(draw, *tessellation, h, e);
    draw.popTransform();
  }
}

void FabAssemblyDraw::drawJointLines(voGR::Draw& draw, const kerfwork::slice_t& slice, const kerfwork::part_t& part,
                                     int e)
{
  draw.setColor(zeUtil::Color::blue);
  draw.setType(2);
  draw.setDepthInteraction(1);
  // Twice the direction is also the largest shift getOffset gives, so each line spans the whole
  // slide. With an identity frame, joint (3, 4), depth 5 and direction n, it runs from (3, 4, 5)
  // to (3, 4, 7).
  const zeLinear::Vector d = 2.0 * getDirection(e);
  const zeLinear::Vector u = frameColumn(slice, 0), v = frameColumn(slice, 1), normal = frameColumn(slice, 2);
  for (const auto& joint : part.joint_points) {
    const zeLinear::Point p = zeLinear::Point(0, 0, 0) + joint[0] * u + joint[1] * v + slice.depth * normal;
    draw.setMesh(zeGeom::constructLineSegment(p, p + d));
    draw.emit();
  }
  // The caps and ribbons that follow use the same draw, so the line settings must not stay on it.
  draw.setColor(zeUtil::Color::white);
  draw.setType(0);
  draw.setDepthInteraction(0);
}

void FabAssemblyDraw::drawCaps(voGR::Draw& draw, const voDMD::FabPartTessellation& tessellation,
                               const zeLinear::Vector& halfThickness, const zeLinear::AffineMatrix& toWorld, int e,
                               bool isY)
{
  const CapOffsets caps = capOffsets(halfThickness);
  for (const ze::Reference<zeGeom::CompactMesh>& mesh : tessellation.caps()) {
    for (const zeLinear::AffineMatrix& cap : caps) {
      draw.pushTransform();
      draw.preMult(cap);
      draw.preMult(toWorld);
      draw.setMesh(mesh, true);
      applyCapShading(draw, e, isY);
      draw.emit();
      draw.setShader(nullptr);
      draw.popTransform();
    }
  }
}

void FabAssemblyDraw::drawRibbons(voGR::Draw& draw, const voDMD::FabPartTessellation& tessellation,
                                  const zeLinear::Vector& halfThickness, int e)
{
  for (const ze::Reference<zeGeom::CompactMesh>& mesh : tessellation.ribbons()) {
    applyRibbonShading(draw, halfThickness, e);
    draw.setMesh(mesh);
    draw.emit();
    draw.setShader(nullptr);
    // Plastic shading sets the draw's colour as well as the shader, so both are reset before the
    // next item.
    draw.setColor(zeUtil::Color::white);
  }
}

SelectionItem FabAssemblyDraw::onGetSubObjectItem(const voGR::HitRecord& record) const
{
  // A hit is resolved by its label through the slices attribute, not by the assembly order;
  // without that attribute the item is a default one.
  const voDMD::FabSlices* attribute = slices();
  return attribute ? SelectionItem(attribute->subObject(record.label)) : SelectionItem();
}

}  // namespace voDMG
