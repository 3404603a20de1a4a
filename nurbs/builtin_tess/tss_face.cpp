// The face tessellation's driver: set-up guards, the iso-parametric lists,
// the refinement of the first polygon into cells and criteria-driven
// pieces, the clean-up passes and the convenience entry points.

#include "nurbs/builtin_tess/tss_face.h"

#include "nurbs/builtin_tess/tss_face_edges.h"
#include "nurbs/builtin_tess/tss_grid_eval.h"
#include "nurbs/builtin_tess/tss_iso_lists.h"
#include "nurbs/builtin_tess/tss_iso_split.h"
#include "nurbs/builtin_tess/tss_mesh_edits.h"
#include "nurbs/builtin_tess/tss_mesh_finish.h"
#include "nurbs/builtin_tess/tss_setup.h"
#include "nurbs/builtin_tess/tss_subd_crit.h"
#include "nurbs/builtin_tess/tss_triangulate.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// --- set-up guards -------------------------------------------------------

struct EdgeCurveState {
  // The five set-up values that leaveEdgeCurves writes back. enterEdgeCurves does not change
  // use_ftol and ftol itself, but restoring them also undoes a change made to them in between.
  int output_type, use_ftol;
  double ftol;
  int use_trim_edge_smooth, use_nurbs_edge_smooth;
};

// While the face is tessellated for edges as curves it stays in polygons
// without edge smoothing; the caller's values come back afterwards.
EdgeCurveState enterEdgeCurves(nu_tss_setup* s)
{
  EdgeCurveState kept{s->output_type, s->use_ftol, s->ftol, s->use_trim_edge_smooth, s->use_nurbs_edge_smooth};
  // Any output type but 0 keeps nu_tss_face_mesh_build from triangulating; nu_tss_face_srf_cb does
  // that later, once the edges have been replaced.
  s->output_type = 1;
  s->use_trim_edge_smooth = 0;
  s->use_nurbs_edge_smooth = 0;
  return kept;
}

void leaveEdgeCurves(nu_tss_setup* s, const EdgeCurveState& kept)
{
  s->output_type = kept.output_type;
  s->use_ftol = kept.use_ftol;
  s->ftol = kept.ftol;
  s->use_trim_edge_smooth = kept.use_trim_edge_smooth;
  s->use_nurbs_edge_smooth = kept.use_nurbs_edge_smooth;
}

// True only for a valid box whose extents are all exactly zero. An invalid box or a missing
// surface gives false, so the tessellation goes on.
bool zeroDiagonal(nu_ob* object, const nu_tss_obp& ctx)
{
  nu_mmbox* box = nu_box(object);
  if (!nu_q_box_valid(box) || !ctx.srf) return false;
  double d = 0;
  for (int i = 0; i < ctx.srf->dim; ++i) d += (box->max[i] - box->min[i]) * (box->max[i] - box->min[i]);
  return d == 0.0;
}

// Gives each vertex an edge of the final mesh as its back pointer. Where several edges share a
// vertex, the last one in the list wins.
void pointVerticesBack(nu_tss_mesh* mesh)
{
  nu_tss_edge* e = mesh->edge;
  for (int k = 0; k < mesh->num_edge && e; ++k, e = e->next)
    for (nu_tss_vert* v : e->vert)
      if (v) v->edge = e;
}

// --- the grid of the initial lists ---------------------------------------

struct Grid {
  // Three levels over one block, so that rows[i][j] is a pointer to three doubles. With nv = 3,
  // point (1, 2) is cell 5 and starts at points[15]. The upper levels point into the lower ones,
  // so no vector may be resized once they are linked.
  std::vector<double> points;
  std::vector<double*> cells;
  std::vector<double**> rows;
  double*** get() { return rows.empty() ? nullptr : rows.data(); }
};

void evaluateGrid(const nu_tss_obp* context, const nu_tss_setup* s, const double* u, int nu, const double* v,
                  int nv, Grid& grid)
{
  // Leaving early keeps the grid empty; get() then returns null and the refinement works without
  // precomputed points.
  if (!s->use_grid_evaluator || !s->grid_eval || !context->srf) return;
  grid.points.assign(static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv) * 3, 0.0);
  grid.cells.resize(static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv));
  grid.rows.resize(static_cast<std::size_t>(nu));
  for (std::size_t k = 0; k < grid.cells.size(); ++k) grid.cells[k] = &grid.points[3 * k];
  for (std::size_t i = 0; i < grid.rows.size(); ++i) grid.rows[i] = &grid.cells[i * static_cast<std::size_t>(nv)];
  // nu_tss_grid_eval_nupp is handed the whole context through the surface parameter, hence the
  // cast; other evaluators get the surface itself.
  nu_surface* target = s->grid_eval == nu_tss_grid_eval_nupp
                           ? reinterpret_cast<nu_surface*>(const_cast<nu_tss_obp*>(context))
                           : context->srf;
  // A failed evaluation drops the grid instead of failing the mesh, so half-filled points are not
  // used.
  if (s->grid_eval(nu, u, nv, v, target, grid.rows.data()) == -1) grid = Grid{};
}

// --- final passes ----------------------------------------------------------

// Orders each polygon's loop; a polygon of several loops is cut between the
// first loop and the rest (the new polygon is visited in turn).
int separateLoops(nu_tss_mesh* mesh, const nu_tss_setup* s)
{
  nu_tss_poly* p = mesh->poly;
  // num_poly is read again on each turn, so polygons made by the split below are counted in.
  for (int k = 0; k < mesh->num_poly && p; ++k, p = p->next) {
    nu_tss_edge* last = nullptr;
    const int chains = nu_tss_poly_connect_edges(p, &last);
    if (chains < 0) return 2;
    if (chains <= 1) continue;
    if (p->level > s->max_subd_level) return 3;
    // The cut takes the edges from the one after the first chain's last edge up to the end of the
    // polygon's ring.
    nu_tss_poly_split_in_two(mesh, p, last->pnext, p->edge->pprev);
  }
  return 0;
}

}  // namespace

int nu_tss_poly_refine(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh* mesh, nu_tss_poly* poly,
                       int inner_loops, const double* u, int a, int b, const double* v, int c, int d,
                       double*** grid, nu_tss_point_cb point, nu_tss_normal_cb normal, void* user)
{
  std::vector<double> ucut, vcut;  // three-value lists of a criterion-driven cut
  // The low half of a cut is handled by recursion and the high half by going round this loop. Each
  // pass either halves an index range that spans several cells or, at a single cell, asks the
  // criteria for a further cut.
  while (poly) {
    if (b > a + 1 || d > c + 1) {
      // At the level limit the polygon is accepted as it is, even if it still spans several cells.
      // Cuts made by the criteria come back through this test too.
      if (setup->use_max_subd_level && poly->level >= setup->max_subd_level) return 0;
      // The longer index range is cut, with a tie going to v. For u [0, 5] and v [0, 2] the cut is
      // at u index 2, giving [0, 2] and [2, 5].
      const bool inU = d - c < b - a;
      const int m = inU ? (a + b) / 2 : (c + d) / 2;
      nu_tss_poly *low = nullptr, *high = nullptr;
      nu_tss_poly_split_iso(setup, mesh, context, &poly, inU ? 0 : 1, inU ? u : v, m, &low, &high, grid, point,
                            user);
      // A null half means the polygon has nothing on that side of the line. The range then shrinks
      // to the side that is left, without recursion; both halves null is the -1 case.
      if (high) {
        if (low) {
          const int r = inU ? nu_tss_poly_refine(context, setup, mesh, low, inner_loops, u, a, m, v, c, d, grid,
                                                 point, normal, user)
                            : nu_tss_poly_refine(context, setup, mesh, low, inner_loops, u, a, b, v, c, m, grid,
                                                 point, normal, user);
          if (r != 0) return r;
        }
        poly = high;
        (inU ? a : c) = m;
      } else if (low) {
        poly = low;
        (inU ? b : d) = m;
      } else {
        return -1;
      }
      continue;
    }
    // The first polygon starts at level -1; one that reaches a single cell without a level counts
    // from 0 here.
    if (poly->level < 0) poly->level = 0;
    // These are copies because u and v may already point into ucut and vcut, which are overwritten
    // further down.
    const double ulo = u[a], uhi = u[b], vlo = v[c], vhi = v[d];
    if (setup->use_min_uv_size && uhi - ulo < setup->min_u_size && vhi - vlo < setup->min_v_size) return 0;
    // Bit 1 asks for a cut in u and bit 2 for one in v, so 3 cuts both ways.
    int cut = 0;
    double us = 0, vs = 0;
    bool chosen = false;
    if (inner_loops && nu_tss_poly_check_int_bnd(context->ob, poly, ulo, uhi, vlo, vhi, &us, &vs)) {
      cut = 3;
      chosen = true;
    } else {
      // Once the inner loop test finds nothing, it is skipped for this polygon and for the pieces
      // later cut from it, since the flag is passed on with the recursion.
      inner_loops = 0;
      double um = 0, vm = 0;
      cut = nu_tss_poly_check_subd_crit_srf_cb(context, poly, setup, ulo, uhi, vlo, vhi, &um, &vm, normal, user);
      // The edges are tested only when the surface criterion is content, and the first edge that
      // fails asks for a cut in both directions.
      if (cut == 0)
        for (nu_tss_edge* e : nu__tss_poly_edges(poly)) {
          double mid = 0;
          if (nu_tss_edge_check_subd_crit_srf_cb(context, e, setup, &mid, point, normal, user)) {
            cut = 3;
            break;
          }
        }
    }
    // A direction already below its minimum size loses its bit, so a thin cell can still be cut
    // along its other side. This also limits cuts asked for by an inner loop.
    if (setup->use_min_uv_size) {
      if (uhi - ulo < setup->min_u_size) cut &= ~1;
      if (vhi - vlo < setup->min_v_size) cut &= ~2;
    }
    if (cut == 0) return 0;
    // The values found by the inner loop test are kept; otherwise they are worked out here, with
    // the v value as the first argument and the u value as the last.
    if (!chosen) nu_tss_iso_split_values(&vs, poly, ulo, uhi, vlo, vhi, &us);
    // The cut is expressed as a new pair of short lists, so the index branch above carries it out.
    // With cut = 1, u has three values and v two; the next pass sees b = 2 and cuts at index 1. A
    // cut of 3 takes two such steps.
    ucut = (cut & 1) ? std::vector<double>{ulo, us, uhi} : std::vector<double>{ulo, uhi};
    vcut = (cut & 2) ? std::vector<double>{vlo, vs, vhi} : std::vector<double>{vlo, vhi};
    u = ucut.data();
    v = vcut.data();
    a = c = 0;
    b = static_cast<int>(ucut.size()) - 1;
    d = static_cast<int>(vcut.size()) - 1;
    // The grid is indexed by the initial lists, so it no longer matches the new ones.
    grid = nullptr;
  }
  return 0;
}

int nu_tss_face_mesh_build(const nu_tss_obp* context, nu_tss_setup* setup, double* u, int nu, double* v, int nv,
                           nu_tss_mesh** mesh, nu_tss_point_cb point, nu_tss_normal_cb normal, void* user)
{
  const int t = std::max(nu_tss_face_num_tedges(context->face), nu * nv);
  // The mesh is handed to the caller before any step can fail, which is why codes 2, 3 and 4 still
  // come with a mesh.
  nu_tss_mesh* m = *mesh = nu_tss_fetch_mesh(t, 4 * t, t);
  nu_tss_poly* first = nu__tss_boundary_polygon(context, setup, m, nu, nv, point, user);
  nu_tss_iso_list_off_verts(0, u, nu, setup, context->srf, m);
  nu_tss_iso_list_off_verts(1, v, nv, setup, context->srf, m);
  Grid grid;
  evaluateGrid(context, setup, u, nu, v, nv, grid);
  int status = 0;
  // The refinement starts from the full index ranges with the inner loop test switched on.
  if (nu_tss_poly_refine(context, setup, m, first, 1, u, 0, nu - 1, v, 0, nv - 1, grid.get(), point, normal,
                         user) != 0)
    status = 4;
  if (context->face && status == 0) status = separateLoops(m, setup);
  // Contraction runs whatever the status, but before triangulation, so the triangles are made from
  // the shortened polygons.
  nu_tss_mesh_contract_edges(context->ob, setup, m);
  if (setup->output_type == 0 && status == 0) {
    nu_tss_mesh_ref_to_tri(context, setup, m);
    if (setup->use_triangle_edge_swapping) nu_tss_mesh_diag_swap_tri_edges(context, setup, m);
  }
  return status;
}

int nu_tss_face_isoparam(const nu_tss_obp* context, nu_tss_setup* setup, nu_tss_mesh** mesh,
                         nu_tss_point_cb point, nu_tss_normal_cb normal, void* user)
{
  if (context->face) nu_tss_face_orient_loops(context->face);
  double *u = nullptr, *v = nullptr;
  int nu = 0, nv = 0, ucap = 0, vcap = 0;
  int status = nu_tss_iso_param_list(0, &u, context, setup, &nu, &ucap);
  if (status == 0) status = nu_tss_iso_param_list(1, &v, context, setup, &nv, &vcap);
  if (status == 0 && (nu < 1 || nv < 1)) status = 1;
  if (status == 0) status = nu_tss_face_mesh_build(context, setup, u, nu, v, nv, mesh, point, normal, user);
  // The lists are released by their capacity, not their length, and on the failure paths as well.
  if (u) nu_dal_dbl(&u, ucap);
  if (v) nu_dal_dbl(&v, vcap);
  return status;
}

int nu_tss_face_srf_cb(nu_ob* object, nu_tss_setup* setup, nu_tss_mesh** mesh, nu_tss_point_cb point,
                       nu_tss_normal_cb normal, void* user)
{
  // The limit is written into the caller's set-up and stays there after the call, unlike the
  // edge-curve values.
  if (!setup->use_max_subd_level || setup->max_subd_level > 20) {
    setup->max_subd_level = 20;
    setup->use_max_subd_level = 1;
  }
  *mesh = nullptr;
  nu_tss_obp ctx{};
  nu_tss_obp_init(object, &ctx);
  if (!ctx.srf) return 1;
  if (zeroDiagonal(object, ctx)) return 5;
  const bool edgeCurves = setup->use_fsrf_edge_as_crv != 0;
  EdgeCurveState kept{};
  if (edgeCurves) kept = enterEdgeCurves(setup);
  int status = setup->imesh_type != 0 ? nu_tss_face_isoparam(&ctx, setup, mesh, point, normal, user) : 1;
  if (*mesh) pointVerticesBack(*mesh);
  // Restoring comes before the status test, so the caller's values return on failure too.
  if (edgeCurves) leaveEdgeCurves(setup, kept);
  if (status != 0) return status;
  // output_type is the caller's again here, so the triangulation held back during edge-curve mode
  // happens now, provided the edges were replaced without error.
  if (edgeCurves && nu_tss_face_edges_as_crvs(&ctx, setup, *mesh) == 0 && setup->output_type == 0)
    nu_tss_mesh_ref_to_tri(&ctx, setup, *mesh);
  nu_tss_mesh* m = *mesh;
  if (!m || m->num_poly < 1 || m->num_edge < 1 || m->num_vert < 1) return 6;
  return 0;
}

int nu_tss_face(nu_ob* object, nu_tss_setup* setup, nu_tss_mesh** mesh)
{
  return nu_tss_face_srf_cb(object, setup, mesh, nullptr, nullptr, nullptr);
}

int nu_tss_ftol_chr_del3d_mined(nu_ob* face, double ftol, double chord_height_ratio, double spacing,
                                int output_type, nu_tss_mesh** mesh)
{
  nu_tss_setup* s = nu_tss_fetch_setup();
  nu_tss_setup_output_type(s, output_type);
  nu_tss_setup_subd_crit_ftol(s, ftol);
  nu_tss_setup_subd_crit_chord_height_ratio(s, chord_height_ratio);
  nu_tss_setup_subd_crit_min_edge_length(s, ftol / 100);
  nu_tss_setup_ini_mesh_isoparam(s, 0, 0, spacing, 0, 0, spacing);
  nu_tss_setup_triangle_edge_swapping(s);
  const int r = nu_tss_face(face, s, mesh);
  nu_tss_return_setup(&s);
  return r;
}

int nu_tss_std_fit(nu_ob* face, double chord_height_ratio, double ftol_fraction, double spacing_fraction,
                   int output_type, nu_tss_mesh** mesh)
{
  nu_tss_obp ctx{};
  nu_tss_obp_init(face, &ctx);
  double D = 0;
  if (ctx.srf) {
    nu_mmbox* box = nu_box(O(ctx.srf));
    if (nu_q_box_valid(box))
      for (int i = 0; i < ctx.srf->dim; ++i) D += (box->max[i] - box->min[i]) * (box->max[i] - box->min[i]);
  }
  // Without a surface or a valid box D stays 0, and so do ftol and spacing. A 3 by 4 by 0 box
  // gives D = 5, so an ftol_fraction of 0.01 becomes an ftol of 0.05.
  D = std::sqrt(D);
  return nu_tss_ftol_chr_del3d_mined(face, D * ftol_fraction, chord_height_ratio, D * spacing_fraction,
                                     output_type, mesh);
}

int nu_tss_num_tri(nu_ob* face, int n, int output_type, nu_tss_mesh** mesh)
{
  *mesh = nullptr;
  nu_tss_obp ctx{};
  nu_tss_obp_init(face, &ctx);
  if (!ctx.srf) return 1;
  n = std::max(1, n);
  const double Lu = nu_tss_iso_avg_length(&ctx, 0), Lv = nu_tss_iso_avg_length(&ctx, 1);
  // k counts the loops beyond the first, and f below is the number of output polygons per grid
  // cell: two triangles or one polygon.
  const int k = ctx.face ? std::max(0, static_cast<int>(nu_ring::members(ctx.face->ob).size()) - 1) : 0;
  const double f = output_type == 0 ? 2.0 : 1.0;
  double e = Lv > 0 && Lu > 0 ? Lu / Lv : 1.0;
  // The ratio of the average lengths is limited by n, so a very long or narrow surface does not
  // get more strips than the target allows.
  e = std::min(std::max(e, f / n), f * n);
  // The lower bound keeps G / f - 6k at f or more, so the root below stays positive with many
  // holes. With n = 10, k = 2 and f = 2, G is raised to 28 and leaves 28 / 2 - 12 = 2.
  const double G = std::max(static_cast<double>(n), 6.0 * k * f + f * f);
  const double s = std::sqrt(std::max(0.0, e * (G / f - 6.0 * k)));
  // s is the number of u intervals and s / e that of v; one more gives the list lengths, at least
  // 2. For n = 100 triangles, no holes and e = 2, s = 10, so cu = 11 and cv = 6: 10 by 5 cells of
  // two triangles.
  const int cu = std::max(1, static_cast<int>(s + 0.5)) + 1;
  const int cv = std::max(1, static_cast<int>(s / e + 0.5)) + 1;
  nu_tss_setup* setup = nu_tss_fetch_setup();
  nu_tss_setup_output_type(setup, output_type);
  nu_tss_setup_ini_mesh_isoparam(setup, 1, cu, 0.0, 1, cv, 0.0);
  const int r = nu_tss_face(face, setup, mesh);
  nu_tss_return_setup(&setup);
  return r;
}
