// Surface predicates: walks along the boundary rows and columns of the
// control net, end-knot multiplicities and the pole flags.

#include "nurbs/surfaces/surface_predicates.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>
#include <vector>

namespace {

bool hasGrid(const nu_surface* s)
{
  // Many functions below dereference the end nodes' knot pointers without testing them, and rely
  // on this check having passed.
  return s && s->node0 && s->noden && s->node0->u && s->node0->v && s->noden->u && s->noden->v &&
         s->mu >= 1 && s->mv >= 1 && s->nu >= 1 && s->nv >= 1 && s->dim >= 1;
}

// The control points along an edge in order; empty when one is missing.
std::vector<const double*> edgePoints(const nu_surface* s, int edge)
{
  std::vector<const double*> points;
  if (!hasGrid(s) || edge < 0 || edge > 3) return points;
  const bool alongU = edge == 0 || edge == 2;
  // A direction with 4 spans and degree 3 has 4 + 3 = 7 control points, counted from node0.
  const int count = alongU ? s->nu + s->mu : s->nv + s->mv;
  nu_snode* n = s->node0;
  // The far edge lies degree - 1 steps beyond noden, since noden is only nv steps from node0.
  if (edge == 2) n = nu_snode_step(n, 0, s->nv + s->mv - 1);
  if (edge == 1) n = nu_snode_step(n, s->nu + s->mu - 1, 0);
  for (int k = 0; k < count; ++k, n = n ? nu_snode_next(n, alongU) : nullptr) {
    // One missing point empties the whole result, so callers never judge an edge from part of its
    // points.
    if (!n || !n->Pw) return {};
    points.push_back(n->Pw);
  }
  return points;
}

// Pole flags mark the edge: flag 1 edges 0 and 3, flag 2 edges 1 and 2.
bool poleMarks(const nu_surface* s, int edge)
{
  // Edges 0 and 2 are lines of constant v and so read polev, edges 1 and 3 read poleu. The flags
  // are bits: polev 3 marks both edges 0 and 2, polev 2 only edge 2.
  int flag = edge == 0 || edge == 2 ? s->polev : s->poleu;
  return (edge == 0 || edge == 3) ? (flag & 1) != 0 : (flag & 2) != 0;
}

bool clampedEdge(const nu_surface* s, int edge)
{
  // The degree is that of the direction crossing the edge: edges 1 and 3 have constant u, so the u
  // knots decide whether they are clamped.
  const int degree = edge == 1 || edge == 3 ? s->mu : s->mv;
  return nu_srf_mek_mult(s, edge) >= degree;
}

// Real coordinates of a stored point (homogeneous ones divided by a
// non-zero weight).
void realPoint(const nu_surface* s, const double* Pw, double* out)
{
  // The weight sits at index dim, just behind the coordinates. A zero weight leaves the
  // coordinates undivided.
  nu_V_copy(Pw, out, s->dim);
  if (nu_srf_homogeneous(s) && Pw[s->dim] != 0.0) nu_V_aA(1.0 / Pw[s->dim], out, out, s->dim);
}

double boxDiagonal(const nu_surface* s)
{
  // A negative result stands for a box that is not valid, which lets callers tell it from a valid
  // box of zero size.
  return nu_q_box_valid(s->box) ? nu_v_dist(s->box->min, s->box->max, s->dim) : -1.0;
}

double edgeTolerance(const nu_surface* s)
{
  double d = boxDiagonal(s);
  // Relative to the size of the surface when a box exists, otherwise an absolute length.
  return d >= 0.0 ? d * NU_tol_mach : NU_tol_dist;
}

int spansOfLength(const nu_surface* s, bool u)
{
  if (!s) return 0;
  const int n = u ? s->nu : s->nv;
  if (n < 2) return n;
  int count = 0;
  const nu_snode* c = s->node0;
  // Counts steps between different knot doubles, comparing addresses and not values. Domain knots
  // 0, 1, 1, 2 with the two 1s shared give 2 for three spans.
  for (int k = 0; k < n && c && nu_snode_next(c, u); ++k, c = nu_snode_next(c, u))
    if (nu_snode_knot(c, u) != nu_snode_knot(nu_snode_next(c, u), u)) ++count;
  return count;
}

int closedEps(const nu_surface* s, double tol2, bool u)
{
  // Only at clamped ends do the boundary control points lie on the surface edge, so comparing them
  // says nothing about closedness otherwise.
  if (!hasGrid(s) || !(u ? nu_q_srf_mek_u(s) : nu_q_srf_mek_v(s))) return -1;
  auto lo = edgePoints(s, u ? 3 : 0);
  auto hi = edgePoints(s, u ? 1 : 2);
  if (lo.empty() || hi.size() != lo.size()) return -1;
  for (std::size_t k = 0; k < lo.size(); ++k)
    if (nu_v_dist2(lo[k], hi[k], s->dim) > tol2) return 0;
  // Without weights along the edge, matching positions settle the question.
  if ((u ? s->ratv : s->ratu) == 0) return 1;
  const int d = s->dim;
  // The first weights of both edges fix the ratio, and cross-multiplying avoids a division.
  // Weights 1, 2 against 2, 4 give 2 * 2 - 1 * 4 = 0, so they count as proportional.
  const double a = lo[0][d], b = hi[0][d];
  for (std::size_t k = 0; k < lo.size(); ++k)
    if (std::fabs(b * lo[k][d] - a * hi[k][d]) > tol2 * (2.0 * a * b)) return -2;
  return 1;
}

// Structural periodicity in one direction: the control lines nu (nv)
// apart coincide and the knots repeat with the period.
bool periodicStructure(const nu_surface* s, double ktol, double tol2, bool u)
{
  const int n = u ? s->nu : s->nv;
  const int width = nu_srf_width(s);
  const double lo = *nu_snode_knot(s->node0, u), hi = *nu_snode_knot(s->noden, u);
  // Walks two control lines side by side in the other direction, starting at the given nodes.
  // Pairs with a missing point are skipped, and the walk ends with the shorter line.
  auto sameLine = [&](const nu_snode* a, const nu_snode* b) {
    for (; a && b; a = nu_snode_next(a, !u), b = nu_snode_next(b, !u)) {
      if (!a->Pw || !b->Pw) continue;
      if (nu_v_dist2(a->Pw, b->Pw, width) > tol2) return false;
    }
    return true;
  };
  const nu_snode* a = s->node0;
  // The line n steps from node0 must repeat the node0 line. If the grid has no such line, the
  // direction is not periodic.
  const nu_snode* b = u ? nu_snode_step(s->node0, n, 0) : nu_snode_step(s->node0, 0, n);
  if (!b || !sameLine(a, b)) return false;
  // Runs until y leaves the grid. Each knot's offset from hi must equal its partner's offset from
  // lo: on a domain [0, 4], knot 5 pairs with knot 1, as 5 - 4 = 1 - 0.
  for (const nu_snode *x = nu_snode_next(a, u), *y = nu_snode_next(b, u); y;
       x = nu_snode_next(x, u), y = nu_snode_next(y, u)) {
    if (!x || !sameLine(x, y)) return false;
    if (std::fabs((*nu_snode_knot(y, u) - hi) - (*nu_snode_knot(x, u) - lo)) > ktol) return false;
  }
  // Backwards only knots are compared, because control points are counted from node0 onwards. The
  // loop ends when x leaves the grid, and a y that ends sooner means the structure does not fit.
  for (const nu_snode *x = nu_snode_prev(a, u), *y = nu_snode_prev(b, u); x;
       x = nu_snode_prev(x, u), y = nu_snode_prev(y, u)) {
    if (!y) return false;
    if (std::fabs((lo - *nu_snode_knot(x, u)) - (hi - *nu_snode_knot(y, u))) > ktol) return false;
  }
  return true;
}

// Closedness by evaluation at both ends of the direction, for the knots of
// the first n + 1 lines of the other direction.
bool closedByEvaluation(nu_surface* s, double tol2, bool u)
{
  const int other = u ? s->nv : s->nu;
  int& form = u ? s->formu : s->formv;
  // The form is set to 0 while evaluating and put back below. Leave the loop by break and not by
  // return, or the surface would keep the wrong form.
  const int saved = form;
  form = 0;
  std::vector<double> p(static_cast<std::size_t>(s->dim)), q(p.size());
  const double lo = *nu_snode_knot(s->node0, u), hi = *nu_snode_knot(s->noden, u);
  bool equal = true;
  const nu_snode* c = s->node0;
  for (int k = 0; k <= other && c && equal; ++k, c = nu_snode_next(c, !u)) {
    const double t = *nu_snode_knot(c, !u);
    if (nu_eval_srf_0(u ? lo : t, u ? t : lo, s, p.data()) < 0 ||
        nu_eval_srf_0(u ? hi : t, u ? t : hi, s, q.data()) < 0) {
      // A failed evaluation counts as open.
      equal = false;
      break;
    }
    // With no positive tolerance the points go to nu_q_V_equal instead of a distance test.
    equal = tol2 <= 0.0 ? nu_q_V_equal(p.data(), q.data(), s->dim) != 0
                        : nu_v_dist2(p.data(), q.data(), s->dim) <= tol2;
  }
  form = saved;
  return equal;
}

int atKnot(double t, nu_surface* s, bool u)
{
  if (!hasGrid(s)) return 0;
  // nu_find_snode reports its result through the current node, so the caller's node is kept here
  // and restored before the first return that follows the search.
  nu_snode* saved = s->node;
  nu_snode* current = saved ? saved : s->node0;
  // The other parameter is the current node's own knot, or node0's when there is no current node,
  // so the search has a valid value in the direction that is not being tested.
  double other = *nu_snode_knot(current, !u);
  if (u)
    nu_find_snode(t, other, s);
  else
    nu_find_snode(other, t, s);
  nu_snode* c = s->node;
  s->node = saved;
  if (!c || !nu_snode_next(c, u)) return 0;
  const double k0 = *nu_snode_knot(c, u), k1 = *nu_snode_knot(nu_snode_next(c, u), u);
  const double first = *nu_snode_knot(s->node0, u), last = *nu_snode_knot(s->noden, u);
  const double tol = NU_tol_knot;
  // The differences in the last line are signed, so a t far below k0 would pass as near it. This
  // check and the next reject values outside the domain first: on [0, 1], t = -5 would otherwise
  // give -5 < tol.
  if (t < first - tol) return 0;
  if (k1 == last && t > k1 + tol) return 0;
  return t - k0 < tol || k1 - t < tol ? 1 : 0;
}

}  // namespace

int nu_n_spu_in_srf(const nu_surface* srf) { return spansOfLength(srf, true); }
int nu_n_spv_in_srf(const nu_surface* srf) { return spansOfLength(srf, false); }

int nu_srf_mek_mult(const nu_surface* srf, int edge)
{
  if (!srf || !srf->node0 || !srf->noden || edge < 0 || edge > 3) return 0;
  const bool u = edge == 1 || edge == 3;
  const bool atStart = edge == 0 || edge == 3;
  const nu_snode* c = atStart ? srf->node0 : srf->noden;
  // Counts the corner node itself, then walks outwards only. At a clamped start of degree 3, node0
  // and the two nodes before it share one double, which gives 3. Sharing is judged by address, not
  // by value.
  int count = 1;
  for (const nu_snode* n = atStart ? nu_snode_prev(c, u) : nu_snode_next(c, u);
       n && nu_snode_knot(n, u) == nu_snode_knot(c, u);
       n = atStart ? nu_snode_prev(n, u) : nu_snode_next(n, u))
    ++count;
  return count;
}

int nu_q_srf_mek_u(const nu_surface* srf)
{
  if (!srf) return 0;
  // A single end knot already has multiplicity 1, so degree 1 needs no count.
  if (srf->mu == 1) return 1;
  return nu_srf_mek_mult(srf, 3) >= srf->mu && nu_srf_mek_mult(srf, 1) >= srf->mu ? 1 : 0;
}

int nu_q_srf_mek_v(const nu_surface* srf)
{
  if (!srf) return 0;
  if (srf->mv == 1) return 1;
  return nu_srf_mek_mult(srf, 0) >= srf->mv && nu_srf_mek_mult(srf, 2) >= srf->mv ? 1 : 0;
}

int nu_q_srf_u_per(const nu_surface* srf)
{
  // The form flag alone is not enough: an end knot shared with the node beyond it makes the answer
  // 0 even for form 2.
  return srf && srf->formu == 2 && nu_srf_mek_mult(srf, 3) == 1 && nu_srf_mek_mult(srf, 1) == 1 ? 1 : 0;
}

int nu_q_srf_v_per(const nu_surface* srf)
{
  return srf && srf->formv == 2 && nu_srf_mek_mult(srf, 0) == 1 && nu_srf_mek_mult(srf, 2) == 1 ? 1 : 0;
}

int nu_q_srf_clsd_u_eps(const nu_surface* srf, double tol2) { return closedEps(srf, tol2, true); }
int nu_q_srf_clsd_v_eps(const nu_surface* srf, double tol2) { return closedEps(srf, tol2, false); }

int nu_q_srf_clsd_u(const nu_surface* srf)
{
  int r = closedEps(srf, NU_tol_dist2, true);
  // Callers of this variant see one failure code, so differing weights look the same as unclamped
  // ends.
  return r == -2 ? -1 : r;
}

int nu_q_srf_clsd_v(const nu_surface* srf)
{
  int r = closedEps(srf, NU_tol_dist2, false);
  return r == -2 ? -1 : r;
}

int nu_q_srfp(nu_ob* ob, double ktol, double tol, int* ucode, int* vcode)
{
  // The outputs are cleared before the first return, so they are defined for every kind of object.
  if (ucode) *ucode = 0;
  if (vcode) *vcode = 0;
  if (!ob || ob->id != NU_SURFACE_ID) return 0;
  // The cast relies on the id test just above, so keep that order.
  auto* s = reinterpret_cast<nu_surface*>(ob);
  if (!hasGrid(s) || !s->node0->unext || !s->node0->vnext) return 0;
  if (ktol < 0.0) ktol = 0.0;
  // Squaring loses the sign of tol, which is why the evaluation call below tests tol itself and
  // passes 0 when it is not positive.
  const double tol2 = tol * tol;
  int codes[2] = {0, 0};
  for (int d = 0; d < 2; ++d) {
    const bool u = d == 0;
    // Degree 1 skips the structural test and can therefore be reported as closed but never as
    // periodic. The structural test comes first, so a periodic direction gets 2 and not 1.
    if ((u ? s->mu : s->mv) > 1 && periodicStructure(s, ktol, tol2, u))
      codes[d] = 2;
    else
      codes[d] = closedByEvaluation(s, tol > 0.0 ? tol2 : 0.0, u) ? 1 : 0;
  }
  if (ucode) *ucode = codes[0];
  if (vcode) *vcode = codes[1];
  return codes[0] || codes[1] ? 1 : 0;
}

int nu_q_srf_sing(const nu_surface* srf, int edge)
{
  if (!srf || edge < 0 || edge > 3) return 0;
  // One flag in either direction switches the whole surface to the flags: with poleu 1 and polev
  // 0, edge 0 gives 0 even if its points coincide.
  if (srf->poleu || srf->polev) return poleMarks(srf, edge) ? 1 : 0;
  if (!clampedEdge(srf, edge)) return 0;
  auto points = edgePoints(srf, edge);
  if (points.empty()) return 0;
  double d = boxDiagonal(srf);
  // This bound is for squared distances, so the factor NU_tol_mach allows a distance of its square
  // root times the diagonal. That is looser than edgeTolerance, which scales the diagonal by
  // NU_tol_mach directly.
  const double tol2 = d >= 0.0 ? d * d * NU_tol_mach : NU_tol_dist2;
  std::vector<double> first(static_cast<std::size_t>(srf->dim)), p(first.size());
  realPoint(srf, points[0], first.data());
  // Each point is compared with the first one and not with its neighbour, so small steps cannot
  // add up to a long edge that still passes.
  for (const double* q : points) {
    realPoint(srf, q, p.data());
    if (nu_v_dist2(first.data(), p.data(), srf->dim) > tol2) return 0;
  }
  return 1;
}

int nu_q_srf_sing_eps(const nu_surface* srf, int edge, double tol)
{
  if (!srf || edge < 0 || edge > 3) return 0;
  // An edge already flagged as a pole gives 0, the opposite of nu_q_srf_sing_crnr, so this finds
  // only degeneracies the flags do not announce.
  if ((srf->poleu || srf->polev) && poleMarks(srf, edge)) return 0;
  auto points = edgePoints(srf, edge);
  const bool homogeneous = nu_srf_homogeneous(srf);
  for (std::size_t k = 0; k < points.size(); ++k) {
    // The absolute value makes tiny negative weights count as vanishing too.
    if (homogeneous && std::fabs(points[k][srf->dim]) <= NU_tol_mach) return 1;
    if (k > 0 && nu_q_dist(points[k - 1], points[k], tol, srf->dim)) return 1;
  }
  return 0;
}

int nu_q_srf_sing_e(const nu_surface* srf, int edge)
{
  return srf ? nu_q_srf_sing_eps(srf, edge, edgeTolerance(srf)) : 0;
}

int nu_q_srf_sing_crnr(const nu_surface* srf, int edge)
{
  if (!srf || edge < 0 || edge > 3) return 0;
  // The flag settles it before the points are looked at, so a flagged edge need not be clamped.
  if ((srf->poleu || srf->polev) && poleMarks(srf, edge)) return 1;
  if (!clampedEdge(srf, edge)) return 0;
  auto points = edgePoints(srf, edge);
  // A leg needs two points. This also covers the empty list of an edge with a missing point.
  if (points.size() < 2) return 0;
  const double tol = edgeTolerance(srf);
  const std::size_t n = points.size();
  return nu_q_dist(points[0], points[1], tol, srf->dim) ||
                 nu_q_dist(points[n - 2], points[n - 1], tol, srf->dim)
             ? 1
             : 0;
}

int nu_q_srf_sing_uv(const nu_surface* srf, double u, double v)
{
  if (!hasGrid(srf)) return -1;
  const double ua = *srf->node0->u, ub = *srf->noden->u, va = *srf->node0->v, vb = *srf->noden->v;
  // The tolerances scale with each domain length, so the answer does not depend on how the surface
  // is parametrised.
  const double du = NU_tol_mach10 * (ub - ua), dv = NU_tol_mach10 * (vb - va);
  // The cheap parameter test comes first, so edge points are examined only when (u, v) lies on
  // that edge. At a corner where edges 0 and 3 both collapse, the answer is 0 because of this
  // order.
  if (std::fabs(v - va) <= dv && nu_q_srf_sing(srf, 0)) return 0;
  if (std::fabs(u - ub) <= du && nu_q_srf_sing(srf, 1)) return 1;
  if (std::fabs(v - vb) <= dv && nu_q_srf_sing(srf, 2)) return 2;
  if (std::fabs(u - ua) <= du && nu_q_srf_sing(srf, 3)) return 3;
  return -1;
}

int nu_q_srf_at_pole(const nu_surface* srf, double u, double v)
{
  // Without flags the result is 0 even where an edge collapses geometrically. Past this line
  // nu_q_srf_sing decides by the flags alone.
  if (!srf || (srf->poleu == 0 && srf->polev == 0)) return 0;
  // The sign gives the direction, negative for the v edges and positive for the u edges. The size
  // gives the end, 1 for the minimum and 2 for the maximum, as in the pole flags.
  switch (nu_q_srf_sing_uv(srf, u, v)) {
  case 0: return -1;
  case 1: return 2;
  case 2: return -2;
  case 3: return 1;
  default: return 0;
  }
}

int nu_q_srf_at_knotu(double t, nu_surface* srf) { return atKnot(t, srf, true); }
int nu_q_srf_at_knotv(double t, nu_surface* srf) { return atKnot(t, srf, false); }

int nu_q_srf_uv_act(const nu_surface* srf, double u, double v)
{
  if (!hasGrid(srf)) return 0;
  // The bounds are inclusive and have no tolerance, so a parameter that rounding pushed just past
  // an end gives 0.
  return u >= *srf->node0->u && u <= *srf->noden->u && v >= *srf->node0->v && v <= *srf->noden->v
             ? 1
             : 0;
}

int nu_q_pln_prll(const nu_surface* srf)
{
  // The opposite corner is reached through unext and then vnext, so all three links must exist
  // before the points are read.
  if (!hasGrid(srf) || !srf->node0->unext || !srf->node0->vnext || !srf->node0->unext->vnext) return 0;
  const double* p00 = srf->node0->Pw;
  const double* p10 = srf->node0->unext->Pw;
  const double* p01 = srf->node0->vnext->Pw;
  const double* p11 = srf->node0->unext->vnext->Pw;
  if (!p00 || !p10 || !p01 || !p11) return 0;
  const int d = srf->dim;
  return std::fabs(nu_v_dist2(p00, p10, d) - nu_v_dist2(p01, p11, d)) <= NU_tol_dist &&
                 std::fabs(nu_v_dist2(p00, p01, d) - nu_v_dist2(p10, p11, d)) <= NU_tol_dist
             ? 1
             : 0;
}

int nu_q_srf_on_pln(const nu_surface* srf, double tol, const double* P, const double* N)
{
  // The plane test reads three coordinates, so lower dimensions are refused.
  if (!hasGrid(srf) || srf->dim < 3 || !P || !N) return 0;
  double x[64];
  std::vector<double> wide;
  double* p = x;
  // realPoint writes dim coordinates. Up to 64 fit in the stack buffer, and larger points get a
  // heap buffer.
  if (srf->dim > 64) {
    wide.resize(static_cast<std::size_t>(srf->dim));
    p = wide.data();
  }
  for (const nu_snode* row = srf->node0; row; row = row->vnext)
    for (const nu_snode* n = row; n; n = n->unext) {
      if (!n->Pw) return 0;
      realPoint(srf, n->Pw, p);
      // The product is a true distance only for a unit N: a normal of length 2 doubles the value
      // compared with tol. With positive weights the surface stays in the convex hull of its
      // control points, so testing those bounds the whole surface.
      if (std::fabs(nu_v_difdot(p, P, N, 3)) > tol) return 0;
    }
  return 1;
}

int nu_q_srf_plnr(nu_surface* srf, double tol, double* P, double* N)
{
  if (!srf || !P || !N) return 0;
  // P and N are outputs of the evaluation and inputs of the plane test, so the caller's arrays can
  // be overwritten even when the result is 0.
  if (nu_eval_srf_norm_mid(srf, P, N) < 0) return 0;
  return nu_q_srf_on_pln(srf, tol, P, N);
}

int nu_q_biBez(const nu_surface* srf)
{
  if (!srf || srf->nu != 1 || srf->nv != 1) return 0;
  // The stype decides before the knots do, so this type passes without a look at its end
  // multiplicities.
  if (srf->stype == NU_BEZIER01) return 1;
  if (srf->stype == NU_POWER || srf->stype == NU_POWER01) return 0;
  return nu_q_srf_mek_u(srf) && nu_q_srf_mek_v(srf) ? 1 : 0;
}

int nu_q_srf_rat(const nu_surface* srf, double tol)
{
  // Reading index dim needs a stored weight, so a ratu below 1 returns before the loop does that.
  if (!hasGrid(srf) || srf->ratu < 1) return 0;
  for (const nu_snode* row = srf->node0; row; row = row->vnext)
    for (const nu_snode* n = row; n; n = n->unext)
      if (n->Pw && std::fabs(n->Pw[srf->dim] - 1.0) > tol) return 1;
  return 0;
}
