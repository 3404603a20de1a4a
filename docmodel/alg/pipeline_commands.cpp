#include "docmodel/alg/pipeline_commands.h"

#include "docmodel/alg/document_services.h"
#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/mesh_bridge.h"
#include "docmodel/core/create_functions.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"
#include "docmodel/core/transform.h"
#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_classes.h"
#include "docmodel/fab/fab_materials.h"
#include "docmodel/fab/fab_mesh.h"
#include "docmodel/fab/fab_panel_params.h"
#include "docmodel/fab/fab_panels.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/fab_slices.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/repair/find_mesh_errors.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/geomkit/bounding_box.h"
#include "platform/geomkit/compact_mesh.h"
#include "platform/geomkit/mesh_transform.h"

#include <cassert>
#include <exception>
#include <numbers>
#include <string>
#include <utility>

namespace voDMA {

namespace {

struct Size {
  double x = 0, y = 0, z = 0;
};

// Measures the mesh, then normalises it and scales it by 8, in place.
// The document's own copy of a given mesh: normalising the caller's mesh in
// place would outlast a transaction that is rolled back, and tie the
// caller's later edits of it to the model. A mesh handed over with its only
// reference is no one else's: it is taken as it is, which spares a copy of a
// large model.
ze::Reference<zeGeom::CompactMesh> ownCopy(ze::Reference<zeGeom::CompactMesh> given)
{
  if (given->refCount() == 1) return given;
  return ze::Reference<zeGeom::CompactMesh>(new zeGeom::CompactMesh(*given));
}

Size measureAndNormalize(zeGeom::CompactMesh& mesh)
{
  const zeGeom::BoundingBox box = zeGeom::meshBoundingBox(mesh);
  Size size;
  if (box.isValid()) {
    size = {double(box.maxPt().x) - box.minPt().x, double(box.maxPt().y) - box.minPt().y,
            double(box.maxPt().z) - box.minPt().z};
  }
  zeGeom::meshNormalizeVertices(mesh);
  zeGeom::meshTransform(mesh, zeLinear::AffineMatrixFlt(zeLinear::AffineMatrix(8.0)));
  return size;
}

void addSubMesh(voDMD::Mesh* target, const ze::Reference<zeGeom::CompactMesh>& mesh)
{
  voDMD::TypedMod<voDMD::Mesh> mod(target);
  target->addSubMesh(mesh);
  mod.send();
}

void setSubMesh0(voDMD::Mesh* target, const ze::Reference<zeGeom::CompactMesh>& mesh)
{
  voDMD::TypedMod<voDMD::Mesh> mod(target);
  target->setSubMesh(0, mesh);
  mod.send();
}

void addHidden(voDMD::Document& document, voDMD::Mesh* mesh)
{
  document.addObject(mesh->owner());
  voDMD::TypedMod<voDMD::Mesh> mod(mesh);
  mesh->setVisible(false);
  mod.send();
}

template <class F>
void changeTransform(voDMD::Mesh* model, F&& change)
{
  auto* transform = model->owner()->findAttribute<voDMD::Transform>();
  assert(transform);
  voDMD::TypedMod<voDMD::Transform> mod(transform);
  change(*transform);
  mod.send();
}

void storeSize(voDMD::FabPipeline* data, const Size& size)
{
  voDMD::TypedMod<voDMD::FabPipeline> mod(data);
  data->setOriginalSize(size.x, size.y, size.z);
  mod.send();
}

}  // namespace

FabPipeline* fabCreate(ze::Reference<zeGeom::CompactMesh> given)
{
  assert(given);
  voDMD::Document& document = currentDocument();
  const ze::Reference<zeGeom::CompactMesh> mesh = ownCopy(std::move(given));
  const Size size = measureAndNormalize(*mesh);

  voDMD::Mesh* model = voDMD::createMesh();
  addSubMesh(model, mesh);
  addHidden(document, model);

  voDMD::Mesh* prepared = voDMD::createFabPrepMesh();
  addSubMesh(prepared, mesh);
  auto* fabMesh = prepared->owner()->findAttribute<voDMD::FabMesh>();
  assert(fabMesh);
  {
    // Converted on its first read: the preparation stage makes the engine
    // mesh that the later stages read, so this one is seldom needed.
    voDMD::TypedMod<voDMD::FabMesh> mod(fabMesh);
    fabMesh->setMesh([mesh] { return compactMeshToOpenMesh(*mesh); },
                     voDMD::estimateMeshBytes(mesh->numVertices(), mesh->numTriangles()));
    mod.send();
  }
  addHidden(document, prepared);

  voDMD::FabSlices* slices = voDMD::createFabSlices();
  document.addObject(slices->owner());
  voDMD::FabPanels* panels = voDMD::createFabPanels();
  document.addObject(panels->owner());

  voDMD::FabPipeline* data = voDMD::createFabPipeline();
  {
    voDMD::TypedMod<voDMD::FabPipeline> mod(data);
    data->setOriginalMesh(model);
    data->setPreppedMesh(prepared);
    data->setSlices(slices);
    data->setPanels(panels);
    data->setOriginalSize(size.x, size.y, size.z);
    mod.send();
  }
  voDMD::Object* pipelineObject = data->owner();
  document.addObject(pipelineObject);
  slices->initialize(pipelineObject->findAttribute<voDMD::FabSliceParams>());
  panels->initialize(pipelineObject->findAttribute<voDMD::FabPanelParams>());
  return FabPipeline::acquire(data);
}

FabPipeline* fabFindPipeline()
{
  voDMD::FabPipeline* data = firstDocumentAttribute<voDMD::FabPipeline>(currentDocument());
  return data ? FabPipeline::acquire(data) : nullptr;
}

void fabSetMaterialByIndex(int index)
{
  FabPipeline* driver = fabFindPipeline();
  if (!driver || !driver->assembly()) return;
  const zeString::CString name = voDMD::fabGetMaterialByIndex(index);
  voDMD::TypedMod<voDMD::FabAssembly> mod(driver->assembly(), 2);
  driver->assembly()->setMaterialName(name);
  mod.send();
}

namespace {

// Nothing for the repair to mend: every triangle taken into the engine mesh
// (none degenerate, none refused for its orientation or a third face on an
// edge), no hole, every vertex one fan, no self-intersection, and the surface
// facing outward. Costs one triangle tree, a fraction of the repair's
// remeshing and intersection passes.
bool isSound(const zeGeom::CompactMesh& given, kerfwork::mesh_t& engine)
{
  if (static_cast<int>(engine.n_faces()) != given.numTriangles()) return false;
  for (const auto edge : engine.edges())
    if (engine.is_boundary(edge)) return false;
  for (const auto vertex : engine.vertices())
    if (!engine.is_manifold(vertex)) return false;
  return kerfwork::find_mesh_errors(engine).empty() && kerfwork::mesh_volume(engine) > 0;
}

}  // namespace

bool fabRepairMesh(zeGeom::CompactMesh& mesh, std::string* failure)
{
  try {
    kerfwork::mesh_ptr engine = compactMeshToOpenMesh(mesh);
    // A sound mesh stays exactly as it is: repairing it would only remesh it.
    if (isSound(mesh, *engine)) return true;
    engine = makeManifold(*engine, 1e-8, 0.0001);
    engine = repairMesh(*engine);
    ze::Reference<zeGeom::CompactMesh> repaired = openMeshToCompactMesh(*engine);
    repaired->swap(mesh);
    return true;
  } catch (const std::exception& e) {
    if (failure) *failure = e.what();
    return false;
  } catch (...) {
    if (failure) *failure = "the repair failed";
    return false;
  }
}

bool fabRepairMesh(FabPipeline* driver)
{
  // A new mesh object, so that undo brings back the model as it was (the
  // document never changes a stored sub-mesh in place).
  voDMD::Mesh* model = driver->originalMesh();
  ze::Reference<zeGeom::CompactMesh> mesh(new zeGeom::CompactMesh(*model->getSubMesh(0)));
  if (!fabRepairMesh(*mesh)) return false;
  setSubMesh0(model, mesh);
  return true;
}

void fabReplaceOriginalMesh(FabPipeline* driver, ze::Reference<zeGeom::CompactMesh> given)
{
  assert(given);
  // Normalised before the sends below: with the driver enabled they run
  // stage 1, which must see the mesh as it stays.
  const ze::Reference<zeGeom::CompactMesh> mesh = ownCopy(std::move(given));
  const Size size = measureAndNormalize(*mesh);
  setSubMesh0(driver->originalMesh(), mesh);
  changeTransform(driver->originalMesh(), [](voDMD::Transform& t) { t.assign(zeLinear::AffineMatrix(1.0)); });
  storeSize(driver->pipelineData(), size);
}

void fabRotateModel(FabPipeline* driver)
{
  zeLinear::AffineMatrix turn(1.0);
  turn.rotateX(std::numbers::pi / 2);
  changeTransform(driver->originalMesh(), [&](voDMD::Transform& t) { t.apply(turn); });
}

}  // namespace voDMA
