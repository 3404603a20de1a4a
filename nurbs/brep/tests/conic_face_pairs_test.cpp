/*
 * Checks the routines that find where two faces meet in a conic, from circle points up to whole
 * face pairs. The first two tests ask whether a point lies on a circle and which end point belongs
 * to a start. The others put two whole faces in a FacePair, run one nu_te_ routine on it and
 * compare the pieces in ringA and ringB with closed-form geometry. Where an arc is expected, its
 * start and end points must be added before the routine runs, since the arc runs between them. The
 * two plane and sphere tests add none and expect a full circle or nothing.
 */
#include "nurbs/brep/conic_face_pairs.h"

#include "nurbs/brep/tests/analytic_pair_fixtures.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/spline.h"
#include "nurbs/surfaces/primitive_surfaces.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

using nurbs_test::FacePair;
using nurbs_test::Vec3;
using nurbs_test::paramsOn;
using nurbs_test::dist;
using nurbs_test::records;
using nurbs_test::wholeFace;

using ConicFacePairsTest = nurbs_test::KernelTest;

const double kPi = 3.14159265358979323846;

Vec3 onCircle(double a) { return {std::cos(a), std::sin(a), 0}; }
// The derivative of onCircle, so it has unit length and points counter-clockwise about +z, which
// matches the normal N used in the tests.
Vec3 tangentAt(double a) { return {-std::sin(a), std::cos(a), 0}; }

// Asks for the end of each start and for the angle swept to reach it; a start that has no end must
// give null and the angle 0.
TEST_F(ConicFacePairsTest, EndPointsFollowTheirStartCounterClockwise)
{
  // A negative kind marks a start and a positive one an end. The vid decides whether an end at the
  // start's own position closes a full turn or is passed over.
  struct Pt {
    double angle;
    int kind, vid;
  };
  struct Row {
    const char* what;
    std::vector<Pt> points;
    std::vector<std::pair<int, double>> ends;  // per start (ring order): index of its end, its angle
  };
  // In the first row the start at pi takes the point at 1.5 pi, a sweep of pi / 2. In the second,
  // start and end share vertex 1 and one position, so the sweep is 2 pi and not 0. In the third,
  // the end at 0.3 has vertex 2 and is passed, so the end at 1.3 is found after 1.0.
  const std::vector<Row> rows = {
      {"two starts, two ends", {{0, -2, 1}, {kPi / 2, 2, 2}, {kPi, -2, 3}, {1.5 * kPi, 2, 4}},
       {{1, kPi / 2}, {3, kPi / 2}}},
      {"only the own vertex closes a full turn", {{0.3, -2, 1}, {0.3, 2, 1}}, {{1, 2 * kPi}}},
      {"an end at the start's position of another vertex is passed", {{0.3, -2, 1}, {0.3, 2, 2}, {1.3, 2, 3}},
       {{2, 1.0}}},
      {"a start without an end", {{0.3, -2, 1}, {1.0, -2, 2}}, {{-1, 0}, {-1, 0}}},
  };
  const double K[3] = {0, 0, 0}, N[3] = {0, 0, 1};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    nu_fAfBxd* pair = nu_bld_fAfBxd(nullptr, nullptr, nullptr, nullptr);
    std::vector<nu_ffxd*> pts;
    for (const Pt& p : row.points) {
      nu_ffxd f{};
      const Vec3 P = onCircle(p.angle), T = tangentAt(p.angle);
      for (int k = 0; k < 3; ++k) f.P[k] = P[k], f.dir[k] = T[k];
      f.kind = p.kind, f.vid_a = p.vid;
      // The builder gets the ring's head by value, so the first record has to be stored as the
      // head by hand. The vector keeps the records in row order, which lets a row name an end by
      // its index.
      pts.push_back(nu_bld_ffxd(pair->points, f));
      if (!pair->points) pair->points = pts.back();
    }
    // Counts starts only, because row.ends has one entry per start and none for end points.
    size_t s = 0;
    for (nu_ffxd* S : pts) {
      if (S->kind > 0) continue;
      const double a = std::atan2(S->P[1], S->P[0]);
      // X points at the start itself, so the start has angle 0 in this frame and the angle
      // returned for the end is the sweep between them.
      const double X[3] = {std::cos(a), std::sin(a), 0}, Y[3] = {-std::sin(a), std::cos(a), 0};
      double angle0 = -1, angle = -1;
      ASSERT_EQ(nu_q_ffxd_on_cpl(S, K, X, Y, N, 1e-6, 1e-6, &angle0), 1);
      EXPECT_NEAR(angle0, 0, 1e-12);
      nu_ffxd* E = nu_xff_f_end_cpl(S, K, X, Y, N, 1e-6, 1e-6, pair, &angle);
      const auto [index, expected] = row.ends[s++];
      EXPECT_EQ(E, index < 0 ? nullptr : pts[index]);
      EXPECT_NEAR(angle, expected, 1e-12);
    }
    nu_db_fAfBxd(&pair);
  }
}

// The first row is the accepted one; each of the others breaks a single condition.
TEST_F(ConicFacePairsTest, PointsOffTheCirclePlaneOrAtItsCentreAreNotOnIt)
{
  const double K[3] = {0, 0, 0}, N[3] = {0, 0, 1}, X[3] = {1, 0, 0}, Y[3] = {0, 1, 0};
  struct Row {
    Vec3 P, dir;
    int on;
  };
  // The second point is 1e-3 off the plane, far beyond the tolerance of 1e-6. The third lies on
  // the circle but its direction is along the normal. The fourth is 1e-7 from the centre, within
  // tolerance of it, where an angle has no meaning.
  for (const Row& r : {Row{{0, 1, 0}, {-1, 0, 0}, 1}, Row{{0, 1, 1e-3}, {-1, 0, 0}, 0},
                       Row{{0, 1, 0}, {0, 0, 1}, 0}, Row{{1e-7, 0, 0}, {0, 1, 0}, 0}}) {
    nu_ffxd f{};
    for (int k = 0; k < 3; ++k) f.P[k] = r.P[k], f.dir[k] = r.dir[k];
    double angle = -1;
    EXPECT_EQ(nu_q_ffxd_on_cpl(&f, K, X, Y, N, 1e-6, 1e-6, &angle), r.on);
    if (r.on) {
      EXPECT_NEAR(angle, kPi / 2, 1e-12);
    }
  }
}

// The axis runs from z = 0 to 2, so that a plane 1 + 0.3 x, which stays between 0.7 and 1.3 on the
// cylinder, never reaches the rims.
nu_surface* unitCylinder()
{
  int status = 0;
  const double P0[3] = {0, 0, 0}, P1[3] = {0, 0, 2};
  return nu_srf_cyl(P0, P1, 1, &status);
}

// The plane z = z0 + sx x + sy y over [-2, 2] in x and y.
nu_surface* tiltedPlane(double z0, double sx, double sy = 0)
{
  // The three corners get their heights from the plane's equation: for z0 = 1 and sx = 0.3, P0 is
  // at 0.4 and P1 at 1.6. The square reaches past the unit cylinder, so the plane's own border
  // does not cut the section.
  const double P0[3] = {-2, -2, z0 - 2 * sx - 2 * sy}, P1[3] = {2, -2, z0 + 2 * sx - 2 * sy},
               P2[3] = {-2, 2, z0 - 2 * sx + 2 * sy};
  return nu_srf_pln(P0, P1, P2);
}

// A start point at PS and an end point at PE (vertex ids 1 and 2).
void addEnds(FacePair& fp, Vec3 PS, Vec3 TS, Vec3 PE, Vec3 TE)
{
  // Both points must lie on both surfaces, because their parameters on each are looked up from the
  // 3-D position.
  nu_surface* sA = fp.pair->faceA->srf;
  nu_surface* sB = fp.pair->faceB->srf;
  fp.add(PS, TS, -2, 1, paramsOn(sA, PS), paramsOn(sB, PS));
  fp.add(PE, TE, 2, 2, paramsOn(sA, PE), paramsOn(sB, PE));
}

// The pair's single piece, running from PS to PE (null when there is not
// exactly one).
nu_tedl* onlyArc(FacePair& fp, Vec3 PS, Vec3 PE)
{
  // The checks are EXPECTs because ASSERT cannot be used in a function that returns a value. Null
  // tells the caller to stop; after a non-null result ringB also holds exactly one piece, so
  // callers may read it as the twin.
  const auto a = records(fp.ringA), b = records(fp.ringB);
  EXPECT_EQ(a.size(), 1u);
  EXPECT_EQ(b.size(), 1u);
  if (a.size() != 1 || b.size() != 1) return nullptr;
  EXPECT_LT(dist(nurbs_test::edgeEnd(a[0], 0), PS), 1e-12);
  EXPECT_LT(dist(nurbs_test::edgeEnd(a[0], 1), PE), 1e-12);
  return a[0];
}

// The expected section is (cos a, sin a, 1 + slope cos a), a circle for slope 0 and an ellipse
// otherwise.
TEST_F(ConicFacePairsTest, PlaneCutsACylinderInArcsThroughTheirEnds)
{
  struct Row {
    const char* what;
    double slope;
    bool straight;
  };
  const double tol = 1e-5;
  for (const Row& row : {Row{"perpendicular: a circle", 0, true}, Row{"oblique: an ellipse", 0.3, false}}) {
    SCOPED_TRACE(row.what);
    FacePair fp(wholeFace(unitCylinder()), wholeFace(tiltedPlane(1, row.slope)));
    nu_surface* sA = fp.pair->faceA->srf;
    nu_surface* sB = fp.pair->faceB->srf;
    // Angles measured from the seam, so that the arc stays off it.
    double dom[4] = {};
    nu_domain(O(sA), dom);
    const Vec3 seam = nurbs_test::pointOn(sA, dom[0], dom[1]);
    const double a0 = std::atan2(seam[1], seam[0]);
    auto ellipse = [&](double a) { return Vec3{std::cos(a), std::sin(a), 1 + row.slope * std::cos(a)}; };
    auto tangent = [&](double a) {
      Vec3 T{-std::sin(a), std::cos(a), -row.slope * std::sin(a)};
      // With a slope the derivative is longer than 1, so it is scaled to a unit direction before
      // it goes into the point records.
      const double l = std::hypot(T[0], T[1], T[2]);
      return Vec3{T[0] / l, T[1] / l, T[2] / l};
    };
    // The arc covers 2 radians starting 0.5 past the seam, which leaves more than 3.7 radians
    // before the seam comes round again.
    const double aS = a0 + 0.5, aE = a0 + 2.5;
    const Vec3 PS = ellipse(aS), PE = ellipse(aE);
    addEnds(fp, PS, tangent(aS), PE, tangent(aE));
    int status = 0;
    nu_te_cyl_pln(fp.pair, tol, &fp.ringA, &fp.ringB, &status);
    EXPECT_EQ(status, 0);
    nu_tedl* arc = onlyArc(fp, PS, PE);
    ASSERT_NE(arc, nullptr);
    nu_tedl* twin = fp.ringB;
    // The arc's middle lies on the plane and on the cylinder.
    double edom[2] = {};
    nu_domain(arc->tedge->edge, edom);
    const Vec3 M = nurbs_test::curvePoint(arc->tedge->edge, 0.5 * (edom[0] + edom[1]));
    EXPECT_NEAR(M[2] - (1 + row.slope * M[0]), 0, NU_tol_dist);
    EXPECT_NEAR(std::hypot(M[0], M[1]), 1, 1e-12);
    // The middle must point towards a0 + 1.5. The complementary arc has the same ends, but its
    // middle lies opposite and would make this product negative.
    EXPECT_GT(M[0] * std::cos(0.5 * (aS + aE)) + M[1] * std::sin(0.5 * (aS + aE)), 0) << "the arc between them";
    const nu_curve* pA = reinterpret_cast<const nu_curve*>(arc->tedge->pedge);
    // At constant height the pcurve on the cylinder is a line of degree 1; the ellipse's height
    // varies as a cosine and cannot be one.
    EXPECT_EQ(pA->bs0->m == 1, row.straight);
    EXPECT_LT(nurbs_test::pieceGap(arc, twin, sA, sB), 10 * tol);
    EXPECT_EQ(std::make_pair(arc->vid_start, arc->vid_end), std::make_pair(1, 2));
    // The two pieces carry mirrored side codes, 1, -1 on face A and -1, 1 on face B.
    EXPECT_EQ(std::make_pair(arc->side, arc->side2), std::make_pair(1, -1));
    EXPECT_EQ(std::make_pair(twin->side, twin->side2), std::make_pair(-1, 1));
  }
}

TEST_F(ConicFacePairsTest, PlaneInsideASphereFaceGivesOneClosedCircle)
{
  int status = 0;
  const double C[3] = {0, 0, 0};
  const double tol = 1e-5;
  // The sphere's poles lie on the x axis, its seam meridian in y = 0 at
  // z > 0: the circle at z = -0.6 meets neither.
  FacePair fp(wholeFace(nu_srf_sph(C, 1, &status)), wholeFace(tiltedPlane(-0.6, 0)));
  // Starting at 4 shows that the routine counts on from the caller's value: the one new vertex
  // gets id 5 and serves as both start and end of the circle.
  int counter = 4;
  nu_te_sph_pln(&counter, fp.pair, tol, &fp.ringA, &fp.ringB, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(counter, 5);
  const auto a = records(fp.ringA), b = records(fp.ringB);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(std::make_pair(a[0]->vid_start, a[0]->vid_end), std::make_pair(5, 5));
  EXPECT_EQ(std::make_pair(b[0]->vid_start, b[0]->vid_end), std::make_pair(5, 5));
  EXPECT_LT(dist(nurbs_test::edgeEnd(a[0], 0), nurbs_test::edgeEnd(a[0], 1)), 1e-12);
  EXPECT_LT(nurbs_test::pieceGap(a[0], b[0], fp.pair->faceA->srf, fp.pair->faceB->srf), 10 * tol);
  EXPECT_EQ(std::make_pair(b[0]->side, b[0]->side2), std::make_pair(1, -1));
}

// The plane z = 1.5 passes 0.5 above the unit sphere, so no vertex id may be used up and ringA
// must stay empty.
TEST_F(ConicFacePairsTest, APlaneMissingTheSphereGivesNothing)
{
  int status = 0, counter = 0;
  const double C[3] = {0, 0, 0};
  FacePair fp(wholeFace(nu_srf_sph(C, 1, &status)), wholeFace(tiltedPlane(1.5, 0)));
  nu_te_sph_pln(&counter, fp.pair, 1e-5, &fp.ringA, &fp.ringB, &status);
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(fp.ringA, nullptr);
}

TEST_F(ConicFacePairsTest, PlaneAlongAConeAxisGivesHyperbolaArcsThroughTheirEnds)
{
  int status = 0;
  const double tol = 1e-5;
  // Apex at the origin, axis z, half-angle 45 degrees, z in [0.5, 2].
  const double P0[3] = {0, 0, 0.5}, P1[3] = {0, 0, 2};
  // The radii 0.5 and 2 equal the heights of the two ends, so points of the cone satisfy z =
  // hypot(x, y).
  nu_surface* cone = nu_srf_cne(P0, P1, 0.5, 2, &status);
  double dom[4] = {};
  nu_domain(O(cone), dom);
  const Vec3 seam = nurbs_test::pointOn(cone, dom[0], dom[1]);
  // The plane at distance 0.7 from the axis on the side away from the seam.
  const double phi = std::atan2(seam[1], seam[0]) + kPi;
  // c points from the axis squarely to the plane, and s runs horizontally within the plane.
  const Vec3 c{std::cos(phi), std::sin(phi), 0}, s{-std::sin(phi), std::cos(phi), 0};
  // The arguments y and z are simply added to give the height; x is measured along s.
  auto at = [&](double x, double y, double z) {
    return Vec3{0.7 * c[0] + x * s[0], 0.7 * c[1] + x * s[1], y + z};
  };
  const Vec3 Q0 = at(-3, 0, 0), Q1 = at(3, 0, 0), Q2 = at(-3, 3, 0);
  FacePair fp(wholeFace(cone), wholeFace(nu_srf_pln(Q0.data(), Q1.data(), Q2.data())));
  nu_surface* sB = fp.pair->faceB->srf;
  // On the plane the distance from the axis is sqrt(x^2 + 0.7^2), and on this cone that is also
  // the height.
  auto hyperbola = [&](double x) { return at(x, 0, std::sqrt(x * x + 0.49)); };
  auto tangent = [&](double x) {
    const double z = std::sqrt(x * x + 0.49), l = std::hypot(1.0, x / z);
    return Vec3{s[0] / l, s[1] / l, x / z / l};
  };
  // Both ends are at height 1.8, since 1.8^2 - 0.49 = 2.75 gives x = -1.658 and 1.658. The lowest
  // point between them is at 0.7, so the whole arc stays within the cone's heights 0.5 to 2.
  const double xs = -std::sqrt(1.8 * 1.8 - 0.49), xe = -xs;
  const Vec3 PS = hyperbola(xs), PE = hyperbola(xe);
  addEnds(fp, PS, tangent(xs), PE, tangent(xe));
  nu_te_cne_pln(fp.pair, tol, &fp.ringA, &fp.ringB, &status);
  EXPECT_EQ(status, 0);
  nu_tedl* arc = onlyArc(fp, PS, PE);
  ASSERT_NE(arc, nullptr);
  nu_tedl* twin = fp.ringB;
  double edom[2] = {};
  nu_domain(arc->tedge->edge, edom);
  // Inner points are tested against both surfaces, as matching ends alone would not show that the
  // curve between them is the hyperbola.
  for (double f : {0.25, 0.5, 0.75}) {
    const Vec3 M = nurbs_test::curvePoint(arc->tedge->edge, edom[0] + f * (edom[1] - edom[0]));
    EXPECT_NEAR(M[0] * c[0] + M[1] * c[1], 0.7, NU_tol_dist);
    EXPECT_NEAR(std::hypot(M[0], M[1]), M[2], 1e-9);
  }
  EXPECT_LT(nurbs_test::pieceGap(arc, twin, cone, sB), 10 * tol);
}

// A start and an end point on the circle x = x0 of radius r about the x
// axis at the angles a and b (from y towards z), running from a to b.
void addCirclePair(FacePair& fp, double x0, double r, double a, double b)
{
  auto P = [&](double t) { return Vec3{x0, r * std::cos(t), r * std::sin(t)}; };
  // The derivative of P divided by r, hence a unit vector for whatever radius.
  auto T = [&](double t) { return Vec3{0, -std::sin(t), std::cos(t)}; };
  addEnds(fp, P(a), T(a), P(b), T(b));
}

TEST_F(ConicFacePairsTest, TwoSpheresMeetInArcsOfTheirCommonCircle)
{
  int status = 0, counter = 0;
  const double C0[3] = {0, 0, 0}, C1[3] = {1, 0, 0};
  // The centres are 1 apart, so the common circle lies halfway at x = 0.5 with radius sqrt(1 -
  // 0.25) = 0.866.
  const double tol = 1e-5, r = std::sqrt(0.75);
  FacePair fp(wholeFace(nu_srf_sph(C0, 1, &status)), wholeFace(nu_srf_sph(C1, 1, &status)));
  // Seams lie at y = 0, z > 0; the arc stays below.
  addCirclePair(fp, 0.5, r, 3.5, 5.2);
  nu_te_sph_sph(&counter, fp.pair, tol, &fp.ringA, &fp.ringB, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(counter, 0);
  nu_tedl* arc = onlyArc(fp, {0.5, r * std::cos(3.5), r * std::sin(3.5)}, {0.5, r * std::cos(5.2), r * std::sin(5.2)});
  ASSERT_NE(arc, nullptr);
  EXPECT_LT(nurbs_test::pieceGap(arc, fp.ringB, fp.pair->faceA->srf, fp.pair->faceB->srf), 10 * tol);
  EXPECT_EQ(std::make_pair(arc->side, arc->side2), std::make_pair(1, -1));
  EXPECT_EQ(std::make_pair(fp.ringB->side, fp.ringB->side2), std::make_pair(-1, 1));
  // The circle is a parallel of both spheres: straight pcurves that meet
  // the arc at its knots parameter for parameter.
  nu_ob* edge = arc->tedge->edge;
  std::vector<double> knots(static_cast<size_t>(nu_span_count(edge)) + 2);
  const int nk = nu_span_vector(edge, knots.data());
  EXPECT_GT(nk, 2) << "the arc has knots where it crosses the spheres' knot lines";
  // Here r is a piece and hides the radius r declared above.
  for (nu_tedl* r : {arc, fp.ringB}) {
    nu_surface* srf = r == arc ? fp.pair->faceA->srf : fp.pair->faceB->srf;
    EXPECT_EQ(reinterpret_cast<const nu_curve*>(r->tedge->pedge)->bs0->m, 1);
    for (int i = 0; i < nk; ++i)
      EXPECT_LT(dist(nurbs_test::curvePoint(edge, knots[i]), nurbs_test::surfacePoint(srf, r->tedge->pedge, knots[i])),
                1e-7) << "knot " << i << " of " << nk << " at " << knots[i];
  }
}

// The cylinder touches the sphere along the circle x = 0 instead of crossing it. The piece on the
// sphere gets the code 2 or -2 on both sides, the sign following the sphere's flip, while the
// cylinder's piece keeps -1, 1.
TEST_F(ConicFacePairsTest, CoaxialCylinderOfTheSphereRadiusGivesEquatorArcsCodedTangent)
{
  int status = 0;
  const double C[3] = {0, 0, 0}, P0[3] = {-1, 0, 0}, P1[3] = {1, 0, 0};
  const double tol = 1e-5;
  for (int flip : {0, 1}) {
    SCOPED_TRACE(flip);
    FacePair fp(wholeFace(nu_srf_sph(C, 1, &status), flip), wholeFace(nu_srf_cyl(P0, P1, 1, &status)));
    // An arc clear of both seams (the sphere's at angle pi / 2).
    double dom[4] = {};
    nu_domain(O(fp.pair->faceB->srf), dom);
    const Vec3 seam = nurbs_test::pointOn(fp.pair->faceB->srf, dom[0], dom[1]);
    // Measured from y towards z, the same way as the angles of addCirclePair.
    const double c = std::atan2(seam[2], seam[1]);
    double a = 0;
    for (double start : {3.5, 5.0, 0.2, 2.0}) {
      // True when x is within 0.6 of the arc's middle, which leaves 0.1 to spare at both ends;
      // remainder handles the wrap at 2 pi. For start 3.5 and x = pi / 2 the difference is about
      // -2.43, so that seam is clear. The four windows do not overlap and pi / 2 is in none, so
      // the cylinder's seam can rule out only one of them.
      auto inside = [&](double x) { return std::remainder(x - start - 0.5, 2 * kPi) > -0.6 &&
                                           std::remainder(x - start - 0.5, 2 * kPi) < 0.6; };
      if (!inside(kPi / 2) && !inside(c)) {
        a = start;
        break;
      }
    }
    addCirclePair(fp, 0, 1, a, a + 1);
    EXPECT_EQ(nu_te_sph_cyl(fp.pair, tol, &fp.ringA, &fp.ringB, &status), 1);
    EXPECT_EQ(status, 0);
    nu_tedl* arc = onlyArc(fp, {0, std::cos(a), std::sin(a)}, {0, std::cos(a + 1), std::sin(a + 1)});
    ASSERT_NE(arc, nullptr);
    EXPECT_LT(nurbs_test::pieceGap(arc, fp.ringB, fp.pair->faceA->srf, fp.pair->faceB->srf), 10 * tol);
    const int code = flip ? 2 : -2;
    EXPECT_EQ(std::make_pair(arc->side, arc->side2), std::make_pair(code, code));
    EXPECT_EQ(std::make_pair(fp.ringB->side, fp.ringB->side2), std::make_pair(-1, 1));
  }
}

}  // namespace
