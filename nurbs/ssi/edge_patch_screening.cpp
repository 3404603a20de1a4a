/*
 * Each query works in two stages: the boxes of the records' forms are compared first, and only a
 * pair that passes has its subdivision trees fetched for the tighter test at their roots. A record
 * without a form yields a null box, which ends the query with 0 before a tree is asked for.
 */
#include "nurbs/ssi/edge_patch_screening.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/curves/caps.h"
#include "nurbs/project/span_subdivision_trees.h"
#include "nurbs/project/polynomial_spans.h"
#include "nurbs/project/surface_spans.h"

namespace {

nu_mmbox* boxOf(void* form) { return form ? nu_box(O(form)) : nullptr; }

nu_mmbox* spanBox(nu_ply* ply) { return ply ? boxOf(nu_Bez_ply(ply)) : nullptr; }
nu_mmbox* patchBox(nu_biply* patch) { return patch ? boxOf(nu_Bez_biply(patch)) : nullptr; }

}  // namespace

int nu_q_ply_biply_near(nu_biply* patch, nu_ply* ply, double d, int* status)
{
  nu_mmbox* pb = patchBox(patch);
  nu_mmbox* sb = spanBox(ply);
  if (!pb || !sb || !nu_box_Xover(pb, sb, d, 3)) return 0;
  nu_ss_tr* cap = nu_tree_ply(ply, status);
  if (*status) return 1;
  nu_sub_pat* cake = nu_tree_biply(patch, status);
  if (*status) return 1;
  if (!cap || !cake) return 0;
  // The comparison is strict, so a cap exactly d away from the cake counts as not near.
  return nu_d_cap_cake(cap->cap, cake->cake) < d ? 1 : 0;
}

int nu_q_ply_ply_near(nu_ply* a, nu_ply* b, double d, int* status)
{
  nu_mmbox* ba = spanBox(a);
  nu_mmbox* bb = spanBox(b);
  if (!ba || !bb || !nu_box_Xover(ba, bb, d, 3)) return 0;
  nu_ss_tr* ca = nu_tree_ply(a, status);
  if (*status) return 1;
  nu_ss_tr* cb = nu_tree_ply(b, status);
  if (*status) return 1;
  if (!ca || !cb) return 0;
  return nu_d_cap2(ca->cap, cb->cap, 3) < d ? 1 : 0;
}

int nu_q_pt_biply_near(const double* P, nu_biply* patch, double d, int* status)
{
  nu_mmbox* pb = patchBox(patch);
  // The box test takes a squared distance while the cake test below takes d itself: for d = 0.1
  // they get 0.01 and 0.1.
  if (!pb || !nu_box_pt_eps2(pb, P, d * d, 3)) return 0;
  nu_sub_pat* cake = nu_tree_biply(patch, status);
  if (*status) return 1;
  return cake && nu_q_pt_on_cake(cake->cake, P, d, nullptr) ? 1 : 0;
}

int nu_q_pt_ply_near(const double* P, nu_ply* ply, double d, int* status)
{
  nu_mmbox* sb = spanBox(ply);
  if (!sb || !nu_box_pt_eps2(sb, P, d * d, 3)) return 0;
  nu_ss_tr* cap = nu_tree_ply(ply, status);
  if (*status) return 1;
  return cap && nu_q_pt_on_cap(cap->cap, P, d, 3) ? 1 : 0;
}
