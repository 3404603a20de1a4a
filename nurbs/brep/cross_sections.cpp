#include "nurbs/brep/cross_sections.h"

#include "nurbs/brep/boundary_curves.h"
#include "nurbs/brep/face_splitting.h"
#include "nurbs/brep/new_tedge_segments.h"
#include "nurbs/brep/shell_booleans.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/brep/tedge_lists.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface_list.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/primitive_surfaces.h"

#include <utility>
#include <vector>

namespace {

constexpr int kUnclassified = 77;

template <class T>
void drop(T*& record)
{
  nu_ob* ob = O(record);
  nu_delete(&ob);
  record = nullptr;
}

// ---- the plane's cut ------------------------------------------------------------

// The tedges of the plane's segments take over the 3-D edges their twins
// on the shell hold (so the pieces keep them), and all records are taken
// out of their segments into one ring in order.
nu_tedl* cutOfPlane(nu_ftes* plane)
{
  nu_tedl* ring = nullptr;
  for (nu_ftes* f : nu_ring::members(plane))
    for (nu_tesegl* s = f->segs; s; s = s->next) {
      std::vector<nu_tedl*> records;
      for (nu_tedl* r = s->first; r; r = r->next) {
        records.push_back(r);
        if (r == s->last) break;
      }
      s->first = s->last = nullptr;
      for (nu_tedl* r : records) {
        nu_tedge* te = r->tedge;
        if (te && !te->edge && te->twin && te->twin->edge) std::swap(te->edge, te->twin->edge);
        r->next = r->prev = r;
        nu_tedl_join(&ring, r);
      }
    }
  return ring;
}

// ---- classifying the pieces ------------------------------------------------------

nu_face* faceBeyond(nu_boundary* b)
{
  return b && b->te0 && b->te0->twin ? nu_face_of_te(b->te0->twin) : nullptr;
}

// Marks the unclassified faces reached from start: start takes value,
// the face inside each of a marked face's holes the opposite value; a
// face with a hole twinned within itself (a slit) turns 0 into 2.
void flood(nu_face* start, int value)
{
  std::vector<std::pair<nu_face*, int>> todo{{start, value}};
  while (!todo.empty()) {
    auto [f, v] = todo.back();
    todo.pop_back();
    if (!f || f->ftype != kUnclassified) continue;
    f->ftype = v;
    for (nu_boundary* b : nu_ring::members(f->ob)) {
      if (b == f->ob) continue;
      nu_face* inside = faceBeyond(b);
      if (inside == f) {
        if (f->ftype == 0) f->ftype = 2;
      } else {
        todo.push_back({inside, v == 1 ? 0 : 1});
      }
    }
  }
}

// The classified face across some tedge of the face's outer boundary
// whose twin lies on the outer boundary of that face, or null.
nu_face* classifiedOuterNeighbour(nu_face* f)
{
  for (nu_tedge* te : nu_ring::members(f->ob->te0)) {
    nu_tedge* tw = te->twin;
    nu_face* g = nu_face_of_te(tw);
    if (g && g != f && g->ftype != kUnclassified && tw->owner == g->ob) return g;
  }
  return nullptr;
}

// The marks of the plane's pieces in ftype: 0 outside the shell (the
// piece touching the square's rim and all it reaches), 1 inside, 2 outside
// but holding a slit. The rim piece becomes the plane shell's first face.
void classifyPieces(nu_shell* plane)
{
  const std::vector<nu_face*> faces = nu_ring::members(plane->face);
  for (nu_face* f : faces) f->ftype = kUnclassified;
  for (nu_face* f : faces)
    if (f->ob && f->ob->te0 && !f->ob->te0->twin) {
      plane->face = f;
      break;
    }
  flood(plane->face, 0);
  for (bool found = true; found;) {
    found = false;
    for (nu_face* f : faces) {
      if (f->ftype != kUnclassified || !f->ob) continue;
      if (nu_face* g = classifiedOuterNeighbour(f)) {
        flood(f, g->ftype == 0 ? 1 : 0);
        found = true;
      }
    }
  }
}

void appendCurve(nu_boundary* b, nu_list** curves)
{
  nu_curve* crv = nu_crv_bnd(b);
  if (!crv) return;
  if (crv->nbs < 1) {
    drop(crv);
    return;
  }
  if (!*curves) *curves = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  nu_add_link(*curves, O(crv), 1);
}

// The curves of the inside pieces: every boundary of a piece marked 1; the
// holes (else the single boundary) of a piece marked 2.
void collectSections(nu_shell* plane, nu_list** curves)
{
  for (nu_face* f : nu_ring::members(plane->face)) {
    const std::vector<nu_boundary*> bnds = nu_ring::members(f->ob);
    if (f->ftype == 1)
      for (nu_boundary* b : bnds) appendCurve(b, curves);
    if (f->ftype == 2) {
      if (bnds.size() == 1) appendCurve(bnds[0], curves);
      for (std::size_t k = 1; k < bnds.size(); ++k) appendCurve(bnds[k], curves);
    }
  }
}

// ---- visiting objects ------------------------------------------------------------

// Cuts a temporary shell and frees it.
void sectionOfTemporary(nu_shell* shell, double* point, double* normal, double tol, nu_list** curves, int* status)
{
  if (!shell) return;
  nu_crvs_csec_sh(shell, point, normal, tol, curves, status);
  drop(shell);
}

nu_shell* shellOfSurfaces(nu_srfs_list* list)
{
  nu_shell* shell = nullptr;
  if (!list->srfs0) return nullptr;
  for (nu_srfs* n : nu_ring::members(list->srfs0)) {
    nu_surface* copy = reinterpret_cast<nu_surface*>(nu_copy(O(n->srf)));
    nu_face* face = nu_face_srf(copy);
    if (!face) continue;
    int st = 0;
    if (nu_f_add_to_sh(face, &shell, 1, &st) < 0) drop(face);
  }
  return shell;
}

void visit(nu_ob* ob, double* point, double* normal, double tol, nu_list** curves, int* status)
{
  if (!ob) return;
  auto copyOf = [](nu_ob* x) { return nu_copy(x); };
  switch (ob->id) {
  case NU_LIST_ID: {
    nu_list* list = reinterpret_cast<nu_list*>(ob);
    if (list->link0)
      for (nu_link* l : nu_ring::members(list->link0)) visit(l->object, point, normal, tol, curves, status);
    break;
  }
  case NU_SURFACE_ID:
    sectionOfTemporary(nu_sh_srf(reinterpret_cast<nu_surface*>(copyOf(ob))), point, normal, tol, curves, status);
    break;
  case NU_SRFS_LIST_ID:
    sectionOfTemporary(shellOfSurfaces(reinterpret_cast<nu_srfs_list*>(ob)), point, normal, tol, curves, status);
    break;
  case NU_FACE_ID:
    sectionOfTemporary(nu_sh_face(reinterpret_cast<nu_face*>(copyOf(ob))), point, normal, tol, curves, status);
    break;
  case NU_SHELL_ID:
    sectionOfTemporary(reinterpret_cast<nu_shell*>(copyOf(ob)), point, normal, tol, curves, status);
    break;
  case NU_PART_ID: {
    nu_part* part = reinterpret_cast<nu_part*>(copyOf(ob));
    if (part && part->oshell)
      for (nu_shell* s : nu_ring::members(part->oshell)) nu_crvs_csec_sh(s, point, normal, tol, curves, status);
    drop(part);
    break;
  }
  default:
    break;
  }
}

}  // namespace

int nu_crvs_csec_sh(nu_shell* shell, double* point, double* normal, double tol, nu_list** curves, int* status)
{
  *status = 0;
  if (!shell || !point || !normal) {
    *status = -1;
    return 0;
  }
  nu_V_norm(normal, 3);
  nu_mmbox* box = nu_box(O(shell));
  if (!nu_q_box_x_pln(point, normal, box, 0)) {
    *status = 1;
    return 0;
  }
  const double* corners[2] = {box->min, box->max};
  nu_shell* plane = nu_sh_srf(nu_srf_ipl(point, normal, corners));
  nu_ftes* SP = nullptr;
  nu_ftes* SS = nullptr;
  nu_tedl* cut = nullptr;
  nu_x_shsh(plane, shell, tol, &SP, &SS, status);
  if (*status != 0 || !SP || !SS) {
    *status = 1;
  } else {
    cut = cutOfPlane(SP);
    int nfaces = 0, nslots = 0, st = 0;
    nu_f_split_tedl_t(plane->face, tol, cut, 0, &nfaces, &nslots, &st);
    *status = st;
    if (st == 0 && (nfaces > 0 || nslots > 0)) {
      classifyPieces(plane);
      collectSections(plane, curves);
    }
  }
  nu_db_tedl(&cut);
  nu_db_ftes(&SP, 1);
  nu_db_ftes(&SS, 1);
  drop(plane);
  return 1;
}

int nu_crvs_csec_obj(nu_ob* object, double* point, double* normal, double tol, nu_list** curves, int* status)
{
  *status = 0;
  if (!object || !point || !normal) {
    *status = -1;
    return 0;
  }
  nu_V_norm(normal, 3);
  visit(object, point, normal, tol, curves, status);
  return 1;
}
