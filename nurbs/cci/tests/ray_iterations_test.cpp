/*
 * Checks two iterations that find where a ray meets a surface, one for whole surfaces and one for
 * single spans, through a common switch called iterate. The state carries the surface, optional
 * limits and the parameters, which are the start on entry and the solution on return. A flat patch
 * gives exact answers and step counts; curved and rational surfaces are compared with a
 * brute-force search over a grid. A positive result is a number of steps, while zero or less means
 * no hit.
 */
#include "nurbs/cci/ray_iterations.h"

#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using RayIterationTest = nurbs_test::KernelTest;

// The flat patch (2u, 3v, 0) over [0, 1]².
nu_surface* flatPatch()
{
  // The control points run through u first: the second one, (2, 0, 0), belongs to u = 1 and v = 0.
  nurbs_test::SurfaceFixture f{"flat", 1, 1, 3, 0, 0, nurbs_test::clamped(1, {}, 0, 1),
                               nurbs_test::clamped(1, {}, 0, 1), {0, 0, 0, 2, 0, 0, 0, 3, 0, 2, 3, 0}};
  return nurbs_test::buildSurface(f);
}

enum class Route { whole, span };

int iterate(Route route, nu_srf_ray_dat* state, const double* P, const double* D, double e)
{
  return route == Route::whole ? nu_x_srf_ray_it(state, P, D, e) : nu_x_spsp_ray_it(state, P, D, e);
}

TEST_F(RayIterationTest, RaysAgainstAFlatPatchCountTheirSteps)
{
  // The ray from (0.5, 0.5, 1) along (0.1, 0.2, -1) meets the patch at
  // (0.6, 0.7, 0), parameters (0.3, 0.7 / 3).
  const double P[3] = {0.5, 0.5, 1}, down[3] = {0.1, 0.2, -1}, level[3] = {1, 0.5, 0};
  // One full step along the direction leads to (0.6, 0.7, 0), and dividing by the patch sizes 2
  // and 3 gives these parameters.
  const double hit[2] = {0.3, 0.7 / 3};
  // The limit u <= 0.2 shuts out the hit at u = 0.3, while v is left free.
  const double low[2] = {0, 0}, high[2] = {0.2, 1};
  const double* box[2] = {low, high};
  struct Case {
    std::string name;
    Route route;
    const double* D;
    double start[2];
    bool limited;
    int result;
  };
  // Starting on the hit still counts two steps. The two routes report a parallel ray differently,
  // -1 for the whole surface and 0 for a span, so callers must not test for just one of them.
  const std::vector<Case> cases = {
      {"whole surface from afar", Route::whole, down, {0.9, 0.9}, false, 3},
      {"whole surface from the hit", Route::whole, down, {hit[0], hit[1]}, false, 2},
      {"whole surface, parallel ray", Route::whole, level, {0.5, 0.5}, false, -1},
      {"whole surface, hit beyond the limits", Route::whole, down, {0.1, 0.1}, true, 0},
      {"span from afar", Route::span, down, {0.9, 0.9}, false, 3},
      {"span from the hit", Route::span, down, {hit[0], hit[1]}, false, 2},
      {"span, parallel ray", Route::span, level, {0.5, 0.5}, false, 0},
      {"span, hit beyond the limits", Route::span, down, {0.1, 0.1}, true, 0},
  };
  nu_surface* s = flatPatch();
  for (const Case& c : cases) {
    // The iteration writes its progress into the state, so each case needs a fresh one.
    nu_srf_ray_dat state{};
    state.srf = s;
    state.uv[0] = c.start[0];
    state.uv[1] = c.start[1];
    state.limits = c.limited ? box : nullptr;
    EXPECT_EQ(iterate(c.route, &state, P, c.D, 1e-9), c.result) << c.name;
    if (c.result > 0) {
      EXPECT_NEAR(state.uv[0], hit[0], 1e-12) << c.name;
      EXPECT_NEAR(state.uv[1], hit[1], 1e-12) << c.name;
    }
    // With the hit out of reach, u has to stop exactly on the limit 0.2 and not somewhere near it.
    if (c.limited) {
      EXPECT_EQ(state.uv[0], high[0]) << c.name;
    }
  }
  nurbs_test::drop(s);
}

// The parameters of the surface point nearest to the line P + s D over a
// dense grid of the domain [u0, u1] x [v0, v1].
std::vector<double> sampledPierce(nu_surface* s, const double* P, const double* D, const double* domain)
{
  double best = 1e300;
  std::vector<double> uv(2);
  const double len2 = nu_v_len2(D, 3);
  for (int i = 0; i <= 400; ++i)
    for (int j = 0; j <= 400; ++j) {
      const double u = domain[0] + (domain[1] - domain[0]) * i / 400, v = domain[2] + (domain[3] - domain[2]) * j / 400;
      double X[3], w[3], n[3];
      nu_eval_srf_0(u, v, s, X);
      nu_V_AmB(X, P, w, 3);
      nu_V_AxB(w, D, n);
      // The length of w x D divided by that of D is the distance to the line. Squares are enough
      // for finding the smallest and save the roots.
      const double d2 = nu_v_len2(n, 3) / len2;
      if (d2 < best) best = d2, uv = {u, v};
    }
  return uv;
}

TEST_F(RayIterationTest, RaysPierceCurvedSurfacesWhereSamplingFindsThem)
{
  struct Case {
    std::string name;
    Route route;
    int rat;
    std::vector<double> uinner, vinner;
    double target[2];
  };
  const std::vector<Case> cases = {
      {"several spans, whole surface", Route::whole, 0, {0.5}, {0.3, 0.7}, {0.4, 0.6}},
      {"rational, whole surface", Route::whole, 1, {0.5}, {}, {0.7, 0.2}},
      {"one patch, Bezier form", Route::span, 0, {}, {}, {0.4, 0.6}},
      {"one rational patch, Bezier form", Route::span, 1, {}, {}, {0.3, 0.3}},
      {"one patch, power form", Route::span, 0, {}, {}, {0.6, 0.45}},
  };
  for (const Case& c : cases) {
    nu_surface* s = nurbs_test::buildSurface(nurbs_test::makeSurface(
        c.name, 3, 3, 3, c.rat, nurbs_test::clamped(3, c.uinner, 0, 1), nurbs_test::clamped(3, c.vinner, 0, 1)));
    nu_biply* record = nullptr;
    nu_surface* target = s;
    // The case name selects the power form, so renaming that case would silently turn it into
    // another Bezier test.
    if (c.name.find("power") != std::string::npos) {
      s->node = s->node0;
      int status = 0;
      nu_pdat_srf(s, &record, &status);
      // The power form comes from the record, which therefore must live until the iteration is
      // done. The surface s stays the yardstick for sampling and for the final check.
      target = nu_pow_biply(record);
    }
    // A ray slanted to the normal through the surface point at target.
    double X[3], Su[3], Sv[3], N[3], D[3], P[3];
    nu_eval_srf_1_n(c.target[0], c.target[1], s, X, Su, Sv, N);
    nu_V_aApbB(-1.0, N, 0.3 / nu_v_len(Su, 3), Su, D, 3);
    // Stepping back by half of D puts the start of the ray off the surface, with the known point
    // at ray parameter 0.5.
    nu_V_ApbB(X, -0.5, D, P, 3);
    const double domain[4] = {0, 1, 0, 1};
    const std::vector<double> sampled = sampledPierce(s, P, D, domain);

    nu_srf_ray_dat state{};
    state.srf = target;
    state.uv[0] = 0.5;
    state.uv[1] = 0.5;
    const int steps = iterate(c.route, &state, P, D, 1e-9);
    EXPECT_GT(steps, 0) << c.name;
    // The grid spacing is 1 / 400 = 0.0025, so the bound allows two grid steps. It tells the right
    // piercing point from a wrong one but says little about accuracy.
    EXPECT_NEAR(state.uv[0], sampled[0], 0.005) << c.name;
    EXPECT_NEAR(state.uv[1], sampled[1], 0.005) << c.name;
    // The point reached lies on the ray.
    double Y[3], w[3], n[3];
    nu_eval_srf_0(state.uv[0], state.uv[1], s, Y);
    nu_V_AmB(Y, P, w, 3);
    nu_V_AxB(w, D, n);
    // Accuracy is judged here, by the distance from the point reached to the line of the ray:
    // 1e-8, ten times the tolerance given to the iteration.
    EXPECT_LT(nu_v_len(n, 3) / nu_v_len(D, 3), 1e-8) << c.name;
    nu_db_biply(&record);
    nurbs_test::drop(s);
  }
}

}  // namespace
