// Bezier points of a span are blossom values at the span's end knots:
// B_i = f(a, ..., a, b, ..., b) with i arguments b.
#include "nurbs/curves/bezier_spans.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/scratch_block.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/span_blossom.h"

#include <vector>

namespace {

// Homogeneous Bezier points of the current span into out (m + 1 rows of
// width doubles, row i at rows[i]); *a and *b receive the span's ends.
// False when the span cannot be converted.
bool spanBezierPoints(const nu_spline* bs, double* const* rows, double* a, double* b)
{
  const nu_cnode* k = bs->node;
  if (!k || bs->n <= 0 || bs->m < 1 || !k->next || k->t == k->next->t) return false;
  const int m = bs->m, width = nu_bs_width(bs);
  // One block holds the 2m span knots, the m + 1 loaded points, equal room for the blossom's work
  // and its m arguments. K[m - 1] and K[m] are the span's ends.
  nu_scratch_block<> work(static_cast<std::size_t>(2 * m + 2 * (m + 1) * width + m));
  double* K = work.data();
  double* P = K + 2 * m;
  double* tmp = P + (m + 1) * width;
  double* u = tmp + (m + 1) * width;
  if (nu__span_load(bs, k, K, P) != 0 || !(K[m] > K[m - 1])) return false;
  *a = K[m - 1];
  *b = K[m];
  for (int i = 0; i <= m; ++i) {
    // For a quadratic span the argument lists are (a, a), (a, b) and (b, b).
    for (int j = 0; j < m; ++j) u[j] = j < m - i ? *a : *b;
    nu__span_blossom(K, P, m, width, u, tmp, rows[i]);
  }
  return true;
}

// Rows of the m + 1 control points of a Bezier from node0.
std::vector<double*> bezierRows(const nu_spline* bez)
{
  std::vector<double*> rows;
  // Stops at m + 1 points or at the end of the list; callers compare the size with m + 1 to detect
  // an incomplete Bezier.
  for (nu_cnode* c = bez->node0; c && static_cast<int>(rows.size()) <= bez->m; c = c->next) rows.push_back(c->Pw);
  return rows;
}

void toReal(double* p, int dim)
{
  const double w = p[dim];
  if (w != 0.0 && w != 1.0) nu_V_aA(1.0 / w, p, p, dim);
}

}  // namespace

nu_spline* nu_bs_sp_to_Bez(nu_spline* bs, nu_spline* reuse)
{
  if (!bs || !bs->node || bs->n <= 0 || !bs->node->next || bs->node->t == bs->node->next->t) return nullptr;
  // A reused spline must match in degree, width and span count, since its nodes are filled in
  // place. On a later failure it stays with the caller, while a pooled one is given back.
  if (reuse && (reuse->m != bs->m || reuse->n != 1 || nu_bs_width(reuse) != nu_bs_width(bs) ||
                !reuse->node0 || !reuse->noden))
    return nullptr;
  nu_spline* bez = reuse ? reuse : nu_Bez_get(bs->m, bs->rat, bs->ctype, bs->dim);
  bez->dim = bs->dim;
  bez->ctype = bs->ctype;
  std::vector<double*> rows = bezierRows(bez);
  double a = 0, b = 0;
  if (static_cast<int>(rows.size()) != bs->m + 1 || !spanBezierPoints(bs, rows.data(), &a, &b)) {
    if (!reuse) nu_Bez_ret(&bez);
    return nullptr;
  }
  // The blossom points are homogeneous, so a rational result is marked -1 first; nu_bs_to_real
  // then converts from that state when the source holds real points.
  bez->rat = bs->rat ? -1 : 0;
  *bez->node0->t = a;
  *bez->noden->t = b;
  bez->node = bez->node0;
  nu_set_form_bs_invalid(bez);
  if (bs->rat == 1) nu_bs_to_real(bez);
  nu_boxdel(O(bez));
  return bez;
}

int nu_bs_sp_to_Bez_ary(nu_spline* bs, void* out, int flag)
{
  if (!bs || !out || !bs->node || !bs->node->next || bs->node->t == bs->node->next->t) return 1;
  const int m = bs->m, width = nu_bs_width(bs);
  // The limit of 50 applies to the contiguous layout, in which row i starts at i * width. With
  // flag set, out is an array of m + 1 row pointers supplied by the caller.
  if (!flag && m > 50) return 1;
  std::vector<double*> rows(static_cast<std::size_t>(m + 1));
  for (int i = 0; i <= m; ++i)
    rows[i] = flag ? static_cast<double**>(out)[i] : static_cast<double*>(out) + i * width;
  double a = 0, b = 0;
  if (!spanBezierPoints(bs, rows.data(), &a, &b)) return 1;
  if (bs->rat == 1)
    for (double* p : rows) toReal(p, bs->dim);
  return 0;
}

int nu_bs_Bez_spans(nu_spline* bs)
{
  if (!bs || !bs->node0 || !bs->noden) return 0;
  nu_bs_end_trim(*bs->node0->t, *bs->noden->t, bs);
  // The distinct interior knots are gathered before the first insertion, because inserting changes
  // the list being walked.
  std::vector<double> interior;
  for (const nu_cnode* c = bs->node0->next; c && c != bs->noden; c = c->next)
    if (c->t != c->prev->t && (interior.empty() || interior.back() != *c->t)) interior.push_back(*c->t);
  for (double t : interior) nu_bs_add_knot(t, bs->m, bs, NU_tol_knot);
  bs->node = bs->node0;
  return nu_boxdel(O(bs));
}

int nu_Bez01_spl_r(nu_spline* bez, double x)
{
  if (!bez) return 0;
  const int m = bez->m, width = nu_bs_width(bez);
  std::vector<double*> P = bezierRows(bez);
  if (static_cast<int>(P.size()) != m + 1) return -1;
  // De Casteljau steps in place, keeping the part [x, 1]. k runs upwards so that P[k + 1] is still
  // the value of the previous pass. For the values 0, 0, 1 and x = 0.5 the passes give 0, 0.5, 1
  // and then 0.25, 0.5, 1.
  for (int i = 0; i < m; ++i)
    for (int k = 0; k < m - i; ++k) nu_V_aApbB(x, P[k + 1], 1.0 - x, P[k], P[k], width);
  return nu_boxdel(O(bez));
}

int nu_Bez01_spl_l(nu_spline* bez, double x)
{
  if (!bez) return 0;
  const int m = bez->m, width = nu_bs_width(bez);
  std::vector<double*> P = bezierRows(bez);
  if (static_cast<int>(P.size()) != m + 1) return -1;
  // The mirror case keeps [0, x]: k runs downwards so that P[k - 1] is still old, and 0, 0, 1 at x
  // = 0.5 becomes 0, 0, 0.25.
  for (int i = 0; i < m; ++i)
    for (int k = m; k > i; --k) nu_V_aApbB(x, P[k], 1.0 - x, P[k - 1], P[k], width);
  return nu_boxdel(O(bez));
}

namespace {

void splitAt(nu_spline* bez, double x, bool keepRight)
{
  if (!bez || !bez->node0 || !bez->noden) return;
  const double a = *bez->node0->t, b = *bez->noden->t;
  if (!(b > a)) return;
  const bool real = bez->rat == 1;
  // The split mixes whole rows linearly, weight included, which is valid for homogeneous points;
  // real points are converted first and restored afterwards.
  if (real) nu_bs_to_hom(bez);
  // Maps x to the unit interval of the split functions: x = 3 on [2, 6] gives 0.25.
  const double local = (x - a) / (b - a);
  if (keepRight) {
    *bez->node0->t = x;
    nu_Bez01_spl_r(bez, local);
  } else {
    *bez->noden->t = x;
    nu_Bez01_spl_l(bez, local);
  }
  if (real) nu_bs_to_real(bez);
}

}  // namespace

void nu_Bez_spl_r(nu_spline* bez, double x) { splitAt(bez, x, true); }
void nu_Bez_spl_l(nu_spline* bez, double x) { splitAt(bez, x, false); }

nu_spline* nu_Bez_copy(const nu_spline* bez, nu_spline* target)
{
  if (!bez || !bez->node0 || !bez->noden) return nullptr;
  if (target && (target->m != bez->m || target->n != 1 || !target->node0 || !target->noden))
    return nullptr;
  const int width = nu_bs_width(bez);
  if (target && nu_bs_width(target) != width) return nullptr;
  nu_spline* out = target;
  if (out) {
    out->ctype = bez->ctype;
    out->rat = bez->rat;
    out->dim = bez->dim;
    // Sub-structures of the target, such as a cached arc length, belong to its former shape.
    nu_sub_str_clr(&out->sub);
  } else {
    out = nu_Bez_get(bez->m, bez->rat, bez->ctype, bez->dim);
    // Without a source box there are no bounds to copy, so the new spline gives up its own.
    if (!bez->box) nu_ret_box(&out->box, out->dim);
  }
  out->form = nu_get_form_bs(const_cast<nu_spline*>(bez));
  out->node = out->node0;
  *out->node0->t = *bez->node0->t;
  *out->noden->t = *bez->noden->t;
  const nu_cnode* s = bez->node0;
  for (nu_cnode* d = out->node0; s && d; s = s->next, d = d->next) nu_V_copy(s->Pw, d->Pw, width);
  if (bez->box && out->box) {
    nu_V_copy(bez->box->min, out->box->min, bez->dim);
    nu_V_copy(bez->box->max, out->box->max, bez->dim);
  }
  return out;
}

namespace {

// Steps k nodes from c along u (alongU) or v.
nu_snode* stepGrid(nu_snode* c, int k, bool alongU)
{
  for (int i = 0; i < k && c; ++i) c = alongU ? c->unext : c->vnext;
  return c;
}

nu_spline* boundaryBezier(int end, nu_surface* srf, nu_spline* bez, bool alongV)
{
  if (!srf || !srf->node0) return nullptr;
  const int degree = alongV ? srf->mv : srf->mu;
  const int width = nu_srf_width(srf);
  const int rat = nu_srf_homogeneous(srf) ? -1 : nu_srf_rational(srf) ? 1 : 0;
  if (bez && (bez->m != degree || bez->n != 1 || nu_bs_width(bez) != width || !bez->node0 || !bez->noden))
    return nullptr;
  // The far boundary lies as many steps across the curve's direction as the degree there, which
  // fits a surface of a single Bezier patch. next is one step along the curve and supplies the end
  // knot.
  nu_snode* start = end == 0 ? srf->node0 : stepGrid(srf->node0, alongV ? srf->mu : srf->mv, alongV);
  nu_snode* next = stepGrid(srf->node0, 1, alongV ? false : true);
  if (!start || !next) return nullptr;
  nu_spline* out = bez ? bez : nu_Bez_get(degree, rat, 0, srf->dim);
  out->rat = rat;
  out->dim = srf->dim;
  *out->node0->t = alongV ? *srf->node0->v : *srf->node0->u;
  *out->noden->t = alongV ? *next->v : *next->u;
  nu_snode* s = start;
  for (nu_cnode* c = out->node0; c && s; c = c->next, s = alongV ? s->vnext : s->unext) nu_V_copy(s->Pw, c->Pw, width);
  out->node = out->node0;
  nu_set_form_bs_invalid(out);
  nu_boxdel(O(out));
  return out;
}

}  // namespace

// A curve at constant u runs in v, so its degree is mv; end 0 takes the first boundary, other
// values the far one.
nu_spline* nu_bs_Bez_ukn(int end, nu_surface* srf, nu_spline* bez) { return boundaryBezier(end, srf, bez, true); }
nu_spline* nu_bs_Bez_vkn(int end, nu_surface* srf, nu_spline* bez) { return boundaryBezier(end, srf, bez, false); }
