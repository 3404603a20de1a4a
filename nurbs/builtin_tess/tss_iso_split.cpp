// Polygon cuts along iso lines and the choice of cut positions.

#include "nurbs/builtin_tess/tss_iso_split.h"

#include "nurbs/builtin_tess/tss_mesh_edits.h"
#include "nurbs/builtin_tess/tss_poly_queries.h"
#include "nurbs/cci/line_crossings.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/project/tedge_parameter_maps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Cuts a polygon in two along a line of constant u or v by relinking its edge loop.
// nu_tss_poly_split_iso drives the cut: nu_tss_edge_split_iso splits the edges that cross the
// line, linePoints gathers the corners on it, the edges on the low side move to a new polygon, and
// closeParts joins the open loops with twin edges. The order matters, as linePoints finds only
// corners that already exist and closeParts reads the owners set by the move. The functions that
// choose a cut position only read the polygon.
std::vector<nu_spline*> pedgeSplines(nu_ob* pedge)
{
  std::vector<nu_spline*> splines;
  if (!pedge) return splines;
  if (pedge->id == NU_SPLINE_ID) {
    splines.push_back(reinterpret_cast<nu_spline*>(pedge));
  } else if (pedge->id == NU_CURVE_ID) {
    auto* crv = reinterpret_cast<nu_curve*>(pedge);
    nu_spline* bs = crv->bs0;
    for (int i = 0; i < crv->nbs && bs; ++i, bs = bs->next) splines.push_back(bs);
  }
  return splines;
}

// The first crossing of the pcurve with the line strictly inside the
// edge's pcurve range: its uv and pcurve parameter.
bool pcurveCrossing(nu_tedge* te, int dir, double w, double s0, double s1, double* uv, double* s)
{
  // The range shrinks by the tolerance at both ends, whichever way the edge runs, so a crossing at
  // an existing corner makes no split: s0 = 2, s1 = 1 gives the open range from 1 + NU_tol_knot to
  // 2 - NU_tol_knot.
  const double lo = std::min(s0, s1) + NU_tol_knot, hi = std::max(s0, s1) - NU_tol_knot;
  for (nu_spline* bs : pedgeSplines(te->pedge)) {
    const nu_mmbox* box = nu_box(O(bs));
    // A spline whose box misses the line is passed over; one without a box is still searched.
    if (box && box->min && box->max && (w < box->min[dir] - NU_tol_knot || w > box->max[dir] + NU_tol_knot))
      continue;
    double other = 0, t = 0;
    int status = 0;
    const int hit = dir == 0 ? nu_x_bs_rayu_v(w, bs, &other, &t, &status) : nu_x_bs_rayv_u(w, bs, &other, &t, &status);
    if (hit != 1 || t <= lo || t >= hi) continue;
    uv[dir] = w;
    uv[1 - dir] = other;
    *s = t;
    return true;
  }
  return false;
}

// The coordinate an edge is sorted by: its pcurve's middle on a tedge,
// else the end farther from w.
double sortCoordinate(const nu_tss_edge* e, int dir, double w)
{
  nu_ob* te = nullptr;
  double s0 = 0, s1 = 0;
  nu_tss_edge_get_te_data(e, &te, &s0, nullptr, &s1, nullptr, nullptr, nullptr);
  if (te) {
    auto* tedge = reinterpret_cast<nu_tedge*>(te);
    double P[3] = {};
    // After the splits a curved edge can have both ends on the line and bulge to one side, which
    // only a point between them shows.
    if (tedge->pedge && nu_eval1_0(0.5 * (s0 + s1), tedge->pedge, P) >= 0) return P[dir];
  }
  const double a = e->end[0].uv[dir], b = e->end[1].uv[dir];
  // With w = 0.5 and ends at 0.5 and 0.2 this gives 0.2, so the end on the line does not hide the
  // edge's side. An edge along the line gives about w, which the caller settles by its direction.
  return std::fabs(a - w) > std::fabs(b - w) ? a : b;
}

struct LinePoint {
  double along;
  nu_tss_edge* edge;
};

std::vector<LinePoint> linePoints(const nu_tss_poly* poly, int dir, double w)
{
  std::vector<LinePoint> points;
  for (nu_tss_edge* e : nu__tss_poly_edges(poly)) {
    // In a closed loop every corner is the end of some edge, so testing end[1] alone finds them
    // all.
    if (std::fabs(e->end[1].uv[dir] - w) > NU_tol_knot) continue;
    const double along = e->end[1].uv[1 - dir];
    bool known = false;
    for (const LinePoint& p : points) known = known || std::fabs(p.along - along) <= NU_tol_knot;
    if (!known) points.push_back({along, e});
  }
  // A single point has no partner to be joined to, so closeParts then gets an empty list and adds
  // nothing.
  if (points.size() < 2) return {};
  std::stable_sort(points.begin(), points.end(), [](const LinePoint& a, const LinePoint& b) { return a.along < b.along; });
  return points;
}

// The first edge after `after` in its ring that starts at vertex V (and is
// not `skip`), or null.
nu_tss_edge* nextStartingAt(nu_tss_edge* after, const nu_tss_vert* V, const nu_tss_edge* skip)
{
  // The walk stays in the ring of the edge's current owner, so closeParts sees only one part here.
  const nu_tss_poly* poly = after->owner;
  nu_tss_edge* e = after->pnext;
  for (int k = 0; poly && k < poly->num_edge; ++k, e = e->pnext) {
    if (e == after) break;
    if (e->vert[0] == V && e != skip) return e;
  }
  return nullptr;
}

// Makes an edge between the end points of two others and adds it to the mesh, but to no polygon
// yet; closeParts puts it into a loop.
nu_tss_edge* closingEdge(nu_tss_mesh* mesh, const nu_tss_obp* ctx, const nu_tss_edge* from, const nu_tss_edge* to,
                         int dir, int index)
{
  nu_tss_edge* e = nu_tss_fetch_edge(mesh);
  // Read before the add, so the flag is the edge's 0-based position at the end of the list.
  e->flag = mesh->num_edge;
  nu_tss_mesh_add_edge(mesh, e);
  nu_tss_edge_set_vert(e, 0, from->vert[1]);
  nu_tss_edge_set_vert(e, 1, to->vert[1]);
  e->end[0] = {ctx->ob, {from->end[1].uv[0], from->end[1].uv[1]}, static_cast<double>(dir), static_cast<double>(index)};
  e->end[1] = {ctx->ob, {to->end[1].uv[0], to->end[1].uv[1]}, static_cast<double>(dir), static_cast<double>(index)};
  return e;
}

void closeParts(nu_tss_mesh* mesh, const nu_tss_obp* ctx, const std::vector<LinePoint>& points, nu_tss_poly* lowPart,
                nu_tss_poly* highPart, int dir, int index)
{
  const int n = static_cast<int>(points.size());
  for (int k = 0; k < n; ++k) {
    nu_tss_edge* X = points[static_cast<std::size_t>(k)].edge;
    nu_tss_poly* mine = X->owner;
    const double along = X->end[1].uv[1 - dir];
    nu_tss_edge* next = nextStartingAt(X, X->vert[1], X->twin);
    // The part already runs on from this corner, so it needs no closing edge. The coordinate test
    // tells apart corners that share a vertex but lie at different parameters.
    if (next && std::fabs(next->end[0].uv[1 - dir] - along) <= NU_tol_knot) continue;
    const bool inLow = mine == lowPart;
    // Neighbouring points are paired so that the part stays on the left of its new edge. For a u
    // line with points at v = 0.2 and 0.8, a low edge ending at 0.2 (k = 0) takes partner 1 and
    // its closing edge runs up; in the high part it would run down. For a v line the two senses
    // swap.
    const int partner = (dir == 0) == inLow ? k + 1 : k - 1;
    if (partner < 0 || partner >= n) continue;
    nu_tss_edge* Y = points[static_cast<std::size_t>(partner)].edge;
    nu_tss_poly* other = inLow ? highPart : lowPart;
    nu_tss_edge* E = closingEdge(mesh, ctx, X, Y, dir, index);
    nu_tss_poly_add_edge(mine, E, X->pnext);
    nu_tss_edge* T = closingEdge(mesh, ctx, Y, X, dir, index);
    // T ends where X ends, so it belongs just ahead of the other part's edge that leaves this
    // corner. Once T is in place, the check above finds it when the loop reaches Y in that part,
    // and the gap is not closed twice.
    nu_tss_edge* before = nullptr;
    for (nu_tss_edge* e : nu__tss_poly_edges(other))
      if (!before && e->vert[0] == X->vert[1] && std::fabs(e->end[0].uv[1 - dir] - along) <= NU_tol_knot) before = e;
    nu_tss_poly_add_edge(other, T, before);
    nu_tss_edge_set_twin(E, T);
  }
}

bool clearOf(const nu_tss_poly* poly, int dir, double x, double low, double high)
{
  for (nu_tss_edge* e : nu__tss_poly_edges(poly)) {
    const double d = std::fabs(e->end[1].uv[dir] - x);
    // For a cell from 0 to 1 and x = 0.5, a corner at 0.5000005 is rejected if it is outside
    // NU_tol_knot, because the cut would leave a sliver.
    if (d > NU_tol_knot && d < 1e-6 * (high - low)) return false;
    if (d >= NU_tol_knot) continue;
    // The line runs through the corner: the edge after it must lead to the
    // line's other side.
    const nu_tss_edge* next = e->pnext;
    // The following edge is looked up by its start coordinates; if none matches, num_edge steps
    // lead back to e->pnext, which is then used.
    for (int k = 0; k < poly->num_edge; ++k, next = next->pnext)
      if (std::fabs(next->end[0].uv[0] - e->end[1].uv[0]) <= NU_tol_knot &&
          std::fabs(next->end[0].uv[1] - e->end[1].uv[1]) <= NU_tol_knot)
        break;
    // With x = 0.5, neighbours at 0.3 and 0.4 give (-0.2)(-0.1) > 0: the outline only touches the
    // line. A neighbour exactly on the line gives 0 and passes.
    if ((e->end[0].uv[dir] - x) * (next->end[1].uv[dir] - x) > 0) return false;
  }
  return true;
}

double cutPosition(const nu_tss_poly* poly, int dir, double lo, double hi)
{
  for (double f : {0.5, 0.45, 0.55, 0.475, 0.525}) {
    // For a cell from 0 to 2 the tries are 1, 0.9, 1.1, 0.95 and 1.05.
    const double w = lo + f * (hi - lo);
    if (clearOf(poly, dir, w, lo, hi)) return w;
  }
  return 0.5 * (lo + hi);
}

}  // namespace

int nu_tss_edge_split_iso(nu_tss_setup* setup, nu_tss_mesh* mesh, nu_tss_edge* edge,
                          const nu_tss_obp* context, nu_tss_poly* poly, int direction, int index,
                          double w, double*** grid, nu_tss_point_cb callback, void* user)
{
  const int dir = direction == 1 ? 1 : 0;
  nu_ob* te = nullptr;
  double s0 = 0, t0 = 0, s1 = 0, t1 = 0;
  nu_tss_edge_get_te_data(edge, &te, &s0, &t0, &s1, &t1, nullptr, nullptr);
  double uv[2] = {};
  if (te) {
    auto* tedge = reinterpret_cast<nu_tedge*>(te);
    double s = 0;
    if (!pcurveCrossing(tedge, dir, w, s0, s1, uv, &s)) return 0;
    double X[4] = {}, t = 0;
    // The curve parameter comes from the surface point; if either step fails, the pcurve parameter
    // stands in, negated for a reversed edge.
    if (nu_tss_eval2_0(uv[0], uv[1], context, X) < 0 || jxw_tedge_t_at_P3D(tedge, X, &t, nullptr, nullptr) != 0)
      t = tedge->revedge ? -s : s;
    nu_tss_edge_split_srf_cb(context, setup, mesh, poly, edge, tedge, uv, s, t, callback, user);
    return 0;
  }
  const double* a = edge->end[0].uv;
  const double* b = edge->end[1].uv;
  if (std::fabs(a[1 - dir] - b[1 - dir]) > NU_tol_knot) return 0;
  if (w <= std::min(a[dir], b[dir]) + NU_tol_knot || w >= std::max(a[dir], b[dir]) - NU_tol_knot) return 0;
  uv[dir] = w;
  uv[1 - dir] = a[1 - dir];
  const int own = static_cast<int>(edge->end[0].t);
  if (poly->level < 0 && grid) {
    const int row = dir == 0 ? index : own, col = dir == 0 ? own : index;
    nu_tss_edge_split_ij(context->ob, setup, mesh, poly, edge, uv, row, col, grid);
  } else {
    nu_tss_edge_split_srf_cb(context, setup, mesh, poly, edge, nullptr, uv, edge->end[0].s, edge->end[0].t,
                             callback, user);
  }
  return 0;
}

int nu_tss_poly_split_iso(nu_tss_setup* setup, nu_tss_mesh* mesh, const nu_tss_obp* context,
                          nu_tss_poly** poly, int direction, const double* list, int index,
                          nu_tss_poly** low, nu_tss_poly** high, double*** grid,
                          nu_tss_point_cb callback, void* user)
{
  *low = *high = nullptr;
  nu_tss_poly* p = *poly;
  if (!p) return 0;
  const int dir = direction == 1 ? 1 : 0;
  const double w = list[index];
  double box[4] = {};
  nu_tss_poly_get_uv_maxmin_with_tedges(p, &box[0], &box[1], &box[2], &box[3]);
  if (w < box[2 * dir] + NU_tol_knot) {
    *high = p;
    return 0;
  }
  if (w > box[2 * dir + 1] - NU_tol_knot) {
    *low = p;
    return 0;
  }
  for (nu_tss_edge* e : nu__tss_poly_edges(p))
    nu_tss_edge_split_iso(setup, mesh, e, context, p, dir, index, w, grid, callback, user);
  // Gathered while all edges are still in p, because the move below spreads the corners over two
  // loops.
  const std::vector<LinePoint> points = linePoints(p, dir, w);
  nu_tss_poly* q = nu_tss_fetch_poly(mesh);
  q->flag = mesh->num_poly;
  nu_tss_mesh_add_poly(mesh, q);
  // A negative level is left alone, so later cuts of both parts can still take their points from
  // the grid.
  if (p->level >= 0) {
    ++p->level;
    mesh->max_subd_level = std::max(mesh->max_subd_level, p->level);
  }
  q->level = p->level;
  for (nu_tss_edge* e : nu__tss_poly_edges(p)) {
    const double g = sortCoordinate(e, dir, w);
    bool moves = g < w - NU_tol_knot;
    // An edge on the line goes to the side on its left, matching closeParts: on a u line an edge
    // running towards larger v goes low, on a v line one running towards smaller u.
    if (!moves && g < w + NU_tol_knot) {
      const double run = e->end[1].uv[1 - dir] - e->end[0].uv[1 - dir];
      moves = dir == 0 ? run > 0 : run < 0;
    }
    if (!moves) continue;
    // The edge must leave p first, since both loops use the same pnext and pprev links.
    nu_tss_edge_extract_from_poly(p, e);
    nu_tss_poly_add_edge(q, e, nullptr);
  }
  closeParts(mesh, context, points, q, p, dir, index);
  for (nu_tss_poly** part : {&q, &p}) {
    // A part without edges leaves the mesh before it is returned, as returning it does not unlink
    // its neighbours.
    if ((*part)->num_edge > 0) continue;
    nu_tss_poly_extract_from_mesh(*part, mesh);
    nu_tss_return_poly(part);
  }
  if (!p) *poly = nullptr;
  *low = q;
  *high = p;
  return 0;
}

// The outputs frame the argument list: v comes first and u last.
void nu_tss_iso_split_values(double* v, const nu_tss_poly* poly, double ulo, double uhi,
                             double vlo, double vhi, double* u)
{
  *u = cutPosition(poly, 0, ulo, uhi);
  *v = cutPosition(poly, 1, vlo, vhi);
}

int nu_tss_q_iso_split_clear(const nu_tss_poly* poly, int direction, double x, double low,
                             double high)
{
  return clearOf(poly, direction == 1 ? 1 : 0, x, low, high) ? 1 : 0;
}
