// Boundary splines by spans: joining a side's pieces and the span-refining
// compatible least-squares fit.

#include "nurbs/surfaces/boundary_spline_fits.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/heap_sort.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/compatible_lsq_fitting.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/lsq_conditions.h"
#include "nurbs/curves/lsq_equations.h"
#include "nurbs/curves/lsq_system.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Weights by end flag: the point condition and the normal condition at
// inner points.
constexpr double kPointWeight[2] = {1.0, 1.0};
// With both weights 0, fitList skips the normals of inner points altogether, so only the two end
// normals shape the fit.
constexpr double kNormalWeight[2] = {0.0, 0.0};

// Folds every flag into 0 or 1, so the lookups in the two-entry weight tables stay in range.
int flagIndex(int h)
{
  if (h != 0 && h != 1) std::printf("bad h value %d\n", h);
  return h == 0 ? 0 : 1;
}

template <typename T>
T* allocate(int count)
{
  return static_cast<T*>(nu_al_mem(sizeof(T) * static_cast<std::size_t>(count)));
}

// The memory hook is told the block's size, so count must be the one used to allocate it. The
// pointer is nulled, which makes a second release do nothing.
template <typename T>
void release(T** block, int count)
{
  void* raw = *block;
  if (raw) nu_dal_mem(&raw, sizeof(T) * static_cast<std::size_t>(count));
  *block = nullptr;
}

// The distinct knots of the domain, node0's to noden's.
std::vector<double> breakpoints(const nu_spline* bs)
{
  std::vector<double> b;
  for (const nu_cnode* c = bs->node0; c; c = c->next) {
    // Repeated knots are equal bit for bit, so an exact comparison drops them: 0, 0.5, 0.5, 1
    // gives 0, 0.5, 1, that is two spans.
    if (b.empty() || *c->t != b.back()) b.push_back(*c->t);
    if (c == bs->noden) break;
  }
  return b;
}

// Chord-length parameters on [a, b]; the last exactly b.
std::vector<double> chordParameters(double** pts, int count, double a, double b)
{
  // First accumulates the chord lengths, then scales them. Chords of 1 and 3 on [0, 2] give 0, 1,
  // 4 and then 0, 0.5, 2. When all points coincide the total is 0 and the parameters are spaced
  // evenly instead.
  std::vector<double> t(static_cast<std::size_t>(count), 0.0);
  for (int i = 1; i < count; ++i) t[static_cast<std::size_t>(i)] = t[static_cast<std::size_t>(i - 1)] + nu_v_dist(pts[i], pts[i - 1], 3);
  const double total = count > 1 ? t.back() : 0.0;
  for (int i = 0; i < count; ++i) {
    const double s = total > 0.0 ? t[static_cast<std::size_t>(i)] / total : (count > 1 ? static_cast<double>(i) / (count - 1) : 0.0);
    t[static_cast<std::size_t>(i)] = a + (b - a) * s;
  }
  // Rounding could leave the last parameter just beside b, and fitList compares it with the domain
  // end and the last breakpoint exactly.
  if (count > 1) t.back() = b;
  return t;
}

// Homogeneous control points (rat of -1) store coordinates times weight, so P is scaled by the
// weight already in the node; the weight itself is kept.
void setPoint(nu_spline* bs, nu_cnode* c, const double* P)
{
  const double w = bs->rat == -1 ? c->Pw[bs->dim] : 1.0;
  for (int x = 0; x < 3; ++x) c->Pw[x] = P[x] * w;
}

// One list's fit on its spline; false when the system cannot be set up.
// short_of_data is set when a span holds less than two data weights.
bool fitList(nu_spline* bs, double** pts, double** nmls, int count, const int* h, const std::vector<double>& t,
             const std::vector<double>& b, bool* short_of_data)
{
  // The end control points get their positions before the system is built, because nu_mvls_fix
  // then holds them. The last one is n + m - 1 steps from node0: one span of degree 3 has four
  // control points and takes three steps.
  setPoint(bs, bs->node0, pts[0]);
  nu_cnode* lastNode = bs->node0;
  for (int i = 1; i < bs->n + bs->m; ++i) lastNode = lastNode->next;
  setPoint(bs, lastNode, pts[count - 1]);
  int status = 0, cleanup = 0;
  nu_mvls* ls = nu_mvls_ob(O(bs), 0, &status);
  if (!ls) return false;
  // Indices of the two control points held fixed; last must name the same point that lastNode
  // reached above.
  int first = 0, last = bs->n + bs->m - 1;
  nu_mvls_con_mx(ls, 0, &first, &status);
  nu_mvls_con_mx(ls, 0, &last, &status);
  nu_mvls_fix(ls, &status);
  if (status != 0) {
    // The system is owned here, so this early return has to destroy it as the normal path does.
    nu_mvls_db(&ls, &cleanup);
    return false;
  }
  const double end = *bs->noden->t;
  for (int i = 0; i < count; ++i) {
    const int f = h ? flagIndex(h[i]) : 0;
    status = 0;
    nu_mvls_at_pt_s(ls, pts[i], 0, &t[static_cast<std::size_t>(i)], kPointWeight[f], &status);
    if (!nmls || !nmls[i]) continue;
    const bool atEnd = i == 0 || i == count - 1;
    if (!atEnd && kNormalWeight[f] == 0.0) continue;
    // The derivative order changes sign at the domain end, where no span follows on the right.
    const int order[1] = {t[static_cast<std::size_t>(i)] >= end ? -1 : 1};
    nu_mvls_peq_V_dot_D(ls, 1.0, nmls[i], 0, &t[static_cast<std::size_t>(i)], order, &status);
    // End normals become hard conditions, met exactly by the solution, while inner ones would only
    // be weighted into the least squares.
    if (atEnd)
      nu_mvls_submit_hc(ls, &status);
    else
      nu_mvls_submit_sc(ls, kNormalWeight[f], &status);
  }
  // A parameter strictly inside a span scores 2 and one on either end scores 1. With breakpoints
  // 0, 0.5, 1 and parameters 0, 0.3, 1 the first span scores 3 and the second only 1, so the
  // second is short. The flag is only ever raised here; the caller clears it before each pass.
  for (std::size_t s = 0; s + 1 < b.size(); ++s) {
    int score = 0;
    for (double ti : t) score += ti == b[s] || ti == b[s + 1] ? 1 : (ti > b[s] && ti < b[s + 1] ? 2 : 0);
    if (score < 2) *short_of_data = true;
  }
  status = 0;
  nu_mvls_solve(ls, &status);
  nu_mvls_db(&ls, &cleanup);
  // The control points have moved, so a stored bounding box no longer fits.
  nu_boxdel(O(bs));
  return status == 0;
}

// The first span holding t.
std::size_t spanOf(const std::vector<double>& b, double t)
{
  // A parameter on an inner breakpoint counts for the earlier span: with 0, 0.5, 1 the value 0.5
  // gives span 0. A parameter outside the breakpoints falls to the last span. At least two
  // breakpoints are required.
  for (std::size_t s = 0; s + 1 < b.size(); ++s)
    if (b[s] <= t && t <= b[s + 1]) return s;
  return b.size() - 2;
}

}  // namespace

int nu_side_list_concat(int pieces, const int* counts, double** const* pts, double** const* nmls, nu_side_list* out)
{
  if (!out) return 1;
  *out = nu_side_list{};
  int total = 0;
  // Uses the same conditions as the filling loop below, so the arrays have exactly the size that
  // loop fills.
  for (int j = 0; j < pieces; ++j) total += counts && counts[j] > 0 && pts && pts[j] ? counts[j] : 0;
  if (total <= 0) return 1;
  out->pts = allocate<double*>(total);
  out->nmls = allocate<double*>(total);
  out->h = allocate<int>(total);
  if (!out->pts || !out->nmls || !out->h) {
    // nu_side_list_free takes the block sizes from count, so it must be set before the partly
    // allocated list is freed.
    out->count = total;
    nu_side_list_free(out);
    return 1;
  }
  int q = 0;
  for (int j = 0; j < pieces; ++j) {
    const int c = counts && pts && pts[j] ? counts[j] : 0;
    for (int i = 0; i < c; ++i, ++q) {
      out->pts[q] = pts[j][i];
      out->nmls[q] = nmls && nmls[j] ? nmls[j][i] : nullptr;
      // Two pieces of three points give 1, 0, 1, 0, 0, 1. If the second piece starts with a
      // normal, the next test moves the flag at the joint forward and the result is 1, 0, 0, 1, 0,
      // 1.
      out->h[q] = (q == 0 || (i == c - 1 && c >= 2)) ? 1 : 0;
      if (i == 0 && q > 0 && out->nmls[q]) {
        out->h[q] = 1;
        out->h[q - 1] = 0;
      }
    }
  }
  out->count = q;
  if (q != total) {
    nu_side_list_free(out);
    return 1;
  }
  out->h[0] = 1;
  // Needed when the last piece is a single point without a normal, which the loop leaves at 0.
  out->h[q - 1] = 1;
  return 0;
}

// Frees the three arrays only; the points and normals they refer to belong to the pieces. The list
// is left empty, so freeing it again is harmless.
void nu_side_list_free(nu_side_list* list)
{
  if (!list) return;
  const int n = list->count;
  release(&list->pts, n);
  release(&list->nmls, n);
  release(&list->h, n);
  list->count = 0;
}

// Works in two stages on one loop. Until the distances are met, the spans are ranked by squared
// distance; afterwards distances are no longer measured and the squared dot products of normal and
// tangent drive the refinement. The result 1 or 2 on giving up depends on which stage was reached.
int nu_bs_cmp_fit_by_spans(double** const* pts, double** const* nmls, int k, const int* counts, int* const* h,
                           double dist_tol, double angle_tol, int max_spans, int bezier_degree, nu_spline** splines)
{
  if (!pts || !counts || !splines || k < 1) return 2;
  if (bezier_degree > 0)
    for (int l = 0; l < k; ++l) {
      nu_db_bs(&splines[l]);
      splines[l] = nu_bld_bs_Bez(3, 0, bezier_degree, 0, 0);
    }
  for (int l = 0; l < k; ++l)
    if (!splines[l] || splines[l]->dim != 3 || !splines[l]->node0 || !splines[l]->noden || counts[l] < 2 || !pts[l])
      return 2;
  const double a = *splines[0]->node0->t, bEnd = *splines[0]->noden->t;
  std::vector<std::vector<double>> t;
  // Computed once from the first spline's domain and used for all lists and passes; the knots
  // added later lie inside that domain and do not change it.
  for (int l = 0; l < k; ++l) t.push_back(chordParameters(pts[l], counts[l], a, bEnd));
  const bool haveNormals = nmls != nullptr;
  bool distancesMet = false;
  for (;;) {
    const std::vector<double> b = breakpoints(splines[0]);
    const int n = static_cast<int>(b.size()) - 1;
    std::vector<double> e(static_cast<std::size_t>(n), 0.0);
    bool shortOfData = false;
    for (int l = 0; l < k; ++l)
      if (!fitList(splines[l], pts[l], nmls ? nmls[l] : nullptr, counts[l], h ? h[l] : nullptr, t[static_cast<std::size_t>(l)], b,
                   &shortOfData))
        return distancesMet ? 1 : 2;
    if (shortOfData) return distancesMet ? 1 : 2;
    double P[4], D[4];
    if (!distancesMet) {
      double worst = 0.0;
      for (int l = 0; l < k; ++l)
        for (int i = 0; i < counts[l]; ++i) {
          const double ti = t[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)];
          nu_eval_bs_0(ti, splines[l], P);
          const double d2 = nu_v_dist(P, pts[l][i], 3) * nu_v_dist(P, pts[l][i], 3);
          double& es = e[spanOf(b, ti)];
          es = std::max(es, d2);
          worst = std::max(worst, d2);
        }
      // Squares are compared, and strictly, so a tolerance of 0 is never met.
      distancesMet = worst < dist_tol * dist_tol;
    }
    if (distancesMet) {
      double worst = 0.0;
      if (haveNormals)
        for (int l = 0; l < k; ++l)
          for (int i = 0; nmls[l] && i < counts[l]; ++i) {
            if (!nmls[l][i]) continue;
            const double ti = t[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)];
            nu_eval_bs_1(ti, splines[l], P, D);
            const double c = nu_v_dot(nmls[l][i], D, 3), dd = nu_v_dot(D, D, 3);
            double& es = e[spanOf(b, ti)];
            es = std::max(es, c * c);
            // Dividing by the squared tangent length makes the test independent of the
            // parametrization. A dot product of 0.2 with a tangent of length 2 gives 0.04 / 4 =
            // 0.01, which passes an angle_tol of 0.2, whose square is 0.04. A zero tangent has no
            // direction and is left out.
            if (dd > 0.0) worst = std::max(worst, c * c / dd);
          }
      if (worst < angle_tol * angle_tol) return 0;
    }
    std::vector<int> order(static_cast<std::size_t>(n));
    // order lists the span indices by rising error, while e is still read through it.
    nu_heap_sort_dk(e.data(), order.data(), n);
    const double limit = 0.8 * e[static_cast<std::size_t>(order.back())];
    int q = 0;
    // Errors 1, 9, 10, 3 give a limit of 8, so q = 2 and spans 2 and 1 are halved in that order.
    // With max_spans = 5 only one more span may be added, and just span 2 is halved.
    for (int r = n - 1; r >= 0 && e[static_cast<std::size_t>(order[static_cast<std::size_t>(r)])] > limit; --r) ++q;
    q = std::min(q, max_spans - n);
    if (q <= 0) return distancesMet ? 1 : 2;
    for (int r = 0; r < q; ++r) {
      const int s = order[static_cast<std::size_t>(n - 1 - r)];
      const double mid = 0.5 * (b[static_cast<std::size_t>(s)] + b[static_cast<std::size_t>(s + 1)]);
      // Every spline gets the same knot, which keeps the shared knot vector that the next pass
      // reads from splines[0]. The midpoints come from the copied breakpoints, so earlier
      // insertions do not shift the span indices.
      for (int l = 0; l < k; ++l) nu_bs_add_kn(mid, 1, splines[l]);
    }
  }
}

namespace {

constexpr int kPairs[2][2] = {{0, 2}, {3, 1}};

// Joins the two sides of pair p, their end flags 1 and their end normals
// the corner normals. false when a side's pieces cannot be joined (nothing
// left allocated).
bool joinPair(int p, double* const* corner_normals, const int* pieces, int* const* counts, double*** const* pts,
              double*** const* nmls, nu_side_list* lists)
{
  // The start and end corner of each side. Sides 0 and 2 run from corner 0 to 1 and from 3 to 2,
  // so the two sides of a pair run the same way and can share one parametrization.
  static const int kCorners[4][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}};
  for (int s = 0; s < 2; ++s) {
    const int side = kPairs[p][s];
    if (nu_side_list_concat(pieces[side], counts[side], pts[side], nmls ? nmls[side] : nullptr, &lists[s]) != 0) {
      // When the second side fails, the first one's list is already allocated and must go.
      if (s == 1) nu_side_list_free(&lists[0]);
      return false;
    }
    nu_side_list& L = lists[s];
    L.h[0] = L.h[L.count - 1] = 1;
    // Only the joined array's pointers are replaced; the pieces' own normals stay as they were.
    L.nmls[0] = corner_normals[kCorners[side][0]];
    L.nmls[L.count - 1] = corner_normals[kCorners[side][1]];
  }
  return true;
}

}  // namespace

// The pairs are handled one after the other, so if the second pair cannot be joined, the first has
// already been fitted in place.
int nu_bnd_pairs_fit(double* const* corner_normals, const int* pieces, double dist_tol, double angle_tol,
                     int* const* counts, double*** const* pts, double*** const* nmls, int max_u, int max_v,
                     nu_spline** splines)
{
  for (int p = 0; p < 2; ++p) {
    nu_side_list lists[2];
    if (!joinPair(p, corner_normals, pieces, counts, pts, nmls, lists)) return 1;
    double** P[2] = {lists[0].pts, lists[1].pts};
    double** N[2] = {lists[0].nmls, lists[1].nmls};
    int* H[2] = {lists[0].h, lists[1].h};
    const int C[2] = {lists[0].count, lists[1].count};
    nu_spline* pair[2] = {splines[kPairs[p][0]], splines[kPairs[p][1]]};
    // A bezier_degree of 0 keeps the given splines as the starting point, so they must already be
    // 3-D and share degree and knots within the pair.
    nu_bs_cmp_fit_by_spans(P, N, 2, C, H, dist_tol, angle_tol, p == 0 ? max_u : max_v, 0, pair);
    splines[kPairs[p][0]] = pair[0];
    splines[kPairs[p][1]] = pair[1];
    nu_side_list_free(&lists[0]);
    nu_side_list_free(&lists[1]);
  }
  return 0;
}

int nu_refit_bnd_pairs_fit(const int* pieces, double dist_tol, double* const* corner_normals, int* const* counts,
                           double*** const* pts, double*** const* nmls, nu_spline** splines)
{
  for (int p = 0; p < 2; ++p) {
    nu_side_list lists[2];
    if (!joinPair(p, corner_normals, pieces, counts, pts, nmls, lists)) return 1;
    const int C[2] = {lists[0].count, lists[1].count};
    double** P[2] = {lists[0].pts, lists[1].pts};
    double** N[2] = {lists[0].nmls, lists[1].nmls};
    int* H[2] = {lists[0].h, lists[1].h};
    nu_spline* pair[2] = {splines[kPairs[p][0]], splines[kPairs[p][1]]};
    const int st = nu_bs_cmp_lsq_fit_psets_dirs_nmls(2, C, P, nullptr, N, H, dist_tol, 0.1, 0.1, pair);
    // Both lists are freed before the status is tested, so a failed fit leaves none allocated.
    nu_side_list_free(&lists[0]);
    nu_side_list_free(&lists[1]);
    if (st != 0) return 2;
  }
  return 0;
}
