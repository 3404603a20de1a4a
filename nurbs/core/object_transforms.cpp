/*
 * Moves the control points of splines, surfaces, curves, boundaries, faces and shells through an
 * exchangeable point function, with its parameters passed as an untyped data block. Shells hand
 * the work down to faces, boundaries and curves until splines and surfaces change the actual
 * points. The same function, data and box transformer travel down the whole way, and each level
 * except the boundary then deals with its own box. The data block must be of the struct that the
 * chosen point function casts to.
 */
#include "nurbs/core/object_transforms.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/matrices.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/vectors.h"

int nu_tr_pt_trn(double* point, void* data)
{
  auto* d = static_cast<nu_tr_trn_data*>(data);
  nu_V_ApB(point, d->vector, point, d->dim);
  return 0;
}

int nu_tr_pt_scl(double* point, void* data)
{
  auto* d = static_cast<nu_tr_scl_data*>(data);
  nu_V_AB(point, d->factors, point, d->dim);
  return 0;
}

int nu_tr_pt_rot(double* point, void* data)
{
  auto* d = static_cast<nu_tr_rot_data*>(data);
  nu_H_apply(d->matrix, point, point, d->dim, d->dim);
  return 0;
}

// h is the signed distance from the point to the plane along the normal, which therefore must have
// unit length. For the plane z = 0 with normal (0, 0, 1), the point (1, 2, 5) gives h = -5 and
// lands on (1, 2, 0).
int nu_tr_pt_pln(double* point, void* data)
{
  auto* d = static_cast<nu_tr_pln_data*>(data);
  double h = nu_v_difdot(d->point, point, d->normal, 3);
  nu_V_peq(h, d->normal, point, 3);
  return 0;
}

void nu_tr_mmbox(nu_mmbox* box, nu_tr_pt_fn fn, void* data)
{
  if (!box) return;
  fn(box->max, data);
  fn(box->min, data);
}

namespace {

// The point function on the first (at most three) real coordinates of a
// control point: homogeneous points go through it divided by their weight.
void movePoint(double* Pw, int dim, bool homogeneous, nu_tr_pt_fn fn, void* data)
{
  const int d = dim < 3 ? dim : 3;
  // A zero weight cannot be divided by, so such a point is moved by its raw coordinates. With Pw =
  // (2, 4, 6, 2) the function sees (1, 2, 3); a shift by (1, 0, 0) gives (2, 2, 3), stored as (4,
  // 4, 6) with the weight still 2.
  const double w = homogeneous && Pw[dim] != 0.0 ? Pw[dim] : 1.0;
  double buffer[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < d; ++i) buffer[i] = Pw[i] / w;
  fn(buffer, data);
  for (int i = 0; i < d; ++i) Pw[i] = buffer[i] * w;
}

// The box after the points moved: stale without a box transformer, moved
// corner by corner by the point function, or by the box transformer.
void moveBox(nu_ob* ob, nu_mmbox* box, nu_tr_pt_fn fn, void* data, nu_tr_pt_fn box_fn)
{
  // Moving just the two corners suits translation and scaling, which treat each axis separately.
  // Rotation and projection mix the axes, so their wrappers pass no box transformer and the box is
  // marked stale.
  if (!box_fn)
    nu_boxdel(ob);
  else if (box && box_fn == fn)
    nu_tr_mmbox(box, fn, data);
  else if (box)
    box_fn(reinterpret_cast<double*>(box), data);
}

}  // namespace

void nu_tr_bs(nu_spline* bs, nu_tr_pt_fn fn, void* data, nu_tr_pt_fn box_fn)
{
  if (!bs) return;
  nu_sub_str_clr(&bs->sub);
  nu_ob* ob = O(bs);
  // The box is fetched before any point moves: one computed afterwards would already include the
  // move and then be moved a second time.
  nu_mmbox* box = nu_box(ob);
  for (nu_cnode* c = bs->node0; c; c = c->next)
    if (c->Pw) movePoint(c->Pw, bs->dim, bs->rat == -1, fn, data);
  moveBox(ob, box, fn, data, box_fn);
}

void nu_tr_srf(nu_surface* srf, nu_tr_pt_fn fn, void* data, nu_tr_pt_fn box_fn)
{
  if (!srf || !srf->node0) return;
  nu_sub_str_clr(&srf->sub);
  nu_ob* ob = O(srf);
  nu_mmbox* box = nu_box(ob);
  const bool homogeneous = nu_srf_homogeneous(srf);
  nu_snode* row = srf->node0;
  // vnext leads from row to row and unext along a row; a chain shorter than the counts ends the
  // walk early.
  for (int j = 0; j < srf->nv + srf->mv && row; ++j, row = row->vnext) {
    nu_snode* n = row;
    for (int i = 0; i < srf->nu + srf->mu && n; ++i, n = n->unext)
      if (n->Pw) movePoint(n->Pw, srf->dim, homogeneous, fn, data);
  }
  moveBox(ob, box, fn, data, box_fn);
}

void nu_tr_srf_scl(nu_surface* srf, const double* factors)
{
  if (!srf) return;
  nu_tr_scl_data data{srf->dim, factors};
  nu_tr_srf(srf, nu_tr_pt_scl, &data, nu_tr_pt_scl);
}

void nu_tr_srf_rot(nu_surface* srf, double** matrix)
{
  if (!srf) return;
  nu_tr_rot_data data{srf->dim, matrix};
  nu_tr_srf(srf, nu_tr_pt_rot, &data, nullptr);
}

void nu_tr_bs_trn(nu_spline* bs, const double* vector)
{
  if (!bs) return;
  nu_tr_trn_data data{bs->dim, vector};
  nu_tr_bs(bs, nu_tr_pt_trn, &data, nu_tr_pt_trn);
}

void nu_tr_bs_scl(nu_spline* bs, const double* factors)
{
  if (!bs) return;
  nu_tr_scl_data data{bs->dim, factors};
  nu_tr_bs(bs, nu_tr_pt_scl, &data, nu_tr_pt_scl);
}

void nu_tr_bs_pln(nu_spline* bs, const double* q, const double* n)
{
  if (!bs) return;
  // Three coordinates of q and n are read whatever the dimension of the spline.
  nu_tr_pln_data data{{q[0], q[1], q[2]}, {n[0], n[1], n[2]}};
  nu_tr_bs(bs, nu_tr_pt_pln, &data, nullptr);
}

void nu_tr_crv(nu_curve* crv, nu_tr_pt_fn fn, void* data, nu_tr_pt_fn box_fn)
{
  if (!crv) return;
  nu_ob* ob = O(crv);
  nu_mmbox* box = nu_box(ob);
  for (nu_spline* s : nu_ring::members(crv->bs0)) nu_tr_bs(s, fn, data, box_fn);
  moveBox(ob, box, fn, data, box_fn);
}

void nu_tr_crv_scl(nu_curve* crv, const double* factors)
{
  if (!crv) return;
  nu_tr_scl_data data{crv->dim, factors};
  nu_tr_crv(crv, nu_tr_pt_scl, &data, nu_tr_pt_scl);
}

void nu_tr_crv_pln(nu_curve* crv, const double* q, const double* n)
{
  if (!crv) return;
  nu_tr_pln_data data{{q[0], q[1], q[2]}, {n[0], n[1], n[2]}};
  nu_tr_crv(crv, nu_tr_pt_pln, &data, nullptr);
}

void nu_tr_bnd(nu_boundary* bnd, nu_tr_pt_fn fn, void* data, nu_tr_pt_fn box_fn)
{
  if (!bnd) return;
  for (nu_tedge* te : nu_ring::members(bnd->te0)) {
    // A tedge without an edge of its own is passed over, and so is an edge that is neither a curve
    // nor a spline.
    if (!te->edge) continue;
    if (te->edge->id == NU_CURVE_ID) nu_tr_crv(reinterpret_cast<nu_curve*>(te->edge), fn, data, box_fn);
    else if (te->edge->id == NU_SPLINE_ID) nu_tr_bs(reinterpret_cast<nu_spline*>(te->edge), fn, data, box_fn);
  }
}

void nu_tr_face(nu_face* face, nu_tr_pt_fn fn, void* data, nu_tr_pt_fn box_fn)
{
  if (!face) return;
  for (nu_boundary* b : nu_ring::members(face->ob)) nu_tr_bnd(b, fn, data, box_fn);
  nu_tr_srf(face->srf, fn, data, box_fn);
  // The stored box is used directly, so with a box transformer a face that has no box simply stays
  // without one.
  moveBox(O(face), face->box, fn, data, box_fn);
}

void nu_tr_sh(nu_shell* shell, nu_tr_pt_fn fn, void* data, nu_tr_pt_fn box_fn)
{
  if (!shell) return;
  for (nu_face* f : nu_ring::members(shell->face)) nu_tr_face(f, fn, data, box_fn);
  moveBox(O(shell), shell->box, fn, data, box_fn);
}

void nu_tr_sh_trn(nu_shell* shell, const double* vector)
{
  nu_tr_trn_data data{3, vector};
  nu_tr_sh(shell, nu_tr_pt_trn, &data, nu_tr_pt_trn);
}
