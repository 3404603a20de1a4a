/*
 * Reads and copies intersection points and tests them against spans. Containment becomes an
 * overlap of parameter boxes: an inactive point is a box of no size, or an edge of the span it was
 * found in, and has to meet the patch boxes on both surfaces. The counting routine applies that
 * test around a ring. Rings are circular, so the counting walks stop on return to the first
 * element, while moving orphans needs its stopping point fixed beforehand.
 */
#include "nurbs/ssi/point_data.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/common_normals.h"
#include "nurbs/ssi/point_rings.h"

#include <cmath>

namespace {

const nu_xss_pdat& pointDatum(const nu_xssd* x, int surface) { return surface == 0 ? x->pdA : x->pdB; }

// The parameter box of a span: (u0, v0) from its node, (u1, v1) from the
// node's next nodes in u and v.
struct SpanBox {
  double lo[2], hi[2];
};

SpanBox patchBox(const nu_surface* patch)
{
  // The first and last nodes serve as opposite corners, so a patch of several spans is covered as
  // a whole.
  return {{*patch->node0->u, *patch->node0->v}, {*patch->noden->u, *patch->noden->v}};
}

// The parameter box of an inactive point on one surface: its point, or
// when it is singular there the edge of the span it was found in.
SpanBox inactiveBox(const double* pV, int singular, int edge, const nu_snode* span)
{
  // Low and high corners coincide, which lets a plain point go through the same overlap test as an
  // edge.
  SpanBox b{{pV[0], pV[1]}, {pV[0], pV[1]}};
  if (!singular || !span || !span->unext || !span->vnext) return b;
  const double u0 = *span->u, u1 = *span->unext->u, v0 = *span->v, v1 = *span->vnext->v;
  // Each edge is a box flat in one parameter: with u in [0, 1] and v in [2, 3], edge 1 gives u = 1
  // and v from 2 to 3.
  switch (edge) {
    case 0: return {{u0, v0}, {u1, v0}};
    case 1: return {{u1, v0}, {u1, v1}};
    case 2: return {{u0, v1}, {u1, v1}};
    default: return {{u0, v0}, {u0, v1}};
  }
}

int boxesMeet(SpanBox a, SpanBox b)
{
  // The box records refer to the arrays of the by-value parameters, so they are valid only within
  // this call.
  nu_mmbox ba{a.lo, a.hi}, bb{b.lo, b.hi};
  return nu_box_Xover(&ba, &bb, NU_tol_knot, 2);
}

}  // namespace

nu_xssd* nu_xssd_copy(const nu_xssd* x)
{
  if (!x) return nullptr;
  auto* c = static_cast<nu_xssd*>(nu_al_mem(sizeof(nu_xssd)));
  *c = *x;
  // The assignment also copied the links of x; without this the copy would lead into a ring that
  // does not contain it.
  c->next = c->prev = c;
  return c;
}

void nu_transfer_orphan_xssds(nu_xssd** from, nu_xssd** to)
{
  if (!from || !to || !*from) return;
  // The end is noted before anything moves, because extracting the head advances *from and makes
  // it useless as a stopping mark.
  nu_xssd* const last = (*from)->prev;
  nu_xssd* m = *from;
  for (bool done = false; !done;) {
    done = m == last;
    // Extraction closes m on itself, so its successor has to be read first.
    nu_xssd* next = m->next;
    if (!m->spAspB) {
      nu_xssd_extract(from, m, m);
      *to = nu_xssd_insert(*to, m);
    }
    m = next;
  }
}

int nu_q_xssd_soe(const nu_xssd* x)
{
  if (!x) return 0;
  if (x->s_e_i >= -3 && x->s_e_i <= -1) return -1;
  if (x->s_e_i >= 1 && x->s_e_i <= 3) return 1;
  return 0;
}

double nu_xssd_get_uorv(int which, int parameter, int surface, const nu_xssd* x)
{
  const bool known = (parameter == 0 || parameter == 1) && (surface == 0 || surface == 1);
  const nu_xss_pdat& d = pointDatum(x, known ? surface : 1);
  const double* field = which == 1 ? d.dpV : d.pV;
  return field[known ? parameter : 1];
}

double nu_get_uorv_srfno_inact(const nu_inactd* p, int surface, int parameter)
{
  const double* pV = surface == 0 ? p->pVa : p->pVb;
  return pV[parameter == 0 ? 0 : 1];
}

int nu_xssd_set_pcons(nu_xssd* x, int surface, int flag)
{
  if (!flag || !x) return 0;
  nu_xss_pdat& d = surface == 0 ? x->pdA : x->pdB;
  const double du = d.dpV[0], dv = d.dpV[1];
  // The larger component picks the code, and ties go to v: (0.9, -0.1) gives 1, (0.1, -0.9) gives
  // -2, and (0, 0) gives -2.
  d.pc_on_s = std::fabs(dv) < std::fabs(du) ? (du > 0 ? 1 : -1) : (dv > 0 ? 2 : -2);
  return d.pc_on_s;
}

int nu_q_uv_in_span(const nu_snode* node, double u, double v, double tol)
{
  if (!node || !node->unext || !node->vnext) return 0;
  const double u0 = *node->u, u1 = *node->unext->u, v0 = *node->v, v1 = *node->vnext->v;
  return u >= u0 - tol && u <= u1 + tol && v >= v0 - tol && v <= v1 + tol ? 1 : 0;
}

int nu_q_inact_in_spsp(const nu_inactd* p, const nu_surface* patchA, const nu_surface* patchB)
{
  if (!p || !patchA || !patchB) return 0;
  // The node on A hangs one level above the node on B. A missing link leaves the span null, and
  // inactiveBox then falls back to the parameter point.
  const nu_snode* spanA = p->owner && p->owner->owner ? p->owner->owner->snodeA : nullptr;
  const nu_snode* spanB = p->owner ? p->owner->snodeB : nullptr;
  return boxesMeet(inactiveBox(p->pVa, p->singA, p->edgeA, spanA), patchBox(patchA)) &&
                 boxesMeet(inactiveBox(p->pVb, p->singB, p->edgeB, spanB), patchBox(patchB))
             ? 1
             : 0;
}

void nu_num_xssd_cnorm_inact(const nu_surface* patchA, const nu_surface* patchB, nu_xssd* ring, nu_cnormd* cnorm0,
                             nu_inactd* inact0, int* npts, int* ntan, int* ninact)
{
  int n = 0, t = 0, k = 0;
  for (nu_xssd* x = ring; x; x = x->next == ring ? nullptr : x->next) ++n;
  // Null patches end this walk at once because their node0 is read inside; the inactive test
  // further down handles null patches itself.
  for (nu_cnormd* c = cnorm0; c && patchA && patchB; c = c->next == cnorm0 ? nullptr : c->next) {
    // Rejecting by distance first also spares the overlap test, which may have to build boxes.
    if (std::fabs(c->dist) >= NU_tol_dist) continue;
    const int o = nu_q_cnorm_nodes_overlap(c, patchA->node0, patchB->node0);
    if (o == 3 || o == 4) ++t;
  }
  for (nu_inactd* p = inact0; p; p = p->next == inact0 ? nullptr : p->next)
    if (nu_q_inact_in_spsp(p, patchA, patchB)) ++k;
  if (npts) *npts = n;
  if (ntan) *ntan = t;
  if (ninact) *ninact = k;
}
