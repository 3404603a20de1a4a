/*
 * Turns the boundary curves of a face or bare surface into polylines and forces the mesh edges
 * lying on them to follow. Each boundary is wrapped in a CurveView, laid out at first parameters,
 * then halved recursively by Refiner until its chords pass the distance and ratio tests. OnCurve
 * then finds the mesh edges on that boundary; they are split at the polyline's inner parameters,
 * and only afterwards are their vertices moved. The polyline is complete before the mesh is
 * touched, so a curve that fails leaves the mesh as it was.
 */
#include "nurbs/builtin_tess/tss_face_edges.h"

#include "nurbs/builtin_tess/tss_grid_eval.h"
#include "nurbs/builtin_tess/tss_mesh_edits.h"
#include "nurbs/builtin_tess/tss_setup.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/node_access.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using Vec = std::array<double, 3>;

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }

// A curve as the pass sees it: point and first derivative at t (side -1
// from the left at a knot), its domain and its distinct inner knots.
struct CurveView {
  // A negative result means the evaluation failed. An empty function marks a curve whose domain
  // could not be read.
  std::function<int(double t, int side, Vec& P, Vec& D)> eval;
  double t0 = 0, t1 = 0;
  std::vector<double> inner;
};

// --- laying out the first polyline ---------------------------------------

int pointAt(const CurveView& c, double t, Vec& P)
{
  Vec D{};
  return c.eval(t, 1, P, D) < 0 ? -1 : 0;
}

// Parameters of n - 1 points at equal arc length, the length measured on a
// polyline fine enough for a thousandth of the curve's size.
std::vector<double> arcLengthSteps(const CurveView& c, int n)
{
  // The count grows with both spans and wanted steps: two inner knots and n = 4 give 64 * 3 * 4 =
  // 768 chords.
  const int samples = 64 * static_cast<int>(c.inner.size() + 1) * std::max(1, n);
  std::vector<double> t(static_cast<std::size_t>(samples) + 1), L(t.size(), 0.0);
  Vec prev{};
  for (int k = 0; k <= samples; ++k) {
    t[static_cast<std::size_t>(k)] = c.t0 + (c.t1 - c.t0) * k / samples;
    Vec P{};
    if (pointAt(c, t[static_cast<std::size_t>(k)], P) != 0) return {};
    if (k) L[static_cast<std::size_t>(k)] = L[static_cast<std::size_t>(k) - 1] + norm(sub(P, prev));
    prev = P;
  }
  std::vector<double> out;
  const double total = L.back();
  // A curve of no length has no equal steps to offer, so the list stays empty and only kinks can
  // add inner parameters later.
  if (total <= 0) return out;
  // The wanted lengths grow with i, so j carries on from the last interval found and the table is
  // walked only once.
  std::size_t j = 1;
  for (int i = 1; i < n; ++i) {
    const double want = total * i / n;
    while (j + 1 < L.size() && L[j] < want) ++j;
    // Linear interpolation inside the interval: lengths 2 and 4 around a wanted 3 give f = 0.5.
    // Two equal lengths give 0, which avoids dividing by zero.
    const double f = L[j] > L[j - 1] ? (want - L[j - 1]) / (L[j] - L[j - 1]) : 0.0;
    out.push_back(t[j - 1] + f * (t[j] - t[j - 1]));
  }
  return out;
}

bool tangentContinuous(const CurveView& c, double t)
{
  // Compares the unit derivatives from the left and the right by their cosine. A failed evaluation
  // counts as smooth, so no break is forced there, while a vanishing derivative counts as a kink.
  Vec P{}, Dl{}, Dr{};
  if (c.eval(t, -1, P, Dl) < 0 || c.eval(t, 1, P, Dr) < 0) return true;
  const double a = norm(Dl), b = norm(Dr);
  if (a <= 0 || b <= 0) return false;
  return dot(Dl, Dr) / (a * b) >= NU_tol_parall;
}

std::vector<double> initialParameters(const CurveView& c, int ttype, int tnum)
{
  // Types 0 and 1 space points by arc length, type 2 evenly over the whole domain, type 3 evenly
  // inside each span. On a domain 0 to 1 with an inner knot at 0.4 and tnum 2, type 2 lays out 0.5
  // and type 3 lays out 0.2, 0.4 and 0.7.
  std::vector<double> t;
  if ((ttype == 0 || ttype == 1) && tnum < 2) return t;
  if (ttype == 0 || ttype == 1) {
    t = arcLengthSteps(c, tnum);
  } else if (ttype == 2) {
    for (int k = 1; k < tnum; ++k) t.push_back(c.t0 + (c.t1 - c.t0) * k / tnum);
  } else if (ttype == 3) {
    std::vector<double> breaks = {c.t0};
    breaks.insert(breaks.end(), c.inner.begin(), c.inner.end());
    breaks.push_back(c.t1);
    for (std::size_t s = 0; s + 1 < breaks.size(); ++s) {
      if (s) t.push_back(breaks[s]);
      for (int k = 1; k < tnum; ++k) t.push_back(breaks[s] + (breaks[s + 1] - breaks[s]) * k / tnum);
    }
  }
  // Type 3 already holds every inner knot. The others gain only those where the tangent breaks,
  // since a chord across a kink would cut the corner.
  if (ttype != 3)
    for (double k : c.inner)
      if (!tangentContinuous(c, k)) t.push_back(k);
  // The kinks were appended out of order, and the filter below compares each value only with the
  // last one kept, so the list must be sorted first. The domain ends are dropped because
  // curvePolyline adds them itself.
  std::sort(t.begin(), t.end());
  std::vector<double> inside;
  for (double x : t)
    if (x > c.t0 + NU_tol_knot && x < c.t1 - NU_tol_knot &&
        (inside.empty() || x - inside.back() > NU_tol_knot))
      inside.push_back(x);
  return inside;
}

// --- refinement of one span ---------------------------------------------

// The root of (K(t) - X) . d in (a, b): a scan of five steps for a sign
// change, four bisections, four Newton steps from the bracket's middle.
bool chordFoot(const CurveView& c, double a, double b, const Vec& X, const Vec& d, double* root)
{
  // Gives the signed offset of the curve from the plane through X with normal d. Both uses pass a
  // unit d, so the value is a distance and can be held against NU_tol_dist.
  auto f = [&](double t, double* value, double* slope) {
    Vec P{}, D{};
    if (c.eval(t, 1, P, D) < 0) return false;
    *value = dot(sub(P, X), d);
    if (slope) *slope = dot(D, d);
    return true;
  };
  double lo = a, flo = 0;
  if (!f(lo, &flo, nullptr)) return false;
  if (std::fabs(flo) < NU_tol_dist) {
    *root = lo;
    return true;
  }
  double hi = lo, fhi = flo;
  bool bracket = false;
  for (int k = 1; k <= 5 && !bracket; ++k) {
    const double t = a + (b - a) * k / 5;
    double ft = 0;
    if (!f(t, &ft, nullptr)) return false;
    // So close to the plane the sign is not dependable, so the sample moves neither end, and a
    // later sample of opposite sign closes the bracket.
    if (std::fabs(ft) < NU_tol_dist) continue;
    if ((ft > 0) != (flo > 0)) {
      hi = t;
      fhi = ft;
      bracket = true;
    } else {
      lo = t;
      flo = ft;
    }
  }
  if (!bracket) return false;
  // Four halvings leave a sixteenth of the bracket. If the scan closed it over one step, a fifth
  // of the span, that is 1/80 of the span, a close start for Newton.
  for (int k = 0; k < 4; ++k) {
    const double m = 0.5 * (lo + hi);
    double fm = 0;
    if (!f(m, &fm, nullptr)) return false;
    // The low end keeps the sign of flo throughout, so the sign change stays between lo and hi.
    if ((fm > 0) == (flo > 0)) {
      lo = m;
      flo = fm;
    } else {
      hi = m;
      fhi = fm;
    }
  }
  (void)fhi;
  double t = 0.5 * (lo + hi);
  for (int k = 0; k < 4; ++k) {
    double ft = 0, slope = 0;
    if (!f(t, &ft, &slope)) return false;
    if (std::fabs(ft) < NU_tol_dist) break;
    // Here the curve runs almost parallel to the plane, and dividing by the slope would throw t
    // far away.
    if (std::fabs(slope) < NU_tol_mach10) return false;
    // A step may leave the span; t is clamped to it only once the loop has ended.
    t -= ft / slope;
  }
  *root = std::min(std::max(t, a), b);
  return true;
}

// Holds references to the caller's curve and polyline, so it must not outlive them. The points are
// appended to out while the recursion runs.
struct Refiner {
  const CurveView& c;
  double tol, smooth;
  nu__tss_polyline& out;  // receives the inner knots found, in order
  static constexpr int max_depth = 10;

  // Tests the chord at its five inner sixths. Each point is compared with the curve where the
  // plane across the chord meets it, and both limits must hold: with tol 0.1, smooth 0.05 and a
  // chord of length 1, a gap of 0.08 passes the first and fails the second.
  bool accepted(double t0, const Vec& P0, double t1, const Vec& P1, const Vec& d, double len)
  {
    for (int k = 1; k <= 5; ++k) {
      Vec X{};
      for (int i = 0; i < 3; ++i) X[i] = P0[i] + k / 6.0 * (P1[i] - P0[i]);
      double t = 0;
      if (!chordFoot(c, t0, t1, X, d, &t)) return true;
      Vec K{};
      if (pointAt(c, t, K) != 0) return true;
      const double dist = norm(sub(K, X));
      if (dist > tol || dist / len > smooth) return false;
    }
    return true;
  }

  // Appends the knots inside (t0, t1) and then t1. Deeper than the limit a
  // span stays as it is; the spans after it are refined as usual.
  bool refine(double t0, const Vec& P0, double t1, const Vec& P1, int depth)
  {
    // The first call has depth 1, so one starting span ends in at most 2^10 = 1024 chords.
    if (depth <= max_depth) {
      const Vec chord = sub(P1, P0);
      const double len = norm(chord);
      Vec d{};
      bool split = false;
      if (len < 0.01 * NU_tol_dist) {
        Vec P{}, T0{}, T1{};
        if (c.eval(t0, 1, P, T0) < 0 || c.eval(t1, -1, P, T1) < 0) return false;
        const double a = norm(T0), b = norm(T1);
        if (a <= 0 || b <= 0) return false;
        const double sign = dot(T0, T1) < 0 ? -1.0 : 1.0;
        for (int i = 0; i < 3; ++i) d[i] = T0[i] / a + sign * T1[i] / b;
        const double n = norm(d);
        if (n < 0.01 * NU_tol_dist) return false;
        for (double& x : d) x /= n;
        split = true;
      } else {
        for (int i = 0; i < 3; ++i) d[i] = chord[i] / len;
        split = !accepted(t0, P0, t1, P1, d, len);
      }
      if (split) {
        Vec M{};
        for (int i = 0; i < 3; ++i) M[i] = 0.5 * (P0[i] + P1[i]);
        double tm = 0;
        Vec Pm{};
        // The split point is the curve's crossing of the plane through the chord's middle, so the
        // halves are even in space rather than in parameter.
        if (!chordFoot(c, t0, t1, M, d, &tm) || pointAt(c, tm, Pm) != 0) return false;
        // A split on top of an end would leave an empty span and break the ascending parameters.
        // The false returned here passes up through each level to curvePolyline, which clears the
        // whole polyline.
        if (tm <= t0 + NU_tol_knot || tm >= t1 - NU_tol_knot) return false;
        // The left half goes first, because points are appended in the order in which the
        // recursion reaches them.
        if (!refine(t0, P0, tm, Pm, depth + 1)) return false;
        return refine(tm, Pm, t1, P1, depth + 1);
      }
    }
    // Only the end of a span is written. Its start is already there, as the end of the span before
    // or as the curve's first point.
    out.t.push_back(t1);
    out.P.push_back(P1);
    return true;
  }
};

int curvePolyline(const CurveView& c, const nu_tss_setup* setup, double tol, double smooth,
                  nu__tss_polyline* out)
{
  out->t.clear();
  out->P.clear();
  std::vector<double> t = {c.t0};
  const std::vector<double> inner = initialParameters(c, setup->ttype, setup->tnum);
  t.insert(t.end(), inner.begin(), inner.end());
  t.push_back(c.t1);
  std::vector<Vec> P(t.size());
  // All the starting points are evaluated before anything is written to out, so a failure here
  // returns with both lists empty.
  for (std::size_t k = 0; k < t.size(); ++k)
    if (pointAt(c, t[k], P[k]) != 0) return -1;
  out->t.push_back(t[0]);
  out->P.push_back(P[0]);
  Refiner r{c, tol, smooth, *out};
  for (std::size_t k = 0; k + 1 < t.size(); ++k)
    if (!r.refine(t[k], P[k], t[k + 1], P[k + 1], 1)) {
      out->t.clear();
      out->P.clear();
      return -1;
    }
  return 0;
}

// The polyline's point at t (on a chord between two of its points).
Vec polylineAt(const nu__tss_polyline& pl, double t)
{
  // Finds the first point at or after t; values outside the range take the nearest end point. With
  // parameters 0, 0.5 and 1, t = 0.25 gives f = 0.5, the middle of the first chord.
  auto it = std::lower_bound(pl.t.begin(), pl.t.end(), t);
  if (it == pl.t.begin()) return pl.P.front();
  if (it == pl.t.end()) return pl.P.back();
  const std::size_t j = static_cast<std::size_t>(it - pl.t.begin());
  const double a = pl.t[j - 1], b = pl.t[j];
  const double f = b > a ? (t - a) / (b - a) : 0.0;
  Vec X{};
  for (int i = 0; i < 3; ++i) X[i] = pl.P[j - 1][i] + f * (pl.P[j][i] - pl.P[j - 1][i]);
  return X;
}

// --- curves of the face --------------------------------------------------

CurveView objectCurve(nu_ob* crv)
{
  CurveView c;
  double dom[2] = {};
  // On failure eval stays empty, which nu__tss_crv_polyline turns into -1.
  if (!crv || nu_domain(crv, dom) != 0) return c;
  c.t0 = dom[0];
  c.t1 = dom[1];
  c.eval = [crv](double t, int side, Vec& P, Vec& D) {
    // The arrays start at zero, so a coordinate the evaluation does not write reads as 0.
    double p[4] = {}, d[4] = {};
    double* out[2] = {p, d};
    const int r = nu_eval1_n(t, crv, side, 1, out);
    P = {p[0], p[1], p[2]};
    D = {d[0], d[1], d[2]};
    return r;
  };
  const int n = nu_span_count(crv);
  if (n > 0) {
    std::vector<double> v(static_cast<std::size_t>(n) + 2);
    const int written = nu_span_vector(crv, v.data());
    for (int k = 0; k < written; ++k) {
      const double x = v[static_cast<std::size_t>(k)];
      // Repeated knots collapse into one and the domain ends are left out, as the layout code
      // treats inner as strictly inside and ascending.
      if (x > c.t0 + NU_tol_knot && x < c.t1 - NU_tol_knot && (c.inner.empty() || x - c.inner.back() > NU_tol_knot))
        c.inner.push_back(x);
    }
  }
  return c;
}

double boxDiagonal(nu_ob* ob, int dim)
{
  nu_mmbox* box = nu_box(ob);
  // Without a valid box the size counts as 0, and faceCurves then passes the edge over.
  if (!nu_q_box_valid(box)) return 0.0;
  double s = 0;
  for (int i = 0; i < dim; ++i) s += (box->max[i] - box->min[i]) * (box->max[i] - box->min[i]);
  return std::sqrt(s);
}

// Side k of a bare surface: v = v min, u = u max, v = v max, u = u min.
struct Side {
  int fixed;     // the coordinate held (0 u, 1 v)
  double value;  // its value
};

CurveView sideCurve(nu_surface* srf, const Side& side, double lo, double hi)
{
  CurveView c;
  c.t0 = lo;
  c.t1 = hi;
  // The index of the coordinate that varies: a side holding v (1) runs along u (0), and the
  // reverse.
  const int run = 1 - side.fixed;
  const double w = side.value;
  c.eval = [srf, side, run, w](double t, int from, Vec& P, Vec& D) {
    double p[4] = {}, du[4] = {}, dv[4] = {};
    double* out[3] = {p, du, dv};
    // Approaching from the left means quadrant 2 when u runs and quadrant 4 when v runs, so the
    // one-sided derivative is taken along the side itself.
    const int quadrant = from < 0 ? (run == 0 ? 2 : 4) : 1;
    const int r = side.fixed == 0 ? nu_eval2_n(w, t, O(srf), quadrant, 1, out)
                                  : nu_eval2_n(t, w, O(srf), quadrant, 1, out);
    P = {p[0], p[1], p[2]};
    const double* d = run == 0 ? du : dv;
    D = {d[0], d[1], d[2]};
    return r;
  };
  for (double x : nu__tss_span_knots(srf, run))
    if (x > lo + NU_tol_knot && x < hi - NU_tol_knot) c.inner.push_back(x);
  return c;
}

double sampledDiagonal(const CurveView& c)
{
  Vec lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
  // The inner knots join the 65 even samples, so the points where spans meet count towards the box
  // as well.
  std::vector<double> t = c.inner;
  for (int k = 0; k <= 64; ++k) t.push_back(c.t0 + (c.t1 - c.t0) * k / 64);
  for (double x : t) {
    Vec P{};
    if (pointAt(c, x, P) != 0) continue;
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], P[i]);
      hi[i] = std::max(hi[i], P[i]);
    }
  }
  // If every evaluation failed, lo is still above hi, and the size 0 makes surfaceSides skip the
  // side.
  return lo[0] > hi[0] ? 0.0 : norm(sub(hi, lo));
}

// --- applying a polyline to the mesh -------------------------------------

// Which mesh edges lie on the curve, and where along it their ends are.
struct OnCurve {
  nu_tedge* tedge = nullptr;  // a face's tedge, or null for a side
  Side side{};
  bool on(const nu_tss_edge* e) const
  {
    // On a face the edge must carry this very tedge. On a surface side both ends must have the
    // held value, so an edge that only touches the side with one end does not count.
    if (tedge) {
      nu_ob* te = nullptr;
      double s0, t0, s1, t1, uv0[2], uv1[2];
      return nu_tss_edge_get_te_data(e, &te, &s0, &t0, &s1, &t1, uv0, uv1) && te == O(tedge);
    }
    return std::fabs(e->end[0].uv[side.fixed] - side.value) < NU_tol_knot &&
           std::fabs(e->end[1].uv[side.fixed] - side.value) < NU_tol_knot;
  }
  // Must give the same parameter the CurveView is evaluated in, since split knots and polyline
  // lookups are compared with it directly.
  double param(const nu_tss_edge* e, int end) const { return tedge ? e->end[end].t : e->end[end].uv[1 - side.fixed]; }
};

std::vector<nu_tss_poly*> polygonsOnCurve(nu_tss_mesh* mesh, const OnCurve& oc)
{
  std::vector<nu_tss_poly*> found;
  nu_tss_poly* p = mesh->poly;
  // The list is a ring, so the count ends the walk and not a null pointer.
  for (int k = 0; k < mesh->num_poly && p; ++k, p = p->next)
    for (nu_tss_edge* e : nu__tss_poly_edges(p))
      if (oc.on(e)) {
        found.push_back(p);
        // One edge is enough: a polygon with several edges on the curve is still listed once.
        break;
      }
  return found;
}

// Moves the polygons to the front of the mesh's list, keeping their order.
void moveToFront(nu_tss_mesh* mesh, const std::vector<nu_tss_poly*>& polys)
{
  // Going backwards keeps the order: moving A and C in the list A B C puts C first and then A,
  // which gives A C B.
  for (auto it = polys.rbegin(); it != polys.rend(); ++it) {
    nu_tss_poly* p = *it;
    if (mesh->poly == p) continue;
    // Unlinking has to come before head->prev is read. When p is the last of the ring, head->prev
    // would otherwise be p itself.
    p->prev->next = p->next;
    p->next->prev = p->prev;
    nu_tss_poly* head = mesh->poly;
    p->next = head;
    p->prev = head->prev;
    head->prev->next = p;
    head->prev = p;
    mesh->poly = p;
  }
}

void splitAtKnot(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh,
                 const std::vector<nu_tss_poly*>& polys, const OnCurve& oc, double knot)
{
  for (nu_tss_poly* p : polys)
    for (nu_tss_edge* e : nu__tss_poly_edges(p)) {
      // The edges are listed afresh on each call, so pieces made by earlier knots are found here.
      if (!oc.on(e)) continue;
      const double a = oc.param(e, 0), b = oc.param(e, 1);
      // A knot within NU_tol_knot of an end needs no split, as that vertex will be moved to the
      // polyline anyway. The test also keeps b - a away from zero below.
      if (!(knot > std::min(a, b) + NU_tol_knot && knot < std::max(a, b) - NU_tol_knot)) continue;
      if (oc.tedge) {
        // s is interpolated in proportion to t: with t from 2 to 4 and s from 0 to 1, knot 3 gives
        // s = 0.5. A reversed edge works the same way, since both differences change sign.
        const double s = e->end[0].s + (knot - a) / (b - a) * (e->end[1].s - e->end[0].s);
        double uv[4] = {};
        if (nu_eval1_0(s, oc.tedge->pedge, uv) < 0) return;
        nu_tss_edge_split(context, setup, mesh, p, e, oc.tedge, uv, s, knot);
      } else {
        double uv[2] = {};
        uv[oc.side.fixed] = oc.side.value;
        uv[1 - oc.side.fixed] = knot;
        nu_tss_edge_split(context, setup, mesh, p, e, nullptr, uv, e->end[0].s, e->end[0].t);
      }
      return;
    }
}

// Returns 0 when the curve was put into the mesh, 1 when it was skipped.
int applyCurve(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh, const CurveView& c,
               const OnCurve& oc, double tol, double smooth)
{
  nu__tss_polyline pl;
  if (curvePolyline(c, setup, tol, smooth, &pl) != 0) return 1;
  const std::vector<nu_tss_poly*> polys = polygonsOnCurve(mesh, oc);
  if (polys.empty()) return 1;
  moveToFront(mesh, polys);
  // The first and last points are the curve's own ends, so only the inner ones are split points.
  for (std::size_t k = 1; k + 1 < pl.t.size(); ++k) splitAtKnot(context, setup, mesh, polys, oc, pl.t[k]);
  for (nu_tss_poly* p : polys)
    for (nu_tss_edge* e : nu__tss_poly_edges(p)) {
      if (!oc.on(e)) continue;
      for (int end = 0; end < 2; ++end) {
        // Runs after all the splits, so new vertices land on their polyline points. A vertex
        // between two of them, such as one left by an earlier subdivision, lands on the chord, not
        // on the curve.
        const Vec X = polylineAt(pl, oc.param(e, end));
        if (e->vert[end]) nu_tss_vert_set_xyz(e->vert[end], X.data());
      }
    }
  return 0;
}

double smoothingRatio(const nu_tss_setup* s, bool face, bool hasSurface)
{
  // For a face the trim setting wins over the surface one. The fallback 1.0 lets the gap grow as
  // large as the chord itself.
  if (face) {
    if (s->use_trim_edge_smooth) return s->trim_edge_smooth;
    if (s->use_nurbs_edge_smooth && hasSurface) return s->nurbs_edge_smooth;
    return 1.0;
  }
  return s->use_nurbs_edge_smooth ? s->nurbs_edge_smooth : 1.0;
}

bool twinInOtherFace(nu_tedge* te)
{
  // An edge without a twin counts as a border. A twin within the same face makes it a seam, which
  // faceCurves leaves alone.
  if (!te->twin) return true;
  const nu_face* mine = te->owner ? te->owner->owner : nullptr;
  const nu_face* theirs = te->twin->owner ? te->twin->owner->owner : nullptr;
  return mine != theirs;
}

void faceCurves(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh, double tol, double smooth)
{
  for (nu_boundary* b : nu_ring::members(context->face->ob))
    for (nu_tedge* te : nu_ring::members(b->te0)) {
      // The 3-D edge may be stored on only one of the two twins, so the other one is asked when
      // this one has none.
      nu_ob* edge = te->edge ? te->edge : (te->twin ? te->twin->edge : nullptr);
      if (!edge || !te->pedge || !twinInOtherFace(te)) continue;
      const double diag = boxDiagonal(edge, 3);
      if (diag <= NU_tol_dist || diag <= tol) continue;
      OnCurve oc;
      oc.tedge = te;
      applyCurve(context, setup, mesh, objectCurve(edge), oc, tol, smooth);
    }
}

void surfaceSides(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh, double tol, double smooth)
{
  nu_surface* srf = context->srf;
  if (!srf->node0 || !srf->noden || !srf->node0->u || !srf->node0->v || !srf->noden->u || !srf->noden->v) return;
  const double u0 = *srf->node0->u, u1 = *srf->noden->u, v0 = *srf->node0->v, v1 = *srf->noden->v;
  struct SideSpec {
    Side side;
    int form, pole, lower;
    double lo, hi;
  };
  // The form and pole flags belong to the held coordinate, while lo and hi bound the running one.
  const SideSpec sides[4] = {{{1, v0}, srf->formv, srf->polev, 1, u0, u1},
                             {{0, u1}, srf->formu, srf->poleu, 0, v0, v1},
                             {{1, v1}, srf->formv, srf->polev, 0, u0, u1},
                             {{0, u0}, srf->formu, srf->poleu, 1, v0, v1}};
  for (const SideSpec& s : sides) {
    // Pole 1 marks the low end, 2 the high end and 3 both. With polev = 1 the side at v0 is
    // skipped and the side at v1 is kept. A form other than 0 rules out both sides of that
    // direction.
    if (s.form != 0 || s.pole == 3 || s.pole == (s.lower ? 1 : 2)) continue;
    const CurveView c = sideCurve(srf, s.side, s.lo, s.hi);
    if (sampledDiagonal(c) <= NU_tol_dist) continue;
    OnCurve oc;
    oc.side = s.side;
    applyCurve(context, setup, mesh, c, oc, tol, smooth);
  }
}

}  // namespace

int nu__tss_crv_polyline(nu_ob* curve, const nu_tss_setup* setup, double tol, double smooth,
                         nu__tss_polyline* out)
{
  const CurveView c = objectCurve(curve);
  if (!c.eval) return -1;
  return curvePolyline(c, setup, tol, smooth, out);
}

int nu_tss_face_edges_as_crvs(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh)
{
  // This test comes first, so with the option off even a null context answers 0.
  if (!setup || !setup->use_fsrf_edge_as_crv) return 0;
  if (!context || (!context->face && !context->srf)) return -1;
  if (!mesh) return 0;
  // A face context also carries its surface, so the face decides which branch runs.
  const bool face = context->face != nullptr;
  const double smooth = smoothingRatio(setup, face, context->srf != nullptr);
  double tol = boxDiagonal(context->ob, context->srf ? context->srf->dim : 3);
  if (setup->use_fsrf_edge_ftol) tol = setup->fsrf_edge_ftol;
  if (face)
    faceCurves(context, setup, mesh, tol, smooth);
  else
    surfaceSides(context, setup, mesh, tol, smooth);
  return 0;
}
