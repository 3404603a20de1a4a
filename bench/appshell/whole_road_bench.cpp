// The whole road, as the command-line shell runs it, on a torus of one
// million triangles made 20 inches across: a session and a document, the
// pipeline made from the mesh, then the recompute driver's stages and the
// plans, stacked (0.5-inch stock) and interlocked (ten slices to the longer
// extent, 0.25-inch stock) on 48 x 24 inch sheets.
//
// The driver runs its stages itself; they are timed through the stage table
// (ScopedFabStages), each one wrapped around the engine's own. Counters, in
// seconds: create_s (the pipeline from the mesh: normalisation and the
// engine mesh), prep_s (stage 1: prepared mesh, triangle tree,
// decimation), positions_s (the uniform slice positions, interlocked only),
// slices_s (stage 2: slicing and part making), layout_s (stage 4),
// print_s (EPS, DXF and PDF plans into a temporary folder); each its own
// time, without the stages the driver runs inside it. Memory: peak_heap_MB
// is the most heap held at once during the road beyond what was held before
// it; each step's peak beyond its start, nested steps included, is
// <step>_heap_MB;
// max_rss_MB is the process's peak resident size so far (the mesh kept
// between runs included). Engine progress lines are silenced.

#include "bench/docmodel/compact_torus.h"
#include "bench/heap_peak.h"
#include "bench/quiet_stdout.h"
#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/layout_printing.h"
#include "docmodel/alg/pipeline_commands.h"
#include "docmodel/alg/slice_setup.h"
#include "docmodel/alg/stages.h"
#include "docmodel/alg/startup.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"
#include "docmodel/core/transform.h"
#include "docmodel/fab/fab_layout.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/fab_slices.h"
#include "platform/appshell/session.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

// Time and heap of the named steps of one road. The driver runs the next
// stage inside the send that ends the one before, so steps nest: a step's
// time is its own, without the steps inside it; its heap peak includes them.
struct road_meter {
  std::map<std::string, double> seconds, heap_mb;
  std::size_t base = bench::detail::heap_now.load(), peak = 0;
  std::vector<double> inner;  // per open step: the time of the steps inside it

  template <typename F>
  void measure(const std::string& step, F&& f)
  {
    const std::size_t before = bench::detail::heap_now.load();
    const auto start = std::chrono::steady_clock::now();
    inner.push_back(0);
    const std::size_t own = bench::heap_peak_since(f);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    seconds[step] += elapsed - inner.back();
    inner.pop_back();
    if (!inner.empty())
      inner.back() += elapsed;
    heap_mb[step] = std::max(heap_mb[step], double(own) / (1 << 20));
    peak = std::max(peak, before - std::min(before, base) + own);
  }

  // The driver's stages, each wrapped in a measurement.
  voDMA::FabStageFunctions stages()
  {
    voDMA::FabStageFunctions s = voDMA::fabStageFunctions();
    const auto wrap = [this](const char* step, voDMA::FabStageFunctions::Stage& stage) {
      stage = [this, step, inner = stage](voDMA::FabPipeline* driver) { measure(step, [&] { inner(driver); }); };
    };
    wrap("prep", s.prepMesh);
    wrap("slices", s.slices);
    wrap("layout", s.layout);
    wrap("positions", s.sliceUniform);
    return s;
  }
};

// A folder of its own for the plans and the cache's pages, removed after.
struct scratch_folder {
  fs::path path;
  scratch_folder() : path(fs::temp_directory_path() / ("whole-road-" + std::to_string(std::random_device()())))
  {
    fs::create_directories(path);
  }
  ~scratch_folder()
  {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

struct road {
  bool interlocked;
  double stock_depth;
};

void setUp(voDMA::FabPipeline* driver, const road& r)
{
  voDMD::FabParams* general = driver->fabParams();
  {
    voDMD::TypedMod<voDMD::FabParams> mod(general);
    general->units.set(zeString::CString("in"), &mod);
    general->stockWidth.set(48.0, &mod);
    general->stockHeight.set(24.0, &mod);
    general->stockDepth.set(r.stock_depth, &mod);
    mod.send();
  }
  // The model arrives 8 units across; make it 20 inches.
  auto* transform = driver->originalMesh()->owner()->findAttribute<voDMD::Transform>();
  {
    voDMD::TypedMod<voDMD::Transform> mod(transform);
    transform->assign(zeLinear::AffineMatrix(20.0 / 8.0));
    mod.send();
  }
  voDMD::FabPipeline* data = driver->pipelineData();
  {
    voDMD::TypedMod<voDMD::FabPipeline> mod(data);
    data->setMode(1);
    mod.send();
  }
  voDMD::FabSliceParams* slicing = driver->sliceParams();
  voDMD::TypedMod<voDMD::FabSliceParams> mod(slicing);
  slicing->setMode(r.interlocked ? voDMD::FabSliceParams::LinearPath : voDMD::FabSliceParams::Stacked);
  mod.send();
}

void whole_road(benchmark::State& state, road r)
{
  road_meter total;
  std::size_t slices = 0, parts = 0, sheets = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ze::Reference<zeGeom::CompactMesh> mesh = bench::compact_torus();
    state.ResumeTiming();
    scratch_folder folder;
    road_meter meter;
    const voDMA::ScopedFabStages timed(meter.stages());
    {
      const bench::quiet_stdout quiet;
      voQUI::Session session(folder.path.string().c_str());
      voDMA::initialize();
      session.newDocument();
      voDMA::FabPipeline* driver = nullptr;
      session.transaction([&] {
        meter.measure("create", [&] { driver = voDMA::fabCreate(mesh); });
        setUp(driver, r);
        if (!r.interlocked) {
          driver->enable(true);
          return;
        }
        // As the shell does: the positions need the prepared mesh.
        driver->disableStages(voDMA::FabPipeline::ConstructionStage);
        driver->enable(true);
        meter.measure("positions", [&] { voDMA::fabSliceUniform(driver, 10); });
        driver->enableStages(voDMA::FabPipeline::ConstructionStage);
      });
      slices = std::size_t(driver->slices()->getNumSlices());
      parts = std::size_t(driver->slices()->getNumParts());
      sheets = std::size_t(driver->layout()->getNumSheets());
      if (sheets == 0)
        throw std::runtime_error("no sheets");
      meter.measure("print", [&] {
        const std::string plan = (folder.path / "plan").string();
        if (!voDMA::fabPrintLayoutEPS(driver, (plan + ".eps").c_str(), false) ||
            !voDMA::fabPrintLayoutDXF(driver, (plan + ".dxf").c_str(), false) ||
            !voDMA::fabPrintLayoutPDF(driver, (plan + ".pdf").c_str()))
          throw std::runtime_error("a plan was not written");
      });
      session.closeDocument();
    }
    for (const auto& [step, s] : meter.seconds)
      total.seconds[step] += s;
    for (const auto& [step, mb] : meter.heap_mb)
      total.heap_mb[step] = std::max(total.heap_mb[step], mb);
    total.peak = std::max(total.peak, meter.peak);
  }
  const double runs = double(state.iterations());
  for (const auto& [step, s] : total.seconds) {
    state.counters[step + "_s"] = s / runs;
    state.counters[step + "_heap_MB"] = total.heap_mb[step];
  }
  state.counters["peak_heap_MB"] = double(total.peak) / (1 << 20);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["max_rss_MB"] = double(usage.ru_maxrss) / 1024;
  state.counters["slices"] = double(slices);
  state.counters["parts"] = double(parts);
  state.counters["sheets"] = double(sheets);
}

BENCHMARK_CAPTURE(whole_road, stacked, road{false, 0.5})->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(whole_road, interlocked, road{true, 0.25})->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
