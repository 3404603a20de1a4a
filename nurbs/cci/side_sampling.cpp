// Side sampling of a surface set: chaining the set into four side curves,
// sampling each side's pieces along, across or beside their neighbours,
// and merging the pieces' ends at junctions and corners.

#include "nurbs/cci/side_sampling.h"

#include "nurbs/cci/surface_set_fit_internal.h"
#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/point_pullback.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/normal_iterations.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_sampling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Cosine margin of the parallel test: about 15.2 degrees either way.
constexpr double kParallelTol = 0.034907;


// --- spans between two parameters ----------------------------------------

struct Span {
  // c is the node that opens the span, so s and e are the knots at c and c->next. The pointers
  // belong to the spline; a Span is valid while its spline is unchanged.
  nu_spline* bs;
  nu_cnode* c;
  double s, e;
};

// The non-empty spans of a spline meeting (a, b).
void splineSpans(nu_spline* bs, double a, double b, std::vector<Span>* out)
{
  // The walk ends at noden as well as at a null link, so nodes past the last one do not open
  // spans.
  for (nu_cnode* c = bs->node0; c && c != bs->noden && c->next; c = c->next) {
    const double s = *c->t, e = *c->next->t;
    // The tests are strict, so repeated knots give no span and a span that merely touches a or b
    // is left out. With knots 0, 0, 1, 2, 2 and (a, b) = (1, 2), only [1, 2] is kept.
    if (e > s && e > a && s < b) out->push_back({bs, c, s, e});
  }
}

std::vector<Span> curveSpans(nu_curve* crv, double a, double b)
{
  // The loop is bounded by nbs because the splines are linked in a ring: endSpanLength reaches the
  // last one through bs0->prev.
  std::vector<Span> spans;
  nu_spline* bs = crv->bs0;
  for (int i = 0; bs && i < crv->nbs; ++i, bs = bs->next) splineSpans(bs, a, b, &spans);
  return spans;
}

std::vector<int> spanCounts(const std::vector<Span>& spans, double a, double b, double rho)
{
  // Gives the number of steps for the part of each span inside (a, b). A whole span gets its
  // length times rho, clamped to limits that grow with m, and then loses the steps that fall
  // outside. The result runs parallel to spans, as parametersBetween requires.
  std::vector<int> counts;
  for (std::size_t q = 0; q < spans.size(); ++q) {
    const Span& sp = spans[q];
    // For m = 3 the limits are 6 and 30, so a span of length 10 at rho = 5 asks for 50 steps and
    // gets 30.
    const int m = sp.bs->m, lower = m >= 3 ? 2 * m : 6, upper = 10 * m;
    // The span to be measured is chosen through the spline's current node, which is shared state.
    // It is put back right after the call so that the caller's position survives.
    nu_cnode* keep = sp.bs->node;
    sp.bs->node = sp.c;
    int status = 0;
    double L = nu_len_sp(sp.bs, 0.1, &status);
    sp.bs->node = keep;
    // A failed length measurement does not stop the sampling; the span is then treated as having
    // length 1.
    if (status) L = 1.0;
    int c = std::clamp(static_cast<int>(L * rho), lower, upper);
    const double step = (sp.e - sp.s) / c;
    // Counts the uniform steps lying outside (a, b). For a span [0, 1] with c = 10, a = 0.35 drops
    // 0.1, 0.2 and 0.3, and b = 0.75 drops 0.9 and 0.8, which leaves 5 steps for the part between.
    int drop = 0;
    if (sp.s < a)
      for (int j = 1; j <= c && sp.s + j * step < a; ++j) ++drop;
    if (sp.e > b)
      for (int j = 1; j <= c && sp.e - j * step > b; ++j) ++drop;
    // At least one step remains however narrow the part is, because parametersBetween places a
    // span's end parameter with its last step.
    counts.push_back(std::max(1, c - drop));
  }
  return counts;
}

std::vector<double> parametersBetween(const std::vector<Span>& spans, const std::vector<int>& counts, double a,
                                      double b)
{
  // The list starts at a and each span adds only the parameters after its start, so a knot shared
  // by two spans appears once and the size is 1 plus the sum of counts. Spans [0, 1] and [1, 2]
  // with two steps each, a = 0.5 and b = 2, give 0.5, 0.75, 1, 1.5, 2.
  std::vector<double> t{a};
  for (std::size_t q = 0; q < spans.size(); ++q) {
    // The first span is cut to begin at a and the last to end at b; with a single span both cuts
    // apply to it.
    const double s = q == 0 ? a : spans[q].s, e = q + 1 == spans.size() ? b : spans[q].e;
    // The last step takes e itself instead of computing it, so knots and b are hit exactly and not
    // up to rounding.
    for (int i = 1; i <= counts[q]; ++i) t.push_back(i == counts[q] ? e : s + i * (e - s) / counts[q]);
  }
  return t;
}

int writeCounts(const std::vector<int>& c, int* counts, int max)
{
  // When the caller's array is too short, nothing is written to it and -1 is returned; a partial
  // copy is not made.
  if (static_cast<int>(c.size()) > max) return -1;
  std::copy(c.begin(), c.end(), counts);
  return static_cast<int>(c.size());
}

// Points of ob at the parameters, as a new list.
int sampleAt(nu_ob* ob, const std::vector<double>& t, int* count, double*** pts)
{
  const int n = static_cast<int>(t.size());
  // The outputs are assigned only after all points are evaluated. On failure the list is released
  // here and count and pts keep their old values.
  double** list = nu_al_pdps(n, 3);
  if (!list) return 1;
  int filled = 0;
  for (int i = 0; i < n; ++i) {
    double P[4] = {};
    if (nu_eval1_0(t[static_cast<std::size_t>(i)], ob, P) < 0) break;
    std::copy(P, P + 3, list[i]);
    ++filled;
  }
  if (filled != n) {
    nu_dal_pdps(&list, n, 3);
    return 1;
  }
  *count = n;
  *pts = list;
  return 0;
}

// --- small geometry ---------------------------------------------------------

double dist(const double* a, const double* b) { return nu_v_dist(a, b, 3); }

void mid(double* a, double* b)
{
  // Both points receive the same computed value, so pieces that meet here agree bit for bit
  // afterwards.
  for (int x = 0; x < 3; ++x) a[x] = b[x] = 0.5 * (a[x] + b[x]);
}

// Averages two unit normals that should agree up to orientation.
void averageNormals(double* na, double* nb)
{
  // Opposite normals are averaged after turning nb, and nb is turned back on writing, so each
  // keeps its own orientation. For (0, 0, 1) and (0, 0, -1) the mean is (0, 0, 1) and nb becomes
  // (0, 0, -1) again; a plain mean would be zero.
  const bool reversed = nu_v_dot(na, nb, 3) < 0.0;
  double m[3];
  for (int x = 0; x < 3; ++x) m[x] = 0.5 * (na[x] + (reversed ? -nb[x] : nb[x]));
  nu_V_norm(m, 3);
  for (int x = 0; x < 3; ++x) {
    na[x] = m[x];
    nb[x] = reversed ? -m[x] : m[x];
  }
}

// (u, v) of parameter s on edge e of the surface's domain.
void edgeUV(const nu_srf_box& b, int e, double s, double* uv)
{
  // Edges 0 and 2 are the v minimum and maximum, run by u; edges 1 and 3 are the u maximum and
  // minimum, run by v. The parameter s always increases with u or v, so on edges 2 and 3 it runs
  // against the cycle of corners.
  uv[0] = e == 1 ? b.u1 : e == 3 ? b.u0 : s;
  uv[1] = e == 0 ? b.v0 : e == 2 ? b.v1 : s;
}

void cornerUV(const nu_srf_box& b, int c, double* uv)
{
  // Corners go round the domain: (u0, v0), (u1, v0), (u1, v1), (u0, v1). Edge e therefore joins
  // corner e to corner (e + 1) % 4, which the chaining of sides relies on.
  uv[0] = c == 1 || c == 2 ? b.u1 : b.u0;
  uv[1] = c >= 2 ? b.v1 : b.v0;
}

// The surface's knot next to its domain end: the u direction when u, the
// maximum end when atMax.
double knotNextToEnd(const nu_surface* s, bool u, bool atMax)
{
  const nu_snode* end = atMax ? s->noden : s->node0;
  const double e = *nu_snode_knot(end, u);
  // Walks inward past repeated end knots, compared exactly, to the first one that differs. If the
  // walk finds none, the knot at the opposite end is returned.
  for (const nu_snode* n = end; n; n = atMax ? nu_snode_prev(n, u) : nu_snode_next(n, u))
    if (*nu_snode_knot(n, u) != e) return *nu_snode_knot(n, u);
  return atMax ? *nu_snode_knot(s->node0, u) : *nu_snode_knot(s->noden, u);
}

nu_curve* curveOf(nu_spline* bs)
{
  // On success the curve holds bs and releases it with itself. On null the caller still has bs to
  // release, as nu_crv_srf_exit does.
  nu_curve* crv = nu_bld_crv(3);
  if (crv) nu_crv_app_bs(crv, bs);
  return crv;
}

void dropCurve(nu_curve** crv)
{
  // Cleanup paths also pass curves that were not built; the test on ob is there for those.
  nu_ob* ob = O(*crv);
  if (ob) nu_delete(&ob);
  *crv = nullptr;
}

// --- samples of one piece -----------------------------------------------------

struct Piece {
  // Samples of one stretch of a side, in the side's order. nmls exists from continuity 1 and offs
  // from continuity 2. There is no destructor: the arrays either go to the caller through
  // SideSlots::store or are released by free().
  int count = 0;
  double** pts = nullptr;
  double** nmls = nullptr;
  int ocount = 0;
  // One flat list with noff rows for each sample: row r of sample i is offs[noff * i + r], and
  // ocount is noff * count.
  double** offs = nullptr;
  void free()
  {
    nu_dal_pdps(&pts, count, 3);
    nu_dal_pdps(&nmls, count, 3);
    nu_dal_pdps(&offs, ocount, 3);
    count = ocount = 0;
  }
  bool allocate(int n, int continuity, int noff)
  {
    // The counts are set along with the arrays because free() uses them as list lengths when one
    // of the later allocations fails.
    count = n;
    pts = nu_al_pdps(n, 3);
    nmls = continuity >= 1 ? nu_al_pdps(n, 3) : nullptr;
    ocount = continuity >= 2 ? noff * n : 0;
    offs = continuity >= 2 ? nu_al_pdps(ocount, 3) : nullptr;
    if (pts && (continuity < 1 || nmls) && (continuity < 2 || offs)) return true;
    free();
    return false;
  }
};

// The (u, v) step across edge e into the neighbour for an offset row.
void offsetUvStep(nu_surface* N, int e, const double* Su, const double* Sv, double H, int noff, double* step)
{
  // The step points from the edge into N's domain. Its total length over noff rows is H turned
  // into parameter units by the derivative across the edge, but no more than w, the width of the
  // first knot span, so the rows stay within that span.
  const bool acrossU = e == 1 || e == 3;
  const double* D = acrossU ? Su : Sv;
  const nu_srf_box b = nu_srf_domain(N);
  const double w = e == 0 ? knotNextToEnd(N, false, false) - b.v0
                   : e == 2 ? b.v1 - knotNextToEnd(N, false, true)
                   : e == 3 ? knotNextToEnd(N, true, false) - b.u0
                            : b.u1 - knotNextToEnd(N, true, true);
  // With H = 0.2, a derivative of length 4, w = 0.5 and noff = 2, the total is 0.05 and each row
  // moves 0.025. The lower bound on the length prevents a division by zero; for a vanishing
  // derivative the quotient is then huge and w decides.
  const double len = std::min(w, H / std::max(nu_v_len(D, 3), NU_tol_mach10)) / noff;
  // On the maximum edges 1 and 2 the way inward is towards smaller parameters, hence the minus
  // signs.
  step[0] = e == 3 ? len : e == 1 ? -len : 0.0;
  step[1] = e == 0 ? len : e == 2 ? -len : 0.0;
}

bool offsetRow(nu_surface* N, const double* uv, const double* step, int noff, double** out)
{
  // Starts at i = 1 because the point on the edge itself is already in pts. False means that some
  // rows may have been written, and the callers drop the whole piece.
  for (int i = 1; i <= noff; ++i) {
    double P[4];
    if (nu_eval2_0(uv[0] + i * step[0], uv[1] + i * step[1], O(N), P) < 0) return false;
    std::copy(P, P + 3, out[i - 1]);
  }
  return true;
}

// Samples along edge e of N from ss to se, stored in the side's order.
int edgeSample(nu_spline* E, nu_surface* N, int e, double ss, double se, int continuity, double rho, int noff,
               double H, Piece* out)
{
  // The span helpers need an increasing interval, so edge parameters are handled as (lo, hi) even
  // when the side runs the other way. The direction comes back in through the slot index.
  const double lo = std::min(ss, se), hi = std::max(ss, se);
  const bool reversed = se < ss;
  std::vector<Span> spans;
  splineSpans(E, lo, hi, &spans);
  const std::vector<int> counts = spanCounts(spans, lo, hi, rho);
  const std::vector<double> t = parametersBetween(spans, counts, lo, hi);
  const int n = static_cast<int>(t.size());
  if (!out->allocate(n, continuity, noff)) return 2;
  const nu_srf_box b = nu_srf_domain(N);
  for (int i = 0; i < n; ++i) {
    // With five samples on a reversed edge, the sample at lo goes to slot 4 and the one at hi to
    // slot 0, so that pts[0] lies at ss.
    const int slot = reversed ? n - 1 - i : i;
    double uv[2], P[4], Su[4], Sv[4], Nn[3];
    edgeUV(b, e, t[static_cast<std::size_t>(i)], uv);
    if (continuity == 0) {
      if (nu_eval2_0(uv[0], uv[1], O(N), P) < 0) break;
    } else if (nu_eval2_1normal(uv[0], uv[1], O(N), 1, P, Su, Sv, Nn) < 0) {
      break;
    }
    std::copy(P, P + 3, out->pts[slot]);
    if (continuity >= 1) std::copy(Nn, Nn + 3, out->nmls[slot]);
    if (continuity >= 2) {
      double step[2];
      offsetUvStep(N, e, Su, Sv, H, noff, step);
      // The rows are addressed by slot and not by i, which keeps them with their point on a
      // reversed edge.
      if (!offsetRow(N, uv, step, noff, out->offs + noff * slot)) break;
    }
    // Success is returned from inside the loop after the last sample. Whatever leaves the loop by
    // break arrives at the release below, so a half-filled piece is not handed out.
    if (i == n - 1) return 0;
  }
  out->free();
  return 2;
}

// The (u, v) step of N at uv for a 3-D step of H / noff along d.
int dirUvStep(nu_surface* N, const double* uv, const double* d, double H, int noff, double* step)
{
  // The pullback turns d into a parameter direction duv, whose length has no fixed relation to
  // distance. Mapping it back to space by Su and Sv gives the length to divide by.
  double S[4], Su[4], Sv[4], Suu[4], Suv[4], Svv[4], duv[2];
  if (nu_eval2_2(uv[0], uv[1], O(N), S, Su, Sv, Suu, Suv, Svv) < 0) return 1;
  if (jxw_pullback_offset_T(d, 0.0, Su, Sv, Suu, Suv, Svv, duv) < 0) return 1;
  double V[3];
  for (int x = 0; x < 3; ++x) V[x] = duv[0] * Su[x] + duv[1] * Sv[x];
  const double L = nu_v_len(V, 3);
  // A direction with practically no image on the surface cannot be scaled to a given length.
  if (L < NU_tol_mach) return 1;
  // With Su = (2, 0, 0), duv = (1, 0) and H / noff = 0.1, L is 2 and the step is (0.05, 0), which
  // moves 0.1 in space to first order.
  step[0] = H / noff / L * duv[0];
  step[1] = H / noff / L * duv[1];
  return 0;
}

// Samples of N beside the side curve from ts to te: points of N whose
// normals pass through the curve's samples.
int projectedSample(const double* uvS, const double* uvE, nu_curve* Q, double ts, double te, nu_surface* N,
                    int continuity, double rho, int noff, double H, bool orientation, Piece* out)
{
  const std::vector<Span> spans = curveSpans(Q, ts, te);
  const std::vector<double> t = parametersBetween(spans, spanCounts(spans, ts, te, rho), ts, te);
  const int n = static_cast<int>(t.size());
  if (!out->allocate(n, continuity, noff)) return 3;
  // Carries the foot of the previous sample as the starting guess for the next one, so the samples
  // have to be computed in order along the curve.
  double uv[2] = {uvS[0], uvS[1]};
  for (int i = 0; i < n; ++i) {
    double P[4], Nn[3];
    // The two ends use the (u, v) the caller has already found and are not iterated, so the piece
    // starts at uvS and ends at uvE exactly.
    if (i == 0 || i == n - 1) {
      if (i == n - 1) std::copy(uvE, uvE + 2, uv);
      if (nu_eval2_0normal(uv[0], uv[1], O(N), 1, P, Nn) < 0) break;
    } else {
      double C[4], e = 0.0, next[2];
      if (nu_eval1_0(t[static_cast<std::size_t>(i)], O(Q), C) < 0) break;
      // An iteration that succeeds but reports an error above 100 * NU_tol_dist also ends the
      // piece as a failure.
      if (nu_pt_nrm_srf_it3(N, C, uv, nullptr, nullptr, next, P, Nn, &e) != 0 || e > 100 * NU_tol_dist) break;
      std::copy(next, next + 2, uv);
    }
    std::copy(P, P + 3, out->pts[i]);
    if (continuity >= 1) std::copy(Nn, Nn + 3, out->nmls[i]);
    if (continuity >= 2) {
      double T[3], d[3], step[2];
      if (nu_eval1_t(t[static_cast<std::size_t>(i)], O(Q), T) < 0) break;
      // The caller passes true for sides 0 and 1. Opposite sides run the same way, so the cross
      // product is swapped for 2 and 3 to keep d pointing away from the middle. With normal (0, 0,
      // 1), T = (1, 0, 0) gives (0, -1, 0) on side 0 and (0, 1, 0) on side 2.
      if (orientation)
        nu_V_AxB(T, Nn, d);
      else
        nu_V_AxB(Nn, T, d);
      nu_V_norm(d, 3);
      if (dirUvStep(N, uv, d, H, noff, step) != 0) break;
      if (!offsetRow(N, uv, step, noff, out->offs + noff * i)) break;
    }
    if (i == n - 1) return 0;
  }
  out->free();
  return 2;
}

// --- ends of pieces -------------------------------------------------------------

int continuityOf(const nu_surface* N, int code) { return N ? (code < 0 ? ~code : code) : 0; }

int srfPtAtCorner(nu_surface* N, const double* P, double tol)
{
  // Tells whether P is within tol of one of N's four domain corners. N must not be null;
  // cornerMerge asks only when both continuities are positive, which continuityOf reports only for
  // a neighbour that exists.
  const nu_srf_box b = nu_srf_domain(N);
  for (int c = 0; c < 4; ++c) {
    double uv[2], Q[4];
    cornerUV(b, c, uv);
    if (nu_eval2_0(uv[0], uv[1], O(N), Q) >= 0 && dist(P, Q) < tol) return 1;
  }
  return 0;
}

struct End {
  // P and N point into the sample arrays themselves, so a merge changes the stored samples in
  // place.
  double* P;
  double* N;  // or null
  int continuity;
  nu_surface* neighbour;
};

void junctionMerge(End a, End b)
{
  // The end with the higher continuity keeps its point and normal and the other is moved onto it;
  // equal ends meet halfway. Offset rows are not touched.
  const int ca = a.continuity, cb = b.continuity;
  // The first argument is the end that gets overwritten, the second the one that prevails.
  auto take = [](End& to, const End& from, bool normal) {
    std::copy(from.P, from.P + 3, to.P);
    if (normal && to.N && from.N) std::copy(from.N, from.N + 3, to.N);
  };
  if (ca <= 0 && cb <= 0) {
    mid(a.P, b.P);
  } else if (ca <= 0) {
    // The end without a continuity condition gives way in position only; no normal is passed on.
    take(a, b, false);
  } else if (cb <= 0) {
    take(b, a, false);
  } else if (ca < cb) {
    take(a, b, true);
  } else if (cb < ca) {
    take(b, a, true);
  } else {
    mid(a.P, b.P);
    if (a.N && b.N) averageNormals(a.N, b.N);
  }
}

void cornerMerge(End a, End b, double d1)
{
  // Unlike at a junction, a higher continuity does not win here once both are positive. What
  // counts then is whether an end's point lies at a corner of its own neighbour.
  const int ca = a.continuity, cb = b.continuity;
  auto win = [](End& to, const End& from) {
    std::copy(from.P, from.P + 3, to.P);
    if (to.N && from.N) std::copy(from.N, from.N + 3, to.N);
  };
  if (ca <= 0 && cb <= 0) {
    // Neither end has a tangency condition, so the one that lies on a neighbour prevails over the
    // one sampled from the bare side curve.
    if (a.neighbour && !b.neighbour)
      win(b, a);
    else if (b.neighbour && !a.neighbour)
      win(a, b);
    else
      mid(a.P, b.P);
  } else if (ca <= 0) {
    win(a, b);
  } else if (cb <= 0) {
    win(b, a);
  } else {
    // The end that sits at its neighbour's corner is kept and the other moves to it. If both or
    // neither do, point and normal are averaged.
    const int ya = srfPtAtCorner(a.neighbour, a.P, d1), yb = srfPtAtCorner(b.neighbour, b.P, d1);
    if (ya && !yb) {
      win(b, a);
    } else if (yb && !ya) {
      win(a, b);
    } else {
      mid(a.P, b.P);
      if (a.N && b.N) averageNormals(a.N, b.N);
    }
  }
}

// The mean length of a side curve's first or last non-empty span.
bool endSpanLength(nu_curve* crv, bool first, double* L)
{
  if (!crv || !crv->bs0) return false;
  // The ring of splines makes bs0->prev the last one.
  nu_spline* bs = first ? crv->bs0 : crv->bs0->prev;
  std::vector<Span> spans;
  splineSpans(bs, *bs->node0->t, *bs->noden->t, &spans);
  if (spans.empty()) return false;
  nu_cnode* keep = bs->node;
  bs->node = first ? spans.front().c : spans.back().c;
  int status = 0;
  *L = nu_len_sp(bs, 1000 * NU_tol_dist, &status);
  bs->node = keep;
  return status == 0;
}

double offsetLength(nu_surface* S1, int k, const double* Ps, double ts, const double* Pe, double te)
{
  double A[4], B[4];
  // Measures from the piece's two ends to the first interior knot line of S1 beside side k and
  // takes a tenth of the shorter distance: 2 and 3 give 0.2. ts and te serve directly as surface
  // parameters, which holds because the side curve comes from S1's own boundary.
  if (k == 0 || k == 2) {
    const double v = knotNextToEnd(S1, false, k == 2);
    nu_eval2_0(ts, v, O(S1), A);
    nu_eval2_0(te, v, O(S1), B);
  } else {
    const double u = knotNextToEnd(S1, true, k == 1);
    nu_eval2_0(u, ts, O(S1), A);
    nu_eval2_0(u, te, O(S1), B);
  }
  return 0.1 * std::min(dist(Ps, A), dist(Pe, B));
}

struct SideSlots {
  // A view of the caller's arrays for a single side, indexed by piece.
  int* counts;
  double*** pts;
  double*** nmls;
  int* ocounts;
  double*** offs;
  void store(int j, Piece& p)
  {
    // Hands the piece's arrays over to the caller's slots; after this nu_side_arrays_clear
    // releases them, so the Piece must not be freed as well.
    counts[j] = p.count;
    pts[j] = p.pts;
    nmls[j] = p.nmls;
    ocounts[j] = p.ocount;
    offs[j] = p.offs;
  }
};

// Samples the pieces of side k along its curve Q. A refit ends a piece
// without neighbour at the next neighbour's nearest corner on the side,
// which must lie beyond the piece's start.
int sampleSide(int k, nu_curve* Q, nu_surface* S1, int pieces, const int* codes, nu_surface** neighbours, double rho,
               double tau, int noff, double base, bool refit, SideSlots slots)
{
  double dom[2];
  nu_domain(O(Q), dom);
  const double t0 = dom[0], t1 = dom[1];
  // ts, Ps and Ts are the state handed from piece to piece: parameter, point and tangent where the
  // next one begins. Pieces must therefore be handled in order, and a wrong end shifts all that
  // follow.
  double ts = t0, Ps[4], Ts[4];
  nu_eval1_0tk(t0, O(Q), 0, Ps, Ts, nullptr);
  for (int j = 0; j < pieces; ++j) {
    nu_surface* N = neighbours ? neighbours[j] : nullptr;
    const int code = codes ? codes[j] : 0;
    const bool last = j == pieces - 1;
    // A code >= 0 means that the piece follows an edge of its neighbour, a negative one that it
    // lies across or beside it. The complement carries the continuity: -1 is 0, -2 is 1, -3 is 2.
    const int continuity = code < 0 ? ~code : code;
    Piece piece;
    double te = t1;
    // Ps is moved to the end of the piece before the offset length is worked out, so the starting
    // point is kept apart.
    double start[3];
    std::copy(Ps, Ps + 3, start);
    if (N) {
      const nu_srf_box b = nu_srf_domain(N);
      int e = 0, flip = 0;
      double ss = 0.0, se = 0.0, uvS[2] = {}, uvE[2] = {};
      nu_spline* E = nullptr;
      if (code >= 0) {
        // The first piece may begin anywhere along an edge (mode 1). A later one follows on from a
        // junction and must begin at an end of an edge (mode 2).
        if (!nu_srf_edge_at_pt(Ps, Ts, N, tau, j == 0 ? 1 : 2, &e, &ss, &flip, &E)) return 3;
      } else if (j > 0) {
        // The curve enters this neighbour across an edge, so the position alone decides and no
        // tangent or edge spline is asked for.
        if (!nu_srf_edge_at_pt(Ps, Ts, N, tau, 0, &e, &ss, &flip, nullptr)) return 3;
        edgeUV(b, e, ss, uvS);
      } else {
        int st = 0;
        double P[4];
        // The side may begin in the interior of the first neighbour, where there is no edge to
        // look for. The closest point is used instead and has to be within tau.
        if (!nu_cls_pt_srf(N, Ps, uvS, &st) || nu_eval2_0(uvS[0], uvS[1], O(N), P) < 0 || dist(P, Ps) > tau) return 7;
      }
      double Pe[4];
      int failure = 0;
      if (last) {
        // The last piece ends with the side curve, wherever that is on the neighbour: se or uvE is
        // found from the curve's end and not the other way round.
        nu_eval1_0(t1, O(Q), Pe);
        if (code < 0) {
          int st = 0;
          double P[4];
          if (!nu_cls_pt_srf(N, Pe, uvE, &st) || nu_eval2_0(uvE[0], uvE[1], O(N), P) < 0 || dist(P, Pe) > tau)
            failure = 7;
        } else if (!nu_bs_pt_on_check(E, Pe, tau, &se, nullptr, nullptr)) {
          failure = 4;
        }
      } else if (code >= 0) {
        // A piece along an edge runs to the end of that edge. When the edge runs against the side
        // (flip) that is its first node. The point there is then located on Q to give te.
        se = flip ? *E->node0->t : *E->noden->t;
        double F[4];
        nu_eval1_0(se, O(E), F);
        if (!nu_crv_pt_on_check(Q, F, tau, &te, nullptr, nullptr)) failure = 4;
      } else if (!nu_crv_srf_exit(ts, Q, N, 2, tau, &te, uvE)) {
        failure = 1;
      }
      if (failure) {
        // E is set only for pieces along an edge and belongs to this function from the edge search
        // on, so it is released on this way out as on the normal one.
        nu_db_bs(&E);
        return failure;
      }
      // Must come after the end te is known and before the offset length, which takes Ps as the
      // end point.
      nu_eval1_0tk(te, O(Q), 0, Ps, Ts, nullptr);
      // Without a surface in the middle there is no interior knot line to measure to, so the
      // length comes from base, prepared from the two adjoining side curves.
      const double H = S1 ? offsetLength(S1, k, start, ts, Ps, te) : 0.1 * base;
      const int bad = code >= 0 ? (edgeSample(E, N, e, ss, se, continuity, rho, noff, H, &piece) ? 5 : 0)
                                : (projectedSample(uvS, uvE, Q, ts, te, N, continuity, rho, noff, H, k <= 1, &piece) ? 8 : 0);
      nu_db_bs(&E);
      if (bad) return bad;
    } else {
      // A stretch without neighbour has no edge of its own to end on, so it ends where the next
      // neighbour begins. The last one keeps te = t1.
      if (!last) {
        nu_surface* next = neighbours ? neighbours[j + 1] : nullptr;
        double uv[2];
        if (refit) {
          // The corner search returns the smallest matching parameter on the whole spline, even
          // one behind this piece, hence the check against ts. Looking at bs0 alone is enough
          // because a refit takes its side from a single boundary spline.
          if (nu_bs_srf_next_corner(next, Q->bs0, tau, &te) != 0 || te <= ts) return 1;
        } else if (!next || !nu_crv_srf_exit(ts, Q, next, code >= 0 ? 1 : 2, tau, &te, uv)) {
          return 1;
        }
      }
      std::vector<Span> spans = curveSpans(Q, ts, te);
      const std::vector<double> t = parametersBetween(spans, spanCounts(spans, ts, te, rho), ts, te);
      // Only points are filled in; nmls and offs stay null, which the merges and later readers
      // have to allow for.
      if (sampleAt(O(Q), t, &piece.count, &piece.pts) != 0) return 2;
      nu_eval1_0tk(te, O(Q), 0, Ps, Ts, nullptr);
    }
    slots.store(j, piece);
    ts = te;
  }
  // Runs after all pieces are stored, since a junction needs the last sample of one piece and the
  // first of the next. Both receive the merged point.
  for (int j = 0; j + 1 < pieces; ++j) {
    if (slots.counts[j] < 1 || slots.counts[j + 1] < 1) continue;
    const int ia = slots.counts[j] - 1;
    nu_surface* NA = neighbours ? neighbours[j] : nullptr;
    nu_surface* NB = neighbours ? neighbours[j + 1] : nullptr;
    junctionMerge({slots.pts[j][ia], slots.nmls[j] ? slots.nmls[j][ia] : nullptr, continuityOf(NA, codes ? codes[j] : 0), NA},
                  {slots.pts[j + 1][0], slots.nmls[j + 1] ? slots.nmls[j + 1][0] : nullptr,
                   continuityOf(NB, codes ? codes[j + 1] : 0), NB});
  }
  return 0;
}

}  // namespace

int nu_side_arrays_alloc(const int* pieces, int** counts, double**** pts, double**** nmls, int** ocounts,
                         double**** offs)
{
  // pieces may be null, which means one piece on each side. The loop goes on after a failed
  // allocation so that all entries are assigned before the release below reads them.
  bool ok = true;
  for (int k = 0; k < 4; ++k) {
    const int n = pieces ? pieces[k] : 1;
    counts[k] = nu_set_fit_zeroed<int>(n);
    ocounts[k] = nu_set_fit_zeroed<int>(n);
    pts[k] = nu_set_fit_zeroed<double**>(n);
    nmls[k] = nu_set_fit_zeroed<double**>(n);
    offs[k] = nu_set_fit_zeroed<double**>(n);
    ok = ok && counts[k] && ocounts[k] && pts[k] && nmls[k] && offs[k];
  }
  if (!ok) nu_side_arrays_free(pieces, counts, pts, nmls, ocounts, offs);
  return ok ? 0 : 1;
}

void nu_side_arrays_clear(const int* pieces, int** counts, double**** pts, double**** nmls, int** ocounts,
                          double**** offs)
{
  for (int k = 0; k < 4; ++k) {
    const int n = pieces ? pieces[k] : 1;
    for (int j = 0; j < n; ++j) {
      // The row lists are released with the lengths in counts and ocounts, so those must still be
      // the values from sampling and are zeroed last. The outer arrays stay, ready for another
      // sampling.
      if (pts[k] && counts[k]) nu_dal_pdps(&pts[k][j], counts[k][j], 3);
      if (nmls[k] && counts[k]) nu_dal_pdps(&nmls[k][j], counts[k][j], 3);
      if (offs[k] && ocounts[k]) nu_dal_pdps(&offs[k][j], ocounts[k][j], 3);
      if (counts[k]) counts[k][j] = 0;
      if (ocounts[k]) ocounts[k][j] = 0;
    }
  }
}

void nu_side_arrays_free(const int* pieces, int** counts, double**** pts, double**** nmls, int** ocounts,
                         double**** offs)
{
  // The row lists can be reached only through the outer arrays, so they have to go first.
  nu_side_arrays_clear(pieces, counts, pts, nmls, ocounts, offs);
  for (int k = 0; k < 4; ++k) {
    const int n = pieces ? pieces[k] : 1;
    nu_set_fit_release(&counts[k], n);
    nu_set_fit_release(&ocounts[k], n);
    nu_set_fit_release(&pts[k], n);
    nu_set_fit_release(&nmls[k], n);
    nu_set_fit_release(&offs[k], n);
  }
}

int nu_srfs_chain_boundary(double* const* corners, double** corner_pts, int n, nu_surface** srfs, double d0,
                           double** corner_nmls, nu_curve** curves)
{
  // First finds, for each side, the surfaces that lead from corner k to corner k + 1, and builds
  // curves only when all four walks have arrived. Return value 1 means that no chain was found, 2
  // that a curve could not be built.
  for (int k = 0; k < 4; ++k) curves[k] = nullptr;
  if (!corners || !srfs || n < 1) return 1;
  const double t = 10 * d0;
  // The corners of all surfaces are evaluated once, as the walks compare against them repeatedly.
  std::vector<std::array<std::array<double, 4>, 4>> at(static_cast<std::size_t>(n));
  for (int s = 0; s < n; ++s) {
    const nu_srf_box b = nu_srf_domain(srfs[s]);
    for (int c = 0; c < 4; ++c) {
      double uv[2];
      cornerUV(b, c, uv);
      nu_eval2_0(uv[0], uv[1], O(srfs[s]), at[static_cast<std::size_t>(s)][static_cast<std::size_t>(c)].data());
    }
  }
  std::vector<std::pair<int, int>> steps[4];
  for (int k = 0; k < 4; ++k) {
    const double* walk = corners[k];
    const double* target = corners[(k + 1) % 4];
    int current = -1;
    bool done = false;
    // A side can use at most n surfaces, so a walk that goes in circles comes to an end.
    for (int step = 0; step < n && !done; ++step) {
      int found = -1, corner = -1;
      for (int s = 0; s < n && found < 0; ++s) {
        // The walk stands on a corner of the current surface, which would otherwise be found again
        // as its own successor.
        if (s == current) continue;
        for (int c = 0; c < 4 && found < 0; ++c)
          if (dist(at[static_cast<std::size_t>(s)][static_cast<std::size_t>(c)].data(), walk) < t) {
            found = s;
            corner = c;
          }
      }
      if (found < 0) return 1;
      // The first surface of a side provides the set's corner point and normal, so corner_pts
      // holds an evaluated point and not the input corner.
      if (steps[k].empty()) {
        double uv[2], P[4], N[3];
        cornerUV(nu_srf_domain(srfs[found]), corner, uv);
        nu_eval2_0normal(uv[0], uv[1], O(srfs[found]), corner + 1, P, N);
        std::copy(P, P + 3, corner_pts[k]);
        std::copy(N, N + 3, corner_nmls[k]);
      }
      steps[k].push_back({found, corner});
      current = found;
      // From the corner where it enters, the walk follows that surface's edge to the next corner
      // in its cycle: entering at corner 1 it leaves along edge 1 to corner 2. The surfaces must
      // run round in the same sense as the given corners.
      walk = at[static_cast<std::size_t>(found)][static_cast<std::size_t>((corner + 1) % 4)].data();
      done = dist(walk, target) < t;
    }
    if (!done) return 1;
  }
  for (int k = 0; k < 4; ++k) {
    curves[k] = nu_bld_crv(3);
    nu_spline* previous = nullptr;
    for (const auto& st : steps[k]) {
      nu_spline* B = curves[k] ? nu_srf_boundary_bs(srfs[st.first], st.second) : nullptr;
      if (!B) {
        // Also drops the sides already finished, so the caller gets either four curves or four
        // nulls.
        for (int q = 0; q < 4; ++q) dropCurve(&curves[q]);
        return 2;
      }
      // Boundary splines of edges 2 and 3 run against the corner cycle and are turned so that
      // consecutive splines join end to start.
      if (st.second >= 2) nu_bs_rev_dir(B);
      if (previous) nu_bs_align(previous, B);
      nu_crv_app_bs(curves[k], B);
      previous = B;
    }
    // Sides 2 and 3 are finally turned as a whole so that opposite sides run alike: side 2 from
    // corner 3 to 2, side 3 from corner 0 to 3. The table of joins in sampleSides depends on this.
    if (k >= 2) nu_crv_rev_dir(curves[k]);
    nu_set_form_crv(curves[k]);
  }
  return 0;
}

int nu_bs_pt_on_check(nu_spline* bs, const double* P, double tol, double* t, double* Q, double* T)
{
  if (!bs || !bs->node0 || !bs->noden) return 0;
  // The ends are tried before the closest point, so a point within tol of an end gets exactly the
  // end's parameter even if a nearby interior point is closer.
  double cand[3] = {*bs->node0->t, *bs->noden->t, 0.0};
  int status = 0;
  // If the closest-point search fails, the two ends are still tried.
  const int tries = nu_cls_pt_bs(bs, P, &cand[2], &status) ? 3 : 2;
  for (int i = 0; i < tries; ++i) {
    double X[4];
    // Written as a negated comparison so that a distance that is not a number is rejected too. The
    // outputs stay untouched unless a candidate passes.
    if (nu_eval1_0(cand[i], O(bs), X) < 0 || !(dist(X, P) < tol)) continue;
    *t = cand[i];
    if (Q) std::copy(X, X + 3, Q);
    if (T) nu_eval1_0tk(cand[i], O(bs), 0, nullptr, T, nullptr);
    return 1;
  }
  return 0;
}

int nu_crv_pt_on_check(nu_curve* crv, const double* P, double tol, double* t, double* Q, double* T)
{
  if (!crv || !crv->bs0) return 0;
  double dom[2];
  if (nu_domain(O(crv), dom) < 0) return 0;
  // Same order as for a spline, with the ends of the whole chain first; inner joints between
  // splines get no such preference.
  double cand[3] = {dom[0], dom[1], 0.0};
  int status = 0;
  const int tries = nu_cls_pt_crv(crv, P, &cand[2], &status) ? 3 : 2;
  for (int i = 0; i < tries; ++i) {
    double X[4];
    if (nu_eval1_0(cand[i], O(crv), X) < 0 || !(dist(X, P) < tol)) continue;
    *t = cand[i];
    if (Q) std::copy(X, X + 3, Q);
    if (T) nu_eval1_0tk(cand[i], O(crv), 0, nullptr, T, nullptr);
    return 1;
  }
  return 0;
}

int nu_bs_span_counts_between(nu_spline* bs, double a, double b, double rho, int* counts, int max)
{
  // An empty or reversed interval gives 0 spans, while -1 means that max was too small.
  if (!bs || !(a < b)) return 0;
  std::vector<Span> spans;
  splineSpans(bs, a, b, &spans);
  return writeCounts(spanCounts(spans, a, b, rho), counts, max);
}

int nu_crv_span_counts_between(nu_curve* crv, double a, double b, double rho, int* counts, int max)
{
  if (!crv || !(a < b)) return 0;
  return writeCounts(spanCounts(curveSpans(crv, a, b), a, b, rho), counts, max);
}

int nu_bs_sample_between(nu_spline* bs, double a, double b, double rho, int* count, double*** pts)
{
  if (!bs || !(a < b)) return 1;
  // The number of points is one more than the sum of the span counts, since both a and b are
  // included. The caller owns the list.
  std::vector<Span> spans;
  splineSpans(bs, a, b, &spans);
  return sampleAt(O(bs), parametersBetween(spans, spanCounts(spans, a, b, rho), a, b), count, pts);
}

int nu_crv_sample_between(nu_curve* crv, double a, double b, double rho, int* count, double*** pts)
{
  if (!crv || !(a < b)) return 1;
  // The spans are gathered over all splines of the curve, so a joint inside (a, b) is always among
  // the samples.
  const std::vector<Span> spans = curveSpans(crv, a, b);
  return sampleAt(O(crv), parametersBetween(spans, spanCounts(spans, a, b, rho), a, b), count, pts);
}

int nu_srf_edge_at_pt(const double* P, const double* T, nu_surface* N, double tau, int mode, int* edge,
                      double* param, int* flip, nu_spline** edge_bs)
{
  if (!N || !P) return 0;
  // Edges are tried from 0 to 3 and the first that fits is taken, so at a corner where two edges
  // fit the lower number wins. That is why modes 1 and 2 also compare the tangent.
  for (int e = 0; e < 4; ++e) {
    nu_spline* B = nu_srf_boundary_bs(N, e);
    if (!B) continue;
    bool ok = false;
    int direction = 0;
    double s = 0.0;
    auto parallel = [&](const double* Te) {
      // Without a tangent any edge counts as parallel and running the same way, so flip is then 0.
      const int r = T ? nu_q_V_parallel_tol(Te, T, kParallelTol, 3) : 1;
      direction = r;
      return r != 0;
    };
    if (mode == 2) {
      // Mode 2 accepts nothing but the two ends of the edge, even when P lies on it elsewhere.
      for (double end : {*B->node0->t, *B->noden->t}) {
        double X[4], Te[4];
        nu_eval1_0tk(end, O(B), 0, X, Te, nullptr);
        if (dist(X, P) < tau && parallel(Te)) {
          ok = true;
          s = end;
          break;
        }
      }
    } else {
      double X[3], Te[3];
      if (nu_bs_pt_on_check(B, P, tau, &s, X, Te) && dist(X, P) < tau) ok = mode == 0 || parallel(Te);
    }
    if (ok) {
      *edge = e;
      *param = s;
      *flip = mode != 0 && direction == -1 ? 1 : 0;
      // The edge spline passes to the caller, who has to release it. In mode 0, or without a place
      // to put it, it is released here.
      if (mode != 0 && edge_bs)
        *edge_bs = B;
      else
        nu_db_bs(&B);
      return 1;
    }
    nu_db_bs(&B);
  }
  return 0;
}

int nu_crv_srf_exit(double t, nu_curve* Q, nu_surface* N, int mode, double tol, double* s, double* uv)
{
  if (!Q || !N) return 0;
  double dom[2], Ps[4];
  nu_domain(O(Q), dom);
  nu_eval1_0(t, O(Q), Ps);
  // Starts past the end of the curve so that the first hit found is smaller; the smallest
  // parameter beyond t over all four corners or edges is the result.
  double best = dom[1] + 1.0;
  bool found = false;
  const nu_srf_box b = nu_srf_domain(N);
  for (int k = 0; k < 4; ++k) {
    if (mode == 1) {
      double cuv[2], C[4], X[4], sk = 0.0;
      int st = 0;
      cornerUV(b, k, cuv);
      if (nu_eval2_0(cuv[0], cuv[1], O(N), C) < 0 || !nu_cls_pt_crv(Q, C, &sk, &st)) continue;
      nu_eval1_0(sk, O(Q), X);
      // Requiring a larger parameter and also a distance from the starting point excludes the
      // contact where the piece begins, which can show up slightly after t.
      if (dist(C, X) < tol && sk > t && dist(X, Ps) > tol && sk < best) {
        best = sk;
        std::copy(cuv, cuv + 2, uv);
        found = true;
      }
      continue;
    }
    nu_spline* B = nu_srf_boundary_bs(N, k);
    nu_curve* E = B ? curveOf(B) : nullptr;
    if (!E) {
      nu_db_bs(&B);
      continue;
    }
    nu_xcc_header* hdr = nu_bld_ccxh_eps(O(Q), O(E), tol, nullptr);
    int st = 0;
    nu_x_crv_crv_eps(hdr, &st);
    const nu_ccxd_eps* pick = nullptr;
    // Intersections are ranked by their two flags: those with both set, then md_B_to_A alone, then
    // md_A_to_B alone. A lower rank is looked at only if the one before gave nothing, so on one
    // edge a better rank wins over a smaller s.
    for (int pass = 0; pass < 3 && !pick; ++pass)
      for (const nu_ccxd_eps* d = hdr->ccxd0; d; d = d->next) {
        const bool flags = pass == 0 ? d->md_A_to_B && d->md_B_to_A : pass == 1 ? d->md_B_to_A && !d->md_A_to_B
                                                                                : d->md_A_to_B && !d->md_B_to_A;
        if (flags && d->s > t && dist(d->A, Ps) > tol && (!pick || d->s < pick->s)) pick = d;
        // The intersection list is a ring; without this the walk would not end.
        if (d->next == hdr->ccxd0) break;
      }
    // Between edges only the parameter counts, not the rank. pick points into hdr, so its values
    // are taken over before the header is released.
    if (pick && pick->s < best) {
      best = pick->s;
      edgeUV(b, k, pick->t, uv);
      found = true;
    }
    nu_db_ccxh_eps(&hdr);
    dropCurve(&E);
  }
  // s and uv are set only when an exit was found.
  if (found) *s = best;
  return found ? 1 : 0;
}

namespace {

// The sides of srf1 (or of the curves) with matching tolerance tau and
// corner tolerance d1.
int sampleSides(int* const* codes, double** corner_pts, nu_surface* srf1, nu_curve* const* curves, const int* pieces,
                nu_surface** const* neighbours, double d1, double tau, bool refit, int noff, double** corner_nmls,
                int** counts, double**** pts, double**** nmls, int** ocounts, double**** offs)
{
  // The sampling density rises as the tolerance falls: d1 = 0.01 gives 5 steps per unit of length,
  // d1 = 0.0001 gives 50.
  const double rho = 0.5 / std::sqrt(d1);
  double base[4] = {};
  if (!srf1) {
    // For side k, kCurves names the two curves that meet it and kFirst tells whether they do so
    // with their first or last span. Side 0 touches the starts of 3 and 1, side 2 their ends; the
    // mean of the two span lengths becomes the base.
    static const int kCurves[4][2] = {{3, 1}, {0, 2}, {3, 1}, {0, 2}};
    static const bool kFirst[4] = {true, false, false, true};
    for (int k = 0; k < 4; ++k) {
      double a = 0.0, b = 0.0;
      if (!endSpanLength(curves[kCurves[k][0]], kFirst[k], &a) || !endSpanLength(curves[kCurves[k][1]], kFirst[k], &b))
        return 6;
      base[k] = 0.5 * (a + b);
    }
  }
  int result = 0;
  for (int k = 0; k < 4 && result == 0; ++k) {
    // own stays null when the caller provides the curves, so the drop at the end of the loop does
    // not touch those.
    nu_curve* own = srf1 ? curveOf(nu_srf_boundary_bs(srf1, k)) : nullptr;
    nu_curve* Q = srf1 ? own : curves[k];
    result = Q ? sampleSide(k, Q, srf1, pieces ? pieces[k] : 1, codes ? codes[k] : nullptr,
                            neighbours ? neighbours[k] : nullptr, rho, tau, noff, base[k], refit,
                            {counts[k], pts[k], nmls[k], ocounts[k], offs[k]})
               : 2;
    dropCurve(&own);
  }
  if (result != 0) {
    // Pieces stored before the failure, also those of finished sides, are released, so that a
    // nonzero result leaves no samples behind.
    nu_side_arrays_clear(pieces, counts, pts, nmls, ocounts, offs);
    return result;
  }
  // Corner k joins an end of side a's piece with an end of side b's.
  struct Join {
    int sideA;
    bool lastA;
    int sideB;
    bool lastB;
  };
  // Sides 2 and 3 run from corner 3 to 2 and from corner 0 to 3. Corner 2 is thus the end of both
  // side 1 and side 2, and corner 0 the start of both side 3 and side 0.
  static const Join kJoins[4] = {{3, false, 0, false}, {0, true, 1, false}, {1, true, 2, true}, {3, true, 2, false}};
  for (int k = 0; k < 4; ++k) {
    const Join& J = kJoins[k];
    auto end = [&](int side, bool last) {
      const int j = last ? (pieces ? pieces[side] : 1) - 1 : 0;
      const int i = last ? counts[side][j] - 1 : 0;
      nu_surface* N = neighbours ? neighbours[side][j] : nullptr;
      return End{pts[side][j][i], nmls[side][j] ? nmls[side][j][i] : nullptr,
                 continuityOf(N, codes ? codes[side][j] : 0), N};
    };
    const int ja = J.lastA ? (pieces ? pieces[J.sideA] : 1) - 1 : 0, jb = J.lastB ? (pieces ? pieces[J.sideB] : 1) - 1 : 0;
    if (counts[J.sideA][ja] < 1 || counts[J.sideB][jb] < 1) continue;
    End A = end(J.sideA, J.lastA), B = end(J.sideB, J.lastB);
    // Done after all sides are sampled and their inner junctions merged. Both ends hold the same
    // point afterwards, so copying A's is enough.
    cornerMerge(A, B, d1);
    std::copy(A.P, A.P + 3, corner_pts[k]);
    // The corner normal comes from whichever end has one, A first. If neither has, the middle
    // surface gives its own; without that surface corner_nmls[k] keeps what it held.
    if (A.N) {
      std::copy(A.N, A.N + 3, corner_nmls[k]);
    } else if (B.N) {
      std::copy(B.N, B.N + 3, corner_nmls[k]);
    } else if (srf1) {
      double uv[2];
      cornerUV(nu_srf_domain(srf1), k, uv);
      nu_eval2_normal(uv[0], uv[1], O(srf1), 1, corner_nmls[k]);
    }
  }
  return 0;
}

}  // namespace

int nu_set_sides_sample(int* const* codes, double** corner_pts, nu_surface* srf1, nu_curve* const* curves,
                        const int* pieces, nu_surface** const* neighbours, double d1, int noff,
                        double** corner_nmls, int** counts, double**** pts, double**** nmls, int** ocounts,
                        double**** offs)
{
  // Points are matched within twice the corner tolerance.
  return sampleSides(codes, corner_pts, srf1, curves, pieces, neighbours, d1, 2 * d1, false, noff, corner_nmls, counts,
                     pts, nmls, ocounts, offs);
}

int nu_refit_sides_sample(int* const* codes, double** corner_pts, nu_surface* S, const int* pieces,
                          nu_surface** const* neighbours, double dt, int noff, double** corner_nmls, int** counts,
                          double**** pts, double**** nmls, int** ocounts, double**** offs)
{
  if (!S) return 2;
  // A refit matches within ten times dt and requires S, whose boundaries serve as the side curves;
  // no separate curves are passed.
  return sampleSides(codes, corner_pts, S, nullptr, pieces, neighbours, dt, 10 * dt, true, noff, corner_nmls, counts,
                     pts, nmls, ocounts, offs);
}

int nu_bs_srf_next_corner(nu_surface* N, nu_spline* B, double tol, double* t)
{
  if (!N || !B) return 1;
  // One past the end of B, so any corner found on B replaces it.
  double best = *B->noden->t + 1.0;
  bool found = false;
  const nu_srf_box b = nu_srf_domain(N);
  for (int k = 0; k < 4; ++k) {
    double uv[2], C[4], X[4], s = 0.0;
    int st = 0;
    cornerUV(b, k, uv);
    // A single corner that cannot be evaluated or projected ends the search with 1, even if
    // another was already found; 2 means that no corner lies within tol of B. In both cases t is
    // left alone.
    if (nu_eval2_0(uv[0], uv[1], O(N), C) < 0 || !nu_cls_pt_bs(B, C, &s, &st)) return 1;
    nu_eval1_0(s, O(B), X);
    if (dist(C, X) < tol && s < best) {
      best = s;
      found = true;
    }
  }
  if (!found) return 2;
  *t = best;
  return 0;
}
