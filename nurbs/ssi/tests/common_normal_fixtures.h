#pragma once
// Fixtures and checks shared by the common-normal tests: small vector
// helpers, a plane patch, a turned sphere whose extremal points lie inside
// spans, and the general search run over every span pair of two surfaces.

#include "nurbs/cci/working_records.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/common_normals.h"
#include "nurbs/surfaces/surface_knots.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace common_normal_test {

using nurbs_test::ReferenceSurface;
using nurbs_test::SurfaceFixture;
using Vec = std::array<double, 3>;

inline double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec cross(const Vec& a, const Vec& b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Vec unit(const Vec& a)
{
  const double l = std::sqrt(dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}
inline Vec vec(const double* p) { return {p[0], p[1], p[2]}; }

// The reference point and unit normal of a fixture.
inline void pointAndNormal(const SurfaceFixture& f, const double* uv, Vec* P, Vec* N)
{
  const auto d = ReferenceSurface(f).evaluate(uv[0], uv[1], 1, 1);
  *P = {d[0][0][0], d[0][0][1], d[0][0][2]};
  *N = unit(cross({d[1][0][0], d[1][0][1], d[1][0][2]}, {d[0][1][0], d[0][1][1], d[0][1][2]}));
}

// A plane patch (type 1) of one span: origin + u a + v b over [0, 1]².
inline SurfaceFixture plane(const Vec& origin, const Vec& a, const Vec& b)
{
  SurfaceFixture f = nurbs_test::flatGrid("plane", 1, 1, {origin[0], origin[1], origin[2]}, {a[0], a[1], a[2]},
                                          {b[0], b[1], b[2]});
  f.stype = 1;
  return f;
}

// The unit sphere of the catalogue turned so that its point at latitude
// 25°, longitude 40° (inside a span) looks along +z, scaled and moved.
// Its extremal points in z are then interior points of two spans.
inline SurfaceFixture turnedSphere(const Vec& shift, double radius = 1)
{
  SurfaceFixture f = nurbs_test::sphere();
  const double a = 25 * M_PI / 180, b = 40 * M_PI / 180;
  const Vec d = {std::cos(a) * std::cos(b), std::cos(a) * std::sin(b), std::sin(a)};
  // Rotation about k = unit(d x z) by the angle between d and z.
  const Vec k = unit(cross(d, {0, 0, 1}));
  const double c = d[2], s = std::sqrt(1 - c * c);
  for (std::size_t p = 0; p < f.points.size(); p += 4) {
    const Vec x = {f.points[p], f.points[p + 1], f.points[p + 2]};
    const Vec kx = cross(k, x);
    const double kd = dot(k, x);
    for (int i = 0; i < 3; ++i)
      f.points[p + i] = radius * (x[i] * c + kx[i] * s + k[i] * kd * (1 - c)) + shift[i];
  }
  return f;
}

// Builds both surfaces and their bispan trees and calls
// visit(H, pair, leafA, leafB) for every span of A with every span of B;
// then frees everything. Only leaves whose boxes meet get their Bezier data:
// a wide eps pairs every span of the one with every span of the other.
//
// splits > 1 cuts every span of both surfaces into that many equal parts
// in each direction first (knot insertion: the same geometry and
// parameters, smaller spans).
template <typename Visit>
void forEverySpanPair(const SurfaceFixture& fa, const SurfaceFixture& fb, nu_Hspsp* H, Visit visit, int splits = 1)
{
  nu_surface* A = nurbs_test::buildSurface(fa);
  nu_surface* B = nurbs_test::buildSurface(fb);
  const auto split = [splits](const SurfaceFixture& f, nu_surface* s) {
    for (int dir = 0; dir < 2; ++dir) {
      const std::vector<double>& knots = dir == 0 ? f.uknots : f.vknots;
      for (std::size_t k = 0; k + 1 < knots.size(); ++k)
        for (int part = 1; part < splits && knots[k] < knots[k + 1]; ++part)
          nu_srf_add_kn(knots[k] + (knots[k + 1] - knots[k]) * part / splits, 1, s, dir, 1e-12);
    }
  };
  split(fa, A);
  split(fb, B);
  H->srfA = A, H->srfB = B, H->eps = 10;
  int err = -1;
  nu_xss_tree_prep(A, B, 0, H->eps, &H->treeA, &H->treeB, &err);
  EXPECT_EQ(err, 0);
  for (nu_xss_node* la = nu_xss_tree_init_leaf(H->treeA); la; la = nu_xss_tree_next_leaf(la))
    for (nu_xss_node* lb = nu_xss_tree_init_leaf(H->treeB); lb; lb = nu_xss_tree_next_leaf(lb)) {
      nu_spAspB* pair = nullptr;
      nu_xss_find_AB(H, la->snode, lb->snode, &pair);
      visit(H, pair, la, lb);
    }
}

// Frees what forEverySpanPair made.
inline void dropSpanPairs(nu_Hspsp* H)
{
  nu_surface* A = H->srfA;
  nu_surface* B = H->srfB;
  nu_db_Hspsp_contents(H);
  nurbs_test::drop(A);
  nurbs_test::drop(B);
}

// A plain copy of a record, without links or boxes.
inline nu_cnormd detached(const nu_cnormd& p)
{
  nu_cnormd q = p;
  q.uvboxa = q.uvboxb = nullptr;
  q.next = q.prev = nullptr;
  return q;
}

// Every common normal of all span pairs of two surfaces, checked for being
// one as it is collected.
inline std::vector<nu_cnormd> searchAllPairs(const SurfaceFixture& fa, const SurfaceFixture& fb, int splits = 1)
{
  nu_Hspsp H{};
  std::vector<nu_cnormd> all;
  int id = 10;
  forEverySpanPair(fa, fb, &H, [&](nu_Hspsp* h, nu_spAspB* pair, nu_xss_node*, nu_xss_node*) {
    nu_cnormd* ring = nullptr;
    int err = 0;
    const int before = id;
    const int n = nu_find_cnorm(h, pair, &ring, &id, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(id - before, n);
    for (nu_cnormd* p = ring; p; p = p->next == ring ? nullptr : p->next) {
      EXPECT_GT(p->V_id, before);
      EXPECT_LE(p->V_id, id);
      const Vec Va = vec(p->Va), Vb = vec(p->Vb), Na = vec(p->Na), Nb = vec(p->Nb);
      EXPECT_NEAR(std::fabs(dot(Na, Nb)), 1, 1e-9) << "normals parallel";
      const Vec D = minus(Vb, Va);
      const double L = std::sqrt(dot(D, D));
      EXPECT_NEAR(std::fabs(dot(D, Na)), L, 1e-7) << "connecting vector along the normal";
      EXPECT_NEAR(p->dist, dot(D, Na), 1e-12);
      EXPECT_EQ(p->samedir, dot(Na, Nb) > 0 ? 1 : 0);
      // The points and normals are those of the whole surfaces at the
      // parameters reached.
      Vec Ra, RNa, Rb, RNb;
      pointAndNormal(fa, p->pVa, &Ra, &RNa);
      pointAndNormal(fb, p->pVb, &Rb, &RNb);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(Ra[k], Va[k], 1e-9);
        EXPECT_NEAR(Rb[k], Vb[k], 1e-9);
      }
      EXPECT_NEAR(std::fabs(dot(RNa, Na)), 1, 1e-9);
      all.push_back(detached(*p));
    }
    nu_db_cnorml(&ring);
  }, splits);
  dropSpanPairs(&H);
  return all;
}

// The distinct points (by their point on A) of a search.
inline std::vector<nu_cnormd> distinct(const std::vector<nu_cnormd>& all)
{
  std::vector<nu_cnormd> out;
  for (const nu_cnormd& p : all) {
    bool seen = false;
    for (const nu_cnormd& q : out) seen = seen || std::sqrt(dot(minus(vec(p.Va), vec(q.Va)), minus(vec(p.Va), vec(q.Va)))) < 1e-6;
    if (!seen) out.push_back(p);
  }
  return out;
}

}  // namespace common_normal_test
