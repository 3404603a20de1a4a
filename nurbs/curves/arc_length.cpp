/*
 * Measures the length of curves and keeps the result attached to the spline it belongs to.
 * nu_len_crv adds up nu_len_bs over the splines, which adds up nu_len_sp over the spans; a span is
 * measured as a chord, as a circular arc or by integrating the speed. The tolerance is divided
 * among the parts on the way down. nu_len_bs files its total and span lengths on the spline's
 * sub-structure list and returns that total again while its tolerance is tight enough.
 */
#include "nurbs/curves/arc_length.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/numerical_integration.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/power_form.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Key of the length record in the sub-structure list; adding, finding, removing and the destroyer
// must all use the same one.
constexpr int kLengthKind = 21;

void destroyLengthRecord(void** data, int)
{
  auto* record = static_cast<nu_lbs*>(*data);
  nu_db_lbs(&record);
  *data = nullptr;
}

// The real coordinates of a control point.
std::vector<double> realPoint(const nu_spline* bs, const double* Pw)
{
  // Only homogeneous points are divided by their weight; a zero weight leaves the coordinates as
  // stored.
  std::vector<double> P(Pw, Pw + bs->dim);
  if (bs->rat == -1 && Pw[bs->dim] != 0.0) nu_V_aA(1.0 / Pw[bs->dim], P.data(), P.data(), bs->dim);
  return P;
}

// Integrand for nu_len_seg_Rom: the length of the first derivative at t. The point and derivative
// buffers hold dim + 1 doubles to leave room for a weight, on the stack up to 8 and in vectors
// beyond.
double speed(double t, void* data)
{
  auto* bs = static_cast<nu_spline*>(data);
  double P[8], D[8];
  std::vector<double> bigP, bigD;
  double* p = P;
  double* d = D;
  if (bs->dim + 1 > 8) {
    bigP.resize(static_cast<std::size_t>(bs->dim + 1));
    bigD.resize(static_cast<std::size_t>(bs->dim + 1));
    p = bigP.data();
    d = bigD.data();
  }
  nu_cpoint chain[2];
  nu_set_cp1(&chain[0], &chain[1], p, d);
  if (bs->ctype == NU_POWER || bs->ctype == NU_POWER01) {
    if (bs->rat == 0)
      nu_eval_pow_dP(t, bs, d);
    else
      nu_eval_pow(t, 1, bs, chain);
  } else {
    nu_eval_span(t, 1, bs, chain);
  }
  return nu_v_len(d, bs->dim);
}

}  // namespace

nu_lbs* nu_bld_lbs(double tol)
{
  auto* record = static_cast<nu_lbs*>(nu_al_mem(sizeof(nu_lbs)));
  record->tol = tol;
  record->len = 0.0;
  record->failed = 0;
  record->spans = nullptr;
  return record;
}

void nu_db_lbs(nu_lbs** record)
{
  if (!record || !*record) return;
  nu_lsp* first = (*record)->spans;
  for (nu_lsp* s = first; s;) {
    // The next pointer is read before the block is freed, and the walk ends at null or on
    // returning to the first span, so open and ring lists both work.
    nu_lsp* next = s->next == first ? nullptr : s->next;
    void* block = s;
    nu_dal_mem(&block, sizeof(nu_lsp));
    s = next;
  }
  void* block = *record;
  nu_dal_mem(&block, sizeof(nu_lbs));
  *record = nullptr;
}

nu_lbs* nu_lbs_of(const nu_spline* bs)
{
  if (!bs) return nullptr;
  // A copy of the head is passed, so the lookup cannot change the spline's own pointer.
  nu_sub_str* head = bs->sub;
  return static_cast<nu_lbs*>(nu_sub_str_get(&head, kLengthKind));
}

// Call this after changing a spline's shape: nu_len_bs checks only the tolerance of a stored
// record and would return the old length.
void nu_lbs_drop(nu_spline* bs)
{
  if (bs) nu_sub_str_del(&bs->sub, kLengthKind);
}

double nu_len_carc_3pt(const double* P0, const double* P1, const double* P2, int dim)
{
  const double a = nu_v_dist(P0, P1, dim), b = nu_v_dist(P1, P2, dim), c = nu_v_dist(P0, P2, dim);
  if (a * b <= NU_tol_dist2) return 0.0;
  const double cosine = (a * a + b * b - c * c) / (2.0 * a * b);
  // fabs guards the root when rounding lifts the squared cosine above 1.
  const double sine = std::sqrt(std::fabs(1.0 - cosine * cosine));
  // The angle at P1 gives the radius c / (2 sine) and the arc angle 2 acos(-cosine). For (1, 0),
  // (0, 1), (-1, 0), c = 2, cosine = 0 and sine = 1 give pi.
  if (sine >= NU_tol_machsqrt) return c * std::acos(std::clamp(-cosine, -1.0, 1.0)) / sine;
  // Without a usable sine, a flat angle at P1 means a straight piece, and an angle near 0 means
  // the ends meet: a full circle with diameter a.
  return cosine < 0.0 ? a + b : std::numbers::pi * a;
}

double nu_len_seg_Rom(nu_spline* bs, double t0, double t1, double tol, int* status)
{
  double length = 0.0;
  const int r = nu_integ_fn(speed, bs, t0, t1, tol, &length);
  if (status) *status = r;
  return length;
}

double nu_len_sp(nu_spline* bs, double tol, int* status)
{
  if (status) *status = 0;
  if (!bs || !bs->node || !bs->node->next || bs->node->t == bs->node->next->t) return 0.0;
  nu_cnode* c = bs->node;
  const double t0 = *c->t, t1 = *c->next->t;
  // The temporary vectors live until the whole expression ends, so their data pointers hold during
  // the call.
  if (bs->m == 1) return nu_v_dist(realPoint(bs, c->Pw).data(), realPoint(bs, c->next->Pw).data(), bs->dim);
  if (bs->ctype == NU_CIRCLE) {
    std::vector<double> P(static_cast<std::size_t>(3 * bs->dim));
    nu_eval_span_0(t0, bs, &P[0]);
    nu_eval_span_0(0.5 * (t0 + t1), bs, &P[static_cast<std::size_t>(bs->dim)]);
    nu_eval_span_0(t1, bs, &P[static_cast<std::size_t>(2 * bs->dim)]);
    return nu_len_carc_3pt(&P[0], &P[static_cast<std::size_t>(bs->dim)], &P[static_cast<std::size_t>(2 * bs->dim)],
                           bs->dim);
  }
  int r = 0;
  const double length = nu_len_seg_Rom(bs, t0, t1, tol, &r);
  // Reduced to 0 or 1 so that nu_len_bs can add it up as a count of failed spans.
  if (status) *status = r != 0 ? 1 : 0;
  return length;
}

double nu_len_bs(nu_spline* bs, double tol, int* count)
{
  if (!bs || !bs->node0 || !bs->noden) return 0.0;
  if (count) *count = 0;
  if (!(tol > 0.0)) tol = NU_tol_dist;
  if (nu_lbs* cached = nu_lbs_of(bs)) {
    // A record made with the same or a tighter tolerance is reused, with NU_tol_dist of slack.
    if (cached->tol - NU_tol_dist < tol) {
      if (count) *count = cached->failed;
      return cached->len;
    }
    auto* old = static_cast<nu_lbs*>(nu_sub_str_rem(&bs->sub, kLengthKind));
    nu_db_lbs(&old);
  }
  nu__sub_str_set_destroyer(kLengthKind, destroyLengthRecord);
  nu_lbs* record = nu_bld_lbs(tol);
  nu_sub_str_add(&bs->sub, record, kLengthKind, static_cast<int>(sizeof(nu_lbs)), 0);
  const double spanTol = tol / std::max(bs->n, 1);
  const bool convert = bs->ctype != NU_POWER && bs->ctype != NU_POWER01 && bs->m > 1 && bs->ctype != NU_CIRCLE;
  nu_spline* pow = nullptr;
  double total = 0.0;
  nu_lsp* last = nullptr;
  nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n && c && c->next; ++i, c = c->next) {
    // Neighbouring nodes sharing one knot pointer bound an empty span, which gets no entry in the
    // record.
    if (c->t == c->next->t) continue;
    // nu_len_sp measures the span at bs->node, so the node is moved here and stays at the last
    // measured span.
    bs->node = c;
    int status = 0;
    double length = 0.0;
    if (convert) {
      nu_spline* converted = nu_bs_sp_to_pow(bs, pow, nullptr);
      if (converted) {
        // pow changes only on success, so an earlier conversion is still reused and finally
        // released.
        pow = converted;
        length = nu_len_sp(pow, spanTol, &status);
      } else {
        length = nu_len_sp(bs, spanTol, &status);
      }
    } else {
      length = nu_len_sp(bs, spanTol, &status);
    }
    record->failed += status;
    last = nu_bld_lsp(last, c);
    last->len = length;
    if (!record->spans) record->spans = last;
    total += length;
  }
  if (pow) nu_Bez_ret(&pow);
  record->len = total;
  if (count) *count = record->failed;
  return total;
}

double nu_len_crv(nu_curve* crv, double tol, int* count)
{
  if (!crv || !crv->bs0) return 0.0;
  if (count) *count = 0;
  tol = std::max(tol, NU_tol_dist) / std::max(crv->nbs, 1);
  double total = 0.0;
  nu_spline* s = crv->bs0;
  for (int i = 0; i < crv->nbs && s; ++i, s = s->next) {
    // Starts at 0 because nu_len_bs leaves it unwritten for a spline without nodes. The count here
    // is of splines with failures, not spans.
    int failed = 0;
    total += nu_len_bs(s, tol, &failed);
    if (failed && count) ++*count;
    if (s->next == crv->bs0) break;
  }
  return total;
}
