#include "nurbs/api/curve_intersections.h"

#include "nurbs/api/curve_editing.h"
#include "nurbs/api/delete_helpers.h"
#include "nurbs/api/object_copies.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/cci/curve_surface_intersection.h"
#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/spline_division.h"

#include <vector>

namespace {

// A curve to intersect: the given curve, or a temporary curve around a
// spline (the spline itself when it stands alone, else a copy of it).
class CurveArg {
public:
  explicit CurveArg(nu_ob* ob)
  {
    if (!ob) return;
    if (ob->id == NU_CURVE_ID) {
      crv_ = reinterpret_cast<nu_curve*>(ob);
      return;
    }
    if (ob->id != NU_SPLINE_ID) return;
    auto* bs = reinterpret_cast<nu_spline*>(ob);
    if (NUI_convertToCurve(bs, &crv_) == 0) {
      wrapped_ = true;
      return;
    }
    nu_spline* copy = nu_bs_copy(bs, nullptr, nullptr);
    if (copy && NUI_convertToCurve(copy, &crv_) == 0) {
      copied_ = true;
      return;
    }
    nu_ob* lost = O(copy);
    nu_delete(&lost);
  }
  ~CurveArg()
  {
    if (wrapped_) NUI_deleteCurveNotBs(&crv_);
    if (copied_) nu_db_crv(&crv_);
  }
  CurveArg(const CurveArg&) = delete;
  CurveArg& operator=(const CurveArg&) = delete;

  nu_curve* get() const { return crv_; }

private:
  nu_curve* crv_ = nullptr;
  bool wrapped_ = false;
  bool copied_ = false;
};

// The intersection points of A and B within eps in the order along A; -3
// on an error or when there is none.
int meetings(nu_ob* A, nu_ob* B, double eps, std::vector<nu_ccxd_eps>& out)
{
  out.clear();
  CurveArg a(A), b(B);
  if (!a.get() || !b.get()) return -3;
  if (nu_x_crv_crv_eps_entries(O(a.get()), O(b.get()), eps, out) != 0 || out.empty()) {
    out.clear();
    return -3;
  }
  return 0;
}

// The caller's arrays for the points kept: points on A when wanted, then
// the parameters on A and on B.
int deliver(const std::vector<nu_ccxd_eps>& found, int* count, double** points, double** s, double** t)
{
  if (found.empty()) return -3;
  const int n = static_cast<int>(found.size());
  if (points) *points = nu_al_dbl(3 * n);
  *s = nu_al_dbl(n);
  *t = nu_al_dbl(n);
  for (int k = 0; k < n; ++k) {
    if (points)
      for (int c = 0; c < 3; ++c) (*points)[3 * k + c] = found[k].A[c];
    (*s)[k] = found[k].s;
    (*t)[k] = found[k].t;
  }
  *count = n;
  return 0;
}

int intersectWithin(nu_ob* A, nu_ob* B, double eps, int* count, double** points, double** s, double** t)
{
  if (!count || !s || !t) return -3;
  *count = 0;
  std::vector<nu_ccxd_eps> found;
  if (meetings(A, B, eps, found) != 0) return -3;
  return deliver(found, count, points, s, t);
}

double objectTolerance()
{
  double tol = 0;
  NUI_getObjectTolerance(&tol);
  return tol;
}

}  // namespace

int NUI_intersectNuCurvesToTolerance(nu_ob* A, nu_ob* B, double tol, int* count, double** points, double** s,
                                     double** t)
{
  return intersectWithin(A, B, tol > 1e-7 ? tol : 0.0001, count, points, s, t);
}

int NUI_intersectNuCurves(nu_ob* A, nu_ob* B, int* count, double** points, double** s, double** t)
{
  return intersectWithin(A, B, 5 * objectTolerance(), count, points, s, t);
}

int NUI_intersectNuCurvesForOverlap(nu_ob* A, nu_ob* B, double tol, int* count, double** s, double** t)
{
  if (!count || !s || !t) return -3;
  *count = 0;
  std::vector<nu_ccxd_eps> found, ends;
  if (meetings(A, B, 2 * tol, found) != 0) return -3;
  for (const nu_ccxd_eps& p : found)
    if (p.from != p.to) ends.push_back(p);
  return deliver(ends, count, nullptr, s, t);
}

int NUI_intersectCurves(nu_spline* A, nu_spline* B, int* count, double** points, double** s, double** t)
{
  if (count) *count = 0;
  if (!A) return -1;
  if (!B) return -2;
  return intersectWithin(O(A), O(B), 2 * objectTolerance(), count, points, s, t);
}

int NUI_intersectCurveSurface(nu_spline* S, nu_surface* F, double tol, NUI_CurveSurfaceHits* R)
{
  if (!R) return -1;
  *R = NUI_CurveSurfaceHits{0, nullptr, nullptr, nullptr};
  if (!S || !F) return -1;
  CurveArg crv(O(S));
  if (!crv.get()) return -1;
  nu_xcs_header* h = nu_bld_csxh_eps(O(crv.get()), O(F), tol, nullptr);
  int status = 0;
  nu_x_crv_srf_eps(h, &status);
  const std::vector<nu_csxd_eps*> found = nu_ring::members(h->data);
  if (status != 0 || found.empty()) {
    nu_db_csxh_eps(&h);
    return -1;
  }
  const int n = static_cast<int>(found.size());
  R->parameters = nu_al_dbl(n);
  R->points = nu_al_dbl(3 * n);
  R->pieces = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  bool open = false;
  double from = 0;
  for (int k = 0; k < n; ++k) {
    const nu_csxd_eps* p = found[k];
    if (p->to == 0 && !open) {
      open = true;
      from = p->t;
    } else if (p->to != 0 && open) {
      open = false;
      double t0 = from, t1 = p->t;
      nu_spline* piece = nullptr;
      if (NUI_extractPartOfCurve(S, nullptr, nullptr, &t0, &t1, &piece) == 0) nu_add_link(R->pieces, O(piece), 1);
    }
    R->parameters[k] = p->t;
    for (int c = 0; c < 3; ++c) R->points[3 * k + c] = p->C[c];
  }
  R->count = n;
  if (R->pieces->length == 0) {
    nu_ob* empty = O(R->pieces);
    nu_delete(&empty);
    R->pieces = nullptr;
  }
  nu_db_csxh_eps(&h);
  return 0;
}

int NUI_intersectCurveSurfaceCleanup(NUI_CurveSurfaceHits* R)
{
  if (!R) return 0;
  nu_dal_dbl(&R->points, 3 * R->count);
  nu_dal_dbl(&R->parameters, R->count);
  if (R->pieces) NUI_deleteListAndObjects(&R->pieces);
  R->count = 0;
  return 0;
}
