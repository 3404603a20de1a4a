/*
 * All three trims work on a curve copy made by curveCopy, and each helper that divides the copy
 * takes it over or hands back what is left. Cutting rests on nu_crv_div, which returns the part
 * before the parameter and leaves the part after it in the curve passed in. The face trim instead
 * walks a ring of break records and trims one new piece per interval kept. Pieces end up in an
 * owning list or, when there is just one, as a bare curve.
 */
#include "nurbs/api/high_level_trims.h"

#include "nurbs/api/high_level_conversions.h"
#include "nurbs/api/high_level_frame.h"
#include "nurbs/brep/crossing_records.h"
#include "nurbs/brep/curve_boundary_breaks.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_predicates.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/closest_curve_points.h"

#include <algorithm>
#include <utility>

namespace {

// --- curve copies ------------------------------------------------------------

// A curve copy of the object, or null.
nu_curve* curveCopy(nu_ob* ob)
{
  nu_ob* crv = nullptr;
  if (Nu_convert_to_crv(ob, &crv) != 0 || !crv) {
    // A failed conversion may still have left an object in crv, so it is released here too.
    nu_delete(&crv);
    return nullptr;
  }
  return as<nu_curve>(crv);
}

bool closestParameter(nu_curve* crv, const double* P, double* t)
{
  int status = 0;
  return nu_cls_pt_crv(crv, P, t, &status) == 1;
}

void dropCurve(nu_curve* crv)
{
  if (crv) nu_db_crv(&crv);
}

// Moves the part of *rest before t into the returned curve (null when
// there is none); *rest keeps the part after t (null when none is left).
nu_curve* splitOff(nu_curve** rest, double t)
{
  if (!*rest) return nullptr;
  nu_curve* before = nu_crv_div(*rest, t);
  // A cut at the end returns the curve itself. Clearing *rest keeps the same curve from having two
  // owners.
  if (before == *rest) *rest = nullptr;
  return before;
}

// The part from t1 to the end followed by the part from the start to t2
// (t2 < t1); either part may be missing.
nu_curve* acrossClosingPoint(nu_curve* copy, double t1, double t2)
{
  // With domain [0, 10], t1 = 8 and t2 = 3: head becomes [0, 3], the next split drops [3, 8], and
  // copy keeps [8, 10], to which head is appended. The cut at t2 has to come first because it is
  // the smaller parameter.
  nu_curve* head = splitOff(&copy, t2);
  dropCurve(splitOff(&copy, t1));
  if (!copy) return head;
  if (!head) return copy;
  nu_crv_combine(copy, head);
  dropCurve(head);
  return copy;
}

// Consumes the copy. For t1 = 3 and t2 = 7 on [0, 10] it drops [0, 3], keeps [3, 7] and drops [7,
// 10].
nu_curve* between(nu_curve* copy, double t1, double t2)
{
  dropCurve(splitOff(&copy, t1));
  nu_curve* piece = splitOff(&copy, t2);
  dropCurve(copy);
  return piece;
}

// A new list owning the pieces of the copy over the intervals of the break
// ring that are not outside the face.
nu_list* piecesInside(nu_curve* copy, nu_cvxbnd* breaks)
{
  double d[2] = {0, 0};
  nu_domain(O(copy), d);
  nu_list* list = as<nu_list>(nu_create(NU_LIST_ID));
  // A record describes the interval up to its successor, so the last one only closes the last
  // interval. Records at 0, 2, 5 and 10 with the second marked 2 (outside) give the pieces [0, 2]
  // and [5, 10].
  for (nu_cvxbnd* rec = breaks; rec->next != breaks; rec = rec->next) {
    if (rec->piece == 2) continue;
    const double a = rec->t, b = rec->next->t;
    const bool within = a >= d[0] - NU_tol_knot && b <= d[1] + NU_tol_knot;
    nu_curve* piece = within ? nu_crv_trim(copy, a, b) : nu_crv_copy(copy, nullptr);
    if (piece) nu_add_link(list, O(piece), 1);
  }
  return list;
}

// The only member of the list taken out of it (the list deleted).
nu_ob* soleMember(nu_list* list)
{
  nu_ob* member = list->link0->object;
  // Without clearing the flag, deleting the list would delete the member with it. The list must
  // not be empty.
  list->link0->owned = 0;
  nu_ob* ob = O(list);
  nu_delete(&ob);
  return member;
}

}  // namespace

int Nu_trim_crv_pt(nu_ob* curve, const double* P, const double* t, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!curve || (!P && !t)) return -2;
  if (curve->id != NU_SPLINE_ID && curve->id != NU_CURVE_ID) return -3;
  nu_curve* copy = curveCopy(curve);
  if (!copy) return -4;
  double cut = 0;
  // A given parameter wins over P, which is then not looked at.
  if (t) {
    cut = *t;
  } else if (!closestParameter(copy, P, &cut)) {
    dropCurve(copy);
    return -5;
  }
  double d[2] = {0, 0};
  nu_domain(O(copy), d);
  if (cut < d[0] - NU_tol_knot || cut > d[1] + NU_tol_knot) {
    dropCurve(copy);
    return -6;
  }
  cut = std::clamp(cut, d[0], d[1]);
  nu_curve* before = nu_crv_div(copy, cut);
  if (!before || before == copy) {
    // Whether before is null or the copy itself, copy still holds the whole curve, so one release
    // is enough.
    dropCurve(copy);
    return before ? -8 : -7;
  }
  nu_ob* parts[2] = {O(before), O(copy)};
  // Both parts are checked before a list owns them, and only when result checking is switched on.
  if (Nu_get_check_status() && (nu_check(parts[0]) != 0 || nu_check(parts[1]) != 0)) {
    nu_delete(&parts[0]);
    nu_delete(&parts[1]);
    return -99;
  }
  nu_list* list = as<nu_list>(nu_create(NU_LIST_ID));
  nu_add_link(list, parts[0], 1);
  nu_add_link(list, parts[1], 1);
  *result = O(list);
  return 0;
}

int Nu_trim_crv_2pt(nu_ob* curve, const double* P1, const double* P2, double t1, double t2, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!curve) return -2;
  nu_curve* copy = curveCopy(curve);
  if (!copy) return -3;
  // Equality is exact and means "use the points", so a whole closed curve is asked for with its
  // two domain ends, not with one parameter twice.
  if (t1 == t2) {
    if (!P1 || !P2) {
      dropCurve(copy);
      return -4;
    }
    if (!closestParameter(copy, P1, &t1) || !closestParameter(copy, P2, &t2) || t1 == t2) {
      dropCurve(copy);
      return -5;
    }
  }
  const bool closed = nu_q_crv_clsd(copy) != 0;
  // On an open curve 7 and 3 become 3 and 7; on a closed one the order is kept, since it selects
  // the piece across the closing point.
  if (!closed && t2 < t1) std::swap(t1, t2);
  double d[2] = {0, 0};
  nu_domain(O(copy), d);
  if (t1 < d[0] || t1 > d[1] || t2 < d[0] || t2 > d[1]) {
    dropCurve(copy);
    return -6;
  }
  // Either helper takes over the copy, so it must not be released afterwards, even when no piece
  // comes back.
  nu_curve* piece = t1 < t2 ? between(copy, t1, t2) : acrossClosingPoint(copy, t1, t2);
  if (!piece) return -7;
  *result = O(piece);
  return nu__hl_check_result(result);
}

int Nu_trim_crv_face_bnd(nu_ob* curve, nu_face* face, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!curve || !face) return -2;
  nu_curve* copy = curveCopy(curve);
  if (!copy) return -3;
  int status = 0;
  // The breaks are computed on the copy, so their parameters fit the curve that piecesInside
  // trims.
  nu_cvxbnd* breaks = nu_crv_x_bnds(face, O(copy), nu__hl_object_tolerance(), &status);
  if (!breaks || status != 0) {
    nu_dbl_cvxbnd(&breaks);
    dropCurve(copy);
    return -4;
  }
  nu_list* list = piecesInside(copy, breaks);
  nu_dbl_cvxbnd(&breaks);
  dropCurve(copy);
  // Tested before soleMember, which reads the first link without checking it.
  if (list->length == 0) {
    nu_ob* ob = O(list);
    nu_delete(&ob);
    return -5;
  }
  *result = list->length == 1 ? soleMember(list) : O(list);
  return nu__hl_check_result(result);
}
