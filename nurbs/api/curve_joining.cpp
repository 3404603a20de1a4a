#include "nurbs/api/curve_joining.h"

#include "nurbs/api/multiple_knots.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

bool isPeriodic(nu_spline* bs) { return nu_get_form_bs(bs) > 1; }

// Clamps the end (side 1) or the start (-1) unless it is already clamped;
// false when it cannot be clamped.
bool clampEnd(nu_spline* bs, int side)
{
  return nu_q_bs_msek(bs, side == 1 ? 1 : 0) || nu_bs_mek(bs, side) == 0;
}

// Raises bs to degree m; false when a raise fails (bs is then as far as it
// got).
bool raiseTo(nu_spline* bs, int m, int& status)
{
  if (!clampEnd(bs, -1) || !clampEnd(bs, 1)) return false;
  while (bs->m < m) {
    nu_spline* up = nu_bs_deg_up(bs);
    if (!up) return false;
    status = nu_bs_transfer(bs, &up);
  }
  return true;
}

// The first derivative at the domain end (end 1) or start, in three
// coordinates (missing ones zero).
std::array<double, 3> endTangent(nu_spline* bs, int end)
{
  std::vector<double> P(static_cast<std::size_t>(bs->dim)), D(static_cast<std::size_t>(bs->dim));
  const double t = end ? *bs->noden->t : *bs->node0->t;
  std::array<double, 3> out{0, 0, 0};
  if (nu_eval_bs_1(t, bs, P.data(), D.data()) < 0) return out;
  for (int k = 0; k < bs->dim && k < 3; ++k) out[static_cast<std::size_t>(k)] = D[static_cast<std::size_t>(k)];
  return out;
}

// Mode 3 picks its smoothing from the angle at the joint.
int modeAtJoint(nu_spline* a, nu_spline* b, int mode)
{
  if (mode != 3) return mode;
  const std::array<double, 3> ta = endTangent(a, 1), tb = endTangent(b, 0);
  const double angle = nu_v_ang2(ta.data(), tb.data(), 3);
  if (angle < M_PI / 50) return 0;
  if (angle < M_PI / 20) return 1;
  return -1;
}

// Makes bs rational in the stored form of like (rat 1 or -1).
void makeRationalLike(nu_spline* bs, const nu_spline* like)
{
  nu_bs_make_rat(bs);
  if (like->rat == -1) nu_bs_to_hom(bs);
}

// The squared distances between the end points: start/start,
// start/end, end/start, end/end.
bool endDistances(nu_spline* a, nu_spline* b, std::array<double, 4>& d2)
{
  std::vector<double> a0(static_cast<std::size_t>(a->dim)), a1(a0), b0(a0), b1(a0);
  if (nu_set_pt_soe_bs(a, 0, a0.data()) || nu_set_pt_soe_bs(a, 1, a1.data()) ||
      nu_set_pt_soe_bs(b, 0, b0.data()) || nu_set_pt_soe_bs(b, 1, b1.data()))
    return false;
  const int dim = a->dim;
  d2 = {nu_v_dist2(a0.data(), b0.data(), dim), nu_v_dist2(a0.data(), b1.data(), dim),
        nu_v_dist2(a1.data(), b0.data(), dim), nu_v_dist2(a1.data(), b1.data(), dim)};
  return true;
}

// Which of the copies to reverse so that a's end meets b's start: bit 0
// a, bit 1 b; -1 when no rule applies.
int reversalsFor(bool t00, bool t01, bool t10, bool t11)
{
  if (t00 && t11) return 2;
  if (t00) return 1;
  if (t01 && !t10) return 3;
  if (t11) return 2;
  if (t10) return 0;
  return -1;
}

}  // namespace

int NUI_makeDegreeCompatible(nu_spline* a, nu_spline* b)
{
  if (!a || !b) return -1;
  if (a->m == b->m) return a->m;
  int status = 0;
  if (a->m < b->m) return raiseTo(a, b->m, status) ? status : -1;
  return raiseTo(b, a->m, status) ? b->m : -1;
}

int NUI_joinOrderedCurves(nu_spline* a, nu_spline** b, int mode, nu_spline** out)
{
  if (out) *out = nullptr;
  if (!a || !b || !*b || !out) return -3;
  nu_spline* B = *b;
  if (isPeriodic(a) || isPeriodic(B)) return -1;
  if (a->dim != B->dim) return -2;
  const int smoothing = modeAtJoint(a, B, mode);
  if (a->rat && !B->rat) makeRationalLike(B, a);
  if (B->rat && !a->rat) makeRationalLike(a, B);
  if (a->rat != B->rat) {
    // Both rational in different stored forms: real coordinates for both.
    if (a->rat == -1) nu_bs_to_real(a);
    if (B->rat == -1) nu_bs_to_real(B);
  }
  NUI_makeDegreeCompatible(a, B);
  if (a->m != B->m || !clampEnd(a, 1) || !clampEnd(B, -1)) return -3;
  const double joint = *a->noden->t;
  nu_bs_merge(a, b);
  if (smoothing >= 0 && smoothing <= 2) {
    a->node = nullptr;
    for (nu_cnode* c = a->node0; c && !a->node; c = c->next)
      if (std::fabs(*c->t - joint) <= NU_tol_knot) a->node = c;
    if (a->node) NUI_removeMultCnode(a, smoothing);
  }
  nu_set_form_bs_invalid(a);
  *out = a;
  return 0;
}

int NUI_joinCurves(nu_spline* a, nu_spline* b, int mode, int nearest, nu_spline** out)
{
  if (out) *out = nullptr;
  if (!a || !b || !out) return -5;
  if (a == b) return -1;
  if (isPeriodic(a) || isPeriodic(b)) return -2;
  if (a->dim != b->dim) return -3;
  std::array<double, 4> d2{};
  if (!endDistances(a, b, d2)) return -4;
  double tol = 0;
  NUI_getObjectTolerance(&tol);
  std::array<bool, 4> touch{};
  bool any = false;
  for (std::size_t i = 0; i < 4; ++i) any |= touch[i] = d2[i] < tol * tol;
  if (!any) {
    if (!nearest) return -4;
    std::size_t best = 0;
    for (std::size_t i = 1; i < 4; ++i)
      if (d2[i] < d2[best]) best = i;
    touch[best] = true;
  }
  const int reverse = reversalsFor(touch[0], touch[1], touch[2], touch[3]);
  if (reverse < 0) return -4;
  nu_spline* ca = nu_bs_copy(a, nullptr, nullptr);
  nu_spline* cb = nu_bs_copy(b, nullptr, nullptr);
  if (ca && (reverse & 1)) nu_bs_dir_rev(ca);
  if (cb && (reverse & 2)) nu_bs_dir_rev(cb);
  const int status = ca && cb ? NUI_joinOrderedCurves(ca, &cb, mode, out) : -3;
  if (status != 0) nu_db_bs(&ca);
  nu_db_bs(&cb);
  return status;
}

int NUI_joinCurveList(nu_list** holder, int mode, int nearest)
{
  if (!holder || !*holder) return -1;
  nu_list* list = *holder;
  if (list->length < 2) return -3;
  // Walks by position from the first entry; each join takes two entries
  // and appends one, so the pass ends.
  auto linkAt = [list](int i) {
    nu_link* k = list->link0;
    for (int j = 0; j < i; ++j) k = k->next;
    return k;
  };
  auto removeLink = [list](nu_link* k) {
    list->link = k;
    nu_del_link(list);
  };
  for (int r = 0; r < list->length - 1; ++r) {
    for (int s = r + 1; s < list->length; ++s) {
      nu_link* R = linkAt(r);
      nu_link* S = linkAt(s);
      auto* A = reinterpret_cast<nu_spline*>(R->object);
      auto* B = reinterpret_cast<nu_spline*>(S->object);
      if (!A || !B || A->id != NU_SPLINE_ID || B->id != NU_SPLINE_ID) continue;
      nu_spline* joined = nullptr;
      if (NUI_joinCurves(A, B, mode, nearest, &joined) != 0) continue;
      list->link = list->link0->prev;
      nu_add_link(list, O(joined), 1);
      removeLink(S);
      removeLink(R);
      // The entry that followed s now sits at s - 1; r's place is taken by
      // the entry after it.
      --r;
      break;
    }
  }
  list->link = list->link0;
  return 0;
}
