#pragma once
// Fillet rings of the kernel tests and benches: surfaces of revolution
// about the z axis (a cylinder, a cone frustum, spheres exact, turned and
// fitted by a spline, tori) meeting a plane, where the fillet between them
// is a ring about the axis whose section is an arc of a circle (equal
// radii: a piece of the torus the ball sweeps) or of an ellipse (two radii
// on a perpendicular corner). Each row holds the two surfaces, the radii as
// the convenience interface takes them and the rings' sections in closed
// form with the corner each fillet replaces; from these the area of the
// fillet (Pappus) and the volume between fillet and corner (Green's
// theorem, then Pappus) follow, and the same volume from a kernel's fillet
// surfaces by the divergence theorem over the fillet and the exact base
// pieces. Beside them the tee of two cylinders, whose fillet is the canal
// surface of a ball running round the curve where the offsets meet.

#include "nurbs/brep/areas_volumes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/surface_list.h"
#include "nurbs/surfaces/primitive_surfaces.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "testing/brep_fixtures.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nurbs_test::rings {

using P3 = std::array<double, 3>;
using P2 = std::array<double, 2>;  // (rho, z) in a half plane through the z axis

// ---- sections of rings about the z axis ------------------------------------

// A piece of the boundary of a ring's section in the half plane (rho, z):
// the segment from p to q, or the arc of the ellipse about c with the
// half-axes ex along rho and ez along z from parameter t0 to t1 (the point
// c + (ex cos t, ez sin t)).
struct Piece {
  bool arc = false;
  P2 p{}, q{};
  P2 c{};
  double ex = 0, ez = 0, t0 = 0, t1 = 0;
  // The point and derivative at s in [0, 1].
  void at(double s, P2& P, P2& D) const
  {
    if (!arc) {
      P = {p[0] + s * (q[0] - p[0]), p[1] + s * (q[1] - p[1])};
      D = {q[0] - p[0], q[1] - p[1]};
      return;
    }
    const double t = t0 + s * (t1 - t0);
    P = {c[0] + ex * std::cos(t), c[1] + ez * std::sin(t)};
    D = {-ex * std::sin(t) * (t1 - t0), ez * std::cos(t) * (t1 - t0)};
  }
  P2 start() const
  {
    P2 P, D;
    at(0, P, D);
    return P;
  }
  P2 end() const
  {
    P2 P, D;
    at(1, P, D);
    return P;
  }
};

inline Piece segment(P2 p, P2 q) { return Piece{false, p, q, {}, 0, 0, 0, 0}; }
inline Piece ellipseArc(P2 c, double ex, double ez, double t0, double t1) { return Piece{true, {}, {}, c, ex, ez, t0, t1}; }
inline Piece circleArc(P2 c, double rad, double t0, double t1) { return ellipseArc(c, rad, rad, t0, t1); }

// The integral over [0, 1] of f by composite Gauss-Legendre, four points on
// each of 64 intervals: exact to rounding for these smooth integrands.
inline double integrate(const std::function<double(double)>& f)
{
  static const double x[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563, 0.8611363115940526};
  static const double w[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461, 0.3478548451374538};
  const int n = 64;
  double sum = 0;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 4; ++k) sum += w[k] * f((i + 0.5 + 0.5 * x[k]) / n) * 0.5 / n;
  return sum;
}

// 2 pi times the integral of rho^2 / 2 dz along the piece: summed round a
// counter-clockwise section, the volume of the ring it sweeps (Green's
// theorem, then Pappus).
inline double ringVolumePart(const Piece& p)
{
  return 2 * M_PI * integrate([&](double s) {
           P2 P, D;
           p.at(s, P, D);
           return P[0] * P[0] / 2 * D[1];
         });
}

// The area of the surface the piece sweeps about the z axis (Pappus).
inline double ringAreaPart(const Piece& p)
{
  return 2 * M_PI * integrate([&](double s) {
           P2 P, D;
           p.at(s, P, D);
           return P[0] * std::hypot(D[0], D[1]);
         });
}

// The flux of X - O, O = (0, 0, z0), through the surface the piece sweeps
// about the z axis, with the normal on the right of the piece's direction
// (outwards of a counter-clockwise section).
inline double fluxPart(const Piece& p, double z0)
{
  return 2 * M_PI * integrate([&](double s) {
           P2 P, D;
           p.at(s, P, D);
           return P[0] * (P[0] * D[1] - (P[1] - z0) * D[0]);
         });
}

// ---- the fillets read back ---------------------------------------------------

inline P3 pointOf(nu_surface* s, double u, double v)
{
  P3 P{};
  nu_eval2_0(u, v, O(s), P.data());
  return P;
}

inline P3 normalOf(nu_surface* s, double u, double v)
{
  P3 P{}, Pu{}, Pv{};
  nu_eval2_1(u, v, O(s), P.data(), Pu.data(), Pv.data());
  return {Pu[1] * Pv[2] - Pu[2] * Pv[1], Pu[2] * Pv[0] - Pu[0] * Pv[2], Pu[0] * Pv[1] - Pu[1] * Pv[0]};
}

inline P2 sectionPoint(const P3& P) { return {std::hypot(P[0], P[1]), P[2]}; }

inline std::vector<nu_surface*> surfacesOf(nu_srfs_list* list)
{
  std::vector<nu_surface*> out;
  for (nu_srfs* n = list ? list->srfs0 : nullptr; n; n = n->next) {
    out.push_back(n->srf);
    if (n->next == list->srfs0) break;
  }
  return out;
}

// One ring of fillet about the z axis: its section is the arc of the
// ellipse about c with half-axes ex (along rho) and ez from the contact on A
// (parameter tA) to the contact on B (tB), a circle of the ball's radius
// for equal radii. `corner` closes the section of the volume between the
// arc and the corner the fillet replaces: the pieces along B from its
// contact to the corner and along A from there to A's contact.
struct Ring {
  P2 c;
  double ex, ez, tA, tB;
  std::function<std::vector<Piece>(P2 onA, P2 onB)> corner;
  Piece section() const { return ellipseArc(c, ex, ez, tA, tB); }
};

struct FilletRow {
  std::string what;
  std::function<nu_surface*()> A, B;
  double rA, rB;  // signed as the interface takes them
  std::vector<Ring> rings;
  double z0;  // the height of the flux origin on the axis
  // The surfaces meet in one curve, the whole of the ring's corner (not
  // cut at a pole or seam on it, not touching without crossing, not in two
  // circles).
  bool oneCurve = false;
};

inline nu_surface* floorPlane() { return planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -4, 4, -4, 4); }
// The lid z = 2 over the cylinder (normal +z).
inline nu_surface* lidPlane() { return planeSurface({0, 0, 2}, {1, 0, 0}, {0, 1, 0}, -2, 2, -2, 2); }

// The cone (a cylinder for r0 = r1) about the z axis from the origin to
// (0, 0, 2) with radii r0 and r1, its normal outwards.
inline nu_surface* coneUp(double r0, double r1)
{
  int st = 0;
  const double p0[3] = {0, 0, 0}, p1[3] = {0, 0, 2};
  return nu_srf_cne(p0, p1, r0, r1, &st);
}
inline nu_surface* unitCylinder() { return coneUp(1, 1); }

inline nu_surface* unitSphere(P3 c)
{
  int st = 0;
  return nu_srf_sph(c.data(), 1, &st);
}

inline nu_surface* torusAt(double z)
{
  int st = 0;
  double c[3] = {0, 0, z}, axis[3] = {0, 0, 1};
  return nu_srf_tor(c, axis, 2, 0.5, &st);
}

// The corner between a face whose section runs straight from B's contact to
// k and the floor or lid from k to A's contact.
inline std::function<std::vector<Piece>(P2, P2)> straightCorner(P2 k)
{
  return [k](P2 onA, P2 onB) { return std::vector<Piece>{segment(onB, k), segment(k, onA)}; };
}

// The corner between a face whose section is the circle about m of radius
// q, from B's contact to its point k, and the floor from k to A's contact.
inline std::function<std::vector<Piece>(P2, P2)> roundCorner(P2 m, double q, P2 k)
{
  return [=](P2 onA, P2 onB) {
    const double t0 = std::atan2(onB[1] - m[1], onB[0] - m[0]);
    double t1 = std::atan2(k[1] - m[1], k[0] - m[0]);
    // The short way round.
    while (t1 - t0 > M_PI) t1 -= 2 * M_PI;
    while (t0 - t1 > M_PI) t1 += 2 * M_PI;
    return std::vector<Piece>{circleArc(m, q, t0, t1), segment(k, onA)};
  };
}

inline const std::vector<FilletRow>& filletRows()
{
  static const std::vector<FilletRow> table = [] {
    const double r = 0.25;
    std::vector<FilletRow> t;
    // The unit cylinder standing on the floor: the ball outside it above
    // the floor, the corner (1, 0); the conic's centre keeps rA from the
    // floor and rB from the cylinder.
    t.push_back({"cylinder on a floor", floorPlane, unitCylinder, r, r,
                 {{{1 + r, r}, r, r, -M_PI / 2, -M_PI, straightCorner({1, 0})}}, 0, true});
    t.push_back({"spline cylinder on a floor", floorPlane,
                 [] {
                   int st = 0;
                   const double p0[3] = {0, 0, 0}, p1[3] = {0, 0, 2};
                   return nu_srf_cne_fit(p0, p1, 1, 1, 1e-6, &st);
                 },
                 r, r, {{{1 + r, r}, r, r, -M_PI / 2, -M_PI, straightCorner({1, 0})}}, 0, true});
    t.push_back({"cylinder on a floor, radii 0.2 and 0.3", floorPlane, unitCylinder, 0.2, 0.3,
                 {{{1.3, 0.2}, 0.3, 0.2, -M_PI / 2, -M_PI, straightCorner({1, 0})}}, 0});
    // Its top rim rounded: the ball inside, under the lid.
    t.push_back({"cylinder's top rim", lidPlane, unitCylinder, -r, -r,
                 {{{1 - r, 2 - r}, r, r, M_PI / 2, 0, straightCorner({1, 2})}}, 2, true});
    t.push_back({"cylinder's top rim, radii 0.2 and 0.3", lidPlane, unitCylinder, -0.2, -0.3,
                 {{{0.7, 1.8}, 0.3, 0.2, M_PI / 2, 0, straightCorner({1, 2})}}, 2});
    // The frustum from radius 1 on the floor to 0.5 at height 2: its outward
    // normal n = (4, 1) / sqrt(17) in the half plane; the ball keeps r from
    // the floor and from the side line through (1, 0).
    {
      const double n0 = 4 / std::sqrt(17.0), n1 = 1 / std::sqrt(17.0);
      t.push_back({"cone frustum on a floor", floorPlane, [] { return coneUp(1, 0.5); }, r, r,
                   {{{1 + r * (1 - n1) / n0, r}, r, r, -M_PI / 2, std::atan2(-n1, -n0), straightCorner({1, 0})}},
                   0, true});
    }
    // A unit ball centred on the floor: the ball's centre keeps 1 + r from
    // the origin and touches the sphere towards it. The kernel's sphere has
    // its poles on the x axis, here on the floor; turned, on the z axis.
    {
      const double a = std::sqrt(1 + 2 * r);
      const Ring ring{{a, r}, r, r, -M_PI / 2, std::atan2(-r, -a), roundCorner({0, 0}, 1, {1, 0})};
      t.push_back({"sphere on a floor, poles on the floor", floorPlane, [] { return unitSphere({0, 0, 0}); }, r,
                   r, {ring}, 0});
      t.push_back({"sphere on a floor, poles on the axis", floorPlane,
                   [] {
                     int st = 0;
                     const double c[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, ref[3] = {1, 0, 0};
                     return nu_srf_sph_seg(c, 1, axis, ref, 0, M_PI, 0, 2 * M_PI, &st);
                   },
                   r, r, {ring}, 0, true});
      t.push_back({"spline sphere on a floor", floorPlane,
                   [] {
                     int st = 0;
                     const double c[3] = {0, 0, 0};
                     return nu_srf_sph_fit(c, 1, 1e-6, &st);
                   },
                   r, r, {ring}, 0});
      // The dome's rim rounded: the ball inside the sphere, 1 - r from the
      // origin, touching it away from the origin.
      const double b = std::sqrt((1 - r) * (1 - r) - r * r);
      t.push_back({"dome's rim", floorPlane, [] { return unitSphere({0, 0, 0}); }, r, -r,
                   {{{b, r}, r, r, -M_PI / 2, std::atan2(r, b), roundCorner({0, 0}, 1, {1, 0})}}, 0});
      t.push_back({"dome's rim, sphere turned inside out", floorPlane,
                   [] {
                     nu_surface* s = unitSphere({0, 0, 0});
                     nu_srf_trns(s);
                     return s;
                   },
                   r, r, {{{b, r}, r, r, -M_PI / 2, std::atan2(r, b), roundCorner({0, 0}, 1, {1, 0})}}, 0});
      // The unit ball resting on the floor: the ball's centre 1 + r from
      // (0, 0, 1), at rho = 2 sqrt(r); the fillet wraps round under the
      // sphere to the point of contact.
      const double e = 2 * std::sqrt(r);
      t.push_back({"sphere resting on a floor", floorPlane, [] { return unitSphere({0, 0, 1}); }, r, r,
                   {{{e, r}, r, r, -M_PI / 2, std::atan2(1 - r, -e) - 2 * M_PI, roundCorner({0, 1}, 1, {0, 0})}},
                   0});
    }
    // The torus of radii 2 and 0.5 about the z axis: cut by the floor
    // through its tube's circle, or resting on the floor; one fillet round
    // the outside, one in the hole, the ball's centre 0.5 + r from the
    // tube's circle.
    {
      const double R = 2, q = 0.5, e = std::sqrt((q + r) * (q + r) - r * r);
      t.push_back({"torus cut by a floor", floorPlane, [] { return torusAt(0); }, r, r,
                   {{{R + e, r}, r, r, -M_PI / 2, std::atan2(-r, -e), roundCorner({R, 0}, q, {R + q, 0})},
                    {{R - e, r}, r, r, -M_PI / 2, std::atan2(-r, e), roundCorner({R, 0}, q, {R - q, 0})}},
                   0});
      t.push_back({"spline torus cut by a floor", floorPlane,
                   [] {
                     int st = 0;
                     double c[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
                     return nu_srf_tor_fit(c, axis, 2, 0.5, 1e-6, &st);
                   },
                   r, r,
                   {{{R + e, r}, r, r, -M_PI / 2, std::atan2(-r, -e), roundCorner({R, 0}, q, {R + q, 0})},
                    {{R - e, r}, r, r, -M_PI / 2, std::atan2(-r, e), roundCorner({R, 0}, q, {R - q, 0})}},
                   0});
      const double f = 2 * std::sqrt(q * r);
      t.push_back({"torus resting on a floor", floorPlane, [] { return torusAt(0.5); }, r, r,
                   {{{R + f, r}, r, r, -M_PI / 2, std::atan2(q - r, -f) - 2 * M_PI, roundCorner({R, q}, q, {R, 0})},
                    {{R - f, r}, r, r, -M_PI / 2, std::atan2(q - r, f), roundCorner({R, q}, q, {R, 0})}},
                   0});
    }
    return t;
  }();
  return table;
}

// The distance of the section point X from the ring's ellipse and the
// parameter of the nearest point, by a dense walk round it and golden
// sections about the best sample.
inline std::pair<double, double> nearestOnRing(const Ring& g, P2 X)
{
  auto dist = [&](double t) { return std::hypot(g.c[0] + g.ex * std::cos(t) - X[0], g.c[1] + g.ez * std::sin(t) - X[1]); };
  const int n = 720;
  double best = 0, bestD = 1e300;
  for (int i = 0; i < n; ++i) {
    const double t = -M_PI + 2 * M_PI * i / n;
    if (dist(t) < bestD) bestD = dist(t), best = t;
  }
  double lo = best - 2 * M_PI / n, hi = best + 2 * M_PI / n;
  const double phi = 0.5 * (std::sqrt(5.0) - 1);
  for (int k = 0; k < 60; ++k) {
    const double m1 = hi - phi * (hi - lo), m2 = lo + phi * (hi - lo);
    (dist(m1) < dist(m2) ? hi : lo) = dist(m1) < dist(m2) ? m2 : m1;
  }
  const double t = 0.5 * (lo + hi);
  return {dist(t), t};
}

// The closed forms of a row: the fillets' area, the volume between them
// and their corners, and the flux of X - O (O on the axis at z0) through
// the base pieces and through the exact fillet, outwards of that volume.
struct ClosedForms {
  double area = 0, volume = 0, fluxBases = 0, fluxFillet = 0;
  bool closed = true;  // every ring's section closes
};

inline ClosedForms closedForms(const FilletRow& row)
{
  ClosedForms f;
  for (const Ring& g : row.rings) {
    const Piece arc = g.section();
    f.area += ringAreaPart(arc);
    std::vector<Piece> loop{arc};
    for (const Piece& p : g.corner(arc.start(), arc.end())) loop.push_back(p);
    double v = 0;
    for (const Piece& p : loop) v += ringVolumePart(p);
    const double sense = v > 0 ? 1 : -1;
    f.volume += std::fabs(v);
    f.fluxFillet += sense * fluxPart(arc, row.z0);
    for (std::size_t k = 1; k < loop.size(); ++k) f.fluxBases += sense * fluxPart(loop[k], row.z0);
    const P2 last = loop.back().end();
    if (std::hypot(last[0] - arc.start()[0], last[1] - arc.start()[1]) > 1e-12) f.closed = false;
  }
  return f;
}

// The row's ring whose section lies nearest to the section point X.
inline const Ring& nearestRing(const FilletRow& row, P2 X)
{
  const Ring* best = &row.rings.front();
  double bestD = 1e300;
  for (const Ring& g : row.rings) {
    const double d = nearestOnRing(g, X).first;
    if (d < bestD) bestD = d, best = &g;
  }
  return *best;
}

// The area of the fillet surfaces and the volume between them and the
// corners: a third of the flux of X - O through the surfaces, each turned
// so that its normal points to its ring's section centre (outwards of
// that volume), plus the bases' closed-form flux. False when an integral
// misses its tolerance.
inline bool filletAreaAndVolume(const FilletRow& row, const std::vector<nu_surface*>& fillets, double* area,
                                double* volume)
{
  bool ok = true;
  double flux = 0;
  *area = 0;
  for (nu_surface* F : fillets) {
    double d[4];
    nu_domain(O(F), d);
    double s = 0;
    if (nu_area_srf(F, 1e-10, &s) != 0) ok = false;
    *area += s;
    const double um = 0.5 * (d[0] + d[2]), vm = 0.5 * (d[1] + d[3]);
    const P3 P = pointOf(F, um, vm), N = normalOf(F, um, vm);
    const Ring& g = nearestRing(row, sectionPoint(P));
    const double rho = std::hypot(P[0], P[1]);
    const P3 C{g.c[0] * P[0] / rho, g.c[0] * P[1] / rho, g.c[1]};
    const double side = (C[0] - P[0]) * N[0] + (C[1] - P[1]) * N[1] + (C[2] - P[2]) * N[2];
    const double o[3] = {0, 0, row.z0};
    double v3 = 0;
    if (nu_vol_srfs(F, o, 1e-10, &v3) != 0) ok = false;
    flux += side > 0 ? v3 : -v3;
  }
  *volume = (flux + closedForms(row).fluxBases) / 3;
  return ok;
}

// The tee: the unit cylinder about z and the cylinder of radius 0.5 about
// the x axis branching off it towards +x. The ball's centre keeps 1 + r
// from the z axis and 0.5 + r from the x axis: it runs round the curve
// C(p) = (sqrt(a^2 - b^2 cos^2 p), b cos p, b sin p), a = 1 + r, b = 0.5 + r.
// The fillet is the envelope of the ball along it: each of its points at
// distance r from the curve; its contacts are the feet of C on the two
// cylinders, and its area that of the arcs between them about C(p),
// integrated over p.
struct Tee {
  double r = 0.25, a = 1.25, b = 0.75;
  // The unit cylinder about z from -2 to 2, and the branch from the origin
  // to (3, 0, 0); normals outwards.
  static nu_surface* mainCylinder()
  {
    int st = 0;
    const double z0[3] = {0, 0, -2}, z1[3] = {0, 0, 2};
    return nu_srf_cyl(z0, z1, 1, &st);
  }
  static nu_surface* branchCylinder()
  {
    int st = 0;
    const double x0[3] = {0, 0, 0}, x1[3] = {3, 0, 0};
    return nu_srf_cyl(x0, x1, 0.5, &st);
  }
  P3 centre(double p) const { return {std::sqrt(a * a - b * b * std::cos(p) * std::cos(p)), b * std::cos(p), b * std::sin(p)}; }
  // The distance of X from the centre curve: a dense walk, then golden
  // sections about the best sample.
  double distance(const P3& X) const
  {
    auto d = [&](double p) {
      const P3 C = centre(p);
      return std::sqrt((C[0] - X[0]) * (C[0] - X[0]) + (C[1] - X[1]) * (C[1] - X[1]) + (C[2] - X[2]) * (C[2] - X[2]));
    };
    const int n = 1440;
    double best = 0, bestD = 1e300;
    for (int i = 0; i < n; ++i)
      if (d(2 * M_PI * i / n) < bestD) bestD = d(2 * M_PI * i / n), best = 2 * M_PI * i / n;
    double lo = best - 2 * M_PI / n, hi = best + 2 * M_PI / n;
    const double phi = 0.5 * (std::sqrt(5.0) - 1);
    for (int k = 0; k < 60; ++k) {
      const double m1 = hi - phi * (hi - lo), m2 = lo + phi * (hi - lo);
      (d(m1) < d(m2) ? hi : lo) = d(m1) < d(m2) ? m2 : m1;
    }
    return d(0.5 * (lo + hi));
  }
  // The fillet's point at p, s in [0, 1] from the contact on the main
  // cylinder to the contact on the branch.
  P3 fillet(double p, double s) const
  {
    const P3 C = centre(p);
    const double rz = std::hypot(C[0], C[1]), rx = std::hypot(C[1], C[2]);
    const P3 e1{-C[0] / rz, -C[1] / rz, 0}, toB{0, -C[1] / rx, -C[2] / rx};
    const double c = e1[0] * toB[0] + e1[1] * toB[1] + e1[2] * toB[2], alpha = std::acos(c);
    P3 e2{toB[0] - c * e1[0], toB[1] - c * e1[1], toB[2] - c * e1[2]};
    const double n = std::sqrt(e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2]);
    for (double& x : e2) x /= n;
    P3 X{};
    for (int k = 0; k < 3; ++k) X[k] = C[k] + r * (std::cos(s * alpha) * e1[k] + std::sin(s * alpha) * e2[k]);
    return X;
  }
  double area() const
  {
    const double h = 1e-6;
    auto element = [&](double p, double s) {
      const P3 a0 = fillet(p - h, s), a1 = fillet(p + h, s), b0 = fillet(p, s - h), b1 = fillet(p, s + h);
      P3 dp{}, ds{};
      for (int k = 0; k < 3; ++k) dp[k] = (a1[k] - a0[k]) / (2 * h), ds[k] = (b1[k] - b0[k]) / (2 * h);
      return std::sqrt(std::pow(dp[1] * ds[2] - dp[2] * ds[1], 2) + std::pow(dp[2] * ds[0] - dp[0] * ds[2], 2) +
                       std::pow(dp[0] * ds[1] - dp[1] * ds[0], 2));
    };
    return integrate([&](double t) { return 2 * M_PI * integrate([&](double s) { return element(2 * M_PI * t, s); }); });
  }
};

}  // namespace nurbs_test::rings
