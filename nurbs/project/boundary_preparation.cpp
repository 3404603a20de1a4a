// Preparation of trimming-loop pedges: G0 closing of consecutive pedges,
// bridging across collapsed edges, and cutting pedge splines into spans
// monotone in u and v (with midpoint refinement of control polygons).

#include "nurbs/project/boundary_preparation.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/singular_points.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/derivative_splines.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/power_form.h"
#include "nurbs/curves/spline_division.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kMaxRefinePasses = 32;
constexpr int kCategoryMessage = 904;
constexpr int kSeverity = 2;

// ---- control points -------------------------------------------------------

nu_cnode* lastNode(const nu_spline* bs)
{
  nu_cnode* c = bs->noden;
  while (c && c->next) c = c->next;
  return c;
}

// Real coordinate i of a stored control point (homogeneous ones divided by
// their weight).
double coord(const nu_spline* bs, const double* Pw, int i) { return bs->rat == -1 ? Pw[i] / Pw[bs->dim] : Pw[i]; }
void setCoord(const nu_spline* bs, double* Pw, int i, double x) { Pw[i] = bs->rat == -1 ? x * Pw[bs->dim] : x; }
double weight(const nu_spline* bs, const double* Pw) { return bs->rat ? Pw[bs->dim] : 1.0; }

// The pedge of a tedge when it is a 2-D curve with splines, else null.
nu_curve* pedgeCurve(const nu_tedge* te)
{
  if (!te || !te->pedge || te->pedge->id != NU_CURVE_ID) return nullptr;
  nu_curve* crv = reinterpret_cast<nu_curve*>(te->pedge);
  if (!crv->bs0 || crv->dim != 2) return nullptr;
  return crv;
}

int ringSize(nu_spline* first)
{
  int count = 0;
  nu_spline* s = first;
  do {
    ++count;
    s = s->next;
  } while (s && s != first);
  return count;
}

// ---- directions of control polygons ---------------------------------------

// 2 flat (difference below tol), 1 increasing, -1 decreasing.
int legClass(double from, double to, double tol)
{
  const double d = to - from;
  if (std::fabs(d) < tol) return 2;
  return d > 0 ? 1 : -1;
}

// The direction code of the m legs from node in coordinate i: 1 increasing
// or flat, -1 decreasing or flat, 2 all flat, 0 both ways (also when the
// chain runs out of control points).
int nu_poly_mono_dir(const nu_spline* bs, const nu_cnode* node, int i, int m, double tol)
{
  int running = 2;
  const nu_cnode* c = node;
  for (int k = 0; k < m; ++k, c = c->next) {
    if (!c || !c->next || !c->Pw || !c->next->Pw) return 0;
    const int leg = legClass(coord(bs, c->Pw, i), coord(bs, c->next->Pw, i), tol);
    if (running == 2)
      running = leg;
    else if (leg != 2 && leg != running)
      return 0;
  }
  return running;
}

bool polygonMonotone(const nu_spline* bs, const nu_cnode* node, int m, double tol)
{
  return nu_poly_mono_dir(bs, node, 0, m, tol) != 0 && nu_poly_mono_dir(bs, node, 1, m, tol) != 0;
}

// The direction (1 or -1) of the first leg from the start (fromEnd 0) or
// from the end (fromEnd 1) of the m legs from node that is not flat; 0 when
// all are flat. Later and earlier are in parameter order either way.
int nu_poly_leg_dir(const nu_spline* bs, const nu_cnode* node, int i, int m, int fromEnd, double tol)
{
  const nu_cnode* c = node;
  if (fromEnd)
    for (int k = 0; k < m && c; ++k) c = c->next;
  for (int k = 0; k < m && c; ++k) {
    const nu_cnode* earlier = fromEnd ? c->prev : c;
    const nu_cnode* later = fromEnd ? c : c->next;
    if (!earlier || !later || !earlier->Pw || !later->Pw) return 0;
    const double d = coord(bs, later->Pw, i) - coord(bs, earlier->Pw, i);
    if (d > tol) return 1;
    if (d < -tol) return -1;
    c = fromEnd ? c->prev : c->next;
  }
  return 0;
}

struct Dirs {
  int u = 0, v = 0;
  int operator[](int i) const { return i == 0 ? u : v; }
  bool operator!=(const Dirs& o) const { return u != o.u || v != o.v; }
};

Dirs legDirs(const nu_spline* bs, const nu_cnode* node, int m, int fromEnd)
{
  return {nu_poly_leg_dir(bs, node, 0, m, fromEnd, NU_tol_knot), nu_poly_leg_dir(bs, node, 1, m, fromEnd, NU_tol_knot)};
}

// A stored direction: an all-flat polygon counts as no direction.
int stored(int code) { return code == 2 ? 0 : code; }

// ---- snapping of end legs -------------------------------------------------

// Makes the leg from fixed to moved exactly axis-parallel when one of its
// coordinates differs by less than NU_tol_mach10 (u tested first).
bool snapLeg(const double* fixed, double* moved)
{
  for (int i = 0; i < 2; ++i)
    if (std::fabs(fixed[i] - moved[i]) < NU_tol_mach10) {
      const bool changed = moved[i] != fixed[i];
      moved[i] = fixed[i];
      return changed;
    }
  return false;
}

bool snapStartLeg(nu_spline* bs)
{
  if (bs->m <= 1 || !bs->node0 || !bs->node0->next) return false;
  return snapLeg(bs->node0->Pw, bs->node0->next->Pw);
}

bool snapEndLeg(nu_spline* bs)
{
  nu_cnode* last = bs->m > 1 ? lastNode(bs) : nullptr;
  if (!last || !last->prev || !last->prev->Pw) return false;
  return snapLeg(last->Pw, last->prev->Pw);
}

void nu_pcrv_snap_end_legs(nu_spline* bs)
{
  const bool start = snapStartLeg(bs);
  const bool end = snapEndLeg(bs);
  if (start || end) nu_boxdel(O(bs));
}

// After a split: the start leg of bs and the end leg of the spline before
// it, where the cut was made.
void nu_pcrv_snap_split_legs(nu_spline* bs)
{
  if (snapStartLeg(bs)) nu_boxdel(O(bs));
  nu_spline* before = bs->prev;
  if (before && before != bs && snapEndLeg(before)) nu_boxdel(O(before));
}

// ---- turning points -------------------------------------------------------

// The parameter where coordinate i of the quadratic span at q has its
// extremum; maximum picks the root of the rational case.
double nu_quad_span_extremum(const nu_spline* bs, const nu_cnode* q, int i, int maximum)
{
  const nu_cnode* q1 = q->next;
  const nu_cnode* q2 = q1->next;
  const double b = *q->t, c = *q1->t;
  const double a = q->prev ? *q->prev->t : b;
  const double d = q2 ? *q2->t : c;
  const double P0 = coord(bs, q->Pw, i), P1 = coord(bs, q1->Pw, i), P2 = coord(bs, q2->Pw, i);
  const double w0 = weight(bs, q->Pw), w1 = weight(bs, q1->Pw), w2 = weight(bs, q2->Pw);
  const bool rational = bs->rat != 0;

  // Bezier points of the span [b, c].
  double B0 = P0, W0 = w0, B2 = P2, W2 = w2;
  if (a != b) {
    const double rho = (b - a) / (c - a);
    W0 = rational ? (1 - rho) * w0 + rho * w1 : 1.0;
    const double r = rational ? rho * w1 / W0 : rho;
    B0 = (1 - r) * P0 + r * P1;
  }
  if (c != d) {
    const double sigma = (c - b) / (d - b);
    W2 = rational ? (1 - sigma) * w1 + sigma * w2 : 1.0;
    const double r = rational ? sigma * w2 / W2 : sigma;
    B2 = (1 - r) * P1 + r * P2;
  }
  const double B1 = P1;

  double s = 0.5;
  if (!rational) {
    const double den = B0 - 2 * B1 + B2;
    if (den != 0.0) s = (B0 - B1) / den;
  } else {
    // The derivative of the rational quadratic vanishes where
    // v s^2 - 2 (o - h) s + o = 0.
    const double o = (B0 - B1) / W2, h = (B0 - B2) / (2 * w1), g = (B1 - B2) / W0;
    const double v = g + o - 2 * h;
    if (std::fabs(v) < NU_tol_mach10) {
      if (o != h) s = o / (2 * (o - h));
    } else {
      const double r = std::sqrt(std::fmax(0.0, h * h - g * o));
      const double chosen = ((o - h) + (maximum ? r : -r)) / v;
      const double other = ((o - h) - (maximum ? r : -r)) / v;
      // A conic arc turns at most once inside its span: prefer the root
      // that lies there.
      s = (chosen < 0 || chosen > 1) && other >= 0 && other <= 1 ? other : chosen;
    }
  }
  s = std::clamp(s, 0.0, 1.0);
  return b + s * (c - b);
}

// Coefficients and roots live on the stack up to this degree.
constexpr int kStackDegree = 20;

// The smallest first root inside (10 NU_tol_knot, 1 - 10 NU_tol_knot) of
// the derivative of u (unless uFlag) and of v (unless vFlag) of a Bezier on
// [0, 1]; -1 when none.
double nu_Bez_first_turn(int uFlag, int vFlag, nu_spline* bez)
{
  nu_spline* der = nu_bs_der(bez);
  if (!der) return -1;
  nu_bs_Bez_to_pow(der);
  const int degree = der->m;
  double stackCoef[kStackDegree + 1], stackRoots[kStackDegree + 1];
  double* coef = stackCoef;
  double* roots = stackRoots;
  if (degree >= kStackDegree) {
    coef = nu_al_dbl(degree + 1);
    roots = nu_al_dbl(degree + 1);
  }
  const double edge = 10 * NU_tol_knot;
  double best = -1;
  for (int i = 0; i < 2; ++i) {
    if (i == 0 ? uFlag : vFlag) continue;
    int k = 0;
    for (nu_cnode* c = der->node0; c && k <= degree; c = c->next) coef[k++] = c->Pw[i];
    if (k != degree + 1) continue;
    const int count = nu_ply_zero(coef, degree, 0.0, 0, 1.0, 0, roots);
    for (int j = 0; j < count; ++j)
      if (roots[j] > edge && roots[j] < 1 - edge) {
        if (best < 0 || roots[j] < best) best = roots[j];
        break;
      }
  }
  if (degree >= kStackDegree) {
    nu_dal_dbl(&coef, degree + 1);
    nu_dal_dbl(&roots, degree + 1);
  }
  nu_db_bs_loop(&der);
  return best;
}

// The node starting the first span of non-zero length from c on (noden
// when none is left).
nu_cnode* spanFrom(const nu_spline* bs, nu_cnode* c)
{
  while (c && c != bs->noden && c->next && c->t == c->next->t) c = c->next;
  return c;
}

// Midpoint refinement of the spans from first up to the node end until
// their B-spline polygons are monotone in u and v; nested runs share the
// pass counter. false (with the status set) when the passes ran out.
bool nu_pcrv_refine_mono(nu_cnode* first, nu_cnode* end, nu_spline* bs, double tol, int* passes, int* status)
{
  if (!first) return true;
  if (*passes >= kMaxRefinePasses) {
    nu_error(6085, 1, kCategoryMessage, kSeverity, status);
    return false;
  }
  ++*passes;
  std::vector<double> midpoints;
  for (nu_cnode* c = first; c && c != end && c->next; c = c->next)
    if (c->t != c->next->t && *c->next->t - *c->t > 2 * tol) midpoints.push_back(0.5 * (*c->t + *c->next->t));
  for (double x : midpoints) nu_bs_add_knot(x, 1, bs, tol);

  // Runs of spans whose polygon is not monotone, each closed by a monotone
  // span, get another pass of their own.
  nu_cnode* runFirst = nullptr;
  nu_cnode* runEnd = nullptr;
  for (nu_cnode* c = first; c && c != end && c->next; c = c->next) {
    if (c->t == c->next->t) continue;
    if (!polygonMonotone(bs, c, bs->m, tol)) {
      if (!runFirst) runFirst = c;
      runEnd = c->next;
    } else if (runFirst) {
      if (!nu_pcrv_refine_mono(runFirst, runEnd, bs, tol, passes, status)) {
        nu_error(6085, 2, kCategoryMessage, kSeverity, status);
        return false;
      }
      runFirst = nullptr;
    }
  }
  return true;
}

// The first parameter at which the spline stops being monotone in u or in
// v, its end parameter when it does not; may insert knots on the way.
class FirstTurn {
public:
  FirstTurn(nu_spline* bs, int* status) : bs_(bs), status_(status), m_(bs->m), tol_(NU_tol_knot) {}

  double run()
  {
    const double t0 = *bs_->node0->t;
    double result = *bs_->noden->t;
    Dirs previousEnd;
    bool firstSpan = true;
    for (nu_cnode* q = spanFrom(bs_, bs_->node0); q && q != bs_->noden && q->next; q = spanFrom(bs_, q->next)) {
      const double a = *q->t, b = *q->next->t;
      bool polygonMode = false;
      const Dirs start = startDirections(q, polygonMode);
      if (firstSpan) previousEnd = start;
      if (start != previousEnd) {
        result = a;  // the direction turns at the knot
        break;
      }
      Dirs end = start;
      bool stop = false;
      if (m_ == 2) {
        end = legDirs(bs_, q, m_, 1);
        double x = HUGE_VAL;
        for (int i = 0; i < 2; ++i) {
          if (end[i] == start[i]) continue;
          const double xi = nu_quad_span_extremum(bs_, q, i, start[i] > end[i]);
          if (xi > t0 + tol_) x = std::fmin(x, xi);
        }
        if (x < HUGE_VAL) {
          result = x;
          break;
        }
      } else if (m_ >= 3 && polygonMode) {
        refinePending();
        if (failed_) break;
      } else if (m_ >= 3) {
        const int U = nu_poly_mono_dir(bs_, bez_->node0, 0, m_, tol_);
        const int V = nu_poly_mono_dir(bs_, bez_->node0, 1, m_, tol_);
        if (U && V) {
          // The curve is monotone, its B-spline polygon is not.
          addPending(q);
          end = {stored(U), stored(V)};
        } else {
          const double tc = turnInside(a, b, U, V, firstSpan, stop);
          result = tc;
          if (a + tol_ <= tc && tc <= b - tol_) {
            nu_bs_add_knot(tc, m_, bs_, tol_);
            if (!polygonMonotone(bs_, q, m_, tol_)) addPending(q);
            break;
          }
          end = legDirs(bs_, bez_->node0, m_, 1);
          addPending(q);
        }
      }
      if (stop) break;
      previousEnd = end;
      firstSpan = false;
      result = *bs_->noden->t;
    }
    if (bez_) nu_Bez_ret(&bez_);
    refinePending();
    if (failed_) nu_error(6077, 1, kCategoryMessage, kSeverity, status_);
    return result;
  }

private:
  // Start directions of the span at q: from its B-spline polygon when that
  // is monotone (or the degree is at most 2), else from its Bezier polygon
  // (then left in bez_).
  Dirs startDirections(nu_cnode* q, bool& polygonMode)
  {
    if (m_ <= 2) return legDirs(bs_, q, m_, 0);
    const int U = nu_poly_mono_dir(bs_, q, 0, m_, tol_), V = nu_poly_mono_dir(bs_, q, 1, m_, tol_);
    if (U && V) {
      polygonMode = true;
      return {stored(U), stored(V)};
    }
    bs_->node = q;
    nu_spline* bez = nu_bs_sp_to_Bez(bs_, bez_);
    if (!bez) {
      // No Bezier of this span: judge it by its B-spline polygon.
      polygonMode = true;
      return legDirs(bs_, q, m_, 0);
    }
    bez_ = bez;
    return legDirs(bez_, bez_->node0, m_, 0);
  }

  // Where the span [a, b] (its Bezier in bez_) first turns; stop is set
  // when the scan ends with this span.
  double turnInside(double a, double b, int U, int V, bool firstSpan, bool& stop)
  {
    *bez_->node0->t = 0.0;
    *bez_->noden->t = 1.0;
    bez_->ctype = NU_BEZIER01;
    const double B = nu_Bez_first_turn(U != 0, V != 0, bez_);
    if (B == -1) {
      stop = true;
      return b;
    }
    if (B < 1e-6) {
      stop = !firstSpan;
      return a;
    }
    if (B > 0.999999) {
      stop = true;
      return b;
    }
    stop = true;
    return a + B * (b - a);
  }

  void addPending(nu_cnode* q)
  {
    if (!pendingFirst_) pendingFirst_ = q;
    pendingEnd_ = q->next;
  }

  void refinePending()
  {
    if (!pendingFirst_) return;
    int passes = 0, status = 0;
    if (!nu_pcrv_refine_mono(pendingFirst_, pendingEnd_, bs_, tol_, &passes, &status)) failed_ = true;
    pendingFirst_ = pendingEnd_ = nullptr;
  }

  nu_spline* bs_;
  int* status_;
  const int m_;
  const double tol_;
  nu_spline* bez_ = nullptr;
  nu_cnode* pendingFirst_ = nullptr;
  nu_cnode* pendingEnd_ = nullptr;
  bool failed_ = false;
};

double nu_pcrv_first_turn(nu_spline* bs, int* status) { return FirstTurn(bs, status).run(); }

// ---- G0 closing -----------------------------------------------------------

// The two ends that meet between tedge A and tedge B: E (last control point
// of A's last spline) with E- before it, S (first of B's first spline) with
// S+ after it.
struct Joint {
  nu_spline* a;
  nu_spline* b;
  nu_cnode* E;
  nu_cnode* Em;
  nu_cnode* S;
  nu_cnode* Sp;
};

bool jointOf(const nu_tedge* A, const nu_tedge* B, Joint& j)
{
  nu_curve* ca = pedgeCurve(A);
  nu_curve* cb = pedgeCurve(B);
  if (!ca || !cb) return false;
  j.a = ca->bs0->prev ? ca->bs0->prev : ca->bs0;
  j.b = cb->bs0;
  j.E = lastNode(j.a);
  j.S = j.b->node0;
  if (!j.E || !j.S || !j.E->Pw || !j.S->Pw) return false;
  j.Em = j.E->prev && j.E->prev->Pw ? j.E->prev : j.E;
  j.Sp = j.S->next && j.S->next->Pw ? j.S->next : j.S;
  return true;
}

// A straight tedge from E to S along collapsed edge k, inserted between A
// and B; false when the ends do not both lie on a common collapsed edge.
bool bridgeCollapsedEdge(nu_surface* srf, nu_tedge* A, nu_tedge* B, const double* E, const double* S)
{
  if (!srf) return false;
  int fe[4] = {}, fs[4] = {};
  if (!nu_q_srf_singular_pt(srf, E, fe) || !nu_q_srf_singular_pt(srf, S, fs)) return false;
  for (int k = 0; k < 4; ++k) {
    if (!fe[k] || !fs[k]) continue;
    const int i = k & 1;  // the coordinate that runs along the edge
    // The line is parametrised by that coordinate; running backwards along
    // the edge it takes the same interval, from its high end.
    if (std::fabs(S[i] - E[i]) <= NU_tol_knot) return false;
    const double t0 = std::fmin(E[i], S[i]), t1 = std::fmax(E[i], S[i]);
    nu_curve* line = nu_crv_line_t2pt(t0, t1, E, S, 2);
    if (!line) return false;
    nu_bld_te(B, A, A->owner, nullptr, 0.0, 0, -1, 1, O(line), std::fmax(A->pe_tol, B->pe_tol), nullptr);
    return true;
  }
  return false;
}

int gapCategory(double g)
{
  if (g < NU_tol_mach10) return 1;
  if (g < NU_tol_knot) return 2;
  if (g < NU_tol_dist) return 3;
  return 10;
}

constexpr int kGapTooLarge = -3;

// Closes the gap between A and B (A before B): the largest category of its
// coordinates, 20 for a bridge, -1 for a missing pedge, kGapTooLarge when a
// coordinate's gap exceeds the pair's tolerance (that coordinate is left).
int nu_tes_pe_g0_pair(nu_surface* srf, nu_tedge* A, nu_tedge* B)
{
  Joint j;
  if (!jointOf(A, B, j)) return -1;
  double E[2], S[2];
  for (int i = 0; i < 2; ++i) {
    E[i] = coord(j.a, j.E->Pw, i);
    S[i] = coord(j.b, j.S->Pw, i);
  }
  if (std::hypot(S[0] - E[0], S[1] - E[1]) > NU_tol_dist && bridgeCollapsedEdge(srf, A, B, E, S)) return 20;

  const double limit = std::fmax(NU_tol_dist, std::fmax(A->pe_tol, B->pe_tol));
  int category = 0;
  bool tooLarge = false;
  for (int i = 0; i < 2; ++i) {
    double e = E[i], em = coord(j.a, j.Em->Pw, i), s = S[i], sp = coord(j.b, j.Sp->Pw, i);
    for (double* x : {&e, &em, &s, &sp})
      if (std::fabs(*x) < NU_tol_mach10) *x = 0.0;
    const double g = std::fabs(s - e);
    if (g > 0) {
      if (g > limit) {
        // A broken loop stays broken: the caller hears of it.
        tooLarge = true;
        continue;
      }
      category = std::max(category, gapCategory(g));
      const bool aFlat = em == e, bFlat = sp == s;
      if (aFlat) s = e;
      if (bFlat) sp = e = s;
      if (!aFlat && !bFlat) e = s = 0.5 * (e + s);
    }
    if (j.Em != j.E) setCoord(j.a, j.Em->Pw, i, em);
    if (j.Sp != j.S) setCoord(j.b, j.Sp->Pw, i, sp);
    setCoord(j.a, j.E->Pw, i, e);
    setCoord(j.b, j.S->Pw, i, s);
  }
  // The legs at the joint, as after a split.
  snapStartLeg(j.b);
  snapEndLeg(j.a);
  nu_boxdel(O(j.a));
  nu_boxdel(O(j.b));
  nu_boxdel(A->pedge);
  nu_boxdel(B->pedge);
  return tooLarge ? kGapTooLarge : category;
}

// The tedges from first along next up to last; empty when the walk does
// not reach last (a broken or foreign ring; the walk is bounded).
std::vector<nu_tedge*> runOf(nu_tedge* first, nu_tedge* last)
{
  std::vector<nu_tedge*> run;
  for (nu_tedge* te = first; te && run.size() < (1u << 20); te = te->next) {
    run.push_back(te);
    if (te == last) return run;
    if (te->next == first) break;
  }
  return {};
}

}  // namespace

int nu_tes_pe_g0(nu_tedge* first, nu_tedge* last, nu_surface* srf, int type)
{
  if (!first || !last) return -1;
  std::vector<nu_tedge*> run = runOf(first, last);
  if (run.empty()) return -1;
  int worst = 0;
  bool tooLarge = false;
  auto take = [&](int r) {
    if (r == kGapTooLarge)
      tooLarge = true;
    else
      worst = std::max(worst, r);
  };
  if ((type == 1 || type == 3) && first->prev) {
    const int r = nu_tes_pe_g0_pair(srf, first->prev, first);
    if (r != -1) take(r);
  }
  for (std::size_t k = 0; k + 1 < run.size(); ++k) {
    const int r = nu_tes_pe_g0_pair(srf, run[k], run[k + 1]);
    if (r == -1) return -2;
    take(r);
  }
  if ((type == 2 || type == 3) && last->next) {
    const int r = nu_tes_pe_g0_pair(srf, last, last->next);
    if (r != -1) take(r);
  }
  return tooLarge ? kGapTooLarge : worst;
}

namespace {

// Cuts one pedge spline at its turning points. false with the status set
// on a failure; notMonotone when a turning point could not be cut off.
bool cutAtTurns(nu_curve* crv, nu_spline* bs, bool isFirst, int* status, bool& changed, bool& notMonotone)
{
  const double tol = NU_tol_knot;
  if (!nu_q_bs_mek(bs)) nu_bs_end_trim(*bs->node0->t, *bs->noden->t, bs);
  const double tend = *bs->noden->t;
  double lower = *bs->node0->t + tol;
  nu_pcrv_snap_end_legs(bs);
  int turnStatus = 0;
  double c = nu_pcrv_first_turn(bs, &turnStatus);
  if (turnStatus) {
    nu_error(6156, 2, kCategoryMessage, kSeverity, status);
    return false;
  }
  bool firstSplit = true;
  bool stuck = false;
  while (c < tend - tol) {
    if (c > lower) {
      changed = true;
      nu_spline* left = nu_bs_div(bs, c);
      if (!left) {
        nu_error(6156, 1, kCategoryMessage, kSeverity, status);
        return false;
      }
      nu_pcrv_snap_split_legs(bs);
      if (isFirst && firstSplit) crv->bs0 = left;
      firstSplit = false;
    }
    lower = c + tol;
    c = nu_pcrv_first_turn(bs, &turnStatus);
    if (turnStatus) {
      nu_error(6156, 2, kCategoryMessage, kSeverity, status);
      return false;
    }
    if (c <= lower) {
      stuck = true;
      break;
    }
  }
  if (stuck || c <= lower) notMonotone = true;
  return true;
}

}  // namespace

int nu_tes_pre_bnd(nu_tedge* first, nu_tedge* last, nu_surface* srf, int* status)
{
  int ownStatus = 0;
  if (!status) status = &ownStatus;
  if (nu_tes_pe_g0(first, last, srf, 0) < 0) return nu_error(6156, 1, kCategoryMessage, kSeverity, status);
  int splines = 0;
  for (nu_tedge* te : runOf(first, last)) {
    splines = 0;
    if (!te->pedge) {
      te->mono = 1;
      continue;
    }
    nu_curve* crv = pedgeCurve(te);
    if (!crv) return nu_error(6156, 1, kCategoryMessage, kSeverity, status);
    const int count = ringSize(crv->bs0);
    bool changed = false, notMonotone = false;
    nu_spline* bs = crv->bs0;
    bool ok = true;
    for (int k = 0; k < count && ok; ++k) {
      nu_spline* following = bs->next;
      ok = cutAtTurns(crv, bs, k == 0, status, changed, notMonotone);
      bs = following;
    }
    nu_set_nbs(crv);
    if (changed) {
      nu_set_form_crv_invalid(crv);
      nu_boxdel(O(crv));
    }
    if (!ok) return *status;
    if (!notMonotone) te->mono = 1;
    splines = crv->nbs;
  }
  return splines;
}

int nu_mono_poly_multi_internal_knot(nu_spline* bs, nu_cnode* node)
{
  if (!bs || !node || bs->m <= 1 || node == bs->node0 || node == bs->noden) return 1;
  bool inside = false;
  for (nu_cnode* c = bs->node0 ? bs->node0->next : nullptr; c && c != bs->noden; c = c->next)
    if (c == node) inside = true;
  if (!inside) return 1;
  nu_cnode* runFirst = node;
  nu_cnode* runLast = node;
  int multiplicity = 1;
  while (runFirst->prev && runFirst->prev->t == node->t) runFirst = runFirst->prev, ++multiplicity;
  while (runLast->next && runLast->next->t == node->t) runLast = runLast->next, ++multiplicity;
  if (multiplicity != bs->m) return 1;
  const double tol = NU_tol_knot;
  int before[2], after[2];
  for (int i = 0; i < 2; ++i) {
    before[i] = nu_poly_mono_dir(bs, runFirst, i, bs->m, tol);
    after[i] = nu_poly_mono_dir(bs, runLast, i, bs->m, tol);
    if (before[i] == 0 || after[i] == 0) return 0;
  }
  for (int i = 0; i < 2; ++i)
    if ((before[i] == 1 && after[i] == -1) || (before[i] == -1 && after[i] == 1)) return 0;
  return 1;
}
