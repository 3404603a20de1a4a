// Tedge/face intersection data: records, destroyers and the insertion of a
// tedge's new points with merging of duplicates.

#include "nurbs/brep/tedge_face_data.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_link.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/ring_splice.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/ssi/singular_points.h"

#include <cmath>
#include <vector>

namespace {

void setAll(double* out, int n, const double* values)
{
  // A null source marks every slot as not given.
  for (int k = 0; k < n; ++k) out[k] = values ? values[k] : NU_TEFX_NOT_GIVEN;
}

// The entry of te in the set, made in identity order when missing.
nu_tefxde* findOrMakeEntry(nu_tedge* te, nu_tefxdh* head)
{
  if (!head->first) return head->first = nu_bld_tefxde(nullptr, te, nullptr);
  nu_tefxde* e = head->first;
  do {
    if (e->te == te) return e;
    // The first entry not ordered before te is the insertion place; when that is the head, the
    // head must move to the new entry.
    if (!nu_identity_before(e->te, te)) {
      nu_tefxde* made = nu_bld_tefxde(e, te, nullptr);
      if (e == head->first) head->first = made;
      return made;
    }
    e = e->next;
  } while (e != head->first);
  // Every entry comes before te, so it goes in front of the head, which in a ring is the end, and
  // the head stays.
  return nu_bld_tefxde(head->first, te, nullptr);
}

// A new point's first record lies on a vertex of the other shell: its
// boundary tedge is known on both points and its bt sits on an end of that
// tedge's edge.
bool mergesOnVertex(const nu_tefxdp* existing, const nu_tefxdp* added)
{
  const nu_tefxd* r = added->fxl;
  if (!r || !existing->fxl || !r->bte || !existing->fxl->bte) return false;
  double d[2];
  if (!nu__te_edge_domain(r->bte, d)) return false;
  return std::fabs(r->bt - d[0]) <= NU_tol_knot || std::fabs(r->bt - d[1]) <= NU_tol_knot;
}

// Called before the rings are spliced, so it moves only the records the existing point already
// had; those without a boundary tedge or a readable edge range keep their bt.
void snapBoundaryParameters(nu_tefxd* first)
{
  nu_tefxd* r = first;
  if (!r) return;
  do {
    double d[2];
    if (r->bte && nu__te_edge_domain(r->bte, d)) r->bt = nu__nearer_end(r->bt, d);
    r = r->next;
  } while (r != first);
}

// Merges the new point c into the existing point P and frees c.
void mergeInto(nu_tefxdp* P, nu_tefxdp* c)
{
  if (mergesOnVertex(P, c)) {
    // On a vertex the added point's position and parameters replace the existing ones; elsewhere
    // the existing point keeps its own and gains only the records.
    for (int k = 0; k < 3; ++k) {
      P->P[k] = c->P[k];
      P->aux[k] = c->aux[k];
    }
    P->t = c->t;
    P->pt = c->pt;
    P->pt_tw = c->pt_tw;
    snapBoundaryParameters(P->fxl);
  }
  P->fxl = nu_ring::spliceRings(P->fxl, c->fxl);
  // The records now belong to P. Without this reset, freeing c would free them too.
  c->fxl = nullptr;
  nu_db_tefxdp(&c);
}

// Both sequences must ascend in t, because P only moves forward. With points at 0.2 and 0.5, an
// added 0.3 passes 0.2 and is linked before 0.5, and an added 0.5 then merges with the point
// there.
void mergePoints(nu_tefxde* e, const std::vector<nu_tefxdp*>& added)
{
  const double tol = 1000.0 * NU_tol_knot;
  nu_tefxdp* P = e->pts;
  for (std::size_t i = 0; i < added.size(); ++i) {
    nu_tefxdp* c = added[i];
    for (;;) {
      if (c->t < P->t - tol) {
        nu_ring::linkBetween(c, P, static_cast<nu_tefxdp*>(nullptr));
        // Before the first point means at the ring's end: the new point
        // becomes the first one.
        if (P == e->pts) e->pts = c;
        break;
      }
      if (c->t < P->t + tol) {
        mergeInto(P, c);
        break;
      }
      if (P->next == e->pts) {
        // This point lies beyond the last one, and so do those after it. Linking each in front of
        // the head appends them in order.
        for (std::size_t j = i; j < added.size(); ++j) nu_ring::linkBetween(added[j], e->pts, static_cast<nu_tefxdp*>(nullptr));
        return;
      }
      P = P->next;
    }
  }
}

// Has static storage and is handed out by address, so it must not be passed to a destroyer.
nu_tedge placeholder{};

}  // namespace

nu_tedge* nu_bte_undetermined() { return &placeholder; }

// Returns 1 on success, the reverse of nu_domain, whose 0 means success.
int nu__te_edge_domain(const nu_tedge* te, double* domain)
{
  nu_ob* edge = te ? nu_edge_of_te(te) : nullptr;
  if (!edge || nu_domain(edge, domain) != 0) return 0;
  return 1;
}

double nu__nearer_end(double t, const double* domain)
{
  // A tie goes to the upper end: 0.5 in [0, 1] gives 1.
  return std::fabs(t - domain[0]) < std::fabs(t - domain[1]) ? domain[0] : domain[1];
}

nu_tefxdh* nu_bld_tefxdh(nu_tefxde* first)
{
  auto* h = static_cast<nu_tefxdh*>(nu_al_mem(sizeof(nu_tefxdh)));
  h->first = first;
  return h;
}

nu_tefxde* nu_bld_tefxde(nu_tefxde* before, nu_tedge* te, nu_tefxdp* pts)
{
  auto* e = static_cast<nu_tefxde*>(nu_al_loop(before, nullptr, sizeof(nu_tefxde)));
  e->te = te;
  e->pts = pts;
  return e;
}

// uv4 holds four values, the tedge's own (u, v) and then its twin's, or is null. The point takes
// over the fxl ring, which nu_db_tefxdp frees; piece is not freed with it.
nu_tefxdp* nu_bld_tefxdp(nu_tefxdp* before, int vid, const double* P, const double* uv4, double t,
                         double pt, double pt_tw, nu_tedge* piece, nu_tefxd* fxl)
{
  auto* p = static_cast<nu_tefxdp*>(nu_al_loop(before, nullptr, sizeof(nu_tefxdp)));
  p->vid = vid;
  setAll(p->P, 3, P);
  setAll(p->uv, 2, uv4);
  setAll(p->uv_tw, 2, uv4 ? uv4 + 2 : nullptr);
  p->t = t;
  p->pt = pt;
  p->pt_tw = pt_tw;
  p->piece = piece;
  p->fxl = fxl;
  return p;
}

// Does not set bdist; a caller that knows the distance writes it afterwards.
nu_tefxd* nu_bld_tefxd(nu_tefxd* before, nu_face* face, const double* uv, int tan, int tan_tw, int side_b,
                       int side_a, nu_tedge* bte, double bt)
{
  auto* r = static_cast<nu_tefxd*>(nu_al_loop(before, nullptr, sizeof(nu_tefxd)));
  r->face = face;
  setAll(r->uv, 2, uv);
  r->tan = tan;
  r->tan_tw = tan_tw;
  r->side_b = side_b;
  r->side_a = side_a;
  r->bte = bte;
  r->bt = bt;
  return r;
}

int nu_db_tefxd(nu_tefxd** record)
{
  nu_ring::freeLinked(record);
  return 0;
}

nu_tefxdp* nu_db_tefxdp(nu_tefxdp** point)
{
  if (!point || !*point) return nullptr;
  nu_tefxdp* p = *point;
  // The singular point and the records go first, as they are reached through the point's own
  // block.
  nu_db_xss_sing_pt(&p->sing);
  nu_db_loop(reinterpret_cast<void**>(&p->fxl), [](void** r) {
    nu_db_tefxd(reinterpret_cast<nu_tefxd**>(r));
  });
  nu_ring::freeLinked(point);
  return nullptr;
}

int nu_db_tefxdpl(nu_tefxdp** ring)
{
  nu_db_loop(reinterpret_cast<void**>(ring), [](void** r) {
    nu_db_tefxdp(reinterpret_cast<nu_tefxdp**>(r));
  });
  return 0;
}

int nu_db_tefxde(nu_tefxde** entry)
{
  if (!entry || !*entry) return 0;
  nu_db_tefxdpl(&(*entry)->pts);
  nu_ring::freeLinked(entry);
  return 0;
}

int nu_db_tefxdh(nu_tefxdh** head)
{
  if (!head || !*head) return 0;
  nu_db_loop(reinterpret_cast<void**>(&(*head)->first), [](void** r) {
    nu_db_tefxde(reinterpret_cast<nu_tefxde**>(r));
  });
  void* block = *head;
  nu_dal_mem(&block, sizeof(nu_tefxdh));
  *head = nullptr;
  return 0;
}

// Takes over the ring in *pts and nulls it, so the caller must not use those points afterwards:
// merged ones are freed. On a null te or head the ring stays with the caller.
void nu_tefxd_add(nu_tedge* te, nu_tefxdp** pts, nu_tefxdh* head, int* status)
{
  int local = 0;
  if (!status) status = &local;
  if (!te || !head) {
    nu_error(6896, 1, 904, 2, status);
    return;
  }
  // Returning before the lookup keeps a tedge without points from getting an empty entry.
  if (!pts || !*pts) return;
  nu_tefxde* e = findOrMakeEntry(te, head);
  if (!e->pts) {
    e->pts = *pts;
    *pts = nullptr;
    return;
  }
  std::vector<nu_tefxdp*> added;
  nu_ring::ringMembers(*pts, added);
  // Each point becomes a ring of its own, because the merge links or frees them one at a time and
  // old links would still tie it to its former neighbours.
  for (nu_tefxdp* c : added) c->next = c->prev = c;
  *pts = nullptr;
  mergePoints(e, added);
}
