#include "nurbs/api/spline_node_helpers.h"

#include "nurbs/api/spline_knot_pointers.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/planar_orientation.h"
#include "nurbs/curves/setup_helpers.h"

#include <array>

namespace {

using Point = std::array<double, 3>;

// The control point of node c in three dimensions.
Point pointOf(const nu_spline* bs, const nu_cnode* c)
{
  Point P{0, 0, 0};
  const double w = bs->rat == -1 ? c->Pw[bs->dim] : 1.0;
  for (int k = 0; k < bs->dim && k < 3; ++k) P[k] = c->Pw[k] / w;
  return P;
}

// NU_tol_dist set to tol for the scope.
class DistanceTolerance {
public:
  explicit DistanceTolerance(double tol) : saved_(NU_tol_dist) { NU_tol_dist = tol; }
  ~DistanceTolerance() { NU_tol_dist = saved_; }
  DistanceTolerance(const DistanceTolerance&) = delete;
  DistanceTolerance& operator=(const DistanceTolerance&) = delete;

private:
  double saved_;
};

}  // namespace

nu_cnode* NUI_getLastNode(const nu_spline* bs) { return NUI_getLastSplineNode(bs); }

int NUI_isCurvePlanar(nu_spline* bs, double tol, double* normal)
{
  if (!bs) return 0;
  const nu_cnode* c = bs->node0;
  if (!c || !c->Pw || !c->next || !c->next->Pw || !c->next->next) return -1;
  const Point P0 = pointOf(bs, c);
  Point previous = pointOf(bs, c->next);
  // The second point counts too: P0, P1, P0 is a polygon, not a point.
  bool coincident = nu_v_dist(P0.data(), previous.data(), 3) < NU_tol_dist;
  for (c = c->next->next; c && c->Pw; c = c->next) {
    const Point Q = pointOf(bs, c);
    int near = 0;
    if (nu_q_3pt_colin(P0.data(), previous.data(), Q.data(), 3, &near)) {
      coincident = coincident && near;
      previous = Q;
      continue;
    }
    nu_nrm_3pt(P0.data(), previous.data(), Q.data(), 3, normal);
    DistanceTolerance within(tol);
    for (c = c->next; c && c->Pw; c = c->next)
      if (!nu_q_pt_on_pln(pointOf(bs, c).data(), P0.data(), normal)) return 0;
    if (nu_get_form_bs(bs) > 0 && nu_get_3D_planar_bs_dir(bs, normal) == 1)
      for (int k = 0; k < 3; ++k) normal[k] = -normal[k];
    return 1;
  }
  return coincident ? -2 : -1;
}
