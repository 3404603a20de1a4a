// The face-from-boundary work record: creation, initialisation, the walker
// over its sample arrays and destruction.

#include "nurbs/brep/face_from_boundary.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lsq_alloc.h"

using nu_lsq::al;
using nu_lsq::dal;

namespace {

// Frees what a piece's sample block owns (its points and normals too).
void free_sample_block(nu_ffb_smp* s)
{
  // Each array is released with the length it was allocated for, so n must stay intact until the
  // last call and is cleared only then.
  nu_dal_pnt_block(&s->pts, s->n, 3);
  nu_dal_pnt_block(&s->nrm, s->n, 3);
  nu_dal_pnt_block(&s->uv, s->n, 2);
  nu_dal_dbl(&s->t, s->n);
  nu_dal_dbl(&s->w, s->n);
  nu_dal_dbl(&s->wn, s->n);
  nu_dal_dbl(&s->dev, s->n);
  s->n = 0;
}

void free_boundaries(nu_ffb* ffb)
{
  for (int i = 0; i < ffb->nbnd; ++i) {
    nu_ffb_bnd& b = ffb->bnd[i];
    for (int k = 0; b.pcs && k < b.nobj; ++k) {
      nu_ffb_piece& pc = b.pcs[k];
      nu_ob* crv = O(pc.crv);
      nu_delete(&crv);
      free_sample_block(&pc.smp);
    }
    dal(&b.pcs, b.nobj);
  }
  dal(&ffb->bnd, ffb->nbnd);
  ffb->nbnd = 0;
}

void free_point_sets(nu_ffb* ffb)
{
  while (ffb->sets) {
    nu_pnt_set* s = ffb->sets;
    // The successor is read before the set is freed, since the link lies inside the freed record.
    ffb->sets = s->next;
    nu_free_pnt_set(&s);
  }
  ffb->nset = 0;
}

void free_surface(nu_surface** s)
{
  nu_ob* ob = O(*s);
  nu_delete(&ob);
  *s = nullptr;
}

}  // namespace

nu_ffb* nu_ffb_create()
{
  nu_ffb* ffb = al<nu_ffb>(1);
  if (ffb) *ffb = nu_ffb{};
  return ffb;
}

void nu_ffb_init(nu_ffb* ffb, double x, int nhmax, int maxnu, int maxnv, int allu, int allv)
{
  if (!ffb) return;
  ffb->smooth = x > 0.0 ? x * 0.0001 : 0.0;
  // The old buffers go first, sized by the old nhmax, so a record can be initialised again. The
  // new nhmax is at least 1: a request of 0 still gives buffers of 5 doubles.
  nu_dal_dbl(&ffb->hpt, 5 * ffb->nhmax);
  nu_dal_dbl(&ffb->hnrm, 5 * ffb->nhmax);
  ffb->nhmax = nhmax < 1 ? 1 : nhmax;
  ffb->hpt = nu_al_dbl(5 * ffb->nhmax);
  ffb->hnrm = nu_al_dbl(5 * ffb->nhmax);
  ffb->nhpt = 0;
  ffb->nhnrm = 0;
  ffb->maxnu = maxnu;
  ffb->maxnv = maxnv;
  ffb->allu = allu;
  ffb->allv = allv;
}

int nu_ffb_cleanup(nu_ffb** pffb)
{
  if (!pffb || !*pffb) return 0;
  nu_ffb* ffb = *pffb;
  free_boundaries(ffb);
  free_point_sets(ffb);
  free_surface(&ffb->psrf);
  free_surface(&ffb->plane);
  free_surface(&ffb->srf);
  nu_ffb_spans_free(ffb);
  nu_dal_dbl(&ffb->hpt, 5 * ffb->nhmax);
  nu_dal_dbl(&ffb->hnrm, 5 * ffb->nhmax);
  dal(pffb, 1);
  return 0;
}

void nu_ffb_iter_init(nu_ffb_iter* it, nu_ffb* ffb, int shape, int trim, int sets)
{
  it->ffb = ffb;
  it->sel_shape = shape;
  it->sel_trim = trim;
  it->sel_sets = sets;
  it->ib = 0;
  it->ip = 0;
  it->set = nullptr;
  // A null set can mean not begun or used up; this flag tells the two apart, so a finished walk
  // keeps returning 0 instead of starting the list again.
  it->started = 0;
}

// Walks the pieces boundary by boundary, then the point sets, and returns 1 for a shape piece, 2
// for a trim piece, 3 for a set and 0 at the end. Blocks without samples are handed out too, so
// callers check n or the arrays themselves.
int nu_ffb_iter_next(nu_ffb_iter* it, nu_pnt_set** smp, nu_ffb_piece** pc, nu_ffb_bnd** bnd)
{
  nu_ffb* ffb = it->ffb;
  while (ffb && it->ib < ffb->nbnd) {
    nu_ffb_bnd* b = &ffb->bnd[it->ib];
    bool selected = b->trim ? it->sel_trim : it->sel_shape;
    if (!selected || !b->pcs || it->ip >= b->nobj) {
      ++it->ib;
      it->ip = 0;
      continue;
    }
    nu_ffb_piece* p = &b->pcs[it->ip++];
    if (smp) *smp = &p->smp;
    if (pc) *pc = p;
    if (bnd) *bnd = b;
    return b->trim ? 2 : 1;
  }
  if (pc) *pc = nullptr;
  if (bnd) *bnd = nullptr;
  if (ffb && it->sel_sets) {
    if (!it->started) {
      it->set = ffb->sets;
      it->started = 1;
    }
    if (it->set) {
      if (smp) *smp = it->set;
      it->set = it->set->next;
      return 3;
    }
  }
  if (smp) *smp = nullptr;
  return 0;
}

// Looks at the point sets only, not at the boundary pieces. Empty sets do not count against the
// answer, and a null record yields 1.
int nu_ffb_q_all_uv(nu_ffb* ffb)
{
  for (nu_pnt_set* s = ffb ? ffb->sets : nullptr; s; s = s->next)
    if (s->n > 0 && !s->uv) return 0;
  return 1;
}
