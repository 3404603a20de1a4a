// Subdivision criteria of polygons and edges, inner-loop detection and
// edge refinement.

#include "nurbs/builtin_tess/tss_subd_crit.h"

#include "nurbs/builtin_tess/tss_mesh_edits.h"
#include "nurbs/builtin_tess/tss_setup.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/small_geometry.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/tedge_parameter_maps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double dist2(const double* a, const double* b)
{
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return dot3(d, d);
}

// |(X - P) . n|
double planeDistance(const double* X, const double* P, const double* n)
{
  const double d[3] = {X[0] - P[0], X[1] - P[1], X[2] - P[2]};
  return std::fabs(dot3(d, n));
}

// The cell's rectangle in parameter space. The tests take their plane or normal at its centre, and
// directionFromSides matches polygon corners against its four sides.
struct Cell {
  double ulo, uhi, vlo, vhi;
  double uc() const { return 0.5 * (ulo + uhi); }
  double vc() const { return 0.5 * (vlo + vhi); }
};

// The split direction from the corners on the cell's four sides, measured
// against the plane (P, n); 3 when a side has no corner.
int directionFromSides(const nu_tss_poly* poly, const Cell& c, const double* P, const double* n)
{
  // Picks for each cell side the polygon corner on it that lies nearest the side's middle. A
  // corner of the cell itself lies on two sides and can serve both.
  const nu_tss_vert* side[4] = {};  // L, R, B, T
  double best[4] = {};
  const nu_tss_edge* e = poly->edge;
  for (int k = 0; k < poly->num_edge && e; ++k, e = e->pnext) {
    if (!e->vert[0]) continue;
    const double u = e->end[0].uv[0], v = e->end[0].uv[1];
    const bool on[4] = {std::fabs(u - c.ulo) < NU_tol_knot, std::fabs(u - c.uhi) < NU_tol_knot,
                        std::fabs(v - c.vlo) < NU_tol_knot, std::fabs(v - c.vhi) < NU_tol_knot};
    for (int s = 0; s < 4; ++s) {
      if (!on[s]) continue;
      // Sides 0 and 1 have constant u, so nearness to their middle is measured in v; sides 2 and 3
      // are measured in u. On a tie the corner met first in the loop stays.
      const double d = s < 2 ? std::fabs(v - c.vc()) : std::fabs(u - c.uc());
      if (!side[s] || d < best[s]) {
        side[s] = e->vert[0];
        best[s] = d;
      }
    }
  }
  for (const nu_tss_vert* x : side)
    if (!x) return 3;
  const double Mu = std::max(planeDistance(side[0]->xyz, P, n), planeDistance(side[1]->xyz, P, n));
  const double Mv = std::max(planeDistance(side[2]->xyz, P, n), planeDistance(side[3]->xyz, P, n));
  const double Su2 = dist2(side[0]->xyz, side[1]->xyz), Sv2 = dist2(side[2]->xyz, side[3]->xyz);
  // The distances are squared, so the factor 4 means one span is more than twice the other. With
  // left to right 5 and bottom to top 2, 4 * 4 < 25 and the cell is split in u. Shape decides
  // before bending does, which keeps cells from growing ever narrower.
  if (4 * Sv2 < Su2) return 1;
  if (Sv2 > 4 * Su2) return 2;
  // These are plain distances, so here the factor really is 4. With spans of similar length, Mu =
  // 0.5 and Mv = 0.1 give 0.4 < 0.5 and a split in u.
  if (4 * Mv < Mu) return 1;
  if (4 * Mu < Mv) return 2;
  return 3;
}

// Leaves n untouched when the vector is shorter than tol, so a caller must test the result before
// it uses n.
bool unit(const double* a, double* n, double tol)
{
  const double len = std::sqrt(dot3(a, a));
  if (len < tol) return false;
  for (int x = 0; x < 3; ++x) n[x] = a[x] / len;
  return true;
}

// c must not be the same array as a or b: c[0] is written before a[0] and b[0] are read for the
// other components.
void cross(const double* a, const double* b, double* c)
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// The plane test with tolerance t.
int planeTest(const nu_tss_obp* ctx, const nu_tss_poly* poly, const Cell& c, double t,
              nu_tss_normal_cb normal, void* user)
{
  double P[4] = {}, n[4] = {};
  if (poly->level <= 2) {
    double Su[4] = {}, Sv[4] = {}, Suu[4] = {}, Suv[4] = {}, Svv[4] = {};
    if (nu_eval2_2(c.uc(), c.vc(), ctx->ob, P, Su, Sv, Suu, Suv, Svv) < 0) return 0;
    const double hu = 0.5 * (c.uhi - c.ulo), hv = 0.5 * (c.vhi - c.vlo);
    // These are the second-order terms of the surface's expansion about the centre, taken at half
    // the cell's size. They catch a surface that bulges between corners which happen to lie in the
    // plane. With |Suu| = 8 and hu = 0.5 the u term is 8 * 0.25 / 2 = 1, so t = 0.5 fails before a
    // corner is looked at, whatever the polygon's sign of level.
    if (std::sqrt(dot3(Suu, Suu)) * hu * hu / 2 > t || std::sqrt(dot3(Svv, Svv)) * hv * hv / 2 > t ||
        std::sqrt(dot3(Suv, Suv)) * hu * hv > t)
      return 3;
    double N[3] = {};
    cross(Su, Sv, N);
    // Where Su and Sv are parallel or vanish, as at a pole, their cross product gives no
    // direction, so the normal comes from the evaluator instead.
    if (!unit(N, n, NU_tol_mach10) && nu_tss_eval2_0normal(c.uc(), c.vc(), ctx, 0, P, n) < 0) return 0;
  } else if (nu_tss_eval2_0normal_srf_cb(c.uc(), c.vc(), ctx, 0, P, n, normal, user) < 0) {
    return 0;
  }
  bool deviates = false;
  const nu_tss_edge* e = poly->edge;
  // Measures the stored 3-D corner positions, not freshly evaluated ones, and stops at the first
  // corner beyond t. Edges without a start vertex are passed over.
  for (int k = 0; k < poly->num_edge && e && !deviates; ++k, e = e->pnext)
    if (e->vert[0] && planeDistance(e->vert[0]->xyz, P, n) > t) deviates = true;
  if (!deviates) return 0;
  if (poly->level >= 0) return 3;
  return directionFromSides(poly, c, P, n);
}

// Compares the surface normal at the centre with the one at each corner's uv. cosine is the least
// allowed |cos| of the angle, so with 0.9 a corner 30 degrees off (0.866) fails. The absolute
// value makes opposite normals count as parallel. Unlike planeTest, a failure here picks its
// direction from the sides at any level.
int normalTest(const nu_tss_obp* ctx, const nu_tss_poly* poly, const Cell& c, double cosine)
{
  double P[4] = {}, n[4] = {};
  if (nu_tss_eval2_0normal(c.uc(), c.vc(), ctx, 0, P, n) < 0) return 0;
  bool deviates = false;
  const nu_tss_edge* e = poly->edge;
  for (int k = 0; k < poly->num_edge && e && !deviates; ++k, e = e->pnext) {
    double X[4] = {}, m[4] = {};
    // A corner that cannot be evaluated is left out; the remaining corners still decide.
    if (nu_tss_eval2_0normal(e->end[0].uv[0], e->end[0].uv[1], ctx, 0, X, m) < 0) continue;
    if (std::fabs(dot3(m, n)) < cosine) deviates = true;
  }
  if (!deviates) return 0;
  return directionFromSides(poly, c, P, n);
}

// The three points of an edge (start, end, middle) and, when asked for,
// their normals: from the tedge's 3-D curve when the edge lies on one that
// has it and no normals are needed, else from the surface (through the
// callbacks) at the ends' uv and the pcurve's or the uv middle. False when
// an evaluation fails.
struct EdgePoints {
  double P[3][4] = {};
  // Stays zero unless normals were asked for.
  double N[3][4] = {};
  // The third pair stays zero when the points come from the tedge's 3-D curve, because that path
  // returns before a uv middle is worked out.
  double uv[3][2] = {};
};

bool edgePoints(const nu_tss_obp* ctx, const nu_tss_edge* edge, bool normals, nu_tss_point_cb point,
                nu_tss_normal_cb normal, void* user, EdgePoints& out)
{
  nu_ob* te = nullptr;
  double s0 = 0, t0 = 0, s1 = 0, t1 = 0;
  nu_tss_edge_get_te_data(edge, &te, &s0, &t0, &s1, &t1, out.uv[0], out.uv[1]);
  auto* tedge = reinterpret_cast<nu_tedge*>(te);
  nu_ob* curve = tedge ? nu_edge_of_te(tedge) : nullptr;
  if (curve && !normals) {
    // Index 2 is the middle in the curve's parameter, which need not be halfway along its length.
    const double t[3] = {t0, t1, 0.5 * (t0 + t1)};
    for (int k = 0; k < 3; ++k)
      if (nu_eval1_0(t[k], curve, out.P[k]) < 0) return false;
    return true;
  }
  // A trimming curve may bend in uv, so its middle is read from the pcurve at the mean of s0 and
  // s1. The mean of the end uvs could lie off the curve and give a wrong height over the chord.
  if (tedge && tedge->pedge) {
    double m[3] = {};
    if (nu_eval1_0(0.5 * (s0 + s1), tedge->pedge, m) < 0) return false;
    out.uv[2][0] = m[0];
    out.uv[2][1] = m[1];
  } else {
    for (int x = 0; x < 2; ++x) out.uv[2][x] = 0.5 * (out.uv[0][x] + out.uv[1][x]);
  }
  for (int k = 0; k < 3; ++k) {
    const int r = normals ? nu_tss_eval2_0normal_srf_cb(out.uv[k][0], out.uv[k][1], ctx, 0, out.P[k], out.N[k], normal, user)
                          : nu_tss_eval2_0_srf_cb(out.uv[k][0], out.uv[k][1], ctx, out.P[k], point, user);
    if (r < 0) return false;
  }
  return true;
}

// True when the midpoint lies within tol of the chord (of either end for a
// collapsed chord), or its nearest point falls outside the chord.
bool nearChord(const EdgePoints& p, double tol, double* D, bool* outside)
{
  double x[3] = {}, t = 0;
  int flag = 0;
  *D = nu_d_pt_to_ln(p.P[0], p.P[1], p.P[2], x, &t, 3, &flag);
  *outside = flag == 2;
  // Both callers pass a tolerance of 0 and ignore this result; they read *D and *outside and apply
  // their own limits.
  return *outside || *D <= tol;
}

// The chord-height limit for one edge: c is the greatest height of the middle over the chord as a
// fraction of the chord's length. It is ignored while applies is false.
struct ChordRule {
  bool applies = false;
  double c = 0;
};

bool onDomainBorder(const nu_tss_obp* ctx, const nu_tss_edge* edge)
{
  const nu_surface* s = ctx->srf;
  if (!s || !s->node0 || !s->noden) return false;
  // The edge's middle is tested rather than its ends, because an edge crossing the domain can have
  // both ends on borders. On the domain 0..1 squared, (0,0)-(0,1) has its middle at u = 0 and
  // counts, while (0,0)-(1,1) has it at (0.5, 0.5) and does not.
  const double u = 0.5 * (edge->end[0].uv[0] + edge->end[1].uv[0]);
  const double v = 0.5 * (edge->end[0].uv[1] + edge->end[1].uv[1]);
  const double t = NU_tol_mach10;
  return std::fabs(v - *s->node0->v) < t || std::fabs(v - *s->noden->v) < t ||
         std::fabs(u - *s->node0->u) < t || std::fabs(u - *s->noden->u) < t;
}

ChordRule chordRule(const nu_tss_obp* ctx, const nu_tss_edge* edge, const nu_tss_setup* s, bool boundary)
{
  ChordRule r;
  // On a face the special edges are those lying on a tedge; on a bare surface they are edges
  // without a twin whose middle is on the domain border.
  const bool special = ctx->face ? boundary : !edge->twin && onDomainBorder(ctx, edge);
  const int useSmooth = ctx->face ? s->use_trim_edge_smooth : s->use_nurbs_edge_smooth;
  const double smooth = ctx->face ? s->trim_edge_smooth : s->nurbs_edge_smooth;
  if (s->use_chord_height_ratio) {
    r.applies = true;
    r.c = s->chord_height_ratio;
    // Smoothing can tighten the ratio but not loosen it. With ratio 0.1 and smoothing 0.02, a
    // special edge gets 0.02 and the others 0.1. When the ratio is off, the branch below gives
    // special edges 0.02 and leaves the others without a chord rule.
    if (special && useSmooth) r.c = std::min(r.c, smooth);
  } else if (useSmooth) {
    r.applies = special;
    r.c = smooth;
  }
  return r;
}

// The edge criteria: true when the edge passes.
bool edgePasses(const nu_tss_obp* ctx, const nu_tss_edge* edge, const nu_tss_setup* s, const ChordRule& rule,
                nu_tss_point_cb point, nu_tss_normal_cb normal, void* user)
{
  EdgePoints p;
  if (!edgePoints(ctx, edge, s->use_norm_dev != 0, point, normal, user, p)) return true;
  const double len2 = dist2(p.P[0], p.P[1]);
  if (s->use_max_edge_length && len2 > s->max_edge_length) return false;
  // With both ends at one point, as on a closed curve, there is no chord to measure against. The
  // middle then has to be within ftol of one of the ends: on a circle of radius 1 it is 2 away
  // from both, so ftol = 0.1 fails the edge. The ratio and normal tests are not reached.
  if (len2 < NU_tol_dist2) {
    if (!s->use_ftol) return true;
    if (std::sqrt(dist2(p.P[2], p.P[0])) <= s->ftol) return true;
    return std::sqrt(dist2(p.P[2], p.P[1])) <= s->ftol;
  }
  double D = 0;
  bool outside = false;
  nearChord(p, 0.0, &D, &outside);
  // The distance is then no height over the chord, so the edge passes here without the ftol, ratio
  // and normal tests.
  if (outside) return true;
  if (s->use_ftol && D > s->ftol) return false;
  // With a chord of 10 and c = 0.05 the middle may stand 0.5 off the chord. The added NU_tol_dist
  // keeps rounding from failing very short or nearly straight edges.
  if (rule.applies && std::sqrt(len2) * rule.c + NU_tol_dist < D) return false;
  if (s->use_norm_dev && std::fabs(dot3(p.N[2], p.N[0]) + dot3(p.N[2], p.N[1])) < s->norm_dev) return false;
  return true;
}

// The chord tests of edge refinement: true when the edge needs a split.
bool needsSplit(const nu_tss_obp* ctx, const nu_tss_edge* edge, const nu_tss_setup* s)
{
  // Refinement looks at these two criteria alone; smoothing, normals and edge length play no part,
  // and the points come without callbacks.
  if (!s->use_ftol && !s->use_chord_height_ratio) return false;
  EdgePoints p;
  if (!edgePoints(ctx, edge, false, nullptr, nullptr, nullptr, p)) return false;
  const double len2 = dist2(p.P[0], p.P[1]);
  if (len2 < NU_tol_dist2) {
    // A collapsed chord: ftol against either end; the ratio test passes.
    return s->use_ftol && std::sqrt(dist2(p.P[2], p.P[0])) > s->ftol &&
           std::sqrt(dist2(p.P[2], p.P[1])) > s->ftol;
  }
  double D = 0;
  bool outside = false;
  nearChord(p, 0.0, &D, &outside);
  if (outside) return false;
  if (s->use_ftol && D > s->ftol) return true;
  // A height exactly at the limit asks for a split here, whereas edgePasses lets the same height
  // through.
  return s->use_chord_height_ratio && !(std::sqrt(len2) * s->chord_height_ratio + NU_tol_dist > D);
}

// Halves the edge and then treats both halves the same way, returning the splits made. Depths 0 to
// 9 may split, which bounds the total at 1 + 2 + ... + 512 = 1023.
int refineEdge(const nu_tss_obp* ctx, nu_tss_setup* s, nu_tss_mesh* mesh, nu_tss_poly* poly, nu_tss_edge* edge,
               int depth)
{
  if (depth > 9 || !needsSplit(ctx, edge, s)) return 0;
  nu_ob* te = nullptr;
  double s0 = 0, t0 = 0, s1 = 0, t1 = 0, uv0[2] = {}, uv1[2] = {};
  nu_tss_edge_get_te_data(edge, &te, &s0, &t0, &s1, &t1, uv0, uv1);
  auto* tedge = reinterpret_cast<nu_tedge*>(te);
  double uv[2] = {0.5 * (uv0[0] + uv1[0]), 0.5 * (uv0[1] + uv1[1])};
  double sp = 0, tp = 0;
  if (tedge) {
    sp = 0.5 * (s0 + s1);
    double m[3] = {};
    // If the pcurve is missing or cannot be evaluated, uv keeps the mean of the two ends.
    if (tedge->pedge && nu_eval1_0(sp, tedge->pedge, m) >= 0) {
      uv[0] = m[0];
      uv[1] = m[1];
    }
    double X[4] = {};
    // The 3-D curve has its own parameter, so tp is looked up from the surface point at uv. If
    // that fails, sp stands in for it, negated for a reversed tedge: sp = 0.25 becomes tp = -0.25.
    if (nu_tss_eval2_0(uv[0], uv[1], ctx, X) < 0 || jxw_tedge_t_at_P3D(tedge, X, &tp, nullptr, nullptr) != 0)
      tp = tedge->revedge ? -sp : sp;
  }
  if (nu_tss_edge_split(ctx, s, mesh, poly, edge, tedge, uv, sp, tp) != 0) return 0;
  // Must be read before the first recursion: splitting the first half again puts new edges behind
  // edge, and edge->pnext would no longer be the second half.
  nu_tss_edge* second = edge->pnext;
  int splits = 1;
  splits += refineEdge(ctx, s, mesh, poly, edge, depth + 1);
  splits += refineEdge(ctx, s, mesh, poly, second, depth + 1);
  return splits;
}

// One polygon edge lying on an inner loop, with the middle of that loop's uv box. The box pointer
// is borrowed, not owned.
struct LoopHit {
  nu_boundary* boundary;
  double centre[2];
  const nu_mmbox* box;
};

}  // namespace

int nu_tss_poly_check_subd_crit_srf_cb(const nu_tss_obp* context, const nu_tss_poly* poly,
                                       const nu_tss_setup* setup, double ulo, double uhi,
                                       double vlo, double vhi, double* umid, double* vmid,
                                       nu_tss_normal_cb normal, void* user)
{
  const Cell c{ulo, uhi, vlo, vhi};
  *umid = c.uc();
  *vmid = c.vc();
  if (setup->use_ftol) {
    const int r = planeTest(context, poly, c, setup->ftol, normal, user);
    if (r) return r;
  }
  if (setup->use_chord_height_ratio) {
    double S[4] = {}, Su[4] = {}, Sv[4] = {};
    // If the derivatives cannot be evaluated, the ratio test is skipped and the normal test below
    // still runs.
    if (nu_tss_eval2_1(c.uc(), c.vc(), context, S, Su, Sv) >= 0) {
      double d[3] = {};
      // Estimates the cell's diagonal from the first derivatives at the centre. For a 2 by 1 cell
      // with Su = (3,0,0) and Sv = (0,8,0), d = (6,8,0) has length 10, and a ratio of 0.05 gives t
      // = 0.5.
      for (int x = 0; x < 3; ++x) d[x] = (uhi - ulo) * Su[x] + (vhi - vlo) * Sv[x];
      // The lower bound keeps t from dropping to 0 where the derivatives vanish or cancel;
      // otherwise rounding alone would fail the cell.
      const double t = std::max(NU_tol_dist, setup->chord_height_ratio * std::sqrt(dot3(d, d)));
      const int r = planeTest(context, poly, c, t, nullptr, nullptr);
      if (r) return r;
    }
  }
  if (setup->use_norm_dev) return normalTest(context, poly, c, setup->norm_dev);
  return 0;
}

int nu_tss_poly_check_subd_crit(const nu_tss_obp* context, const nu_tss_poly* poly,
                                const nu_tss_setup* setup, double ulo, double uhi, double vlo,
                                double vhi, double* umid, double* vmid)
{
  return nu_tss_poly_check_subd_crit_srf_cb(context, poly, setup, ulo, uhi, vlo, vhi, umid, vmid,
                                            nullptr, nullptr);
}

int nu_tss_edge_check_subd_crit_srf_cb(const nu_tss_obp* context, const nu_tss_edge* edge,
                                       const nu_tss_setup* s, double* mid,
                                       nu_tss_point_cb point, nu_tss_normal_cb normal,
                                       void* user)
{
  if (!s->use_ftol && !s->use_chord_height_ratio && !s->use_trim_edge_smooth &&
      !s->use_nurbs_edge_smooth && !s->use_norm_dev && !s->use_max_edge_length)
    return 0;
  nu_ob* te = nullptr;
  nu_tss_edge_get_te_data(edge, &te, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  const ChordRule rule = chordRule(context, edge, s, te != nullptr);
  // Asked again because the rule depends on the edge: with smoothing as the sole criterion, an
  // edge that is not special has nothing to be tested against.
  if (!s->use_ftol && !rule.applies && !s->use_norm_dev && !s->use_max_edge_length) return 0;
  if (edgePasses(context, edge, s, rule, point, normal, user)) return 0;
  const double du = std::fabs(edge->end[1].uv[0] - edge->end[0].uv[0]);
  const double dv = std::fabs(edge->end[1].uv[1] - edge->end[0].uv[1]);
  // Equal spans go to v. An edge from (0,0) to (0.4,0.1) gives 1 with *mid = 0.2. *mid is left
  // unset when the edge passes.
  if (dv < du) {
    *mid = 0.5 * (edge->end[0].uv[0] + edge->end[1].uv[0]);
    return 1;
  }
  *mid = 0.5 * (edge->end[0].uv[1] + edge->end[1].uv[1]);
  return 2;
}

int nu_tss_edge_check_subd_crit(const nu_tss_obp* context, const nu_tss_edge* edge,
                                const nu_tss_setup* setup, double* mid)
{
  return nu_tss_edge_check_subd_crit_srf_cb(context, edge, setup, mid, nullptr, nullptr, nullptr);
}

int nu_tss_poly_check_int_bnd(nu_ob* object, nu_tss_poly* poly, double ulo, double uhi, double vlo,
                              double vhi, double* usplit, double* vsplit)
{
  *usplit = *vsplit = 0.0;
  nu_face* face = nullptr;
  if (!poly || nu_tss_get_srf_face(object, &face, nullptr) != 0 || !face || !face->ob) return 0;
  // The face's loops form a ring starting with face->ob, so a loop that is its own successor means
  // there are no inner loops.
  if (face->ob->next == face->ob || !face->ob->next) return 0;
  nu_tss_edge* last = nullptr;
  // This reorders the polygon's loop, so it has to come before the walk below. A single chain
  // means that no separate loop is attached to this polygon.
  if (nu_tss_poly_connect_edges(poly, &last) < 2) return 0;
  std::vector<LoopHit> hits;
  const nu_tss_edge* e = poly->edge;
  // Collects at most 20 hits. A loop is entered once for each of its edges found here, so it can
  // appear repeatedly.
  for (int k = 0; k < poly->num_edge && e && hits.size() < 20; ++k, e = e->pnext) {
    nu_ob* te = nullptr;
    nu_tss_edge_get_te_data(e, &te, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!te) continue;
    nu_boundary* b = reinterpret_cast<nu_tedge*>(te)->owner;
    if (!b || b == face->ob) continue;
    const nu_mmbox* box = nu_box(O(b));
    if (!box || !box->min || !box->max) continue;
    // Strict comparisons: a loop whose box touches the cell's border does not count.
    if (!(box->min[0] > ulo && box->max[0] < uhi && box->min[1] > vlo && box->max[1] < vhi)) continue;
    hits.push_back({b, {0.5 * (box->min[0] + box->max[0]), 0.5 * (box->min[1] + box->max[1])}, box});
  }
  if (hits.empty()) return 0;
  const LoopHit* chosen = &hits[0];
  if (hits.size() > 1) {
    std::vector<LoopHit> byU = hits, byV = hits;
    std::sort(byU.begin(), byU.end(), [](const LoopHit& a, const LoopHit& b) { return a.centre[0] > b.centre[0]; });
    std::sort(byV.begin(), byV.end(), [](const LoopHit& a, const LoopHit& b) { return a.centre[1] > b.centre[1]; });
    const double spreadU = byU.front().centre[0] - byU.back().centre[0];
    const double spreadV = byV.front().centre[1] - byV.back().centre[1];
    const std::size_t middle = hits.size() / 2;
    // The spreads are taken relative to the cell's size. In a 10 by 1 cell, centres spread 2 in u
    // and 0.5 in v give 0.2 against 0.5, so the middle hit in v order is chosen.
    const nu_boundary* b = spreadV / (vhi - vlo) < spreadU / (uhi - ulo) ? byU[middle].boundary : byV[middle].boundary;
    for (const LoopHit& h : hits)
      if (h.boundary == b) chosen = &h;
  }
  *usplit = 0.67 * chosen->box->min[0] + 0.33 * chosen->box->max[0];
  *vsplit = 0.66 * chosen->box->min[1] + 0.34 * chosen->box->max[1];
  // A loop box from 1 to 4 in both directions gives *usplit = 1.99 and *vsplit = 2.02. As the box
  // is strictly inside the cell, both split lines cut through the loop's box and stay off the
  // cell's border.
  return 3;
}

int nu_tss_poly_subd_edges(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh,
                           nu_tss_poly* poly)
{
  int splits = 0;
  // Edges created by a split are refined inside refineEdge, so this loop has to start from the
  // original edges alone.
  for (nu_tss_edge* x : nu__tss_poly_edges(poly)) splits += refineEdge(context, setup, mesh, poly, x, 0);
  return splits;
}
