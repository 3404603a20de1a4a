// Stage 1, both modes: the prepared mesh.
//
// fabUpdatePrepMesh(driver): sub-mesh 0 of the model mesh, in world
// coordinates (row-vector points times the owner's object-to-world matrix),
// shrink-wrapped when the preparation's first switch is on; stored as the
// engine mesh with its triangle tree and a decimated copy (the mesh less
// (vertices - target) edge collapses when it has more vertices than the
// decimation target; normal flips up to 90 degrees, no quadric bound) in the
// prepared object's FabMesh, then as sub-mesh 0 of the prepared Mesh, whose
// send moves the chain on. Everything but the decimated copy and the tree is
// computed before the first modification opens. Those are costly and read
// by one construction each (the copy by panelling, the tree by slicing), so
// they are stored as their makers and made on their first read; a failure
// then reaches that reader. Any other exception stores nothing and becomes
// the pipeline's exceptional error "preparation error: <what>"; none leaves
// the stage.

#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/mesh_bridge.h"
#include "docmodel/alg/stages.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"
#include "docmodel/core/transform.h"
#include "docmodel/fab/fab_mesh.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_prep_params.h"
#include "kerfwork/base/error.h"
#include "kerfwork/intersect/decimate.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/range.h"
#include "platform/geomkit/compact_mesh.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <vector>

namespace voDMA {

namespace {

constexpr double decimationNormalFlip = 90.0;

double boxDiagonal(const zeGeom::CompactMesh& mesh)
{
  zeLinear::Range3d box;
  for (int i = 0; i < mesh.numVertices(); ++i) box.include(mesh.getVertices()[i].toPoint());
  return box.isEmpty() ? 0.0 : zeLinear::distance(box.getMin(), box.getMax());
}

ze::Reference<zeGeom::CompactMesh> worldCopy(const zeGeom::CompactMesh& model, const zeLinear::AffineMatrix& toWorld)
{
  ze::Reference<zeGeom::CompactMesh> copy(new zeGeom::CompactMesh(model));
  zeLinear::PointFlt* v = copy->getVertices();
  for (int i = 0; i < copy->numVertices(); ++i) v[i] = zeLinear::PointFlt(v[i].toPoint() * toWorld);
  return copy;
}

std::shared_ptr<kerfwork::mesh_t> decimatedCopy(const kerfwork::mesh_t& mesh, int target)
{
  auto copy = std::make_shared<kerfwork::mesh_t>(mesh);
  const int vertices = static_cast<int>(mesh.n_vertices());
  if (vertices > target)
    kerfwork::decimate(*copy, vertices - target, decimationNormalFlip, std::numeric_limits<double>::infinity());
  return copy;
}

// The decimated copy of the model's own mesh (in model coordinates, which
// keep their size whatever the model is scaled to), its points then taken to
// the world as the prepared mesh's are. The collapses are ranked by errors
// that a symmetric model ties in many places: ranked on the world's points,
// whose last digits follow the model's size, those ties fall one way or the
// other with a size changed in its sixth digit, and the panels with them.
// Every collapse keeps one of its two points, so each point left is the
// prepared mesh's point, to the bit.
std::shared_ptr<kerfwork::mesh_t> decimatedInModel(const zeGeom::CompactMesh& model,
                                                   const zeLinear::AffineMatrix& toWorld, int target)
{
  const std::shared_ptr<kerfwork::mesh_t> mesh = decimatedCopy(*compactMeshToOpenMesh(model), target);
  for (const auto v : mesh->vertices()) {
    const kerfwork::mesh_t::Point& p = mesh->point(v);
    const zeLinear::PointFlt own{float(p[0]), float(p[1]), float(p[2])};
    const zeLinear::PointFlt world{own.toPoint() * toWorld};
    mesh->set_point(v, kerfwork::mesh_t::Point(world.x, world.y, world.z));
  }
  return mesh;
}

// The estimate of a mesh of at most `target` vertices and the faces in
// proportion.
std::uint32_t decimatedBytes(const kerfwork::mesh_t& mesh, int target)
{
  const std::uint64_t vertices = mesh.n_vertices(), faces = mesh.n_faces();
  const std::uint64_t kept = target > 0 ? std::min<std::uint64_t>(vertices, target) : vertices;
  return voDMD::estimateMeshBytes(kept, vertices > 0 ? faces * kept / vertices : faces);
}

// The copy as its maker, with its estimate.
void setDecimatedCopy(voDMD::FabMesh& fab, std::shared_ptr<kerfwork::mesh_t> mesh, int target)
{
  const std::uint32_t bytes = decimatedBytes(*mesh, target);
  fab.setDecimatedMesh([mesh = std::move(mesh), target] { return decimatedCopy(*mesh, target); }, bytes);
}

struct Prepared {
  ze::Reference<zeGeom::CompactMesh> compact;
  std::shared_ptr<kerfwork::mesh_t> mesh;
  // The model's own mesh and its way to the world, when the prepared mesh is
  // that mesh moved there (no shrink-wrap); null otherwise.
  ze::Reference<zeGeom::CompactMesh> model;
  zeLinear::AffineMatrix toWorld;
};

Prepared prepare(FabPipeline* driver)
{
  voDMD::Mesh* model = driver->originalMesh();
  const auto* transform = model->owner()->findAttribute<voDMD::Transform>();
  const zeLinear::AffineMatrix toWorld = transform ? transform->getObjToWorld() : zeLinear::AffineMatrix(1.0);
  Prepared p;
  p.compact = model->numSubMeshes() > 0 ? worldCopy(*model->getSubMesh(0), toWorld)
                                        : ze::Reference<zeGeom::CompactMesh>(new zeGeom::CompactMesh);
  p.toWorld = toWorld;
  if (model->numSubMeshes() > 0 && !driver->prepParams()->shrinkWrap.get()) p.model = model->getSubMesh(0);
  if (driver->prepParams()->shrinkWrap.get()) {
    // The wrap's grid follows the model's size, so that its shape and its
    // work are those of a model of any other size.
    const kerfwork::mesh_ptr wrapped = shrinkWrapMesh(*compactMeshToOpenMesh(*p.compact), boxDiagonal(*p.compact) / 100);
    p.compact = openMeshToCompactMesh(*wrapped);
  }
  p.mesh = compactMeshToOpenMesh(*p.compact);
  return p;
}

}  // namespace

void fabUpdatePrepMesh(FabPipeline* driver)
{
  Prepared p;
  try {
    p = prepare(driver);
  } catch (const std::exception& e) {
    driver->pipelineData()->appendErrors({std::make_shared<kerfwork::exceptional_error_t>("preparation error", e)});
    return;
  }
  if (voDMD::FabMesh* fab = driver->fabMesh()) {
    voDMD::TypedMod<voDMD::FabMesh> mod(fab);
    fab->setMesh(p.mesh);
    fab->setTree([mesh = p.mesh] {
      return std::make_unique<voDMD::FabMesh::Tree>(kerfwork::mesh_triangle_tree(*mesh));
    });
    const int target = driver->prepParams()->decimationTarget.get();
    if (p.model)
      fab->setDecimatedMesh([model = p.model, toWorld = p.toWorld, target] {
        return decimatedInModel(*model, toWorld, target);
      }, decimatedBytes(*p.mesh, target));
    else
      setDecimatedCopy(*fab, p.mesh, target);
    mod.send();
  }
  voDMD::Mesh* prepared = driver->preppedMesh();
  voDMD::TypedMod<voDMD::Mesh> mod(prepared);
  if (prepared->numSubMeshes() == 0)
    prepared->addSubMesh(p.compact);
  else
    prepared->setSubMesh(0, p.compact);
  mod.send();
}

}  // namespace voDMA
