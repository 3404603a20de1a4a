/*
 * Builds surfaces from corner points, boundary curves and derivatives across the boundaries. The
 * curve-based patches are Boolean sums: one surface spans the first pair of opposite curves,
 * another spans the second pair, and a corner patch that both of them contain is subtracted once.
 * To be added, the three parts must share domain, degrees and knots, so the degrees are raised
 * first and the knots inserted next. The helpers that form the sum take over the three parts and
 * destroy them whether or not it succeeds, so callers pass on even null results. The patch from
 * points and normals first makes four cubic edges and then uses the four-boundary construction.
 */
#include "nurbs/surfaces/boundary_surfaces.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/hermite_bezier.h"
#include "nurbs/curves/knot_compatibility.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/surfaces/ruled_surfaces.h"
#include "nurbs/surfaces/surface_arithmetic.h"
#include "nurbs/surfaces/surface_degree_elevation.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_setups.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

void setPoint(nu_snode* node, const double* P) { std::copy(P, P + 3, node->Pw); }

// Flags recomputed on the final control net; the type must be general for
// the planar test to type a bilinear result.
void finishFlags(nu_surface* srf)
{
  srf->stype = 0;
  nu_set_poleuv(srf);
  nu_set_formuv(srf);
}

}  // namespace

nu_surface* nu_srf_bilin(const double* P00, const double* P01, const double* P10, const double* P11)
{
  nu_surface* srf = nu_get_bi_Bez(1, 1, 0, 0, 3);
  if (!srf) return nullptr;
  // The first digit counts along u and the second along v, so P10 is the neighbour in u and P01
  // the one in v.
  setPoint(srf->node0, P00);
  setPoint(srf->node0->unext, P10);
  setPoint(srf->node0->vnext, P01);
  setPoint(srf->noden, P11);
  finishFlags(srf);
  return srf;
}

namespace {

using Corner = std::array<double, 3>;

// These four read the end parameters and the end control points. The latter stand for the curve's
// end points, so the curves must start and end on their control points.
double startOf(const nu_spline* bs) { return *bs->node0->t; }
double endOf(const nu_spline* bs) { return *bs->noden->t; }
const double* firstPoint(const nu_spline* bs) { return bs->node0->Pw; }
const double* lastPoint(const nu_spline* bs) { return nu_Pw_bsk(bs); }

// The working loop of the four-boundary patch: copies c[k] with their end
// points; c[2] is the pooled collapsed edge of a three-sided patch.
struct Loop {
  // Owns the curves in c, so each early return of nu_srf_4bs frees them. S[k] and E[k] must always
  // describe c[k], which is why reversing and exchanging go through the two methods below.
  std::array<nu_spline*, 4> c{};
  std::array<Corner, 4> S{}, E{};
  nu_spline* pooled = nullptr;
  double tol = 0;

  ~Loop()
  {
    for (nu_spline*& bs : c) {
      // The collapsed edge goes back to its pool instead of being destroyed. It is recognised by
      // pointer, since an exchange may have moved it to another slot.
      if (bs && bs == pooled)
        nu_Bez_ret(&bs);
      else
        nu_db_bs(&bs);
    }
  }
  bool near(const Corner& a, const Corner& b) const { return nu_q_dist(a.data(), b.data(), tol, 3) != 0; }
  void reverse(int k)
  {
    nu_bs_dir_rev(c[k]);
    std::swap(S[k], E[k]);
  }
  void exchange(int i, int j)
  {
    std::swap(c[i], c[j]);
    std::swap(S[i], S[j]);
    std::swap(E[i], E[j]);
  }
};

// The copies let the loop be reversed, reparametrized and refined without touching the caller's
// curves. Each copy is stored in the loop before anything can fail, so the loop's destructor frees
// it.
bool copyBoundaries(Loop& loop, const std::array<nu_spline*, 4>& b)
{
  for (int k = 0; k < 4; ++k) {
    if (!b[k]) continue;
    if (b[k]->dim != 3) return false;
    nu_spline* c = nu_bs_copy(b[k], nullptr, nullptr);
    loop.c[k] = c;
    if (!c) return false;
    nu_bs_end_trim(startOf(c), endOf(c), c);
    if (nu_set_pt_soe_bs(c, 0, loop.S[k].data()) != 0 || nu_set_pt_soe_bs(c, 1, loop.E[k].data()) != 0) return false;
  }
  return true;
}

// Each end point is paired with the nearest unpaired end of another curve
// within tol and both take the first one's coordinates; an end left
// without a partner means the boundaries do not close.
bool snapCorners(Loop& loop)
{
  // Entry k is the start of curve k and entry k + 4 its end; the ends of a missing curve stay null
  // and are passed over.
  std::array<Corner*, 8> ends{};
  std::array<int, 8> curve{};
  for (int k = 0; k < 4; ++k) {
    ends[k] = loop.c[k] ? &loop.S[k] : nullptr;
    ends[k + 4] = loop.c[k] ? &loop.E[k] : nullptr;
    curve[k] = curve[k + 4] = k;
  }
  std::array<bool, 8> paired{};
  for (int i = 0; i < 8; ++i) {
    if (!ends[i] || paired[i]) continue;
    // The squared limit shrinks to each closer candidate, so the last one accepted is the nearest.
    // Ends of the same curve are excluded, so a short or closed curve cannot pair with itself.
    // Only the recorded corners are changed, not the control points.
    double best = loop.tol * loop.tol;
    int found = -1;
    for (int j = 0; j < 8; ++j)
      if (j != i && ends[j] && !paired[j] && curve[j] != curve[i] && nu_q_dist2(ends[i]->data(), ends[j]->data(), best, 3)) {
        const Corner& a = *ends[i];
        const Corner& b = *ends[j];
        best = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
        found = j;
      }
    if (found < 0) return false;
    *ends[found] = *ends[i];
    paired[i] = paired[found] = true;
  }
  return true;
}

// c0 and c3 start at one corner.
void orientFirstCorner(Loop& loop, bool four)
{
  // Curve 0 stays as it is, and whichever curve touches its start is moved to slot 3 and reversed
  // if it ends there.
  if (loop.near(loop.S[0], loop.S[3])) return;
  if (loop.c[3] && loop.near(loop.S[0], loop.E[3])) return loop.reverse(3);
  // In the three-sided case slot 2 is empty and its recorded corners are still zeros, which could
  // match a real corner at the origin; hence the guard.
  if (four && loop.near(loop.S[0], loop.S[2])) return loop.exchange(2, 3);
  if (four && loop.near(loop.S[0], loop.E[2])) {
    loop.reverse(2);
    return loop.exchange(2, 3);
  }
  if (loop.near(loop.S[0], loop.S[1])) return loop.exchange(1, 3);
  if (loop.near(loop.S[0], loop.E[1])) {
    loop.reverse(1);
    loop.exchange(1, 3);
  }
}

// The missing edge of a three-sided patch: a point at the end of c3.
bool collapseMissingEdge(Loop& loop)
{
  // Has to run after orientFirstCorner, because only then is the end of c3 the corner opposite c0.
  // Both control points of the degree 1 edge go there, so K2 and K3 coincide.
  nu_spline* c2 = nu_Bez_get(1, 0, 0, 3);
  if (!c2) return false;
  loop.c[2] = loop.pooled = c2;
  std::copy(loop.E[3].begin(), loop.E[3].end(), c2->node0->Pw);
  std::copy(loop.E[3].begin(), loop.E[3].end(), c2->node0->next->Pw);
  loop.S[2] = loop.E[2] = loop.E[3];
  return true;
}

// c0: K0 to K1, c1: K1 to K2, c2: K3 to K2, c3: K0 to K3.
bool orientLoop(Loop& loop)
{
  // With c0 and c3 in place, the curve that touches the end of c0 belongs in slot 1 and must start
  // there; the empty branch is the case that already fits.
  if (loop.near(loop.E[0], loop.S[1])) {
  } else if (loop.near(loop.E[0], loop.E[1])) {
    loop.reverse(1);
  } else if (loop.near(loop.E[0], loop.S[2])) {
    loop.exchange(1, 2);
  } else if (loop.near(loop.E[0], loop.E[2])) {
    loop.reverse(2);
    loop.exchange(1, 2);
  }
  if (!loop.near(loop.E[1], loop.E[2]) && loop.near(loop.E[1], loop.S[2])) loop.reverse(2);
  // Pairing the ends alone does not prove one loop: two separate pairs of curves, each closing on
  // itself, pass snapCorners and are turned away here.
  return loop.near(loop.S[0], loop.S[3]) && loop.near(loop.E[0], loop.S[1]) && loop.near(loop.E[1], loop.E[2]) &&
         loop.near(loop.E[3], loop.S[2]);
}

// Writes only the first and last knot in each direction, which is enough for the one-span corner
// patches it is used on.
void setDomain(nu_surface* srf, double ua, double ub, double va, double vb)
{
  *srf->node0->u = ua;
  *srf->noden->u = ub;
  *srf->node0->v = va;
  *srf->noden->v = vb;
}

// (R1 + R2) - Q after su's knots went into R2 and Q in u and sv's into R1
// and Q in v; R1, R2 and Q are destroyed.
nu_surface* sumMinusCorner(nu_surface* R1, nu_surface* R2, nu_surface* Q, const nu_spline* su, const nu_spline* sv)
{
  nu_surface* result = nullptr;
  if (R1 && R2 && Q) {
    // R1 has the knots of su from the curves it was built on and lacks only those of sv; for R2 it
    // is the reverse, and Q needs both.
    nu_srf_crv_knots(R1, sv, 1);
    nu_srf_crv_knots(Q, sv, 1);
    nu_srf_crv_knots(R2, su, 0);
    nu_srf_crv_knots(Q, su, 0);
    // The last argument chooses addition (1) or subtraction (0).
    nu_surface* sum = nu_srf_merge(R1, R2, 1);
    result = nu_srf_merge(sum, Q, 0);
    nu_db_srf(&sum);
    if (result) finishFlags(result);
  }
  nu_db_srf(&R1);
  nu_db_srf(&R2);
  nu_db_srf(&Q);
  return result;
}

// (R1 + R2) - Q after Q and the ruled patches were brought to the degrees
// and knots of the boundaries: su runs in u (its degree and knots go into
// R2 and Q), sv in v (into R1 and Q). Takes ownership of R1, R2 and Q.
nu_surface* blendRuledPatches(nu_surface* R1, nu_surface* R2, nu_surface* Q, const nu_spline* su, const nu_spline* sv)
{
  if (R1 && R2 && Q) {
    // The ruled and bilinear patches start at degree 1 across, so a cubic sv takes two steps.
    // Raising the degree also raises the multiplicity of inner knots, so it is done before
    // sumMinusCorner inserts any.
    for (int k = 0; k < sv->m - 1; ++k) {
      nu_srf_deg_up(R1, 1);
      nu_srf_deg_up(Q, 1);
    }
    for (int k = 0; k < su->m - 1; ++k) {
      nu_srf_deg_up(R2, 0);
      nu_srf_deg_up(Q, 0);
    }
    return sumMinusCorner(R1, R2, Q, su, sv);
  }
  nu_db_srf(&R1);
  nu_db_srf(&R2);
  nu_db_srf(&Q);
  return nullptr;
}

using Vec = std::array<double, 3>;

Vec at(const double* P) { return {P[0], P[1], P[2]}; }
Vec combine(double a, const Vec& p, double b, const Vec& q) { return {a * p[0] + b * q[0], a * p[1] + b * q[1], a * p[2] + b * q[2]}; }

// The corner twist from the two derivative splines meeting there (du along
// u at tu, dv along v at tv) and the corner point K; |a - b| is added to
// *err.
Vec cornerTwist(nu_spline* du, double tu, nu_spline* dv, double tv, const Vec& K, double* err)
{
  // The derivative splines store point plus derivative, so in each coordinate a and b both come to
  // the mixed derivative minus K. With K = 1, u derivative 2, v derivative 3 and mixed derivative
  // 4, Pu = 4, Du = 6, Pv = 3 and Dv = 7; a = b = 3 and W = 4. If the two splines disagree, W is
  // their average and the difference goes into the error.
  double Pu[4], Du[4], Pv[4], Dv[4];
  nu_eval_bs_1(tu, du, Pu, Du);
  nu_eval_bs_1(tv, dv, Pv, Dv);
  Vec W{};
  for (int x = 0; x < 3; ++x) {
    const double a = Dv[x] - Pu[x], b = Du[x] - Pv[x];
    W[x] = 0.5 * (a + b) + K[x];
    if (err) *err += std::fabs(a - b);
  }
  return W;
}

}  // namespace

nu_surface* nu_srf_4bs(nu_spline* b0, nu_spline* b1, nu_spline* b2, nu_spline* b3)
{
  std::array<nu_spline*, 4> b{b0, b1, b2, b3};
  // Moves a single missing curve to the last place, whichever argument it was; a second missing
  // one fails the test below. The three curves left then take slots 0, 1 and 3, leaving slot 2 for
  // the collapsed edge.
  for (int k = 0; k < 3; ++k)
    if (!b[k]) {
      b[k] = b[3];
      b[3] = nullptr;
    }
  if (!b[0] || !b[1] || !b[2]) return nullptr;
  const bool four = b[3] != nullptr;
  if (!four) b = {b[0], b[1], nullptr, b[2]};
  Loop loop;
  loop.tol = 100.0 * NU_tol_dist;
  if (!copyBoundaries(loop, b) || !snapCorners(loop)) return nullptr;
  orientFirstCorner(loop, four);
  if (!four && !collapseMissingEdge(loop)) return nullptr;
  if (!orientLoop(loop)) return nullptr;
  for (nu_spline* c : loop.c) nu_bs_re_par(0.0, c);
  // Opposite curves must agree in degree, knots and domain before they can be ruled; this also
  // makes the domains read from c0 and c1 valid for c2 and c3.
  if (nu_bs_compat_eps(loop.c[0], loop.tol, loop.c[2], loop.tol) != 0 ||
      nu_bs_compat_eps(loop.c[1], loop.tol, loop.c[3], loop.tol) != 0)
    return nullptr;
  nu_spline *c0 = loop.c[0], *c1 = loop.c[1], *c2 = loop.c[2], *c3 = loop.c[3];
  const double ua = startOf(c0), ub = endOf(c0), va = startOf(c1), vb = endOf(c1);
  nu_surface* R1 = nu_srf_rule(c0, c2, va, vb, 1);
  nu_surface* R2 = nu_srf_rule(c3, c1, ua, ub, 0);
  // On the side v = va, R1 is c0 while R2 and Q are both the straight line between the ends of c0,
  // so R1 + R2 - Q leaves exactly c0. The other three sides work out the same way.
  nu_surface* Q = nu_srf_bilin(firstPoint(c0), firstPoint(c2), lastPoint(c0), lastPoint(c2));
  if (Q) setDomain(Q, ua, ub, va, vb);
  return blendRuledPatches(R1, R2, Q, c0, c1);
}

nu_surface* nu_srf_2bsu_2bsv(nu_spline* bu[2], nu_spline* bv[2])
{
  if (!bu || !bv || !bu[0] || !bu[1] || !bv[0] || !bv[1]) return nullptr;
  // Unlike nu_srf_4bs, this one neither copies nor reorders the curves, so they must arrive
  // compatible and correctly directed.
  if (!nu_q_bs2_compat(bu[0], bu[1]) || !nu_q_bs2_compat(bv[0], bv[1])) return nullptr;
  for (const nu_spline* c : {bu[0], bu[1], bv[0], bv[1]})
    if (c->dim != 3) return nullptr;
  const auto gapAbove = [](const double* a, const double* b) { return !nu_q_dist1(a, b, NU_tol_dist, 3); };
  // Both bu curves start on bv[0] and end on bv[1], with bu[0] at the start of the bv curves and
  // bu[1] at their end.
  if (gapAbove(firstPoint(bu[0]), firstPoint(bv[0])) || gapAbove(firstPoint(bu[1]), lastPoint(bv[0])) ||
      gapAbove(lastPoint(bu[0]), firstPoint(bv[1])) || gapAbove(lastPoint(bu[1]), lastPoint(bv[1])))
    return nullptr;
  const double ua = startOf(bu[0]), ub = endOf(bu[0]), va = startOf(bv[1]), vb = endOf(bv[1]);
  nu_surface* Q = nu_srf_bilin(firstPoint(bu[0]), firstPoint(bu[1]), lastPoint(bu[0]), lastPoint(bu[1]));
  if (Q) setDomain(Q, ua, ub, va, vb);
  nu_surface* R1 = nu_srf_rule(bu[0], bu[1], va, vb, 1);
  nu_surface* R2 = nu_srf_rule(bv[0], bv[1], ua, ub, 0);
  return blendRuledPatches(R1, R2, Q, bu[0], bv[1]);
}

nu_surface* nu_srf_4bs_4dbs(nu_spline* bs[4], nu_spline* dbs[4], double* err)
{
  if (err) *err = 0;
  if (!bs || !dbs) return nullptr;
  for (int k = 0; k < 4; ++k)
    if (!bs[k] || !dbs[k] || bs[k]->dim != 3 || dbs[k]->dim != 3) return nullptr;
  const double ua = startOf(bs[0]), ub = endOf(bs[0]), va = startOf(bs[1]), vb = endOf(bs[1]);
  nu_surface* S1 = nu_srf_2bs_2dbs(bs[0], dbs[0], bs[2], dbs[2], va, vb, 1);
  nu_surface* S2 = nu_srf_2bs_2dbs(bs[3], dbs[3], bs[1], dbs[1], ua, ub, 0);
  nu_surface* T = nu_get_bi_Bez(3, 3, 0, 0, 3);
  if (T) {
    setDomain(T, ua, ub, va, vb);
    // The second control point of a cubic lies a third of the domain length times the derivative
    // from its end. As dbs holds point plus derivative, (1 - h) * s + h * q is that point: on a
    // domain of length 6, h = 2, and s = 1 with derivative 3 is stored as q = 4, giving -1 + 8 = 7
    // = 1 + 2 * 3. At the far end the step goes backwards, hence 1 + h and -h.
    const double hu = (ub - ua) / 3, hv = (vb - va) / 3;
    std::array<std::array<Vec, 4>, 4> P{};
    const Vec s0 = at(firstPoint(bs[0])), e0 = at(lastPoint(bs[0])), s2 = at(firstPoint(bs[2])), e2 = at(lastPoint(bs[2]));
    P[0][0] = s0;
    P[3][0] = at(firstPoint(bs[1]));
    P[0][3] = s2;
    P[3][3] = at(lastPoint(bs[1]));
    P[1][0] = combine(1 - hu, s0, hu, at(firstPoint(dbs[3])));
    P[2][0] = combine(1 + hu, P[3][0], -hu, at(firstPoint(dbs[1])));
    P[0][1] = combine(1 - hv, s0, hv, at(firstPoint(dbs[0])));
    P[0][2] = combine(1 + hv, s2, -hv, at(firstPoint(dbs[2])));
    P[1][3] = combine(1 - hu, at(lastPoint(bs[3])), hu, at(lastPoint(dbs[3])));
    P[2][3] = combine(1 + hu, P[3][3], -hu, at(lastPoint(dbs[1])));
    P[3][1] = combine(1 - hv, e0, hv, at(lastPoint(dbs[0])));
    P[3][2] = combine(1 + hv, e2, -hv, at(lastPoint(dbs[2])));
    const Vec W00 = cornerTwist(dbs[0], ua, dbs[3], va, s0, err), W10 = cornerTwist(dbs[0], ub, dbs[1], va, e0, err),
              W01 = cornerTwist(dbs[2], ua, dbs[3], vb, s2, err), W11 = cornerTwist(dbs[2], ub, dbs[1], vb, e2, err);
    // Each inner point completes the parallelogram of its corner and adds the twist scaled by both
    // thirds. The sign is negative where exactly one direction runs backwards from the corner and
    // positive at the two others.
    const double h = hu * hv;
    for (int x = 0; x < 3; ++x) {
      P[1][1][x] = P[1][0][x] + P[0][1][x] - P[0][0][x] + h * W00[x];
      P[2][1][x] = P[2][0][x] + P[3][1][x] - P[3][0][x] - h * W10[x];
      P[1][2][x] = P[0][2][x] + P[1][3][x] - P[0][3][x] - h * W01[x];
      P[2][2][x] = P[3][2][x] + P[2][3][x] - P[3][3][x] + h * W11[x];
    }
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) setPoint(nu_snode_step(T->node0, i, j), P[i][j].data());
  }
  // This step inserts knots but raises no degree, which is why T is bicubic from the start. It
  // also disposes of the parts if one of them could not be built.
  return sumMinusCorner(S1, S2, T, bs[0], bs[1]);
}

nu_surface* nu_srf_cub_4p4n(const double* P[4], const double* N[4], int* status)
{
  // Edges 0 to 1, 1 to 2, 3 to 2 and 0 to 3, the arrangement orientLoop aims for.
  static constexpr int from[4] = {0, 1, 3, 0}, to[4] = {1, 2, 2, 3};
  std::array<nu_spline*, 4> e{};
  bool built = true;
  *status = 0;
  for (int k = 0; k < 4 && built; ++k) {
    e[k] = nu_bez_cub_2p2n(P[from[k]], P[to[k]], N[from[k]], N[to[k]], status);
    built = e[k] && *status == 0;
  }
  nu_surface* srf = built ? nu_srf_4bs(e[0], e[1], e[2], e[3]) : nullptr;
  if (srf) *status = 0;
  // The patch was built from copies, so the edges are destroyed on success and failure alike.
  for (nu_spline*& c : e) nu_db_bs(&c);
  return srf;
}
