// Vertex true-up: the fan of tedges around a vertex, its common point, and
// the edges and tolerances made to agree with it.

#include "nurbs/brep/vertex_true_up.h"

#include "nurbs/brep/edge_curve_ops.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/seam_closest_points.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kMaxFan = 64;

// One tedge of the fan and which of its ends (0 start, 1 end, in its own
// direction) lies at the vertex.
struct FanEnd {
  nu_tedge* te;
  int end;
};

bool carriesGeometry(const nu_tedge* te) { return te->twin || te->edge; }

// The next (forward) or previous tedge of the ring that has a twin or an
// edge; the tedge itself when none other has; null for a broken ring.
nu_tedge* ringNeighbour(nu_tedge* te, bool forward)
{
  nu_tedge* x = te;
  for (int steps = 0; steps < (1 << 20); ++steps) {
    x = forward ? x->next : x->prev;
    if (!x) return nullptr;
    if (x == te || carriesGeometry(x)) return x;
  }
  return nullptr;
}

// Across the face: the ring neighbour that shares the vertex.
bool faceLink(FanEnd& f)
{
  nu_tedge* n = ringNeighbour(f.te, f.end == 1);
  if (!n) return false;
  f = {n, 1 - f.end};
  return true;
}

// Across the edge: 1 stepped to the twin, 0 no twin, -1 broken links.
// Twins running against each other (different reversed flags) meet the
// vertex at opposite ends of their own directions.
int twinLink(FanEnd& f)
{
  nu_tedge* w = f.te->twin;
  if (!w) return 0;
  if (w->twin != f.te || (f.te->edge != nullptr) == (w->edge != nullptr)) return -1;
  const int end = f.te->revedge == w->revedge ? f.end : 1 - f.end;
  f = {w, end};
  return 1;
}

// The fan in order from one side to the other (from the start tedge round
// to it again for an inner vertex); false for broken links or too many.
bool collectFan(FanEnd start, std::vector<FanEnd>& fan)
{
  // Walk back to where the fan begins: a face link, then a twin link.
  FanEnd first = start;
  for (int steps = 0;; ++steps) {
    if (steps > 2 * kMaxFan) return false;
    FanEnd f = first;
    if (!faceLink(f)) return false;
    const int r = twinLink(f);
    if (r < 0) return false;
    if (r == 0) {
      first = f;
      break;
    }
    if (f.te == start.te && f.end == start.end) break;  // an inner vertex: round once
    first = f;
  }
  fan.clear();
  FanEnd f = first;
  for (;;) {
    fan.push_back(f);
    if (!faceLink(f)) return false;
    fan.push_back(f);
    if (fan.size() > static_cast<std::size_t>(kMaxFan)) return false;
    const int r = twinLink(f);
    if (r < 0) return false;
    if (r == 0 || (f.te == first.te && f.end == first.end)) return true;
  }
}

// The end of the 3-D edge (0 start, 1 end of its domain) at the vertex.
int edgeEnd(const FanEnd& f) { return f.te->revedge == 1 ? 1 - f.end : f.end; }

nu_tedge* edgeHolder(nu_tedge* te) { return te->edge ? te : te->twin; }

bool endPoint(const FanEnd& f, double* X)
{
  nu_ob* edge = nu_edge_of_te(f.te);
  double d[2];
  if (!edge || nu_domain(edge, d) != 0) return false;
  return nu_eval1_0(d[edgeEnd(f)], edge, X) >= 0;
}

double tolerance(const nu_tedge* te) { return te->twin ? std::min(te->e_tol, te->twin->e_tol) : te->e_tol; }

// The common point: the one every exact tedge agrees on, else the mean
// weighted against the tolerances.
void commonPoint(const std::vector<FanEnd>& fan, const std::vector<double>& points, double* V)
{
  const std::size_t n = fan.size();
  const double* exact = nullptr;
  bool agree = true;
  double smallest = HUGE_VAL, largest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double e = tolerance(fan[i].te);
    smallest = std::min(smallest, e);
    largest = std::max(largest, e);
    if (e != 0) continue;
    if (!exact) exact = &points[3 * i];
    else if (!nu_q_V_equal(exact, &points[3 * i], 3)) agree = false;
  }
  if (exact && agree) {
    std::copy(exact, exact + 3, V);
    return;
  }
  const double floor = std::max({smallest, 0.001 * largest, NU_tol_dist});
  double sum = 0;
  V[0] = V[1] = V[2] = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double e = tolerance(fan[i].te);
    const double w = e <= floor ? 1.0 : floor / e;
    for (int k = 0; k < 3; ++k) V[k] += w * points[3 * i + k];
    sum += w;
  }
  for (int k = 0; k < 3; ++k) V[k] /= sum;
}

// Cuts off the part of the edge beyond V's closest point (a failed search
// or cut keeps the edge whole), then moves its end onto V.
void moveEdgeEnd(const FanEnd& f, const double* V)
{
  nu_tedge* holder = edgeHolder(f.te);
  nu_ob* edge = holder->edge;
  const int end = edgeEnd(f);
  double d[2];
  if (nu_domain(edge, d) != 0) return;
  double t = d[end];
  if (jxw_clspt_crv(edge, V, 8, &t) == 0) {
    nu_ob* before = nu_divide1(edge, t);
    if (before && before != edge) {
      // The vertex's side goes: the part before t at the start, the
      // remaining part at the end.
      if (end == 0) {
        nu_delete(&before);
      } else {
        nu_delete(&holder->edge);
        holder->edge = before;
        edge = before;
      }
      jxw_edge_chv_ln(edge, d[0], d[1]);
    }
  }
  double S[3], E[3];
  const bool closed = nu_eval1_0(d[0], edge, S) >= 0 && nu_eval1_0(d[1], edge, E) >= 0 && nu_q_V_equal(S, E, 3);
  jxw_edge_set_end(edge, end, V);
  if (closed) jxw_edge_set_end(edge, 1 - end, V);
}

// Widens the tolerances where the pedge's end, mapped through the surface,
// and the edge's end stay apart by more than e_tol + pe_tol.
bool widenTolerances(const FanEnd& f)
{
  nu_tedge* te = f.te;
  nu_surface* srf = nu_srf_of_face(nu_face_of_te(te));
  double p[2], uv[3], S[4], X[3];
  if (!srf || !te->pedge || nu_domain(te->pedge, p) != 0 || nu_eval1_0(p[f.end], te->pedge, uv) < 0 ||
      nu_eval2_0(uv[0], uv[1], O(srf), S) < 0 || !endPoint(f, X))
    return false;
  const double u = nu_v_dist(S, X, 3);
  const double B = te->e_tol + te->pe_tol;
  const bool apart = u > B * (1 - NU_tol_mach) || (B <= NU_tol_mach && !nu_q_V_equal(S, X, 3));
  if (!apart) return true;
  if (te->e_tol <= te->pe_tol) {
    te->e_tol = std::max(te->e_tol, std::max(0.525 * u, NU_tol_dist));
    te->pe_tol = std::max(te->pe_tol, te->e_tol);
  } else {
    te->e_tol = std::max(1.0625 * u, NU_tol_dist);
  }
  return true;
}

}  // namespace

int jxw_true_up_vertex(nu_tedge* tedge, int end)
{
  if (!tedge || !tedge->next || !tedge->prev) return -1;
  FanEnd start{tedge, 0};
  if (end > 0) {
    nu_tedge* n = ringNeighbour(tedge, true);
    if (!n) return -1;
    start = {n, 0};
  }
  std::vector<FanEnd> fan;
  if (!collectFan(start, fan) || fan.size() < 2) return -1;
  for (const FanEnd& f : fan)
    if (!nu_edge_of_te(f.te)) return -1;

  std::vector<double> points(3 * fan.size());
  for (std::size_t i = 0; i < fan.size(); ++i)
    if (!endPoint(fan[i], &points[3 * i])) return -1;
  double V[3];
  commonPoint(fan, points, V);

  for (const FanEnd& f : fan) {
    double X[3];
    if (!endPoint(f, X)) return -1;
    if (!nu_q_V_equal(X, V, 3)) moveEdgeEnd(f, V);
  }
  for (const FanEnd& f : fan)
    if (!widenTolerances(f)) return -1;
  return static_cast<int>(fan.size());
}
