// Surface knot removal: gather the lines around the knot's run, invert the
// insertion sweep from the low side, then either measure the mismatch at
// the far end or write the points back and drop the run's first line.

#include "nurbs/curves/surface_knot_removal.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/curves/surface_direction.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace nu_srf_dir;

// nu_srf_rem_kn_mult stops with 0 when no interior knot is left because this value fails its
// comparison with the tolerance, so it has to stay above the tolerances in use.
constexpr double kNoTrial = 9999999.99;

nu_ob* O(nu_surface* s) { return reinterpret_cast<nu_ob*>(s); }

// The first line of the current node's run (a node of node0's row or
// column), when its knot lies strictly inside the domain.
nu_snode* runStart(nu_surface* srf, bool u)
{
  // Lines belong to one run when they share the same knot double, by address; the interior check
  // further down compares values.
  if (!validGrid(srf) || !srf->node || !knotRef(srf->node, u)) return nullptr;
  nu_snode* E = srf->node;
  while (nu_snode_prev(E, u) && knotRef(nu_snode_prev(E, u), u) == knotRef(E, u)) E = nu_snode_prev(E, u);
  if (!(knot(E, u) > knot(srf->node0, u) && knot(E, u) < knot(srf->noden, u))) return nullptr;
  // The same line on node0's row (column), where the control points start.
  nu_snode* onRow = srf->node0;
  while (onRow && knotRef(onRow, u) != knotRef(E, u)) onRow = nu_snode_next(onRow, u);
  return onRow;
}

// The recomputed points N_-1 .. N_(count-1) of one line from its stored
// points W_-1 .. W_m (homogeneous), alphas given.
void invertSweep(const std::vector<double*>& W, const std::vector<double>& alpha, int count, int width,
                 const nu_surface* srf, std::vector<std::vector<double>>& N)
{
  // N[i + 1] holds N_i and W[i + 1] holds W_i; slot 0 is the unchanged point that starts the
  // recursion.
  N.assign(static_cast<std::size_t>(count + 1), std::vector<double>(static_cast<std::size_t>(width)));
  std::copy(W[0], W[0] + width, N[0].begin());
  toHomogeneous(srf, N[0].data(), true);
  std::vector<double> w(static_cast<std::size_t>(width));
  for (int i = 0; i < count; ++i) {
    std::copy(W[static_cast<std::size_t>(i + 1)], W[static_cast<std::size_t>(i + 1)] + width, w.begin());
    toHomogeneous(srf, w.data(), true);
    // Insertion made W_i = N_i / a + (1 - 1 / a) N_(i-1), solved here for N_i. With a = 2, W_i = 3
    // and N_(i-1) = 1 the result is 2 * 3 - 1 = 5, and 3 is indeed midway between 1 and 5.
    const double a = alpha[static_cast<std::size_t>(i)];
    for (int x = 0; x < width; ++x)
      N[static_cast<std::size_t>(i + 1)][static_cast<std::size_t>(x)] =
          a * w[static_cast<std::size_t>(x)] + (1 - a) * N[static_cast<std::size_t>(i)][static_cast<std::size_t>(x)];
  }
  // Converted back after the whole sweep, since each step needs its predecessor in homogeneous
  // form.
  for (auto& p : N) toHomogeneous(srf, p.data(), false);
}

double removeKnot(nu_surface* srf, bool u, int test, int* status)
{
  nu_snode* E = runStart(srf, u);
  const int m = E ? degree(srf, u) : 0;
  // The sweep reads knots from m lines before the run's first line to m lines after it. As m is at
  // least 1 here, this also covers the points of lines -1 to m.
  if (!E || !step(E, -m, u) || !step(E, m, u)) {
    if (status) *status = 1;
    return 0.0;
  }
  if (status) *status = 0;
  const double t = knot(E, u);
  std::vector<double> alpha(static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i) {
    const double low = knot(step(E, -m + i, u), u);
    const double den = t - low;
    // The reciprocal of the insertion ratio: low 0, t 1 and upper knot 2 give 2. Where the upper
    // line is another copy of t, it is 1 and the stored point is taken as it is.
    alpha[static_cast<std::size_t>(i)] = den != 0.0 ? (knot(step(E, 1 + i, u), u) - low) / den : 1.0;
  }
  const int width = nu_srf_width(srf);
  // A test needs one more point, N_(m-1), to compare with the stored W_m. For m = 1 a removal
  // recomputes nothing and just drops the line.
  const int count = test ? m : m - 1;
  double deviation = 0.0;
  std::vector<std::vector<double*>> lines;
  std::vector<std::vector<std::vector<double>>> results;
  for (nu_snode* e = E; e; e = nu_snode_next(e, !u)) {
    std::vector<double*> W;
    for (int k = -1; k <= m; ++k) W.push_back(step(e, k, u)->Pw);
    if (std::find(W.begin(), W.end(), nullptr) != W.end()) continue;
    std::vector<std::vector<double>> N;
    invertSweep(W, alpha, count, width, srf, N);
    if (test) {
      double d = 0.0;
      for (int x = 0; x < width; ++x) d += std::fabs(N[static_cast<std::size_t>(m)][static_cast<std::size_t>(x)] - W[static_cast<std::size_t>(m + 1)][x]);
      deviation = std::max(deviation, d);
    } else {
      lines.push_back(W);
      results.push_back(std::move(N));
    }
  }
  if (test) return deviation;

  // N_0 .. N_(m-2) go to the m - 1 lines after E; E's line goes.
  for (std::size_t l = 0; l < lines.size(); ++l)
    for (int i = 0; i < m - 1; ++i)
      std::copy(results[l][static_cast<std::size_t>(i + 1)].begin(), results[l][static_cast<std::size_t>(i + 1)].end(),
                lines[l][static_cast<std::size_t>(i + 2)]);
  // Read before the release below, since the current node may lie on the line that goes.
  nu_snode* current = srf->node;
  nu_snode* following = nu_snode_next(current, u);
  nu_snode* first = lineStart(E, u);
  if (nu_snode_next(first, u) && knotRef(nu_snode_next(first, u), u) == knotRef(first, u)) {
    // The next line keeps the double.
  } else {
    double* k = knotRef(first, u);
    nu_dal_dbl(&k, 1);
  }
  for (nu_snode* n = first; n;) {
    nu_snode* next = nu_snode_next(n, !u);
    nu_snode* gone = n;
    // Cleared before the release: this direction's double was freed above or still serves the next
    // copy, and the other one belongs to the crossing line.
    gone->u = gone->v = nullptr;
    nu_db_snode(&gone, width);
    n = next;
  }
  spans(srf, u) -= 1;
  nu_boxdel(O(srf));
  srf->node = following;
  return 0.0;
}

// The first line of every distinct interior knot run of the direction, on
// node0's row (column).
std::vector<nu_snode*> interiorRuns(nu_surface* srf, bool u)
{
  std::vector<nu_snode*> runs;
  for (nu_snode* c = nu_snode_next(srf->node0, u); c && knotRef(c, u) != knotRef(srf->noden, u); c = nu_snode_next(c, u))
    if (knotRef(nu_snode_prev(c, u), u) != knotRef(c, u)) runs.push_back(c);
  return runs;
}

}  // namespace

double nu_srf_rem_kn(nu_surface* srf, int dir, int mode, int test, int* status)
{
  if (mode != -1 || !srf) {
    if (status) *status = 1;
    return 0.0;
  }
  return removeKnot(srf, dir == 0, test, status);
}

double nu_srf_rem_kn_dist(nu_surface* srf, int which, int* dir_out)
{
  if (!validGrid(srf)) return kNoTrial;
  nu_snode* saved = srf->node;
  double best = kNoTrial;
  nu_snode* winner = nullptr;
  int winnerDir = 0;
  for (bool u : {true, false}) {
    if (!(which & (u ? 1 : 2))) continue;
    for (nu_snode* c : interiorRuns(srf, u)) {
      // removeKnot takes its knot from the current node, so each trial has to set it.
      srf->node = c;
      int status = 0;
      const double d = removeKnot(srf, u, 1, &status);
      if (status == 0 && (!winner || d < best)) {
        best = d;
        winner = c;
        winnerDir = u ? 0 : 1;
      }
    }
  }
  srf->node = winner ? winner : saved;
  if (winner && dir_out) *dir_out = winnerDir;
  return winner ? best : kNoTrial;
}

// A single pass: a knot that was kept is not tested again, although later removals can move points
// near it.
void nu_srf_rem_kn_red(nu_surface* srf, double tol, int which, int* status)
{
  if (status) *status = 0;
  if (!validGrid(srf)) return;
  for (bool u : {true, false}) {
    if (!(which & (u ? 1 : 2))) continue;
    nu_snode* c = nu_snode_next(srf->node0, u);
    while (c && knotRef(c, u) != knotRef(srf->noden, u)) {
      srf->node = c;
      int st = 0;
      const double d = removeKnot(srf, u, 1, &st);
      if (st) {
        if (status) *status = 1;
        srf->node = srf->node0;
        return;
      }
      if (tol > d) {
        // c is on the first line of its run, the one released, so its successor is read first.
        nu_snode* next = nu_snode_next(c, u);
        removeKnot(srf, u, 0, &st);
        c = next;
      } else {
        // Another copy would be tested from the same first line with the same result, so the rest
        // of the run is skipped.
        const double* k = knotRef(c, u);
        while (c && knotRef(c, u) == k) c = nu_snode_next(c, u);
      }
    }
  }
  srf->node = srf->node0;
}

int nu_srf_rem_kn_mult(nu_surface* srf)
{
  if (!validGrid(srf)) return -1;
  nu_mmbox* box = nu_box(O(srf));
  if (!box) return -1;
  double diagonal = 0.0;
  for (int x = 0; x < srf->dim; ++x) diagonal += (box->max[x] - box->min[x]) * (box->max[x] - box->min[x]);
  // Fixed before the first removal, which drops the box. A box of 3 by 4 by 0 has diagonal 5 and
  // gives 0.0005.
  const double tol = 0.0001 * std::sqrt(diagonal);
  for (;;) {
    int dir = 0;
    // Leaves the winning node current, which is how the removal below finds its knot.
    const double d = nu_srf_rem_kn_dist(srf, 3, &dir);
    if (!(d < tol)) return 0;
    int status = 0;
    nu_srf_rem_kn(srf, dir, -1, 0, &status);
    if (status) return -1;
  }
}
