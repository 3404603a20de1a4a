// whole_road_bench [--runs N] [--sizes N,N,...] [--only C,C,...] [--threads N] [--ascii] [--rough]
//                  [FILE.stl...]
//
// The whole road from a mesh file to cutting plans, as the command-line
// shell runs it, for every construction (stacked, interlocked, radial,
// panels), beside Slic3r's `--export-svg` of as many layers of the same file
// (Debian's slic3r, when it is on the PATH; a peer only, never linked).
//
// Inputs: the given files, or else tori of radii 3 and 1 (twice as many
// quads around as across, each split in two) of about 10^3, 10^4, 10^5 and
// 10^6 triangles (--sizes), written as binary STL (ASCII with --ascii) into a
// temporary folder; with --rough, beside each torus the same torus made rough
// as a scan is (every vertex moved along its tube radius by up to +-0.005,
// the same shifts in every run: bench_meshes.h). Each run of ours is a child process of its own
// (`--road CONSTRUCTION FILE THREADS`), so its peak resident size is its own: it
// reads the mesh with read_mesh (timed: the read stage, and the measure the
// whole road is set against), makes the pipeline as the shell does (inches,
// 48 x 24 sheets, the model 20 inches across; 0.5-inch stock stacked, 0.25
// interlocked and radial with ten slices to the longer extent, 0.03 panels),
// runs the recompute driver, whose stages are timed through the stage table,
// and writes EPS, DXF and PDF plans. Slic3r slices the file as it is, with
// the layer height that gives as many layers over its height as our run made
// slices, on as many threads as ours may use (all the machine offers, or
// --threads). Ours and the peer alternate, --runs times (default 3); each
// figure is the median.
//
// One line per input and construction:
//   FILE CONSTRUCTION triangles=... read_s=... create_s=... prep_s=...
//   positions_s=... slices_s=... layout_s=... print_s=... total_s=...
//   x_read=... cores=... peak_MB=... MB_per_Mtri=... slices=... parts=...
//   sheets=... [slic3r_s=... slic3r_peak_MB=... x_slic3r=...] [exp=...]
// total_s is the wall time of the road from the read to the last plan;
// x_read = total_s / read_s; cores = processor time / wall time of the road
// (threads at work on average; the machine offers threads=...); peak_MB the
// child's peak resident size; x_slic3r = total_s / slic3r_s; exp the growth
// exponent of total_s from the previous input of the same construction
// (log ratio of times over log ratio of triangle counts), smooth and rough
// tori apart.

#include "bench/kerfwork/bench_meshes.h"
#include "bench/kerfwork/bench_torus.h"
#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/layout_printing.h"
#include "docmodel/alg/mesh_bridge.h"
#include "docmodel/alg/pipeline_commands.h"
#include "docmodel/alg/slice_setup.h"
#include "docmodel/alg/stages.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"
#include "docmodel/core/transform.h"
#include "docmodel/fab/fab_layout.h"
#include "docmodel/fab/fab_panel_params.h"
#include "docmodel/fab/fab_panels.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/fab_slices.h"
#include "kerfwork/base/log.h"
#include "kerfwork/base/parallel_for.h"
#include "kerfwork/mesh/mesh_io.h"
#include "kerfwork/mesh/stl_io.h"
#include "platform/appshell/session.h"
#include "platform/winapi/winapi.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;
using figures_t = std::map<std::string, double>;

const char* const constructions[] = {"stacked", "interlocked", "radial", "panels"};

double seconds_since(clock_type::time_point start)
{
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

double process_cpu_s()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// A folder of its own, removed after.
struct scratch_folder {
  fs::path path;
  explicit scratch_folder(const std::string& name)
      : path(fs::temp_directory_path() / (name + "-" + std::to_string(std::random_device()())))
  {
    fs::create_directories(path);
  }
  ~scratch_folder()
  {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// ---- One road, in the child ----

// The most this process has held resident since it started its program. Not
// getrusage's figure, which a spawned child inherits from its parent.
long peak_resident_kb()
{
  std::FILE* status = std::fopen("/proc/self/status", "r");
  long kb = 0;
  char line[256];
  while (status && std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
      break;
  if (status)
    std::fclose(status);
  return kb;
}

// The driver's stages, each timed; a stage's time is its own, without the
// stages the driver runs inside it (the next stage starts inside the send
// that ends the one before).
struct stage_clock {
  figures_t seconds;
  std::vector<double> inner;

  template <typename F>
  void measure(const std::string& step, F&& f)
  {
    const auto start = clock_type::now();
    inner.push_back(0);
    f();
    const double elapsed = seconds_since(start);
    seconds[step] += elapsed - inner.back();
    inner.pop_back();
    if (!inner.empty())
      inner.back() += elapsed;
  }

  voDMA::FabStageFunctions stages()
  {
    voDMA::FabStageFunctions s = voDMA::fabStageFunctions();
    const auto wrap = [this](const char* step, voDMA::FabStageFunctions::Stage& stage) {
      stage = [this, step, inner = stage](voDMA::FabPipeline* driver) { measure(step, [&] { inner(driver); }); };
    };
    wrap("prep", s.prepMesh);
    wrap("slices", s.slices);
    wrap("slices", s.panels);
    wrap("layout", s.layout);
    wrap("layout", s.panelLayout);
    wrap("positions", s.sliceUniform);
    return s;
  }
};

template <class Attribute, class F>
void modify(Attribute* attribute, F&& change)
{
  voDMD::TypedMod<Attribute> mod(attribute);
  change(mod);
  mod.send();
}

// The shell's set-up for one construction: units, sheets, the model's size.
void set_up(voDMA::FabPipeline* driver, const std::string& construction)
{
  const bool panels = construction == "panels";
  voDMD::FabParams* general = driver->fabParams();
  modify(general, [&](auto& mod) {
    general->units.set(zeString::CString("in"), &mod);
    general->stockWidth.set(48.0, &mod);
    general->stockHeight.set(24.0, &mod);
    general->stockDepth.set(construction == "stacked" ? 0.5 : panels ? 0.03 : 0.25, &mod);
  });
  auto* transform = driver->originalMesh()->owner()->findAttribute<voDMD::Transform>();
  modify(transform, [&](auto&) { transform->assign(zeLinear::AffineMatrix(20.0 / 8.0)); });
  voDMD::FabPipeline* data = driver->pipelineData();
  modify(data, [&](auto&) { data->setMode(panels ? 2 : 1); });
  if (panels) {
    voDMD::FabPanelParams* params = driver->panelParams();
    modify(params, [&](auto&) { params->setMode(voDMD::FabPanelParams::Mode(0)); });
    return;
  }
  voDMD::FabSliceParams* slicing = driver->sliceParams();
  modify(slicing, [&](auto&) {
    slicing->setMode(construction == "interlocked" ? voDMD::FabSliceParams::LinearPath
                     : construction == "radial"    ? voDMD::FabSliceParams::RadialPath
                                                   : voDMD::FabSliceParams::Stacked);
  });
}

// The driver let run as the shell does: interlocked and radial slices wait
// for their positions, which need the prepared mesh.
void compute(voDMA::FabPipeline* driver, const std::string& construction, stage_clock& clock)
{
  if (construction == "stacked" || construction == "panels") {
    driver->enable(true);
    return;
  }
  driver->disableStages(voDMA::FabPipeline::ConstructionStage);
  driver->enable(true);
  clock.measure("positions", [&] { voDMA::fabSliceUniform(driver, 10); });
  driver->enableStages(voDMA::FabPipeline::ConstructionStage);
}

int road(const std::string& construction, const std::string& file, int threads)
{
  winapi::returnLargeBlocks(std::size_t(1) << 20);  // as plystack's start does
  std::unique_ptr<kerfwork::thread_limit_t> limit;
  if (threads > 0)
    limit = std::make_unique<kerfwork::thread_limit_t>(threads);
  std::ostringstream progress;  // the engine's progress lines, dropped
  kerfwork::set_log_streams(&progress, &progress);
  scratch_folder folder("whole-road");
  stage_clock clock;
  const double cpu_start = process_cpu_s();
  const auto start = clock_type::now();
  ze::Reference<zeGeom::CompactMesh> compact;
  double height = 0;
  std::size_t triangles = 0;
  {
    kerfwork::mesh_t mesh;
    kerfwork::mesh_errors_t errors;
    clock.measure("read", [&] { kerfwork::read_mesh(errors, mesh, file, 1e-8, 1e-4); });
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const auto& v : mesh.vertices()) {
      lo = std::min(lo, mesh.point(v)[2]);
      hi = std::max(hi, mesh.point(v)[2]);
    }
    height = hi - lo;
    triangles = mesh.n_faces();
    clock.measure("create", [&] { compact = voDMA::openMeshToCompactMesh(mesh); });
  }
  std::size_t slices = 0, parts = 0, sheets = 0;
  const voDMA::ScopedFabStages timed(clock.stages());
  {
    voQUI::Session session(folder.path.string().c_str());
    session.newDocument();
    voDMA::FabPipeline* driver = nullptr;
    session.transaction([&] {
      // Handed over, as the shell hands it over.
      clock.measure("create", [&] { driver = voDMA::fabCreate(std::move(compact)); });
      set_up(driver, construction);
      compute(driver, construction, clock);
    });
    const bool panels = construction == "panels";
    slices = std::size_t(panels ? driver->panels()->getNumPanels() : driver->slices()->getNumSlices());
    parts = panels ? driver->panels()->allParts().size() : std::size_t(driver->slices()->getNumParts());
    sheets = std::size_t(driver->layout()->getNumSheets());
    if (sheets == 0)
      throw std::runtime_error("no sheets");
    clock.measure("print", [&] {
      const std::string plan = (folder.path / "plan").string();
      if (!voDMA::fabPrintLayoutEPS(driver, (plan + ".eps").c_str(), false) ||
          !voDMA::fabPrintLayoutDXF(driver, (plan + ".dxf").c_str(), false) ||
          !voDMA::fabPrintLayoutPDF(driver, (plan + ".pdf").c_str()))
        throw std::runtime_error("a plan was not written");
    });
    // Ended before the session goes: the road is over once the plans are out.
    clock.seconds["total"] = seconds_since(start);
    clock.seconds["cpu"] = process_cpu_s() - cpu_start;
    session.closeDocument();
  }
  for (const auto& [name, s] : clock.seconds)
    std::printf("%s_s=%.6f ", name.c_str(), s);
  std::printf("peak_MB=%.1f height=%.9g triangles=%zu slices=%zu parts=%zu sheets=%zu threads=%d\n",
              double(peak_resident_kb()) / 1024, height, triangles, slices, parts, sheets, kerfwork::max_threads());
  kerfwork::set_log_streams(nullptr, nullptr);
  return 0;
}

// ---- The runs, in the parent ----

// Runs a program with its output to `out` (/dev/null when empty); false when
// it could not start or failed. Its wall time and peak resident size.
struct child_run {
  bool ok = false;
  double seconds = 0, peak_mb = 0;
};

child_run run_child(std::vector<std::string> args, const std::string& out)
{
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.empty() ? "/dev/null" : out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  child_run run;
  const auto start = clock_type::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = seconds_since(start);
    run.peak_mb = double(usage.ru_maxrss) / 1024;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

figures_t parse_figures(const std::string& file)
{
  figures_t figures;
  std::FILE* f = std::fopen(file.c_str(), "r");
  if (!f)
    return figures;
  char name[64];
  double value = 0;
  while (std::fscanf(f, " %63[^=]=%lf", name, &value) == 2)
    figures[name] = value;
  std::fclose(f);
  return figures;
}

double median(std::vector<double> v)
{
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool on_path(const std::string& program)
{
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0)
      return true;
  return false;
}

std::vector<std::string> split(const std::string& list)
{
  std::vector<std::string> items;
  std::stringstream s(list);
  for (std::string item; std::getline(s, item, ',');)
    items.push_back(item);
  return items;
}

struct options_t {
  int runs = 3;
  int threads = 0;  // all
  bool ascii = false;
  bool rough = false;
  std::vector<long> sizes{1000, 10000, 100000, 1000000};
  std::vector<std::string> only{std::begin(constructions), std::end(constructions)};
  std::vector<std::string> files;
};

// The torus of about `triangles` triangles, twice as many quads around as
// across, smooth or rough.
std::string write_torus(const fs::path& folder, long triangles, bool ascii, bool rough)
{
  const int across = std::max(3, int(std::lround(std::sqrt(double(triangles) / 4))));
  const std::string file =
    (folder / ((rough ? "rough-torus-" : "torus-") + std::to_string(triangles) + ".stl")).string();
  kerfwork::write_stl(file,
                      rough ? kerfwork::bench::torus(2 * across, true).triangles()
                            : kerfwork::bench::torus_triangles(0, 2 * across, across),
                      !ascii);
  return file;
}

// The torus written by a child, so that this process stays small: a child
// spawned later starts its peak-size count from its parent's.
std::string spawn_torus(const std::string& self, const fs::path& folder, long triangles, bool ascii, bool rough)
{
  const std::string out = (folder / "torus-name.txt").string();
  if (!run_child({self, "--torus", folder.string(), std::to_string(triangles), ascii ? "ascii" : "binary",
                  rough ? "rough" : "smooth"},
                 out)
         .ok)
    throw std::runtime_error("no torus of " + std::to_string(triangles) + " triangles");
  std::FILE* f = std::fopen(out.c_str(), "r");
  char name[4096] = "";
  if (!f || !std::fgets(name, sizeof name, f))
    throw std::runtime_error("no torus of " + std::to_string(triangles) + " triangles");
  std::fclose(f);
  return std::string(name, std::strcspn(name, "\n"));
}

void report(const std::string& file, const std::string& construction, const figures_t& ours, const figures_t& peer,
            double triangles, double exponent)
{
  std::printf("%s %s triangles=%.0f", fs::path(file).filename().c_str(), construction.c_str(), triangles);
  for (const std::string stage : {"read", "create", "prep", "positions", "slices", "layout", "print", "total"})
    std::printf(" %s_s=%.3f", stage.c_str(), ours.count(stage + "_s") ? ours.at(stage + "_s") : 0.0);
  const double total = ours.at("total_s");
  std::printf(" x_read=%.2f cores=%.2f threads=%.0f peak_MB=%.0f MB_per_Mtri=%.0f slices=%.0f parts=%.0f sheets=%.0f",
              total / ours.at("read_s"), ours.at("cpu_s") / total, ours.at("threads"), ours.at("peak_MB"),
              ours.at("peak_MB") / (triangles / 1e6), ours.at("slices"), ours.at("parts"), ours.at("sheets"));
  if (!peer.empty())
    std::printf(" slic3r_s=%.3f slic3r_peak_MB=%.0f x_slic3r=%.2f", peer.at("seconds"), peer.at("peak_MB"),
                total / peer.at("seconds"));
  if (std::isfinite(exponent))
    std::printf(" exp=%.2f", exponent);
  std::printf("\n");
  std::fflush(stdout);
}

int bench(const std::string& self, const options_t& options)
{
  scratch_folder folder("whole-road-inputs");
  std::vector<std::string> files = options.files;
  if (files.empty())
    for (const long n : options.sizes)
      for (const bool rough : {false, true})
        if (!rough || options.rough)
          files.push_back(spawn_torus(self, folder.path, n, options.ascii, rough));
  const bool peer = on_path("slic3r");
  if (!peer)
    std::printf("slic3r is not on the PATH: no side-by-side runs (scripts/bench-peers installs it)\n");
  const std::string out = (folder.path / "figures.txt").string();
  std::map<std::string, std::pair<double, double>> previous;  // construction and kind: triangles, total
  for (const std::string& file : files) {
    for (const std::string& construction : options.only) {
      std::map<std::string, std::vector<double>> runs;
      std::vector<double> peer_s, peer_mb;
      for (int r = 0; r < options.runs; ++r) {
        if (!run_child({self, "--road", construction, file, std::to_string(options.threads)}, out).ok)
          throw std::runtime_error("the road failed: " + construction + " " + file);
        const figures_t figures = parse_figures(out);
        for (const auto& [name, value] : figures)
          runs[name].push_back(value);
        if (!peer || construction == "panels")
          continue;
        // As many layers as we made slices, over the model's height.
        char height[32];
        std::snprintf(height, sizeof height, "%.9g", figures.at("height") / std::max(1.0, figures.at("slices")));
        const child_run slic3r = run_child({"slic3r", "--export-svg", "--layer-height", height, "--first-layer-height",
                                            height, "--threads", std::to_string(int(figures.at("threads"))), "-o",
                                            (folder.path / "peer.svg").string(), file},
                                           "");
        if (!slic3r.ok)
          throw std::runtime_error("slic3r failed on " + file);
        peer_s.push_back(slic3r.seconds);
        peer_mb.push_back(slic3r.peak_mb);
      }
      figures_t ours, theirs;
      for (const auto& [name, values] : runs)
        ours[name] = median(values);
      if (!peer_s.empty())
        theirs = {{"seconds", median(peer_s)}, {"peak_MB", median(peer_mb)}};
      const double triangles = ours.at("triangles");
      double exponent = NAN;
      const std::string kind = construction + (fs::path(file).filename().string().rfind("rough-", 0) == 0 ? " rough" : "");
      if (const auto it = previous.find(kind); it != previous.end() && triangles > it->second.first)
        exponent = std::log(ours.at("total_s") / it->second.second) / std::log(triangles / it->second.first);
      previous[kind] = {triangles, ours.at("total_s")};
      report(file, construction, ours, theirs, triangles, exponent);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv)
{
  try {
    if (argc == 5 && std::string(argv[1]) == "--road")
      return road(argv[2], argv[3], std::atoi(argv[4]));
    if (argc == 6 && std::string(argv[1]) == "--torus") {
      std::printf("%s\n", write_torus(argv[2], std::atol(argv[3]), std::string(argv[4]) == "ascii",
                                       std::string(argv[5]) == "rough")
                             .c_str());
      return 0;
    }
    options_t options;
    for (int a = 1; a < argc; ++a) {
      const std::string arg = argv[a];
      const bool has_value = a + 1 < argc;
      if (arg == "--runs" && has_value)
        options.runs = std::max(1, std::atoi(argv[++a]));
      else if (arg == "--sizes" && has_value) {
        options.sizes.clear();
        for (const std::string& n : split(argv[++a]))
          options.sizes.push_back(std::lround(std::atof(n.c_str())));
      } else if (arg == "--only" && has_value)
        options.only = split(argv[++a]);
      else if (arg == "--threads" && has_value)
        options.threads = std::max(1, std::atoi(argv[++a]));
      else if (arg == "--ascii")
        options.ascii = true;
      else if (arg == "--rough")
        options.rough = true;
      else if (!arg.empty() && arg[0] != '-')
        options.files.push_back(arg);
      else {
        std::fprintf(stderr, "usage: whole_road_bench [--runs N] [--sizes N,N,...] [--only C,C,...] [--threads N] "
                             "[--ascii] [--rough] [FILE.stl...]\n");
        return 2;
      }
    }
    return bench(fs::canonical("/proc/self/exe").string(), options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "whole_road_bench: %s\n", e.what());
    return 1;
  }
}
