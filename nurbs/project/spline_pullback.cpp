/*
 * Fits a parameter-space spline to a 3-D spline by handing its first and last knots to the
 * pull-back; success is judged by whether a spline came back.
 */
#include "nurbs/project/spline_pullback.h"

#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/project/curve_pullback.h"

nu_spline* nu_pebs_ebs_fit(nu_spline* ebs, void* record, double tol, int* status)
{
  *status = -1;
  if (!ebs || !ebs->node0 || !ebs->noden || !record) return nullptr;
  nu_ob* object = *static_cast<nu_ob**>(record);
  nu_spline* result = nullptr;
  jxw_pullback(object, O(ebs), *ebs->node0->t, nullptr, nullptr, *ebs->noden->t, nullptr, nullptr, tol, 8, &result);
  if (result) *status = 1;
  return result;
}
