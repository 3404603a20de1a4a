#include "nurbs/brep/tangent_faces.h"

#include "nurbs/brep/shell_building.h"
#include "nurbs/brep/tedge_division.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/project/seam_closest_points.h"

#include <cmath>
#include <vector>

namespace {

// ---- breakpoints -----------------------------------------------------------

// The span breakpoints of a surface in u and v: up to 126 spans a
// direction in the fixed buffers, more on the heap.
struct Breakpoints {
  double fixed_u[127], fixed_v[127];
  std::vector<double> heap_u, heap_v;
  const double* u = nullptr;
  const double* v = nullptr;
  int nu = 0, nv = 0;  // spans

  bool read(nu_surface* srf)
  {
    if (nu_span2_count(O(srf), &nu, &nv) < 0 || nu < 1 || nv < 1) return false;
    double* bu = fixed_u;
    double* bv = fixed_v;
    if (nu > 126) {
      heap_u.resize(static_cast<std::size_t>(nu) + 1);
      bu = heap_u.data();
    }
    if (nv > 126) {
      heap_v.resize(static_cast<std::size_t>(nv) + 1);
      bv = heap_v.data();
    }
    if (nu_span2_vector(O(srf), bu, bv) < 0) return false;
    u = bu;
    v = bv;
    return true;
  }
};

// ---- crease search ---------------------------------------------------------

enum { UPLUS_VPLUS = 1, UMINUS_VPLUS = 2, UMINUS_VMINUS = 3, UPLUS_VMINUS = 4 };

// True when the unit normals from the two quadrants at (u, v) agree within
// half a degree; a normal that cannot be evaluated does not count against.
bool sameNormal(nu_surface* srf, double u, double v, int qa, int qb)
{
  double A[3], B[3];
  if (nu_eval2_normal(u, v, O(srf), qa, A) < 0 || nu_eval2_normal(u, v, O(srf), qb, B) < 0) return true;
  return A[0] * B[0] + A[1] * B[1] + A[2] * B[2] >= NU_tol_parall;
}

// True when the surface is tangent-continuous across the line of the
// given direction (u: constant u) at its value: at the middle of every
// span across and at every crossing breakpoint, from both sides of the
// crossing.
bool smoothAcross(nu_surface* srf, const Breakpoints& bp, bool u_line, double value)
{
  const double* across = u_line ? bp.v : bp.u;
  const int spans = u_line ? bp.nv : bp.nu;
  // Quadrant pairs across the line: below the crossing and above it.
  const int lo_a = u_line ? UMINUS_VPLUS : UPLUS_VMINUS, lo_b = UPLUS_VPLUS;
  const int hi_a = u_line ? UMINUS_VMINUS : UMINUS_VMINUS, hi_b = u_line ? UPLUS_VMINUS : UMINUS_VPLUS;
  auto at = [&](double w, int qa, int qb) {
    return u_line ? sameNormal(srf, value, w, qa, qb) : sameNormal(srf, w, value, qa, qb);
  };
  for (int k = 0; k < spans; ++k)
    if (!at(0.5 * (across[k] + across[k + 1]), lo_a, lo_b)) return false;
  for (int k = 1; k < spans; ++k)
    if (!at(across[k], lo_a, lo_b) || !at(across[k], hi_a, hi_b)) return false;
  return true;
}

// ---- side tedges ---------------------------------------------------------

struct Domain {
  double u0, u1, v0, v1, ku, kv;
};

Domain domainOf(nu_surface* srf)
{
  double d[4] = {};
  nu_domain(O(srf), d);
  Domain D{d[0], d[2], d[1], d[3], NU_tol_knot, NU_tol_knot};  // the slot gives umin, vmin, umax, vmax
  if (D.u1 - D.u0 >= 1) D.ku = NU_tol_knot * (D.u1 - D.u0);
  if (D.v1 - D.v0 >= 1) D.kv = NU_tol_knot * (D.v1 - D.v0);
  return D;
}

struct Straight {
  double e, d;      // pedge domain
  double p[2], q[2];  // its start and end in (u, v)
};

// The ends of a tedge's pedge; false when it cannot be read.
bool straightOf(nu_tedge* te, Straight* s)
{
  double dom[2];
  if (!te->pedge || nu_domain(te->pedge, dom) != 0) return false;
  s->e = dom[0];
  s->d = dom[1];
  return nu_eval1_0(s->e, te->pedge, s->p) >= 0 && nu_eval1_0(s->d, te->pedge, s->q) >= 0;
}

// The side of a straight pedge: 1 v = vmin, 2 u = umax, 3 v = vmax, 4
// u = umin, 0 anything else.
int sideOf(const Straight& s, const Domain& D)
{
  const bool const_u = std::fabs(s.q[0] - s.p[0]) <= D.ku, const_v = std::fabs(s.q[1] - s.p[1]) <= D.kv;
  if (const_u == const_v) return 0;
  if (const_u) {
    if (std::fabs(s.p[0] - D.u0) <= D.ku) return 4;
    if (std::fabs(s.p[0] - D.u1) <= D.ku) return 2;
    return 0;
  }
  if (std::fabs(s.p[1] - D.v0) <= D.kv) return 1;
  if (std::fabs(s.p[1] - D.v1) <= D.kv) return 3;
  return 0;
}

// The tedge of the ring on the side whose pedge passes strictly through
// the line's value (coordinate c of (u, v)), with its pedge parameter
// there; null when none does.
nu_tedge* tedgeThrough(nu_tedge* ring, const Domain& D, int side, int c, double value, double k, double* a)
{
  for (nu_tedge* te : nu_ring::members(ring)) {
    Straight s;
    if (!straightOf(te, &s) || sideOf(s, D) != side) continue;
    const double lo = std::fmin(s.p[c], s.q[c]), hi = std::fmax(s.p[c], s.q[c]);
    if (value <= lo + k || value >= hi - k) continue;
    *a = s.e + (s.d - s.e) * (value - s.p[c]) / (s.q[c] - s.p[c]);
    return te;
  }
  return nullptr;
}

// The tedge of the ring on the side whose pedge starts at the line's value.
nu_tedge* tedgeStartingAt(nu_tedge* ring, const Domain& D, int side, int c, double value, double k)
{
  for (nu_tedge* te : nu_ring::members(ring)) {
    Straight s;
    if (straightOf(te, &s) && sideOf(s, D) == side && std::fabs(s.p[c] - value) <= k) return te;
  }
  return nullptr;
}

// Divides a side tedge at pedge parameter a: through its 3-D edge (own or
// twin's, the twin divided too), else the pedge alone (a collapsed side).
// False when nothing was divided.
bool divideSide(nu_tedge* te, double a)
{
  if (nu_edge_of_te(te)) {
    int status = 0;
    return nu_te_divide(te, te->revedge == 1 ? -a : a, &status) == 1 && status == 0;
  }
  nu_ob* first = nu_divide1(te->pedge, a);
  if (!first) return false;
  if (first == te->pedge) return false;
  nu_bld_te(te, te->prev, te->owner, nullptr, te->e_tol, te->revedge, te->gcon, te->mono, first, te->pe_tol,
            nullptr);
  return true;
}

// ---- the split -----------------------------------------------------------

// Splits the face along the line (u_line: u = value, else v = value);
// false, the face unchanged, when a side cannot be divided there.
bool splitAlong(nu_face* face, bool u_line, double value)
{
  nu_surface* srf = face->srf;
  nu_boundary* bnd = face->ob;
  const Domain D = domainOf(srf);
  const int c = u_line ? 0 : 1;  // the coordinate the line fixes
  const double k = u_line ? D.ku : D.kv;
  const int before = u_line ? 1 : 2, after = u_line ? 3 : 4;  // sides the line crosses, in ring order

  double a = 0, b = 0;
  nu_tedge* first = tedgeThrough(bnd->te0, D, before, c, value, k, &a);
  if (!first) return false;
  nu_tedge* second = tedgeThrough(bnd->te0, D, after, c, value, k, &b);
  if (second == first->twin) second = nullptr;  // divided with the first
  const int g1 = first->gcon, g2 = second ? second->gcon : g1;
  if (!divideSide(first, a) || (second && !divideSide(second, b))) return false;
  nu_tedge* a2 = tedgeStartingAt(bnd->te0, D, before, c, value, k);
  nu_tedge* b2 = tedgeStartingAt(bnd->te0, D, after, c, value, k);
  if (!a2 || !b2) return false;
  nu_tedge* a1 = a2->prev;
  // Division forgets the continuity; both parts keep the divided tedge's.
  auto keep = [](nu_tedge* t, int g) {
    t->gcon = g;
    if (t->twin) t->twin->gcon = g;
  };
  keep(a1, g1);
  keep(a2, g1);
  if (second) {
    keep(b2->prev, g2);
    keep(b2, g2);
  }

  // The crease: the iso-curve held by the tedge that runs in its direction
  // (up along u = value, right along v = value), its twin back.
  nu_ob* iso = nu_onetwo(O(srf), value, u_line ? 1 : 2);
  double J[2] = {};
  nu_domain(iso, J);
  const double lo[2] = {u_line ? value : D.u0, u_line ? D.v0 : value};
  const double hi[2] = {u_line ? value : D.u1, u_line ? D.v1 : value};
  nu_tedge* q = nu_bld_te(nullptr, nullptr, nullptr, iso, 0.0, 0, 0, 1,
                          O(nu_crv_line_t2pt(J[0], J[1], lo, hi, 2)), 0.0, nullptr);
  nu_tedge* r = nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0.0, 1, 0, 1,
                          O(nu_crv_line_t2pt(-J[1], -J[0], hi, lo, 2)), 0.0, q);
  nu_tedge* x1 = u_line ? q : r;  // closes the loop kept by the face
  nu_tedge* x2 = u_line ? r : q;

  // Loop 1: a1, x1, b2 .. back to a1; loop 2: a2 .. b1, x2.
  std::vector<nu_tedge*> loop1{a1, x1}, loop2;
  for (nu_tedge* t = a2; t != b2; t = t->next) loop2.push_back(t);
  loop2.push_back(x2);
  for (nu_tedge* t = b2; t != a1; t = t->next) loop1.push_back(t);
  auto relink = [](const std::vector<nu_tedge*>& loop, nu_boundary* owner) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
      loop[i]->next = loop[(i + 1) % loop.size()];
      loop[i]->prev = loop[(i + loop.size() - 1) % loop.size()];
      loop[i]->owner = owner;
    }
  };
  nu_tedge* keep_first = u_line ? a1 : bnd->te0;  // the face's side v = vmin stays its first tedge
  relink(loop1, bnd);
  relink(loop2, nullptr);
  bnd->te0 = keep_first;
  nu_boundary* other = nu_bld_bnd(nullptr, nullptr, nullptr, 0, u_line ? a2 : x2);

  nu_surface* upper = nullptr;
  nu_srf_div(value, u_line ? 1 : 2, &face->srf, &upper);
  nu_bld_face(face->next, face, face->owner, upper, face->flipnorm, face->ftype, other);
  nu_boxdel(O(face));
  nu_boxdel(O(bnd));
  nu_boxdel(O(face->next));
  nu_boxdel(O(other));
  return true;
}

// ---- polynomial tedge curves ----------------------------------------------

// What a converted curve must stay close to: a 3-D edge within tol, or a
// pedge within (du, dv) in the parameters and tol on the face's surface.
struct Closeness {
  bool pedge;
  double tol, du, dv;
  nu_surface* srf;

  bool holds(const double* H, const double* S, int dim) const
  {
    if (!pedge) {
      double d = 0;
      for (int i = 0; i < dim; ++i) d += (H[i] - S[i]) * (H[i] - S[i]);
      return std::sqrt(d) <= tol;
    }
    if (std::fabs(H[0] - S[0]) > du || std::fabs(H[1] - S[1]) > dv) return false;
    double A[4] = {}, B[4] = {};
    if (nu_eval2_0(H[0], H[1], O(srf), A) < 0 || nu_eval2_0(S[0], S[1], O(srf), B) < 0) return false;
    const int d3 = srf->dim;
    double d = 0;
    for (int i = 0; i < d3; ++i) d += (A[i] - B[i]) * (A[i] - B[i]);
    return std::sqrt(d) <= tol;
  }
};

// The Hermite cubic of the span [s0, s1] of the spline: its four Bezier
// control points (dim doubles each) from the span's end points and end
// derivatives taken inside the span.
bool hermite(nu_spline* bs, double s0, double s1, double* B)
{
  const int dim = bs->dim;
  double P0[4] = {}, D0[4] = {}, P3[4] = {}, D3[4] = {};
  double* a[2] = {P0, D0};
  double* b[2] = {P3, D3};
  if (nu_eval1_n(s0, O(bs), 1, 1, a) < 0 || nu_eval1_n(s1, O(bs), -1, 1, b) < 0) return false;
  const double h = (s1 - s0) / 3;
  for (int i = 0; i < dim; ++i) {
    B[i] = P0[i];
    B[dim + i] = P0[i] + h * D0[i];
    B[2 * dim + i] = P3[i] - h * D3[i];
    B[3 * dim + i] = P3[i];
  }
  return true;
}

// The cubic Bezier with control points B at the local parameter tau.
void bezierAt(const double* B, int dim, double tau, double* out)
{
  const double s = 1 - tau;
  const double c[4] = {s * s * s, 3 * s * s * tau, 3 * s * tau * tau, tau * tau * tau};
  for (int i = 0; i < dim; ++i) out[i] = c[0] * B[i] + c[1] * B[dim + i] + c[2] * B[2 * dim + i] + c[3] * B[3 * dim + i];
}

// The breakpoints of the spline's spans of non-zero length.
std::vector<double> breakpointsOf(nu_spline* bs)
{
  std::vector<double> out{*bs->node0->t};
  nu_cnode* c = bs->node0;
  for (int k = 0; k < bs->n; ++k, c = c->next)
    if (*c->next->t > out.back()) out.push_back(*c->next->t);
  return out;
}

// True when the Hermite cubic of the span stays close to the spline.
bool spanHolds(nu_spline* bs, double s0, double s1, const Closeness& near)
{
  double B[16];
  if (!hermite(bs, s0, s1, B)) return false;
  for (int k = 1; k <= 3; ++k) {
    double H[4] = {}, S[4] = {};
    bezierAt(B, bs->dim, k / 4.0, H);
    double t = s0 + (s1 - s0) * k / 4.0;
    if (jxw_clspt_crv(O(bs), H, 10, &t) != 0 && jxw_clspt_crv(O(bs), H, 0, &t) != 0) return false;
    if (nu_eval1_0(t, O(bs), S) < 0 || !near.holds(H, S, bs->dim)) return false;
  }
  return true;
}

// The polynomial cubic of the rational spline: one Hermite cubic per span
// with triple knots at the breakpoints.
nu_spline* hermiteSpline(nu_spline* bs)
{
  const std::vector<double> at = breakpointsOf(bs);
  const int spans = static_cast<int>(at.size()) - 1, dim = bs->dim;
  std::vector<double> P(static_cast<std::size_t>((3 * spans + 1) * dim)), K;
  for (int k = 0; k < spans; ++k) {
    double B[16];
    if (!hermite(bs, at[k], at[k + 1], B)) return nullptr;
    for (int i = 0; i < 4 * dim; ++i) P[static_cast<std::size_t>(3 * k * dim + i)] = B[i];
  }
  for (double b : at) K.insert(K.end(), {b, b, b});
  nu_spline* out = nu_bs_data(dim, 0, 3, 3 * spans - 2, 0, 0, P.data(), K.data());
  nu_set_form_bs_value(out, nu_get_form_bs(bs));
  return out;
}

// Replaces *curve (a spline or a multi-spline curve) by its polynomial
// cubic conversion: 1 done, 0 nothing rational, -1 still missing after ten
// passes (the curve unchanged).
int polynomialCurve(nu_ob** curve, const Closeness& near)
{
  std::vector<nu_spline*> source = nu__splines_of(*curve);
  bool rational = false;
  for (nu_spline* bs : source) rational = rational || bs->rat != 0;
  if (!rational) return 0;
  nu_ob* work = nu_copy(*curve);
  if (!work) return -1;
  std::vector<nu_spline*> splines = nu__splines_of(work);
  bool settled = false;
  for (int pass = 0; pass < 10 && !settled; ++pass) {
    settled = true;
    for (nu_spline* bs : splines) {
      if (!bs->rat) continue;
      std::vector<double> halves;
      const std::vector<double> at = breakpointsOf(bs);
      for (std::size_t k = 0; k + 1 < at.size(); ++k)
        if (!spanHolds(bs, at[k], at[k + 1], near)) halves.push_back(0.5 * (at[k] + at[k + 1]));
      for (double h : halves) settled = nu_bs_add_kn_eps(h, bs->m, bs, NU_tol_knot) == 0 && settled;
    }
  }
  nu_ob* result = nullptr;
  if (settled) {
    nu_curve* joined = nullptr;
    for (nu_spline* bs : splines) {
      nu_spline* piece = bs->rat ? hermiteSpline(bs) : reinterpret_cast<nu_spline*>(nu_copy(O(bs)));
      if (!piece) {
        settled = false;
        break;
      }
      if ((*curve)->id == NU_SPLINE_ID) {
        result = O(piece);
        break;
      }
      if (!joined)
        joined = nu_crv_bs(piece);
      else
        nu_crv_app_bs(joined, piece);
    }
    if (joined) {
      nu_set_form_crv(joined);
      result = O(joined);
    }
  }
  nu_delete(&work);
  if (!settled || !result) {
    nu_delete(&result);
    return -1;
  }
  nu_delete(curve);
  *curve = result;
  return 1;
}

}  // namespace

int nu_make_face_G1(nu_face* face)
{
  if (!face || !face->srf || !face->ob || !face->ob->te0) return -1;
  Breakpoints bp;
  if (!bp.read(face->srf)) return -1;
  if (bp.nu < 2 && bp.nv < 2) return 0;
  for (int pass = 0; pass < 2; ++pass) {
    const bool u_line = pass == 0;
    const int spans = u_line ? bp.nu : bp.nv;
    const double* at = u_line ? bp.u : bp.v;
    for (int i = 1; i < spans; ++i) {
      if (smoothAcross(face->srf, bp, u_line, at[i])) continue;
      if (!splitAlong(face, u_line, at[i])) return 0;
      nu_face* added = face->next;
      const int r = nu_make_face_G1(face);
      return r != 0 ? r : nu_make_face_G1(added);
    }
  }
  return 0;
}

nu_shell* nu_shell_srf(nu_surface** srf)
{
  if (!srf || !*srf || (*srf)->id != NU_SURFACE_ID) return nullptr;
  nu_surface* s = *srf;
  const bool closed_u = s->formu > 0 || s->poleu == 3, closed_v = s->formv > 0 || s->polev == 3;
  nu_face* face = nu_face_srf(s);
  *srf = nullptr;
  nu_make_face_G1(face);
  return nu_bld_sh(nullptr, nullptr, nullptr, closed_u && closed_v ? 1 : 0, face);
}

int nu_f_te_nr(nu_face* face, int do_edges, int do_pedges, double tol_edge, double tol_pedge, int* edges_done,
               int* pedges_done)
{
  if (edges_done) *edges_done = 0;
  if (pedges_done) *pedges_done = 0;
  if (!face || !face->ob || !face->srf) return -1;
  const Domain D = domainOf(face->srf);
  const Closeness edge{false, tol_edge, 0, 0, face->srf};
  const Closeness pedge{true, tol_pedge, 0.01 * (D.u1 - D.u0), 0.01 * (D.v1 - D.v0), face->srf};
  int failed = 0;
  auto tally = [&](int r, int* done) {
    if (r == 1 && done) ++*done;
    if (r < 0) ++failed;
  };
  for (nu_boundary* b : nu_ring::members(face->ob))
    for (nu_tedge* te : nu_ring::members(b->te0)) {
      if (do_pedges && te->pedge) tally(polynomialCurve(&te->pedge, pedge), pedges_done);
      if (do_edges && te->edge) tally(polynomialCurve(&te->edge, edge), edges_done);
    }
  nu_boxdel(O(face));
  return failed;
}
