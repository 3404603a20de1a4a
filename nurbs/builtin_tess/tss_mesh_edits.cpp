// Edge splits, polygon splits, edge contraction and loop ordering of
// tessellation meshes.

#include "nurbs/builtin_tess/tss_mesh_edits.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/tedge_parameter_maps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Changes the structure of a mesh in place: splits edges together with their twins, divides
// polygons, contracts edges and orders loops. A split first works out the new end records and
// position, then adds one vertex and one new edge on each side, and crosses the twins over. A
// contraction moves edge ends to the kept vertex, takes edges and collapsed polygons out, repairs
// the vertices' incident edges and only then returns the removed edges to their pool. Loop
// ordering compares uv values, not vertices, so the two sides of a seam do not join.
double distance3(const double* a, const double* b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

bool near(double a, double b) { return std::fabs(a - b) <= NU_tol_knot; }

// Carries a uv on the seam of a closed surface to the other side of the
// seam: the first of the four possible changes that applies.
void crossSeam(const nu_surface* srf, double* uv)
{
  // Without both end knots in both directions the domain is unknown, and the uv stays as it is.
  if (!srf || !srf->node0 || !srf->noden || !srf->node0->u || !srf->noden->u || !srf->node0->v ||
      !srf->noden->v)
    return;
  const double u0 = *srf->node0->u, u1 = *srf->noden->u;
  const double v0 = *srf->node0->v, v1 = *srf->noden->v;
  // A direction is changed only when the other parameter is away from its ends. On a surface
  // closed in u over 0 to 1 both ways, (1, 0.5) becomes (0, 0.5), while the corner (1, 0) is left
  // alone.
  const bool vInside = !near(uv[1], v0) && !near(uv[1], v1);
  const bool uInside = !near(uv[0], u0) && !near(uv[0], u1);
  if (srf->formu > 0 && vInside) {
    if (near(uv[0], u1)) {
      uv[0] = u0;
      return;
    }
    if (near(uv[0], u0)) {
      uv[0] = u1;
      return;
    }
  }
  if (srf->formv > 0 && uInside) {
    if (near(uv[1], v1)) {
      uv[1] = v0;
    } else if (near(uv[1], v0)) {
      uv[1] = v1;
    }
  }
}

// The new vertex's position on a tedge: the edge curve's point at t unless
// the surface point of the pedge's uv at s lies farther than a tolerance.
int pointOnTedge(const nu_tss_obp* context, nu_tedge* te, const double* uv, double s, double t, double* X)
{
  // Without an edge curve the surface point at uv is the only source of a position.
  if (!te->edge) return nu_tss_eval2_0(uv[0], uv[1], context, X);
  if (nu_eval1_0(t, te->edge, X) < 0) return -1;
  double puv[3] = {};
  double S[3] = {};
  // If the pedge or the surface gives no point to compare with, the edge curve's point already in
  // X stands and the result is still success.
  if (!te->pedge || nu_eval1_0(s, te->pedge, puv) < 0) return 0;
  if (nu_tss_eval2_0(puv[0], puv[1], context, S) < 0) return 0;
  const double d = distance3(X, S);
  // Exceeding either tolerance is enough, so the smaller one decides. With e_tol 0.01 and pe_tol
  // 0.001, a distance of 0.005 replaces the curve point with the surface point.
  if (d > te->e_tol || d > te->pe_tol) std::copy(S, S + 3, X);
  return 0;
}

nu_tss_vert* newVertex(nu_tss_mesh* mesh, const double* X)
{
  nu_tss_vert* v = nu_tss_fetch_vert(mesh);
  // The count is read before the vertex is added, which makes the flag its index in the list: the
  // first vertex gets 0.
  v->flag = mesh->num_vert;
  nu_tss_vert_set_xyz(v, X);
  nu_tss_mesh_add_vert(mesh, v);
  return v;
}

// A new edge from V following p in p's loop, taking over p's end; p then
// ends at V with the new edge's start record.
nu_tss_edge* splitAfter(nu_tss_mesh* mesh, nu_tss_edge* p, nu_tss_vert* V, const nu_tss_end& start)
{
  nu_tss_edge* e = nu_tss_fetch_edge(mesh);
  e->flag = mesh->num_edge;
  nu_tss_mesh_add_edge(mesh, e);
  // Naming p's old successor as the place puts the new edge directly behind p.
  nu_tss_poly_add_edge(p->owner, e, p->pnext);
  e->boundary = p->boundary;
  e->end[0] = start;
  nu_tss_edge_set_vert(e, 0, V);
  // p's old end must be copied to the new edge before the next two lines overwrite it; in the
  // other order the new edge would start and end at V.
  nu_tss_edge_copy_vert_data(p, 1, e, 1);
  p->end[1] = start;
  p->vert[1] = V;
  return e;
}

// Both halves of p and of its twin, with the twins crossed over.
void splitPair(nu_tss_mesh* mesh, nu_tss_edge* p, nu_tss_vert* V, const nu_tss_end& start,
               const nu_tss_end& twinStart)
{
  nu_tss_edge* T = p->twin;
  nu_tss_edge* e = splitAfter(mesh, p, V, start);
  if (!T) return;
  nu_tss_edge* e2 = splitAfter(mesh, T, V, twinStart);
  // With p from A to B split at V, p is now A to V, e is V to B, T is B to V and e2 is V to A. The
  // opposite pairs are therefore p with e2 and e with T.
  nu_tss_edge_set_twin(p, e2);
  nu_tss_edge_set_twin(e, T);
}

// Takes the edge out of its polygon and the mesh; the polygon collapses
// when two edges are left. The number of polygons collapsed.
int removeEdge(nu_tss_edge* e, nu_tss_mesh* mesh, std::vector<nu_tss_edge*>& removed)
{
  nu_tss_poly* poly = e->owner;
  if (poly) nu_tss_edge_extract_from_poly(poly, e);
  nu_tss_edge_extract_from_mesh(e, mesh);
  e->twin = nullptr;
  removed.push_back(e);
  // A triangle that loses an edge is left with two and collapses; a quadrilateral is left with
  // three and stays.
  if (!poly || poly->num_edge != 2) return 0;
  // The two edges and their twins are read before anything is taken out, as extraction changes the
  // loop links.
  nu_tss_edge* a = poly->edge;
  nu_tss_edge* b = a->pnext;
  nu_tss_edge* ta = a->twin;
  nu_tss_edge* tb = b->twin;
  if (ta && tb) {
    nu_tss_edge_set_twin(ta, tb);
  } else if (ta) {
    // With a neighbour on one side only, that neighbour becomes an edge without a twin.
    ta->twin = nullptr;
  } else if (tb) {
    tb->twin = nullptr;
  }
  for (nu_tss_edge* x : {a, b}) {
    nu_tss_edge_extract_from_poly(poly, x);
    nu_tss_edge_extract_from_mesh(x, mesh);
    x->twin = nullptr;
    removed.push_back(x);
  }
  nu_tss_poly_extract_from_mesh(poly, mesh);
  nu_tss_return_poly(&poly);
  return 1;
}

// Vertices whose incident edge left the mesh take another edge that still
// uses them (null when none does).
void repairIncidentEdges(nu_tss_mesh* mesh, const std::vector<nu_tss_edge*>& removed)
{
  nu_tss_vert* v = mesh->vert;
  for (int i = 0; i < mesh->num_vert && v; ++i, v = v->next) {
    if (std::find(removed.begin(), removed.end(), v->edge) == removed.end()) continue;
    v->edge = nullptr;
    nu_tss_edge* e = mesh->edge;
    for (int k = 0; k < mesh->num_edge && e && !v->edge; ++k, e = e->next)
      if (e->vert[0] == v || e->vert[1] == v) v->edge = e;
  }
}

bool sameUv(const double* a, const double* b) { return near(a[0], b[0]) && near(a[1], b[1]); }

// True when a ends where b starts in parameter space; the vertices are not consulted.
bool joins(const nu_tss_edge* a, const nu_tss_edge* b) { return sameUv(a->end[1].uv, b->end[0].uv); }

}  // namespace

int nu_tss_edge_split_srf_cb(const nu_tss_obp* context, nu_tss_setup*, nu_tss_mesh* mesh,
                             nu_tss_poly*, nu_tss_edge* p, nu_tedge* tedge, const double* uv,
                             double s, double t, nu_tss_point_cb callback, void* user)
{
  // On a boundary the end record names the tedge, otherwise the object being tessellated.
  nu_ob* ob = tedge ? O(tedge) : context->ob;
  const nu_tss_end start = {ob, {uv[0], uv[1]}, s, t};
  nu_tss_end twinStart = {tedge && tedge->twin ? O(tedge->twin) : context->ob,
                          {uv[0], uv[1]}, s, t};
  if (p->twin) {
    // Everything that can fail is done in this block, before the vertex is created, which is why
    // an early return leaves the mesh as it was.
    if (p->twin->boundary) {
      double pt[3] = {};
      if (!tedge || !tedge->twin || !tedge->twin->pedge) return 1;
      // Both tedges share the parameter t of the edge curve, but the twin's pedge has its own
      // parameter, which is found from t here.
      if (jxw_pedge_t_at_edge_t(tedge->twin, t, &twinStart.s, nullptr) != 0) return 1;
      if (nu_eval1_0(twinStart.s, tedge->twin->pedge, pt) < 0) return 1;
      twinStart.uv[0] = pt[0];
      twinStart.uv[1] = pt[1];
    } else {
      // An interior twin lies on the same surface, so its uv differs only if the edge runs along a
      // seam.
      crossSeam(context->srf, twinStart.uv);
    }
  }
  double X[4] = {};  // room for a surface of dimension 4
  if (tedge) {
    pointOnTedge(context, tedge, uv, s, t, X);
  } else {
    nu_tss_eval2_0_srf_cb(uv[0], uv[1], context, X, callback, user);
  }
  splitPair(mesh, p, newVertex(mesh, X), start, twinStart);
  return 0;
}

int nu_tss_edge_split(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh,
                      nu_tss_poly* poly, nu_tss_edge* p, nu_tedge* tedge, const double* uv, double s,
                      double t)
{
  // Null for the callback and its data selects the surface's own evaluation.
  return nu_tss_edge_split_srf_cb(context, setup, mesh, poly, p, tedge, uv, s, t, nullptr, nullptr);
}

int nu_tss_edge_split_ij(nu_ob* object, nu_tss_setup*, nu_tss_mesh* mesh, nu_tss_poly*,
                         nu_tss_edge* p, const double* uv, int row, int col, double*** grid)
{
  nu_surface* srf = nullptr;
  nu_tss_get_srf_face(object, nullptr, &srf);
  const nu_tss_end start = {object, {uv[0], uv[1]}, p->end[0].s, p->end[0].t};
  nu_tss_end twinStart = start;
  crossSeam(srf, twinStart.uv);
  nu_tss_edge* T = p->twin;
  splitPair(mesh, p, newVertex(mesh, grid[row][col]), start, twinStart);
  // splitAfter copied the boundary mark from p, so it is cleared on the new edge, which now
  // follows p; p keeps its own mark.
  p->pnext->boundary = 0;
  if (T) T->pnext->boundary = 0;
  return 0;
}

nu_tss_poly* nu_tss_poly_split_in_two(nu_tss_mesh* mesh, nu_tss_poly* poly, nu_tss_edge* first,
                                      nu_tss_edge* last)
{
  nu_tss_poly* q = nu_tss_fetch_poly(mesh);
  q->flag = mesh->num_poly;
  nu_tss_mesh_add_poly(mesh, q);
  // The level goes up before it is copied, so both halves end on the same one: splitting a polygon
  // of level 2 gives two of level 3.
  ++poly->level;
  mesh->max_subd_level = std::max(mesh->max_subd_level, poly->level);
  q->level = poly->level;
  // The edges are collected first because extracting one changes the links the walk depends on.
  std::vector<nu_tss_edge*> moving;
  nu_tss_edge* e = first;
  for (int i = 0; i < poly->num_edge && e; ++i, e = e->pnext) {
    moving.push_back(e);
    if (e == last) break;
  }
  for (nu_tss_edge* x : moving) {
    nu_tss_edge_extract_from_poly(poly, x);
    nu_tss_poly_add_edge(q, x, nullptr);
  }
  return q;
}

int nu_tss_edge_contract(nu_tss_edge** edge, int keep, nu_tss_mesh* mesh)
{
  nu_tss_edge* p = *edge;
  keep = keep ? 1 : 0;
  nu_tss_vert* K = p->vert[keep];
  nu_tss_vert* R = p->vert[1 - keep];
  nu_tss_edge* twin = p->twin;
  nu_tss_poly* twinPoly = twin ? twin->owner : nullptr;
  // The objects at the kept end are read before the ends are rewritten. The twin runs the other
  // way, so the kept vertex is at its end 1 - keep.
  nu_ob* ob = p->end[keep].ob;
  nu_ob* twinOb = twin ? twin->end[1 - keep].ob : nullptr;
  nu_tss_edge* e = mesh->edge;
  // The whole edge list is scanned, as a vertex does not list its edges. Edges of the twin's
  // polygon take the object from the twin's side, the rest take it from p's side.
  for (int i = 0; i < mesh->num_edge && e; ++i, e = e->next) {
    for (int end = 0; end < 2; ++end) {
      if (e->vert[end] != R) continue;
      e->vert[end] = K;
      e->end[end].ob = twinPoly && e->owner == twinPoly ? twinOb : ob;
    }
  }
  // An edge that starts and ends at the same vertex has nothing to merge, and its vertex must
  // stay.
  if (R != K) {
    nu_tss_vert_extract_from_mesh(R, mesh);
    nu_tss_return_vert(&R);
  }
  std::vector<nu_tss_edge*> removed;
  int result = 1;
  if (twin) {
    p->twin = nullptr;
    // For an edge between two triangles the twin adds 1 + 2 and the edge itself 2 more, so the
    // result is 6. An edge without a twin in a quadrilateral gives 1.
    result += 1 + 2 * removeEdge(twin, mesh, removed);
  }
  result += 2 * removeEdge(p, mesh, removed);
  // The repair has to come before the return to the pool, while the addresses in removed still
  // identify the edges.
  repairIncidentEdges(mesh, removed);
  for (nu_tss_edge* x : removed) nu_tss_return_edge(&x);
  *edge = nullptr;
  return result;
}

int nu_tss_poly_connect_edges(nu_tss_poly* poly, nu_tss_edge** last)
{
  *last = nullptr;
  nu_tss_edge* first = poly->edge;
  if (!first || poly->num_edge < 1) return 0;
  if (poly->num_edge == 1) {
    *last = first;
    return joins(first, first) ? 1 : -1;
  }
  int chains = 1;
  nu_tss_edge* firstChainLast = nullptr;
  nu_tss_edge* cur = first;
  // From first up to cur the loop is already in order. first itself is never moved, so meeting it
  // again marks the end of the work.
  while (cur->pnext != first) {
    nu_tss_edge* next = cur->pnext;
    if (joins(cur, next)) {
      cur = next;
      continue;
    }
    nu_tss_edge* found = nullptr;
    // The search starts behind next, which has just been tested, and covers the edges not yet
    // placed.
    for (nu_tss_edge* x = next->pnext; x != first && !found; x = x->pnext)
      if (joins(cur, x)) found = x;
    if (found) {
      nu_tss_edge_extract_from_poly(poly, found);
      nu_tss_poly_add_edge(poly, found, cur->pnext);
      cur = found;
      continue;
    }
    // Remembers where the first chain stops; later breaks only raise the count. Four joined edges
    // followed by three others that join among themselves give 2 chains, with the fourth edge in
    // *last.
    if (!firstChainLast) firstChainLast = cur;
    ++chains;
    cur = next;
  }
  *last = firstChainLast ? firstChainLast : first->pprev;
  const double d = std::fabs(first->end[0].uv[0] - (*last)->end[1].uv[0]) +
                   std::fabs(first->end[0].uv[1] - (*last)->end[1].uv[1]);
  return d <= NU_tol_knot ? chains : -1;
}

std::vector<nu_tss_edge*> nu__tss_poly_edges(const nu_tss_poly* poly)
{
  std::vector<nu_tss_edge*> ring;
  nu_tss_edge* e = poly->edge;
  // The vector holds the mesh's own edge pointers, so an entry is no longer usable once its edge
  // has gone back to the pool.
  for (int k = 0; k < poly->num_edge && e; ++k, e = e->pnext) ring.push_back(e);
  return ring;
}

nu_tss_end nu__tss_interior_end(const nu_tss_end& corner)
{
  nu_ob* ob = corner.ob;
  if (ob && ob->id == NU_TEDGE_ID) {
    const auto* te = reinterpret_cast<const nu_tedge*>(ob);
    // Leads from the tedge through its owner to that one's owner. If either link is missing, the
    // end names no object.
    ob = te->owner && te->owner->owner ? O(te->owner->owner) : nullptr;
  }
  return {ob, {corner.uv[0], corner.uv[1]}, corner.s, corner.t};
}
