/*
 * Lays the slices' parts out on stock sheets and stores the result in the driver's layout.
 * fabUpdateLayout builds the engine parameters, runs the slicer's layout and hands the last frame
 * to leaveOutPartsOutsideStock, which tests placements with partOutsideStock and marks the parts
 * it removes. fabStoreLayout then publishes the frame, even an empty one after a failure. The
 * errors gathered on the way reach the pipeline last.
 */
#include "docmodel/alg/stage_layout.h"

#include "corekit/debug.h"
#include "docmodel/alg/engine_options.h"
#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/stages.h"
#include "docmodel/core/modification.h"
#include "docmodel/fab/fab_errors.h"
#include "docmodel/fab/fab_layout.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/fab_slices.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/slicer/slice_layout.h"
#include "platform/basekit/linear/tolerance.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

namespace voDMA {

using kerfwork::vec_t;

// The corner box.min lands on margin + position and the outline turns about it. With margin (1,
// 1), position (2, 3) and 90 degrees, the point box.min + (4, 0) lands on (3, 8).
bool partOutsideStock(const kerfwork::LayoutInfo& placement, const vec_t<2>& margin, const vec_t<2>& stock)
{
  if (!placement.part || placement.part->polygons.empty()) return false;
  const kerfwork::part_t& part = *placement.part;
  const double radians = placement.angle * std::numbers::pi / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  const vec_t<2> origin = margin + placement.position;
  const double tol = zeLinear::epsilonTol;
  for (const vec_t<2>& p : part.polygons.front()) {
    const vec_t<2> d = p - part.box.min;
    const double x = origin.x() + c * d.x() - s * d.y();
    const double y = origin.y() + s * d.x() + c * d.y();
    if (x < -tol || y < -tol || x > stock.x() + tol || y > stock.y() + tol) return true;
  }
  return false;
}

void leaveOutPartsOutsideStock(const std::vector<std::shared_ptr<kerfwork::part_t>>& parts, kerfwork::layout_t& layout,
                               const vec_t<2>& margin, const vec_t<2>& stock)
{
  // The marks sit on shared parts that outlive a layout, so they go from the whole list first,
  // including parts the new layout did not place.
  for (const auto& part : parts)
    if (part) std::erase_if(part->errors, [](const auto& e) { return voDMD::isPartTooLarge(e); });
  for (auto& sheet : layout)
    std::erase_if(sheet, [&](const kerfwork::LayoutInfo& placement) {
      if (!partOutsideStock(placement, margin, stock)) return false;
      placement.part->errors.push_back(std::make_shared<voDMD::part_too_large_error_t>());
      return true;
    });
  std::erase_if(layout, [](const auto& sheet) { return sheet.empty(); });
}

void fabStoreLayout(FabPipeline* driver, kerfwork::layout_t& layout)
{
  voDMD::TypedMod<voDMD::FabLayout> mod(driver->layout());
  driver->layout()->reset(layout);
  mod.send();
}

void fabUpdateLayout(FabPipeline* driver)
{
  const voDMD::FabSlices::PartList& parts = driver->slices()->allParts();
  std::vector<kerfwork::layout_t> frames;
  kerfwork::errors_t errors;
  kerfwork::layout_t last;
  try {
    std::shared_ptr<kerfwork::prop_manager> props = driver->fabParams()->createPropManager();
    driver->sliceParams()->addProperties(props);
    fabApplyEngineOptions(*props);
    if (!kerfwork::slicer::layout_slices(*props, frames, parts, errors, 0)) {
      voSupport::DebugPrint print("voDMA::fabUpdateLayout", voSupport::DebugCode::Fabrication);
      print("LAYOUT FAILED");
    }
    const vec_t<2> stock{props->get<double>("stock_width"), props->get<double>("stock_height")};
    // Half the difference on both sides centres the page: a 24 x 18 stock with a 23 x 17 sheet
    // gives (0.5, 0.5).
    const vec_t<2> margin = (stock - kerfwork::slicer::sheet_size(*props)) * 0.5;
    // A false result above does not stop the stage, so a frame it left is still used.
    if (!frames.empty()) last = std::move(frames.back());
    leaveOutPartsOutsideStock(parts, last, margin, stock);
  } catch (const std::exception& e) {
    // The exception may come after the frame was moved in, so a half-checked layout is dropped
    // here.
    last.clear();
    errors.push_back(std::make_shared<kerfwork::exceptional_error_t>("part layout", e));
  }
  // The store's send runs whatever listens to the layout; what it throws is
  // this stage's failure too, not one of the slices' send that ran the stage.
  try {
    fabStoreLayout(driver, last);
  } catch (const std::exception& e) {
    errors.push_back(std::make_shared<kerfwork::exceptional_error_t>("part layout", e));
  }
  driver->pipelineData()->appendErrors(errors);
}

}  // namespace voDMA
