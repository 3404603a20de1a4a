// Shapes swept along rails, through curve records that borrow the splines.

#include "nurbs/api/rail_sweeps.h"

#include "nurbs/api/delete_helpers.h"
#include "nurbs/api/face_extraction.h"
#include "nurbs/api/object_copies.h"
#include "nurbs/brep/rib_sweeps.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"

#include <vector>

namespace {

// Curve records around the caller's splines, released without them.
struct BorrowedCurves {
  std::vector<nu_curve*> curves;
  ~BorrowedCurves()
  {
    for (nu_curve*& c : curves) NUI_deleteCurveNotBs(&c);
  }
  nu_curve* borrow(nu_spline* bs)
  {
    nu_curve* c = nullptr;
    if (!bs || NUI_convertToCurve(bs, &c) != 0) return nullptr;
    curves.push_back(c);
    return c;
  }
};

}  // namespace

int NUI_sweepShapesAlongRails(nu_spline* rail1, nu_spline* rail2, int count, nu_spline** shapes, nu_list** out)
{
  if (!out) return -1;
  *out = nullptr;
  BorrowedCurves held;
  nu_curve* r1 = held.borrow(rail1);
  nu_curve* r2 = rail2 ? held.borrow(rail2) : nullptr;
  std::vector<nu_curve*> ribs;
  for (int k = 0; shapes && k < count; ++k)
    if (nu_curve* c = held.borrow(shapes[k])) ribs.push_back(c);
  if (!r1 || (rail2 && !r2) || ribs.empty()) return -5;
  int err = 0;
  nu_shell* shell = nu_sh_ribs_2rail(r1, r2, static_cast<int>(ribs.size()), ribs.data(), &err);
  if (err || !shell) {
    nu_ob* s = O(shell);
    nu_delete(&s);
    return -5;
  }
  auto* list = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  if (!list || NUI_extractFacesFromShell(shell, list) != 0) {
    nu_ob* s = O(shell);
    nu_delete(&s);
    nu_ob* l = O(list);
    nu_delete(&l);
    return -6;
  }
  *out = list;
  return 0;
}
