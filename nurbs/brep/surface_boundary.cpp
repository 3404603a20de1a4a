// The natural boundary of a surface.

#include "nurbs/brep/surface_boundary.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/surfaces/iso_curves.h"

nu_boundary* nu_bld_srf_bnd(nu_surface* srf, int with3d)
{
  if (!srf) return nullptr;
  nu_tedge* te[4] = {};
  // Sides 2 and 3 look back to sides 0 and 1, so the twin has a smaller index than k and te
  // already holds it when the loop arrives there.
  const int seam[4] = {-1, -1, srf->formv > 0 ? 0 : -1, srf->formu > 0 ? 1 : -1};
  for (int k = 0; k < 4; ++k) {
    nu_curve* pedge = nu_crv_srf_uv_e(srf, k);
    nu_curve* edge = nullptr;
    nu_tedge* twin = seam[k] >= 0 ? te[seam[k]] : nullptr;
    int revedge = with3d ? 0 : -1;
    if (twin) {
      if (with3d) {
        nu_crv_rev_par(pedge);
        revedge = 1;
      }
    } else if (with3d) {
      edge = nu_crv_srf_e(srf, k);
    }
    // Side 0 passes null and starts the ring, and the later sides pass te[0] to join it; a seam
    // side passes a null edge along with its twin.
    te[k] = nu_bld_te(k ? te[0] : nullptr, nullptr, nullptr, O(edge), 0.0, revedge, -1, 1, O(pedge), 0.0, twin);
  }
  return nu_bld_bnd(nullptr, nullptr, nullptr, 0, te[0]);
}
