// Trimming the shells of a Boolean along their combined segments and
// joining what is left into the result shell.

#include "nurbs/brep/boolean_trimming.h"

#include "nurbs/brep/brep_queries.h"
#include "nurbs/brep/face_lists.h"
#include "nurbs/brep/nested_boundaries.h"
#include "nurbs/brep/new_tedge_segments.h"
#include "nurbs/brep/shell_containment.h"
#include "nurbs/brep/tedge_chain_lists.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/project/boundary_preparation.h"
#include "nurbs/project/brep_navigation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// ---- working state --------------------------------------------------------------

struct Pass {
  nu_boundary* freeList = nullptr;
  nu_fdl* doomed = nullptr;  // faces beyond cut-off tedges, not trimmed (yet)
};

struct FaceWork {
  nu_face* f = nullptr;
  nu_boundary* first = nullptr;  // the boundary standing at the tree's root
  nu_tel* cut = nullptr;         // chains of old tedges cut off
  nu_tel* starts = nullptr;      // first new tedge of every spliced chain
  nu_bndn* root = nullptr;
  bool reused = false;           // the first boundary now runs along a new chain
  std::vector<nu_boundary*> loops;  // inner loops of new tedges only, held by the tree alone
  std::vector<nu_boundary*> chains;  // boundaries made on spliced chains, held by the tree alone
  bool chaining = false;             // the chains are being made boundaries
};

void freeTree(nu_bndn* n)
{
  if (!n) return;
  n->prev->next = nullptr;
  while (n) {
    nu_bndn* next = n->next;
    freeTree(n->children);
    void* block = n;
    nu_dal_mem(&block, sizeof(nu_bndn));
    n = next;
  }
}

void dropNodes(nu_tel** list)
{
  while (*list) nu_tel_delete((*list)->te, list);
}

// Frees what a face holds when its trimming fails. Cut-off runs left no
// boundary to own them, so they go with their tedges unless one of them
// runs into a new chain or a broken link (their tedges are then left); the
// loops of new tedges placed in the tree go with their tedges.
void dropFaceWork(FaceWork& w)
{
  for (nu_boundary* b : w.loops) nu_db_bnd(&b);
  w.loops.clear();
  int res = 0;
  if (nu_check_delete_start(&w.cut, &w.starts, &res) == 0) nu_tedl_del(&w.cut);
  else dropNodes(&w.cut);
  dropNodes(&w.starts);
  freeTree(w.root);
  w.root = nullptr;
}

bool fail(int step, int* status)
{
  int scratch = 0;
  nu_error(6125, step, 904, 2, *status ? &scratch : status);
  if (!*status) *status = 6125;
  return false;
}

// ---- splicing -------------------------------------------------------------------

// The control point where a single degree-1 spline of the tedge's edge
// meets the junction: its last point at the edge's end, else its first.
double* straightEnd(nu_tedge* te, bool atEdgeEnd)
{
  nu_ob* edge = nu_edge_of_te(te);
  if (!edge) return nullptr;
  const std::vector<nu_spline*> sp = nu__splines_of(edge);
  if (sp.size() != 1 || sp[0]->m != 1 || sp[0]->rat != 0 || !sp[0]->node0) return nullptr;
  nu_cnode* n = sp[0]->node0;
  if (atEdgeEnd)
    for (int k = 0; k < sp[0]->n && n; ++k) n = n->next;
  return n ? n->Pw : nullptr;
}

void raiseTol(nu_tedge* te, double g)
{
  for (nu_tedge* t : {te, te ? te->twin : nullptr}) {
    if (!t) continue;
    t->e_tol = std::max(t->e_tol + g, NU_tol_dist);
    t->pe_tol = std::max(t->pe_tol + g, NU_tol_dist);
  }
}

// Closes the 3-D gap where the old tedge `old` meets the new tedge `nw`:
// with both edges straight single splines, old's point at the junction
// moves onto nw's, and old and its twin take the gap into their
// tolerances. oldEnds: the junction is where old ends (along its boundary).
void closeGap(nu_tedge* old, nu_tedge* nw, bool oldEnds)
{
  // Along the boundary a tedge ends at its edge's end unless it runs
  // against the edge.
  double* po = straightEnd(old, oldEnds != (old->revedge != 0));
  double* pn = straightEnd(nw, oldEnds == (nw->revedge != 0));
  if (!po || !pn) return;
  nu_spline* so = nu__splines_of(nu_edge_of_te(old))[0];
  const int dim = so->dim;
  double g2 = 0;
  for (int k = 0; k < dim; ++k) g2 += (po[k] - pn[k]) * (po[k] - pn[k]);
  const double g = std::sqrt(g2);
  if (g <= NU_tol_mach10) return;
  for (int k = 0; k < dim; ++k) po[k] = pn[k];
  nu_db_mmbox(&so->box, dim);
  raiseTol(old, g);
}

// The segment's records give up their tedges, which now belong to the face.
void relinquish(nu_tesegl* seg)
{
  for (nu_tedl* r = seg->first; r; r = r->next) {
    r->tedge = nullptr;
    if (r == seg->last) break;
  }
}

bool inRing(nu_boundary* b, nu_boundary* ring)
{
  if (nu_boundary* x = ring) do {
      if (x == b) return true;
      x = x->next;
    } while (x && x != ring);
  return false;
}

// The boundary that held an old tedge now runs along a new chain: the
// first boundary is marked reused, any other goes to the free list.
void retire(FaceWork& w, Pass& p, nu_boundary* b, nu_tedge* start)
{
  if (!b) return;
  if (b == w.first) {
    b->te0 = start;
    w.reused = true;
  } else if (inRing(b, w.f->ob)) {
    w.f->ob = nu_bnd_del(b, w.f->ob, &p.freeList);
  }
}

bool spliceOnBoundary(FaceWork& w, Pass& p, nu_tesegl* seg, int* status)
{
  nu_surface* srf = w.f->srf;
  nu_tedge* o = seg->first->te_start;
  nu_tedge* e = seg->last->te_end;
  nu_tedge* v = seg->first->tedge;
  nu_tedge* u = seg->last->tedge;
  if (!e) return fail(2, status);
  nu_boundary* bo = o->owner;
  nu_boundary* be = e->owner;
  if (nu_tedge* wte = o->next) {
    wte->prev = nullptr;
    nu_tel_add(wte, &w.cut);
  }
  closeGap(o, v, true);
  o->next = v, v->prev = o;
  relinquish(seg);
  nu_tes_pe_g0(v, v, srf, 1);
  nu_tel_add(v, &w.starts);
  if (e->prev) e->prev->next = nullptr;
  else nu_tel_delete(e, &w.cut);
  closeGap(e, u, false);
  u->next = e, e->prev = u;
  nu_tes_pe_g0(u, u, srf, 2);
  int st = 0;
  nu_tes_pre_bnd(v, u, srf, &st);
  if (st) {
    *status = st;
    return fail(1, status);
  }
  retire(w, p, bo, v);
  if (be != bo) retire(w, p, be, u);
  return true;
}

// A new boundary of the face on the chain from te, classified and added to
// the tree; false when it cannot be classified (a negative type) or added.
bool addLoop(FaceWork& w, nu_boundary* b, int* status, bool* inserted)
{
  *inserted = false;
  int st = 0;
  b->owner = w.f;
  const int type = nu_q_bnd_type_x(b, &st);
  if (st || type < 0) {
    if (st) *status = st;
    return false;
  }
  b->btype = type;
  nu_bndn* node = nu_bld_bndn(nullptr, nullptr, type == 0 ? 1 : 0, b, nullptr);
  *inserted = true;
  nu_bndn_add(node, w.root, &st);
  if (st) *status = st;
  return st == 0;
}

bool spliceInnerLoop(FaceWork& w, nu_tesegl* seg, int* status)
{
  nu_surface* srf = w.f->srf;
  if (seg->last->te_end || seg->last->vid_end != seg->first->vid_start) return fail(2, status);
  nu_tedge* v = seg->first->tedge;
  nu_tedge* u = seg->last->tedge;
  u->next = v, v->prev = u;
  relinquish(seg);
  nu_tes_pe_g0(v, v, srf, 1);
  int st = 0;
  nu_tes_pre_bnd(v, u, srf, &st);
  nu_boundary* b = nu_bld_bnd(nullptr, nullptr, w.f, -1, v);
  if (st) {
    *status = st;
    nu_db_bnd(&b);
    return fail(1, status);
  }
  bool inserted = false;
  const bool added = addLoop(w, b, status, &inserted);
  if (inserted) w.loops.push_back(b);
  else nu_db_bnd(&b);
  return added || fail(inserted ? 3 : 8, status);
}

// True when the tedge ring from te holds x's first tedge.
bool sharesRing(nu_tedge* te, nu_boundary* x)
{
  if (nu_tedge* t = te) do {
      if (t == x->te0) return true;
      t = t->next;
    } while (t && t != te);
  return false;
}

// A failure after spliced chains became boundaries of their own (steps 5
// and 6): the chains hold old tedges of the face as well as new ones, so
// they are not freed but stay with the face. A chain whose ring a boundary
// of the face already runs along gives its record back to the free list
// (its tedges owned by that boundary again); any other chain joins the
// face's boundaries, so that no tedge is left unowned. Chains not yet
// reached are treated alike.
void keepChains(FaceWork& w, Pass& p)
{
  if (!w.chaining) return;
  while (w.starts) {
    nu_tedge* te = w.starts->te;
    nu_tel_delete(te, &w.starts);
    nu_boundary* b = nu_bnd_get(te, &p.freeList);
    b->te0 = te;
    w.chains.push_back(b);
  }
  for (nu_boundary* b : w.chains) {
    if (inRing(b, w.f->ob)) continue;
    nu_boundary* holder = nullptr;
    if (nu_boundary* x = w.f->ob) do {
        if (sharesRing(b->te0, x)) holder = x;
        x = x->next;
      } while (!holder && x && x != w.f->ob);
    if (holder) {
      for (nu_tedge* t = b->te0; t;) {
        t->owner = holder;
        t = t->next;
        if (t == b->te0) break;
      }
      nu_bnd_put(b, &p.freeList);
      continue;
    }
    for (nu_tedge* t = b->te0; t;) {
      t->owner = b;
      t = t->next;
      if (t == b->te0) break;
    }
    b->owner = w.f;
    b->next = b->prev = b;
    nu_ring::appendToRing(w.f->ob, b);
  }
  w.chains.clear();
}

// ---- one face -------------------------------------------------------------------

bool chainsToBoundaries(FaceWork& w, Pass& p, int* status)
{
  w.chaining = true;
  while (w.starts) {
    nu_tedge* te = w.starts->te;
    nu_tel_delete(te, &w.starts);
    nu_boundary* b = nu_bnd_get(te, &p.freeList);
    for (nu_tedge* t = te; t;) {
      t->owner = b;
      t = t->next;
      if (t == te) break;
    }
    b->te0 = te;
    w.chains.push_back(b);
    bool inserted = false;
    if (!addLoop(w, b, status, &inserted)) return fail(5, status);
  }
  return true;
}

bool trimFace(nu_ftes* rec, Pass& p, int flag, int* status)
{
  FaceWork w;
  w.f = rec->face;
  if (!w.f) return true;
  w.first = w.f->ob;
  nu_fdl_rem(w.f, &p.doomed);
  w.root = nu_bld_bndn(nullptr, nullptr, 1, w.first, nullptr);
  bool ok = true;
  for (nu_tesegl* seg = rec->segs; seg && ok; seg = seg->next) {
    if (!seg->first || !seg->last || !seg->first->tedge || !seg->last->tedge) ok = fail(2, status);
    else if (seg->first->te_start) ok = spliceOnBoundary(w, p, seg, status);
    else ok = spliceInnerLoop(w, seg, status);
  }
  int res = 0;
  if (ok && nu_check_delete_start(&w.cut, &w.starts, &res) != 0) ok = fail(9, status);
  if (ok) {
    nu_tes_clean(&w.starts);
    ok = chainsToBoundaries(w, p, status);
  }
  if (ok) {
    w.root = nu_bndn_last_rem(w.root, w.reused ? 1 : 0, &p.freeList, &w.cut);
    int st = 0;
    nu_bndn_addin(w.f->ob, w.root, &p.freeList, &w.cut, &st);
    if (st) *status = st, ok = fail(6, status);
  }
  if (!ok) {
    keepChains(w, p);
    dropFaceWork(w);
    return false;
  }
  nu_fdl_add_tdl(w.cut, &p.doomed);
  nu_tedl_del(&w.cut);
  nu_bndn* top = nu_bndn_last_bnd(w.root, w.f->srf);
  int st = 0;
  nu_face_bndn_t(w.f, top, flag, 0, &st);
  if (st) {
    *status = st;
    return fail(7, status);
  }
  return true;
}

void endPass(Pass& p)
{
  nu_bnd_ret(&p.freeList);
  nu_fdl_del(&p.doomed);
  nu_db_fdl(&p.doomed);
}

bool hasRecords(nu_ftes** faces) { return faces && *faces; }

// ---- the result shell -----------------------------------------------------------

void joinFailed(nu_ftes** SA, nu_ftes** SB, int step, int* status)
{
  nu_db_ftes(SA, 0);
  nu_db_ftes(SB, 0);
  int scratch = 0;
  nu_error(6124, step, 904, 2, *status ? &scratch : status);
  if (!*status) *status = 6124;
}

}  // namespace

void nu_sh_trim_t(nu_ftes** faces, int flag, int* status)
{
  if (!hasRecords(faces)) return;
  Pass p;
  nu_ftes* r = *faces;
  do {
    if (!trimFace(r, p, flag, status)) {
      nu_bnd_ret(&p.freeList);
      nu_db_fdl(&p.doomed);
      return;
    }
    r = r->next;
  } while (r && r != *faces);
  endPass(p);
}

nu_shell* nu_sh_new_te_t(nu_shell* A, nu_shell* B, nu_ftes** SA, nu_ftes** SB, int flag, int* status)
{
  const bool any = hasRecords(SA) || hasRecords(SB);
  if (hasRecords(SA)) nu_sh_trim_t(SA, flag, status);
  if (*status) return nullptr;
  if (hasRecords(SB)) nu_sh_trim_t(SB, flag, status);
  if (*status) return nullptr;
  if (!any) return nullptr;
  if (!A || !B || !A->face || !B->face) {
    joinFailed(SA, SB, 1, status);
    return nullptr;
  }
  nu_face* fa = A->face;
  nu_face* fb = B->face;
  if (!fa->prev || !fb->prev) {
    joinFailed(SA, SB, 2, status);
    return nullptr;
  }
  // A's ring, then B's: A's last is followed by B's first, B's last closes
  // back to A's first.
  nu_face* la = fa->prev;
  nu_face* lb = fb->prev;
  la->next = fb, fb->prev = la;
  lb->next = fa, fa->prev = lb;
  A->face = B->face = nullptr;
  nu_db_mmbox(&A->box, 3);
  nu_db_mmbox(&B->box, 3);
  nu_shell* result = nu_bld_sh(nullptr, nullptr, nullptr, 0, fa);
  nu_sh_set_outer(result);
  return result;
}
