/*
 * Allocates, links and frees the working records of a surface/surface intersection, and looks up
 * the record that joins one span of each surface. Builders take a zeroed record from the memory
 * hooks and fill it. Most destroyers are layered: a per-record function frees what the record owns
 * and then the record, and a public function runs it over a whole ring through freeRing. These
 * nest, so nu_db_Hspsp_contents reaches spans, their pairs and the points of each pair through one
 * call. Bispan trees and vertex/edge levels have walks of their own, because their links are laid
 * out differently.
 */
#include "nurbs/cci/working_records.h"

#include <cstring>

#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/polynomial_spans.h"
#include "nurbs/project/surface_spans.h"

namespace {

// A zeroed record of type T appended at the end of ring (before its head),
// or a ring of one.
template <class T>
T* appendRecord(T* ring)
{
  return static_cast<T*>(nu_al_loop(ring, nullptr, static_cast<int>(sizeof(T))));
}

using nu_ring::freeLinked;

// Returns a single block that has no ring links to repair. The size handed to nu_dal_mem is
// sizeof(T), so T has to be the type the block was allocated as. A null record or null slot is
// ignored, which lets callers pass optional members unchecked.
template <class T>
void freePlain(T** record)
{
  if (!record || !*record) return;
  void* block = *record;
  nu_dal_mem(&block, sizeof(T));
  *record = nullptr;
}

// Frees every record of the ring held by *ring with destroy (each record
// already unlinked when destroy sees it).
template <class T>
void freeRing(T** ring, void (*destroy)(void** record))
{
  nu_db_loop(reinterpret_cast<void**>(ring), destroy);
}

// Gives freeLinked the untyped signature that nu_db_loop calls back with; T has to be named at the
// call because the void pointer no longer carries the record's type.
template <class T>
void freeLinkedErased(void** record)
{
  freeLinked(reinterpret_cast<T**>(record));
}

// A null input fills the output with zeros, so the builders can accept missing vectors and still
// leave every component defined.
void copyVector(double* out, const double* in, int n)
{
  for (int i = 0; i < n; ++i) out[i] = in ? in[i] : 0.0;
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// ---- segments ----------------------------------------------------------------

void freePointSegment(void** record)
{
  // The point ring goes first, while the segment still holds its head. xssd1 names a point of that
  // same ring, so it is only cleared; freeing it too would release that point twice.
  auto* s = static_cast<nu_xss_ptseg*>(*record);
  nu_db_xssdl(&s->xssd0);
  s->xssd1 = nullptr;
  freeLinked(reinterpret_cast<nu_xss_ptseg**>(record));
}

void freeCurveSegment(void** record)
{
  auto* c = static_cast<nu_xss_crvseg*>(*record);
  nu_delete(&c->crv);
  nu_delete(&c->pcrvA);
  nu_delete(&c->pcrvB);
  freeLinked(reinterpret_cast<nu_xss_crvseg**>(record));
}

// ---- common normals --------------------------------------------------------------

void freeCommonNormal(void** record)
{
  // The two parameter boxes are reachable only from this record, so they must go before it does.
  // The dimension 2 matches the one ensureBox builds them with.
  auto* c = static_cast<nu_cnormd*>(*record);
  nu_db_mmbox(&c->uvboxa, 2);
  nu_db_mmbox(&c->uvboxb, 2);
  freeLinked(reinterpret_cast<nu_cnormd**>(record));
}

void ensureBox(nu_mmbox** box)
{
  if (!*box) *box = nu_bld_mmbox(2);
}

// Copies two doubles per bound, so both boxes must exist and be at least 2-D; nu_copy_cnormd calls
// ensureBox on them first.
void copyBox(const nu_mmbox* from, nu_mmbox* to)
{
  std::memcpy(to->min, from->min, 2 * sizeof(double));
  std::memcpy(to->max, from->max, 2 * sizeof(double));
}

bool isCylinderOrCone(int t) { return t == NU_CYLINDER || t == NU_CONE; }

// Sphere and torus partners with a global common-normal search.
bool isRoundPartner(int t)
{
  return t == NU_PLANE || t == NU_PLNQUAD || t == NU_CYLINDER || t == NU_CONE || t == NU_SPHERE;
}

// The answer does not depend on the order of a and b. Torus is tested before sphere because
// isRoundPartner does not list the torus: for sphere and torus, other becomes the sphere and the
// result is true, while the sphere line alone would ask about the torus and answer false. Plane
// with cylinder reaches the end and gives false.
bool hasGlobalCommonNormals(int a, int b)
{
  if (isCylinderOrCone(a) && isCylinderOrCone(b)) return true;
  if (a == NU_TORUS || b == NU_TORUS) {
    const int other = a == NU_TORUS ? b : a;
    return other == NU_TORUS || isRoundPartner(other);
  }
  if (a == NU_SPHERE || b == NU_SPHERE) return isRoundPartner(a == NU_SPHERE ? b : a);
  return false;
}

// ---- span pairs --------------------------------------------------------------------

void freeSpanPair(void** record)
{
  // The rings hang from this record alone, so each is emptied before the record is released. The
  // owner span and snodeB are plain references and stay untouched.
  auto* p = static_cast<nu_spAspB*>(*record);
  nu_db_xssdl(&p->xssd0);
  nu_db_cnorml(&p->cnorm0);
  nu_db_inactdl(&p->inact0);
  // The reserved rings are never filled; any records are plain ring heads.
  nu_db_loop(&p->reserved0, [](void** r) {
    void* block = *r;
    // Two pointers is the size of a record holding nothing but next and prev.
    nu_dal_mem(&block, 2 * sizeof(void*));
    *r = nullptr;
  });
  nu_db_loop(&p->reserved1, [](void** r) {
    void* block = *r;
    nu_dal_mem(&block, 2 * sizeof(void*));
    *r = nullptr;
  });
  freeLinked(reinterpret_cast<nu_spAspB**>(record));
}

void freeSpan(void** record)
{
  auto* s = static_cast<nu_spA*>(*record);
  nu_db_spAspBl(&s->spAspB0);
  freeLinked(reinterpret_cast<nu_spA**>(record));
}

// ---- trees and vertex/edge data ------------------------------------------------------

void freeCandidate(void** record)
{
  // Frees the crossing rings of the four edges but leaves t->node alone, since that leaf belongs
  // to the other tree and is freed with it.
  auto* t = static_cast<nu_xss_tnode*>(*record);
  for (nu_csxd_eps*& ring : t->ecsx) nu_db_csxdl_eps(&ring);
  freeLinked(reinterpret_cast<nu_xss_tnode**>(record));
}

// Works bottom-up: both subtrees are freed before the node, whose left and right links would
// otherwise be lost. The recursion goes as deep as the tree is high. The corner pointers need no
// step of their own because they point into biply.
void freeTreeNode(nu_xss_node* n)
{
  if (!n) return;
  freeTreeNode(n->left);
  freeTreeNode(n->right);
  nu_db_mmbox(&n->box, 3);
  nu_db_biply(&n->biply);
  // Neighbouring leaves share edge pieces, so the eown flag decides which leaf frees one. Setting
  // it in both leaves would free the piece twice; setting it in neither would leak it.
  for (int i = 0; i < 4; ++i)
    if (n->eown[i]) nu_db_ply(&n->eply[i]);
  nu_db_xss_tnodel(&n->tnode0);
  nu_xss_node* self = n;
  freePlain(&self);
}

void freeVertexPair(void** record)
{
  // Releases the point records and the eight crossing rings, then the record itself with
  // nu_dal_mem. freeLinked is not used here because this record type stores prev ahead of next.
  auto* vb = static_cast<nu_ve_vb*>(*record);
  freePlain(&vb->VAonSB);
  freePlain(&vb->VBonSA);
  for (int i = 0; i < 2; ++i) {
    freePlain(&vb->VAonEB[i]);
    freePlain(&vb->VBonEA[i]);
    for (int j = 0; j < 2; ++j) {
      nu_db_ccxdl_eps(&vb->EAxEB[i][j]);
      nu_db_ccxdl_eps(&vb->EBxEA[i][j]);
    }
  }
  void* block = vb;
  nu_dal_mem(&block, sizeof(nu_ve_vb));
  *record = nullptr;
}

// The level records keep prev before next, so the ring is walked here
// rather than through the next/prev ring helper.
void freeKnotLevel(nu_ve_knot** head, int depth);

void freeVertexLevel(nu_ve_vb** head)
{
  if (!*head) return;
  nu_ve_vb* r = *head;
  // Cuts the ring behind its last record so the loop can end on null. For a ring of one, prev is
  // the record itself, its next becomes null and the loop runs once.
  r->prev->next = nullptr;
  while (r) {
    // Read before the free, since the record is gone afterwards.
    nu_ve_vb* next = r->next;
    void* p = r;
    freeVertexPair(&p);
    r = next;
  }
  *head = nullptr;
}

// Depth tells what child points to: at 0 and 1 it is another ring of nu_ve_knot, at 2 it is a ring
// of nu_ve_vb. A wrong starting depth would cast the children to the wrong type, so the outermost
// call has to pass 0.
void freeKnotLevel(nu_ve_knot** head, int depth)
{
  if (!*head) return;
  nu_ve_knot* r = *head;
  r->prev->next = nullptr;
  while (r) {
    nu_ve_knot* next = r->next;
    if (depth < 2) {
      auto* child = static_cast<nu_ve_knot*>(r->child);
      freeKnotLevel(&child, depth + 1);
    } else {
      auto* child = static_cast<nu_ve_vb*>(r->child);
      freeVertexLevel(&child);
    }
    // freePlain also nulls r, so the walk goes on from the saved next.
    freePlain(&r);
    r = next;
  }
  *head = nullptr;
}

}  // namespace

// ---- segments ----------------------------------------------------------------

nu_xss_ptseg* nu_bld_xss_ptseg(nu_xss_ptseg* ring, nu_xssd* xssd0, nu_xssd* xssd1, int lhsA, int rhsA,
                               int lhsB, int rhsB)
{
  nu_xss_ptseg* s = appendRecord(ring);
  s->xssd0 = xssd0;
  s->xssd1 = xssd1;
  s->lhsA = lhsA;
  s->rhsA = rhsA;
  s->lhsB = lhsB;
  s->rhsB = rhsB;
  return s;
}

nu_xss_crvseg* nu_bld_xss_crvseg(nu_xss_crvseg* ring, int V_id0, int V_id1, nu_ob* crv, nu_ob* pcrvA,
                                 nu_ob* pcrvB, int tan0, int tan1, int lhsA, int rhsA, int lhsB, int rhsB)
{
  nu_xss_crvseg* c = appendRecord(ring);
  c->V_id0 = V_id0;
  c->V_id1 = V_id1;
  c->crv = crv;
  c->pcrvA = pcrvA;
  c->pcrvB = pcrvB;
  c->tan0 = tan0;
  c->tan1 = tan1;
  c->lhsA = lhsA;
  c->rhsA = rhsA;
  c->lhsB = lhsB;
  c->rhsB = rhsB;
  return c;
}

nu_xss_refpt* nu_bld_xss_seg_refpt(nu_xss_refpt* ring, int V_id, const double* Va, const double* Vb,
                                   const double* uva, const double* uvb, double dist, int ptype)
{
  nu_xss_refpt* p = appendRecord(ring);
  p->V_id = V_id;
  copyVector(p->Va, Va, 3);
  copyVector(p->Vb, Vb, 3);
  copyVector(p->pVa, uva, 2);
  copyVector(p->pVb, uvb, 2);
  p->dist = dist;
  p->ptype = ptype;
  return p;
}

void nu_db_xssdl(nu_xssd** ring) { freeRing(ring, freeLinkedErased<nu_xssd>); }

// The caller's own pointer serves as the record slot, so it is cleared when the segment is freed.
void nu_db_xss_ptseg(nu_xss_ptseg** seg)
{
  if (!seg || !*seg) return;
  freePointSegment(reinterpret_cast<void**>(seg));
}

void nu_db_xss_ptsegl(nu_xss_ptseg** ring) { freeRing(ring, freePointSegment); }

void nu_db_xss_crvsegl(nu_xss_crvseg** ring) { freeRing(ring, freeCurveSegment); }

void nu_db_xss_refptl(nu_xss_refpt** ring) { freeRing(ring, freeLinkedErased<nu_xss_refpt>); }

void nu_db_Hsegs_contents(nu_xss_header* header)
{
  if (!header) return;
  nu_db_xss_ptsegl(&header->pseg0);
  nu_db_xss_crvsegl(&header->cseg0);
  nu_db_xss_refptl(&header->refpt0);
}

void nu_db_Hsegs(nu_xss_header** header)
{
  if (!header || !*header) return;
  nu_db_Hsegs_contents(*header);
  freePlain(header);
}

// ---- common normals --------------------------------------------------------------

nu_cnormd* nu_bld_cnormd(nu_cnormd* next, nu_cnormd* prev)
{
  // nu_al_loop leaves the record zeroed; V_id and dist then get -1 in place of 0.
  // nu_bld_cnorm_data_rec overwrites both.
  auto* c = static_cast<nu_cnormd*>(nu_al_loop(next, prev, static_cast<int>(sizeof(nu_cnormd))));
  c->V_id = -1;
  c->dist = -1.0;
  return c;
}

nu_cnormd* nu_add_cnormd(nu_cnormh* header) { return header ? nu_add_cnormd_refd(&header->cnorm0) : nullptr; }

// Unlike nu_bld_cnormd, this stores the head itself when the ring was empty, so the caller has
// nothing to update.
nu_cnormd* nu_add_cnormd_refd(nu_cnormd** head)
{
  if (!head) return nullptr;
  nu_cnormd* c = nu_bld_cnormd(*head, nullptr);
  if (!*head) *head = c;
  return c;
}

nu_cnormd* nu_bld_cnorm_data_rec(nu_cnormd* ring, int kind, int V_id, const double* Va, const double* Vb,
                                 const double* Na, const double* Nb, const double* pVa, const double* pVb,
                                 const double* uva, const double* uvb)
{
  nu_cnormd* c = nu_bld_cnormd(ring, nullptr);
  c->kind = kind;
  c->V_id = V_id;
  copyVector(c->Va, Va, 3);
  copyVector(c->Vb, Vb, 3);
  copyVector(c->Na, Na, 3);
  copyVector(c->Nb, Nb, 3);
  copyVector(c->pVa, pVa, 2);
  copyVector(c->pVb, pVb, 2);
  copyVector(c->uva, uva, 2);
  copyVector(c->uvb, uvb, 2);
  // Computed from the stored copies rather than the arguments, which may be null. The distance is
  // signed: with Va at the origin, Vb (0,0,2) and Na (0,0,1) it is 2, and with Na (0,0,-1) it is
  // -2. Perpendicular or zero normals give samedir 0.
  const double d[3] = {c->Vb[0] - c->Va[0], c->Vb[1] - c->Va[1], c->Vb[2] - c->Va[2]};
  c->dist = dot3(d, c->Na);
  c->samedir = dot3(c->Na, c->Nb) > 0.0 ? 1 : 0;
  return c;
}

void nu_copy_cnormd(const nu_cnormd* source, nu_cnormd* target)
{
  // Copying a record onto itself is refused because memcpy does not allow overlapping ranges.
  if (!source || !target || source == target) return;
  target->V_id = source->V_id;
  std::memcpy(target->Va, source->Va, sizeof target->Va);
  std::memcpy(target->Vb, source->Vb, sizeof target->Vb);
  std::memcpy(target->Na, source->Na, sizeof target->Na);
  std::memcpy(target->Nb, source->Nb, sizeof target->Nb);
  std::memcpy(target->pVa, source->pVa, sizeof target->pVa);
  std::memcpy(target->pVb, source->pVb, sizeof target->pVb);
  std::memcpy(target->uva, source->uva, sizeof target->uva);
  std::memcpy(target->uvb, source->uvb, sizeof target->uvb);
  target->samedir = source->samedir;
  target->dist = source->dist;
  // The source is logically const: its boxes are a cache made on demand.
  auto* src = const_cast<nu_cnormd*>(source);
  // All four boxes have to exist before copyBox dereferences them.
  ensureBox(&src->uvboxa);
  ensureBox(&src->uvboxb);
  ensureBox(&target->uvboxa);
  ensureBox(&target->uvboxb);
  copyBox(src->uvboxa, target->uvboxa);
  copyBox(src->uvboxb, target->uvboxb);
}

void nu_db_cnorml(nu_cnormd** ring) { freeRing(ring, freeCommonNormal); }

void nu_Hspsp_cnormh_init(nu_Hspsp* H)
{
  if (!H || H->cnormh) return;
  // Both fields are assigned explicitly, so nothing depends on what nu_al_mem leaves in the block.
  // A header lacking either surface gets status -1, like a pair with no global search.
  auto* h = static_cast<nu_cnormh*>(nu_al_mem(sizeof(nu_cnormh)));
  h->cnorm0 = nullptr;
  const bool special = H->srfA && H->srfB && hasGlobalCommonNormals(H->srfA->stype, H->srfB->stype);
  h->status = special ? 0 : -1;
  H->cnormh = h;
}

// ---- inactive points, span records, span pairs --------------------------------

nu_inactd* nu_bld_inactd(nu_inactd* ring, nu_spAspB* owner)
{
  nu_inactd* p = appendRecord(ring);
  p->owner = owner;
  // Zero is a valid corner or edge index, so the zeroed record needs -1 to say that none applies.
  p->cornerA = p->edgeA = p->cornerB = p->edgeB = -1;
  return p;
}

void nu_db_inactdl(nu_inactd** ring) { freeRing(ring, freeLinkedErased<nu_inactd>); }

// ring may be any record, not just the head: the new one is linked directly before it.
// findOrInsert uses this to insert in the middle of a sorted ring; nu_bld_spAspB works the same
// way.
nu_spA* nu_bld_spA(nu_spA* ring, nu_Hspsp* owner, nu_snode* snodeA)
{
  nu_spA* s = appendRecord(ring);
  s->owner = owner;
  s->snodeA = snodeA;
  return s;
}

nu_spAspB* nu_bld_spAspB(nu_spAspB* ring, nu_spA* owner, nu_snode* snodeB)
{
  nu_spAspB* p = appendRecord(ring);
  p->owner = owner;
  p->snodeB = snodeB;
  return p;
}

void nu_db_spAspBl(nu_spAspB** ring) { freeRing(ring, freeSpanPair); }

void nu_db_spAl(nu_spA** ring) { freeRing(ring, freeSpan); }

// ---- tree nodes, candidates, vertex/edge data --------------------------------

nu_xss_tnode* nu_bld_xss_tnode(nu_xss_tnode** head, nu_xss_node* node)
{
  if (!head) return nullptr;
  auto* t = static_cast<nu_xss_tnode*>(nu_al_mem(sizeof(nu_xss_tnode)));
  std::memset(static_cast<void*>(t), 0, sizeof(nu_xss_tnode));
  t->node = node;
  // This list ends in null and has no link from first to last, so appending walks it from the
  // front and costs time linear in its length.
  nu_xss_tnode* last = *head;
  while (last && last->next) last = last->next;
  if (last) {
    last->next = t;
    t->prev = last;
  } else {
    *head = t;
  }
  return t;
}

// The list is null-ended rather than circular, so this counts on nu_db_loop stopping at a null
// next too.
void nu_db_xss_tnodel(nu_xss_tnode** head) { freeRing(head, freeCandidate); }

void nu_xss_db_tree(nu_xss_node** root)
{
  if (!root) return;
  freeTreeNode(*root);
  *root = nullptr;
}

void nu_xss_db_ve(nu_xss_ve** ve)
{
  if (!ve || !*ve) return;
  // The walk starts at the u knots of A, hence depth 0. current points at a record inside this
  // tree and is dropped without a free of its own.
  freeKnotLevel(&(*ve)->UA0, 0);
  (*ve)->current = nullptr;
  freePlain(ve);
}

void nu_db_Hspsp_contents(nu_Hspsp* H)
{
  if (!H) return;
  nu_db_spAl(&H->spA0);
  // Candidates in each tree point at leaves of the other, but freeCandidate never follows that
  // pointer, so the trees can be freed one after the other.
  nu_xss_db_tree(&H->treeA);
  nu_xss_db_tree(&H->treeB);
  nu_xss_db_ve(&H->ve);
  nu_db_xssdl(&H->xssd0);
  if (H->cnormh) {
    if (H->cnormh->status == 1) nu_db_cnorml(&H->cnormh->cnorm0);
    freePlain(&H->cnormh);
  }
}

// ---- span pair lookup ------------------------------------------------------------

namespace {

// True when span a sorts before span b: by u knot value, then v.
bool spanBefore(const nu_snode* a, const nu_snode* b)
{
  if (*a->u != *b->u) return *a->u < *b->u;
  return *a->v < *b->v;
}

// The record of span in the sorted ring *head (span node read through
// spanOf), made by make and linked in its sorted place when missing.
template <class T, class SpanOf, class Make>
T* findOrInsert(T** head, nu_snode* span, SpanOf spanOf, Make make)
{
  // Stops at the first record sorting after span. With u values 0, 1, 3, a span at 2 stops at 3
  // and is linked before it. A span at 5 runs round to the head, and linking before the head puts
  // it last.
  T* r = *head;
  if (r) {
    do {
      if (spanOf(r) == span) return r;
      if (spanBefore(span, spanOf(r))) break;
      r = r->next;
    } while (r != *head);
  }
  // r is the first record sorting after span, or the head (append at the
  // end), or null for an empty ring.
  T* made = make(r);
  // r equals the head both when span sorts first and when it sorts last, so the comparison is
  // repeated to tell them apart. Only in the first case, or for an empty ring, does the new record
  // become the head.
  if (!*head || (r == *head && spanBefore(span, spanOf(*head)))) *head = made;
  return made;
}

}  // namespace

void nu_xss_find_AB(nu_Hspsp* H, nu_snode* snodeA, nu_snode* snodeB, nu_spAspB** out)
{
  if (!out) return;
  *out = nullptr;
  if (!H || !snodeA || !snodeB) return;
  // Two lookups of the same kind: the span record of snodeA, then the pair of snodeB in that
  // record's ring. Asking again for the same two nodes returns the same pair.
  nu_spA* span = findOrInsert(
      &H->spA0, snodeA, [](const nu_spA* s) { return s->snodeA; },
      [&](nu_spA* before) { return nu_bld_spA(before, H, snodeA); });
  *out = findOrInsert(
      &span->spAspB0, snodeB, [](const nu_spAspB* p) { return p->snodeB; },
      [&](nu_spAspB* before) { return nu_bld_spAspB(before, span, snodeB); });
}
