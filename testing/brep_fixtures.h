#pragma once
// The face and shell fixtures of the kernel tests: planar quadrilateral
// faces joined into shells (two faces sharing an edge, the unit box), a
// planar face with a hole, and a cylinder face bounded by its whole domain
// (a seam). Twins are found by their 3-D end points; of each pair the first
// tedge holds the edge.

#include "nurbs/brep/surface_boundary.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/surface_fixtures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace nurbs_test {

using Vec3 = std::array<double, 3>;

// The bilinear surface (u, v) -> origin + u a + v b on [u0, u1] x [v0, v1].
inline nu_surface* planeSurface(Vec3 origin, Vec3 a, Vec3 b, double u0 = 0, double u1 = 1, double v0 = 0,
                                double v1 = 1)
{
  SurfaceFixture f{"plane", 1, 1, 3, 0, 0, {u0, u1}, {v0, v1}, {}};
  for (double v : {v0, v1})
    for (double u : {u0, u1})
      for (int k = 0; k < 3; ++k) f.points.push_back(origin[k] + u * a[k] + v * b[k]);
  return buildSurface(f);
}

// The distance of two points of n coordinates.
inline double pointDistance(const double* a, const double* b, int n)
{
  double s = 0;
  for (int k = 0; k < n; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(s);
}

inline Vec3 pointOn(nu_surface* srf, double u, double v)
{
  double P[4] = {};
  nu_eval2_0(u, v, O(srf), P);
  return {P[0], P[1], P[2]};
}

// The plane data record of a planar surface (nu_srfd_init_pl) with its
// own storage for (u, v), the point, the two directions and the normal.
struct PlaneData {
  double uv[2] = {}, P[3] = {}, A[3] = {}, B[3] = {}, N[3] = {};
  nu_srfdat record{};
  explicit PlaneData(nu_surface* srf)
  {
    nu_set_srfdat(srf, uv, P, A, B, N, nullptr, nullptr, &record);
    nu_srfd_init_pl(&record);
  }
};

// A surface data record over srf with its own storage for (u, v), the
// point, the partials and the normal, and a first-order derivative table.
struct SurfaceData {
  double uv[2] = {}, P[3] = {}, Pu[3] = {}, Pv[3] = {}, N[3] = {};
  nu_spts1 table{};
  nu_srfdat data{};
  explicit SurfaceData(nu_surface* srf) { nu_set_srfdat(srf, uv, P, Pu, Pv, N, nu_init_spts1(&table), nullptr, &data); }
};

// A tedge from uv point p to q holding the 3-D line between their surface
// points, both parametrised on [t0, t1].
inline nu_tedge* lineTedge(nu_surface* srf, const double* p, const double* q, double t0 = 0, double t1 = 1)
{
  Vec3 P = pointOn(srf, p[0], p[1]), Q = pointOn(srf, q[0], q[1]);
  nu_curve* edge = nu_crv_line_t2pt(t0, t1, P.data(), Q.data(), 3);
  nu_curve* pedge = nu_crv_line_t2pt(t0, t1, p, q, 2);
  return nu_bld_te(nullptr, nullptr, nullptr, O(edge), 0.0, 0, -1, 1, O(pedge), 0.0, nullptr);
}

// A boundary through the uv points in order (closed back to the first).
inline nu_boundary* polygonBoundary(nu_surface* srf, const std::vector<std::array<double, 2>>& uv, int btype)
{
  nu_tedge* first = nullptr;
  for (std::size_t k = 0; k < uv.size(); ++k)
    nu_ring::appendToRing(first, lineTedge(srf, uv[k].data(), uv[(k + 1) % uv.size()].data()));
  return nu_bld_bnd(nullptr, nullptr, nullptr, btype, first);
}

// A face of srf bounded by the outer polygon of uv points.
inline nu_face* faceOn(nu_surface* srf, const std::vector<std::array<double, 2>>& outer)
{
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, polygonBoundary(srf, outer, 0));
}

// The ring of faces in order (first first).
inline nu_face* ringOf(const std::vector<nu_face*>& faces)
{
  nu_face* first = nullptr;
  for (nu_face* f : faces) nu_ring::appendToRing(first, f);
  return first;
}

// Deletes a ring whose faces all hold the first face's surface.
inline void dropSharedRing(nu_face* first)
{
  for (nu_face* f : nu_ring::members(first))
    if (f != first) f->srf = nullptr;
  nu_db_face_l(first);
}

// The square [0, 4]^2 of the plane z = 0 with the hole [1, 2]^2.
inline nu_face* faceWithHole()
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
  nu_boundary* outer = polygonBoundary(srf, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0);
  nu_boundary* inner = polygonBoundary(srf, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}, 1);
  inner->next = inner->prev = outer;
  outer->next = outer->prev = inner;
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, outer);
}

// A face of the plane z = 0 on [0, 4]^2 bounded by the outer polygon (of
// the given btype) and, when given, one clockwise hole.
inline nu_face* polygonFace(const std::vector<std::array<double, 2>>& outer,
                            const std::vector<std::array<double, 2>>& hole = {}, int btype = 0)
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
  nu_boundary* ring = polygonBoundary(srf, outer, btype);
  if (!hole.empty()) {
    nu_boundary* inner = polygonBoundary(srf, hole, 1);
    inner->next = inner->prev = ring;
    ring->next = ring->prev = inner;
  }
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, ring);
}

struct Quad {
  Vec3 origin, a, b;  // the face's normal is a x b
};

// The shell of the quadrilateral faces (each on [0, 1]^2 with its natural
// boundary); tedges whose 3-D ends match in reverse become twins, the
// second of each pair giving up its edge and running against it
// (revedge 1, pedge domain [-1, 0]).
inline nu_shell* quadShell(const std::vector<Quad>& quads, int outer)
{
  nu_face* ring = nullptr;
  std::vector<nu_tedge*> all;
  std::vector<std::array<Vec3, 2>> ends;
  const double corner[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (const Quad& q : quads) {
    nu_surface* srf = planeSurface(q.origin, q.a, q.b);
    nu_tedge* first = nullptr;
    for (int k = 0; k < 4; ++k) {
      nu_tedge* te = lineTedge(srf, corner[k], corner[k + 1]);
      nu_ring::appendToRing(first, te);
      all.push_back(te);
      ends.push_back({pointOn(srf, corner[k][0], corner[k][1]), pointOn(srf, corner[k + 1][0], corner[k + 1][1])});
    }
    nu_boundary* b = nu_bld_bnd(nullptr, nullptr, nullptr, 0, first);
    nu_face* f = nu_bld_face(ring, nullptr, nullptr, srf, 0, 0, b);
    if (!ring) ring = f;
  }
  auto near = [](const Vec3& x, const Vec3& y) {
    return std::fabs(x[0] - y[0]) + std::fabs(x[1] - y[1]) + std::fabs(x[2] - y[2]) < 1e-12;
  };
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      if (all[i]->twin || all[j]->twin || !near(ends[i][0], ends[j][1]) || !near(ends[i][1], ends[j][0])) continue;
      nu_tedge* second = all[j];
      nu_delete(&second->edge);
      second->revedge = 1;
      double d[4] = {};
      nu_ob* pedge = second->pedge;
      nu_eval1_0(0, pedge, d);
      nu_eval1_0(1, pedge, d + 2);
      nu_delete(&second->pedge);
      second->pedge = O(nu_crv_line_t2pt(-1, 0, d, d + 2, 2));
      all[i]->twin = second;
      second->twin = all[i];
    }
  return nu_bld_sh(nullptr, nullptr, nullptr, outer, ring);
}

// Two unit squares of the plane z = 0 sharing the edge x = 1: an open shell.
inline nu_shell* twoFaceShell()
{
  return quadShell({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0);
}

// The box from origin o along the right-handed edges e1, e2, e3 with
// outward normals: a closed shell.
inline nu_shell* boxShell(Vec3 o, Vec3 e1, Vec3 e2, Vec3 e3)
{
  auto plus = [](Vec3 p, Vec3 q) { return Vec3{p[0] + q[0], p[1] + q[1], p[2] + q[2]}; };
  return quadShell({{o, e2, e1},              // normal -e3
                    {plus(o, e3), e1, e2},    // normal +e3
                    {o, e1, e3},              // normal -e2
                    {plus(o, e2), e3, e1},    // normal +e2
                    {o, e3, e2},              // normal -e1
                    {plus(o, e1), e2, e3}},   // normal +e1
                   1);
}

// boxShell with its faces typed as planes, as nu_srf_pln types the
// bilinear patches it makes: analytic pairs with them take their closed
// forms.
inline nu_shell* planeBoxShell(Vec3 o, Vec3 e1, Vec3 e2, Vec3 e3)
{
  nu_shell* shell = boxShell(o, e1, e2, e3);
  nu_face* f = shell ? shell->face : nullptr;
  if (f) do f->srf->stype = NU_PLANE, f = f->next;
    while (f && f != shell->face);
  return shell;
}

// The unit box [0, 1]^3 moved by shift, with outward normals: a closed
// shell.
inline nu_shell* shiftedBoxShell(Vec3 shift) { return boxShell(shift, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}); }

// The unit box [0, 1]^3 with outward normals: a closed shell.
inline nu_shell* unitBoxShell() { return shiftedBoxShell({0, 0, 0}); }

// A boundary of four tedges without 3-D edges whose pedges are the
// quarters of the circle about centre (u, v) of radius r from the angle 0:
// counter-clockwise for btype 0, clockwise otherwise.
inline nu_boundary* circleBoundary(const double* centre, double r, int btype)
{
  const double X[2] = {centre[0] + r, centre[1]}, turn = btype == 0 ? M_PI / 2 : -M_PI / 2;
  nu_tedge* first = nullptr;
  for (int k = 0; k < 4; ++k) {
    nu_curve* pedge = nu_crv_bs(nu_bs_carc_ang_2d(centre, r, X, k * turn, (k + 1) * turn));
    nu_ring::appendToRing(first, nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0.0, -1, -1, 1, O(pedge), 0.0, nullptr));
  }
  return nu_bld_bnd(nullptr, nullptr, nullptr, btype, first);
}

// The face of srf bounded by the rectangle box (umin, vmin, umax, vmax)
// and, with r > 0, a circular hole of radius r about centre.
inline nu_face* faceWithCircularHole(nu_surface* srf, const double* box, const double* centre, double r)
{
  nu_boundary* outer =
      polygonBoundary(srf, {{box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}}, 0);
  if (r > 0) {
    nu_boundary* inner = circleBoundary(centre, r, 1);
    inner->next = inner->prev = outer;
    outer->next = outer->prev = inner;
  }
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, outer);
}

// The cylinder face bounded by its whole domain, its seam tedges twinned.
inline nu_face* cylinderFace()
{
  nu_surface* srf = buildSurface(cylinder());
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_srf_bnd(srf, 1));
}

// The cylinder face with the hole [1.5, 2.5] x [0.6, 1.4] in (u, v): the
// angles 135 to 225 degrees at heights 0.6 to 1.4 are cut out.
inline nu_face* cylinderFaceWithHole()
{
  nu_surface* srf = buildSurface(cylinder());
  nu_boundary* outer = nu_bld_srf_bnd(srf, 1);
  nu_boundary* inner = polygonBoundary(srf, {{1.5, 0.6}, {1.5, 1.4}, {2.5, 1.4}, {2.5, 0.6}}, 1);
  inner->next = inner->prev = outer;
  outer->next = outer->prev = inner;
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, outer);
}

// The disc of radius 1 about the z axis at height z on one planar patch,
// its normal +z (up) or -z, bounded by the circle in (u, v): with the
// cylinder face it closes the solid cylinder of height 2.
inline nu_face* discFace(double z, bool up)
{
  const Vec3 a = up ? Vec3{1, 0, 0} : Vec3{0, 1, 0}, b = up ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  nu_surface* srf = planeSurface({0, 0, z}, a, b, -1, 1, -1, 1);
  const double centre[2] = {0, 0};
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, circleBoundary(centre, 1, 0));
}

// The unit sphere face bounded by its whole domain (outward normals).
inline nu_face* sphereFace()
{
  nu_surface* srf = buildSurface(sphere());
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_srf_bnd(srf, 1));
}

inline nu_shell* cylinderShell() { return nu_bld_sh(nullptr, nullptr, nullptr, 0, cylinderFace()); }

template <class T>
void dropObject(T* record)
{
  nu_ob* ob = O(record);
  nu_delete(&ob);
}

// The (u, v) where the tedge's pedge starts (end 0) or ends (end 1),
// evaluated from inside its domain; zeros when it cannot be evaluated.
inline std::array<double, 2> pedgeEndUV(nu_tedge* te, int end)
{
  double d[2], P[3] = {};
  if (nu_domain(te->pedge, d) != 0) return {0, 0};
  if (end)
    nu_evalb1_0(d[1], te->pedge, P);
  else
    nu_eval1_0(d[0], te->pedge, P);
  return {P[0], P[1]};
}

// The tedges of a face or shell in file order.
inline std::vector<nu_tedge*> tedgesOf(nu_face* f)
{
  std::vector<nu_tedge*> out;
  for (nu_boundary* b : nu_ring::members(f->ob))
    for (nu_tedge* te : nu_ring::members(b->te0)) out.push_back(te);
  return out;
}
inline std::vector<nu_tedge*> tedgesOf(nu_shell* s)
{
  std::vector<nu_tedge*> out;
  for (nu_face* f : nu_ring::members(s->face))
    for (nu_tedge* te : tedgesOf(f)) out.push_back(te);
  return out;
}

// A polyline through the points (dim 2 or 3 of each), closed back to the
// first when closed is set: one straight spline per leg on [k, k + 1], the
// form computed.
inline nu_curve* polylineCurve(const std::vector<Vec3>& pts, int dim, bool closed)
{
  nu_curve* c = nullptr;
  const std::size_t legs = closed ? pts.size() : pts.size() - 1;
  for (std::size_t k = 0; k < legs; ++k) {
    nu_curve* leg = nu_crv_line_t2pt(double(k), double(k + 1), pts[k].data(), pts[(k + 1) % pts.size()].data(), dim);
    if (!c) {
      c = leg;
      continue;
    }
    nu_crv_combine(c, leg);
    nu_db_crv(&leg);
  }
  nu_set_form_crv(c);
  return c;
}

// The largest distance between a tedge's 3-D edge at t and the face's
// surface at the tedge's pedge at the matching parameter (t, or -t with
// revedge), over samples of every tedge that has an edge; -1 when a curve
// cannot be evaluated.
inline double maxPedgeEdgeGap(nu_face* face, int samples = 9)
{
  double worst = 0;
  for (nu_tedge* te : tedgesOf(face)) {
    nu_ob* edge = nu_edge_of_te(te);
    if (!edge || !te->pedge) continue;
    double dom[2];
    if (nu_domain(edge, dom) != 0) return -1;
    for (int i = 0; i < samples; ++i) {
      const double t = dom[0] + (dom[1] - dom[0]) * i / (samples - 1);
      double uv[3] = {}, E[4] = {};
      if (nu_eval1_0(te->revedge ? -t : t, te->pedge, uv) < 0 || nu_eval1_0(t, edge, E) < 0) return -1;
      const Vec3 S = pointOn(face->srf, uv[0], uv[1]);
      worst = std::max(worst, std::sqrt((S[0] - E[0]) * (S[0] - E[0]) + (S[1] - E[1]) * (S[1] - E[1]) +
                                        (S[2] - E[2]) * (S[2] - E[2])));
    }
  }
  return worst;
}

// The distance from P (3-D) to the curve: dense samples, then a ternary
// search about the nearest one (a brute-force closest point).
inline double distanceToCurve(nu_ob* curve, const double* P)
{
  double dom[2] = {};
  if (nu_domain(curve, dom) != 0) return -1;
  auto at = [&](double t) {
    double E[4] = {};
    nu_eval1_0(t, curve, E);
    return std::sqrt((E[0] - P[0]) * (E[0] - P[0]) + (E[1] - P[1]) * (E[1] - P[1]) + (E[2] - P[2]) * (E[2] - P[2]));
  };
  const int n = 800;
  const double h = (dom[1] - dom[0]) / n;
  int best = 0;
  for (int i = 1; i <= n; ++i)
    if (at(dom[0] + i * h) < at(dom[0] + best * h)) best = i;
  double a = std::max(dom[0], dom[0] + (best - 1) * h), b = std::min(dom[1], dom[0] + (best + 1) * h);
  for (int k = 0; k < 100; ++k) {
    const double m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
    if (at(m1) < at(m2))
      b = m2;
    else
      a = m1;
  }
  return at(0.5 * (a + b));
}

}  // namespace nurbs_test
