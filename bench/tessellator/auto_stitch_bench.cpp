// Stitching of loose faces through the shell stitcher, beside Open
// CASCADE's BRepBuilderAPI_Sewing on the same faces (when installed:
// scripts/bench-peers). The input: the unit squares of an n x n grid in the
// plane z = 0, each made on its own (every edge loose), every third one with
// its normal down; 4 n^2 loose edges (n = 5, 16, 50: about 10^2, 10^3, 10^4).
// Both sides stitch with the tolerance 0.001.
//
// Each run reports, measured outside the timing: twinned, the edges shared
// by two faces afterwards, and free, the edges of one face only (the grid's
// outline has 4 n of them).

#include "tessellator/auto_stitch.h"
#include "quiet_output.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "testing/brep_fixtures.h"
#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/ostream.h"

#include <benchmark/benchmark.h>

#include <vector>

#ifdef QUILLON_PEER_OCCT_MESH
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#endif

namespace {

constexpr double tolerance = 0.001;

// The shared input: origin and sides of every square (normal a x b).
std::vector<nurbs_test::Quad> grid(int n)
{
  std::vector<nurbs_test::Quad> quads;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const bool down = (i + j * n) % 3 == 2;
      const nurbs_test::Vec3 origin = {double(i), double(j), 0}, x = {1, 0, 0}, y = {0, 1, 0};
      quads.push_back({origin, down ? y : x, down ? x : y});
    }
  return quads;
}

// The squares as one shell of loose faces: each built alone, so that no
// tedge has a twin.
nu_shell* looseShell(const std::vector<nurbs_test::Quad>& quads)
{
  nu_face* ring = nullptr;
  for (const nurbs_test::Quad& q : quads) {
    nu_shell* one = nurbs_test::quadShell({q}, 0);
    nu_face* f = one->face;
    one->face = nullptr;
    nurbs_test::dropObject(one);
    f->next = f->prev = nullptr;
    nu_ring::appendToRing(ring, f);
  }
  return nu_bld_sh(nullptr, nullptr, nullptr, 0, ring);
}

void stitch(benchmark::State& state)
{
  const benchTess::QuietOutput quiet;
  nu_init();
  const std::vector<nurbs_test::Quad> quads = grid(int(state.range(0)));
  int twinned = 0, free = 0;
  for (auto _ : state) {
    state.PauseTiming();
    nu_shell* shell = looseShell(quads);
    state.ResumeTiming();
    {
      zeTess::AutoStitch stitcher(shell, tolerance);
      stitcher.perform();
    }
    state.PauseTiming();
    twinned = free = 0;
    for (nu_tedge* te : nurbs_test::tedgesOf(shell)) (te->twin ? twinned : free) += 1;
    twinned /= 2;
    nurbs_test::dropObject(shell);
    state.ResumeTiming();
  }
  state.counters["loose_edges"] = 4.0 * double(quads.size());
  state.counters["twinned"] = twinned;
  state.counters["free"] = free;
}
BENCHMARK(stitch)->Arg(5)->Arg(16)->Arg(50)->Unit(benchmark::kMillisecond);

#ifdef QUILLON_PEER_OCCT_MESH
void occt_sewing(benchmark::State& state)
{
  const std::vector<nurbs_test::Quad> quads = grid(int(state.range(0)));
  std::vector<TopoDS_Face> faces;
  for (const nurbs_test::Quad& q : quads) {
    const auto at = [&q](double s, double t) {
      return gp_Pnt(q.origin[0] + s * q.a[0] + t * q.b[0], q.origin[1] + s * q.a[1] + t * q.b[1],
                    q.origin[2] + s * q.a[2] + t * q.b[2]);
    };
    BRepBuilderAPI_MakePolygon wire(at(0, 0), at(1, 0), at(1, 1), at(0, 1), true);
    faces.push_back(BRepBuilderAPI_MakeFace(wire.Wire(), true).Face());
  }
  int twinned = 0, free = 0;
  for (auto _ : state) {
    BRepBuilderAPI_Sewing sewing(tolerance);
    for (const TopoDS_Face& f : faces) sewing.Add(f);
    sewing.Perform();
    twinned = sewing.NbContigousEdges();
    free = sewing.NbFreeEdges();
    benchmark::DoNotOptimize(sewing.SewedShape());
  }
  state.counters["loose_edges"] = 4.0 * double(quads.size());
  state.counters["twinned"] = twinned;
  state.counters["free"] = free;
}
BENCHMARK(occt_sewing)->Arg(5)->Arg(16)->Arg(50)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
