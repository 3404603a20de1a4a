// The tessellation set-up record: defaults, setters and forced parameter
// lines.

#include "nurbs/builtin_tess/tss_setup.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/heap_sort.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Builds and edits the plain record that steers a tessellation: one function allocates it with
// defaults, setters switch a criterion on and store its value, and a matching function frees it.
// Several setters store a derived form, such as a square or a cosine, so code that reads the
// record must use that form. Forced parameter lines are owned by the record and need an
// iso-parametric first mesh to be set beforehand. The table here is shared by all records and must
// be filled before the four standard evaluator setters read it.
nu_tss_grid_eval_fn standardEvaluators[4] = {};

double smoothed(double s)
{
  // The clamp keeps the result between 0.01 and 0.5; a larger s gives a smaller value: 0 gives
  // 0.5, 0.5 gives 0.255, 1 gives 0.01.
  s = std::clamp(s, 0.0, 1.0);
  return 0.5 * (1.0 - s) + 0.01 * s;
}

void forcedIsos(nu_tss_setup* s, int n, const double* values, int& count, double*& isos)
{
  // The mesh type must already be 1 here, otherwise the values are dropped without a message.
  if (!s || n < 1 || !values || s->imesh_type != 1) return;
  std::vector<double> merged;
  if (count < 1) {
    merged.assign(values, values + n);
  } else {
    merged.assign(isos, isos + count);
    // New values are compared with the stored lines only, not with each other. Stored 0.2, 0.5
    // with new 0.5, 0.3 gives 0.2, 0.3, 0.5 after sorting.
    for (int i = 0; i < n; ++i) {
      bool far = true;
      for (int k = 0; k < count && far; ++k) far = std::fabs(values[i] - isos[k]) > NU_tol_knot;
      if (far) merged.push_back(values[i]);
    }
    nu_heap_sort_d(merged.data(), static_cast<int>(merged.size()));
    // The old array is released with its old count, so this must come after the copy into merged
    // and before count changes.
    nu_dal_dbl(&isos, count);
  }
  count = static_cast<int>(merged.size());
  isos = nu_al_dbl(count);
  std::copy(merged.begin(), merged.end(), isos);
}

// Mean length of the control polygons along u (rows) or v (columns).
double meanPolygonLength(const nu_surface* srf, bool u)
{
  const int lines = u ? srf->nv + srf->mv : srf->nu + srf->mu;
  const int points = u ? srf->nu + srf->mu : srf->nv + srf->mv;
  const int d = srf->dim;
  const bool homogeneous = nu_srf_homogeneous(srf);
  std::vector<double> a(static_cast<std::size_t>(d)), b(a.size());
  double total = 0.0;
  nu_snode* line = srf->node0;
  // The outer walk steps across the lines and the inner one along a line; either ends early if the
  // node links run out.
  for (int l = 0; l < lines && line; ++l, line = nu_snode_next(line, !u)) {
    nu_snode* n = line;
    for (int k = 0; k + 1 < points && n && nu_snode_next(n, u); ++k, n = nu_snode_next(n, u)) {
      nu_snode* m = nu_snode_next(n, u);
      if (!n->Pw || !m->Pw) continue;
      nu_V_copy(n->Pw, a.data(), d);
      nu_V_copy(m->Pw, b.data(), d);
      // Homogeneous points carry their weight at index d and are divided by it so that distances
      // are Euclidean; a zero weight leaves the point undivided.
      if (homogeneous) {
        if (n->Pw[d] != 0.0) nu_V_aA(1.0 / n->Pw[d], a.data(), a.data(), d);
        if (m->Pw[d] != 0.0) nu_V_aA(1.0 / m->Pw[d], b.data(), b.data(), d);
      }
      total += nu_v_dist(a.data(), b.data(), d);
    }
  }
  return lines > 0 ? total / lines : 0.0;
}

}  // namespace

nu_tss_setup* nu_tss_fetch_setup()
{
  auto* s = static_cast<nu_tss_setup*>(nu_al_mem(sizeof(nu_tss_setup)));
  // Zeroing turns every flag off and leaves the forced lines empty, so the values below are
  // defaults that wait for their setter to switch them on.
  std::memset(s, 0, sizeof(nu_tss_setup));
  s->imesh_type = 1;
  s->utype = s->vtype = 2;
  s->unum = s->vnum = 5;
  s->ftol = 0.001;
  s->chord_height_ratio = 0.1;
  s->max_num_poly = 100;
  s->max_subd_level = 5;
  // Already a cosine, equal to an angle of about 8.1 degrees.
  s->norm_dev = 0.99;
  return s;
}

void nu_tss_return_setup(nu_tss_setup** setup)
{
  if (!setup || !*setup) return;
  nu_tss_setup* s = *setup;
  // The counts tell whether an array is owned, so they must stay in step with the pointers; the
  // arrays go before the record that holds them.
  if (s->num_forced_u_isos > 0) nu_dal_dbl(&s->u_isos, s->num_forced_u_isos);
  if (s->num_forced_v_isos > 0) nu_dal_dbl(&s->v_isos, s->num_forced_v_isos);
  void* block = s;
  nu_dal_mem(&block, sizeof(nu_tss_setup));
  *setup = nullptr;
}

int nu_tss_setup_output_type(nu_tss_setup* s, int type) { return s->output_type = type; }

nu_tss_setup* nu_tss_setup_ini_mesh_equil(nu_tss_setup* s, int count, double length)
{
  s->imesh_type = 0;
  s->num_equi_tri = count;
  s->len_equi_edge = length;
  return s;
}

nu_tss_setup* nu_tss_setup_ini_mesh_isoparam(nu_tss_setup* s, int utype, int unum, double udist,
                                             int vtype, int vnum, double vdist)
{
  s->imesh_type = 1;
  s->utype = utype;
  s->vtype = vtype;
  // Only the field that the type selects is written: on a fresh record, utype 0 with udist 0.25
  // leaves unum at 5.
  if (utype == 0)
    s->udist = udist;
  else
    s->unum = unum;
  if (vtype == 0)
    s->vdist = vdist;
  else
    s->vnum = vnum;
  return s;
}

void nu__tss_register_grid_evaluators(const nu_tss_grid_eval_fn evaluators[4])
{
  for (int k = 0; k < 4; ++k) standardEvaluators[k] = evaluators[k];
}

int nu__tss_grid_eval_code(nu_tss_grid_eval_fn fn)
{
  // The test of fn keeps a null evaluator from matching an empty table entry; null therefore
  // yields 999.
  for (int k = 0; k < 4; ++k)
    if (fn && fn == standardEvaluators[k]) return k + 1;
  return 999;
}

nu_tss_setup* nu_tss_setup_subd_crit_grid_eval(nu_tss_setup* s, nu_tss_grid_eval_fn fn)
{
  s->use_grid_evaluator = 1;
  s->grid_eval = fn;
  return s;
}

nu_tss_setup* nu_tss_setup_subd_crit_grid_eval_iso(nu_tss_setup* s)
{
  // Copies the pointer that is registered at this moment; a later registration does not change
  // records already set.
  return nu_tss_setup_subd_crit_grid_eval(s, standardEvaluators[0]);
}

nu_tss_setup* nu_tss_setup_subd_crit_grid_eval_iso_u(nu_tss_setup* s)
{
  return nu_tss_setup_subd_crit_grid_eval(s, standardEvaluators[1]);
}

nu_tss_setup* nu_tss_setup_subd_crit_grid_eval_iso_v(nu_tss_setup* s)
{
  return nu_tss_setup_subd_crit_grid_eval(s, standardEvaluators[2]);
}

nu_tss_setup* nu_tss_setup_subd_crit_grid_eval_fdiff(nu_tss_setup* s)
{
  return nu_tss_setup_subd_crit_grid_eval(s, standardEvaluators[3]);
}

nu_tss_setup* nu_tss_setup_subd_crit_ftol(nu_tss_setup* s, double ftol)
{
  s->use_ftol = 1;
  s->ftol = ftol;
  return s;
}

nu_tss_setup* nu_tss_setup_subd_crit_chord_height_ratio(nu_tss_setup* s, double ratio)
{
  s->use_chord_height_ratio = 1;
  s->chord_height_ratio = ratio;
  return s;
}

nu_tss_setup* nu_tss_setup_subd_crit_min_edge_length(nu_tss_setup* s, double length)
{
  s->use_min_edge_length = 1;
  s->min_edge_length = length;
  return s;
}

nu_tss_setup* nu_tss_setup_subd_crit_max_edge_length(nu_tss_setup* s, double length)
{
  s->use_max_edge_length = 1;
  // A length of 3 is stored as 9; compare it with squared distances, or take the root first as the
  // file writer does.
  s->max_edge_length = length * length;
  return s;
}

nu_tss_setup* nu_tss_setup_subd_crit_max_num_poly(nu_tss_setup* s, int count)
{
  s->use_max_num_poly = 1;
  s->max_num_poly = count;
  return s;
}

nu_tss_setup* nu_tss_setup_subd_crit_max_subd_level(nu_tss_setup* s, int level)
{
  s->use_max_subd_level = 1;
  s->max_subd_level = level;
  return s;
}

nu_tss_setup* nu_tss_setup_subd_crit_min_screen_size(nu_tss_setup* s, double dx, double dy,
                                                     void* transform)
{
  s->use_min_screen_size = 1;
  s->dx = dx;
  s->dy = dy;
  // Only the pointer is kept, and nu_tss_return_setup does not free it, so the caller remains its
  // owner.
  s->trans_ws_to_screen = transform;
  return s;
}

nu_tss_setup* nu_tss_setup_subd_crit_max_uv_size(nu_tss_setup* s, double du, double dv)
{
  s->use_max_uv_size = 1;
  s->max_u_size = du;
  s->max_v_size = dv;
  return s;
}

nu_tss_setup* nu_tss_setup_subd_crit_min_uv_size(nu_tss_setup* s, double du, double dv)
{
  s->use_min_uv_size = 1;
  s->min_u_size = du;
  s->min_v_size = dv;
  return s;
}

nu_tss_setup* nu_tss_setup_subd_crit_norm_dev(nu_tss_setup* s, double angle)
{
  s->use_norm_dev = 1;
  // The cosine falls as the angle grows up to pi, so a wider permitted angle means a smaller
  // stored number: 0.1 gives about 0.995.
  s->norm_dev = std::cos(angle);
  return s;
}

nu_tss_setup* nu_tss_setup_subd_crit_nurbs_edge_smooth(nu_tss_setup* s, double smooth)
{
  s->use_nurbs_edge_smooth = 1;
  s->nurbs_edge_smooth = smoothed(smooth);
  return s;
}

nu_tss_setup* nu_tss_setup_subd_crit_trim_edge_smooth(nu_tss_setup* s, double smooth)
{
  s->use_trim_edge_smooth = 1;
  s->trim_edge_smooth = smoothed(smooth);
  return s;
}

nu_tss_setup* nu_tss_setup_subd_crit_rtol(nu_tss_setup* s, nu_ob* object, double r)
{
  // All rejections come before the first write, so an unsuitable object leaves the record
  // unchanged.
  if (!s || !object || object->id != NU_SURFACE_ID) return s;
  nu_mmbox* box = nu_box(object);
  if (!nu_q_box_valid(box)) return s;
  auto* srf = reinterpret_cast<nu_surface*>(object);
  const double D = nu_v_dist(box->min, box->max, srf->dim);
  if (D < NU_tol_dist) return s;
  s->use_ftol = 1;
  const double L = std::max(meanPolygonLength(srf, true), meanPolygonLength(srf, false));
  // D is at least NU_tol_dist here, so a zero L takes the other branch and is never a divisor.
  // With D 10, L 20 and r 0.01, f is 0.5 and ftol becomes 0.05, unless NU_tol_dist is larger.
  const double f = D <= L ? D / L : 1.0;
  s->ftol = std::max(f * r * D, NU_tol_dist);
  return s;
}

nu_tss_setup* nu_tss_setup_subd_crit_fsrf_edge_as_crv(nu_tss_setup* s, int ttype, int tnum,
                                                      double tdist, int use_ftol, double ftol,
                                                      int smooth, double value)
{
  s->use_fsrf_edge_as_crv = 1;
  s->ttype = ttype;
  s->tnum = tnum;
  s->tdist = tdist;
  s->use_fsrf_edge_ftol = use_ftol;
  if (use_ftol) s->fsrf_edge_ftol = ftol;
  // Both smoothing flags are overwritten either way, so separate smoothing values must be set
  // after this call.
  if (smooth) {
    nu_tss_setup_subd_crit_nurbs_edge_smooth(s, value);
    nu_tss_setup_subd_crit_trim_edge_smooth(s, value);
  } else {
    s->use_nurbs_edge_smooth = 0;
    s->use_trim_edge_smooth = 0;
  }
  return s;
}

int nu_tss_setup_subd_crit_use_nupp(nu_tss_setup* s, int value) { return s->use_nupp = value; }

nu_tss_setup* nu_tss_setup_triangle_edge_swapping(nu_tss_setup* s)
{
  s->use_triangle_edge_swapping = 1;
  return s;
}

nu_tss_setup* nu_tss_setup_zero_flags(nu_tss_setup* s)
{
  // Only switches and callback pointers are cleared; the criteria values stay in the record.
  s->use_triangle_edge_swapping = 0;
  s->use_min_uv_size = 0;
  s->use_max_uv_size = 0;
  s->use_min_screen_size = 0;
  s->use_max_subd_level = 0;
  s->use_max_num_poly = 0;
  s->use_max_edge_length = 0;
  s->use_min_edge_length = 0;
  s->use_chord_height_ratio = 0;
  s->use_ftol = 0;
  s->screen_check = nullptr;
  s->vertexCallBack = nullptr;
  return s;
}

void nu_tss_setup_forced_u_isos(nu_tss_setup* s, int n, const double* values)
{
  // Count and pointer are passed by reference so that the helper replaces them together.
  if (s) forcedIsos(s, n, values, s->num_forced_u_isos, s->u_isos);
}

void nu_tss_setup_forced_v_isos(nu_tss_setup* s, int n, const double* values)
{
  if (s) forcedIsos(s, n, values, s->num_forced_v_isos, s->v_isos);
}
