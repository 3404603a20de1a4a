/*
 * Checks how pairs of planes, cylinders, cones, spheres and tori are told to coincide, and how an
 * intersection header is routed to the closed-form solver for its two surface types. Small fixture
 * builders make the patches, and table-driven tests feed them to nu_xss_q_spec_ov or, through the
 * dispatch helper, to nu_xss_spec. That helper builds the surfaces, runs the call, copies the
 * results out of the header, measures each sample against both patches and frees everything. The
 * last test runs the same helper with a solver called directly and requires matching results.
 */
#include "nurbs/core/object.h"
#include "nurbs/ssi/analytic_coincidence.h"
#include "nurbs/ssi/analytic_pair_dispatch.h"
#include "nurbs/ssi/cone_quadric_curves.h"
#include "nurbs/ssi/plane_pairs.h"
#include "nurbs/ssi/ruled_plane_curves.h"
#include "nurbs/ssi/sphere_cone_curves.h"
#include "nurbs/ssi/sphere_cylinder_pairs.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/tests/analytic_pair_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace analytic_pair_test;

using AnalyticDispatchTest = nurbs_test::KernelTest;

const Vec X = {1, 0, 0}, Y = {0, 1, 0}, Z = {0, 0, 1};

// A surface whose type flag its control net does not bear out.
SurfaceFixture mislabelled(int type)
{
  // Only the flag changes; the control net stays that of the free-form patch, so a callee that
  // believed stype alone would treat it as a quadric.
  SurfaceFixture f = nurbs_test::surfaceCatalogue()[0];
  f.stype = type;
  return f;
}

// The same control net as squareAt gives, with NU_PLNQUAD as its type, so a test can switch
// between the two plane types without changing the geometry.
SurfaceFixture planeQuad(const Vec& centre, const Vec& a, const Vec& b, double s = 1)
{
  SurfaceFixture f = squareAt(centre, a, b, s);
  f.stype = NU_PLNQUAD;
  return f;
}

// The same cone (apex at the origin, radius 1 at height 1) over the
// heights [z0, z1].
SurfaceFixture coneBand(double z0, double z1, double slope = 1)
{
  // The base sits at height z0 with radius slope * z0, which keeps the apex at the origin for
  // every band. With slope 1, coneBand(0.5, 1) runs from radius 0.5 at z = 0.5 to radius 1 at z =
  // 1; z0 = 0 gives radius 0, which coneAt marks as a pole.
  return coneAt({0, 0, z0}, Z, slope * z0, slope * z1, z1 - z0);
}

// A torus about the z axis: its tube of radius minor about the circle of
// radius major.
SurfaceFixture torusAt(double major, double minor)
{
  // The unit circle's control points are scaled by minor and moved out by major, while the weight
  // c[2] passes through unchanged, so the profile stays an exact circle. The knots split it into
  // four quadratic arcs.
  std::vector<std::vector<double>> profile;
  for (const auto& c : nurbs_test::circle()) profile.push_back({major + minor * c[0], minor * c[1], c[2]});
  SurfaceFixture f = nurbs_test::revolution("torus", 2, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}, profile);
  f.formv = 1;
  f.stype = NU_TORUS;
  return f;
}

TEST_F(AnalyticDispatchTest, CoincidenceOfAnalyticSurfaces)
{
  struct Case {
    std::string name;
    SurfaceFixture a, b;
    // 1 when the patches coincide over a shared part, 0 when they do not, -1 when a surface is not
    // one of the analytic types or its net contradicts its flag.
    int answer;
    double dev = -1;  // checked when not negative
  };
  // The tolerance is 1e-6, so an offset of 2e-7 still counts as coincident, while 0.01 does not
  // but is reported as the deviation. The second coaxial cylinder starts at z = 3 with height -2,
  // so it covers z = 1 to 3 and shares 1 to 2 with the first. For the cones of slopes 1 and 1.01
  // the expected 0.01 is the difference of their radii at height 1.
  const std::vector<Case> cases = {
      {"overlapping coplanar squares", squareAt({0, 0, 0}, X, Y), squareAt({0.5, 0, 2e-7}, X, Y), 1, 2e-7},
      {"plane and plane quad", squareAt({0, 0, 0}, X, Y), planeQuad({0.5, 0.5, 0}, Y, X), 1, 0},
      {"parallel planes", squareAt({0, 0, 0}, X, Y), squareAt({0, 0, 0.01}, X, Y), 0, 0.01},
      {"crossing planes", squareAt({0, 0, 0}, X, Y), squareAt({0, 0, 0}, X, Z), 0},
      {"coaxial cylinders", cylinderAt({0, 0, 0}, Z, 1, 2), cylinderAt({0, 0, 3}, Z, 1, -2), 1, 0},
      {"cylinders of other radii", cylinderAt({0, 0, 0}, Z, 1, 2), cylinderAt({0, 0, 1}, Z, 1.01, 2), 0, 0.01},
      {"cone bands of one cone", coneBand(0.5, 1), coneBand(0.75, 1.5), 1, 0},
      {"cone and its apex band", coneBand(0, 1), coneBand(0.25, 0.5), 1, 0},
      {"cones of other slopes", coneBand(0.5, 1), coneBand(0.5, 1, 1.01), 0, 0.01},
      {"cone bands apart", coneBand(0.5, 1), coneBand(1.5, 2), 0},
      {"crossing cones", coneBand(0.5, 1), coneAt({0, 0, 0.5}, X, 0.5, 1, 0.5), 0},
      {"equal spheres", sphereAt({0, 0, 0}, 1), sphereAt({0, 0, 0}, 1, -1, X), 1, 0},
      {"spheres apart", sphereAt({0, 0, 0}, 1), sphereAt({0.1, 0, 0}, 1), 0, 0.1},
      {"equal tori", nurbs_test::torus(), torusAt(3, 1), 1, 0},
      {"tori of other tubes", nurbs_test::torus(), torusAt(3, 1.02), 0, 0.02},
      {"cylinder and cone", cylinderAt({0, 0, 0}, Z, 1, 2), coneBand(0.5, 1), 0},
      {"sphere and plane", sphereAt({0, 0, 0}, 1), squareAt({0, 0, 0}, X, Y), 0},
      {"general surface", nurbs_test::surfaceCatalogue()[0], squareAt({0, 0, 0}, X, Y), -1},
      {"cylinder flag on a free-form patch", mislabelled(NU_CYLINDER), cylinderAt({0, 0, 0}, Z, 1, 2), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_surface* A = nurbs_test::buildSurface(c.a);
    nu_surface* B = nurbs_test::buildSurface(c.b);
    double dev = -1;
    int err = -1;
    // An answer of -1 is not an error: err must come back 0 for every row.
    EXPECT_EQ(nu_xss_q_spec_ov(A, B, 1e-6, &dev, &err), c.answer);
    EXPECT_EQ(err, 0);
    if (c.dev >= 0) {
      EXPECT_NEAR(dev, c.dev, 1e-9);
    }
    nurbs_test::drop(A);
    nurbs_test::drop(B);
  }
}

// Runs the dispatch (or the given solver) on the pair: its result, the status and what it put
// into the header, every point of which must lie on both patches.
struct Dispatched {
  // 0 means the pair was left alone. Crossing pairs are expected to give 1, coinciding ones
  // anything but 0.
  int result;
  // Starts at -1, so a 0 shows that the callee wrote it. The plane pair solver takes no error
  // argument and leaves it at -1 when called directly.
  int err;
  HeaderResult found;
};

using Solver = std::function<int(nu_xss_3d_header*, int*)>;

// An empty solver means nu_xss_spec itself. Only that call receives tol; the header's ftol stays
// 1e-6, so a looser tol does not loosen the check of the samples.
Dispatched dispatch(const SurfaceFixture& fa, const SurfaceFixture& fb, double tol = 1e-6, const Solver& solver = {})
{
  nu_xss_3d_header h{};
  h.srfA = O(nurbs_test::buildSurface(fa));
  h.srfB = O(nurbs_test::buildSurface(fb));
  h.ftol = 1e-6;
  Dispatched d{};
  d.err = -1;
  d.result = solver ? solver(&h, &d.err) : nu_xss_spec(&h, tol, &d.err);
  // The samples are copied by value, so they outlive the lists and surfaces freed below.
  d.found = headerResult(h);
  for (const Vec& p : d.found.samples) {
    EXPECT_LT(distanceTo(fa, p), h.ftol) << p[0] << " " << p[1] << " " << p[2];
    EXPECT_LT(distanceTo(fb, p), h.ftol) << p[0] << " " << p[1] << " " << p[2];
  }
  dropResults(&h);
  nu_delete(&h.srfA);
  nu_delete(&h.srfB);
  return d;
}

// Either overlap curves or isolated points satisfy the test, but an ordinary crossing curve does
// not.
TEST_F(AnalyticDispatchTest, CoincidentPairsGetTheirOverlapCurvesFirst)
{
  struct Case {
    std::string name;
    SurfaceFixture a, b;
  };
  const std::vector<Case> cases = {
      {"overlapping coplanar squares", squareAt({0, 0, 0}, X, Y), squareAt({0.5, 0.5, 0}, X, Y)},
      {"plane quad on a plane", planeQuad({0, 0, 0}, X, Y), squareAt({0.5, 0.5, 0}, X, Y)},
      {"coaxial cylinders overlapping in height", cylinderAt({0, 0, 0}, Z, 1, 2), cylinderAt({0, 0, 1}, Z, 1, 2)},
      {"one sphere twice", sphereAt({0, 0, 0}, 1), sphereAt({0, 0, 0}, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Dispatched d = dispatch(c.a, c.b);
    EXPECT_NE(d.result, 0);
    EXPECT_EQ(d.err, 0);
    EXPECT_EQ(d.found.curves, 0) << "no crossing curves for coinciding surfaces";
    EXPECT_GT(d.found.overlaps + d.found.points, 0);
  }
}

TEST_F(AnalyticDispatchTest, PairsWithoutAClosedFormAreLeftToTheGeneralAlgorithm)
{
  struct Case {
    std::string name;
    SurfaceFixture a, b;
    double tol = 1e-6;
  };
  // The last two rows are analytic pairs that do not meet. The upright square of half side 0.4
  // about z = 1 reaches down only to z = 0.6, above the square at z = 0. The unit spheres with
  // centres 2.1 apart leave a gap of 0.1, twice the tol of 0.05.
  const std::vector<Case> cases = {
      {"torus and plane", nurbs_test::torus(), squareAt({3, 0, 0}, X, Y, 2)},
      {"plane and torus", squareAt({3, 0, 0}, X, Y, 2), nurbs_test::torus()},
      {"torus and cylinder", nurbs_test::torus(), cylinderAt({3, 0, -1}, Z, 0.5, 2)},
      {"free-form patch and plane", nurbs_test::surfaceCatalogue()[0], squareAt({0.5, 0.5, 0}, X, Y, 3)},
      {"plane quad and cylinder", planeQuad({0, 0, 1}, X, Y, 2), cylinderAt({0, 0, 0}, Z, 1, 2)},
      {"cone and plane quad", coneBand(0.5, 1), planeQuad({0, 0, 0.7}, X, Y, 2)},
      {"mislabelled cylinder and plane", mislabelled(NU_CYLINDER), squareAt({0.5, 0.5, 0}, X, Y, 3)},
      {"sphere and mislabelled sphere", sphereAt({0, 0, 0}, 1), mislabelled(NU_SPHERE)},
      {"planes whose boxes are apart", squareAt({0, 0, 0}, X, Y), squareAt({0, 0, 1}, X, Z, 0.4)},
      {"spheres apart by more than tol", sphereAt({0, 0, 0}, 1), sphereAt({2.1, 0, 0}, 1), 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Dispatched d = dispatch(c.a, c.b, c.tol);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.err, 0);
    EXPECT_TRUE(d.found.samples.empty()) << "header left as it was";
  }
}

TEST_F(AnalyticDispatchTest, MissingHeaderOrSurfacesAreNotHandled)
{
  // The -1 shows that err is reset to 0 even when there is no header.
  int err = -1;
  EXPECT_EQ(nu_xss_spec(nullptr, 1e-6, &err), 0);
  EXPECT_EQ(err, 0);
  nu_xss_3d_header h{};
  h.srfB = O(nurbs_test::buildSurface(squareAt({0, 0, 0}, X, Y)));
  EXPECT_EQ(nu_xss_spec(&h, 1e-6, &err), 0);
  // srfA is now set but holds another kind of object, so the dispatch has to look at the object's
  // type before reading it as a surface.
  h.srfA = O(nu_bld_crv(3));
  EXPECT_EQ(nu_xss_spec(&h, 1e-6, &err), 0) << "a curve is no surface";
  EXPECT_EQ(err, 0);
  nu_delete(&h.srfA);
  nu_delete(&h.srfB);
}

// The planes z = 0 and x = 0.2 meet in the segment x = 0.2 with y from -1 to 1, hence one curve
// for each of the four mixes of plane and plane quad.
TEST_F(AnalyticDispatchTest, CrossingPlanesGoToThePlanePairSolver)
{
  for (const bool quadA : {false, true})
    for (const bool quadB : {false, true}) {
      SCOPED_TRACE(std::to_string(quadA) + std::to_string(quadB));
      const SurfaceFixture a = quadA ? planeQuad({0, 0, 0}, X, Y) : squareAt({0, 0, 0}, X, Y);
      const SurfaceFixture b = quadB ? planeQuad({0.2, 0, 0}, Y, Z) : squareAt({0.2, 0, 0}, Y, Z);
      const Dispatched d = dispatch(a, b);
      EXPECT_EQ(d.result, 1);
      EXPECT_EQ(d.found.curves, 1);
    }
}

// Every pair of analytic types in both orders: the dispatch answers as the
// solver of the pair called directly with its role flag (the same result
// and the same curves and points, all on both patches), and pairs without
// a solver are left to the general algorithm.
TEST_F(AnalyticDispatchTest, EveryTypePairReachesItsSolver)
{
  // The plane rises 0.3 per unit of x through z = 1. It cuts the cylinder between z = 0.7 and 1.3,
  // and the cone between about z = 0.77 and 1.43, inside their heights of 0 to 2 and 0.5 to 1.5,
  // so both sections are closed.
  const Vec tilt = unit({1, 0, 0.3});
  const SurfaceFixture plane = squareAt({0, 0, 1}, tilt, Y, 3), quad = planeQuad({0, 0, 1}, tilt, Y, 3);
  const SurfaceFixture cylinder = cylinderAt({0, 0, 0}, Z, 1, 2), cone = coneAt({0, 0, 0.5}, Z, 0.5, 1.5, 1);
  const SurfaceFixture sphere = sphereAt({0.4, 0, 1}, 0.9);
  // An empty function marks a pair without a solver; it converts to false in the loop below.
  const Solver none;
  // Binds the role flag, which is 1 when the type named first in the solver is srfB: nu_x_cyl_pln
  // takes 1 for (plane, cylinder) and 0 for (cylinder, plane). Both values are captured by copy
  // because the result outlives this call.
  auto flagged = [](int (*f)(nu_xss_3d_header*, int, int*), int flag) {
    return Solver([f, flag](nu_xss_3d_header* h, int* err) { return f(h, flag, err); });
  };
  const Solver planes = [](nu_xss_3d_header* h, int*) { return nu_x_pl_pl(h); };
  struct Row {
    std::string name;
    SurfaceFixture a, b;
    Solver ab, ba;  // the solver answering for (a, b) and for (b, a)
  };
  // The placements make each solved pair really meet. The parallel cylinders of radii 1 and 0.8
  // have axes about 1.24 apart, between 0.2 and 1.8; the sphere of radius 1.2 on the cylinder's
  // axis crosses it at z of about 0.34 and 1.66.
  const std::vector<Row> rows = {
      {"plane, plane", plane, squareAt({0.2, 0, 1}, Y, Z, 2), planes, planes},
      {"plane, plane quad", plane, planeQuad({0.2, 0, 1}, Y, Z, 2), planes, planes},
      {"plane quad, plane quad", quad, planeQuad({0.2, 0, 1}, Y, Z, 2), planes, planes},
      {"plane, cylinder", plane, cylinder, flagged(nu_x_cyl_pln, 1), flagged(nu_x_cyl_pln, 0)},
      {"plane, cone", plane, cone, flagged(nu_x_cne_pln, 1), flagged(nu_x_cne_pln, 0)},
      {"plane, sphere", plane, sphere, flagged(nu_x_sph_pln, 1), flagged(nu_x_sph_pln, 0)},
      {"plane quad, sphere", quad, sphere, flagged(nu_x_sph_pln, 1), flagged(nu_x_sph_pln, 0)},
      {"plane quad, cylinder", quad, cylinder, none, none},
      {"plane quad, cone", quad, cone, none, none},
      {"cylinder, cylinder", cylinder, cylinderAt({1.2, 0.3, 0.5}, Z, 0.8, 3), [](nu_xss_3d_header* h, int* e) {
         return nu_x_cyl_cyl(h, e);
       },
       [](nu_xss_3d_header* h, int* e) { return nu_x_cyl_cyl(h, e); }},
      {"cylinder, sphere on its axis", cylinder, sphereAt({0, 0, 1}, 1.2), flagged(nu_x_sph_cyl, 1),
       flagged(nu_x_sph_cyl, 0)},
      {"cylinder, cone", cylinder, coneAt({0.2, 0, 0.5}, Z, 0.5, 1.5, 1), flagged(nu_x_cyl_cne, 0),
       flagged(nu_x_cyl_cne, 1)},
      {"cone, cone", cone, coneAt({0.3, 0.1, 0.4}, unit({0.2, 0, 1}), 0.4, 1.2, 1.2), [](nu_xss_3d_header* h, int* e) {
         return nu_x_cne_cne(h, e);
       },
       [](nu_xss_3d_header* h, int* e) { return nu_x_cne_cne(h, e); }},
      {"cone, sphere", cone, sphere, flagged(nu_x_sph_cne, 1), flagged(nu_x_sph_cne, 0)},
      {"sphere, sphere", sphere, sphereAt({-0.3, 0.2, 1.1}, 0.8), [](nu_xss_3d_header* h, int* e) {
         return nu_x_sph_sph(h, e);
       },
       [](nu_xss_3d_header* h, int* e) { return nu_x_sph_sph(h, e); }},
  };
  for (const Row& row : rows)
    for (const bool swapped : {false, true}) {
      SCOPED_TRACE(row.name + (swapped ? " (swapped)" : ""));
      const SurfaceFixture& a = swapped ? row.b : row.a;
      const SurfaceFixture& b = swapped ? row.a : row.b;
      const Solver& solver = swapped ? row.ba : row.ab;
      const Dispatched d = dispatch(a, b);
      EXPECT_EQ(d.err, 0);
      // This has to come before the direct run: handed an empty solver, dispatch would call
      // nu_xss_spec again and compare it with itself.
      if (!solver) {
        EXPECT_EQ(d.result, 0);
        EXPECT_TRUE(d.found.samples.empty());
        continue;
      }
      const Dispatched direct = dispatch(a, b, 1e-6, solver);
      EXPECT_EQ(direct.result, 1) << "the solver takes the pair in this role";
      EXPECT_EQ(d.result, direct.result);
      // Without this, two empty results would agree and the comparisons below would prove nothing.
      EXPECT_FALSE(d.found.samples.empty()) << "the pair meets";
      EXPECT_EQ(d.found.curves, direct.found.curves);
      EXPECT_EQ(d.found.points, direct.found.points);
      EXPECT_EQ(d.found.samples.size(), direct.found.samples.size());
      // A size mismatch above does not stop the test, so the shorter length keeps the index in
      // range. Samples are compared in order, so the curves must also come out in the same
      // sequence and direction.
      for (std::size_t k = 0; k < std::min(d.found.samples.size(), direct.found.samples.size()); ++k)
        EXPECT_LT(length(minus(d.found.samples[k], direct.found.samples[k])), 1e-12);
    }
}

}  // namespace
