#include "nurbs/wrappers/lenient_check.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"

namespace zeNU {
namespace {

// The kernel's check under the allowances of the lenient check.
int kernelCheck(nu_ob* ob)
{
  int (*const allowances[])(int) = {nu_o_check_allow_srf_kinks, nu_o_check_allow_edge_kinks,
                                    nu_o_check_allow_pedge_kinks, nu_o_check_allow_empty_face_boundaries,
                                    nu_o_check_allow_bad_normals};
  for (auto allow : allowances) allow(1);
  nu_o_check_allow_edge_srf_tolerance(0);
  const int result = ::nu_check(ob);
  for (auto allow : allowances) allow(0);
  nu_o_check_allow_edge_srf_tolerance(1);
  return result;
}

}  // namespace

int nu_check(nu_spline* bs)
{
  const int result = kernelCheck(reinterpret_cast<nu_ob*>(bs));
  if (result == 31) return 0;
  if (result == 27) {
    if (bs->form == 0) return 0;
    const nu_mmbox* box = bs->form == 1 ? nu_box(reinterpret_cast<nu_ob*>(bs)) : nullptr;
    if (box && nu_v_dist(box->min, box->max, bs->dim) < NU_tol_dist) return 0;
  }
  return result;
}

int nu_check(nu_surface* s)
{
  const int result = kernelCheck(reinterpret_cast<nu_ob*>(s));
  return result == 51 || result == 55 ? 0 : result;
}

}  // namespace zeNU
