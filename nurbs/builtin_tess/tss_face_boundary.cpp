// The first polygon of a face tessellation: one edge per tedge of the
// face's loops (pre-split where the pcurve bulges out of the edge's box),
// or the four sides of a bare surface's domain. Consecutive edges meet in
// shared vertices and, where a loop runs along both sides of one edge
// (a seam), the two mesh edges are twins.

#include "nurbs/builtin_tess/tss_face.h"

#include "nurbs/builtin_tess/tss_mesh_edits.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/tedge_parameter_maps.h"
#include "nurbs/surfaces/node_access.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// --- vertices and edges --------------------------------------------------

nu_tss_vert* newVertex(nu_tss_mesh* mesh, const nu_tss_obp* context, const double* uv, nu_tss_point_cb point,
                       void* user)
{
  nu_tss_vert* v = nu_tss_fetch_vert(mesh);
  double X[4] = {};
  nu_tss_eval2_0_srf_cb(uv[0], uv[1], context, X, point, user);
  nu_tss_vert_set_xyz(v, X);
  // The flag is the vertex count before the vertex is added, so flags follow the order of
  // creation; newEdge does the same for edges.
  v->flag = mesh->num_vert;
  nu_tss_mesh_add_vert(mesh, v);
  return v;
}

nu_tss_edge* newEdge(nu_tss_mesh* mesh, nu_tss_poly* poly, nu_tss_vert* a, nu_tss_vert* b)
{
  nu_tss_edge* e = nu_tss_fetch_edge(mesh);
  e->flag = mesh->num_edge;
  nu_tss_mesh_add_edge(mesh, e);
  nu_tss_poly_add_edge(poly, e, nullptr);
  nu_tss_edge_set_vert(e, 0, a);
  nu_tss_edge_set_vert(e, 1, b);
  return e;
}

// Reads the (u, v) of a pcurve's start (end 0) or finish (end 1). Anything that is not a curve
// record gives (0, 0).
void pcurveEnd(nu_ob* pedge, int end, double* uv)
{
  double P[4] = {};
  if (pedge && pedge->id == NU_CURVE_ID) nu_set_pt_soe_crv(reinterpret_cast<nu_curve*>(pedge), end, P);
  uv[0] = P[0];
  uv[1] = P[1];
}

void domainOf(nu_ob* ob, double* dom)
{
  dom[0] = dom[1] = 0.0;
  if (ob) nu_domain(ob, dom);
}

// Overwrites s and t at both ends, so it has to come after the ends have been filled in.
void setIso(nu_tss_edge* e, int direction, int index)
{
  for (nu_tss_end& end : e->end) {
    end.s = direction;
    end.t = index;
  }
}

// Takes the domain from the surface's first and last nodes. On false, u and v are left untouched,
// so callers must test the result or preset the values.
bool surfaceDomain(const nu_surface* srf, double* u, double* v)
{
  if (!srf || !srf->node0 || !srf->noden || !srf->node0->u || !srf->node0->v || !srf->noden->u || !srf->noden->v)
    return false;
  u[0] = *srf->node0->u;
  u[1] = *srf->noden->u;
  v[0] = *srf->node0->v;
  v[1] = *srf->noden->v;
  return true;
}

// --- pre-split -----------------------------------------------------------

std::vector<nu_spline*> pcurveSplines(nu_ob* pedge)
{
  if (!pedge || pedge->id != NU_CURVE_ID) return {};
  return nu_ring::members(reinterpret_cast<nu_curve*>(pedge)->bs0);
}

// Splits the edge at the start knot of the middle spline and treats both halves the same way,
// until a run fits its edge's box, is down to one spline or the depth limit is hit. Returns the
// number of splits made.
int presplitRun(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh, nu_tss_poly* poly,
                nu_tss_edge* edge, nu_tedge* te, int first, int last, int depth)
{
  if (depth > 30 || !nu_tss_q_spans_outside_edge(edge, te->pedge, first, last)) return 0;
  const std::vector<nu_spline*> splines = pcurveSplines(te->pedge);
  const int n = last - first + 1;
  // For splines 0 to 4, n is 5 and the middle is 2, so the halves are 0 to 1 and 2 to 4. With at
  // least two splines the middle lies past first, and neither half is empty.
  const int middle = first + n / 2;
  const double s = *splines[static_cast<std::size_t>(middle)]->node0->t;
  double uv[4] = {};
  nu_eval1_0(s, te->pedge, uv);
  // The mirrored or plain pcurve parameter is the fallback for t; it is replaced when the surface
  // point can be evaluated and located on the tedge's edge.
  double X[4] = {}, t = te->revedge ? -s : s;
  if (nu_tss_eval2_0(uv[0], uv[1], context, X) >= 0) {
    double tt = 0;
    if (jxw_tedge_t_at_P3D(te, X, &tt, nullptr, nullptr) == 0) t = tt;
  }
  if (nu_tss_edge_split(context, setup, mesh, poly, edge, te, uv, s, t) != 0) return 0;
  // The second half must be picked up now: splitting the first half puts new edges behind edge,
  // and its pnext would then be one of those.
  nu_tss_edge* second = edge->pnext;
  int count = 1;
  count += presplitRun(context, setup, mesh, poly, edge, te, first, middle - 1, depth + 1);
  count += presplitRun(context, setup, mesh, poly, second, te, middle, last, depth + 1);
  return count;
}

// The splines of the pcurve whose domains meet the edge's s range.
void splineRun(const nu_tss_edge* edge, nu_ob* pedge, int* first, int* last)
{
  const std::vector<nu_spline*> splines = pcurveSplines(pedge);
  // The edge may run against its pcurve, so its s values are sorted first. If no spline meets the
  // range, last stays below first, which nu_tss_q_spans_outside_edge answers with 0.
  const double lo = std::min(edge->end[0].s, edge->end[1].s), hi = std::max(edge->end[0].s, edge->end[1].s);
  *first = -1;
  *last = -2;
  for (std::size_t k = 0; k < splines.size(); ++k) {
    const double a = *splines[k]->node0->t, b = *splines[k]->noden->t;
    // Splines that only touch the range at an end are skipped. For splines [0, 1], [1, 2], [2, 3]
    // and an edge from s = 1 to 3, the run is 1 to 2.
    if (b <= lo + NU_tol_knot || a >= hi - NU_tol_knot) continue;
    if (*first < 0) *first = static_cast<int>(k);
    *last = static_cast<int>(k);
  }
}

// --- boundary polygons ---------------------------------------------------

void reverseBoundary(nu_boundary* b)
{
  // The members are collected before any link is swapped, since the ring could not be walked
  // reliably halfway through. Links, pcurve direction and revedge change together so that each
  // tedge still agrees with its neighbours; te0 remains the first tedge.
  std::vector<nu_tedge*> tedges = nu_ring::members(b->te0);
  for (nu_tedge* te : tedges) {
    std::swap(te->next, te->prev);
    if (te->pedge && te->pedge->id == NU_CURVE_ID) nu_crv_rev_dir(reinterpret_cast<nu_curve*>(te->pedge));
    te->revedge = te->revedge ? 0 : 1;
  }
}

void faceBoundary(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh, nu_tss_poly* poly, int nu,
                  int nv, nu_tss_point_cb point, void* user)
{
  bool firstBoundary = true;
  for (nu_boundary* b : nu_ring::members(context->face->ob)) {
    const std::vector<nu_tedge*> T = nu_ring::members(b->te0);
    const std::size_t n = T.size();
    nu_tss_vert* firstVert = nullptr;
    nu_tss_edge* prev = nullptr;
    int built = 0;
    std::vector<nu_tss_edge*> untwinned;
    for (std::size_t i = 0; i < n; ++i) {
      nu_tedge* te = T[i];
      double uvStart[2], uvEnd[2];
      // Each edge starts at the finish of the previous pcurve and the last one ends at the start
      // of the first, so neighbours share exact uv values even if their pcurves meet with a small
      // gap. A loop of one tedge starts and ends at the same uv, which leaves its uv box a point.
      pcurveEnd(i == 0 ? te->pedge : T[i - 1]->pedge, i == 0 ? 0 : 1, uvStart);
      pcurveEnd(i + 1 == n ? T[0]->pedge : te->pedge, i + 1 == n ? 0 : 1, uvEnd);
      nu_tss_vert* a = i == 0 ? (firstVert = newVertex(mesh, context, uvStart, point, user)) : prev->vert[1];
      // Finds a match only for the second tedge of a twin pair in this loop; the first one has no
      // built twin yet.
      nu_tss_edge* twinEdge = nu_tss_find_twin_mesh_edge(te, prev, built);
      nu_tss_vert* z = nullptr;
      if (i + 1 == n) {
        z = firstVert;
      } else if (twinEdge) {
        // Twins run in opposite directions, so this edge ends where its twin starts.
        z = twinEdge->vert[0];
      } else if (i == 0 && n > 2 && T[n - 1]->twin && T[1] == T[n - 1]->twin) {
        // The next tedge and the last one are twins, so the next one starts where the loop closes,
        // at a. This first edge is therefore closed on itself, like the end circle of a cylinder
        // cut along its seam.
        z = a;
      } else if (nu_tss_edge* next = nu_tss_find_twin_mesh_edge(T[i + 1], prev, built)) {
        // The next tedge's twin is already built, and its end vertex is where the next edge has to
        // start. Making a new vertex here would leave the twins with different vertices.
        z = next->vert[1];
      } else {
        double own[2];
        pcurveEnd(te->pedge, 1, own);
        z = newVertex(mesh, context, own, point, user);
      }
      nu_tss_edge* e = newEdge(mesh, poly, a, z);
      ++built;
      if (twinEdge) nu_tss_edge_set_twin(e, twinEdge);
      double sd[2], td[2];
      domainOf(te->pedge, sd);
      // A tedge without an edge curve of its own borrows its twin's domain; with neither, t is 0
      // at both ends.
      domainOf(te->edge ? te->edge : (te->twin ? te->twin->edge : nullptr), td);
      // s follows the pcurve, while t is swapped for a reversed tedge. With an edge domain of [0,
      // 2] and revedge set, t runs from 2 at end 0 to 0 at end 1.
      e->end[0] = {O(te), {uvStart[0], uvStart[1]}, sd[0], te->revedge ? td[1] : td[0]};
      e->end[1] = {O(te), {uvEnd[0], uvEnd[1]}, sd[1], te->revedge ? td[0] : td[1]};
      const int code = firstBoundary ? nu_tss_tedge_seam_code(te, context->face) : 0;
      e->boundary = code == 0 ? 1 : 0;
      // Both sides are turned into iso edges only when the second is built. Until then the first
      // must keep its tedge in end[0].ob, which is how nu_tss_find_twin_mesh_edge recognises it.
      if (code != 0 && twinEdge) {
        const int direction = code == 1 || code == 3 ? 1 : 0;
        // The two sides of a seam get opposite ends of the list. Code 2 gives this edge u index nu
        // - 1 and its twin 0; code 1 gives it v index 0 and its twin nv - 1.
        const int mine = code == 2 ? nu - 1 : code == 3 ? nv - 1 : 0;
        const int theirs = code == 1 ? nv - 1 : code == 4 ? nu - 1 : 0;
        // Seams are cut like iso lines: they name the face, not the tedge.
        setIso(e, direction, mine);
        setIso(twinEdge, direction, theirs);
        for (nu_tss_edge* x : {e, twinEdge})
          for (nu_tss_end& end : x->end) end.ob = context->ob;
      }
      if (e->boundary && !te->twin) untwinned.push_back(e);
      prev = e;
    }
    // Splitting waits until the loop is complete, because the twin search walks back over exactly
    // built edges and extra pieces would upset that count.
    for (nu_tss_edge* e : untwinned) nu_tss_edge_presplit(context, setup, mesh, poly, e);
    firstBoundary = false;
  }
}

void surfaceBoundary(const nu_tss_obp* context, nu_tss_mesh* mesh, nu_tss_poly* poly, int nu, int nv,
                     nu_tss_point_cb point, void* user)
{
  nu_surface* srf = context->srf;
  nu_tss_vert* corner[4] = {};
  double uv[4][2];
  // Each corner keeps its own uv even where a closed surface makes corners share a vertex, so the
  // sides still span the full domain.
  for (int k = 0; k < 4; ++k) nu_tss_srf_corner_uv(srf, k, uv[k]);
  for (int k = 0; k < 4; ++k) {
    // Closed in u, corners 1 and 3 reuse the vertices of 0 and 2; closed in v, corners 2 and 3
    // reuse those of 1 and 0. Closed both ways, all four end up as one vertex.
    if (srf->formu != 0 && (k == 1 || k == 3)) corner[k] = corner[k == 1 ? 0 : 2];
    if (srf->formv != 0 && (k == 2 || k == 3)) corner[k] = corner[k == 2 ? 1 : 0];
    if (!corner[k]) corner[k] = newVertex(mesh, context, uv[k], point, user);
  }
  if (srf->formu != 0 && !corner[3]) corner[3] = corner[2];
  nu_tss_edge* side[4];
  // Direction and list index of each side in corner order: first v, last u, last v, first u.
  // Opposite sides can thus be paired as twins below.
  const int iso[4][2] = {{1, 0}, {0, nu - 1}, {1, nv - 1}, {0, 0}};
  for (int k = 0; k < 4; ++k) {
    const int j = (k + 1) % 4;
    side[k] = newEdge(mesh, poly, corner[k], corner[j]);
    side[k]->end[0] = {context->ob, {uv[k][0], uv[k][1]}, 0, 0};
    side[k]->end[1] = {context->ob, {uv[j][0], uv[j][1]}, 0, 0};
    setIso(side[k], iso[k][0], iso[k][1]);
  }
  if (srf->formu != 0) nu_tss_edge_set_twin(side[1], side[3]);
  if (srf->formv != 0) nu_tss_edge_set_twin(side[0], side[2]);
}

}  // namespace

int nu_tss_face_num_tedges(const nu_face* face)
{
  if (!face || face->id != NU_FACE_ID) return 0;
  int n = 0;
  for (nu_boundary* b : nu_ring::members(face->ob)) n += static_cast<int>(nu_ring::members(b->te0).size());
  return n;
}

int nu_tss_face_orient_loops(nu_face* face)
{
  int reversed = 0;
  bool first = true;
  for (nu_boundary* b : nu_ring::members(face->ob)) {
    const int expected = first ? 0 : 1;
    first = false;
    if (b->btype == expected) continue;
    // A boundary of unset type (-1) is only labelled; its direction is taken as it is.
    if (b->btype != -1) {
      reverseBoundary(b);
      ++reversed;
    }
    b->btype = expected;
  }
  return reversed;
}

nu_tss_edge* nu_tss_find_twin_mesh_edge(nu_tedge* tedge, nu_tss_edge* last, int count)
{
  // A twin in another boundary or another face does not count, since only edges of the current
  // loop are searched.
  if (!tedge || !tedge->twin || tedge->twin->owner != tedge->owner) return nullptr;
  nu_tss_edge* e = last;
  for (int k = 0; k < count && e; ++k, e = e->pprev)
    if (e->end[0].ob == O(tedge->twin)) return e;
  return nullptr;
}

int nu_tss_tedge_seam_code(nu_tedge* tedge, nu_face* face)
{
  if (!tedge || !tedge->twin || !face || !tedge->twin->owner || tedge->twin->owner->owner != face) return 0;
  nu_surface* srf = face->srf;
  double u[2], v[2];
  if (!srf || (srf->formu == 0 && srf->formv == 0) || !surfaceDomain(srf, u, v)) return 0;
  nu_mmbox* box = nu_box(tedge->pedge);
  if (!nu_q_box_valid(box)) return 0;
  // A pcurve whose box has almost no u extent is a line of constant u. On a surface closed in u
  // with domain [0, 1], one at u = 1 gives 2 and one at u = 0 gives 4; one in between is no seam,
  // and v is not tried.
  if (box->max[0] - box->min[0] < NU_tol_knot && srf->formu != 0) {
    if (std::fabs(box->min[0] - u[0]) < NU_tol_knot) return 4;
    if (std::fabs(box->min[0] - u[1]) < NU_tol_knot) return 2;
    return 0;
  }
  if (box->max[1] - box->min[1] < NU_tol_knot && srf->formv != 0) {
    if (std::fabs(box->min[1] - v[0]) < NU_tol_knot) return 1;
    if (std::fabs(box->min[1] - v[1]) < NU_tol_knot) return 3;
  }
  return 0;
}

void nu_tss_srf_corner_uv(const nu_surface* srf, int k, double* uv)
{
  // A surface without a readable domain leaves these zeros, so every corner is then (0, 0).
  double u[2] = {}, v[2] = {};
  surfaceDomain(srf, u, v);
  uv[0] = k == 1 || k == 2 ? u[1] : u[0];
  uv[1] = k >= 2 ? v[1] : v[0];
}

int nu_tss_q_spans_outside_edge(const nu_tss_edge* edge, nu_ob* pedge, int first, int last)
{
  if (last <= first) return 0;
  const std::vector<nu_spline*> splines = pcurveSplines(pedge);
  if (first < 0 || last >= static_cast<int>(splines.size())) return 0;
  const double umin = std::min(edge->end[0].uv[0], edge->end[1].uv[0]) - NU_tol_knot;
  const double umax = std::max(edge->end[0].uv[0], edge->end[1].uv[0]) + NU_tol_knot;
  const double vmin = std::min(edge->end[0].uv[1], edge->end[1].uv[1]) - NU_tol_knot;
  const double vmax = std::max(edge->end[0].uv[1], edge->end[1].uv[1]) + NU_tol_knot;
  for (int k = first; k <= last; ++k) {
    nu_mmbox* box = nu_box(O(splines[static_cast<std::size_t>(k)]));
    // A spline without a valid box cannot trigger a split.
    if (!nu_q_box_valid(box)) continue;
    if (box->min[0] < umin || box->max[0] > umax || box->min[1] < vmin || box->max[1] > vmax) return 1;
  }
  return 0;
}

int nu_tss_edge_presplit(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh, nu_tss_poly* poly,
                         nu_tss_edge* edge)
{
  nu_ob* te = nullptr;
  if (!nu_tss_edge_get_te_data(edge, &te, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) || !te) return 0;
  auto* tedge = reinterpret_cast<nu_tedge*>(te);
  // Twinned edges are left whole here, whichever face the twin belongs to.
  if (tedge->twin) return 0;
  int first = 0, last = 0;
  splineRun(edge, tedge->pedge, &first, &last);
  return presplitRun(context, setup, mesh, poly, edge, tedge, first, last, 0);
}

// Builds the first polygon (level -1) of the object into the mesh.
nu_tss_poly* nu__tss_boundary_polygon(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh, int nu,
                                      int nv, nu_tss_point_cb point, void* user)
{
  nu_tss_poly* poly = nu_tss_fetch_poly(mesh);
  poly->level = -1;
  poly->flag = mesh->num_poly;
  // The polygon joins the mesh before it has edges; the boundary builders then fill it in place.
  nu_tss_mesh_add_poly(mesh, poly);
  if (context->face)
    faceBoundary(context, setup, mesh, poly, nu, nv, point, user);
  else
    surfaceBoundary(context, mesh, poly, nu, nv, point, user);
  return poly;
}
