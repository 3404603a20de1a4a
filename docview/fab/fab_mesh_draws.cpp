/*
 * Draws a document mesh from private copies of its sub-meshes, either flat-shaded in one colour or
 * cut into pieces by clipping planes. onDraw fills the cache of copies when it finds it empty, and
 * the modification hooks empty it again, so the copies follow the object. Colours are read in the
 * constructors into file-level variables, which each later construction overwrites.
 */
#include "docview/fab/fab_mesh_draws.h"

#include "docmodel/core/mesh.h"
#include "docmodel/core/object.h"
#include "docview/fab/fab_flat_mesh.h"
#include "docview/fab/fab_module.h"
#include "platform/geomkit/mesh_normals.h"

namespace voDMG {

namespace {

// Each class's own process-wide copy of "prepMeshColor".
zeUtil::Color prepMeshColor(0, 0, 0, 1);
zeUtil::Color offsetMeshColor(0, 0, 0, 1);

// A null object gives a null mesh, which computeMeshes and onDraw both test for before they touch
// a sub-mesh.
const voDMD::Mesh* meshOf(const voDMD::Object* object)
{
  return object ? object->findAttribute<voDMD::Mesh>() : nullptr;
}

void setUnpickedState(voGR::Draw& draw, const char* debugString)
{
  draw.setDebugString(debugString);
  draw.setType(0);
  draw.setDepthInteraction(0);
  draw.setDrawable(true);
  draw.setPickable(false);
}

ze::Reference<voGR::LambertShader> lambert(const zeUtil::Color& color)
{
  ze::Reference<voGR::LambertShader> shader = new voGR::LambertShader();
  shader->color = color;
  return shader;
}

zeLinear::Plane reversed(const zeLinear::Plane& plane) { return zeLinear::Plane(plane.origin, -plane.normal); }

}  // namespace

FabPrepMeshDraw::FabPrepMeshDraw(DocumentDraw* documentDraw, voDMD::Object* object) : ObjectDraw(documentDraw, object)
{
  prepMeshColor = readFabColor(readFabColorFile(), "prepMeshColor");
  shader_ = lambert(prepMeshColor);
}

FabPrepMeshDraw::~FabPrepMeshDraw() = default;

void FabPrepMeshDraw::computeMeshes()
{
  const voDMD::Mesh* mesh = meshOf(getObject());
  // flatShadedCopy takes its normals from the triangles: the document's
  // sub-meshes are only read.
  for (int i = 0; mesh && i < mesh->numSubMeshes(); ++i) meshes_.push_back(flatShadedCopy(*mesh->getSubMesh(i)));
}

void FabPrepMeshDraw::onDraw(voGR::DrawContext& context, ItemIterator, ItemIterator, ItemIterator, ItemIterator,
                             const ze::Reference<voGR::DrawPolicy>&)
{
  voGR::Draw draw(context, this, false);
  const voDMD::Mesh* mesh = meshOf(getObject());
  if (!mesh || !mesh->visible()) return;
  // An empty cache means not built yet. A mesh without sub-meshes leaves it empty, so the call
  // then repeats on every emission at the cost of one loop test.
  if (meshes_.empty()) computeMeshes();
  setUnpickedState(draw, "FabPrepMesh");
  draw.setShader(shader_);
  for (const ze::Reference<zeGeom::CompactMesh>& copy : meshes_) {
    draw.setMesh(copy);
    draw.emit();
  }
}

FabOffsetMeshDraw::FabOffsetMeshDraw(DocumentDraw* documentDraw, voDMD::Object* object)
    : ObjectDraw(documentDraw, object)
{
  // No shader is made here. setPlanes builds them from this variable, which all draws of the class
  // share, so it uses the colour read by the latest construction.
  offsetMeshColor = readFabColor(readFabColorFile(), "prepMeshColor");
}

FabOffsetMeshDraw::~FabOffsetMeshDraw() = default;

void FabOffsetMeshDraw::setPlanes(const zeLinear::Plane* planes)
{
  // New shaders on each call keep the plane lists right: planes are only ever added, so reusing
  // the old shaders would pile up the planes of earlier calls.
  inner_ = lambert(offsetMeshColor);
  for (int k = 0; k < 3; ++k) inner_->clippingPlanes.add(planes[k]);
  for (int k = 0; k < 3; ++k) {
    regions_[static_cast<std::size_t>(k)] = lambert(offsetMeshColor);
    planes_[static_cast<std::size_t>(k)] = planes[k];
    // The planes before k come first and the reverse of plane k last, so each region begins where
    // the earlier ones end and the pieces do not overlap. For k = 2 the list is p0, p1, reverse
    // p2.
    for (int j = 0; j < k; ++j) regions_[static_cast<std::size_t>(k)]->clippingPlanes.add(planes[j]);
    regions_[static_cast<std::size_t>(k)]->clippingPlanes.add(reversed(planes[k]));
  }
  setModified();
}

void FabOffsetMeshDraw::computeMeshes()
{
  // Copies: normals and strips written into the document's own sub-meshes
  // would change them behind undo's back (and grow what undo holds after it
  // was measured).
  const voDMD::Mesh* mesh = meshOf(getObject());
  for (int i = 0; mesh && i < mesh->numSubMeshes(); ++i) {
    ze::Reference<zeGeom::CompactMesh> copy(new zeGeom::CompactMesh(*mesh->getSubMesh(i)));
    zeGeom::meshComputeNormals(*copy);
    // A copy that already has strips keeps them, while the normals above are recomputed in every
    // case.
    if (!copy->hasTriStrips()) buildStrips(*copy);
    meshes_.push_back(copy);
  }
}

void FabOffsetMeshDraw::onDraw(voGR::DrawContext& context, ItemIterator, ItemIterator, ItemIterator, ItemIterator,
                               const ze::Reference<voGR::DrawPolicy>&)
{
  const voDMD::Mesh* mesh = meshOf(getObject());
  voGR::Draw draw(context, this, false);
  if (!mesh || !mesh->visible()) return;
  if (meshes_.empty()) computeMeshes();
  setUnpickedState(draw, "FabOffsetMesh");
  for (const ze::Reference<zeGeom::CompactMesh>& copy : meshes_) {
    draw.setMesh(copy);
    for (const auto& region : regions_) {
      // White has to be set again here, because the inner emission of the previous copy leaves the
      // draw at alpha 0.2.
      draw.setColor(zeUtil::Color::white);
      draw.setShader(region);
      draw.emit();
    }
    draw.setColor(zeUtil::Color(1, 1, 1, 0.2f));
    draw.setShader(inner_);
    draw.emit();
  }
}

}  // namespace voDMG
