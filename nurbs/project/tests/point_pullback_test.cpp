/*
 * Tests how a space point and tangent are carried back to surface parameters and a parameter
 * direction. The PullbackAlgebra tests cover the vector steps alone: decomposition, Jacobian,
 * normals and offset directions. The PointPullback tests run the whole path, from finding the foot
 * point to solving for the direction, including poles and failures. SeamQueries asks where a
 * parameter point lies relative to the joins of a closed surface. Expected values come from
 * ReferenceSurface or from closed formulas, so the kernel is not checked against itself.
 */
#include "nurbs/project/point_pullback.h"

#include "nurbs/blends/tests/surface_samples.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/seam_closest_points.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;
using V3 = std::array<double, 3>;

// Reads three entries unchecked, so x must hold at least three coordinates.
V3 v3(const std::vector<double>& x) { return {x[0], x[1], x[2]}; }
V3 cross(const V3& a, const V3& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 scaled(const V3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
V3 plus(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
// Divides by the length, so a zero vector gives no usable result; callers pass nonzero vectors.
V3 unit(const V3& a) { return scaled(a, 1.0 / std::sqrt(dot(a, a))); }

// Partials up to order 2 from the independent reference evaluator.
struct Partials {
  V3 S, Su, Sv, Suu, Suv, Svv;
};

// In d[i][j] the first index counts derivatives in u and the second those in v, so d[1][1] is the
// mixed partial.
Partials partials(const ReferenceSurface& ref, double u, double v)
{
  const auto d = ref.evaluate(u, v, 2, 2);
  return {v3(d[0][0]), v3(d[1][0]), v3(d[0][1]), v3(d[2][0]), v3(d[1][1]), v3(d[0][2])};
}

// Needs Su and Sv to be independent. At an apex or pole the cross product vanishes, so tests there
// evaluate slightly to one side or avoid this helper.
V3 referenceNormal(const ReferenceSurface& ref, double u, double v)
{
  const Partials p = partials(ref, u, v);
  return unit(cross(p.Su, p.Sv));
}

// The offset surface S + d N at (u, v).
V3 offsetPoint(const ReferenceSurface& ref, double u, double v, double d)
{
  // The sign of d follows Su × Sv: a negative distance lies on the side the normal points away
  // from.
  return plus(v3(ref.point(u, v)), scaled(referenceNormal(ref, u, v), d));
}

class PullbackAlgebra : public KernelTest {};

// Result 0 means V was split into a A + b B plus a part normal to both; result 1 means A and B
// span no plane and only one coefficient is filled.
TEST_F(PullbackAlgebra, DecomposeSolvesOrFallsBackOnParallelVectors)
{
  struct Case {
    V3 A, B, V;
    int result;
    double a, b;  // expected in the fallback cases
  };
  // In the second case 1·(1,1,0) + 2·(0,2,1) = (1,5,2), so nothing is left over. In the fourth A.V
  // = 3 and B.V = 6, so b takes 6, a plain dot product not divided by the squared length. In the
  // last both products are 1e-9, and the tie goes to a.
  const std::vector<Case> cases = {
      {{1, 0, 0}, {0, 1, 0}, {2, -3, 5}, 0, 2, -3},
      {{1, 1, 0}, {0, 2, 1}, {1, 5, 2}, 0, 1, 2},
      {{1, 2, 3}, {-2, 0.5, 1}, {0.3, -1, 4}, 0, 0, 0},  // checked by reconstruction
      {{1, 0, 0}, {2, 0, 0}, {3, 1, 0}, 1, 0, 6},        // |B.V| > |A.V|: b = B.V
      {{2, 0, 0}, {1, 0, 0}, {3, 1, 0}, 1, 6, 0},        // |B.V| <= |A.V|: a = A.V
      {{1, 0, 0}, {0, 0, 0}, {1, 1, 1}, 1, 1, 0},
      {{1e-9, 0, 0}, {0, 1e-9, 0}, {1, 1, 0}, 1, 1e-9, 0},  // |A × B|² negligible
  };
  for (const Case& c : cases) {
    double a = 7, b = 7;
    const int r = nu_vector_decompose3(c.A.data(), c.B.data(), c.V.data(), &a, &b);
    EXPECT_EQ(r, c.result) << c.a << " " << c.b;
    if (r == 0) {
      // V - a A - b B lies along A × B.
      const V3 rest = plus(c.V, plus(scaled(c.A, -a), scaled(c.B, -b)));
      const V3 C = cross(c.A, c.B);
      // The remainder has no part within the plane of A and B exactly when its projection on the
      // unit normal has the same length as the remainder itself.
      EXPECT_NEAR(std::fabs(dot(rest, unit(C))), std::sqrt(dot(rest, rest)), 1e-12);
      // A pair of zeros marks a case without stated coefficients, which the projection test above
      // already covers.
      if (c.a != 0 || c.b != 0) {
        EXPECT_NEAR(a, c.a, 1e-12);
        EXPECT_NEAR(b, c.b, 1e-12);
      }
    } else {
      EXPECT_DOUBLE_EQ(a, c.a);
      EXPECT_DOUBLE_EQ(b, c.b);
    }
  }
}

// E, F and G are the dot products Su.Su, Su.Sv and Sv.Sv, so E G - F² is the squared area spanned
// by the partials.
TEST_F(PullbackAlgebra, JacobianFlagsDegenerateForms)
{
  struct Case {
    double E, F, G;
    int degenerate;
  };
  // Degeneracy is judged relative to the sizes involved. With F = 1 - 1e-12 the determinant is
  // about 2e-12, not zero, yet it is flagged. With E = 1e-20 the partials are perpendicular, but
  // one is too short beside the other.
  const std::vector<Case> cases = {
      {1, 0, 1, 0}, {4, 1, 2, 0}, {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 0, 0, 1},
      {1, 1, 1, 1},                     // parallel partials
      {1, 1 - 1e-12, 1, 1},             // nearly parallel
      {1e-20, 0, 1, 1},                 // one partial negligible
  };
  for (const Case& c : cases) {
    double det = 7;
    EXPECT_EQ(jxw_eval_Jacobian(c.E, c.F, c.G, &det), c.degenerate) << c.E << " " << c.F << " " << c.G;
    // The determinant is written for degenerate forms as well, and the caller may pass null when
    // only the flag matters.
    EXPECT_DOUBLE_EQ(det, c.E * c.G - c.F * c.F);
    EXPECT_EQ(jxw_eval_Jacobian(c.E, c.F, c.G, nullptr), c.degenerate);
  }
}

TEST_F(PullbackAlgebra, NormalsAndTheirPartialsAgreeWithFiniteDifferences)
{
  for (const SurfaceFixture& f : spatialSurfaces()) {
    const ReferenceSurface ref(f);
    for (auto [fu, fv] : {std::pair{0.37, 0.61}, std::pair{0.71, 0.23}}) {
      const double u = f.umin() + fu * (f.umax() - f.umin()), v = f.vmin() + fv * (f.vmax() - f.vmin());
      const Partials p = partials(ref, u, v);
      V3 N{}, Nu{}, Nv{};
      ASSERT_EQ(jxw_eval_normal(1, p.Su.data(), p.Sv.data(), p.Suu.data(), p.Suv.data(), p.Svv.data(), N.data()), 0)
          << f.name;
      const V3 want = referenceNormal(ref, u, v);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(N[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)], 1e-12) << f.name;
      ASSERT_EQ(jxw_eval_normal_partials(p.Su.data(), p.Sv.data(), p.Suu.data(), p.Suv.data(), p.Svv.data(),
                                         Nu.data(), Nv.data()),
                0)
          << f.name;
      // The step is scaled to the domain, so fixtures with long or short knot ranges are
      // differenced alike. The sample points are well inside, so both neighbours stay in the
      // domain.
      const double hu = 1e-6 * (f.umax() - f.umin()), hv = 1e-6 * (f.vmax() - f.vmin());
      const V3 a = referenceNormal(ref, u + hu, v), b = referenceNormal(ref, u - hu, v);
      const V3 c = referenceNormal(ref, u, v + hv), d = referenceNormal(ref, u, v - hv);
      for (std::size_t k = 0; k < 3; ++k) {
        // The allowance grows with the size of the derivative, because the error of a central
        // difference does too: for Nu[k] = 9 it is 1e-4.
        EXPECT_NEAR(Nu[k], (a[k] - b[k]) / (2 * hu), 1e-5 * (1 + std::fabs(Nu[k]))) << f.name;
        EXPECT_NEAR(Nv[k], (c[k] - d[k]) / (2 * hv), 1e-5 * (1 + std::fabs(Nv[k]))) << f.name;
      }
    }
  }
}

// At the apex Su is zero, so Su × Sv gives no normal. Just above it Su grows like v · Suv, which
// is why the second partials are enough to find the limit. Result 1 marks such a limit normal, as
// opposed to 0 for a regular one.
TEST_F(PullbackAlgebra, LimitNormalAtAnApexFollowsTheSide)
{
  const SurfaceFixture f = cone();  // apex at v = 0
  const ReferenceSurface ref(f);
  for (double u : {0.3, 1.7, 3.1}) {
    const Partials p = partials(ref, u, 0.0);
    V3 N{};
    EXPECT_EQ(jxw_eval_normal(1, p.Su.data(), p.Sv.data(), p.Suu.data(), p.Suv.data(), p.Svv.data(), N.data()), 1);
    // The normal of the generator just above the apex.
    const V3 near = referenceNormal(ref, u, 1e-7);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(N[k], near[k], 1e-6) << u;
    V3 Nu{}, Nv{};
    EXPECT_EQ(jxw_eval_normal_partials(p.Su.data(), p.Sv.data(), p.Suu.data(), p.Suv.data(), p.Svv.data(), Nu.data(),
                                       Nv.data()),
              -1);
    // A sum of squares is zero only if all six components are, so both outputs must be cleared on
    // failure.
    EXPECT_EQ(dot(Nu, Nu) + dot(Nv, Nv), 0.0);
  }
  const V3 zero{0, 0, 0};
  // Starts nonzero to show that the call clears N when there is no limit either.
  V3 N{1, 1, 1};
  EXPECT_EQ(jxw_eval_normal(2, zero.data(), zero.data(), zero.data(), zero.data(), zero.data(), N.data()), -1);
  EXPECT_EQ(dot(N, N), 0.0);
}

// Results seen here: 0 for a direction, 1 for an approximate one, -1 for none, and -2 when the
// tangent is so close to the normal that the direction is barely determined.
TEST_F(PullbackAlgebra, OffsetDirectionResults)
{
  const V3 Su{1, 0, 0}, Sv{0, 1, 0}, zero{0, 0, 0};
  struct Case {
    V3 T;
    double d;
    int result;
  };
  // Flat partials: no normal partials exist for the offset (approximate
  // when d != 0); a tangent along the normal has no direction.
  const std::vector<Case> cases = {
      {{3, 4, 0}, 0.0, 0}, {{3, 4, 0}, 0.5, 0}, {{0, 0, 1}, 0.0, -1}, {{1e-12, 0, 1}, 0.0, -2},
  };
  for (const Case& c : cases) {
    double duv[2] = {9, 9};
    EXPECT_EQ(jxw_pullback_offset_T(c.T.data(), c.d, Su.data(), Sv.data(), zero.data(), zero.data(), zero.data(), duv),
              c.result);
    if (c.result == 0) {
      // (3, 4, 0) has length 5, so the unit direction is (0.6, 0.8). With all second partials zero
      // the normal does not turn, and the distance 0.5 changes nothing.
      EXPECT_NEAR(duv[0], 0.6, 1e-15);
      EXPECT_NEAR(duv[1], 0.8, 1e-15);
    }
    if (c.result == -2) {
      // Only the length is checked here: the direction still comes back normalised.
      EXPECT_NEAR(std::hypot(duv[0], duv[1]), 1.0, 1e-15);
    }
  }
  // Parallel partials: the fallback, flagged approximate.
  double duv[2];
  EXPECT_EQ(jxw_pullback_offset_T(V3{1, 0, 0}.data(), 0.0, Su.data(), Su.data(), zero.data(), zero.data(), zero.data(),
                                  duv),
            1);
  // Both partials fit the tangent equally well, and the tie goes to u, as in the decomposition
  // test.
  EXPECT_EQ(duv[0], 1.0);
  EXPECT_EQ(duv[1], 0.0);
  // A degenerate point with a distance: no normal partials, approximate.
  EXPECT_EQ(jxw_pullback_offset_T(V3{0, 1, 0}.data(), 0.3, zero.data(), Sv.data(), zero.data(), zero.data(),
                                  zero.data(), duv),
            1);
}

class PointPullback : public KernelTest {};

// Points off each surface along its normal, tangents along the offset
// surface: the foot comes back, and the direction is the one whose image
// on the offset surface follows the tangent.
TEST_F(PointPullback, DirectionsFollowTheOffsetSurfaceOnTheCatalogue)
{
  for (const SurfaceFixture& f : spatialSurfaces()) {
    nu_surface* s = buildSurface(f);
    const ReferenceSurface ref(f);
    const double W = f.umax() - f.umin(), H = f.vmax() - f.vmin();
    for (auto [fu, fv] : {std::pair{0.37, 0.61}, std::pair{0.71, 0.23}}) {
      const double u = f.umin() + fu * W, v = f.vmin() + fv * H;
      for (double d : {0.0, 0.01, -0.01}) {
        const V3 P = offsetPoint(ref, u, v, d);
        const double hu = 1e-6 * W, hv = 1e-6 * H;
        // Central differences of the offset surface give its own partials, including the turning
        // of the normal, which the surface partials alone would miss when d is not zero.
        const V3 Ou = scaled(plus(offsetPoint(ref, u + hu, v, d), scaled(offsetPoint(ref, u - hu, v, d), -1)), 0.5 / hu);
        const V3 Ov = scaled(plus(offsetPoint(ref, u, v + hv, d), scaled(offsetPoint(ref, u, v - hv, d), -1)), 0.5 / hv);
        for (double phi : {0.4, 2.3, -1.2}) {
          // T is built from the offset partials with weights cos phi and sin phi. These already
          // form a unit pair, so they are the expected duv: phi = 0.4 gives about (0.921, 0.389).
          const V3 T = unit(plus(scaled(Ou, std::cos(phi)), scaled(Ov, std::sin(phi))));
          for (int iterations : {10, -1}) {
            // A positive count refines from a start 1% of the domain away. With -1 the given uv is
            // taken as the foot, so it must be exact.
            double uv[2] = {u + (iterations > 0 ? 0.01 * W : 0.0), v};
            double duv[2] = {0, 0};
            const std::string what = f.name + " d " + std::to_string(d) + " phi " + std::to_string(phi);
            ASSERT_EQ(jxw_pullback_P_and_T(P.data(), T.data(), s, iterations, uv, duv), 0) << what;
            EXPECT_NEAR(uv[0], u, 1e-6 * W) << what;
            EXPECT_NEAR(uv[1], v, 1e-6 * H) << what;
            EXPECT_NEAR(duv[0], std::cos(phi), 1e-5) << what;
            EXPECT_NEAR(duv[1], std::sin(phi), 1e-5) << what;
            // The call must leave the surface's form flags as it found them, since the same
            // surface serves every later round.
            EXPECT_EQ(s->formu, f.formu);
            EXPECT_EQ(s->formv, f.formv);
          }
        }
      }
    }
    drop(s);
  }
}

TEST_F(PointPullback, OffCylinderTangentFollowsTheWiderCircle)
{
  const SurfaceFixture f = cylinder();  // radius 1 about z, v = z
  nu_surface* s = buildSurface(f);
  const ReferenceSurface ref(f);
  const double u = 1.3, v = 0.8, d = 0.3;
  const Partials p = partials(ref, u, v);
  // Dropping z leaves the direction straight out from the axis, which is the cylinder's normal
  // line whichever way Su × Sv points.
  const V3 radial = unit({p.S[0], p.S[1], 0});
  const V3 P = plus(p.S, scaled(radial, d));
  const V3 around = unit(p.Su), up{0, 0, 1};
  const V3 T = unit(plus(around, up));
  // On the circle of radius 1 + d the u speed grows by that factor.
  const double su = std::sqrt(dot(p.Su, p.Su));
  // A unit step around the wider circle needs 1 / (1.3 su) in u, while a unit step up needs 1 in
  // v. For su = 1.6 that is 0.481 against 1, or 0.433 once normalised. Ignoring the offset would
  // give 0.530, which the assertion below requires to be clearly different.
  const double a = 1.0 / ((1 + d) * su), b = 1.0, len = std::hypot(a, b);
  const double onSurface = 1.0 / su / std::hypot(1.0 / su, 1.0);
  ASSERT_GT(std::fabs(a / len - onSurface), 1e-2);  // the fixture tells the two apart
  double uv[2] = {0, 0}, duv[2];
  // A count of 0 asks for a search over the surface, so the start (0, 0) need not be near the
  // foot.
  ASSERT_EQ(jxw_pullback_P_and_T(P.data(), T.data(), s, 0, uv, duv), 0);
  EXPECT_NEAR(uv[0], u, 1e-8);
  EXPECT_NEAR(uv[1], v, 1e-8);
  EXPECT_NEAR(duv[0], a / len, 1e-9);
  EXPECT_NEAR(duv[1], b / len, 1e-9);
  drop(s);
}

// At a pole a whole edge of the domain maps to one point and Su vanishes. Only a tangent along the
// generator at the given u can be expressed, and the return value then names the singular edge
// instead of being 0.
TEST_F(PointPullback, PolesGiveTheirCodesAndDirectionsAlongTheGenerator)
{
  struct Case {
    SurfaceFixture f;
    double u, v;
    int code;
  };
  const std::vector<Case> cases = {{cone(), 1.1, 0.0, JXW_POLE_VMIN},
                                   {sphere(), 0.7, 0.0, JXW_POLE_VMIN},
                                   {sphere(), 2.0, 2.0, JXW_POLE_VMAX}};
  for (const Case& c : cases) {
    nu_surface* s = buildSurface(c.f);
    const ReferenceSurface ref(c.f);
    const Partials p = partials(ref, c.u, c.v);
    const V3 along = unit(p.Sv);
    for (double sign : {1.0, -1.0}) {
      const V3 T = scaled(along, sign);
      double uv[2] = {c.u, c.v}, duv[2];
      EXPECT_EQ(jxw_pullback_P_and_T(p.S.data(), T.data(), s, -1, uv, duv), c.code) << c.f.name;
      EXPECT_EQ(uv[0], c.u);
      EXPECT_EQ(uv[1], c.v);
      // Moving in u does not move the point here, so the whole direction goes into v, with the
      // sign of the tangent.
      EXPECT_NEAR(duv[0], 0.0, 1e-12) << c.f.name;
      EXPECT_NEAR(duv[1], sign, 1e-12) << c.f.name;
    }
    // Across the generator the pole has no direction to offer.
    const V3 across = unit(cross(p.Sv, {0, 0, 1}));
    double uv[2] = {c.u, c.v}, duv[2];
    EXPECT_EQ(jxw_pullback_P_and_T(p.S.data(), across.data(), s, -1, uv, duv), -3) << c.f.name;
    // Searched for, the pole point lands on its singular edge.
    double found[2] = {0, 0};
    const int r = jxw_pullback_P_and_T(p.S.data(), along.data(), s, 0, found, duv);
    // Any u on the singular edge gives the same point, so the search may settle on another
    // generator, one that the tangent does not follow. Both codes are therefore allowed, and only
    // v is fixed.
    EXPECT_TRUE(r == c.code || r == -3) << c.f.name << " " << r;
    EXPECT_EQ(found[1], c.v) << c.f.name;
    EXPECT_EQ(s->formu, c.f.formu);
    drop(s);
  }
}

TEST_F(PointPullback, FailuresAreReported)
{
  const V3 P{0.2, 0.3, 0.1}, T{1, 0, 0}, zero{0, 0, 0};
  double uv[2] = {0.5, 0.5}, duv[2];
  EXPECT_EQ(jxw_pullback_P_and_T(P.data(), T.data(), nullptr, 0, uv, duv), -1);
  jxw_pullback_rec record;
  EXPECT_EQ(jxw_pullback_record_init(&record, nullptr), -1);

  // A plane surface has no direction for a zero tangent.
  SurfaceFixture flat = makeSurface("flat", 1, 1, 3, 0, {0, 1}, {0, 1});
  // These corners make S(u, v) = (u, v, 0), so the foot of P = (0.2, 0.3, 0.1) has the parameters
  // (0.2, 0.3). They are delivered even though the zero tangent fails with -3.
  flat.points = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  nu_surface* s = buildSurface(flat);
  EXPECT_EQ(jxw_pullback_P_and_T(P.data(), zero.data(), s, 0, uv, duv), -3);
  EXPECT_NEAR(uv[0], 0.2, 1e-12);
  EXPECT_NEAR(uv[1], 0.3, 1e-12);
  // A search that finds nothing.
  ASSERT_EQ(jxw_pullback_record_init(&record, s), 0);
  // The record carries its search as a function pointer, so it can be replaced after set-up;
  // returning 0 means no foot was found. The record must go to the inner routine, as
  // jxw_pullback_P_and_T takes only a surface.
  record.global_search = [](jxw_pullback_rec*, const double*, double*) { return 0; };
  EXPECT_EQ(jxw_pullback_P_and_T_guts(&record, P.data(), T.data(), 0, uv, duv), -1);
  drop(s);

  // Only three-dimensional surfaces can be evaluated into a 3-D tangent.
  nu_surface* plane2 = buildSurface(makeSurface("bilinear 2-D", 1, 1, 2, 0, {0, 1, 2}, {0, 1}));
  // With -1 no foot is searched for, so the refusal concerns the evaluation; it has its own code,
  // -2.
  EXPECT_EQ(jxw_pullback_P_and_T(P.data(), T.data(), plane2, -1, uv, duv), -2);
  drop(plane2);
}

// ---- seams ----

class SeamQueries : public KernelTest {};

TEST_F(SeamQueries, SeamCodesAndStatesOfDirections)
{
  SurfaceFixture openCylinder = cylinder();
  // The shape still closes up, but the cleared form flag says it does not, so no seam may be
  // reported.
  openCylinder.formu = 0;
  struct Case {
    std::string name;
    SurfaceFixture f;
    double tol;
    std::array<double, 2> uv, duv;
    // A code is 0 away from the seam, 1 at the lower end of the parameter and 2 at the upper end.
    int onSeam, codeU, codeV;
    std::array<double, 2> other;
    int stateU, stateV;
  };
  const double r = std::sqrt(0.5);
  // The same direction means opposite things at the two ends: +u enters the domain from u = 0 but
  // leaves it from u = 4. A small u part beside the v part, such as 0.005 to 1, counts as running
  // along the seam. At a torus corner u and v are judged separately, so (4, 0) maps to (0, 4).
  const std::vector<Case> cases = {
      {"min u, into", cylinder(), 1e-6, {0, 1}, {1, 0}, 1, 1, 0, {4, 1}, JXW_SEAM_INTO, JXW_SEAM_NONE},
      {"min u, out", cylinder(), 1e-6, {0, 1}, {-1, 0}, 1, 1, 0, {4, 1}, JXW_SEAM_OUT, JXW_SEAM_NONE},
      {"max u, into", cylinder(), 1e-6, {4, 1}, {-1, 0}, 1, 2, 0, {0, 1}, JXW_SEAM_INTO, JXW_SEAM_NONE},
      {"max u, out", cylinder(), 1e-6, {4, 1}, {r, r}, 1, 2, 0, {0, 1}, JXW_SEAM_OUT, JXW_SEAM_NONE},
      {"along", cylinder(), 1e-6, {0, 1}, {0.005, 1}, 1, 1, 0, {4, 1}, JXW_SEAM_ALONG, JXW_SEAM_NONE},
      {"along, back", cylinder(), 1e-6, {4, 1.5}, {-0.009, -1}, 1, 2, 0, {0, 1.5}, JXW_SEAM_ALONG, JXW_SEAM_NONE},
      {"near, loose tol", cylinder(), 0.01, {0.002, 1}, {1, 0}, 1, 1, 0, {4, 1}, JXW_SEAM_INTO, JXW_SEAM_NONE},
      {"near, tight tol", cylinder(), 1e-6, {0.002, 1}, {1, 0}, 0, 0, 0, {0.002, 1}, 0, 0},
      {"near max, loose", cylinder(), 0.01, {3.999, 1}, {1, 0}, 1, 2, 0, {0, 1}, JXW_SEAM_OUT, JXW_SEAM_NONE},
      {"open u", openCylinder, 0.01, {0.002, 1}, {1, 0}, 0, 0, 0, {0.002, 1}, 0, 0},
      {"open u at end", openCylinder, 1e-6, {0, 1}, {1, 0}, 0, 0, 0, {0, 1}, 0, 0},
      {"open v edge", cylinder(), 1e-6, {2, 0}, {0, -1}, 0, 0, 0, {2, 0}, 0, 0},
      {"torus corner", torus(), 1e-6, {0, 0}, {r, r}, 1, 1, 1, {4, 4}, JXW_SEAM_INTO, JXW_SEAM_INTO},
      {"torus corner out", torus(), 1e-6, {4, 0}, {r, -r}, 1, 2, 1, {0, 4}, JXW_SEAM_OUT, JXW_SEAM_OUT},
      {"torus v seam", torus(), 1e-6, {2.5, 4}, {0, 1}, 1, 0, 2, {2.5, 0}, JXW_SEAM_NONE, JXW_SEAM_OUT},
      {"torus inside", torus(), 1e-6, {2.5, 1}, {0, 1}, 0, 0, 0, {2.5, 1}, 0, 0},
  };
  for (const Case& c : cases) {
    nu_surface* s = buildSurface(c.f);
    jxw_pullback_rec record;
    ASSERT_EQ(jxw_pullback_record_init(&record, s), 0);
    // The tolerance decides how far from the end still counts as the seam: u = 0.002 is on it at
    // 0.01 but not at 1e-6.
    record.tol = c.tol;
    double other[2] = {-9, -9};
    int cu = -9, cv = -9;
    EXPECT_EQ(nu_q_seam_P(&record, c.uv.data(), other, &cu, &cv), c.onSeam) << c.name;
    EXPECT_EQ(cu, c.codeU) << c.name;
    EXPECT_EQ(cv, c.codeV) << c.name;
    // Compared exactly: the other side is the end of the domain itself, not a shifted copy. From u
    // = 3.999 it is 0, not -0.001. Off the seam the input comes back unchanged.
    EXPECT_EQ(other[0], c.other[0]) << c.name;
    EXPECT_EQ(other[1], c.other[1]) << c.name;
    // All three outputs may be null when the caller only wants to know whether the point is on a
    // seam.
    EXPECT_EQ(nu_q_seam_P(&record, c.uv.data(), nullptr, nullptr, nullptr), c.onSeam) << c.name;
    int su = -9, sv = -9;
    EXPECT_EQ(nu_q_seam_P_and_T(&record, c.uv.data(), c.duv.data(), &su, &sv), c.onSeam) << c.name;
    EXPECT_EQ(su, c.stateU) << c.name;
    EXPECT_EQ(sv, c.stateV) << c.name;
    drop(s);
  }
}

}  // namespace
