// Variable-fillet records: spine segments, cross-sections and rails in
// circular lists, and the shared spine, radius and side-object queries.

#include "nurbs/blends/variable_fillet_records.h"

#include "nurbs/brep/point_classification.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_link.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/startup.h"


namespace {

// Allocation and linking ---------------------------------------------------

// Unlinks *record (moving *head on when it is the head) and frees it.
template <class T>
void unlinkAndFree(T** head, T** record)
{
  T* r = *record;
  // The record leaves the ring first, while its links are still readable; freeing it earlier would
  // leave its neighbours pointing at released memory.
  nu_ring::leaveRing(r, head);
  void* block = r;
  nu_dal_mem(&block, sizeof(T));
  *record = nullptr;
}

// Destroys records from the head until the list is empty.
template <class T, class Destroy>
void destroyAll(T** head, Destroy destroy)
{
  if (!head) return;
  while (*head) {
    // The loop ends only because destroy moves *head on. A separate variable is passed because
    // destroy clears the pointer it is given: handing over head itself would null the list's head
    // after one record and lose the rest.
    T* r = *head;
    destroy(head, &r);
  }
}

void copy(double* to, const double* from, int n)
{
  for (int k = 0; k < n; ++k) to[k] = from ? from[k] : 0.0;
}

// Shared-object bookkeeping ----------------------------------------------

// Clears from every record after first (up to the head) any side pointer
// equal to one of first's, so that each shared object is destroyed once.
void dropLaterCopies(wq_vfi_ve* head, wq_vfi_ve* first)
{
  // Records before first need no look, since the caller walks from the head and their own passes
  // have already cleared copies further on. The test for a non-null slot keeps an already cleared
  // side from matching another cleared one.
  for (wq_vfi_ve* r = first->next; r && r != head; r = r->next) {
    for (nu_ob** slot : {&r->obj_a, &r->obj_b})
      if (*slot && (*slot == first->obj_a || *slot == first->obj_b)) *slot = nullptr;
  }
}

// Spine evaluation -------------------------------------------------------

// The spine at u within [t0, t1], or extended along the tangent at the
// nearer end outside it.
bool spineAt(nu_curve* spine, double u, double t0, double t1, double* P, double* D1, double* D2)
{
  // The zeros matter for d2: the extension branch never fills it, so a straight extension reports
  // no curvature.
  double p[3] = {}, d1[3] = {}, d2[3] = {};
  if (u >= t0 && u <= t1) {
    if (nu_eval1_2(u, O(spine), p, d1, d2) < 0) return false;
  } else {
    const double te = u < t0 ? t0 : t1;
    const int rc = u < t0 ? nu_eval1_1(te, O(spine), p, d1) : nu_evalb1_1(te, O(spine), p, d1);
    if (rc < 0) return false;
    // With a domain of [0, 10] and u = 12, te is 10 and the point moves on by 2 * d1. Below the
    // start, u - te is negative, so the same line steps backwards.
    for (int k = 0; k < 3; ++k) p[k] += (u - te) * d1[k];
  }
  // Outputs are written only after the evaluation has succeeded, so a failure leaves the caller's
  // arrays untouched.
  if (P) copy(P, p, 3);
  if (D1) copy(D1, d1, 3);
  if (D2) copy(D2, d2, 3);
  return true;
}

bool spineDomain(const wq_vfi_ve* ve, double* t)
{
  // A spine of zero length passes; a reversed range is refused.
  return ve && ve->spine && nu_domain(O(ve->spine), t) == 0 && t[1] >= t[0];
}

}  // namespace

// Spine segments -----------------------------------------------------------

wq_vfi_ve* wq_vfi_ve_bld(wq_vfi_ve* prev, nu_ob* obj_a, nu_ob* obj_b, int side_a, int side_b, nu_curve* spine,
                         nu_curve* pcrv_a, nu_curve* pcrv_b)
{
  wq_vfi_ve* ve = nu_slot::newPlainRecord<wq_vfi_ve>();
  // Ownership passes only with a returned record. On null, the spine and pcurves still belong to
  // the caller.
  if (!ve) return nullptr;
  ve->obj_a = obj_a;
  ve->obj_b = obj_b;
  ve->side_a = side_a;
  ve->side_b = side_b;
  ve->spine = spine;
  ve->pcrv_a = pcrv_a;
  ve->pcrv_b = pcrv_b;
  nu_ring::linkBetween<wq_vfi_ve>(ve, nullptr, prev);
  return ve;
}

void wq_vfi_db_ve(wq_vfi_ve** head, wq_vfi_ve** ve, int delete_objects)
{
  if (!ve || !*ve) return;
  wq_vfi_ve* r = *ve;
  if (delete_objects) {
    // One object on both sides is destroyed once.
    if (r->obj_b == r->obj_a) r->obj_b = nullptr;
    nu_delete(&r->obj_a);
    nu_delete(&r->obj_b);
  }
  // The curves go before the record because they are reached through it.
  nu_db_crv(&r->spine);
  nu_db_crv(&r->pcrv_a);
  nu_db_crv(&r->pcrv_b);
  unlinkAndFree(head, ve);
}

void wq_vfi_db_ve_loop(wq_vfi_ve** head, int delete_objects)
{
  if (!head || !*head) return;
  // Sharing is resolved over the whole ring before anything is destroyed. With A sides F, F, G and
  // B sides H, H, H, the segments end up holding (F, H), (null, null) and (G, null), so each
  // object is left in one slot.
  if (delete_objects) {
    wq_vfi_ve* r = *head;
    do {
      if (r->obj_b == r->obj_a) r->obj_b = nullptr;
      dropLaterCopies(*head, r);
      r = r->next;
    } while (r && r != *head);
  }
  destroyAll(head, [delete_objects](wq_vfi_ve** h, wq_vfi_ve** r) { wq_vfi_db_ve(h, r, delete_objects); });
}

// Rails ----------------------------------------------------------------------

wq_vfi_rail_rec* wq_vfi_rail_bld(wq_vfi_rail_rec* prev, nu_ob* obj, nu_curve* edge, nu_curve* pcurve, int sense)
{
  wq_vfi_rail_rec* rail = nu_slot::newPlainRecord<wq_vfi_rail_rec>();
  // As with segments, a null return leaves edge and pcurve with the caller.
  if (!rail) return nullptr;
  rail->obj = obj;
  rail->edge = edge;
  rail->pcurve = pcurve;
  rail->sense = sense;
  nu_ring::linkBetween<wq_vfi_rail_rec>(rail, nullptr, prev);
  return rail;
}

void wq_vfi_db_rail(wq_vfi_rail_rec** head, wq_vfi_rail_rec** rail)
{
  if (!rail || !*rail) return;
  nu_db_crv(&(*rail)->edge);
  nu_db_crv(&(*rail)->pcurve);
  unlinkAndFree(head, rail);
}

void wq_vfi_db_rail_loop(wq_vfi_rail_rec** head) { destroyAll(head, wq_vfi_db_rail); }

// Cross-sections -------------------------------------------------------------

wq_vfi_xse* wq_vfi_bld_xse(wq_vfi_xse* prev, double u, double r, nu_ob* obj_a, nu_ob* obj_b, int side_a,
                           int side_b, const double* uv_a, const double* uv_b, const double* contact_a,
                           const double* contact_b, const double* center, const double* duv_a,
                           const double* duv_b, const double* dcontact_a, const double* dcontact_b)
{
  // dr and dcenter are not assigned below; they keep the new record's zeros until the derivatives
  // are set.
  wq_vfi_xse* s = nu_slot::newPlainRecord<wq_vfi_xse>();
  if (!s) return nullptr;
  s->u = u;
  s->r = r;
  s->obj_a = obj_a;
  s->obj_b = obj_b;
  s->side_a = side_a;
  s->side_b = side_b;
  copy(s->uv_a, uv_a, 2);
  copy(s->uv_b, uv_b, 2);
  copy(s->contact_a, contact_a, 3);
  copy(s->contact_b, contact_b, 3);
  copy(s->center, center, 3);
  copy(s->duv_a, duv_a, 2);
  copy(s->duv_b, duv_b, 2);
  copy(s->dcontact_a, dcontact_a, 3);
  copy(s->dcontact_b, dcontact_b, 3);
  nu_ring::linkBetween<wq_vfi_xse>(s, nullptr, prev);
  return s;
}

wq_vfi_xse* wq_vfi_bld_xse_from_xse(wq_vfi_xse* prev, const wq_vfi_xse* s)
{
  if (!s) return nullptr;
  return wq_vfi_bld_xse(prev, s->u, s->r, s->obj_a, s->obj_b, s->side_a, s->side_b, s->uv_a, s->uv_b,
                        s->contact_a, s->contact_b, s->center, s->duv_a, s->duv_b, s->dcontact_a,
                        s->dcontact_b);
}

void wq_vfi_db_xse(wq_vfi_xse** head, wq_vfi_xse** section)
{
  if (!section || !*section) return;
  unlinkAndFree(head, section);
}

void wq_vfi_db_xse_loop(wq_vfi_xse** head) { destroyAll(head, wq_vfi_db_xse); }

void wq_vfi_xse_copy_values(wq_vfi_xse* to, const wq_vfi_xse* from)
{
  if (!to || !from || to == from) return;
  // The assignment below overwrites the links too, so they are saved and put back; otherwise the
  // target would point into the source's place in the list. Unlike the section builder, this also
  // carries dr and dcenter over.
  wq_vfi_xse* next = to->next;
  wq_vfi_xse* prev = to->prev;
  *to = *from;
  to->next = next;
  to->prev = prev;
}

// Queries --------------------------------------------------------------------

int wq_vfi_get_ve_range(wq_vfi_ve* ve, int whole, double* t0, double* t1)
{
  double d[2], e[2];
  if (!spineDomain(ve, d)) return -1;
  if (whole) {
    // The ring is circular, so the head's prev is the last segment: for ranges [0, 4] and [4, 10],
    // asking from the head gives 0 and 10.
    if (!spineDomain(ve->prev ? ve->prev : ve, e)) return -1;
    d[1] = e[1];
  }
  if (t0) *t0 = d[0];
  if (t1) *t1 = d[1];
  return 0;
}

wq_vfi_ve* wq_vfi_find_ve_u(wq_vfi_ve* head, double u, double* point, double* d1, double* d2)
{
  if (!head) return nullptr;
  wq_vfi_ve* ve = head;
  double d[2];
  for (;;) {
    if (!spineDomain(ve, d)) return nullptr;
    // With ranges [0, 4] and [4, 10], u = 4 stays on the first segment and 4.5 moves to the
    // second. A u below the first start also stops at the head, and spineAt then extends
    // backwards.
    if (d[1] + NU_tol_knot >= u) break;
    // The last segment takes any u beyond the list, so 12 in that example is extended from 10.
    if (!ve->next || ve->next == head) break;
    ve = ve->next;
  }
  return spineAt(ve->spine, u, d[0], d[1], point, d1, d2) ? ve : nullptr;
}

int wq_vfi_get_r(double u, nu_ob* law, double* r, double* dr)
{
  double rr = 0, dd = 0;
  if (r) *r = 0;
  if (dr) *dr = 0;
  double d[2];
  if (!law || nu_domain(law, d) != 0) return -1;
  if (u >= d[0] && u <= d[1]) {
    if (nu_eval1_1(u, law, &rr, &dd) < 0) return -1;
  } else {
    const double te = u < d[0] ? d[0] : d[1];
    const int rc = u < d[0] ? nu_eval1_1(te, law, &rr, &dd) : nu_evalb1_1(te, law, &rr, &dd);
    if (rc < 0) return -1;
    // A law ending at u = 10 with radius 2 and slope -0.5 gives 1 at u = 12, but -0.5 at u = 15,
    // which the final test rejects.
    rr += (u - te) * dd;
  }
  if (r) *r = rr;
  if (dr) *dr = dd;
  // A negative radius is still stored in *r, so callers must check the result and not rely on the
  // outputs being 0.
  return rr < 0 ? -1 : 0;
}

int wq_vfi_obj_get_fsrf(nu_ob* obj, int side, nu_face** face, nu_surface** surface)
{
  nu_face* f = nullptr;
  nu_surface* s = nullptr;
  int effective = 0;
  const int id = nu_id_object(obj);
  if (id == NU_SURFACE_ID) {
    s = reinterpret_cast<nu_surface*>(obj);
    effective = side <= 0 ? -1 : 1;
  } else if (id == NU_FACE_ID) {
    f = reinterpret_cast<nu_face*>(obj);
    s = f->srf;
    const int c = f->flipnorm ? -1 : 1;
    // Side 0 counts as +1 here, though as -1 for a bare surface. A flipped face has c = -1, so
    // side -1 gives 1 and side 1 gives -1.
    effective = side == -1 ? -c : c;
  }
  if (face) *face = f;
  if (surface) *surface = s;
  return effective;
}

int wq_vfi_f_uv_act(nu_face* face, const double* uv, double tol)
{
  if (!face || !uv) return 0;
  int code = 0;
  const int rc = nu_act_pt_face(face, uv, tol, &code, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Just these two results turn the point down; any other, including a point on the boundary,
  // counts as on the face. The location written to code is not consulted.
  return rc == -3 || rc == -4 ? 0 : 1;
}
