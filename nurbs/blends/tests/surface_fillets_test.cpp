// Surface/surface fillets between planes, where the rolling ball's
// geometry is known in closed form: the floor z = 0 (side A) and the wall
// y = 0 (side B) meet along the x axis, so a ball keeping rA from the floor
// and rB from the wall rolls along x with its centre at (x, |rB|, |rA|).
// Equal radii give circular cross-sections, unequal ones the quarter
// ellipse with semi-axes |rB| (along y) and |rA| (along z). Also: the
// existence check, the filtering, fitting and orientation stages on
// hand-made contact segments, the joining of abutting fillets, and the
// status of a failing stage whatever the host's error hook does.

#include "nurbs/blends/surface_fillets.h"
#include "nurbs/blends/tests/fillet_arc_surfaces.h"
#include "nurbs/blends/tests/variable_fillet_fixtures.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/surface_list.h"
#include "nurbs/core/vectors.h"
#include "nurbs/ssi/offset_segments.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/procedural_offsets.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/tests/shape_checks.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

class SurfaceFilletsTest : public KernelTest {};

constexpr double kFtol = 1e-4;
constexpr double kAtol = 1e-3;

std::vector<nu_surface*> surfacesOf(const nu_srfs_list* list)
{
  std::vector<nu_surface*> out;
  if (list)
    for (const nu_srfs* n = list->srfs0; n; n = n->next) out.push_back(n->srf);
  return out;
}

std::vector<nu_xoo_seg*> segmentsOf(nu_xoo_seg* ring)
{
  std::vector<nu_xoo_seg*> out;
  for (nu_xoo_seg* s = ring; s; s = s->next == ring ? nullptr : s->next) out.push_back(s);
  return out;
}

double sine(const double* a, const double* b)
{
  double c[3];
  nu_V_AxB(a, b, c);
  return nu_v_len(c, 3) / (nu_v_len(a, 3) * nu_v_len(b, 3));
}

// The cross-section of the floor/wall fillet at x: the ellipse quarter
// around (x, b, a) with semi-axes b along y and a along z, from the floor
// contact (x, b, 0) to the wall contact (x, 0, a). The residual of P.
double sectionResidual(const Vec3& P, double a, double b)
{
  const double y = (P[1] - b) / b, z = (P[2] - a) / a;
  const double rho = std::hypot(y, z);
  // Distance-like residual: the radial miss scaled back to lengths.
  return std::fabs(rho - 1) * std::min(a, b) + std::max({0.0, P[1] - b, P[2] - a});
}

struct FilletChecks {
  double a, b;        // distances of the centre from the floor and the wall
  bool reverse;       // v runs from the wall to the floor
  double sectionTol;  // how closely the cross-sections follow the conic
};

// Every surface is the fillet: its points on the cross-section, its v-min
// and v-max boundaries on the floor and the wall (swapped with reverse),
// its normal there along the planes' normals, and together the surfaces
// cover the planes' whole common edge x in [-1, 5].
void expectFloorWallFillet(const nu_srfs_list* list, const FilletChecks& c, const std::string& what)
{
  const std::vector<nu_surface*> srfs = surfacesOf(list);
  ASSERT_FALSE(srfs.empty()) << what;
  double xmin = 1e9, xmax = -1e9;
  const double floorN[3] = {0, 0, 1}, wallN[3] = {0, 1, 0};
  for (nu_surface* s : srfs) {
    double u[2], v[2];
    nu_dom_def_srf(s, u, v);
    for (int i = 0; i <= 20; ++i) {
      const double t = u[0] + (u[1] - u[0]) * i / 20.0;
      for (int j = 0; j <= 8; ++j) {
        Vec3 P = pointOn(s, t, v[0] + (v[1] - v[0]) * j / 8.0);
        EXPECT_LT(sectionResidual(P, c.a, c.b), c.sectionTol) << what << " at " << t << ", " << j;
        xmin = std::min(xmin, P[0]), xmax = std::max(xmax, P[0]);
      }
      Vec3 lo = pointOn(s, t, v[0]), hi = pointOn(s, t, v[1]);
      if (c.reverse) std::swap(lo, hi);
      EXPECT_NEAR(lo[2], 0, kFtol) << what << ": the v-start rail lies on the floor";
      EXPECT_NEAR(lo[1], c.b, kFtol) << what;
      EXPECT_NEAR(hi[1], 0, kFtol) << what << ": the v-end rail lies on the wall";
      EXPECT_NEAR(hi[2], c.a, kFtol) << what;
      double N0[3], N1[3];
      ASSERT_EQ(nu_eval_srf_n(t, c.reverse ? v[1] : v[0], s, N0), 0) << what;
      ASSERT_EQ(nu_eval_srf_n(t, c.reverse ? v[0] : v[1], s, N1), 0) << what;
      EXPECT_LE(sine(N0, floorN), kAtol) << what << " floor normal at " << t;
      EXPECT_LE(sine(N1, wallN), kAtol) << what << " wall normal at " << t;
    }
  }
  EXPECT_NEAR(xmin, -1, 1e-6) << what;
  EXPECT_NEAR(xmax, 5, 1e-6) << what;
}

struct FilletCase {
  const char* name;
  double rA, rB;
  int nonrational, reverse;
  int vDegree, rational;
};

TEST_F(SurfaceFilletsTest, FloorAndWallGiveTheRollingBallFillet)
{
  const std::vector<FilletCase> cases = {
      {"equal radii, arcs", 0.5, -0.5, 0, 0, 2, 1},
      {"equal radii, cubic sections", 0.5, -0.5, 1, 0, 3, 0},
      {"equal radii, reversed", 0.5, -0.5, 0, 1, 2, 1},
      {"unequal radii, conics", 0.5, -1.0, 0, 0, 2, 1},
      {"unequal radii, cubic sections", 0.5, -1.0, 1, 0, 3, 0},
      {"unequal radii, reversed", 0.5, -1.0, 0, 1, 2, 1},
  };
  for (const FilletCase& c : cases) {
    nu_surface* floor = floorPlane();
    nu_surface* wall = wallPlane();
    int status = -7;
    nu_srfs_list* list = c.nonrational
                             ? nu_nrf_srf_srf(floor, wall, c.rA, c.rB, c.reverse, kFtol, kAtol, &status)
                             : nu_rbf_srf_srf(floor, wall, c.rA, c.rB, c.reverse, kFtol, kAtol, &status);
    EXPECT_EQ(status, 0) << c.name;
    ASSERT_NE(list, nullptr) << c.name;
    for (nu_surface* s : surfacesOf(list)) {
      EXPECT_EQ(s->mu, 3) << c.name;
      EXPECT_EQ(s->mv, c.vDegree) << c.name;
      EXPECT_EQ(s->ratv != 0, c.rational != 0) << c.name;
    }
    // Arcs and conics are exact; their cubic stand-ins miss a quarter arc
    // by at most 2.8e-4 of its radius (the larger semi-axis for a conic).
    const double a = std::fabs(c.rA), b = std::fabs(c.rB);
    expectFloorWallFillet(list, {a, b, c.reverse != 0, c.nonrational ? 2.8e-4 * std::max(a, b) : 1e-7}, c.name);
    nu_db_srfl(&list);
    drop(floor);
    drop(wall);
  }
}

// A plane through the x axis tilted by angle from the floor towards +z,
// over x in [-1, 5] and a wide range across.
nu_surface* tiltedPlane(double angle)
{
  return planeSurface({0, 0, 0}, {1, 0, 0}, {0, std::cos(angle), std::sin(angle)}, -1, 5, -8, 8);
}

struct NoFilletCase {
  const char* name;
  nu_surface* (*a)();
  nu_surface* (*b)();
  double rA, rB;
};

TEST_F(SurfaceFilletsTest, NoFilletWhereTheBallCannotSit)
{
  const std::vector<NoFilletCase> cases = {
      {"parallel offsets", [] { return floorPlane(); },
       [] { return planeSurface({0, 0, 3}, {1, 0, 0}, {0, 1, 0}, -1, 5, 0, 4); }, 1.0, -0.5},
      {"offsets apart beyond the edges", [] { return floorPlane(); },
       [] { return planeSurface({0, 9, 0}, {1, 0, 0}, {0, 0, 1}, -1, 5, 0, 4); }, 0.5, -0.5},
      {"a ball out of its corner",
       [] { return planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -1, 5, -8, 8); },
       [] { return tiltedPlane(M_PI / 6); }, 1.0, 3.0},
  };
  for (const NoFilletCase& c : cases) {
    nu_surface* a = c.a();
    nu_surface* b = c.b();
    for (int nonrational : {0, 1}) {
      int status = -7;
      nu_srfs_list* list = nu_flt_srf_srf(a, b, c.rA, c.rB, 0, kFtol, kAtol, nonrational, &status);
      EXPECT_EQ(list, nullptr) << c.name;
      EXPECT_EQ(status, 0) << c.name;
      nu_db_srfl(&list);
    }
    drop(a);
    drop(b);
  }
}

struct CheckCase {
  const char* name;
  double rA, rB;
  int n;
  int expected;
};

TEST_F(SurfaceFilletsTest, ExistenceCheckTellsValidInvalidAndUnsampledBalls)
{
  nu_surface* wide = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -1, 5, -8, 8);
  nu_surface* tilted = tiltedPlane(M_PI / 6);
  nu_surface* parallel = planeSurface({0, 0, 3}, {1, 0, 0}, {0, 1, 0}, -1, 5, -8, 8);
  nu_surface* floor = floorPlane();
  nu_surface* wall = wallPlane();
  struct Pair {
    nu_surface *a, *b;
  };
  const std::vector<std::pair<CheckCase, Pair>> cases = {
      {{"ball in the corner", 0.5, -1.0, 4, 0}, {floor, wall}},
      {{"a contact beyond the other plane", 1.0, 3.0, 4, 1}, {wide, tilted}},
      {{"parallel planes: nothing sampled", 1.0, -0.5, 4, 2}, {wide, parallel}},
      {{"no grid", 0.5, -1.0, 0, 2}, {floor, wall}},
  };
  for (const auto& [c, p] : cases) {
    nu_surface* offA = nu_srf_prc_off(p.a, c.rA, 1);
    nu_surface* offB = nu_srf_prc_off(p.b, c.rB, 1);
    EXPECT_EQ(nu_rbf_srf_srf_chk(p.a, p.b, offA, offB, c.n, c.n), c.expected) << c.name;
    drop(offA);
    drop(offB);
  }
  for (nu_surface* s : {wide, tilted, parallel, floor, wall}) drop(s);
}

// Hand-made contact segments on the floor/wall pair (or any planes given
// as their own bases' offsets): points along x with the ball centre V, its
// tangent, and the contact data on both planes.
struct ContactPoint {
  double x;
  double dir;  // +1 along x, -1 back
};

nu_xoo_seg* addSegment(nu_xoo_header& h, const std::vector<ContactPoint>& pts, double a, double b, double zB = 0)
{
  nu_xood* ring = nullptr;
  for (const ContactPoint& p : pts) {
    auto* d = static_cast<nu_xood*>(nu_al_loop(ring, ring ? ring->prev : nullptr, static_cast<int>(sizeof(nu_xood))));
    if (!ring) ring = d;
    nu_V_set3(d->V, p.x, b, a);
    nu_V_set3(d->dV, p.dir, 0, 0);
    // Floor: (u, v) -> (u, v, 0); the second plane (u, v) -> (u, 0, v) or,
    // for a plane parallel to the floor at height zB, (u, v, zB).
    d->pdA.node = h.baseA->node0;
    nu_V_set2(d->pdA.pV, p.x, b);
    nu_V_set2(d->pdA.dpV, p.dir, 0);
    nu_V_set3(d->pdA.P, p.x, b, 0);
    nu_V_set3(d->pdA.T, p.dir, 0, 0);
    d->pdB.node = h.baseB->node0;
    nu_V_set2(d->pdB.dpV, p.dir, 0);
    nu_V_set3(d->pdB.T, p.dir, 0, 0);
    if (zB == 0) {
      nu_V_set2(d->pdB.pV, p.x, a);
      nu_V_set3(d->pdB.P, p.x, 0, a);
    } else {
      nu_V_set2(d->pdB.pV, p.x, b);
      nu_V_set3(d->pdB.P, p.x, b, zB);
    }
  }
  nu_xoo_seg* s = nu_bld_xoo_seg(h.oseg0, ring, ring->prev, 0, 0, 0, 0, nullptr);
  if (!h.oseg0) h.oseg0 = s;
  return s;
}

// A header over two bases and their offsets, freed with everything in it.
struct Header {
  nu_xoo_header h{};
  Header(nu_surface* a, nu_surface* b, double rA, double rB)
  {
    h.baseA = a, h.baseB = b;
    h.srfA = nu_srf_prc_off(a, rA, 1);
    h.srfB = nu_srf_prc_off(b, rB, 1);
    h.eps = NU_tol_dist;
    h.ftol = kFtol;
  }
  ~Header()
  {
    nu_db_xoo_segl(&h.oseg0);
    for (nu_surface* s : {h.srfA, h.srfB, h.baseA, h.baseB}) drop(s);
  }
};

TEST_F(SurfaceFilletsTest, SegmentsWhoseCentreTurnsBackAreDropped)
{
  // The floor/wall offsets meet along the whole edge: one traced segment.
  Header bare(floorPlane(), wallPlane(), 0.5, -0.5);
  int status = -7;
  nu_fil_srf_srf(&bare.h, 0, kAtol, 0, &status);
  ASSERT_EQ(status, 0);
  const std::size_t traced = segmentsOf(bare.h.oseg0).size();
  ASSERT_GE(traced, 1u);

  Header h(floorPlane(), wallPlane(), 0.5, -0.5);
  addSegment(h.h, {{1, 1}, {1.5, 1}, {2, 1}, {2.5, 1}}, 0.5, 0.5);        // kept
  addSegment(h.h, {{1, 1}, {2, 1}, {1.5, -1}, {1, -1}}, 0.5, 0.5);        // turns back
  addSegment(h.h, {{3, 1}, {3.5, 0.95}, {4, -0.95}}, 0.5, 0.5);           // turns back at its end
  nu_fil_srf_srf(&h.h, 0, kAtol, 0, &status);
  EXPECT_EQ(status, 0);
  const std::vector<nu_xoo_seg*> segs = segmentsOf(h.h.oseg0);
  ASSERT_EQ(segs.size(), traced + 1);
  int kept = 0;
  for (nu_xoo_seg* s : segs) {
    ASSERT_NE(s->srf, nullptr);
    if (std::fabs(s->xood0->V[0] - 1) < 1e-12) ++kept;
  }
  EXPECT_EQ(kept, 1);
}

// The fitted segments' contact rails are the fillet's v boundaries (v-min
// the floor's unless reversed), its pcurves map onto the rails, and v runs
// over [0, mean chord length across].
TEST_F(SurfaceFilletsTest, StagesLeaveRailsOnTheSurfaceBoundaries)
{
  for (int reverse : {0, 1}) {
    for (double rB : {-0.5, -1.0}) {
      Header h(floorPlane(), wallPlane(), 0.5, rB);
      int status = -7;
      nu_fil_srf_srf(&h.h, reverse, kAtol, 0, &status);
      ASSERT_EQ(status, 0);
      for (nu_xoo_seg* s : segmentsOf(h.h.oseg0)) {
        ASSERT_NE(s->srf, nullptr);
        double u[2], v[2];
        nu_dom_def_srf(s->srf, u, v);
        EXPECT_NEAR(v[0], 0, 1e-12);
        // The two chords of the arc (or ellipse quarter) through its middle.
        const double a = 0.5, b = -rB, h = std::sqrt(0.5);
        EXPECT_NEAR(v[1], std::hypot(b * h, a * (1 - h)) + std::hypot(b * (1 - h), a * h), 1e-6);
        nu_spline* vmin = nu_bs_srf_u_v(1, v[0], s->srf, nullptr);
        nu_spline* vmax = nu_bs_srf_u_v(1, v[1], s->srf, nullptr);
        nu_spline* onFloor = reverse ? vmax : vmin;
        nu_spline* onWall = reverse ? vmin : vmax;
        ASSERT_TRUE(s->rail[1] && s->rail[2] && s->rail[3] && s->rail[4]);
        EXPECT_LT(shapeDistance(s->rail[1], *s->rail[1]->node0->t, *s->rail[1]->noden->t, onFloor, u[0], u[1]), kFtol);
        EXPECT_LT(shapeDistance(s->rail[2], *s->rail[2]->node0->t, *s->rail[2]->noden->t, onWall, u[0], u[1]), kFtol);
        nu_db_bs(&vmin);
        nu_db_bs(&vmax);
      }
    }
  }
}

// Recording hook that leaves the status alone, as some hosts do.
int silentHook(int routine, int subcode, int category, int severity, int*)
{
  errors().push_back({routine, subcode, category, severity});
  return routine;
}

TEST_F(SurfaceFilletsTest, AFailingStageSetsTheStatusWhateverTheHook)
{
  // Offsets of two parallel planes (z = 1 and z = 1.5): no middle station
  // can be found between their parallel normals, so the unequal-radius fit
  // of a segment between them fails, in the fitting stage and in the driver.
  for (bool silent : {false, true})
    for (bool driver : {false, true}) {
      SCOPED_TRACE(std::string(silent ? "silent hook" : "storing hook") + (driver ? ", driver" : ", fitting"));
      nu_error_init_func(silent ? silentHook : recordError);
      errors().clear();
      Header h(floorPlane(), planeSurface({0, 0, 3}, {1, 0, 0}, {0, 1, 0}, -1, 5, 0, 4), 1.0, -1.5);
      addSegment(h.h, {{0, 1}, {1, 1}, {2, 1}}, 1.0, 1.0, 3.0);
      int status = 0;
      if (driver)
        nu_fil_srf_srf(&h.h, 0, kAtol, 0, &status);
      else
        EXPECT_EQ(nu_fil_fit_rails(&h.h, 1, kAtol, 0, &status), 0);
      EXPECT_NE(status, 0);
      EXPECT_EQ(h.h.oseg0->srf, nullptr);
      const bool reported = std::any_of(errors().begin(), errors().end(), [](const auto& e) {
        return e.routine == 3132 && e.subcode == 2 && e.category == 909 && e.severity == 2;
      });
      EXPECT_TRUE(reported);
    }
}

TEST_F(SurfaceFilletsTest, AbuttingFilletsJoinIntoOne)
{
  struct JoinCase {
    const char* name;
    std::vector<std::array<double, 2>> pieces;  // x ranges in ring order
    std::vector<double> chords;                 // v range ends
    int joins;
  };
  const std::vector<JoinCase> cases = {
      {"two in order", {{0, 1}, {1, 2}}, {0.7, 0.9}, 1},
      {"two in reverse ring order", {{1, 2}, {0, 1}}, {0.7, 0.9}, 1},
      {"three", {{1, 2}, {2, 3}, {0, 1}}, {0.6, 0.8, 1.0}, 2},
      {"apart", {{0, 1}, {1.5, 2}}, {0.7, 0.7}, 0},
  };
  for (const JoinCase& c : cases) {
    Header h(floorPlane(), wallPlane(), 0.5, -0.5);
    for (std::size_t k = 0; k < c.pieces.size(); ++k) {
      const auto [x0, x1] = c.pieces[k];
      nu_xoo_seg* s = addSegment(h.h, {{x0, 1}, {x1, 1}}, 0.5, 0.5);
      s->srf = floorWallFillet(0.5, x0, x1);
      nu_srf_chv_lnv(s->srf, 0, c.chords[k]);
    }
    EXPECT_EQ(nu_fil_join(h.h.oseg0), c.joins) << c.name;
    std::vector<nu_surface*> left;
    for (nu_xoo_seg* s : segmentsOf(h.h.oseg0))
      if (s->srf) left.push_back(s->srf);
    ASSERT_EQ(left.size(), c.pieces.size() - c.joins) << c.name;
    if (c.joins == static_cast<int>(c.pieces.size()) - 1) {
      double u[2], v[2];
      nu_dom_def_srf(left[0], u, v);
      double lo = 1e9, hi = -1e9;
      for (std::size_t k = 0; k < c.pieces.size(); ++k)
        lo = std::min(lo, c.pieces[k][0]), hi = std::max(hi, c.pieces[k][1]);
      EXPECT_NEAR(Vec3(pointOn(left[0], u[0], v[0]))[0], lo, 1e-9) << c.name;
      EXPECT_NEAR(Vec3(pointOn(left[0], u[1], v[0]))[0], hi, 1e-9) << c.name;
      EXPECT_NEAR(v[0], 0, 1e-12) << c.name;
      // Each join takes the mean of the two ranges it joins.
      if (c.pieces.size() == 2) {
        EXPECT_NEAR(v[1], 0.5 * (c.chords[0] + c.chords[1]), 1e-12) << c.name;
      } else {
        EXPECT_GT(v[1], *std::min_element(c.chords.begin(), c.chords.end())) << c.name;
        EXPECT_LT(v[1], *std::max_element(c.chords.begin(), c.chords.end())) << c.name;
      }
      for (int i = 0; i <= 10; ++i) {
        Vec3 P = pointOn(left[0], u[0] + (u[1] - u[0]) * i / 10.0, 0.5 * (v[0] + v[1]));
        EXPECT_NEAR(std::hypot(P[1] - 0.5, P[2] - 0.5), 0.5, 1e-9) << c.name;
      }
    }
  }
}

TEST_F(SurfaceFilletsTest, BlendDetachesAndReversesAcross)
{
  for (int reverse : {0, 1}) {
    Header h(floorPlane(), wallPlane(), 0.5, -0.5);
    nu_xoo_seg* s = addSegment(h.h, {{0, 1}, {1, 1}}, 0.5, 0.5);
    s->srf = floorWallFillet(0.5, 0, 1);
    nu_surface* b = nu_fil_blend(s, reverse);
    EXPECT_EQ(s->srf, nullptr);
    ASSERT_NE(b, nullptr);
    double u[2], v[2];
    nu_dom_def_srf(b, u, v);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 1);
    EXPECT_EQ(b->node, b->node0);
    const Vec3 start = pointOn(b, 0.5, v[0]);
    // Without reverse v starts on the floor contact, with reverse on the wall.
    EXPECT_NEAR(start[reverse ? 1 : 2], 0, 1e-12);
    EXPECT_NEAR(start[reverse ? 2 : 1], 0.5, 1e-12);
    EXPECT_EQ(nu_fil_blend(s, reverse), nullptr);
    drop(b);
  }
}

}  // namespace
