// Micro rows of a surface cut out and the parts joined again; faces
// rebuilt over the cleaned surface.

#include "nurbs/blends/micro_row_removal.h"

#include "nurbs/brep/edge_curve_ops.h"
#include "nurbs/brep/face_splitting.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/procedural_skeletons.h"
#include "nurbs/surfaces/sub_surfaces.h"
#include "nurbs/surfaces/surface_joining.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <cmath>
#include <vector>

namespace {

double distance3(const double* a, const double* b, int dim)
{
  double s = 0;
  for (int k = 0; k < dim; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(s);
}

// True when the iso-curve piece u = const over [vs, ve] reaches beyond the
// tolerance: its ends apart, or its polyline through mv + 1 points longer.
bool isoPieceIsLong(nu_surface* s, double u, double vs, double ve, double tol)
{
  nu_ob* ob = O(s);
  double a[4], b[4];
  nu_eval2_0(u, vs, ob, a);
  nu_eval2_0(u, ve, ob, b);
  if (distance3(a, b, s->dim) > tol) return true;
  const int m = s->mv < 1 ? 1 : s->mv;
  double length = 0;
  for (int i = 1; i <= m; ++i) {
    nu_eval2_0(u, vs + (ve - vs) * i / m, ob, b);
    length += distance3(a, b, s->dim);
    if (length > tol) return true;
    for (int k = 0; k < s->dim; ++k) a[k] = b[k];
  }
  return false;
}

// The row [vs, ve] is micro when no sample u finds a long iso piece: the
// first u knot, then mu points in every u span.
bool rowIsMicro(nu_surface* s, double vs, double ve, double tol)
{
  const std::vector<double> uk = nu__prc_distinct_knots(s, true);
  if (isoPieceIsLong(s, uk.front(), vs, ve, tol)) return false;
  const int m = s->mu < 1 ? 1 : s->mu;
  for (size_t i = 0; i + 1 < uk.size(); ++i)
    for (int k = 1; k <= m; ++k)
      if (isoPieceIsLong(s, uk[i] + (uk[i + 1] - uk[i]) * k / m, vs, ve, tol)) return false;
  return true;
}

int controlWidth(const nu_surface* s) { return s->dim + ((s->ratu || s->ratv) ? 1 : 0); }

nu_snode* controlNode(const nu_surface* s, int i, int j)
{
  nu_snode* n = s->node0;
  for (int k = 0; k < i && n; ++k) n = n->unext;
  for (int k = 0; k < j && n; ++k) n = n->vnext;
  return n;
}

// Copies control row `from_row` of src onto row `to_row` of dst (equal
// column counts, the callers' parts keep the u structure).
void copyControlRow(const nu_surface* src, int from_row, nu_surface* dst, int to_row)
{
  const int w = controlWidth(dst);
  nu_snode* a = controlNode(src, 0, from_row);
  nu_snode* b = controlNode(dst, 0, to_row);
  for (; a && b && a->Pw && b->Pw; a = a->unext, b = b->unext)
    for (int k = 0; k < w; ++k) b->Pw[k] = a->Pw[k];
}

// The block of rows from domain node row `from` (steps along v from
// node0) over `spans` node steps, copied and clamped to [v0, v1].
nu_surface* rowBlock(nu_surface* s, int from, int spans, double v0, double v1)
{
  if (spans < 1) return nullptr;
  nu_snode* cursor = s->node0;
  for (int k = 0; k < from && cursor; ++k) cursor = cursor->vnext;
  if (!cursor) return nullptr;
  nu_snode* keep = s->node;
  s->node = cursor;
  nu_surface* part = nu_srf_sub_copy(s->nu, spans, s);
  s->node = keep;
  if (part) nu_srf_knmev(v0, v1, part);
  return part;
}

// Node steps from node0's row to the first (last) row carrying v.
int firstRowAt(const nu_surface* s, double v)
{
  int k = 0;
  for (nu_snode* n = s->node0; n && *n->v < v; n = n->vnext) ++k;
  return k;
}

int lastRowAt(const nu_surface* s, double v)
{
  int k = firstRowAt(s, v);
  nu_snode* n = s->node0;
  for (int i = 0; i < k && n; ++i) n = n->vnext;
  while (n && n->vnext && *n->vnext->v == v && n != s->noden) {
    n = n->vnext;
    ++k;
  }
  return k;
}

// The part of the surface over [v0, v1], both knots of its domain.
nu_surface* partOver(nu_surface* s, double v0, double v1)
{
  const int from = lastRowAt(s, v0);
  const int to = firstRowAt(s, v1);
  return rowBlock(s, from, to - from, v0, v1);
}

void drop(nu_surface*& s)
{
  nu_ob* ob = O(s);
  nu_delete(&ob);
  s = nullptr;
}

// Both joint rows become the point between the rows next to the joint,
// placed by the distances of those rows to their own joint row.
void blendJoint(nu_surface* first, nu_surface* second)
{
  const int w = controlWidth(first);
  const int last = first->nv + first->mv - 1;
  nu_snode* t = controlNode(first, 0, last - 1);
  nu_snode* j1 = controlNode(first, 0, last);
  nu_snode* o = controlNode(second, 0, 1);
  nu_snode* j2 = controlNode(second, 0, 0);
  for (; t && j1 && o && j2; t = t->unext, j1 = j1->unext, o = o->unext, j2 = j2->unext) {
    const double dt = distance3(t->Pw, j1->Pw, w);
    const double d = distance3(o->Pw, j2->Pw, w);
    const double f = dt + d > 0 ? dt / (dt + d) : 0.5;
    for (int k = 0; k < w; ++k) j1->Pw[k] = j2->Pw[k] = t->Pw[k] + f * (o->Pw[k] - t->Pw[k]);
  }
}

// The surface without the v row [vs, ve]; null when a part cannot be cut.
nu_surface* cutOutRow(nu_surface* s, double vs, double ve, bool first_row, bool last_row)
{
  const nu_srf_box d = nu_srf_domain(s);
  if (first_row) {
    nu_surface* after = partOver(s, ve, d.v1);
    if (!after) return nullptr;
    nu_srf_re_par_v(vs, after);
    copyControlRow(s, 0, after, 0);
    return after;
  }
  if (last_row) {
    nu_surface* before = partOver(s, d.v0, vs);
    if (!before) return nullptr;
    copyControlRow(s, s->nv + s->mv - 1, before, before->nv + before->mv - 1);
    return before;
  }
  nu_surface* before = partOver(s, d.v0, vs);
  nu_surface* after = partOver(s, ve, d.v1);
  if (!before || !after) {
    drop(before);
    drop(after);
    return nullptr;
  }
  nu_srf_re_par_v(vs, after);
  blendJoint(before, after);
  nu_srf_mrg_v(before, &after);
  drop(after);
  return before;
}

// One pass over the v rows of in: each micro row found is cut out and the
// examination goes on at the row that took its place. The last working
// surface when it differs from in, else null; *status as
// wq_srf_rm_micro_rows describes it.
nu_surface* rowsPass(nu_surface* in, double tol, int* status)
{
  *status = 0;
  nu_surface* work = in;
  size_t row = 0;
  for (;;) {
    const std::vector<double> vk = nu__prc_distinct_knots(work, false);
    const size_t rows = vk.size() - 1;
    size_t found = rows;
    for (size_t j = row; j < rows && found == rows; ++j)
      if (rowIsMicro(work, vk[j], vk[j + 1], tol)) found = j;
    if (found == rows) break;
    if (rows == 1) {
      *status = 2;
      if (work != in) drop(work);
      return nullptr;
    }
    nu_surface* next = cutOutRow(work, vk[found], vk[found + 1], found == 0, found + 1 == rows);
    if (!next) break;
    if (work != in) drop(work);
    work = next;
    *status = 1;
    row = found;
    if (found + 1 == rows) break;
  }
  return work != in ? work : nullptr;
}

// The rows pass on a transposed copy, its result transposed back.
nu_surface* columnsPass(nu_surface* in, double tol, int* status)
{
  nu_surface* t = reinterpret_cast<nu_surface*>(nu_copy(O(in)));
  if (!t) {
    *status = 0;
    return nullptr;
  }
  nu_srf_trns(t);
  nu_surface* r = rowsPass(t, tol, status);
  drop(t);
  if (r) nu_srf_trns(r);
  return r;
}

// Which side of the domain a parameter point lies on (1 u = umin, 2 v =
// vmin, 3 u = umax, 4 v = vmax), 0 none.
int sideOf(const double* uv, const nu_srf_box& d, double tol)
{
  if (std::fabs(uv[0] - d.u0) <= tol) return 1;
  if (std::fabs(uv[1] - d.v0) <= tol) return 2;
  if (std::fabs(uv[0] - d.u1) <= tol) return 3;
  if (std::fabs(uv[1] - d.v1) <= tol) return 4;
  return 0;
}

bool onSide(const double* uv, int side, const nu_srf_box& d, double tol)
{
  switch (side) {
    case 1: return std::fabs(uv[0] - d.u0) <= tol;
    case 2: return std::fabs(uv[1] - d.v0) <= tol;
    case 3: return std::fabs(uv[0] - d.u1) <= tol;
    case 4: return std::fabs(uv[1] - d.v1) <= tol;
  }
  return false;
}

// The side of the domain a pedge runs along, 0 when it leaves the sides.
int pedgeSide(nu_ob* pedge, const nu_srf_box& d)
{
  const double tol = NU_tol_machsqrt;
  double lo[2], hi[2];
  if (nu_box_get(pedge, lo, hi) == 0) {
    if (hi[0] - lo[0] < 2 * tol) {
      const double mid = 0.5 * (lo[0] + hi[0]);
      return std::fabs(mid - d.u0) <= tol ? 1 : std::fabs(mid - d.u1) <= tol ? 3 : 0;
    }
    if (hi[1] - lo[1] < 2 * tol) {
      const double mid = 0.5 * (lo[1] + hi[1]);
      return std::fabs(mid - d.v0) <= tol ? 2 : std::fabs(mid - d.v1) <= tol ? 4 : 0;
    }
  }
  double dom[2], uv[2];
  if (nu_domain(pedge, dom) != 0) return 0;
  nu_eval1_0(0.5 * (dom[0] + dom[1]), pedge, uv);
  const int side = sideOf(uv, d, tol);
  if (!side) return 0;
  nu_eval1_0(dom[0], pedge, uv);
  if (!onSide(uv, side, d, tol)) return 0;
  if (*reinterpret_cast<int*>(pedge) != NU_CURVE_ID) return side;
  nu_curve* c = reinterpret_cast<nu_curve*>(pedge);
  for (nu_spline* bs : nu_ring::members(c->bs0)) {
    const int m = bs->m < 1 ? 1 : bs->m;
    for (nu_cnode* n = bs->node0; n != bs->noden && n->next; n = n->next) {
      const double t0 = *n->t, t1 = *n->next->t;
      if (t1 <= t0) continue;
      for (int k = 0; k <= m; ++k) {
        nu_eval1_0(t0 + (t1 - t0) * k / m, O(bs), uv);
        if (!onSide(uv, side, d, tol)) return 0;
      }
    }
  }
  return side;
}

}  // namespace

nu_surface* wq_srf_rm_micro_rows(nu_surface* srf, double tolerance, int* status)
{
  int st = 0;
  if (!srf) {
    if (status) *status = 0;
    return nullptr;
  }
  nu_srf_mek(srf, 0, 0);
  nu_surface* r = rowsPass(srf, tolerance, &st);
  if (r) {
    nu_surface* c = columnsPass(r, tolerance, &st);
    if (c) {
      drop(r);
      r = c;
    } else if (st == 2) {
      drop(r);
    }
  } else if (st != 2) {
    r = columnsPass(srf, tolerance, &st);
  }
  if (status) *status = st;
  return r;
}

nu_face* wq_face_rm_srf_micro_rows(nu_face* face, double tolerance, int* status)
{
  if (!face || !face->srf) {
    if (status) *status = 0;
    return nullptr;
  }
  int st = 0;
  nu_surface* clean = wq_srf_rm_micro_rows(face->srf, tolerance, &st);
  if (!clean) {
    if (status) *status = st;
    return nullptr;
  }
  int split = 0;
  nu_face* out = wq_face_fix_pedges(clean, face->ob, 10 * tolerance, &split);
  if (split && status) *status = 2;
  return out;
}

nu_face* wq_face_fix_pedges(nu_surface* srf, nu_boundary* ring, double tolerance, int* status)
{
  if (status) *status = 0;
  nu_face* face = nu_face_srf(srf);
  if (!face || !ring) return face;
  const nu_srf_box d = nu_srf_domain(srf);
  for (nu_boundary* b : nu_ring::members(ring)) {
    if (!b->te0) continue;
    for (nu_tedge* te : nu_ring::members(b->te0)) {
      nu_ob* edge = nu_edge_of_te(te);
      if (!edge || !te->pedge || pedgeSide(te->pedge, d)) continue;
      nu_ob* copy = nu_copy(edge);
      if (!copy) continue;
      if (te->revedge == 1) jxw_edge_rev_dir(copy);
      int nfaces = 0, nslots = 0, st = 0;
      if (*reinterpret_cast<int*>(copy) == NU_CURVE_ID)
        nu_f_split_t(face, reinterpret_cast<nu_curve*>(copy), nullptr, 0, tolerance, 1, &nfaces, &nslots, &st);
      if (st && status) *status = st;
      nu_delete(&copy);
    }
  }
  return face;
}
