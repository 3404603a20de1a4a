// Tedge lists of a face/face intersection: records, reversal, end data and
// pcurve orientation.

#include "nurbs/brep/tedge_lists.h"

#include "nurbs/brep/face_pair_points.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_chains.h"

#include <utility>

namespace {

// Reverses the object's direction; with keepDomain it then runs over its
// old domain again.
void reverseCurve(nu_ob* ob, bool keepDomain)
{
  if (!ob) return;
  if (ob->id == NU_CURVE_ID) {
    auto* crv = reinterpret_cast<nu_curve*>(ob);
    nu_crv_rev_dir(crv);
    if (keepDomain) nu_crv_rev_par(crv);
  } else if (ob->id == NU_SPLINE_ID) {
    auto* bs = reinterpret_cast<nu_spline*>(ob);
    if (keepDomain)
      nu_bs_dir_rev(bs);
    else
      nu_bs_rev_dir(bs);
  }
}

// The piece's 3-D edge may hang on either record of the couple; r's is taken first, and null comes
// back when neither has one.
nu_ob* edgeOfPiece(const nu_tedl* r, const nu_tedl* s)
{
  if (r->tedge && r->tedge->edge) return r->tedge->edge;
  return s && s->tedge ? s->tedge->edge : nullptr;
}

// The pair's point matching the piece's start (end 0) or end (end 1).
nu_ffxd* matchEnd(nu_fAfBxd* pair, const nu_tedl* r, const nu_tedl* s, int end)
{
  nu_ob* edge = edgeOfPiece(r, s);
  double d[2], P[3], T[3], K[3];
  if (!edge || nu_domain(edge, d) != 0) return nullptr;
  // The side argument is 1 at the start and -1 at the end, so the tangent is taken from inside the
  // domain at both ends.
  if (nu_eval1_0tk(d[end], edge, end == 0 ? 1 : -1, P, T, K) < 0) return nullptr;
  // Only r's vertex ids are looked up, and they must still run the way the edge does: vid_start is
  // paired with the edge's start.
  return nu_ffxd_find_dV(end == 0 ? r->vid_start : r->vid_end, end == 0 ? -1 : 1, T, pair->points, NU_tol_ortho);
}

// Calls step on the records of both rings in step, from their heads, until
// either ring comes round.
template <class Step>
void inStep(nu_tedl* a, nu_tedl* b, Step step)
{
  if (!a || !b) return;
  nu_tedl* r = a;
  nu_tedl* s = b;
  // The test comes after the step, so rings of one record are stepped once; with rings of 3 and 2
  // records, step runs twice.
  do {
    step(r, s);
    r = r->next;
    s = s->next;
  } while (r && s && r != a && s != b);
}

}  // namespace

nu_tedl* nu_bld_tedl_data(nu_tedl* next, nu_tedl* prev, int vid_start, int vid_end, nu_tedge* tedge, int kind_start,
                          int kind_end, int side, int side2)
{
  auto* r = static_cast<nu_tedl*>(nu_al_loop(next, prev, sizeof(nu_tedl)));
  r->vid_start = vid_start;
  r->vid_end = vid_end;
  r->tedge = tedge;
  r->kind_start = kind_start;
  r->kind_end = kind_end;
  r->side = side;
  r->side2 = side2;
  return r;
}

// Turns the pcurve alone. The 3-D edge keeps its direction, so revedge toggles to record that the
// two now run opposite ways.
void nu_tedl_rev_pe(nu_tedl* r)
{
  if (!r) return;
  if (r->tedge) {
    reverseCurve(r->tedge->pedge, false);
    r->tedge->revedge = r->tedge->revedge == 0 ? 1 : 0;
  }
  std::swap(r->vid_start, r->vid_end);
  std::swap(r->on_start, r->on_end);
  std::swap(r->kind_start, r->kind_end);
  std::swap(r->te_start, r->te_end);
  std::swap(r->t_start, r->t_end);
}

void nu_xff_tedl_rev(nu_tedl* ringA, nu_tedl* ringB)
{
  inStep(ringA, ringB, [](nu_tedl* r, nu_tedl* s) {
    // The edge serves both records and is turned once, while each pcurve is turned separately;
    // revedge therefore stays valid.
    reverseCurve(edgeOfPiece(r, s), true);
    for (nu_tedl* x : {r, s})
      if (x->tedge) reverseCurve(x->tedge->pedge, true);
    std::swap(r->vid_start, r->vid_end);
    std::swap(r->kind_start, r->kind_end);
    // s takes r's exchanged ids and kinds; its own previous values are overwritten, not swapped.
    s->vid_start = r->vid_start;
    s->vid_end = r->vid_end;
    s->kind_start = r->kind_start;
    s->kind_end = r->kind_end;
  });
}

// Returns 0 in every case, also when nothing matched. An end without a matching point keeps the
// values it had.
int nu_xff_tedls_ote(nu_fAfBxd* pair, nu_tedl** ringA, nu_tedl** ringB)
{
  if (!pair || !pair->points || !ringA || !*ringA || !ringB) return 0;
  inStep(*ringA, *ringB, [pair](nu_tedl* r, nu_tedl* s) {
    if (const nu_ffxd* p = matchEnd(pair, r, s, 0)) {
      r->te_start = p->te_a;
      r->t_start = p->t_a;
      r->on_start = p->on_a;
      s->te_start = p->te_b;
      s->t_start = p->t_b;
      s->on_start = p->on_b;
    }
    if (const nu_ffxd* p = matchEnd(pair, r, s, 1)) {
      r->te_end = p->te_a;
      r->t_end = p->t_a;
      r->on_end = p->on_a;
      s->te_end = p->te_b;
      s->t_end = p->t_b;
      s->on_end = p->on_b;
    }
  });
  return 0;
}

void nu_xff_tedls_pe(nu_fAfBxd* pair, nu_tedl** ringA, nu_tedl** ringB)
{
  if (!pair || !ringA || !ringB) return;
  inStep(*ringA, *ringB, [pair](nu_tedl* r, nu_tedl* s) {
    const nu_ffxd* p = matchEnd(pair, r, s, 0);
    // One matched end is enough to orient the piece; the end point is tried only when the start
    // finds none.
    if (!p) p = matchEnd(pair, r, s, 1);
    bool revA, revB;
    if (p) {
      revA = p->rev_a != 0;
      revB = p->rev_b != 0;
    } else {
      // Without a point the face flags decide, with opposite sense for A and B: if both flipnorm
      // are 0, only B's pcurve is turned.
      revA = pair->faceA && pair->faceA->flipnorm;
      revB = pair->faceB && !pair->faceB->flipnorm;
    }
    // Both matches must precede this: the reversal swaps r's ids but not the edge, so matchEnd
    // would no longer pair them. For the same reason nu_xff_tedls_ote has to run before this
    // function; the end data it stored is swapped along.
    if (revA) nu_tedl_rev_pe(r);
    if (revB) nu_tedl_rev_pe(s);
  });
}

// Splices the whole ring add in behind the last record, the head staying first: 1,2 joined with
// 3,4 gives 1,2,3,4. add must not already belong to *ring.
void nu_tedl_join(nu_tedl** ring, nu_tedl* add)
{
  if (!ring || !add) return;
  if (!*ring) {
    *ring = add;
    return;
  }
  // Both last records are read before any link changes, since the prev pointers leading to them
  // are overwritten below.
  nu_tedl* last = (*ring)->prev;
  nu_tedl* addLast = add->prev;
  last->next = add;
  add->prev = last;
  addLast->next = *ring;
  (*ring)->prev = addLast;
}
