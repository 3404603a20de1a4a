#include "docmodel/alg/stage_slices.h"

#include "corekit/debug.h"
#include "docmodel/alg/engine_options.h"
#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/part_meshes.h"
#include "docmodel/alg/spline_path.h"
#include "docmodel/alg/stages.h"
#include "docmodel/core/bounding_box.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/object.h"
#include "docmodel/fab/fab_mesh.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_part_tessellation.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_slice_params.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/mat.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/slicer/part_making.h"
#include "kerfwork/slicer/slice.h"
#include "kerfwork/slicer/slicer.h"

#include <cmath>
#include <exception>

namespace voDMA {

namespace {

using kerfwork::vec_t;

struct SlicingResult {
  voDMD::FabSlices::SliceList slices;
  voDMD::FabSlices::PartList parts;
  voDMD::FabSlices::PartList biscuits;
  kerfwork::errors_t errors;
};

kerfwork::mat_t<3> slicingFrame(const kerfwork::prop_manager& props)
{
  const auto normal = props.get<vec_t<3>>("slice_normal");
  const auto up = props.get<vec_t<3>>("slice_up");
  return kerfwork::mat_t<3>::from_columns(kerfwork::cross(up, normal), up, normal);
}

// Radial slices turn about the axis through the frame's origin along its
// normal. A frame whose origin is still the world's has not been placed by
// anyone, and the model need not lie about the world origin: such a frame
// turns them about the middle of the model's box instead. An engine option
// setting radial_center is applied afterwards and wins.
void centreRadialAxis(const voDMD::FabSliceParams& params, const voDMD::FabMesh& fab, kerfwork::prop_manager& props)
{
  const zeLinear::Vector origin = params.frame.get().getTranslation();
  if (!params.isRadialPath() || origin.x != 0 || origin.y != 0 || origin.z != 0) return;
  const kerfwork::box_t<3>& box = fab.tree()->bounding_box();
  if (!box.empty()) props.set("radial_center", box.center());
}

SlicingResult slice(FabPipeline* driver)
{
  SlicingResult r;
  std::shared_ptr<kerfwork::prop_manager> props = driver->fabParams()->createPropManager();
  driver->sliceParams()->addProperties(props);
  const voDMD::FabMesh* fab = driver->fabMesh();
  const auto mesh = fab ? fab->mesh() : nullptr;
  if (!mesh || !fab->tree()) return r;
  const voDMD::FabSliceParams* params = driver->sliceParams();
  centreRadialAxis(*params, *fab, *props);
  fabApplyEngineOptions(*props);
  if (params->isSplinePath()) {
    FabSpline spline;
    spline.init(params->splinePoints.get(), params->frame.get());
    r.slices = kerfwork::slicer::slice_mesh_along_path(*fab->tree(), *props, slicingFrame(*props),
                                                       *spline.getSplinePath());
  } else {
    r.slices = kerfwork::slicer::slice_mesh(*fab->tree(), *props, slicingFrame(*props));
  }
  kerfwork::slicer::make_parts(mesh, *props, r.slices, r.biscuits, r.parts, r.errors, 0);
  return r;
}

void reportErrors(const SlicingResult& r)
{
  reportPartSpecificErrors(r.slices);
  voSupport::DebugPrint print("voDMA::fabUpdateSlices", voSupport::DebugCode::Fabrication);
  for (const auto& e : r.errors) print("Slicing error: %s", e->message().c_str());
}

voDMD::FabSlices::PartToSlice partToSlice(const voDMD::FabSlices::SliceList& slices)
{
  voDMD::FabSlices::PartToSlice map;
  for (const auto& s : slices)
    for (const auto& part : s->parts) map[part] = s;
  return map;
}

// Simplification tolerance of the part outlines: 1e-5 of the prepared
// model's world-space diagonal (0 without a box: nothing is simplified away).
double partMeshTolerance(const FabPipeline* driver)
{
  const voDMD::Mesh* prepared = driver->preppedMesh();
  const auto* box = prepared ? prepared->owner()->findAttribute<voDMD::BoundingBox>() : nullptr;
  if (!box) return 0;
  const zeLinear::Range3d world = box->getWorldSpace();
  if (world.isEmpty()) return 0;
  const double diagonal = (world.getMax() - world.getMin()).length();
  return std::isfinite(diagonal) ? 0.00001 * diagonal : 0;
}

}  // namespace

void reportPartSpecificErrors(const voDMD::FabSlices::SliceList& slices)
{
  voSupport::DebugPrint print("voDMA::reportPartSpecificErrors", voSupport::DebugCode::Fabrication);
  for (const auto& s : slices)
    for (const auto& part : s->parts) {
      if (part->errors.empty()) continue;
      print("Part %s has %d errors:", part->name.c_str(), static_cast<int>(part->errors.size()));
      for (const auto& e : part->errors) print("%s", e->message().c_str());
    }
}

void fabSlicesToMeshes(FabPipeline* driver, voDMD::TypedMod<voDMD::FabSlices>&)
{
  voDMD::FabSlices* slices = driver->slices();
  const double tolerance = partMeshTolerance(driver);
  for (int i = 0; i < slices->getNumSlices(); ++i) {
    const voDMD::FabSlices::SlicePtr slice = slices->getSlice(i);
    // The length of halfThickness(i), taken as the exact value the exports
    // lift the caps by, so that caps and ribbons meet bit for bit.
    const double h = slices->scalarHalfThickness();
    voDMD::FabSlices::Tessellations list;
    for (std::size_t j = 0; j < slice->parts.size(); ++j) {
      const TessellatePart part(slice, static_cast<int>(j), tolerance);
      voDMD::FabPartTessellation::Meshes caps, lines, ribbons;
      part.computeCapsWithBoundaries(caps);
      part.computeRibbons(h, ribbons);
      list.push_back(voDMD::FabPartTessellation::create(caps, lines, ribbons));
    }
    slices->resetSliceTessellation(i, list);
  }
  slices->resetComponents(driver->pipelineData());
}

void fabUpdateSlices(FabPipeline* driver)
{
  SlicingResult r;
  try {
    r = slice(driver);
  } catch (const std::exception& e) {
    r = SlicingResult{};
    r.errors.push_back(std::make_shared<kerfwork::exceptional_error_t>("slicing error", e));
  }
  reportErrors(r);
  voDMD::FabSlices::PartToSlice map = partToSlice(r.slices);
  voDMD::FabSlices* slices = driver->slices();
  voDMD::TypedMod<voDMD::FabSlices> mod(slices);
  try {
    slices->reset(r.slices, r.parts, r.biscuits, map);
    driver->pipelineData()->clearErrors();
    driver->pipelineData()->appendErrors(r.errors);
    fabSlicesToMeshes(driver, mod);
  } catch (const std::exception& e) {
    // Nothing is sent: the next stages keep to what they had.
    driver->pipelineData()->appendErrors({std::make_shared<kerfwork::exceptional_error_t>("slicing error", e)});
    return;
  }
  mod.send();
}

}  // namespace voDMA
