#pragma once
// Analytic surfaces placed anywhere for the analytic-pair tests: the
// catalogue's surfaces of revolution rebuilt with a chosen profile, turned
// so that their axis runs along a given direction and moved to a given
// base point; plane patches; and an independent distance oracle (the best
// points of a coarse grid of the reference evaluator refined by
// Gauss-Newton) that measures how far a point lies from a patch.

#include "nurbs/core/curve.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/ssi/tests/common_normal_fixtures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace analytic_pair_test {

using common_normal_test::cross;
using common_normal_test::dot;
using common_normal_test::minus;
using common_normal_test::unit;
using common_normal_test::Vec;
using nurbs_test::ReferenceSurface;
using nurbs_test::SurfaceFixture;

inline Vec plus(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec scaled(double s, const Vec& a) { return {s * a[0], s * a[1], s * a[2]}; }
inline double length(const Vec& a) { return std::sqrt(dot(a, a)); }

// Two unit vectors completing the unit axis to a right-handed frame.
inline void completeFrame(const Vec& axis, Vec* X, Vec* Y)
{
  const Vec pick = std::fabs(axis[0]) < 0.6 ? Vec{1, 0, 0} : Vec{0, 1, 0};
  *X = unit(cross(pick, axis));
  *Y = cross(axis, *X);
}

// The fixture (built about the z axis) with each point x, y, z taken to
// base + x X + y Y + z axis.
inline SurfaceFixture placed(SurfaceFixture f, const Vec& base, const Vec& direction)
{
  const Vec axis = unit(direction);
  Vec X, Y;
  completeFrame(axis, &X, &Y);
  const std::size_t w = static_cast<std::size_t>(f.width());
  for (std::size_t p = 0; p < f.points.size(); p += w) {
    const Vec x = {f.points[p], f.points[p + 1], f.points[p + 2]};
    for (std::size_t i = 0; i < 3; ++i) f.points[p + i] = base[i] + x[0] * X[i] + x[1] * Y[i] + x[2] * axis[i];
  }
  return f;
}

// Sense +1 runs the profile upwards, so that the normal points away from
// the axis; -1 runs it downwards.
inline std::vector<std::vector<double>> oriented(std::vector<std::vector<double>> profile, int sense)
{
  if (sense < 0) std::reverse(profile.begin(), profile.end());
  return profile;
}

// A cylinder of radius r whose axis runs h from base along direction.
inline SurfaceFixture cylinderAt(const Vec& base, const Vec& direction, double r, double h, int sense = 1)
{
  SurfaceFixture f = nurbs_test::revolution("cylinder", 1, {0, 1}, oriented({{r, 0, 1}, {r, h, 1}}, sense));
  f.stype = NU_CYLINDER;
  return placed(f, base, direction);
}

// A cone from the circle of radius r1 at base to radius r2 at h along
// direction; r1 = 0 makes base its apex.
inline SurfaceFixture coneAt(const Vec& base, const Vec& direction, double r1, double r2, double h, int sense = 1)
{
  SurfaceFixture f = nurbs_test::revolution("cone", 1, {0, 1}, oriented({{r1, 0, 1}, {r2, h, 1}}, sense));
  if (r1 == 0) f.polev = sense > 0 ? 1 : 2;
  f.stype = NU_CONE;
  return placed(f, base, direction);
}

// A sphere of radius R about centre, its poles along direction.
inline SurfaceFixture sphereAt(const Vec& centre, double R, int sense = 1, const Vec& direction = {0, 0, 1})
{
  const double c = std::sqrt(0.5);
  SurfaceFixture f = nurbs_test::revolution(
      "sphere", 2, {0, 0, 1, 1, 2, 2},
      oriented({{0, -R, 1}, {R, -R, c}, {R, 0, 1}, {R, R, c}, {0, R, 1}}, sense));
  f.polev = 3;
  f.stype = NU_SPHERE;
  return placed(f, centre, direction);
}

// The square patch of side 2s about centre in the plane spanned by the
// unit vectors a and b (normal a x b).
inline SurfaceFixture squareAt(const Vec& centre, const Vec& a, const Vec& b, double s = 1)
{
  const Vec origin = minus(centre, plus(scaled(s, a), scaled(s, b)));
  return common_normal_test::plane(origin, scaled(2 * s, a), scaled(2 * s, b));
}

struct Nearest {
  double dist, u, v;
};

// The nearest point of the patch to p: Gauss-Newton on the reference
// evaluator, kept in the domain, from each of the four best points of a
// 25 x 25 grid (so that a point beside a closed surface's seam is reached
// from the side it lies on).
inline Nearest nearest(const SurfaceFixture& f, const Vec& p)
{
  const ReferenceSurface s(f);
  const int n = 24;
  std::vector<Nearest> grid;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const double a = f.umin() + (f.umax() - f.umin()) * i / n, b = f.vmin() + (f.vmax() - f.vmin()) * j / n;
      const auto P = s.point(a, b);
      grid.push_back({length(minus({P[0], P[1], P[2]}, p)), a, b});
    }
  std::partial_sort(grid.begin(), grid.begin() + 4, grid.end(),
                    [](const Nearest& x, const Nearest& y) { return x.dist < y.dist; });
  Nearest best = grid[0];
  for (int start = 0; start < 4; ++start) {
    double u = grid[static_cast<std::size_t>(start)].u, v = grid[static_cast<std::size_t>(start)].v;
    for (int iteration = 0; iteration < 30; ++iteration) {
      const auto D = s.evaluate(u, v, 1, 1);
      const Vec P = {D[0][0][0], D[0][0][1], D[0][0][2]}, Su = {D[1][0][0], D[1][0][1], D[1][0][2]},
                Sv = {D[0][1][0], D[0][1][1], D[0][1][2]};
      const Vec d = minus(P, p);
      if (length(d) < best.dist) best = {length(d), u, v};
      const double aa = dot(Su, Su), ab = dot(Su, Sv), bb = dot(Sv, Sv), det = aa * bb - ab * ab;
      if (det <= 1e-300) break;
      const double ra = -dot(Su, d), rb = -dot(Sv, d);
      u = std::clamp(u + (bb * ra - ab * rb) / det, f.umin(), f.umax());
      v = std::clamp(v + (aa * rb - ab * ra) / det, f.vmin(), f.vmax());
    }
  }
  return best;
}

inline double distanceTo(const SurfaceFixture& f, const Vec& p) { return nearest(f, p).dist; }

// The unit normal (Su x Sv) of the patch at its point nearest to p.
inline Vec normalNear(const SurfaceFixture& f, const Vec& p)
{
  const Nearest q = nearest(f, p);
  const auto D = ReferenceSurface(f).evaluate(q.u, q.v, 1, 1);
  return unit(cross({D[1][0][0], D[1][0][1], D[1][0][2]}, {D[0][1][0], D[0][1][1], D[0][1][2]}));
}

// n points of the circle of centre c, unit normal nrm and radius r.
inline std::vector<Vec> circlePoints(const Vec& c, const Vec& nrm, double r, int n = 8)
{
  Vec X, Y;
  completeFrame(unit(nrm), &X, &Y);
  std::vector<Vec> out;
  for (int k = 0; k < n; ++k) {
    const double t = 2 * M_PI * k / n;
    out.push_back(plus(c, plus(scaled(r * std::cos(t), X), scaled(r * std::sin(t), Y))));
  }
  return out;
}

// Sample points of every curve of a curve list (nine per spline) and the
// number of curves.
inline int curvePoints(nu_ob* list, std::vector<Vec>* out)
{
  if (!list) return 0;
  auto* l = reinterpret_cast<nu_crvs_list*>(list);
  nu_crvs* c = l->crvs0;
  for (int i = 0; i < l->n; ++i, c = c->next) {
    nu_spline* bs = c->crv->bs0;
    do {
      const double t0 = *bs->node0->t, t1 = *bs->noden->t;
      for (int k = 0; k <= 8; ++k) {
        Vec P;
        nu_eval_bs_0(t0 + (t1 - t0) * k / 8, bs, P.data());
        out->push_back(P);
      }
      bs = bs->next;
    } while (bs != c->crv->bs0);
  }
  return l->n;
}

// What an intersection put into a header: sample points of its curves and
// overlap curves, its isolated points, and how many of each.
struct HeaderResult {
  int curves = 0, overlaps = 0, points = 0;
  std::vector<Vec> samples;
};

inline HeaderResult headerResult(const nu_xss_3d_header& h)
{
  HeaderResult r;
  r.curves = curvePoints(h.x_crvs, &r.samples);
  r.overlaps = curvePoints(h.x_crvs_ov, &r.samples);
  if (auto* pts = reinterpret_cast<nu_cp_list*>(h.x_pts)) {
    r.points = pts->n;
    nu_cpoint* p = pts->cp1;
    for (int i = 0; i < pts->n; ++i, p = p->next) r.samples.push_back({p->P[0], p->P[1], p->P[2]});
  }
  return r;
}

// Frees the header's three lists.
inline void dropResults(nu_xss_3d_header* h)
{
  for (nu_ob** list : {&h->x_crvs, &h->x_crvs_ov, &h->x_pts}) nu_delete(list);
}

}  // namespace analytic_pair_test
