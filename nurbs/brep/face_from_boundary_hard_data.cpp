// Hard data of the face-from-boundary fit: the points and normals the
// fitted surface must interpolate exactly (corners of trimming boundaries,
// corner normals, exact point sets), each admitted only where it cannot
// contradict another one or a fixed edge row.

#include "nurbs/brep/face_from_boundary.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"

#include <cmath>

namespace {

constexpr double kNear = 0.001;

// The knot `steps` nodes away from the start node along the first row
// (along_u) or column, forwards or backwards; the last node reached when
// the row ends first.
double knot_along(const nu_snode* n, bool along_u, int steps, bool forward)
{
  for (int i = 0; i < steps; ++i) {
    const nu_snode* m = forward ? nu_snode_next(n, along_u) : nu_snode_prev(n, along_u);
    if (!m) break;
    n = m;
  }
  return *nu_snode_knot(n, along_u);
}

// The last node of the first row (along_u) or column: noden's row continues
// degree - 1 nodes beyond it.
const nu_snode* row_end(const nu_surface* s, bool along_u)
{
  const nu_snode* n = s->node0;
  while (nu_snode_next(n, along_u)) n = nu_snode_next(n, along_u);
  return n;
}

// Refused near an already stored datum, across the seam of a closed
// working surface, or inside rows the caller keeps fixed.
bool admitted(const nu_ffb* ffb, int kind, const double* uv)
{
  const double* a = kind == 1 ? ffb->hpt : ffb->hnrm;
  int n = kind == 1 ? ffb->nhpt : ffb->nhnrm;
  const nu_surface* s = ffb->srf;
  for (int i = 0; i < n; ++i) {
    const double* e = a + 5 * i;
    if (std::fabs(e[0] - uv[0]) + std::fabs(e[1] - uv[1]) <= kNear) return false;
  }
  if (s) {
    int seam = s->formu > 0 ? 0 : (s->formv > 0 ? 1 : -1);
    int form = seam == 0 ? s->formu : (seam == 1 ? s->formv : 0);
    if (seam >= 0 && (kind == 1 || form == 2)) {
      bool u = seam == 0;
      double lo = *nu_snode_knot(s->node0, u), hi = *nu_snode_knot(s->noden, u);
      double x = uv[seam];
      for (int i = 0; i < n; ++i) {
        double y = a[5 * i + seam];
        if ((std::fabs(x - lo) <= kNear && std::fabs(y - hi) <= kNear) ||
            (std::fabs(x - hi) <= kNear && std::fabs(y - lo) <= kNear))
          return false;
      }
    }
  }
  if (ffb->rows && s) {
    for (int k = 0; k < 4; ++k) {
      int rows = ffb->rows[k];
      if (rows <= 0) continue;
      // Edges 0 and 2 fix rows in v, edges 1 and 3 columns in u.
      bool along_u = k == 1 || k == 3;
      int d = along_u ? s->mu : s->mv;
      int steps = rows - d > 0 ? rows - d : 0;
      double x = along_u ? uv[0] : uv[1];
      if (k == 0 || k == 3) {
        if (x < knot_along(s->node0, along_u, steps, true) + kNear) return false;
      } else {
        if (x > knot_along(row_end(s, along_u), along_u, steps, false) - kNear) return false;
      }
    }
  }
  return true;
}

// Appends one entry, doubling both arrays' capacity when they are full.
int store(nu_ffb* ffb, int kind, const double* uv, const double* X)
{
  int& n = kind == 1 ? ffb->nhpt : ffb->nhnrm;
  if (n >= ffb->nhmax) {
    int cap = ffb->nhmax < 1 ? 16 : 2 * ffb->nhmax;
    double* p = nu_al_dbl(5 * cap);
    double* q = nu_al_dbl(5 * cap);
    if (!p || !q) {
      nu_dal_dbl(&p, 5 * cap);
      nu_dal_dbl(&q, 5 * cap);
      return -1;
    }
    for (int i = 0; i < 5 * ffb->nhpt; ++i) p[i] = ffb->hpt[i];
    for (int i = 0; i < 5 * ffb->nhnrm; ++i) q[i] = ffb->hnrm[i];
    nu_dal_dbl(&ffb->hpt, 5 * ffb->nhmax);
    nu_dal_dbl(&ffb->hnrm, 5 * ffb->nhmax);
    ffb->hpt = p;
    ffb->hnrm = q;
    ffb->nhmax = cap;
  }
  double* e = (kind == 1 ? ffb->hpt : ffb->hnrm) + 5 * n;
  nu_V_copy(uv, e, 2);
  nu_V_copy(X, e + 2, 3);
  ++n;
  return 1;
}

int add(nu_ffb* ffb, int kind, const double* uv, const double* X)
{
  if (!ffb || !uv || !X) return 0;
  if (!nu_ffb_q_hard_ok(ffb, kind, uv)) return 0;
  return store(ffb, kind, uv, X);
}

bool counts(const nu_pnt_set& s, int j) { return s.w && s.w[j] > NU_tol_mach; }

}  // namespace

int nu_ffb_q_hard_ok(nu_ffb* ffb, int kind, const double* uv)
{
  if (!ffb || !uv || (kind != 1 && kind != 2)) return 0;
  return admitted(ffb, kind, uv) ? 1 : 0;
}

int nu_ffb_add_hard_pt(nu_ffb* ffb, const double* uv, const double* P) { return add(ffb, 1, uv, P); }
int nu_ffb_add_hard_nrm(nu_ffb* ffb, const double* uv, const double* N) { return add(ffb, 2, uv, N); }

int nu_ffb_log_hard_data(nu_ffb* ffb)
{
  if (!ffb) return 1;
  bool lost = false;
  auto point = [&](const nu_pnt_set& s, int j) {
    if (s.uv && s.pts && s.pts[j] && counts(s, j) && nu_ffb_add_hard_pt(ffb, s.uv[j], s.pts[j]) < 0) lost = true;
  };
  auto normal = [&](const nu_pnt_set& s, int j, const double* N) {
    if (s.uv && N && counts(s, j) && nu_ffb_add_hard_nrm(ffb, s.uv[j], N) < 0) lost = true;
  };
  // Corners of trimming boundaries.
  for (int i = 0; i < ffb->nbnd; ++i) {
    const nu_ffb_bnd& b = ffb->bnd[i];
    if (!b.trim || !b.pcs) continue;
    for (int p = 0; p < b.nobj; ++p) {
      const nu_ffb_smp& s = b.pcs[p].smp;
      if (s.n < 1) continue;
      point(s, 0);
      if (p == b.nobj - 1) point(s, s.n - 1);
      if (s.nrm) {
        normal(s, 0, s.nrm[0]);
        normal(s, s.n - 1, s.nrm[s.n - 1]);
      }
    }
  }
  // Corner normals.
  for (int i = 0; i < ffb->nbnd; ++i) {
    const nu_ffb_bnd& b = ffb->bnd[i];
    for (int p = 0; b.pcs && p < b.nobj; ++p) {
      const nu_ffb_piece& pc = b.pcs[p];
      if (pc.bkind == 0 && pc.smp.n > 0) normal(pc.smp, pc.smp.n - 1, pc.B);
    }
  }
  // Exact point sets.
  for (nu_pnt_set* s = ffb->sets; s; s = s->next) {
    bool hard_pts = s->dtol <= NU_tol_mach, hard_nrm = s->atol <= NU_tol_mach && s->nrm;
    for (int j = 0; j < s->n; ++j) {
      if (hard_pts) point(*s, j);
      if (hard_nrm) normal(*s, j, s->nrm[j]);
    }
  }
  return lost ? 1 : 0;
}
