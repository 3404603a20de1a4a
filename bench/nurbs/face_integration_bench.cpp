// Integration over the trimmed faces of a real file: the 45 faces of
// hammer.iges (a Pro/E solid, nurbs/api/tests/data/iges) read once, their
// areas (nu_mp_area_fac) and cone volumes about the origin (nu_integ_face)
// at the relative tolerances 1e-5, 1e-6 and 1e-7, beside Open CASCADE's
// surface properties of the shape its IGES reader transfers from the same
// file, at the same tolerance (BRepGProp, when installed:
// scripts/bench-peers). Reported per run: the area, the faces' volume sum
// (ours), and Open CASCADE's area, 397760734 in the file's README.

#include "nurbs/api/high_level_frame.h"
#include "nurbs/api/iges_reader.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/brep/areas_volumes.h"
#include "nurbs/builtin_tess/face_integration.h"
#include "nurbs/builtin_tess/mass_properties.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/startup.h"
#include "testing/iges_real_files.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#ifdef QUILLON_PEER_OCCT_IGES
#include "bench/quiet_stdout.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <TopoDS_Shape.hxx>
#endif

namespace {

const char* const kFile = "hammer.iges";

double reltolOf(const benchmark::State& state)
{
  static const double tolerances[] = {1e-5, 1e-6, 1e-7};
  return tolerances[state.range(0)];
}

// The faces read, kept for the process.
const std::vector<nu_face*>& hammerFaces()
{
  static const std::vector<nu_face*> faces = [] {
    nu_init();
    Nu_set_object_tolerance(1e-4);
    Nu_set_fitting_tolerance(1e-4);
    int count = 0;
    static nu_ob* result = nurbs_test::readRealIges(kFile, &count);
    return nurbs_test::facesRead(result);
  }();
  return faces;
}

void BM_KernelFaceIntegration(benchmark::State& state)
{
  const std::vector<nu_face*>& faces = hammerFaces();
  if (faces.empty()) {
    state.SkipWithError("the file could not be read");
    return;
  }
  const double reltol = reltolOf(state);
  const double origin[3] = {0, 0, 0};
  double area = 0, volume = 0;
  for (auto _ : state) {
    area = volume = 0;
    for (nu_face* f : faces) {
      double a = 0, v = 0, err = 0;
      nu_mp_area_fac(f, 0, reltol, &a, &err);
      nu_srf_ref_data data{nullptr, origin};
      nu_integ_face(f, nu_vol_srf_fn, &data, &data.srf, 0, reltol, 1, &v, &err);
      area += a;
      volume += v / 3;
    }
  }
  state.counters["reltol"] = reltol;
  state.counters["area"] = area;
  state.counters["volume_sum"] = volume;
}

#ifdef QUILLON_PEER_OCCT_IGES
void BM_OcctFaceIntegration(benchmark::State& state)
{
  static const TopoDS_Shape shape = [] {
    bench::quiet_stdout quiet;
    IGESControl_Reader reader;
    if (reader.ReadFile(nurbs_test::realIgesPath(kFile).c_str()) != IFSelect_RetDone) return TopoDS_Shape();
    reader.TransferRoots();
    return reader.OneShape();
  }();
  if (shape.IsNull()) {
    state.SkipWithError("Open CASCADE could not read the file");
    return;
  }
  const double reltol = reltolOf(state);
  double area = 0;
  for (auto _ : state) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props, reltol);
    area = props.Mass();
  }
  state.counters["reltol"] = reltol;
  state.counters["area"] = area;
}
#endif

}  // namespace

BENCHMARK(BM_KernelFaceIntegration)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
#ifdef QUILLON_PEER_OCCT_IGES
BENCHMARK(BM_OcctFaceIntegration)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
#endif
