/*
 * Intersects two shells face by face and joins the new tedges on each face into segments,
 * following vertex ids from the end of one tedge to the start of the next. nu_b_new_te_segs first
 * gathers a face's records from all its partner faces in one holding segment and only then has
 * nu_tes_chain join them, since a join depends on how many records meet at a vertex. Records and
 * their tedges carry parallel links that the helpers change together. The results are rings of
 * face records, which nu_db_ftes frees, with the tedges on request.
 */
#include "nurbs/brep/new_tedge_segments.h"

#include "nurbs/brep/face_face_intersection.h"
#include "nurbs/brep/face_pair_points.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/startup.h"

namespace {

// ---- records ------------------------------------------------------------------

template <class T>
void freeRecord(T** r)
{
  void* block = *r;
  nu_dal_mem(&block, sizeof(T));
  *r = nullptr;
}

// The face's record in the ring *out, made and added when missing.
nu_ftes* recordOf(nu_face* face, nu_ftes** out)
{
  if (nu_ftes* r = *out) do {
      if (r->face == face) return r;
      r = r->next;
    } while (r && r != *out);
  nu_ftes* r = nu_slot::newPlainRecord<nu_ftes>();
  r->face = face;
  if (!*out) {
    r->next = r->prev = r;
    *out = r;
  } else {
    r->next = *out, r->prev = (*out)->prev;
    (*out)->prev->next = r, (*out)->prev = r;
  }
  return r;
}

void detach(nu_tedl* r)
{
  r->next = r->prev = nullptr;
  if (r->tedge) r->tedge->next = r->tedge->prev = nullptr;
}

// r linked after p (records and tedges).
void linkAfter(nu_tedl* p, nu_tedl* r)
{
  p->next = r, r->prev = p;
  if (p->tedge && r->tedge) p->tedge->next = r->tedge, r->tedge->prev = p->tedge;
}

void unlink(nu_tedl* p, nu_tedl* r)
{
  p->next = nullptr, r->prev = nullptr;
  if (p->tedge && r->tedge) p->tedge->next = nullptr, r->tedge->prev = nullptr;
}

// Moves every record of the ring into the front of the face's pending
// chain, held as the face's one segment until chaining.
void collect(nu_tedl* ring, nu_ftes* face)
{
  if (!ring) return;
  // Opening the ring makes the walk end at null. Each record goes in front, so a ring 1, 2, 3 ends
  // up as 3, 2, 1 ahead of the records collected earlier.
  ring->prev->next = nullptr;
  for (nu_tedl* r = ring; r;) {
    nu_tedl* next = r->next;
    detach(r);
    if (!face->segs) {
      face->segs = nu_slot::newPlainRecord<nu_tesegl>();
      face->segs->first = face->segs->last = r;
    } else {
      linkAfter(r, face->segs->first);
      face->segs->first = r;
    }
    r = next;
  }
}

nu_tesegl* newSegment(nu_tedl* r)
{
  nu_tesegl* s = nu_slot::newPlainRecord<nu_tesegl>();
  s->first = s->last = r;
  return s;
}

// Puts s right after the list's first segment.
void addAfterFirst(nu_tesegl* first, nu_tesegl* s)
{
  // The list head stays put; a later segment lands in second place, ahead of those added before
  // it.
  s->prev = first, s->next = first->next;
  if (first->next) first->next->prev = s;
  first->next = s;
}

// Unlinks s from the list *segs.
void unlinkSegment(nu_tesegl** segs, nu_tesegl* s)
{
  if (s->prev) s->prev->next = s->next;
  if (s->next) s->next->prev = s->prev;
  if (segs && *segs == s) *segs = s->next;
  s->next = s->prev = nullptr;
}

// ---- chaining -----------------------------------------------------------------

struct Counts {
  bool startUnique, endUnique;
};

// Tells whether r may be joined at its two vertices: at most one record may end where r starts,
// and at most one may start where r ends. The segments' end records, the records pending after r
// and, when closed, r itself are counted. With r from 3 to 5 and two others starting at 5, atE is
// 2 and r is not joined there, so a branch point ends a segment.
Counts countEnds(const nu_tedl* r, const nu_tesegl* segs)
{
  const int S = r->vid_start, E = r->vid_end;
  int atE = r->vid_start == E ? 1 : 0;
  int atS = r->vid_end == S ? 1 : 0;
  for (const nu_tesegl* s = segs; s; s = s->next) {
    if (s->first->vid_start == E) ++atE;
    if (s->last->vid_end == S) ++atS;
  }
  for (const nu_tedl* q = r->next; q; q = q->next) {
    if (q->vid_start == E) ++atE;
    if (q->vid_end == S) ++atS;
  }
  return {atS <= 1, atE <= 1};
}

void place(nu_tedl* r, const Counts& c, nu_tesegl** segs)
{
  if (!*segs) {
    *segs = newSegment(r);
    return;
  }
  if (r->vid_end == r->vid_start && c.startUnique && c.endUnique) {
    addAfterFirst(*segs, newSegment(r));
    return;
  }
  nu_tesegl *pred = nullptr, *succ = nullptr;
  for (nu_tesegl* s = *segs; s; s = s->next) {
    // A set te_start or te_end on either side of the vertex also prevents the join.
    if (!pred && c.startUnique && !r->te_start && s->last->vid_end == r->vid_start && !s->last->te_end) pred = s;
    if (!succ && c.endUnique && !r->te_end && s->first->vid_start == r->vid_end && !s->first->te_start) succ = s;
  }
  if (pred) {
    linkAfter(pred->last, r);
    pred->last = r;
    if (succ) {
      nu_tedl* head = succ->first;
      linkAfter(r, head);
      if (pred == succ) {
        unlink(r, head);  // the chain closed: its closing link is not stored
      } else {
        // r bridges two segments: with 1 to 2 and 3 to 4 stored, an r from 2 to 3 leaves one
        // segment from 1 to 4. Only the segment record succ is freed; its chain now belongs to
        // pred.
        pred->last = succ->last;
        unlinkSegment(segs, succ);
        freeRecord(&succ);
      }
    }
  } else if (succ) {
    linkAfter(r, succ->first);
    succ->first = r;
  } else {
    addAfterFirst(*segs, newSegment(r));
  }
}

}  // namespace

void nu_tes_chain(nu_tedl* pending, nu_tesegl** segs)
{
  for (nu_tedl* r = pending; r;) {
    // Counting follows r->next to the pending records, so it must come before detach clears that
    // link.
    const Counts c = countEnds(r, *segs);
    nu_tedl* next = r->next;
    detach(r);
    place(r, c, segs);
    r = next;
  }
}

// *status must be 0 on entry: it is not cleared, and a leftover value would end the work after the
// first overlapping pair.
void nu_b_new_te_segs(nu_shell* A, nu_shell* B, nu_ffxdh* ff, int* counter, double tol, nu_ftes** outA,
                      nu_ftes** outB, int* status)
{
  *outA = *outB = nullptr;
  if (!A || !B || !ff) return;
  if (nu_face* fa = A->face) do {
      if (nu_face* fb = B->face) do {
          const nu_mmbox* ba = nu_box(O(fa));
          const nu_mmbox* bb = nu_box(O(fb));
          if (ba && bb && nu_box_Xover(ba, bb, 2 * NU_tol_dist, 3)) {
            nu_fAfBxd* pair = nu_fAfBxd_get(fa, fb, &ff->first);
            nu_tedl *ringA = nullptr, *ringB = nullptr;
            nu_xff_tedls(counter, pair, tol, &ringA, &ringB, status);
            // Collected first, so that nothing is lost on an early end.
            if (ringA) collect(ringA, recordOf(fa, outA));
            if (ringB) collect(ringB, recordOf(fb, outB));
            // On an early end the records stay unchained in one segment per face, a form
            // nu_db_ftes can still free.
            if (*status) return;
            if (!nu_tick_step(0)) {
              *status = 1;
              return;
            }
          }
          fb = fb->next;
        } while (fb && fb != B->face);
      fa = fa->next;
    } while (fa && fa != A->face);

  for (nu_ftes* out : {*outA, *outB})
    if (nu_ftes* r = out) do {
        nu_tesegl* held = r->segs;
        // Chaining starts from an empty list; only the holding segment is freed, while its records
        // go on as pending.
        r->segs = nullptr;
        nu_tedl* pending = held ? held->first : nullptr;
        freeRecord(&held);
        nu_tes_chain(pending, &r->segs);
        r = r->next;
      } while (r && r != out);
}

nu_tesegl* nu_db_tesegl(nu_tesegl** seg, int free_tedges)
{
  if (!seg || !*seg) return nullptr;
  nu_tesegl* s = *seg;
  // No list head is updated here, so a caller whose head is s must move it on itself.
  unlinkSegment(nullptr, s);
  for (nu_tedl* r = s->first; r;) {
    nu_tedl* next = r->next;
    if (next == s->first) next = nullptr;
    const bool last = r == s->last;
    if (free_tedges && r->tedge) nu_db_te(&r->tedge);
    freeRecord(&r);
    if (last) break;
    r = next;
  }
  freeRecord(seg);
  return nullptr;
}

void nu_db_ftes(nu_ftes** ring, int free_tedges)
{
  if (!ring || !*ring) return;
  nu_ftes* first = *ring;
  // In a ring of one, prev is the record itself, so this also ends the walk after a single record.
  first->prev->next = nullptr;
  for (nu_ftes* r = first; r;) {
    nu_ftes* next = r->next;
    nu_tesegl* s = r->segs;
    // The list may be circular: cut it open before walking.
    if (s && s->prev) s->prev->next = nullptr;
    while (s) {
      nu_tesegl* n = s->next;
      s->prev = s->next = nullptr;
      nu_db_tesegl(&s, free_tedges);
      s = n;
    }
    freeRecord(&r);
    r = next;
  }
  *ring = nullptr;
}
