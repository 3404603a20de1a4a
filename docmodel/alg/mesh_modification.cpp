/*
 * Replaces the first sub-mesh of a pipeline's model with a hollowed, thickened or shrink-wrapped
 * one. Each entry function at the end builds an operation, runs it and finalizes it on the calling
 * thread. The run converts the source captured at construction to an engine mesh, changes that in
 * place and converts it back; finalize then stores the outcome in the document. The two steps
 * share state only through the implementation object, so finalize has nothing to store until a run
 * has succeeded.
 */
#include "docmodel/alg/mesh_modification.h"

#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/mesh_bridge.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/modification.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/repair/hollow_thicken.h"
#include "kerfwork/repair/shrink_wrap.h"
#include "platform/geomkit/compact_mesh.h"

#include <algorithm>

namespace voDMA {

// State shared by an operation and its copies: `working` lives only during a run, while `result`
// stays until the next run replaces or clears it.
class FabModifyMesh::ModifyImpl : public ze::ImplBase {
public:
  ModType type;
  FabPipeline* driver;
  double setting;
  const zeGeom::CompactMesh* source;
  kerfwork::mesh_ptr working;
  ze::Reference<zeGeom::CompactMesh> result;

  ModifyImpl(ModType t, FabPipeline* d, double s)
      : type(t), driver(d), setting(s), source(d->originalMesh()->getSubMesh(0))
  {
  }
};

namespace {

zeLinear::Vector workingSize(const kerfwork::mesh_t& mesh)
{
  const kerfwork::vec_t<3> dims = kerfwork::mesh_bounding_box(mesh).dims();
  return zeLinear::Vector(dims.x(), dims.y(), dims.z());
}

double smallest(const zeLinear::Vector& v) { return std::min({v.x, v.y, v.z}); }

// Releases the working mesh however the operation ends.
struct ReleaseWorking {
  kerfwork::mesh_ptr& working;
  ~ReleaseWorking() { working.reset(); }
};

template <FabModifyMesh::ModType type>
bool modify(FabPipeline* driver, double setting)
{
  FabModifyMesh operation(type, driver, setting);
  operation.runAsyncOperation();
  return operation.finalize();
}

}  // namespace

FabModifyMesh::FabModifyMesh(ModType type, FabPipeline* driver, double setting)
    : impl_(new ModifyImpl(type, driver, setting)), owns_(true)
{
}

FabModifyMesh::FabModifyMesh(const FabModifyMesh& other) : ze::ReferenceCount(other), impl_(other.impl_), owns_(false) {}

FabModifyMesh::~FabModifyMesh()
{
  if (owns_) delete impl_;
}

void FabModifyMesh::runAsyncOperation()
{
  // Declared outside the try block, so the engine mesh is released after the conversion back has
  // read it, and after a failure too.
  ReleaseWorking release{impl_->working};
  try {
    impl_->working = compactMeshToOpenMesh(*impl_->source);
    switch (impl_->type) {
    case Hollow: hollow(); break;
    case Thicken: thicken(); break;
    case ShrinkWrap: shrinkWrap(); break;
    }
    if (impl_->working->n_faces() > 0)
      impl_->result = openMeshToCompactMesh(*impl_->working);
    else
      impl_->result.reset();
  } catch (...) {
    // Drops the result of an earlier run as well, so finalize cannot store an outdated mesh after
    // a failed one.
    impl_->result.reset();
  }
}

bool FabModifyMesh::finalize()
{
  if (!impl_->result) return false;
  voDMD::Mesh* model = impl_->driver->originalMesh();
  voDMD::TypedMod<voDMD::Mesh> mod(model);
  model->setSubMesh(0, impl_->result);
  mod.send();
  return true;
}

void FabModifyMesh::hollow()
{
  kerfwork::mesh_t& mesh = *impl_->working;
  kerfwork::hollow_mesh(mesh, fabHollowDistance(impl_->setting, workingSize(mesh)), 200);
}

void FabModifyMesh::thicken()
{
  kerfwork::mesh_t& mesh = *impl_->working;
  kerfwork::thicken_mesh(mesh, fabThickenDistance(impl_->setting, workingSize(mesh)), 100);
}

void FabModifyMesh::shrinkWrap()
{
  kerfwork::mesh_t& mesh = *impl_->working;
  const zeLinear::Vector size = workingSize(mesh);
  const double d = size.length();
  // For a 3 x 4 x 12 box d is 13: setting 0.5 gives the distance 0.5 * 3 * 0.5 = 0.75, with
  // spacing bounds 0.065 and 0.65.
  kerfwork::shrink_wrap(mesh, impl_->setting * smallest(size) * 0.5, d / 200, d / 20, false);
}

bool fabHollowedMesh(FabPipeline* driver, double setting) { return modify<FabModifyMesh::Hollow>(driver, setting); }
bool fabThickenMesh(FabPipeline* driver, double setting) { return modify<FabModifyMesh::Thicken>(driver, setting); }
bool fabShrinkWrapMesh(FabPipeline* driver, double setting)
{
  return modify<FabModifyMesh::ShrinkWrap>(driver, setting);
}

double fabHollowDistance(double setting, const zeLinear::Vector& size)
{
  // With m = 10, b is 0.1 and c is 0.49, so the distance runs from 0.59 at setting 0 through 2.55
  // at 0.5 to 4.51 at 1, short of the half width 5.
  const double t = std::clamp(setting, 0.0, 1.0);
  const double m = smallest(size);
  const double b = 2 * m / 200;
  const double c = (m / 2 - b) * 0.1;
  return (b + c) * (1 - t) + t * (m / 2 - c);
}

double fabThickenDistance(double setting, const zeLinear::Vector& size) { return size.length() * setting * 0.25; }

}  // namespace voDMA
