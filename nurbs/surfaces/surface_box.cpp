/*
 * Computes a surface's min/max box, from the geometry itself when a procedural surface can supply
 * it and otherwise from the control points. An inverted first coordinate (min 1, max -1) marks the
 * box as stale and is written before either attempt.
 */
#include "nurbs/surfaces/surface_box.h"

#include "nurbs/core/box_record.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/procedural_surfaces.h"

void nu_set_box_srf(nu_surface* srf)
{
  if (!srf || srf->dim < 1) return;
  const int d = srf->dim;
  if (!srf->box) srf->box = nu_bld_mmbox(d);
  nu_mmbox* box = srf->box;
  box->min[0] = 1.0;
  box->max[0] = -1.0;
  // A procedural surface's net only samples its geometry: sample the
  // geometry itself.
  if (nu_q_srf_prc(srf) && nu_srf_box_prc(srf, 0, box) == 0) return;
  const bool homogeneous = nu_srf_homogeneous(srf);
  bool first = true;
  for (const nu_snode* row = srf->node0; row; row = row->vnext)
    for (const nu_snode* n = row; n; n = n->unext) {
      if (!n->Pw) continue;
      double w = homogeneous ? n->Pw[d] : 1.0;
      // The negation catches NaN too. Earlier points may have stored bounds already, so the stale
      // mark is written again.
      if (!(w > 0.0)) {
        box->min[0] = 1.0;
        box->max[0] = -1.0;
        return;
      }
      for (int i = 0; i < d; ++i) {
        double x = n->Pw[i] / w;
        if (first || x < box->min[i]) box->min[i] = x;
        if (first || x > box->max[i]) box->max[i] = x;
      }
      first = false;
    }
}
