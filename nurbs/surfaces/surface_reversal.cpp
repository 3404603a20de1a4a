// Direction reversal and corner matching of surfaces.

#include "nurbs/surfaces/surface_reversal.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <utility>
#include <vector>

namespace {

// Returns a reference to the node's pointer, so a swap through it exchanges which double the node
// uses and leaves the values alone.
double*& knotRef(nu_snode* n, bool u) { return u ? n->u : n->v; }

std::vector<nu_snode*> lineOf(nu_snode* start, bool u)
{
  // The line is copied into a vector so that it can be mirrored by index.
  std::vector<nu_snode*> nodes;
  for (nu_snode* n = start; n; n = nu_snode_next(n, u)) nodes.push_back(n);
  return nodes;
}

void reverse(nu_surface* srf, bool u)
{
  if (!srf || !srf->node0) return;
  // Attached data are destroyed here, and reversing a second time does not bring them back.
  nu_sub_str_clr(&srf->sub);
  const int m = u ? srf->mu : srf->mv;
  // The node0 line's knots, mirrored, each distinct double negated once.
  std::vector<nu_snode*> line = lineOf(nu_snode_step(srf->node0, u ? 1 - m : 0, u ? 0 : 1 - m), u);
  const std::size_t N = line.size();
  // Mirroring alone would leave the knots descending, and the negation below makes them ascend
  // again. Knots 0, 0, 1, 3 become 3, 1, 0, 0 and then -3, -1, 0, 0.
  for (std::size_t q = 0; q < N / 2; ++q) std::swap(knotRef(line[q], u), knotRef(line[N - 1 - q], u));
  for (std::size_t q = 0; q < N; ++q)
    if (q == 0 || knotRef(line[q], u) != knotRef(line[q - 1], u)) *knotRef(line[q], u) = -*knotRef(line[q], u);
  // Control points of every control line, mirrored.
  for (nu_snode* start = srf->node0; start; start = nu_snode_next(start, !u)) {
    // Starts at the node0 line, where the control points begin, unlike the knot line above, which
    // starts degree - 1 nodes earlier. With an odd number of points the middle one stays.
    std::vector<nu_snode*> points = lineOf(start, u);
    for (std::size_t q = 0; q < points.size() / 2; ++q) std::swap(points[q]->Pw, points[points.size() - 1 - q]->Pw);
  }
  // Every other line takes the node0 line's knot pointers.
  for (std::size_t q = 0; q < N; ++q)
    for (bool forward : {true, false})
      for (nu_snode* x = line[q]; x; x = forward ? nu_snode_next(x, !u) : nu_snode_prev(x, !u))
        knotRef(x, u) = knotRef(line[q], u);
  int& pole = u ? srf->poleu : srf->polev;
  // The pole moves to the other end, so 1 and 2 change places. 0 and 3 are symmetric and stay.
  if (pole == 1 || pole == 2) pole = 3 - pole;
}

struct Corners {
  double uv[4][2];
};

Corners cornersOf(const nu_surface* s)
{
  double u[2], v[2];
  nu_dom_def_srf(s, u, v);
  // The corners run around the domain: index 1 differs from 0 only in u, index 3 only in v, and 2
  // is diagonal. nu_srf_match_corners depends on this order.
  return {{{u[0], v[0]}, {u[1], v[0]}, {u[1], v[1]}, {u[0], v[1]}}};
}

// The first of the corners (indices from, to) nearest the point within
// NU_tol_dist, or -1.
int nearestCorner(nu_surface* s, const double* point, int from, int to)
{
  const Corners c = cornersOf(s);
  int best = -1;
  double bestDistance = 0;
  for (int k = from; k <= to; ++k) {
    std::vector<double> S(static_cast<std::size_t>(s->dim));
    // A corner that cannot be evaluated is left out, and the others still compete.
    if (nu_eval2_0(c.uv[k][0], c.uv[k][1], O(s), S.data()) < 0) continue;
    // Three coordinates are compared, which is why the caller refuses a smaller dim.
    const double d = nu_v_dist(S.data(), point, 3);
    if (best < 0 || d < bestDistance) {
      best = k;
      bestDistance = d;
    }
  }
  return best >= 0 && bestDistance <= NU_tol_dist ? best : -1;
}

}  // namespace

void nu_srf_rev_dir_u(nu_surface* srf) { reverse(srf, true); }
void nu_srf_rev_dir_v(nu_surface* srf) { reverse(srf, false); }

int nu_srf_match_corners(nu_surface* srf, const double* P, const double* Q)
{
  if (!srf || !P || !Q || !srf->node0 || srf->dim < 3) return -1;
  const int p = nearestCorner(srf, P, 0, 3);
  if (p < 0) return -1;
  // The flips bring P's corner to index 0. For p = 2, at both maxima, both directions are
  // reversed.
  const bool flipU = p == 1 || p == 2, flipV = p == 2 || p == 3;
  if (flipU) nu_srf_rev_dir_u(srf);
  if (flipV) nu_srf_rev_dir_v(srf);
  // Read again after the flips, because reversal negates the knots: [0, 3] becomes [-3, 0]. The
  // lengths are the same either way.
  const Corners c = cornersOf(srf);
  const double Lu = c.uv[1][0] - c.uv[0][0], Lv = c.uv[3][1] - c.uv[0][1];
  // Corner 0 now belongs to P and is left out of the search for Q.
  const int q = nearestCorner(srf, Q, 1, 3);
  // Q must be a neighbour of P's corner, so the diagonal corner 2 is refused like no match.
  // Repeating a reversal undoes it for the knots, control points and pole flags.
  if (q != 1 && q != 3) {
    if (flipU) nu_srf_rev_dir_u(srf);
    if (flipV) nu_srf_rev_dir_v(srf);
    return -1;
  }
  // Q at corner 3 lies at the end of v, and exchanging the directions puts it at the end of u.
  if (q == 3) nu_srf_trns(srf);
  nu_srf_chv_lnu(srf, 0, Lu);
  nu_srf_chv_lnv(srf, 0, Lv);
  return 0;
}
