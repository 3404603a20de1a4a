/*
 * Checks the classifiers that decide how two analytic surfaces (plane, cylinder, cone, sphere)
 * meet, by running a table of fixture pairs through them. For a row, classify builds both kernel
 * surfaces, fetches their descriptions, picks the classifier from the two type numbers and turns
 * its raw outputs into an Answer of sample points. The test then compares the code and, where the
 * row asks for it, the deviation, and measures how far those points lie from the fixtures. The
 * surface with the lower type number has to come first in a pair.
 */
#include "nurbs/ssi/analytic_pair_types.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/tests/analytic_pair_fixtures.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace analytic_pair_test;

using AnalyticPairTypeTest = nurbs_test::KernelTest;

const Vec X = {1, 0, 0}, Y = {0, 1, 0}, Z = {0, 0, 1};

Vec vec(const double* p) { return {p[0], p[1], p[2]}; }

// What a classifier answered: its code, the points that must lie on both
// surfaces, those that must lie on the first only, and the measured
// deviation where the classifier gives one.
struct Answer {
  // Keeps this start value when a description is missing or when no case matches the pair of
  // types.
  int code = -9;
  std::vector<Vec> onBoth;
  std::vector<Vec> onFirst;
  // Written by the plane-plane, cylinder-cylinder and sphere-sphere cases alone. For other pairs
  // it stays -1, so a table row that gave them a dev of 0 or more would fail.
  double dev = -1;
  // Filled by the sphere-sphere case and left at zero by the others.
  int codeA = 0, codeB = 0;
};

// A line output: its ends and middle lie on both surfaces, its direction
// runs from start to end.
void addLine(Answer* a, const double* s, const double* e, const double* d)
{
  const Vec S = vec(s), E = vec(e);
  a->onBoth.push_back(S);
  a->onBoth.push_back(E);
  a->onBoth.push_back(scaled(0.5, plus(S, E)));
  const Vec run = minus(E, S);
  // The unit length is checked first because the dot product below proves the direction only for a
  // unit vector. A direction of length 2 at 60 degrees to the run would also give 1. With both
  // checks a reversed line gives -1 and fails.
  EXPECT_NEAR(length(vec(d)), 1, 1e-12);
  EXPECT_NEAR(dot(unit(run), vec(d)), 1, 1e-9) << "direction runs from start to end";
}

// Where two surfaces cross in two lines, each runs along NB x NA (the
// normals of the patches, from the reference evaluator).
void expectCrossingDirection(const SurfaceFixture& fa, const SurfaceFixture& fb, const double* s, const double* e,
                             const double* d)
{
  // For unit normals the cross product has the length of the sine of the angle between the
  // surfaces. The plane y = 0.4 cuts the unit cylinder at x = +-0.917, where that sine is 0.917,
  // well above 0.5. A reversed line gives a negative value. Swapping the surfaces or turning one
  // of them inward flips the expected direction.
  const Vec mid = scaled(0.5, plus(vec(s), vec(e)));
  EXPECT_GT(dot(vec(d), cross(normalNear(fb, mid), normalNear(fa, mid))), 0.5);
}

void addCircle(Answer* a, const double* c, const double* n, double r)
{
  // Rim points alone are added, because the centre lies inside the cylinder, cone or sphere and
  // not on its surface.
  for (const Vec& p : circlePoints(vec(c), vec(n), r)) a->onBoth.push_back(p);
}

// Classifies the pair with the classifier of its types (plane first).
Answer classify(const SurfaceFixture& fa, const SurfaceFixture& fb, double tol)
{
  // A and B belong to this function and are dropped at its end. The checks in between are EXPECT
  // and not ASSERT, since a fatal assertion returns at once, which would skip the drops and does
  // not compile in a function that returns a value.
  nu_surface* A = nurbs_test::buildSurface(fa);
  nu_surface* B = nurbs_test::buildSurface(fb);
  int err = -1;
  void* pa = nu_get_srf_pro(A, &err);
  void* pb = nu_get_srf_pro(B, &err);
  EXPECT_TRUE(pa && pb) << "fixtures have descriptions";
  Answer a;
  // Scratch outputs shared by all cases and, apart from r, not initialised. Read one only after
  // the returned code says that the classifier has filled it.
  double s1[3], e1[3], d1[3], s2[3], e2[3], d2[3], p[3], q[3], r = 0;
  // The two type numbers form a two-digit key: the casts below show 1 for a plane, 2 for a
  // cylinder, 3 for a cone and 4 for a sphere. Plane against cylinder gives 12. The same pair
  // swapped gives 21, which has no case and ends in the default failure.
  const int types = 10 * A->stype + B->stype;
  if (pa && pb) switch (types) {
      case 11:
        a.code = nu_xss_plpl_typ(A, B, tol, p, d1, &a.dev, &err);
        EXPECT_EQ(err, 0);
        // A line common to both planes is perpendicular to both normals, so each dot product must
        // vanish. The point p then fixes where the line lies.
        if (a.code == NU_PLPL_LINE) {
          a.onBoth.push_back(vec(p));
          EXPECT_NEAR(dot(vec(d1), vec(static_cast<nu_pro_pln*>(pa)->N)), 0, 1e-12);
          EXPECT_NEAR(dot(vec(d1), vec(static_cast<nu_pro_pln*>(pb)->N)), 0, 1e-12);
        }
        break;
      case 22: {
        a.code = nu_xss_cycy_typ(static_cast<nu_pro_cyl*>(pa), static_cast<nu_pro_cyl*>(pb), tol, s1, e1, d1, s2, e2,
                                 d2, p, &a.dev);
        if (a.code == NU_CYCY_TANGENT_POINT) a.onBoth.push_back(vec(p));
        // The range test relies on the order of the codes: those from NU_CYCY_TANGENT_AGREE to
        // NU_CYCY_TWO_LINES must stay together and must all fill the first line.
        if (a.code >= NU_CYCY_TANGENT_AGREE && a.code <= NU_CYCY_TWO_LINES) addLine(&a, s1, e1, d1);
        if (a.code == NU_CYCY_TWO_LINES) {
          addLine(&a, s2, e2, d2);
          // The two lines are mirror images in the plane through both axes, so the cross product
          // of the normals changes sign from one to the other. Lines that follow the crossing rule
          // therefore run in opposite directions.
          EXPECT_NEAR(dot(vec(d1), vec(d2)), -1, 1e-12) << "exactly one line reversed";
          expectCrossingDirection(fa, fb, s1, e1, d1);
          expectCrossingDirection(fa, fb, s2, e2, d2);
        }
        break;
      }
      case 12: {
        const auto* C = static_cast<nu_pro_cyl*>(pb);
        a.code = nu_xss_plcy_typ(static_cast<nu_pro_pln*>(pa), C, tol, s1, e1, d1, s2, e2, d2, p);
        if (a.code == NU_PLCY_ELLIPSE) {
          // The ellipse centre lies on the cylinder's axis, a full radius away from its surface,
          // so it can be tested against the plane only. The cross product below gives its distance
          // from the axis, given a unit axis vector.
          a.onFirst.push_back(vec(p));
          const Vec off = minus(vec(p), vec(C->base));
          EXPECT_NEAR(length(cross(off, vec(C->axis))), 0, 1e-9) << "centre on the axis";
        }
        // The classifier returns just the centre. Axis and radius come from the cylinder, because
        // a section square to the axis repeats its profile circle.
        if (a.code == NU_PLCY_CIRCLE) addCircle(&a, p, C->axis, C->r);
        // There is no upper bound here, so each code from NU_PLCY_TANGENT_AGREE upwards is read as
        // having a first line. A code without a line must be numbered below it.
        if (a.code >= NU_PLCY_TANGENT_AGREE) addLine(&a, s1, e1, d1);
        if (a.code == NU_PLCY_TWO_LINES) {
          addLine(&a, s2, e2, d2);
          EXPECT_NEAR(dot(vec(d1), vec(d2)), -1, 1e-12);
          expectCrossingDirection(fa, fb, s1, e1, d1);
          expectCrossingDirection(fa, fb, s2, e2, d2);
        }
        break;
      }
      case 13: {
        const auto* K = static_cast<nu_pro_cne*>(pb);
        a.code = nu_xss_plcn_typ(static_cast<nu_pro_pln*>(pa), K, tol, s1, e1, d1, s2, e2, d2, p);
        if (a.code == NU_PLCN_APEX || a.code == NU_PLCN_TOUCHING_POINT) a.onBoth.push_back(vec(p));
        if (a.code == NU_PLCN_CIRCLE) {
          // The radius grows linearly along the axis from r1 at C1 to r2 at height h, and t is the
          // height of the circle's centre above C1. For the plane z = 0.7 and the cone with r1 =
          // 0, r2 = 1 and h = 1, t is 0.7 and the radius is 0 + 1 * 0.7 / 1 = 0.7. The band cone
          // cut at its small end has t = 0 and gives r1 = 0.5.
          const double t = dot(minus(vec(p), vec(K->C1)), vec(K->axis));
          addCircle(&a, p, K->axis, K->r1 + (K->r2 - K->r1) * t / K->h);
        }
        // For these conics p is held to the plane alone; nothing is asserted about its distance
        // from the cone.
        if (a.code == NU_PLCN_ELLIPSE || a.code == NU_PLCN_PARABOLA || a.code == NU_PLCN_HYPERBOLA)
          a.onFirst.push_back(vec(p));
        if (a.code >= NU_PLCN_TANGENT_AGREE && a.code <= NU_PLCN_TWO_LINES) addLine(&a, s1, e1, d1);
        // The opposite-direction check of the cylinder cases has no place here, because two
        // generators of a cone meet at an angle. In the plane y = 0 the cone of radius 1 at height
        // 1 gives x = z and x = -z, which are perpendicular.
        if (a.code == NU_PLCN_TWO_LINES) addLine(&a, s2, e2, d2);
        break;
      }
      case 24: {
        const auto* C = static_cast<nu_pro_cyl*>(pa);
        // p and q receive the circle centres, while s1 is borrowed for the point of tangency.
        // Where the sphere's centre is on the axis, the circles have the cylinder's own axis and
        // radius.
        a.code = nu_xss_cysp_typ(C, static_cast<nu_pro_sph*>(pb), tol, p, q, s1);
        if (a.code == NU_CYSP_TANGENT_POINT) a.onBoth.push_back(vec(s1));
        if (a.code == NU_CYSP_TANGENT_AGREE || a.code == NU_CYSP_TANGENT_OPPOSE || a.code == NU_CYSP_FIRST_CIRCLE ||
            a.code == NU_CYSP_TWO_CIRCLES)
          addCircle(&a, p, C->axis, C->r);
        // The first circle is read from p and the second from q, so a code that names one circle
        // must be paired with the right array. NU_CYSP_TWO_CIRCLES uses both.
        if (a.code == NU_CYSP_SECOND_CIRCLE || a.code == NU_CYSP_TWO_CIRCLES) addCircle(&a, q, C->axis, C->r);
        break;
      }
      case 44:
        a.code = nu_xss_spsp_typ(static_cast<nu_pro_sph*>(pa), static_cast<nu_pro_sph*>(pb), tol, &a.dev, p, d1, &r,
                                 &a.codeA, &a.codeB);
        if (a.code == NU_SPSP_INTERNAL_TANGENT || a.code == NU_SPSP_EXTERNAL_TANGENT) a.onBoth.push_back(vec(p));
        // Here d1 carries the normal of the circle's plane, not the direction of a line.
        if (a.code == NU_SPSP_CIRCLE) addCircle(&a, p, d1, r);
        break;
      case 14:
        a.code = nu_xss_plsp_typ(static_cast<nu_pro_pln*>(pa), static_cast<nu_pro_sph*>(pb), tol, p, &r);
        if (a.code == NU_PLSP_TANGENT_POINT) a.onBoth.push_back(vec(p));
        // The circle, latitude and meridian codes share this branch through their numeric order.
        // The circle's normal is that of the plane which cuts it.
        if (a.code >= NU_PLSP_CIRCLE && a.code <= NU_PLSP_MERIDIAN)
          addCircle(&a, p, static_cast<nu_pro_pln*>(pa)->N, r);
        break;
      default:
        ADD_FAILURE() << "no classifier for types " << types;
    }
  nurbs_test::drop(A);
  nurbs_test::drop(B);
  return a;
}

// Rows are filled by position, so a row that sets codeA and codeB must also spell out dev and tol.
// That is why the sphere circle rows contain -1 and 1e-6.
struct Case {
  std::string name;
  SurfaceFixture a, b;
  int code;
  double dev = -1;  // checked when not negative
  double tol = 1e-6;
  int codeA = 0, codeB = 0;  // how a circle of two spheres lies on each, checked when set
};

TEST_F(AnalyticPairTypeTest, EveryCodeReachedWithItsGeometryOnBothSurfaces)
{
  // Some rows sit close to a decision. The coaxial cylinders differ by 3e-7 in axis and 2e-7 in
  // radius, 5e-7 together, which is within 1e-6 and coincides; a radius gap of 5e-7 against a tol
  // of 1e-7 does not. The planes meeting away from both patches cross at x = 1.5, z = 0, yet
  // NU_PLPL_NONE is expected, so patch extent counts. The sphere of radius 1 at z = 1.5 meets the
  // cylinder of radius 0.6 at z = 1.5 +- 0.8, and only 0.7 lies within its height of 2.
  const std::vector<Case> cases = {
      // Plane pairs.
      {"crossing squares", squareAt({0, 0, 0}, X, Y), squareAt({0.2, 0, 0}, Y, Z), NU_PLPL_LINE, 0},
      {"coplanar squares", squareAt({0, 0, 0}, X, Y), squareAt({0.5, 0.5, 0}, X, Y), NU_PLPL_COINCIDENT, 0},
      {"parallel squares", squareAt({0, 0, 0}, X, Y), squareAt({0, 0, 0.5}, X, Y), NU_PLPL_NONE, 0.5},
      {"planes meeting away from both patches", squareAt({0, 0, 0}, X, Y),
       squareAt({2.5, 0, 1}, unit({1, 0, 1}), Y, 0.5), NU_PLPL_NONE},
      // Cylinder pairs.
      {"coaxial cylinders", cylinderAt({0, 0, 0}, Z, 1, 2), cylinderAt({3e-7, 0, 1}, Z, 1 + 2e-7, 3),
       NU_CYCY_COINCIDENT, 5e-7},
      {"coaxial cylinders of other radii", cylinderAt({0, 0, 0}, Z, 1, 2), cylinderAt({0, 0, 1}, Z, 1.5, 3),
       NU_CYCY_NONE},
      {"coaxial, radii apart by less than the band", cylinderAt({0, 0, 0}, Z, 1, 2),
       cylinderAt({0, 0, 0}, Z, 1 + 5e-7, 2), NU_CYCY_NONE, 5e-7, 1e-7},
      {"parallel cylinders touching outside", cylinderAt({0, 0, 0}, Z, 1, 2), cylinderAt({2, 0, -1}, Z, 1, 2),
       NU_CYCY_TANGENT_OPPOSE},
      {"touching outside, one inward", cylinderAt({0, 0, 0}, Z, 1, 2), cylinderAt({2, 0, -1}, Z, 1, 2, -1),
       NU_CYCY_TANGENT_AGREE},
      {"touching inside", cylinderAt({0, 0, 0}, Z, 1, 2), cylinderAt({0, 0.5, 0.5}, Z, 0.5, 1),
       NU_CYCY_TANGENT_AGREE},
      {"touching inside, the larger second", cylinderAt({0, 0.5, 0.5}, Z, 0.5, 1), cylinderAt({0, 0, 0}, Z, 1, 2),
       NU_CYCY_TANGENT_AGREE},
      {"parallel cylinders in two lines", cylinderAt({0, 0, 0}, Z, 1, 2), cylinderAt({1.2, 0.3, 0.5}, Z, 0.8, 3),
       NU_CYCY_TWO_LINES},
      {"two lines, opposite senses", cylinderAt({0, 0, 0}, Z, 1, 2), cylinderAt({1.2, 0.3, 0.5}, Z, 0.8, 3, -1),
       NU_CYCY_TWO_LINES},
      {"crossing cylinders", cylinderAt({0, 0, 0}, Z, 1, 2), cylinderAt({-2, 0, 1}, X, 0.5, 4), NU_CYCY_CURVE},
      {"crossing beyond an axis end", cylinderAt({0, 0, 0}, Z, 1, 2), cylinderAt({-2, 0.5, 2.6}, X, 0.8, 4),
       NU_CYCY_CURVE},
      {"crossing cylinders touching", cylinderAt({0, 0, 0}, Z, 1, 2), cylinderAt({-2, 1.5, 1}, X, 0.5, 4),
       NU_CYCY_TANGENT_POINT},
      {"crossing cylinders apart", cylinderAt({0, 0, 0}, Z, 1, 2), cylinderAt({-2, 1.6, 1}, X, 0.5, 4),
       NU_CYCY_NONE},
      // Plane against cylinder.
      {"oblique plane", squareAt({0, 0, 1}, unit({1, 0, 0.5}), Y, 3), cylinderAt({0, 0, 0}, Z, 1, 2),
       NU_PLCY_ELLIPSE},
      {"plane across the axis", squareAt({0, 0, 0.7}, X, Y, 2), cylinderAt({0, 0, 0}, Z, 1, 2), NU_PLCY_CIRCLE},
      {"plane along the axis", squareAt({0, 0.4, 1}, X, Z, 2), cylinderAt({0, 0, 0}, Z, 1, 2), NU_PLCY_TWO_LINES},
      {"plane along the axis, inward", squareAt({0, 0.4, 1}, X, Z, 2), cylinderAt({0, 0, 0}, Z, 1, 2, -1),
       NU_PLCY_TWO_LINES},
      {"plane touching along a line", squareAt({0, 1, 1}, X, Z, 2), cylinderAt({0, 0, 0}, Z, 1, 2),
       NU_PLCY_TANGENT_OPPOSE},
      {"plane touching, normals agree", squareAt({0, 1, 1}, Z, X, 2), cylinderAt({0, 0, 0}, Z, 1, 2),
       NU_PLCY_TANGENT_AGREE},
      {"plane beyond the cylinder", squareAt({0, 0, 3.5}, X, Y, 2), cylinderAt({0, 0, 0}, Z, 1, 2), NU_PLCY_NONE},
      // Plane against cone (apex at the origin, radius 1 at height 1).
      {"plane through the apex across the axis", squareAt({0, 0, 0}, X, Y), coneAt({0, 0, 0}, Z, 0, 1, 1),
       NU_PLCN_APEX},
      {"plane through a small end of positive radius", squareAt({0, 0, 0.5}, X, Y), coneAt({0, 0, 0.5}, Z, 0.5, 1, 0.5),
       NU_PLCN_CIRCLE},
      {"plane across the axis", squareAt({0, 0, 0.7}, X, Y), coneAt({0, 0, 0}, Z, 0, 1, 1), NU_PLCN_CIRCLE},
      {"plane beyond the cone", squareAt({0, 0, 1.5}, X, Y), coneAt({0, 0, 0}, Z, 0, 1, 1), NU_PLCN_NONE},
      {"tilted plane", squareAt({0, 0, 0.6}, unit({1, 0, 0.2}), Y, 2), coneAt({0, 0, 0}, Z, 0, 1, 1),
       NU_PLCN_ELLIPSE},
      {"plane parallel to a generator", squareAt({0.5, 0, 1}, unit({1, 0, 1}), Y, 2), coneAt({0, 0, 0}, Z, 0, 1, 1),
       NU_PLCN_PARABOLA},
      {"plane parallel to the axis", squareAt({0.3, 0, 0.5}, Y, Z, 2), coneAt({0, 0, 0}, Z, 0, 1, 1),
       NU_PLCN_HYPERBOLA},
      {"plane steeper than a generator, band cone", squareAt({0.5, 0, 0.75}, unit({1, 0, 3}), Y, 2),
       coneAt({0, 0, 0.5}, Z, 0.5, 1, 0.5), NU_PLCN_HYPERBOLA},
      {"plane holding the axis", squareAt({0, 0, 0.5}, X, Z, 2), coneAt({0, 0, 0}, Z, 0, 1, 1), NU_PLCN_TWO_LINES},
      {"plane holding the axis, inward cone", squareAt({0, 0, 0.5}, X, Z, 2), coneAt({0, 0, 0}, Z, 0, 1, 1, -1),
       NU_PLCN_TWO_LINES},
      {"band cone cut through its axis", squareAt({0, 0, 0.75}, X, Z, 2), coneAt({0, 0, 0.5}, Z, 0.5, 1, 0.5),
       NU_PLCN_TWO_LINES},
      {"plane touching along a generator", squareAt({0.5, 0, 0.5}, Y, unit({1, 0, 1}), 2),
       coneAt({0, 0, 0}, Z, 0, 1, 1), NU_PLCN_TANGENT_AGREE},
      {"touching along a generator, normals oppose", squareAt({0.5, 0, 0.5}, unit({1, 0, 1}), Y, 2),
       coneAt({0, 0, 0}, Z, 0, 1, 1), NU_PLCN_TANGENT_OPPOSE},
      {"band cone touching along a generator", squareAt({0.75, 0, 0.75}, unit({1, 0, 1}), Y, 2),
       coneAt({0, 0, 0.5}, Z, 0.5, 1, 0.5), NU_PLCN_TANGENT_OPPOSE},
      {"plane touching the large rim", squareAt({1, 0, 1}, unit({1, 0, -1}), Y, 2), coneAt({0, 0, 0}, Z, 0, 1, 1),
       NU_PLCN_TOUCHING_POINT},
      {"plane touching the small rim", squareAt({0.5, 0, 0.5}, unit({2, 0, 1}), Y, 2),
       coneAt({0, 0, 0.5}, Z, 0.5, 1, 0.5), NU_PLCN_TOUCHING_POINT},
      {"plane through the apex only", squareAt({0, 0, 0}, unit({1, 0, -0.5}), Y, 2), coneAt({0, 0, 0}, Z, 0, 1, 1),
       NU_PLCN_APEX},
      // Cylinder against sphere.
      {"sphere on the axis, equal radius", cylinderAt({0, 0, 0}, Z, 1, 2), sphereAt({0, 0, 1}, 1),
       NU_CYSP_TANGENT_AGREE},
      {"equal radius, sphere inward", cylinderAt({0, 0, 0}, Z, 1, 2), sphereAt({0, 0, 1}, 1, -1),
       NU_CYSP_TANGENT_OPPOSE},
      {"sphere on the axis, two circles", cylinderAt({0, 0, 0}, Z, 0.6, 2), sphereAt({0, 0, 1}, 1),
       NU_CYSP_TWO_CIRCLES},
      {"one circle beyond the top", cylinderAt({0, 0, 0}, Z, 0.6, 2), sphereAt({0, 0, 1.5}, 1),
       NU_CYSP_SECOND_CIRCLE},
      {"one circle beyond the top, opposite senses", cylinderAt({0, 0, 0}, Z, 0.6, 2), sphereAt({0, 0, 1.5}, 1, -1),
       NU_CYSP_FIRST_CIRCLE},
      {"sphere touching from outside", cylinderAt({0, 0, 0}, Z, 1, 2), sphereAt({1.5, 0, 1}, 0.5),
       NU_CYSP_TANGENT_POINT},
      {"sphere touching from inside", cylinderAt({0, 0, 0}, Z, 1, 2), sphereAt({0.5, 0, 1}, 0.5),
       NU_CYSP_TANGENT_POINT},
      {"sphere crossing the wall", cylinderAt({0, 0, 0}, Z, 1, 2), sphereAt({1, 0, 1}, 0.5), NU_CYSP_CURVE},
      {"sphere inside the cylinder", cylinderAt({0, 0, 0}, Z, 1, 2), sphereAt({0.2, 0, 1}, 0.5), NU_CYSP_NONE},
      {"sphere past the bottom reaching the wall", cylinderAt({0, 0, 0}, Z, 1, 2), sphereAt({0.9, 0, -0.2}, 0.5),
       NU_CYSP_CURVE},
      // Sphere pairs.
      {"equal spheres", sphereAt({0, 0, 0}, 1), sphereAt({0, 0, 0}, 1), NU_SPSP_COINCIDENT, 0},
      {"concentric spheres", sphereAt({0, 0, 0}, 1), sphereAt({0, 0, 0}, 2), NU_SPSP_NESTED, 1},
      {"nested spheres", sphereAt({0, 0, 0}, 2), sphereAt({0.5, 0, 0}, 1), NU_SPSP_NESTED},
      {"internal tangency", sphereAt({0, 0, 0}, 2), sphereAt({1, 0, 0}, 1), NU_SPSP_INTERNAL_TANGENT},
      {"internal tangency, smaller first", sphereAt({1, 0, 0}, 1), sphereAt({0, 0, 0}, 2), NU_SPSP_INTERNAL_TANGENT},
      {"external tangency", sphereAt({0, 0, 0}, 1), sphereAt({0, 1.2, 1.6}, 1), NU_SPSP_EXTERNAL_TANGENT},
      {"spheres apart", sphereAt({0, 0, 0}, 1), sphereAt({3, 0, 0}, 1), NU_SPSP_APART},
      {"spheres crossing", sphereAt({0, 0, 0}, 1), sphereAt({0.6, 0.8, 0.5}, 0.9), NU_SPSP_CIRCLE, -1, 1e-6,
       NU_CIRC_GENERAL, NU_CIRC_GENERAL},
      {"spheres stacked along their poles", sphereAt({0, 0, 0}, 1), sphereAt({0, 0, 1.2}, 0.8), NU_SPSP_CIRCLE, -1,
       1e-6, NU_CIRC_LATITUDE, NU_CIRC_LATITUDE},
      {"circle through the poles of one", sphereAt({0, 0, 0}, 1), sphereAt({1, 0, 0}, std::sqrt(2.0)),
       NU_SPSP_CIRCLE, -1, 1e-6, NU_CIRC_MERIDIAN, NU_CIRC_GENERAL},
      // Plane against sphere.
      {"plane across the poles' axis", squareAt({0, 0, 0.3}, X, Y, 2), sphereAt({0, 0, 0}, 1), NU_PLSP_LATITUDE},
      {"plane through the poles", squareAt({0, 0, 0}, unit({1, 1, 0}), Z, 2), sphereAt({0, 0, 0}, 1),
       NU_PLSP_MERIDIAN},
      {"plane parallel to the axis off the poles", squareAt({0, 0.3, 0}, X, Z, 2), sphereAt({0, 0, 0}, 1),
       NU_PLSP_CIRCLE},
      {"oblique plane", squareAt({0, 0, 0.3}, unit({1, 0, 1}), Y, 2), sphereAt({0, 0, 0}, 1), NU_PLSP_CIRCLE},
      {"plane touching", squareAt({0, 0, 1}, X, Y, 2), sphereAt({0, 0, 0}, 1), NU_PLSP_TANGENT_POINT},
      {"plane touching from the other side", squareAt({0, -1, 0}, Z, X, 2), sphereAt({0, 0, 0}, 1), NU_PLSP_TANGENT_POINT},
      {"plane missing", squareAt({0, 0, 1.5}, X, Y, 2), sphereAt({0, 0, 0}, 1), NU_PLSP_NONE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Answer a = classify(k.a, k.b, k.tol);
    EXPECT_EQ(a.code, k.code);
    if (k.dev >= 0) {
      EXPECT_NEAR(a.dev, k.dev, 1e-9);
    }
    // Answers without points, such as the codes for no contact, pass these loops untouched, so for
    // them the code check above decides. The limit of 1e-7 is tighter than the usual classifier
    // tolerance of 1e-6.
    for (const Vec& p : a.onBoth) {
      EXPECT_LT(distanceTo(k.a, p), 1e-7);
      EXPECT_LT(distanceTo(k.b, p), 1e-7);
    }
    for (const Vec& p : a.onFirst) EXPECT_LT(distanceTo(k.a, p), 1e-7);
    // Zero stands for not set, and codeB is compared only when codeA is set.
    if (k.codeA) {
      EXPECT_EQ(a.codeA, k.codeA);
      EXPECT_EQ(a.codeB, k.codeB);
    }
  }
}

}  // namespace
