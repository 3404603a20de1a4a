#include "nurbs/cci/line_arc_curve_pairs.h"

#include "nurbs/project/bezier_polynomials.h"
#include "nurbs/cci/candidate_tables.h"
#include "nurbs/cci/point_lists.h"
#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/cci/tolerant_line_pairs.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/small_geometry.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/conic_analysis.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/multi_spline_curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double dist3(const double* a, const double* b)
{
  double s = 0;
  for (int k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(s);
}

void pointOf(nu_spline* bs, double t, double* P)
{
  P[0] = P[1] = P[2] = 0.0;
  nu_cnode* saved = bs->node;
  nu_eval_bs_0(t, bs, P);
  bs->node = saved;
}

// The box of a spline's control points in real coordinates, which holds
// the curve (weights are positive).
struct Box {
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
};

Box hullBox(const nu_spline* bs)
{
  Box b;
  const nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m && c && c->Pw; ++i, c = c->next) {
    const double w = bs->rat == -1 ? c->Pw[bs->dim] : 1.0;
    for (int k = 0; k < 3; ++k) {
      const double x = k < bs->dim ? c->Pw[k] / w : 0.0;
      b.lo[k] = std::min(b.lo[k], x);
      b.hi[k] = std::max(b.hi[k], x);
    }
  }
  return b;
}

bool near(const Box& a, const Box& b, double eps)
{
  for (int k = 0; k < 3; ++k)
    if (a.lo[k] > b.hi[k] + eps || b.lo[k] > a.hi[k] + eps) return false;
  return true;
}

// Calls visit with each span of bs whose box comes within eps of other,
// as one reused Bezier (bs itself when it is one clamped span). False when
// some visit failed.
template <class Visit>
bool forEachSpan(nu_spline* bs, const Box& other, double eps, Visit visit)
{
  if (bs->n == 1 && nu_q_bs_msek(bs, 0) && nu_q_bs_msek(bs, 1))
    return !near(hullBox(bs), other, eps) || visit(bs);
  bool ok = true;
  nu_cnode* saved = bs->node;
  nu_spline* bez = nullptr;
  for (nu_cnode* c = bs->node0; c != bs->noden; c = c->next) {
    if (!(*c->t < *c->next->t)) continue;  // not the last node of its knot's run
    bs->node = c;
    nu_spline* z = nu_bs_sp_to_Bez(bs, bez);
    if (!z) {
      ok = false;
      continue;
    }
    bez = z;
    if (near(hullBox(bez), other, eps) && !visit(bez)) ok = false;
  }
  bs->node = saved;
  if (bez) nu_Bez_ret(&bez);
  return ok;
}

// The parallelogram holding an arc span (3 coordinates each).
struct Parallelogram {
  double K[3] = {0, 0, 0}, U[3] = {0, 0, 0}, V[3] = {0, 0, 0}, N[3] = {0, 0, 0};
  double a = 0, b = 0;
  bool ok = false;
  explicit Parallelogram(nu_spline* Z)
  {
    ok = Z->ctype == NU_CIRCLE && nu_carc_prl(Z, K, U, V, &a, &b, N) != 0;
  }
};

// Solves each span of walked near fixed with solve(span, &err); *err 1
// when a span could not be made or solved.
template <class Solve>
void spansNear(nu_spline* walked, nu_spline* fixed, nu_xcc_header* hdr, int* err, Solve solve)
{
  *err = 0;
  const Box box = hullBox(fixed);
  if (!near(box, hullBox(walked), hdr->eps)) return;
  bool failed = false;
  const bool ok = forEachSpan(walked, box, hdr->eps, [&](nu_spline* span) {
    int e = 0;
    solve(span, &e);
    if (e) failed = true;
    return true;
  });
  if (failed || !ok) *err = 1;
}

// A straight one-span spline: its ends and their parameters.
struct Segment {
  double a = 0, b = 1;
  double P0[3] = {0, 0, 0}, P1[3] = {0, 0, 0}, v[3] = {0, 0, 0};
};

Segment segmentOf(nu_spline* L)
{
  Segment g;
  g.a = *L->node0->t;
  g.b = *L->noden->t;
  pointOf(L, g.a, g.P0);
  pointOf(L, g.b, g.P1);
  for (int k = 0; k < 3; ++k) g.v[k] = g.P1[k] - g.P0[k];
  return g;
}

// The foot of X on the segment when it lies within (ends included).
bool footOn(const Segment& g, const double* X, double* t, double* F)
{
  const double vv = nu_v_dot(g.v, g.v, 3);
  if (vv <= NU_tol_dist2) return false;
  double r[3];
  for (int k = 0; k < 3; ++k) r[k] = X[k] - g.P0[k];
  double f = nu_v_dot(r, g.v, 3) / vv;
  const double len = g.b - g.a;
  if (std::fabs(f) * len < NU_tol_knot) f = 0.0;
  if (std::fabs(f - 1.0) * len < NU_tol_knot) f = 1.0;
  if (f < 0.0 || f > 1.0) return false;
  *t = g.a + f * len;
  for (int k = 0; k < 3; ++k) F[k] = g.P0[k] + f * g.v[k];
  return true;
}

// The ends of a span: parameters and points.
struct Ends {
  double t[2];
  double P[2][3];
  explicit Ends(nu_spline* Z) : t{*Z->node0->t, *Z->noden->t}
  {
    pointOf(Z, t[0], P[0]);
    pointOf(Z, t[1], P[1]);
  }
  // A place at an end's point takes that end's parameter, so that the
  // same touch reached from two span pairs is one place.
  void snap(double* x, double* X) const
  {
    for (int i = 0; i < 2; ++i)
      if (dist3(X, P[i]) < NU_tol_dist) {
        *x = t[i];
        std::copy(P[i], P[i] + 3, X);
        return;
      }
  }
};

// The candidates of one solver call: x and its point on span Z (the
// first input), y and its point on the other span; swap 0 means Z is
// curve A. Candidates at the same point pair (several roots of one
// tangency) are one place, the closest of them.
class Candidates {
public:
  Candidates(nu_xcc_header* hdr, int swap, nu_spline* Z, nu_spline* other)
      : hdr_(hdr), swap_(swap), endsZ_(Z), endsOther_(other)
  {
  }

  void add(double x, const double* Px, double y, const double* Py)
  {
    Place p{x, y, {Px[0], Px[1], Px[2]}, {Py[0], Py[1], Py[2]}, 0.0};
    endsZ_.snap(&p.x, p.Px);
    endsOther_.snap(&p.y, p.Py);
    p.d = dist3(p.Px, p.Py);
    for (Place& q : places_)
      if (dist3(q.Px, p.Px) < NU_tol_dist && dist3(q.Py, p.Py) < NU_tol_dist) {
        if (p.d < q.d) q = p;
        return;
      }
    places_.push_back(p);
  }

  // The other's point P (parameter y) against span Z: its interior foot
  // and the span's nearer end.
  void addFeetOn(nu_spline* Z, double y, const double* P)
  {
    nu_clsd c{};
    nu_cls_pt_on_Bez_eps(P, Z, &c);
    if (c.found) add(c.t, c.pt, y, P);
    add(c.end_t, c.end_pt, y, P);
  }

  // The places closer than eps become entries, flagged from the curves
  // and the table, and go to the header. False when some entry's flags
  // could not be set.
  bool finish()
  {
    nu_xcc_header* list = nu_bld_ccxh_eps(hdr_->crvA, hdr_->crvB, hdr_->eps, nullptr);
    nu_ccxd_eps* cursor = nullptr;
    nu_ccx_brk table;
    for (const Place& p : places_) {
      nu_ccx_brk_add(&table, p.x, p.y, swap_, p.d);
      if (p.d >= hdr_->eps) continue;
      nu_ccxd_eps* e = nu_bld_ccxd_eps(nullptr, nullptr, p.x, p.y, p.Px, p.Py, p.d, swap_, 3);
      nu_ccxd_ins_eps(list, &cursor, &e);
    }
    int propErr = 0;
    nu_ccxd_prop(list, &propErr);
    const int flagErr = nu_ccx_brk_flags(list, hdr_->eps, &table);
    nu_Hcc_merge(hdr_, &list->ccxd0);
    nu_db_ccxh_eps(&list);
    return propErr == 0 && flagErr == 0;
  }

private:
  struct Place {
    double x, y;
    double Px[3], Py[3];
    double d;
  };
  nu_xcc_header* hdr_;
  int swap_;
  Ends endsZ_, endsOther_;
  std::vector<Place> places_;
};

void padded(const double* in, int dim, double* out)
{
  for (int k = 0; k < 3; ++k) out[k] = k < dim ? in[k] : 0.0;
}

// A one-spline curve holding a general copy of the span.
nu_curve* generalCopy(nu_spline* Z)
{
  nu_spline* copy = reinterpret_cast<nu_spline*>(nu_copy(O(Z)));
  if (!copy) return nullptr;
  copy->ctype = NU_NOTHING_SPECIAL;
  return nu_crv_bs(copy);
}

void dropCurve(nu_curve* crv)
{
  nu_ob* o = O(crv);
  if (o) nu_delete(&o);
}

// The pair as two general curves (the arc's circle could not be found).
bool generalPair(int swap, nu_spline* Z, nu_spline* K, nu_xcc_header* hdr)
{
  nu_curve* cz = generalCopy(Z);
  nu_curve* ck = generalCopy(K);
  bool ok = cz && ck;
  if (ok) {
    nu_curve* A = swap ? ck : cz;
    nu_curve* B = swap ? cz : ck;
    nu_xcc_header* tmp =
        nu_bld_ccxh_eps(O(A), O(B), hdr->eps, nullptr);
    int status = 0;
    nu_x_crv_crv_eps(tmp, &status);
    ok = status == 0;
    nu_Hcc_merge(hdr, &tmp->ccxd0);
    nu_db_ccxh_eps(&tmp);
  }
  dropCurve(cz);
  dropCurve(ck);
  return ok;
}

}  // namespace

void nu_x_ln_Bez_eps(nu_spline* L, nu_spline* Z, nu_xcc_header* hdr, int swap, int* err)
{
  *err = 0;
  if (L->dim != Z->dim) {
    *err = 1;
    return;
  }
  const Segment g = segmentOf(L);
  const double length = std::sqrt(nu_v_dot(g.v, g.v, 3));
  const Parallelogram box(Z);
  if (box.ok && length >= NU_tol_mach) {
    const double d[3] = {g.v[0] / length, g.v[1] / length, g.v[2] / length};
    if (nu_d_prl_ln(box.K, box.N, box.U, box.V, box.a, box.b, g.P0, d, length) >= hdr->eps) return;
  }
  Candidates cands(hdr, swap, Z, L);
  std::vector<double> roots(6 * static_cast<std::size_t>(Z->m) + 2);
  const int n = nu_x_Bez_line_eps1(Z, g.P0, g.v, roots.data());
  for (int i = 0; i < n; ++i) {
    double P[3], F[3], y = 0;
    pointOf(Z, roots[static_cast<std::size_t>(i)], P);
    if (footOn(g, P, &y, F)) cands.add(roots[static_cast<std::size_t>(i)], P, y, F);
  }
  for (double x : {*Z->node0->t, *Z->noden->t}) {
    double P[3], F[3], y = 0;
    pointOf(Z, x, P);
    if (footOn(g, P, &y, F)) cands.add(x, P, y, F);
    const bool start = dist3(P, g.P0) <= dist3(P, g.P1);
    cands.add(x, P, start ? g.a : g.b, start ? g.P0 : g.P1);
  }
  cands.addFeetOn(Z, g.a, g.P0);
  cands.addFeetOn(Z, g.b, g.P1);
  if (!cands.finish()) *err = 2;
}

void nu_x_carc_Bez_eps(int swap, nu_spline* Z, nu_spline* K, nu_xcc_header* hdr, int* err)
{
  *err = 0;
  if (Z->dim != K->dim) {
    *err = 1;
    return;
  }
  const Parallelogram boxZ(Z), boxK(K);
  if (boxZ.ok && boxK.ok &&
      !nu_q_prl_prl_eps(boxZ.K, boxZ.U, boxZ.V, boxZ.a, boxZ.b, boxZ.N, boxK.K, boxK.U, boxK.V, boxK.a, boxK.b,
                        boxK.N, hdr->eps))
    return;
  double c[3] = {0, 0, 0}, N[3] = {0, 0, 0}, R = 0, centre[3];
  if (!nu_pro_cir(K, nullptr, c, &R, N)) {
    if (!generalPair(swap, Z, K, hdr)) *err = 2;
    return;
  }
  padded(c, K->dim, centre);
  Candidates cands(hdr, swap, Z, K);
  const double a = *Z->node0->t, b = *Z->noden->t;
  std::vector<double> roots(12 * static_cast<std::size_t>(Z->m) + 2);
  const int n = nu_x_Bez_carc_cands(Z, centre, N, R, roots.data());
  for (int i = 0; i < n; ++i) {
    const double x = roots[static_cast<std::size_t>(i)];
    double P[3];
    pointOf(Z, x, P);
    nu_clsd f{};
    nu_cls_pt_on_Bez_eps(P, K, &f);
    if (f.found) cands.add(x, P, f.t, f.pt);
  }
  for (double x : {a, b}) {
    double P[3];
    pointOf(Z, x, P);
    nu_clsd f{};
    nu_cls_pt_on_Bez_eps(P, K, &f);
    if (f.found) cands.add(x, P, f.t, f.pt);
    cands.add(x, P, f.end_t, f.end_pt);
  }
  for (double y : {*K->node0->t, *K->noden->t}) {
    double P[3];
    pointOf(K, y, P);
    cands.addFeetOn(Z, y, P);
  }
  if (!cands.finish()) *err = 3;
}

void nu_x_ln_bs_eps(nu_spline* L, nu_spline* G, nu_xcc_header* hdr, int swap, int* err)
{
  spansNear(G, L, hdr, err, [&](nu_spline* span, int* e) {
    if (span->m == 1 && span->rat == 0)
      nu_x_ln_ln_eps(L, span, hdr, swap, e);
    else
      nu_x_ln_Bez_eps(L, span, hdr, swap, e);
  });
}

void nu_x_carc_sp_bs_eps(nu_spline* arc, nu_spline* O, nu_xcc_header* hdr, int swap, int* err)
{
  spansNear(O, arc, hdr, err, [&](nu_spline* span, int* e) { nu_x_carc_Bez_eps(swap, span, arc, hdr, e); });
}

void nu_x_carc_bs_eps(nu_spline* K, nu_spline* O, nu_xcc_header* hdr, int swap, int* err)
{
  spansNear(K, O, hdr, err, [&](nu_spline* span, int* e) { nu_x_carc_sp_bs_eps(span, O, hdr, swap, e); });
}
