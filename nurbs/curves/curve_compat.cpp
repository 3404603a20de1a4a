/*
 * Splits curves at parameter values and brings a set of curves to common junctions and then common
 * knots. Control runs upward: nu_crv_compat first calls nu_crv_compat_nbs, which aligns the
 * domains, merges the interior junctions and has nu_crv_refine cut each curve at the merged
 * values. Only then do pieces with the same position correspond, so the knot exchange depends on
 * that order. The curves are changed in place, and a failure does not undo earlier changes.
 */
#include "nurbs/curves/curve_compat.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/knot_compatibility.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_division.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double startOf(const nu_spline* s) { return *s->node0->t; }
double endOf(const nu_spline* s) { return *s->noden->t; }

// The start knots of the second to last splines.
std::vector<double> innerJunctions(const nu_curve* crv)
{
  std::vector<double> out;
  // The chain may be a ring, so the walk ends at null or on returning to the head.
  for (nu_spline* s = crv->bs0->next; s && s != crv->bs0; s = s->next) out.push_back(startOf(s));
  return out;
}

}  // namespace

int nu_crv_refine(nu_curve* crv, double tol, int n, const double* values)
{
  double d[2];
  if (nu_dom_def_crv(crv, d) != 0) return 0;
  if (tol < 0) tol = d[1] - d[0] > 1.0 ? NU_tol_knot * (d[1] - d[0]) : NU_tol_knot;
  nu_spline* first = crv->bs0;
  nu_spline* last = first->prev ? first->prev : first;
  nu_spline* cur = first;
  for (int i = 0; i < n; ++i) {
    const double v = values[i];
    while (v - tol <= startOf(cur) && cur != first) cur = cur->prev;
    while (v + tol >= endOf(cur) && cur != last) cur = cur->next;
    // A value within tol of a junction is skipped, so existing junctions are not cut again: with
    // splines [0, 1] and [1, 2], value 1 moves cur to the second, where 1 < 1 - tol fails.
    if (!(startOf(cur) < v - tol && v + tol < endOf(cur))) continue;
    nu_spline* piece = nu_bs_div(cur, v);
    if (!piece || piece == cur) return ~i;
    ++crv->nbs;
    // The returned piece lies before cur, so it becomes the head when the first spline is cut; cur
    // keeps the right part, where the next ascending value is sought.
    if (cur == first) crv->bs0 = first = piece;
    nu_set_form_crv_invalid(crv);
  }
  return 0;
}

int nu_crv_compat_nbs(int count, nu_curve** curves)
{
  if (count <= 0) return 0;
  if (!curves) return ~0;
  for (int i = 0; i < count; ++i)
    if (!curves[i] || !curves[i]->bs0) return ~i;
  int most = curves[0]->nbs;
  for (int i = count - 1; i >= 1; --i) {
    if (nu_get_form_crv(curves[i]) == -1) nu_crv_re_par(startOf(curves[i]->bs0), curves[i]);
    most = std::max(most, curves[i]->nbs);
  }
  double d[2], e[2];
  nu_dom_def_crv(curves[0], d);
  double tol = d[1] - d[0] < 1.0 ? NU_tol_knot : NU_tol_knot * (d[1] - d[0]);
  bool differ = false;
  for (int i = 1; i < count; ++i) {
    nu_dom_def_crv(curves[i], e);
    differ = differ || std::fabs(e[0] - d[0]) > tol || std::fabs(e[1] - d[1]) > tol;
  }
  if (differ) {
    for (int i = 0; i < count; ++i) nu_crv_chv_ln(curves[i], 0.0, 1.0);
    // Every domain now has length 1, so the length-scaled tolerance no longer applies.
    tol = NU_tol_knot;
  }
  if (most <= 1 || count <= 1) return 0;
  std::vector<double> merged = innerJunctions(curves[count - 1]);
  for (int i = count - 2; i >= 0; --i) {
    const std::vector<double> other = innerJunctions(curves[i]);
    // Sized for no coincidences, then cut to the count written; a negative count leaves the set
    // empty.
    std::vector<double> out(merged.size() + other.size());
    const int written = nu_merge_sorted_arrays(tol, merged.data(), static_cast<int>(merged.size()), other.data(),
                                               static_cast<int>(other.size()), out.data());
    out.resize(static_cast<std::size_t>(std::max(written, 0)));
    merged.swap(out);
  }
  for (int i = count - 1; i >= 0; --i)
    if (nu_crv_refine(curves[i], tol, static_cast<int>(merged.size()), merged.data()) != 0) return ~i;
  return 0;
}

int nu_crv_compat(int count, nu_curve** curves)
{
  const int r = nu_crv_compat_nbs(count, curves);
  if (r != 0 || count < 2) return r;
  double d[2] = {0, 0};
  nu_dom_def_crv(curves[0], d);
  const double eps = 0.5 * NU_tol_knot * std::max(1.0, d[1] - d[0]);
  int pieces = curves[count - 1]->nbs;
  for (int i = 0; i < count; ++i) pieces = std::min(pieces, curves[i]->nbs);
  std::vector<nu_spline*> piece(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) piece[static_cast<std::size_t>(i)] = curves[i]->bs0;
  bool failed = false;
  for (int k = 0; k < pieces; ++k) {
    // The last curve's piece gathers every other piece's knots, then hands
    // the union back to all of them.
    nu_spline* last = piece[static_cast<std::size_t>(count - 1)];
    // One sweep is not enough: with three curves, curve 1 meets the last before curve 0's knots
    // have arrived, and gets them in the second sweep.
    for (int pass = 0; pass < 2; ++pass)
      for (int i = count - 2; i >= 0; --i)
        failed = nu_bs_compat_eps(last, eps, piece[static_cast<std::size_t>(i)], eps) != 0 || failed;
    for (auto& s : piece) s = s->next ? s->next : s;
  }
  // Done after a failed pair too, since pieces may already have changed.
  for (int i = 0; i < count; ++i) {
    nu_boxdel(O(curves[i]));
    nu_set_form_crv_invalid(curves[i]);
  }
  return failed ? 1 : 0;
}
