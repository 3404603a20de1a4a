#include "nurbs/api/high_level_projections.h"

#include "nurbs/api/high_level_conversions.h"
#include "nurbs/api/high_level_frame.h"
#include "nurbs/cci/curve_surface_intersection.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/vectors.h"

#include <vector>

namespace {

// The curve parameters of the header's ring, in ring order.
std::vector<double> ringParameters(const nu_xcs_header* header)
{
  std::vector<double> out;
  const nu_csxd_eps* first = header->data;
  for (const nu_csxd_eps* p = first; p; p = p->next) {
    out.push_back(p->t);
    if (p->next == first) break;
  }
  return out;
}

// The parameters of the intersection of the converted curve and surface,
// empty when it failed or found nothing.
std::vector<double> crossingParameters(nu_ob* crv, nu_ob* srf)
{
  nu_xcs_header* header = nu_bld_csxh_eps(crv, srf, 2 * nu__hl_object_tolerance(), nullptr);
  if (!header) return {};
  int status = 0;
  nu_x_crv_srf_eps(header, &status);
  std::vector<double> out;
  if (status == 0) out = ringParameters(header);
  nu_db_csxh_eps(&header);
  return out;
}

}  // namespace

int Nu_project_obj_onto_plane(nu_ob* ob, const double* P, double* N, nu_ob** result)
{
  if (!result) return -1;
  const bool inPlace = *result && *result == ob;
  if (!inPlace) *result = nullptr;
  if (!ob || !P || !N) return -2;
  double unit[3];
  int flag = 0;
  nu_V_unit(N, unit, 3, &flag);
  if (flag != 0) return -3;
  nu_V_copy(unit, N, 3);
  nu_ob* target = inPlace ? ob : nu_copy(ob);
  if (!target || nu_project(target, P, N) != 0) {
    if (!inPlace) nu_delete(&target);
    return -3;
  }
  if (!inPlace) {
    *result = target;
    return nu__hl_check_result(result);
  }
  if (Nu_get_check_status() && nu_check(ob) != 0) return -99;
  return 0;
}

int Nu_isect_crv_srf_t(nu_ob* curve, nu_ob* surface, int* count, double** params)
{
  if (!count || !params) return -1;
  *count = 0;
  *params = nullptr;
  if (!curve || !surface) return -2;
  nu_ob* crv = nullptr;
  if (Nu_convert_to_crv(curve, &crv) != 0 || !crv) {
    nu_delete(&crv);
    return -3;
  }
  nu_ob* srf = nullptr;
  if (Nu_convert_to_srf(surface, &srf) != 0 || !srf) {
    nu_delete(&srf);
    nu_delete(&crv);
    return -4;
  }
  const std::vector<double> t = crossingParameters(crv, srf);
  nu_delete(&srf);
  nu_delete(&crv);
  if (t.empty()) return -5;
  const int n = static_cast<int>(t.size());
  *params = nu_al_dbl(n);
  for (int k = 0; k < n; ++k) (*params)[k] = t[k];
  *count = n;
  return 0;
}
