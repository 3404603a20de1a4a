// The NU_SURFACE class: its record, and the object slots (create, copy,
// delete, sizes, display), the splines with a surface's knot structure.

#include "nurbs/classes/surface_class.h"
#include "nurbs/core/surface_grid.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/surface_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Connects surfaces to the generic object calls through one class record, whose slots point to the
// functions here and to the other nu__surface functions. nu__register_SURFACE_ID completes the
// record with its parent and enters it in the class table. The last part builds splines on a
// surface's knots and displays a surface with its four boundary curves, going through the generic
// calls for domain, curve extraction, display and deletion.
nu_ob* createSurface(int)
{
  return nu_slot::newRecord<nu_surface>(NU_SURFACE_ID);
}

nu_ob* copySurface(nu_ob* ob) { return O(nu_srf_copy(as<nu_surface>(ob), nullptr)); }

int deleteSurface(nu_ob** ob)
{
  nu_surface* srf = as<nu_surface>(*ob);
  // The grid is reached through the record, so it has to go first.
  nu__surface_release_grid(srf);
  nu_slot::freeRecord<nu_surface>(ob);
  return 0;
}
int dimSurface(nu_ob* ob) { return as<nu_surface>(ob)->dim; }
// The iso-parameter spline: direction 1 constant u, 2 constant v.
nu_ob* isoCurve(nu_ob* ob, double value, int direction)
{
  // Any direction other than 1 is taken as constant v.
  nu_spline* bs = direction == 1 ? nu_bs_srf_u(value, as<nu_surface>(ob), nullptr)
                                 : nu_bs_srf_v(value, as<nu_surface>(ob), nullptr);
  return O(bs);
}
int displaySurface(nu_ob* ob) { return nu_display_srf(as<nu_surface>(ob)); }

int sizeSurface(nu_ob* ob)
{
  nu_surface* srf = as<nu_surface>(ob);
  const int width = nu_srf_width(srf);
  int size = 72;
  for (const nu_snode* n : nu__surface_nodes(srf)) {
    size += 28;
    if (n->uprev && n->uprev->u != n->u) size += 8;
    if (n->vprev && n->vprev->v != n->v) size += 8;
    // A node whose control point has 4 numbers adds 28 + 32 = 60 before its knots are counted.
    if (n->Pw) size += 8 * width;
  }
  return size + nu_box_size(srf->box, srf->dim);
}

// Built at compile time, so it is complete before any start-up code can register it. It is not
// const because registration still writes the parent.
constinit nu_class_record surfaceRecord = []() constexpr {
  nu_class_record r = nu__class_record("NU_SURFACE", static_cast<int>(sizeof(nu_surface)), &nu__surface_messages);
  r.check = nu__surface_check;
  r.check_print = nu__surface_check_print;
  r.compare = nu__surface_compare;
  r.create = createSurface;
  r.copy = copySurface;
  r.del = deleteSurface;
  r.print = nu__surface_print;
  r.read = nu__surface_read;
  r.write = nu__surface_write;
  r.size_of = sizeSurface;
  r.display = displaySurface;
  r.box = nu__surface_box;
  r.boxdel = nu__surface_boxdel;
  r.box_get = nu__surface_box_get;
  r.box_set = nu__surface_box_set;
  r.dim = dimSurface;
  r.mirror = nu__surface_mirror;
  r.scale = nu__surface_scale;
  r.transform = nu__surface_transform;
  r.translate = nu__surface_translate;
  r.domain = nu__surface_domain;
  r.close_point = nu__surface_close_point;
  r.point_on = nu__surface_point_on;
  // Two parameters, which is why a domain query on a surface fills four values.
  r.domain_dim = 2;
  r.eval2 = nu__surface_eval;
  r.span2_count = nu__surface_span_count;
  r.span2_vector = nu__surface_span_vector;
  r.onetwo = isoCurve;
  return r;
}();

// A spline with the knot structure of the surface's bottom row (u) or left
// column (v).
nu_spline* splineOfDirection(const nu_surface* srf, int dim, bool u)
{
  if (!srf || dim < 0 || !srf->node0) return nullptr;
  // Zero asks for the surface's own dimension.
  if (dim == 0) dim = srf->dim;
  nu_snode* first = nu_srf_first_node(srf);
  if (!first) return nullptr;
  nu_spline* bs = nu_bld_bs(dim, nullptr, nullptr, 0, u ? srf->mu : srf->mv, u ? srf->nu : srf->nv,
                            u ? srf->ratu : srf->ratv, u ? srf->formu : srf->formv);
  nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  const nu_snode* n = first;
  for (; c && n; c = c->next, n = nu_snode_next(n, u)) {
    const double* k = nu_snode_knot(n, u);
    if (!k) break;
    // Sharing is carried over: knots 0, 0, 0, 1, 1, 1 build two doubles, not six, and a run keeps
    // its multiplicity. New doubles are built from the values, so the spline does not point into
    // the surface.
    if (c->prev && nu_snode_knot(nu_snode_prev(n, u), u) == k)
      c->t = c->prev->t;
    else
      c->t = nu_bld_knot(*k);
  }
  if (c) nu_db_bs(&bs);  // the surface's row or column was short or lacked a knot
  return bs;
}

}  // namespace

nu_class_record** nu__register_SURFACE_ID(nu_class_record** table)
{
  surfaceRecord.parent = NU_POB2_ID;
  // The table holds the address of a static record and does not own it.
  table[NU_SURFACE_ID] = &surfaceRecord;
  return table;
}

nu_spline* nu_bld_bs_srf_u(const nu_surface* srf, int dim) { return splineOfDirection(srf, dim, true); }
nu_spline* nu_bld_bs_srf_v(const nu_surface* srf, int dim) { return splineOfDirection(srf, dim, false); }

// Returns 0 if everything was displayed and -1 if anything failed, but a failing curve does not
// keep the others from being tried.
int nu_display_srf(nu_surface* srf)
{
  nu_ob* ob = O(srf);
  double domain[4];
  if (!srf || nu_domain(ob, domain) != 0) return -1;
  int result = nu_display_pob2(ob) == 0 ? 0 : -1;
  // The domain lists both lower bounds and then both upper ones: 0, 0, 1, 2 gives the curves u =
  // 0, v = 0, u = 1 and v = 2.
  const double values[4] = {domain[0], domain[1], domain[2], domain[3]};
  const int directions[4] = {1, 2, 1, 2};
  for (int k = 0; k < 4; ++k) {
    nu_ob* curve = nu_onetwo(ob, values[k], directions[k]);
    if (!curve || nu_display(curve) != 0) result = -1;
    // Each curve is made for this display alone and is deleted before the next one is extracted.
    nu_delete(&curve);
  }
  return result;
}
