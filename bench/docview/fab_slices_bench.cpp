// The slices draw's emission of 300 slices of 5 parts, each part with one cap
// and one ribbon of 1000 triangles: first with the ribbon cache filled anew
// (flat-shaded copies and strips of 1.5 million triangles), then after a
// selection change, which re-emits from the kept cache. Then one animation
// frame of the assembly preview of 200 x 5 = 1000 plywood parts (a new shader
// and image key per cap and ribbon, every frame). No public tool does these
// jobs; they are measured alone.

#include "docview/draw/selectors.h"
#include "docview/fab/fab_assembly_draw.h"
#include "platform/appshell/drawing_services.h"
#include "platform/appshell/session.h"

#include "docmodel/core/document.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"
#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_classes.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/fab_slices.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/slicer/slice.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int slicesCount = 300, partsPerSlice = 5, ribbonHalf = 500;  // 2 * 500 = 1000 triangles
constexpr int assemblySlices = 200;

// A band of 2 * n triangles, like a part's side wall.
ze::Reference<zeGeom::CompactMesh> band(int n)
{
  ze::Reference<zeGeom::CompactMesh> m = new zeGeom::CompactMesh(2 * (n + 1));
  for (int i = 0; i <= n; ++i) {
    m->getVertices()[2 * i] = {std::cos(i * 0.0125f), std::sin(i * 0.0125f), -0.1f};
    m->getVertices()[2 * i + 1] = {std::cos(i * 0.0125f), std::sin(i * 0.0125f), 0.1f};
  }
  m->resizeTriangles(2 * n);
  for (int i = 0; i < n; ++i) {
    m->getTriangle(2 * i) = {2 * i, 2 * i + 2, 2 * i + 1};
    m->getTriangle(2 * i + 1) = {2 * i + 1, 2 * i + 2, 2 * i + 3};
  }
  return m;
}

struct Shell {
  voQUI::Session session;
  std::unique_ptr<voQUI::DrawingServices> services;
  voDMD::FabSlices* slices = nullptr;

  explicit Shell(int count = slicesCount, int ribbon = ribbonHalf)
  {
    session.newDocument();
    services = std::make_unique<voQUI::DrawingServices>(session);
    session.transaction([&] {
      voDMD::FabPipeline* pipeline = voDMD::createFabPipeline();
      slices = voDMD::createFabSlices();
      session.document()->addObject(pipeline->owner());
      slices->initialize(pipeline->owner()->findAttribute<voDMD::FabSliceParams>());
      session.document()->addObject(slices->owner());
    });
    session.transaction([&] {
      voDMD::TypedMod<voDMD::FabSlices> mod(slices);
      voDMD::FabSlices::SliceList list;
      voDMD::FabSlices::PartList parts, biscuits;
      voDMD::FabSlices::PartToSlice partToSlice;
      for (int s = 0; s < count; ++s) {
        std::vector<std::shared_ptr<kerfwork::part_t>> own;
        for (int p = 0; p < partsPerSlice; ++p) own.push_back(std::make_shared<kerfwork::part_t>(1.0, 0.0));
        list.push_back(std::make_shared<kerfwork::slice_t>("", kerfwork::mat_t<3>::id(), s, 0.1 * s, own));
        for (const auto& part : own) {
          parts.push_back(part);
          partToSlice[part] = list.back();
        }
      }
      slices->reset(list, parts, biscuits, partToSlice);
      for (int s = 0; s < count; ++s) {
        voDMD::FabSlices::Tessellations records;
        for (int p = 0; p < partsPerSlice; ++p) {
          voDMD::MeshList caps{band(8)}, lines, ribbons{band(ribbon)};
          records.push_back(voDMD::FabPartTessellation::create(caps, lines, ribbons));
        }
        slices->resetSliceTessellation(s, records);
      }
      mod.send();
    });
    services->documentDraw().draw();
  }
  ~Shell() { services.reset(); }
};

void docview_fab_slices_first(benchmark::State& state)
{
  Shell shell;
  for (auto _ : state) {
    shell.services->documentDraw().resetDraw(shell.slices->owner());  // a fresh draw, its cache empty
    shell.services->documentDraw().draw();
  }
}
BENCHMARK(docview_fab_slices_first)->Unit(benchmark::kMillisecond)->Iterations(3);

void docview_fab_slices_after_selection(benchmark::State& state)
{
  Shell shell;
  int slice = 0;
  for (auto _ : state) {
    voDMG::SelectionSet none;
    shell.services->selection().assign(none);
    voDMG::ObjectSelector(shell.services->selection()).add(shell.slices->subObject(slice++ % slicesCount));
    shell.services->documentDraw().draw();
  }
}
BENCHMARK(docview_fab_slices_after_selection)->Unit(benchmark::kMillisecond)->Iterations(20);

void docview_fab_assembly_frame(benchmark::State& state)
{
  Shell shell(assemblySlices, 25);
  voDMD::FabAssembly* assembly = shell.slices->owner()->findAttribute<voDMD::FabAssembly>();
  shell.session.transaction([&] {
    voDMD::TypedMod<voDMD::FabAssembly> mod(assembly, 1);
    voDMD::FabAssembly::Parts parts;
    for (int s = 0; s < assemblySlices; ++s)
      for (int p = 0; p < partsPerSlice; ++p)
        parts.push_back(voDMD::AssembledPart::create(s, p, shell.slices->getSlice(s)->parts[std::size_t(p)],
                                                     shell.slices->getSlice(s), 0));
    assembly->reset(parts);
    assembly->setMaterialName("Plywood");
    mod.send();
  });
  auto* draw = new voDMG::FabAssemblyDraw(&shell.services->documentDraw(), shell.slices->owner());
  shell.services->documentDraw().setDraw(shell.slices->owner(), draw);
  shell.services->documentDraw().draw();
  for (auto _ : state) {
    draw->setModified();  // what every animation frame does
    shell.services->documentDraw().draw();
  }
}
BENCHMARK(docview_fab_assembly_frame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
