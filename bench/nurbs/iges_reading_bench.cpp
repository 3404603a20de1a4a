// Reading IGES files: every IGES file of the kernel's test data
// (nurbs/api/tests/data/iges, those kept packed as unpacked by the build),
// then those of the folder QUILLON_IGES_BENCH_FOLDER names when set (files
// of a name already read left out), and a file of 100,000 entities made at
// run time (25,000 trimmed surfaces over bilinear patches, each before its
// surface, and 50,000 lines and cubic splines), read by Nu_read_iges
// beside Open CASCADE's IGESControl_Reader with the transfer of all roots
// (when installed: scripts/bench-peers). Reported per run: the faces read
// (kernel faces, Open CASCADE faces of the shape transferred). Beside them,
// files whose work once grew with their nesting or faster than their size:
// the hostile inputs of the reader's tests and a parametric spline (112)
// of n segments made at run time (its time grows with n).

#include "bench/quiet_stdout.h"
#include "bench/temp_folder.h"
#include "nurbs/api/iges_reader.h"
#include "testing/iges_files.h"
#include "testing/iges_real_files.h"
#include "testing/source_tree.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/startup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#ifdef QUILLON_PEER_OCCT_IGES
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>
#endif

namespace {

// The IGES files (*.igs, *.iges) of a folder, by name; none when it cannot
// be read.
std::vector<std::filesystem::path> igesFilesIn(const std::string& folder)
{
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string ext = it->path().extension().string();
    if (ext == ".igs" || ext == ".iges") out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The files, the generated one last; argument k of a run picks file k.
const std::vector<std::string>& benchFiles()
{
  static const std::vector<std::string> files = [] {
    std::vector<std::string> folders = {quillon::test::sourcePath("nurbs/api/tests/data/iges"),
                                        quillon::test::binaryPath("test-data/iges")};
    if (const char* extra = std::getenv("QUILLON_IGES_BENCH_FOLDER")) folders.push_back(extra);
    std::vector<std::string> out;
    std::set<std::string> names;
    for (const std::string& folder : folders)
      for (const std::filesystem::path& path : igesFilesIn(folder))
        if (names.insert(path.filename().string()).second) out.push_back(path.string());
    return out;
  }();
  return files;
}

std::string number(double value)
{
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// The generated file: per step k a trimmed surface (N1 = 0, the whole
// patch) and then its bilinear patch, a line and a cubic spline.
std::string generatedFile(int steps)
{
  std::vector<nurbs_test::IgesEntity> entities;
  entities.reserve(4 * static_cast<std::size_t>(steps));
  for (int k = 0; k < steps; ++k) {
    const double x = k % 200, y = k / 200;
    const int surface = 2 * static_cast<int>(entities.size()) + 3;
    entities.push_back({144, "144," + std::to_string(surface) + ",0,0,0;"});
    std::string patch = "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.";
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        patch += "," + number(x + i) + "," + number(y + j) + "," + number(0.1 * ((i + j + k) % 3));
    patch += ",0.,1.,0.,1.;";
    entities.push_back({128, patch, "00010000"});
    entities.push_back({110, "110," + number(x) + "," + number(y) + ",1.," + number(x + 1) + "," +
                                 number(y + 0.5) + ",2.;"});
    std::string spline = "126,3,3,0,0,1,0,0.,0.,0.,0.,1.,1.,1.,1.,1.,1.,1.,1.";
    for (int i = 0; i < 4; ++i) spline += "," + number(x + i / 3.0) + "," + number(y + (i % 2)) + ",3.";
    spline += ",0.,1.,0.,0.,0.;";
    entities.push_back({126, spline});
  }
  return nurbs_test::igesText(entities).text();
}

// The path of file k; the generated file is written on first use into a
// folder removed at exit.
std::string pathOf(int k)
{
  if (k < static_cast<int>(benchFiles().size())) return benchFiles()[k];
  static bench::TempFolder folder;
  static const std::string path = [] {
    const std::string p = (folder.path() / "generated.igs").string();
    std::ofstream(p, std::ios::binary) << generatedFile(25000);
    return p;
  }();
  return path;
}

std::string nameOf(int k)
{
  const std::string path = pathOf(k);
  return path.substr(path.find_last_of('/') + 1);
}

int kernelFaces(nu_ob* result)
{
  return static_cast<int>(nurbs_test::facesRead(result).size());
}

void BM_KernelIgesRead(benchmark::State& state)
{
  nu_init();
  const int k = static_cast<int>(state.range(0));
  const std::string path = pathOf(k);
  int faces = 0, objects = 0;
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    nu_ob* result = nullptr;
    objects = file ? Nu_read_iges(file, &result) : -1;
    if (file) std::fclose(file);
    state.PauseTiming();
    faces = kernelFaces(result);
    nu_delete(&result);
    state.ResumeTiming();
  }
  state.SetLabel(nameOf(k));
  state.counters["faces"] = faces;
  state.counters["objects"] = objects;
}

#ifdef QUILLON_PEER_OCCT_IGES
void BM_OcctIgesRead(benchmark::State& state)
{
  const int k = static_cast<int>(state.range(0));
  const std::string path = pathOf(k);
  int faces = 0, roots = 0;
  for (auto _ : state) {
    // Its reader reports every load on standard output.
    bench::quiet_stdout quiet;
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
      state.SkipWithError("Open CASCADE could not read the file");
      break;
    }
    roots = reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    state.PauseTiming();
    faces = 0;
    for (TopExp_Explorer x(shape, TopAbs_FACE); x.More(); x.Next()) ++faces;
    state.ResumeTiming();
  }
  state.SetLabel(nameOf(k));
  state.counters["faces"] = faces;
  state.counters["roots"] = roots;
}
#endif

// Reads the bytes once per iteration; the objects read are counted.
void readBytes(benchmark::State& state, const std::string& bytes, const std::string& label)
{
  nu_init();
  int objects = 0;
  for (auto _ : state) {
    std::FILE* file = nurbs_test::streamOf(bytes);
    nu_ob* result = nullptr;
    objects = Nu_read_iges(file, &result);
    std::fclose(file);
    state.PauseTiming();
    nu_delete(&result);
    state.ResumeTiming();
  }
  state.SetLabel(label);
  state.counters["objects"] = objects;
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

const char* const kHostile[] = {"R6-iges-nested-groups-10-wide-6-deep.igs",
                                "R6-iges-100-offsets-of-one-bicubic-14x14.igs"};

void BM_KernelIgesReadHostile(benchmark::State& state)
{
  const std::string name = kHostile[state.range(0)];
  std::ifstream in(quillon::test::sourcePath("nurbs/api/tests/data/iges_hostile/" + name), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  readBytes(state, bytes, name);
}

// One parametric spline of n cubic segments along the x axis.
void BM_KernelIgesReadParametricSpline(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  readBytes(state, nurbs_test::parametricSplineFile(n), std::to_string(n) + " segments");
}

void fileArguments(benchmark::internal::Benchmark* b)
{
  for (int k = 0; k <= static_cast<int>(benchFiles().size()); ++k) b->Arg(k);
}

}  // namespace

BENCHMARK(BM_KernelIgesRead)->Apply(fileArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KernelIgesReadHostile)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KernelIgesReadParametricSpline)->RangeMultiplier(4)->Range(5000, 80000)->Unit(benchmark::kMillisecond);
#ifdef QUILLON_PEER_OCCT_IGES
BENCHMARK(BM_OcctIgesRead)->Apply(fileArguments)->Unit(benchmark::kMillisecond);
#endif
