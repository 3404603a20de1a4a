#pragma once
// Fixtures and checks of the closed-form ruled-pair tests: catalogue
// surfaces moved into place, a solve run on two fixtures with its results
// read back, and the distance of an output point from a fixture measured
// on the reference evaluator (a grid search refined by Gauss-Newton steps).

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/point_records.h"
#include "nurbs/ssi/tests/common_normal_fixtures.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace ruled_pair_test {

using common_normal_test::dot;
using common_normal_test::plane;
using common_normal_test::Vec;
using nurbs_test::ReferenceSurface;
using nurbs_test::SurfaceFixture;

inline Vec sub(const Vec& a, const Vec& b) { return common_normal_test::minus(a, b); }
inline double dist(const Vec& a, const Vec& b) { return std::sqrt(dot(sub(a, b), sub(a, b))); }

// A fixture with every control point (x, y, z) sent to map(x, y, z).
inline SurfaceFixture moved(SurfaceFixture f, const std::function<Vec(const Vec&)>& map)
{
  const std::size_t w = static_cast<std::size_t>(f.width());
  for (std::size_t p = 0; p < f.points.size(); p += w) {
    const Vec q = map(Vec{f.points[p], f.points[p + 1], f.points[p + 2]});
    for (std::size_t i = 0; i < 3; ++i) f.points[p + i] = q[i];
  }
  return f;
}

inline SurfaceFixture untyped(SurfaceFixture f)
{
  f.stype = 0;
  return f;
}

// The cone r = z about the z axis for z in [z0, z1] (z0 = 0: it ends in its
// apex at the origin).
inline SurfaceFixture cone(double z0, double z1)
{
  SurfaceFixture f = nurbs_test::revolution("cone", 1, {0, 1}, {{z0, z0, 1}, {z1, z1, 1}});
  f.polev = z0 == 0 ? 1 : 0;
  f.stype = 3;
  return f;
}

// The cylinder of radius r about the z axis for z in [0, h], with n equal
// spans along the axis.
inline SurfaceFixture cylinder(double r, double h, int n = 1)
{
  std::vector<double> vk;
  std::vector<std::vector<double>> profile;
  for (int i = 0; i <= n; ++i) {
    vk.push_back(i);
    profile.push_back({r, h * i / n, 1});
  }
  SurfaceFixture f = nurbs_test::revolution("cylinder", 1, vk, profile);
  f.stype = 2;
  return f;
}

// Distance of P from the fixture's patch on the reference evaluator.
class PatchDistance {
public:
  explicit PatchDistance(const SurfaceFixture& f) : f_(f), ref_(f_)
  {
    for (int i = 0; i <= kGrid; ++i)
      for (int j = 0; j <= kGrid; ++j) {
        const double u = param(f_.umin(), f_.umax(), i), v = param(f_.vmin(), f_.vmax(), j);
        const auto p = ref_.point(u, v);
        grid_.push_back({Vec{p[0], p[1], p[2]}, {u, v}});
      }
  }

  double operator()(const Vec& P) const
  {
    // Start from the three nearest grid points: one may sit in a fold.
    std::vector<const Sample*> near;
    for (const Sample& s : grid_) near.push_back(&s);
    std::partial_sort(near.begin(), near.begin() + 3, near.end(),
                      [&](const Sample* a, const Sample* b) { return dist(a->P, P) < dist(b->P, P); });
    double best = std::numeric_limits<double>::max();
    for (int k = 0; k < 3; ++k) best = std::min(best, refine(P, near[static_cast<std::size_t>(k)]->uv));
    return best;
  }

private:
  static constexpr int kGrid = 24;
  struct Sample {
    Vec P;
    std::array<double, 2> uv;
  };
  static double param(double a, double b, int i) { return a + (b - a) * i / kGrid; }

  double refine(const Vec& P, std::array<double, 2> uv) const
  {
    double best = std::numeric_limits<double>::max();
    for (int it = 0; it < 30; ++it) {
      const auto d = ref_.evaluate(uv[0], uv[1], 1, 1);
      const Vec S = {d[0][0][0], d[0][0][1], d[0][0][2]};
      const Vec a = {d[1][0][0], d[1][0][1], d[1][0][2]}, b = {d[0][1][0], d[0][1][1], d[0][1][2]};
      const Vec r = sub(S, P);
      best = std::min(best, std::sqrt(dot(r, r)));
      const double aa = dot(a, a), ab = dot(a, b), bb = dot(b, b), det = aa * bb - ab * ab;
      if (det <= 1e-300) break;
      const double ra = -dot(a, r), rb = -dot(b, r);
      uv[0] = std::clamp(uv[0] + (bb * ra - ab * rb) / det, f_.umin(), f_.umax());
      uv[1] = std::clamp(uv[1] + (aa * rb - ab * ra) / det, f_.vmin(), f_.vmax());
    }
    return best;
  }

  SurfaceFixture f_;
  ReferenceSurface ref_;
  std::vector<Sample> grid_;
};

// One output spline read back: its samples on the reference spline
// evaluator (ends included).
struct OutputSpline {
  int degree = 0, rat = 0;
  std::vector<Vec> samples;
  Vec start() const { return samples.front(); }
  Vec end() const { return samples.back(); }
};

// What a solve appended to the header.
struct SolveResult {
  int handled = -1;
  int err = -1;
  int curves = 0;
  std::vector<OutputSpline> splines;  // of the first curve
  std::vector<Vec> points;            // x_pts
};

inline OutputSpline sampled(const nu_spline* bs, int n = 16)
{
  const nurbs_test::SplineFixture f = nurbs_test::readBack(bs);
  const nurbs_test::ReferenceSpline ref(f);
  OutputSpline out;
  out.degree = bs->m;
  out.rat = bs->rat;
  for (int i = 0; i <= n; ++i) {
    const double t = ref.start() + (ref.end() - ref.start()) * i / n;
    const auto p = ref.evaluate(t, 0, i == n)[0];
    out.samples.push_back({p[0], p[1], p[2]});
  }
  return out;
}

// Runs solve(header, err) on the two fixtures (A first) and reads back what
// it appended; frees everything.
template <typename Solve>
SolveResult runSolve(const SurfaceFixture& fa, const SurfaceFixture& fb, Solve solve, double ftol = 1e-6)
{
  nu_surface* A = nurbs_test::buildSurface(fa);
  nu_surface* B = nurbs_test::buildSurface(fb);
  nu_xss_3d_header h{};
  h.srfA = O(A);
  h.srfB = O(B);
  h.ftol = ftol;
  SolveResult r;
  r.handled = solve(&h, &r.err);
  if (h.x_crvs) {
    auto* list = reinterpret_cast<nu_crvs_list*>(h.x_crvs);
    r.curves = list->n;
    if (list->crvs0 && list->crvs0->crv) {
      const nu_curve* crv = list->crvs0->crv;
      const nu_spline* bs = crv->bs0;
      for (int i = 0; i < crv->nbs; ++i, bs = bs->next) r.splines.push_back(sampled(bs));
    }
  }
  if (h.x_pts) {
    auto* list = reinterpret_cast<nu_cp_list*>(h.x_pts);
    const nu_cpoint* p = list->cp1;
    for (int i = 0; i < list->n && p; ++i, p = p->next) r.points.push_back({p->P[0], p->P[1], p->P[2]});
  }
  for (nu_ob** ob : {&h.x_crvs, &h.x_pts, &h.x_crvs_ov})
    if (*ob) nu_delete(ob);
  nurbs_test::drop(A);
  nurbs_test::drop(B);
  return r;
}

// Every sample of every spline and every isolated point lies within tol of
// both patches.
inline void expectOnBoth(const SolveResult& r, const SurfaceFixture& fa, const SurfaceFixture& fb, double tol)
{
  const PatchDistance da(fa), db(fb);
  for (std::size_t s = 0; s < r.splines.size(); ++s)
    for (const Vec& P : r.splines[s].samples) {
      EXPECT_LT(da(P), tol) << "spline " << s << " at " << P[0] << " " << P[1] << " " << P[2];
      EXPECT_LT(db(P), tol) << "spline " << s << " at " << P[0] << " " << P[1] << " " << P[2];
    }
  for (const Vec& P : r.points) {
    EXPECT_LT(da(P), tol);
    EXPECT_LT(db(P), tol);
  }
}

}  // namespace ruled_pair_test
