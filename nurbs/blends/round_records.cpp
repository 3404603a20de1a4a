// Round definition records: building, ring extraction and destruction of
// headers, visible edges, source tedges, visible faces, blend definitions
// and profiles, and the blend definition setters.

#include "nurbs/blends/round_records.h"

#include "nurbs/brep/edge_curve_ops.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/ring_link.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_division.h"

#include <algorithm>
#include <cmath>

namespace {

// Allocation and rings ------------------------------------------------------

template <class T>
void freeRecord(T** record)
{
  void* block = *record;
  nu_dal_mem(&block, sizeof(T));
  *record = nullptr;
}

template <class T>
void extract(T* element, T** head)
{
  if (!element) return;
  nu_ring::leaveRing(element, head);
  element->next = element->prev = element;
}

template <class T, class Destroy>
void destroyRing(T** head, Destroy destroy)
{
  if (!head) return;
  while (*head) {
    T* r = *head;
    extract(r, head);
    destroy(&r);
  }
}

template <class T>
void deleteObject(T** object)
{
  if (!*object) return;
  nu_ob* ob = O(*object);
  nu_delete(&ob);
  *object = nullptr;
}

void copyOrZero(double* to, const double* from, int n)
{
  for (int k = 0; k < n; ++k) to[k] = from ? from[k] : 0.0;
}

// Source tedge copies ---------------------------------------------------------

void reverseAll(yh_ori_te* r)
{
  for (nu_curve* c : {r->edge, r->pcrv, r->tpcrv})
    if (c) nu_crv_rev_dir(c);
}

// The edge copy's arc length to max(NU_tol_dist, 1 % of its box diagonal),
// its parameter length when some spline's length did not converge.
double lengthOf(nu_curve* edge)
{
  double lo[3] = {}, hi[3] = {}, diag = 0;
  if (nu_box_get(O(edge), lo, hi) == 0)
    for (int k = 0; k < 3; ++k) diag += (hi[k] - lo[k]) * (hi[k] - lo[k]);
  int failed = 0;
  const double L = nu_len_crv(edge, std::max(NU_tol_dist, 0.01 * std::sqrt(diag)), &failed);
  if (failed == 0) return L;
  double dom[2] = {};
  nu_dom_def_crv(edge, dom);
  return dom[1] - dom[0];
}

}  // namespace

// Builders ---------------------------------------------------------------------

yh_rnd_h* yh_rnd_bld_rnd_h(nu_shell* shell, double tol, double factor)
{
  yh_rnd_h* h = nu_slot::newPlainRecord<yh_rnd_h>();
  if (!h) return nullptr;
  h->shell = shell;
  h->tol = tol;
  h->factor = factor;
  return h;
}

yh_vis_ed* yh_rnd_bld_vis_ed(yh_vis_ed* ring, int kind, yh_ori_te* ori)
{
  if (!ori || !ori->edge) return nullptr;
  nu_spline* spine = nu_bs_crv(ori->edge);
  if (!spine) return nullptr;
  yh_vis_ed* v = nu_slot::newPlainRecord<yh_vis_ed>();
  if (!v) {
    nu_db_bs_loop(&spine);
    return nullptr;
  }
  v->kind = kind;
  v->spine = spine;
  v->t0 = ori->t0;
  v->t1 = ori->t1;
  v->nori = 1;
  v->ori = ori;
  nu_ring::linkBetween<yh_vis_ed>(v, ring, nullptr);
  return v;
}

yh_ori_te* yh_rnd_bld_ori_te(yh_ori_te* ring, nu_tedge* tedge)
{
  nu_face* face = nu_face_of_te(tedge);
  if (!tedge || !face || !tedge->pedge || !nu_edge_of_te(tedge)) return nullptr;
  yh_ori_te* r = nu_slot::newPlainRecord<yh_ori_te>();
  if (!r) return nullptr;
  r->tedge = tedge;
  r->edge = jxw_edge_curve_copy(nu_edge_of_te(tedge));
  r->pcrv = jxw_edge_curve_copy(tedge->pedge);
  if (r->pcrv && tedge->revedge) nu_crv_rev_dir(r->pcrv);
  nu_tedge* twin = tedge->twin;
  if (twin && twin->pedge) {
    r->tpcrv = jxw_edge_curve_copy(twin->pedge);
    if (r->tpcrv && twin->revedge) nu_crv_rev_dir(r->tpcrv);
  }
  if (!r->edge || !r->pcrv || (twin && twin->pedge && !r->tpcrv)) {
    yh_rnd_dbl_ori_te(&r);
    return nullptr;
  }
  r->sense = face->flipnorm == tedge->revedge ? 1 : -1;
  if (r->sense < 0) reverseAll(r);
  const double L = lengthOf(r->edge);
  for (nu_curve* c : {r->edge, r->pcrv, r->tpcrv})
    if (c) nu_crv_chv_ln(c, 0.0, L);
  r->t0 = 0;
  r->t1 = L;
  nu_ring::linkBetween<yh_ori_te>(r, ring, nullptr);
  return r;
}

yh_vise_f* yh_rnd_bld_vise_f(yh_vis_ed* vis, nu_face* face, int side)
{
  if (!vis || !face || (side != 0 && side != 1)) return nullptr;
  yh_vise_f** head = side == 0 ? &vis->face0 : &vis->face1;
  int* count = side == 0 ? &vis->nface0 : &vis->nface1;
  if (yh_vise_f* f = *head) do {
      if (f->face == face) return f;
      f = f->next;
    } while (f && f != *head);
  yh_vise_f* r = nu_slot::newPlainRecord<yh_vise_f>();
  if (!r) return nullptr;
  r->face = face;
  nu_ring::linkBetween<yh_vise_f>(r, *head, nullptr);
  if (!*head) *head = r;
  ++*count;
  return r;
}

yh_profil* yh_rnd_bld_profil(yh_profil* position, yh_bl_def* bldef, double t, const double* point,
                             const double* tangent, double value0, double value1, nu_spline* curve, nu_face* face0,
                             const double* uv0, const double* dir0, nu_face* face1, const double* uv1,
                             const double* dir1, const double* normal)
{
  if (!bldef) return nullptr;
  yh_profil* p = nu_slot::newPlainRecord<yh_profil>();
  if (!p) return nullptr;
  p->t = t;
  copyOrZero(p->point, point, 3);
  copyOrZero(p->tangent, tangent, 3);
  p->value0 = value0;
  p->value1 = value1;
  p->curve = curve;
  p->face0 = face0;
  copyOrZero(p->uv0, uv0, 2);
  copyOrZero(p->dir0, dir0, 2);
  p->face1 = face1;
  copyOrZero(p->uv1, uv1, 2);
  copyOrZero(p->dir1, dir1, 2);
  copyOrZero(p->normal, normal, 3);
  nu_ring::linkBetween<yh_profil>(p, position, nullptr);
  if (!position) bldef->prof = p;
  else if (position == bldef->prof && t < position->t) bldef->prof = p;
  ++bldef->nprof;
  return p;
}

yh_bl_def* yh_rnd_bld_bl_def(yh_vis_ed* vis, int kind, int varying, int shape)
{
  yh_bl_def* d = nu_slot::newPlainRecord<yh_bl_def>();
  if (!d) return nullptr;
  d->kind = kind;
  d->varying = varying;
  d->shape = shape;
  if (vis) {
    d->t0 = vis->t0;
    d->t1 = vis->t1;
  }
  return d;
}

// Ring extraction -------------------------------------------------------------

void yh_rnd_vis_ed_extract_from_loop(yh_vis_ed* element, yh_vis_ed** head) { extract(element, head); }
void yh_rnd_corner_extract_from_loop(yh_corner* element, yh_corner** head) { extract(element, head); }
void yh_rnd_ori_te_extract_from_loop(yh_ori_te* element, yh_ori_te** head) { extract(element, head); }
void yh_rnd_vise_f_extract_from_loop(yh_vise_f* element, yh_vise_f** head) { extract(element, head); }
void yh_rnd_profil_extract_from_loop(yh_profil* element, yh_profil** head) { extract(element, head); }

// Destroyers -------------------------------------------------------------------

void yh_rnd_dbl_ori_te(yh_ori_te** ori)
{
  if (!ori || !*ori) return;
  yh_ori_te* r = *ori;
  nu_db_crv(&r->edge);
  nu_db_crv(&r->pcrv);
  nu_db_crv(&r->tpcrv);
  freeRecord(ori);
}

void yh_rnd_dbl_vise_f(yh_vise_f** face)
{
  if (face && *face) freeRecord(face);
}

void yh_rnd_dbl_profil(yh_profil** prof)
{
  if (!prof || !*prof) return;
  if ((*prof)->curve) nu_db_bs(&(*prof)->curve);
  freeRecord(prof);
}

void yh_rnd_dbl_bl_ftd(yh_bl_ftd** ftd)
{
  if (!ftd || !*ftd) return;
  yh_bl_ftd* r = *ftd;
  deleteObject(&r->faces);
  if (r->tedl0) nu_db_tedl(&r->tedl0);
  if (r->tedl1) nu_db_tedl(&r->tedl1);
  freeRecord(ftd);
}

void yh_rnd_dbl_corner(yh_corner** corner)
{
  if (!corner || !*corner) return;
  yh_rnd_dbl_bl_ftd(&(*corner)->blftd);
  freeRecord(corner);
}

void yh_rnd_dbl_bl_def(yh_bl_def** bldef)
{
  if (!bldef || !*bldef) return;
  yh_bl_def* d = *bldef;
  deleteObject(&d->ob0);
  deleteObject(&d->ob1);
  if (d->prof) yh_rnd_dbl_profil_loop(&d->prof);
  freeRecord(bldef);
}

void yh_rnd_dbl_vis_ed(yh_vis_ed** vis)
{
  if (!vis || !*vis) return;
  yh_vis_ed* v = *vis;
  if (v->spine) nu_db_bs_loop(&v->spine);
  if (v->nori) yh_rnd_dbl_ori_te_loop(&v->ori);
  if (v->face0) yh_rnd_dbl_vise_f_loop(&v->face0);
  if (v->face1) yh_rnd_dbl_vise_f_loop(&v->face1);
  yh_rnd_dbl_bl_def(&v->bldef);
  yh_rnd_dbl_bl_ftd(&v->blftd);
  freeRecord(vis);
}

void yh_rnd_dbl_rnd_h(yh_rnd_h** hdr)
{
  if (!hdr || !*hdr) return;
  yh_rnd_h* h = *hdr;
  if (h->nvis) yh_rnd_dbl_vis_ed_loop(&h->vis);
  if (h->ncorner) yh_rnd_dbl_corner_loop(&h->corners);
  deleteObject(&h->ob0);
  deleteObject(&h->ob1);
  freeRecord(hdr);
}

void yh_rnd_dbl_ori_te_loop(yh_ori_te** head) { destroyRing(head, yh_rnd_dbl_ori_te); }
void yh_rnd_dbl_vise_f_loop(yh_vise_f** head) { destroyRing(head, yh_rnd_dbl_vise_f); }
void yh_rnd_dbl_profil_loop(yh_profil** head) { destroyRing(head, yh_rnd_dbl_profil); }
void yh_rnd_dbl_corner_loop(yh_corner** head) { destroyRing(head, yh_rnd_dbl_corner); }
void yh_rnd_dbl_vis_ed_loop(yh_vis_ed** head) { destroyRing(head, yh_rnd_dbl_vis_ed); }

// Setters -----------------------------------------------------------------------

yh_bl_def* yh_rnd_vis_ed_set_profile_types(yh_vis_ed* vis, int kind, int shape)
{
  if (!vis) return nullptr;
  if (!vis->bldef) {
    vis->bldef = yh_rnd_bld_bl_def(vis, kind, 0, shape);
    return vis->bldef;
  }
  vis->bldef->kind = kind;
  vis->bldef->shape = shape;
  return vis->bldef;
}

void yh_rnd_vis_ed_set_varyingProfile(yh_vis_ed* vis)
{
  yh_bl_def* d = vis ? vis->bldef : nullptr;
  if (!d || d->nprof == 0 || !d->prof) return;
  if (d->nprof == 1) {
    d->varying = 0;
    return;
  }
  yh_profil* p = d->prof;
  for (int k = 0; k < d->nprof; ++k, p = p->next)
    if (std::fabs(p->value0 - p->next->value0) > NU_tol_dist || std::fabs(p->value1 - p->next->value1) > NU_tol_dist) {
      d->varying = 1;
      return;
    }
}
