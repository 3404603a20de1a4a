// A curve on a face against one tedge: the two intersection passes, the
// cleaning of their points, the records and their combination.

#include "nurbs/brep/pcurve_tedge_crossings.h"

#include "nurbs/brep/crossing_records.h"
#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/project/tedge_parameter_maps.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using Points = std::vector<nu_ccxd_eps>;

// One pass: A the curve drawn on the face, B the tedge's curve, both of
// dimension dim, and the pass tolerance.
struct Pass {
  // A is null when the caller gave no such curve; such a pass must not be intersected or cleaned.
  // A point's s runs on A and its t on B. Its from and to codes describe A before and after the
  // point, 0 meaning a stretch along B.
  nu_ob* A;
  nu_ob* B;
  int dim;
  double eps;
  Points points;
};

namespace inputs {

double domainStart(nu_ob* c)
{
  double d[2] = {0, 0};
  nu_domain(c, d);
  return d[0];
}

double domainEnd(nu_ob* c)
{
  double d[2] = {0, 0};
  nu_domain(c, d);
  return d[1];
}

void eval(nu_ob* c, double t, double* P)
{
  // The buffer starts at zero, so coordinates that the evaluation does not write come back as 0.
  double buf[4] = {};
  nu_eval1_0(t, c, buf);
  for (int k = 0; k < 3; ++k) P[k] = buf[k];
}

void surfacePoint(nu_surface* srf, const double* uv, double* P)
{
  double buf[4] = {};
  nu_eval2_0(uv[0], uv[1], O(srf), buf);
  for (int k = 0; k < 3; ++k) P[k] = buf[k];
}

}  // namespace inputs

namespace passes {

// The places where A and B come within eps; false when the intersection
// failed.
bool intersect(nu_ob* A, nu_ob* B, double eps, Points& out)
{
  return nu_x_crv_crv_eps_entries(A, B, eps, out) == 0;
}

bool boxesMeet(nu_ob* a, nu_ob* b, double gap, int dim)
{
  nu_mmbox* ba = nu_box(a);
  nu_mmbox* bb = nu_box(b);
  return ba && bb && nu_box_Xover(ba, bb, gap, dim);
}

// A closed multi-spline curve (the edges the kernel builds are curves).
bool closedCurve(nu_ob* edge)
{
  return edge && edge->id == NU_CURVE_ID && nu_get_form_crv(reinterpret_cast<nu_curve*>(edge)) > 0;
}

}  // namespace passes

namespace cleaning {

double ms() { return NU_tol_machsqrt; }

void eraseAt(Points& p, std::size_t k) { p.erase(p.begin() + long(k)); }

// Copies of the seam point of a closed edge near the chosen end of its
// domain.
void removeSeamCopies(Pass& pass, bool atEnd)
{
  // Only B's start point is compared, because on a closed edge it is also the end point. The
  // parameter picks which copy goes: with domain [0, 10] and atEnd set, a point on the seam with t
  // above 9 is erased, while one at t = 0 stays. Crossings in that tenth but away from the seam
  // stay too.
  double d[2];
  if (nu_domain(pass.B, d) != 0) return;
  double Q0[4] = {};
  nu_eval1_0(d[0], pass.B, Q0);
  const double near = 0.1 * (d[1] - d[0]), end = atEnd ? d[1] : d[0];
  Points& p = pass.points;
  for (std::size_t k = 0; k < p.size();) {
    if (nu_v_dist(p[k].B, Q0, pass.dim) < ms() && std::fabs(p[k].t - end) < near)
      eraseAt(p, k);
    else
      ++k;
  }
}

// A probe at (s, t) on the stretch: on both curves and within eps.
bool probeOn(const Pass& pass, double s, double t)
{
  // The caller's t is an interpolated guess. It seeds the closest-point search on B, and the
  // distance is measured at the refined value, so uneven parametrisation of the two curves does
  // not spoil the probe. A failed evaluation or search counts as not on the stretch.
  double da[2], db[2];
  if (nu_domain(pass.A, da) != 0 || nu_domain(pass.B, db) != 0) return false;
  if (s < da[0] - ms() || s > da[1] + ms() || t < db[0] - ms() || t > db[1] + ms()) return false;
  double PA[4] = {}, PB[4] = {};
  if (nu_eval1_0(s, pass.A, PA) < 0) return false;
  if (jxw_clspt_crv(pass.B, PA, 10, &t) != 0 || nu_eval1_0(t, pass.B, PB) < 0) return false;
  return nu_q_dist(PA, PB, pass.eps, pass.dim) != 0;
}

// Makes the codes on the two sides of each gap agree: either both are 0 (stretch) or neither is.
// The later steps, which look at pairs, rely on this.
void confirmOverlaps(Pass& pass)
{
  Points& p = pass.points;
  for (std::size_t k = 0; k + 1 < p.size(); ++k) {
    nu_ccxd_eps& P = p[k];
    nu_ccxd_eps& Q = p[k + 1];
    // Neighbours that already agree are left alone; only a gap that one side calls a stretch and
    // the other does not is probed.
    if ((P.to == 0) == (Q.from == 0)) continue;
    // The probes sit about a third and two thirds of the way along: for s from 0 to 1 they fall at
    // 0.33 and 0.67. Both must hold, so curves that touch at the two ends but part between them do
    // not become a stretch.
    const bool on = probeOn(pass, 0.67 * P.s + 0.33 * Q.s, 0.67 * P.t + 0.33 * Q.t) &&
                    probeOn(pass, 0.33 * P.s + 0.67 * Q.s, 0.33 * P.t + 0.67 * Q.t);
    P.to = Q.from = on ? 0 : 1;
  }
}

// Code 5 marks an end of A, -4 and 4 the start and end of B, and -6 and 6 an end of A that
// coincides with the start or end of B. A's ends must be marked first, because the tedge step
// turns an existing 5 into 6: from = 5 at B's start becomes -6.
void markEnds(Pass& pass)
{
  const double a0 = inputs::domainStart(pass.A), a1 = inputs::domainEnd(pass.A);
  const double b0 = inputs::domainStart(pass.B), b1 = inputs::domainEnd(pass.B);
  auto tedgeEnd = [&](int& c, double t) {
    // A stretch code survives at a tedge end, so the pairing of stretch ends is not lost. A's own
    // ends, by contrast, overwrite a 0.
    if (c == 0) return;
    if (std::fabs(t - b0) < ms())
      c = c == 5 ? -6 : -4;
    else if (std::fabs(t - b1) < ms())
      c = c == 5 ? 6 : 4;
  };
  for (nu_ccxd_eps& x : pass.points) {
    if (std::fabs(x.s - a0) < ms()) x.from = 5;
    if (std::fabs(x.s - a1) < ms()) x.to = 5;
    tedgeEnd(x.to, x.t);
    tedgeEnd(x.from, x.t);
  }
}

// The survivor of a run of points at one curve end: the nearest with a
// tedge-end code 6, else the nearest closer than 10 eps, else fallback.
std::size_t runSurvivor(const Points& p, std::size_t first, std::size_t last, bool useFrom, double eps,
                        std::size_t fallback)
{
  // Two passes, so that a point where both curves end wins even over a nearer point that is only
  // at the curve's end. Distances are compared within each pass only.
  long best = -1;
  for (std::size_t k = first; k <= last; ++k)
    if (std::abs(useFrom ? p[k].from : p[k].to) == 6 && (best < 0 || p[k].dist < p[std::size_t(best)].dist))
      best = long(k);
  if (best >= 0) return std::size_t(best);
  for (std::size_t k = first; k <= last; ++k)
    if (p[k].dist < 10 * eps && (best < 0 || p[k].dist < p[std::size_t(best)].dist)) best = long(k);
  return best >= 0 ? std::size_t(best) : fallback;
}

// Replaces the leading points that all sit at A's start with a single one. Needs the codes from
// markEnds, since the run is recognised by from codes of magnitude above 4.
void reduceStartRun(Pass& pass)
{
  Points& p = pass.points;
  if (p.size() < 2 || std::abs(p[0].from) <= 4) return;
  std::size_t last = 0;
  while (last + 1 < p.size() && std::abs(p[last + 1].from) > 4) ++last;
  const std::size_t k = runSurvivor(p, 0, last, true, pass.eps, 0);
  nu_ccxd_eps s = p[k];
  // When a later member of the run is dropped, the survivor becomes the direct neighbour of the
  // first point after the run and must take over that point's from code, or the two sides of the
  // gap would disagree. The last member already has the right neighbour.
  if (last + 1 < p.size() && k < last) s.to = p[last + 1].from;
  s.from = 5;
  if (last + 1 == p.size()) {
    p.assign(1, s);
    return;
  }
  p.erase(p.begin(), p.begin() + long(last + 1));
  p.insert(p.begin(), s);
}

// The mirror image for A's end: the run is gathered backwards by to codes, the fallback is the
// last point, and the survivor inherits its from code from the point before the run.
void reduceEndRun(Pass& pass)
{
  Points& p = pass.points;
  if (p.size() < 2 || std::abs(p.back().to) <= 4) return;
  std::size_t first = p.size() - 1;
  while (first > 0 && std::abs(p[first - 1].to) > 4) --first;
  const std::size_t k = runSurvivor(p, first, p.size() - 1, false, pass.eps, p.size() - 1);
  nu_ccxd_eps s = p[k];
  s.to = 5;
  if (first == 0) {
    p.assign(1, s);
    return;
  }
  // Only a survivor that is not the first of the run gets a new predecessor; the first one already
  // borders on p[first - 1].
  if (k > first) s.from = p[first - 1].to;
  p.erase(p.begin() + long(first), p.end());
  p.push_back(s);
}

// A stretch along the tedge shorter than eps becomes one point; 1 when
// the pair was collapsed.
bool collapsePair(Points& p, std::size_t k)
{
  nu_ccxd_eps& P = p[k];
  nu_ccxd_eps& Q = p[k + 1];
  // Both codes are copied before anything is erased, because erasing shifts the points and P and Q
  // then no longer name the same ones.
  const int f = P.from, t = Q.to;
  auto keepP = [&](int to) {
    P.to = to;
    eraseAt(p, k + 1);
  };
  auto keepQ = [&](int from) {
    Q.from = from;
    eraseAt(p, k);
  };
  // Both points lie at the same tedge end, so the closer one stands for it and carries the end
  // code on both sides.
  auto nearer = [&](int code) {
    if (P.dist < Q.dist) {
      P.from = code;
      keepP(code);
    } else {
      Q.to = code;
      keepQ(code);
    }
  };
  // The cases protect end codes. A short stretch joining two different ends, such as -4 to 4 or 5
  // to 4, is kept, since one point could not represent both. If only one point is at an end, that
  // point stays: from = 1 and to = 4 leaves Q with 4 on both sides, while from = 5 and to = 1
  // leaves P with 5 and 1. With no end involved the nearer point stays and takes over the other's
  // outer code.
  if (f == -4) {
    if (t == -4) nearer(-4);
    else if (t == 4 || t == 5) return false;
    else keepP(-4);
  } else if (f == 4) {
    if (t == 4) nearer(4);
    else if (t == 5 || t == -4) return false;
    else keepP(4);
  } else if (f == 5) {
    if (t == 4 || t == 5 || t == -4) return false;
    keepP(t);
  } else if (t == 4 || t == -4) {
    keepQ(t);
  } else if (t == 5) {
    keepQ(f);
  } else if (Q.dist > P.dist) {
    keepP(t);
  } else {
    keepQ(f);
  }
  return true;
}

// Works on pairs with 0 on both facing sides, which presumes that confirmOverlaps has run and that
// the ends are marked.
void collapseShortOverlaps(Pass& pass)
{
  Points& p = pass.points;
  for (std::size_t k = 0; k + 1 < p.size();) {
    const nu_ccxd_eps& P = p[k];
    const nu_ccxd_eps& Q = p[k + 1];
    double M[4] = {};
    // Close end points are not enough: the curve's point at the middle parameter must lie within
    // half of eps of both, so a small loop that leaves and returns is not flattened into a point.
    const bool shortPair = P.to == 0 && Q.from == 0 && nu_q_dist(P.A, Q.A, pass.eps, pass.dim) &&
                           nu_eval1_0(0.5 * (P.s + Q.s), pass.A, M) >= 0 &&
                           nu_q_dist(M, P.A, 0.5 * pass.eps, pass.dim) &&
                           nu_q_dist(M, Q.A, 0.5 * pass.eps, pass.dim);
    // After a collapse k stays put, so the merged point is tested against its new neighbour.
    if (!shortPair || !collapsePair(p, k)) ++k;
  }
}

// The order matters: stretches are settled first, then inner points are dropped, then ends are
// marked, and only then are the end runs and short stretches reduced, since these read the end
// codes.
void clean(Pass& pass)
{
  Points& p = pass.points;
  if (p.empty()) return;
  // No point precedes the first or follows the last, so a stretch code there would have no
  // partner.
  if (p.front().from == 0) p.front().from = -1;
  if (p.back().to == 0) p.back().to = -1;
  confirmOverlaps(pass);
  // A point with 0 on both sides lies inside a longer stretch. Removing it joins the two parts,
  // because its neighbours face it with 0 as well after the confirmation.
  for (std::size_t k = 0; k < p.size();) {
    if (p[k].from == 0 && p[k].to == 0)
      eraseAt(p, k);
    else
      ++k;
  }
  markEnds(pass);
  reduceStartRun(pass);
  // A first point that is also at A's end leaves no room for others, so it alone remains, marked
  // as a curve end on both sides.
  if (p.size() > 1 && p[0].from == 5 && std::abs(p[0].to) > 4) {
    p.resize(1);
    p[0].to = 5;
  }
  reduceEndRun(pass);
  collapseShortOverlaps(pass);
  // A lone point cannot bound a stretch, so codes below 4 in magnitude become -1, while curve-end
  // and tedge-end codes stay.
  if (p.size() == 1) {
    if (std::abs(p[0].from) < 4) p[0].from = -1;
    if (std::abs(p[0].to) < 4) p[0].to = -1;
  }
}

}  // namespace cleaning

// What the records are made from: the face, the curves and the pass
// tolerance of the 3-D pass.
struct Context {
  // eps3 stays 0 until the 3-D pass is set up. That is enough, because it is read only for records
  // of that pass and when folding them in.
  nu_face* face;
  nu_surface* srf;
  nu_tedge* te;
  nu_ob* edge;
  nu_curve* pcurve;
  nu_curve* curve3;
  double eps3;
};

namespace records {

// Runs after the point has been mapped, as it reads edge_t. A missing edge, twin or twin pedge is
// not a failure: the twin fields keep NU_CVX_NONE. Only a failed parameter mapping rejects the
// record.
bool fillTwin(const Context& c, nu_2cvxbnd& r)
{
  r.twin_t = r.twin_uv[0] = r.twin_uv[1] = NU_CVX_NONE;
  nu_tedge* tw = c.te->twin;
  if (!c.edge || !tw || !tw->pedge) return true;
  double t = 0;
  if (jxw_pedge_t_at_edge_t(tw, r.edge_t, &t, nullptr) < 0) return false;
  r.twin_t = t;
  double uv[4] = {};
  nu_eval1_0(t, tw->pedge, uv);
  r.twin_uv[0] = uv[0];
  r.twin_uv[1] = uv[1];
  return true;
}

// A point found only at one end of one curve, well inside the other.
bool spuriousEnd(const Context& c, const nu_2cvxbnd& r)
{
  if (!c.pcurve) return false;
  double d[2];
  if (nu_domain(O(c.pcurve), d) != 0) return false;
  // The pcurve and the 3-D curve share their parametrisation, so the two parameters of one place
  // should agree. On [0, 1], pcrv_t = 0 with crv_t = 0.5 is rejected, but crv_t = 0.005 passes
  // because it is less than a hundredth of the domain away.
  const double h = 0.01 * (d[1] - d[0]), ms = NU_tol_machsqrt;
  for (double end : {d[0], d[1]}) {
    if (std::fabs(r.pcrv_t - end) < ms && std::fabs(r.crv_t - end) >= h) return true;
    if (std::fabs(r.crv_t - end) < ms && std::fabs(r.pcrv_t - end) >= h) return true;
  }
  return false;
}

// The pcurve and pedge values are taken over as found; the 3-D side is derived by lifting the
// pcurve point to the surface and searching from there on curve3 and the edge.
bool fromParameterPoint(const Context& c, const nu_ccxd_eps& x, nu_2cvxbnd& r)
{
  r.pass = 1;
  r.pcrv_t = x.s;
  r.pcrv_uv[0] = x.A[0];
  r.pcrv_uv[1] = x.A[1];
  r.pedge_t = x.t;
  r.pedge_uv[0] = x.B[0];
  r.pedge_uv[1] = x.B[1];
  r.dist2 = x.dist;
  inputs::surfacePoint(c.srf, r.pcrv_uv, r.crv_P);
  r.crv_t = x.s;
  if (c.curve3 && jxw_clspt_crv(O(c.curve3), r.crv_P, 12, &r.crv_t) != 0) return false;
  if (c.edge) {
    // A reversed edge runs with the opposite sign of parameter, so pedge parameter 0.3 gives the
    // guess -0.3. It is only the seed; the search sets the final value.
    r.edge_t = c.te->revedge ? -x.t : x.t;
    if (jxw_clspt_crv(c.edge, r.crv_P, 12, &r.edge_t) != 0) return false;
    inputs::eval(c.edge, r.edge_t, r.edge_P);
  } else {
    // Along a pole there is no edge to search, so the pedge's own surface point takes the place of
    // the edge point and dist3 can still be measured.
    r.edge_t = NU_CVX_NONE;
    inputs::surfacePoint(c.srf, r.pedge_uv, r.edge_P);
  }
  r.dist3 = nu_v_dist(r.crv_P, r.edge_P, 3);
  return true;
}

// The reverse mapping: the 3-D values are taken over, and the pedge parameter comes from the edge
// parameter. The pcurve parameter is found by going through the surface's (u, v).
bool from3dPoint(const Context& c, const nu_ccxd_eps& x, nu_2cvxbnd& r)
{
  if (!c.pcurve) return false;
  r.pass = 0;
  r.crv_t = x.s;
  r.edge_t = x.t;
  for (int k = 0; k < 3; ++k) {
    r.crv_P[k] = x.A[k];
    r.edge_P[k] = x.B[k];
  }
  r.dist3 = x.dist;
  if (jxw_pedge_t_at_edge_t(c.te, r.edge_t, &r.pedge_t, nullptr) < 0) return false;
  double buf[4] = {};
  nu_eval1_0(r.pedge_t, c.te->pedge, buf);
  // The crossing lies near the tedge, so the pedge's (u, v) is a close start for the surface
  // search. On return uv belongs to the curve point.
  double uv[2] = {buf[0], buf[1]};
  r.pedge_uv[0] = buf[0];
  r.pedge_uv[1] = buf[1];
  if (jxw_clspt_srf(c.srf, r.crv_P, 12, uv) < 0) return false;
  r.pcrv_t = x.s;
  if (jxw_clspt_crv(O(c.pcurve), uv, 12, &r.pcrv_t) != 0) return false;
  nu_eval1_0(r.pcrv_t, O(c.pcurve), buf);
  r.pcrv_uv[0] = buf[0];
  r.pcrv_uv[1] = buf[1];
  double S[3];
  inputs::surfacePoint(c.srf, r.pcrv_uv, S);
  // Checks that the pcurve point really lifts to the 3-D point, within twice eps3 (the tolerance
  // is passed squared). If not, the search is repeated with a different setting, and the first
  // result stays when that fails too.
  if (!nu_q_dist2(S, r.crv_P, 4 * c.eps3 * c.eps3, 3)) {
    double t = r.pcrv_t;
    if (jxw_clspt_crv(O(c.pcurve), uv, 0, &t) == 0) {
      r.pcrv_t = t;
      nu_eval1_0(t, O(c.pcurve), buf);
      r.pcrv_uv[0] = buf[0];
      r.pcrv_uv[1] = buf[1];
    }
  }
  r.dist2 = nu_v_dist(r.pcrv_uv, r.pedge_uv, 2);
  return true;
}

// The records of a cleaned pass in order; null when none.
nu_2cvxbnd* make(const Context& c, const Pass& pass, bool parameterSpace)
{
  nu_2cvxbnd* head = nullptr;
  for (const nu_ccxd_eps& x : pass.points) {
    nu_2cvxbnd r{};
    r.face = c.face;
    r.te = c.te;
    const bool made = parameterSpace ? fromParameterPoint(c, x, r) : from3dPoint(c, x, r);
    if (!made || !fillTwin(c, r) || spuriousEnd(c, r)) continue;
    r.from = x.from;
    r.to = x.to;
    nu_2cvxbnd* n = nu_2cvxbnd_copy(&r, head);
    if (!head) head = n;
  }
  return head;
}

}  // namespace records

namespace combining {

double tolAt(const Context& c, const nu_2cvxbnd* r)
{
  return nu_3d_tol_to_pcrv_tol(r->pcrv_t, c.eps3, O(c.pcurve), c.srf);
}

// The head moves on before the links change, and becomes null when r was the only record.
// Afterwards r is a ring of its own and belongs to the caller.
nu_2cvxbnd* takeOut(nu_2cvxbnd* r, nu_2cvxbnd** head)
{
  if (*head == r) *head = r->next == r ? nullptr : r->next;
  r->next->prev = r->prev;
  r->prev->next = r->next;
  r->next = r->prev = r;
  return r;
}

bool plainCrossing(const nu_2cvxbnd* r)
{
  return r->from != 0 && r->to != 0 && r->from != 5 && r->to != 5;
}

// The parameter-space crossings with the 3-D stretches folded in.
nu_2cvxbnd* combine(const Context& c, nu_2cvxbnd* list2, nu_2cvxbnd* list3)
{
  // Takes over both lists. With only one of them there is nothing to fold, so it is returned
  // whole, including plain crossings of the 3-D pass.
  if (!list2) return list3;
  if (!list3) return list2;
  std::vector<nu_2cvxbnd*> kept;
  for (nu_2cvxbnd* r : nu_ring::members(list3)) {
    // Plain crossings are left to the parameter-space pass; from the 3-D list only stretch ends
    // and curve ends are kept.
    if (!plainCrossing(r)) {
      kept.push_back(r);
      continue;
    }
    takeOut(r, &list3);
    nu_db_2cvxbnd(&r);
  }
  if (kept.empty()) return list2;
  nu_2cvxbnd* first = nullptr;
  nu_2cvxbnd* last = nullptr;
  // A curve end that does not open a stretch is set aside, so that the rest can be read as pairs.
  // For codes (5, 1), (1, 0), (0, -1) the first record is set aside and the other two form one
  // stretch. A first record with to = 0 stays, being the start of a pair.
  if (kept.front()->from == 5 && kept.front()->to != 0) {
    first = takeOut(kept.front(), &list3);
    kept.erase(kept.begin());
  }
  if (!kept.empty() && kept.back()->to == 5 && kept.back()->from != 0) {
    last = takeOut(kept.back(), &list3);
    kept.pop_back();
  }
  for (std::size_t k = 0; k < kept.size(); k += 2) {
    nu_2cvxbnd* a = takeOut(kept[k], &list3);
    if (k + 1 == kept.size()) {
      nu_db_2cvxbnd(&a);
      break;
    }
    nu_2cvxbnd* b = takeOut(kept[k + 1], &list3);
    // A pair counts only if it advances along the pcurve and its facing codes are both 0;
    // otherwise both records are freed.
    if (b->pcrv_t - a->pcrv_t < NU_tol_machsqrt || a->to != 0 || b->from != 0) {
      nu_db_2cvxbnd(&a);
      nu_db_2cvxbnd(&b);
      continue;
    }
    // The two ends are linked into a ring of their own, the form in which the stretch is handed to
    // the merge.
    a->next = a->prev = b;
    b->next = b->prev = a;
    const double ta = tolAt(c, a), tb = tolAt(c, b);
    nu_2cvxbnd_mrg_ovlp(&a, &list2, ta, tb);
  }
  // The single curve ends go in after the stretches, each as a ring of one.
  for (nu_2cvxbnd* r : {first, last})
    if (r) nu_2cvxbnd_mrg_cross(&r, &list2, tolAt(c, r));
  return list2;
}

}  // namespace combining

namespace pole {

// The pole point of a singular tedge against the 3-D curve: one record,
// or null.
nu_2cvxbnd* poleRecord(const Context& c, double m, const double* uvm, double tol)
{
  // S is the surface point at the pedge's middle, m being its parameter and uvm its (u, v). The
  // curve's closest point to S counts as a hit when it is within tol.
  double S[3];
  inputs::surfacePoint(c.srf, uvm, S);
  double t = 0;
  int st = 0;
  if (!nu_cls_pt_crv(c.curve3, S, &t, &st)) return nullptr;
  double C[3];
  inputs::eval(O(c.curve3), t, C);
  const double d3 = nu_v_dist(C, S, 3);
  if (d3 > tol) return nullptr;
  const nu_srf_box dom = nu_srf_domain(c.srf);
  // The search for the curve point's (u, v) starts at the middle of the domain.
  double uv[2] = {0.5 * (dom.u0 + dom.u1), 0.5 * (dom.v0 + dom.v1)};
  if (jxw_clspt_srf(c.srf, C, 12, uv) < 0) return nullptr;
  // Without a pcurve the record has no pcurve parameter and uses the pedge's (u, v) instead, which
  // makes its 2-D distance 0.
  double pt = NU_CVX_NONE, puv[2] = {uvm[0], uvm[1]};
  if (c.pcurve) {
    pt = t;
    if (jxw_clspt_crv(O(c.pcurve), uv, 12, &pt) != 0) return nullptr;
    double buf[4] = {};
    nu_eval1_0(pt, O(c.pcurve), buf);
    puv[0] = buf[0];
    puv[1] = buf[1];
  }
  const double none[2] = {NU_CVX_NONE, NU_CVX_NONE};
  return nu_bld_2cvxbnd(nullptr, c.face, c.te, t, C, pt, puv, NU_CVX_NONE, S, m, uvm, NU_CVX_NONE, none, d3,
                        nu_v_dist(puv, uvm, 2), 1, 1, 0);
}

// The parameter-space pass of a singular tedge; false (no pass) when the
// surface has no pole, the direction across it vanishes or nothing is
// found.
bool singularPass(const Context& c, const double* uvm, double tol, Pass& pass)
{
  double P[4] = {}, Su[4] = {}, Sv[4] = {};
  if (nu_eval2_1(uvm[0], uvm[1], O(c.srf), P, Su, Sv) < 0) return false;
  // The derivative in the direction that leads away from the pole tells how far one parameter unit
  // reaches in space. The one along the pole would be useless as a scale.
  const double* across = c.srf->poleu ? Su : c.srf->polev ? Sv : nullptr;
  if (!across) return false;
  const double len = nu_v_len(across, 3);
  if (len < NU_tol_machsqrt) return false;
  // Turns the 3-D tolerance into a parameter distance: tol = 0.001 with a derivative of length 2
  // gives 0.0005.
  pass.eps = std::max(tol / len, NU_tol_machsqrt);
  return passes::intersect(pass.A, pass.B, pass.eps, pass.points) && !pass.points.empty();
}

}  // namespace pole

}  // namespace

nu_2cvxbnd* nu_pcrv_x_te(nu_curve* pcurve, nu_curve* curve3, nu_tedge* te, double tol)
{
  if ((!pcurve && !curve3) || !te || !te->pedge || !te->owner || !te->owner->owner || !te->owner->owner->srf)
    return nullptr;
  Context c{te->owner->owner, te->owner->owner->srf, te, nu_edge_of_te(te), pcurve, curve3, 0};
  const nu_srf_box dom = nu_srf_domain(c.srf);
  // The gap is in parameter units: a domain of 1 by 4 allows 0.1.
  if (pcurve && !passes::boxesMeet(O(pcurve), te->pedge, 0.1 * std::min(dom.u1 - dom.u0, dom.v1 - dom.v0), 2))
    return nullptr;
  if (c.edge && curve3 && !passes::boxesMeet(O(curve3), c.edge, 2 * tol, 3)) return nullptr;

  if (!c.edge) {
    double pd[2], uvm[4] = {};
    if (nu_domain(te->pedge, pd) != 0) return nullptr;
    const double m = 0.5 * (pd[0] + pd[1]);
    nu_eval1_0(m, te->pedge, uvm);
    // Built even when pcurve is null, but used only after the test on the next line. If the
    // parameter pass yields nothing, the 3-D curve is still tried against the pole point.
    Pass pass{O(pcurve), te->pedge, 2, 0, {}};
    if (pcurve && pole::singularPass(c, uvm, tol, pass)) {
      cleaning::clean(pass);
      return records::make(c, pass, true);
    }
    return curve3 ? pole::poleRecord(c, m, uvm, tol) : nullptr;
  }

  Pass pass3{O(curve3), c.edge, 3, 0, {}};
  bool ran3 = false;
  if (curve3) {
    // Must be set before any records are made, because from3dPoint and the merge tolerances read
    // it. The tedge's own tolerance widens the caller's.
    c.eps3 = std::max(tol + te->e_tol, NU_tol_dist);
    pass3.eps = c.eps3;
    ran3 = passes::intersect(pass3.A, pass3.B, pass3.eps, pass3.points);
  }
  Pass pass2{O(pcurve), te->pedge, 2, 0, {}};
  bool ran2 = false;
  if (pcurve) {
    // When the 3-D pass has run, it supplies the stretches, so the parameter pass can look for
    // crossings with a tight tolerance. On its own it must use a tolerance derived from tol.
    pass2.eps = ran3 ? NU_tol_machsqrt : nu_2cvxbnd_set_2d_tol(O(pcurve), c.srf, tol, nullptr);
    ran2 = passes::intersect(pass2.A, pass2.B, pass2.eps, pass2.points);
  }
  // In space a closed edge begins and ends at the same point, so one crossing can be reported at
  // both ends. The pedge's two ends can differ in (u, v), and comparing them with the pcurve's box
  // decides which copy to drop. This has to precede clean, which would otherwise mark the copies
  // as tedge ends.
  if (ran3 && !pass3.points.empty() && passes::closedCurve(c.edge)) {
    double s[4] = {}, e[4] = {};
    nu_eval1_0(inputs::domainStart(te->pedge), te->pedge, s);
    nu_evalb1_0(inputs::domainEnd(te->pedge), te->pedge, e);
    nu_mmbox* box = pcurve ? nu_box(O(pcurve)) : nullptr;
    const bool atEnd = box && nu_box_Vld2(box, e, 2) > nu_box_Vld2(box, s, 2);
    cleaning::removeSeamCopies(pass3, atEnd);
  }
  // A pass that failed leaves its list null, which combine treats like a pass that found nothing.
  nu_2cvxbnd* list3 = nullptr;
  nu_2cvxbnd* list2 = nullptr;
  if (ran3) {
    cleaning::clean(pass3);
    list3 = records::make(c, pass3, false);
  }
  if (ran2) {
    cleaning::clean(pass2);
    list2 = records::make(c, pass2, true);
  }
  return combining::combine(c, list2, list3);
}
