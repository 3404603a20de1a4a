/*
 * Builds small surfaces with chosen knots and control heights, removes the knot spans that have no
 * width in model space, and compares the result with the original. The surface tests run the
 * removal in both parameter directions: strips puts the micro span in v, columns puts it in u, and
 * expectSameShape maps parameters of the original into the shortened domain. The face test
 * rebuilds a whole face and a split one, and counts the faces in the resulting ring. Inputs stay
 * with the test, which frees them alongside whatever the removal returned.
 */
#include "nurbs/blends/micro_row_removal.h"

#include "nurbs/brep/face_splitting.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

class MicroRowRemoval : public KernelTest {};

// Quadratic across, linear along the rows; control row j at height y[j].
// Rows of equal height make spans of no width in model space.
SurfaceFixture strips(const std::string& name, const std::vector<double>& vk, const std::vector<double>& y)
{
  // Degree 1 in v gives one control row, and so one height, per knot in vk. Degree 2 in u over the
  // knots 0, 1, 2 gives four columns, i = 0 to 3. The height enters both y and z, so rows of equal
  // height coincide point by point.
  return gridSurface(name, 2, 1, clamped(2, {1}, 0, 2), vk, [&](int i, int j) {
    return std::array<double, 3>{double(i), y[size_t(j)], 0.2 * i * i + 0.3 * y[size_t(j)]};
  });
}

// The same surface with u and v exchanged.
SurfaceFixture columns(const std::string& name, const std::vector<double>& uk, const std::vector<double>& x)
{
  return gridSurface(name, 1, 2, uk, clamped(2, {1}, 0, 2), [&](int i, int j) {
    return std::array<double, 3>{x[size_t(i)], double(j), 0.2 * j * j + 0.3 * x[size_t(i)]};
  });
}

nu_ob* ob(nu_surface* s) { return O(s); }

// Every point of the original away from the removed spans is on the
// result, the parameter moved down by the widths removed before it.
void expectSameShape(nu_surface* before, nu_surface* after, const std::vector<std::array<double, 2>>& removed,
                     bool in_u)
{
  const nu_srf_box d = nu_srf_domain(before);
  const double lo = in_u ? d.u0 : d.v0, hi = in_u ? d.u1 : d.v1;
  for (int k = 0; k <= 40; ++k) {
    const double t = lo + (hi - lo) * k / 40;
    double shift = 0;
    bool inside = false;
    for (const auto& r : removed) {
      // The strict bounds keep both ends of a removed span in the check: they are one model point,
      // and the upper end maps onto the lower.
      if (t > r[0] && t < r[1]) inside = true;
      // Parameters from a span's upper end onwards move down by its width: with [1, 1.001]
      // removed, t = 1.5 is looked up at 1.499, while t = 1 stays.
      if (t >= r[1]) shift += r[1] - r[0];
    }
    if (inside) continue;
    for (double s : {0.0, 0.35, 1.0, 2.0}) {
      double a[3], b[3];
      nu_eval2_0(in_u ? t : s, in_u ? s : t, ob(before), a);
      nu_eval2_0(in_u ? t - shift : s, in_u ? s : t - shift, ob(after), b);
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(a[x], b[x], 1e-9) << "t " << t << " s " << s;
    }
  }
}

TEST_F(MicroRowRemoval, MicroSpansAreCutOutAndTheDomainShrinksByTheirWidths)
{
  struct Case {
    const char* name;
    std::vector<double> knots, heights;
    std::vector<std::array<double, 2>> removed;
  };
  // Heights pair with knots: in "middle", knots 1 and 1.001 both carry height 1, which makes that
  // span the micro one.
  const std::vector<Case> cases = {
      {"first", {0, 0.001, 1, 2}, {0, 0, 1, 2}, {{0, 0.001}}},
      {"middle", {0, 1, 1.001, 2}, {0, 1, 1, 2}, {{1, 1.001}}},
      {"last", {0, 1, 1.999, 2}, {0, 1, 2, 2}, {{1.999, 2}}},
      {"two", {0, 0.002, 1, 1.001, 2}, {0, 0, 1, 1, 2}, {{0, 0.002}, {1, 1.001}}},
  };
  for (const Case& c : cases) {
    for (bool in_u : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (in_u ? " column" : " row"));
      nu_surface* s = buildSurface(in_u ? columns(c.name, c.knots, c.heights) : strips(c.name, c.knots, c.heights));
      int status = -1;
      nu_surface* r = wq_srf_rm_micro_rows(s, 1e-6, &status);
      ASSERT_NE(r, nullptr);
      const nu_srf_box d0 = nu_srf_domain(s), d1 = nu_srf_domain(r);
      double width = 0;
      for (const auto& w : c.removed) width += w[1] - w[0];
      // For "two" the loss is 0.002 + 0.001, so the domain's length goes from 2 to 1.997.
      EXPECT_NEAR((in_u ? d0.u1 - d0.u0 : d0.v1 - d0.v0) - (in_u ? d1.u1 - d1.u0 : d1.v1 - d1.v0), width, 1e-12);
      // nu and nv count spans, not control rows; each case leaves two ordinary ones.
      EXPECT_EQ(in_u ? r->nu : r->nv, 2);
      expectSameShape(s, r, c.removed, in_u);
      drop(r);
      drop(s);
    }
  }
}

TEST_F(MicroRowRemoval, NothingToRemoveOrOnlyAMicroSpan)
{
  nu_surface* plain = buildSurface(strips("plain", {0, 1, 2}, {0, 1, 2}));
  int status = -1;
  // Null with status 0 means there was nothing to do. Presetting -1 shows that the status is
  // really written.
  EXPECT_EQ(wq_srf_rm_micro_rows(plain, 1e-6, &status), nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(plain->nv, 2);
  drop(plain);
  for (bool in_u : {false, true}) {
    nu_surface* thin = buildSurface(in_u ? columns("thin", {0, 0.001}, {1, 1}) : strips("thin", {0, 0.001}, {1, 1}));
    status = -1;
    // The micro span is the only one, and cutting it would leave no surface, so the status is 2
    // instead of 0.
    EXPECT_EQ(wq_srf_rm_micro_rows(thin, 1e-6, &status), nullptr);
    EXPECT_EQ(status, 2);
    drop(thin);
  }
  // A strip wider than the tolerance stays.
  nu_surface* wide = buildSurface(strips("wide", {0, 1, 1.001, 2}, {0, 1, 1.01, 2}));
  // The tolerance applies in model space, not to knots: 1 and 1.001 are close, but their rows lie
  // 0.01 apart in y and 0.003 in z, about 0.0104 in all, well above 1e-3.
  EXPECT_EQ(wq_srf_rm_micro_rows(wide, 1e-3, &status), nullptr);
  EXPECT_EQ(status, 0);
  drop(wide);
}

// A flat grid over [0, 5] x [0, 4] with a micro row at v in [2, 2.001].
nu_surface* flatWithMicroRow()
{
  return buildSurface(gridSurface("flat", 1, 1, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 2.001, 3, 4}, [](int i, int j) {
    const double y[] = {0, 1, 2, 2, 3, 4};
    return std::array<double, 3>{double(i), y[j], 0};
  }));
}

// Number of faces in f's ring, f included: 1 for an unsplit face, 2 once the circle has cut it.
size_t ringSize(nu_face* f) { return nu_ring::members(f).size(); }

TEST_F(MicroRowRemoval, AFaceIsRebuiltOverTheCleanedSurfaceAndSplitByItsOwnEdges)
{
  // The whole surface: every edge lies on the domain's sides, so nothing
  // splits and the status is left alone.
  {
    nu_face* face = nu_face_srf(flatWithMicroRow());
    int status = 77;
    nu_face* rebuilt = wq_face_rm_srf_micro_rows(face, 1e-6, &status);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(status, 77);
    // Five rows went in; the one between v = 2 and 2.001 is gone.
    EXPECT_EQ(rebuilt->srf->nv, 4);
    EXPECT_EQ(ringSize(rebuilt), 1u);
    EXPECT_EQ(nu_ring::members(rebuilt->ob).size(), 1u);
    nu_ob* a = O(rebuilt);
    nu_ob* b = O(face);
    nu_delete(&a);
    nu_delete(&b);
  }
  // A face cut by a circle: the circle's edge is the one split again.
  {
    nu_face* face = nu_face_srf(flatWithMicroRow());
    // Radius 1 about (2.5, 2.5) keeps the circle clear of the grid's sides but takes it across y =
    // 2, where the micro row lies. The curve is planar, so it is raised to z = 0, the grid's own
    // plane.
    const double c[2] = {2.5, 2.5}, X[2] = {3.5, 2.5};
    nu_curve* circle = nu_crv_bs(nu_bs_carc_ang_2d(c, 1, X, 0, 2 * M_PI));
    nu_crv_dim_up(circle, 0.0);
    int nfaces = 0, nslots = 0, st = 0;
    ASSERT_EQ(nu_f_split(face, circle, nullptr, 1e-4, 1, &nfaces, &nslots, &st), 1);
    // The circle is freed before the rebuild, which therefore has to find the cut in the face's
    // own edges.
    nu_db_crv(&circle);
    int status = 77;
    nu_face* rebuilt = wq_face_rm_srf_micro_rows(face, 1e-6, &status);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(status, 77);
    EXPECT_EQ(ringSize(rebuilt), 2u);
    // Two faces now hang together, so deletion goes through the shell instead of a single face.
    nu_ob* a = O(nu_sh_face(rebuilt));
    nu_ob* b = O(nu_sh_face(face));
    nu_delete(&a);
    nu_delete(&b);
  }
  // Nothing to remove: no face, the removal's status.
  nu_face* plain = nu_face_srf(buildSurface(strips("plain", {0, 1, 2}, {0, 1, 2})));
  int status = -1;
  EXPECT_EQ(wq_face_rm_srf_micro_rows(plain, 1e-6, &status), nullptr);
  EXPECT_EQ(status, 0);
  nu_ob* p = O(plain);
  nu_delete(&p);
}

}  // namespace
