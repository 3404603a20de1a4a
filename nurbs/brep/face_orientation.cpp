// Orientation edits of faces and shells.

#include "nurbs/brep/face_orientation.h"

#include "nurbs/brep/shell_building.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_reversal.h"

#include <utility>
#include <vector>

namespace {

using nu_ring::members;

nu_curve* curveOf(nu_ob* ob) { return ob && ob->id == NU_CURVE_ID ? reinterpret_cast<nu_curve*>(ob) : nullptr; }

// A pedge on [0, 5] with revedge 0 becomes [-5, 0] with revedge 1, so its negated parameter still
// matches the 3-D curve. A pedge without such a curve has nothing to match and keeps its domain.
void reversePedge(nu_tedge* te)
{
  nu_curve* pedge = curveOf(te->pedge);
  if (!pedge) return;
  if (nu_edge_of_te(te)) {
    nu_crv_rev_dir(pedge);
    te->revedge = te->revedge ? 0 : 1;
  } else {
    nu_crv_dir_rev(pedge);
  }
}

void reverseTedgeRing(nu_boundary* bnd)
{
  if (!bnd->te0) return;
  std::vector<nu_tedge*> ring = members(bnd->te0);
  // The old last tedge becomes the first: a, b, c starting at a turns into c, b, a starting at c.
  // This must run while prev still means the old predecessor, and the members are listed
  // beforehand because the swaps would mislead a walk.
  bnd->te0 = bnd->te0->prev;
  for (nu_tedge* te : ring) std::swap(te->next, te->prev);
  for (nu_tedge* te : ring) reversePedge(te);
}

// Applies op(Pw, width-of-coordinates, weight) to every control point of
// every spline of the curve; weight is 1 unless the point is homogeneous.
template <class Op>
void eachControlPoint(nu_curve* crv, Op op)
{
  for (nu_spline* bs : members(crv->bs0)) {
    nu_cnode* c = bs->node0;
    for (int k = 0; c && k < bs->n + bs->m; ++k, c = c->next)
      if (c->Pw) op(c->Pw, bs->rat == -1 ? c->Pw[bs->dim] : 1.0);
  }
}

// Applies op to the valid boxes of every pedge (curve and splines) and of
// the boundary.
template <class Op>
void eachParameterBox(nu_boundary* bnd, Op op)
{
  if (nu_q_box_valid(bnd->box)) op(bnd->box);
  for (nu_tedge* te : members(bnd->te0)) {
    nu_curve* pedge = curveOf(te->pedge);
    if (!pedge) continue;
    if (nu_q_box_valid(pedge->box)) op(pedge->box);
    for (nu_spline* bs : members(pedge->bs0))
      if (nu_q_box_valid(bs->box)) op(bs->box);
  }
}

// Exchanging u and v mirrors the domain, which turns a counterclockwise loop such as (0,0), (1,0),
// (1,1) into the clockwise (0,0), (0,1), (1,1). Reversing each ring brings the loops back to their
// old sense.
void swapParameters(nu_face* face)
{
  for (nu_boundary* bnd : members(face->ob)) {
    reverseTedgeRing(bnd);
    for (nu_tedge* te : members(bnd->te0))
      if (nu_curve* pedge = curveOf(te->pedge)) eachControlPoint(pedge, [](double* P, double) { std::swap(P[0], P[1]); });
    eachParameterBox(bnd, [](nu_mmbox* box) {
      std::swap(box->min[0], box->min[1]);
      std::swap(box->max[0], box->max[1]);
    });
  }
}

// The reflection takes c to sum - c; a homogeneous point stores w * c, hence the w * sum. With sum
// 7, weight 2 and c 3, the stored 6 becomes 8, that is 2 * 4. Mirroring turns the loops over, so
// their rings are reversed too.
void mirrorParameter(nu_face* face, int index, double sum)
{
  for (nu_boundary* bnd : members(face->ob)) {
    reverseTedgeRing(bnd);
    for (nu_tedge* te : members(bnd->te0))
      if (nu_curve* pedge = curveOf(te->pedge))
        eachControlPoint(pedge, [&](double* P, double w) { P[index] = w * sum - P[index]; });
    eachParameterBox(bnd, [&](nu_mmbox* box) {
      // Reflection exchanges the two ends, so the old minimum is saved before it is overwritten:
      // [2, 3] with sum 7 becomes [4, 5].
      const double lo = box->min[index];
      box->min[index] = sum - box->max[index];
      box->max[index] = sum - lo;
    });
  }
}

double startOf(nu_curve* crv)
{
  double dom[2] = {0, 0};
  nu_dom_def_crv(crv, dom);
  return dom[0];
}

// The pedge shifted to [0, L] (revedge 0) or [-L, 0] (revedge 1).
void alignPedge(nu_tedge* te)
{
  nu_curve* pedge = curveOf(te->pedge);
  if (!pedge) return;
  double dom[2] = {0, 0};
  if (nu_dom_def_crv(pedge, dom) != 0) return;
  // A domain [3, 8] with revedge 1 gives the start -5 and so the range [-5, 0]; a pedge already in
  // place is not touched.
  const double start = te->revedge == 1 ? dom[0] - dom[1] : 0.0;
  if (start != dom[0]) nu_crv_re_par(start, pedge);
}

void reParametrise(nu_tedge* te)
{
  nu_curve* edge = curveOf(nu_edge_of_te(te));
  if (!edge) return;
  // Reversing negates the edge's parameters, so it has to come before the shift to 0. A paired
  // edge is left as it runs, because the twin's revedge refers to it as well.
  if (te->revedge == 1 && !te->twin) {
    nu_crv_rev_dir(edge);
    te->revedge = 0;
  }
  if (startOf(edge) != 0) nu_crv_re_par(0, edge);
  alignPedge(te);
  if (te->twin) alignPedge(te->twin);
}

}  // namespace

void nu_face_re_par(nu_face* face, int* status)
{
  if (!face) return;
  int local = 0;
  if (!status) status = &local;
  nu_set_face_mono(face, status);
  if (*status != 0) return;
  for (nu_boundary* bnd : members(face->ob))
    for (nu_tedge* te : members(bnd->te0)) reParametrise(te);
}

int nu_sh_flipnrm(nu_shell* shell)
{
  if (!shell || !shell->face) return 0;
  for (nu_face* f : members(shell->face)) f->flipnorm = f->flipnorm ? 0 : 1;
  shell->outer = -shell->outer;
  return shell->outer;
}

void nu_sh_no_flipnrm(nu_shell* shell)
{
  if (!shell) return;
  for (nu_face* f : members(shell->face))
    if (f->flipnorm) {
      // The transposition reverses the effective normal and clearing the flag reverses it again,
      // so the two steps belong together.
      nu_face_trns(f);
      f->flipnorm = 0;
    }
}

void nu_face_trns(nu_face* face)
{
  if (!face || !face->srf) return;
  nu_srf_trns(face->srf);
  swapParameters(face);
  nu_reset_face_gcon(face, 0);
  int status = 0;
  nu_face_re_par(face, &status);
}

int nu_face_transpose_u_and_v(nu_face* face, int flag)
{
  if (!face || !face->srf) return 1;
  if (flag) nu_srf_trns(face->srf);
  face->flipnorm = face->flipnorm ? 0 : 1;
  swapParameters(face);
  return 0;
}

int nu_face_dir_rev_u_or_v(nu_face* face, int index, int flag)
{
  if (!face || !face->srf || index < 0 || index > 1) return 1;
  double dom[2][2] = {{0, 0}, {0, 0}};
  nu_dom_def_srf(face->srf, dom[0], dom[1]);
  // Both ends are read before the surface is reversed, since the reversal moves its range and the
  // mirror needs the old a + b.
  const double a = dom[index][0], b = dom[index][1];
  if (flag) {
    if (index == 0) {
      nu_srf_rev_dir_u(face->srf);
      nu_srf_chv_lnu(face->srf, a, b);
    } else {
      nu_srf_rev_dir_v(face->srf);
      nu_srf_chv_lnv(face->srf, a, b);
    }
  }
  face->flipnorm = face->flipnorm ? 0 : 1;
  mirrorParameter(face, index, a + b);
  return 0;
}

int nu_bnd_dir_rev(nu_boundary* bnd)
{
  if (!bnd) return 1;
  reverseTedgeRing(bnd);
  if (bnd->btype == 0 || bnd->btype == 1) bnd->btype = 1 - bnd->btype;
  return 0;
}
