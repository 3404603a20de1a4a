// Hermite bicubic surfaces: rows of Hermite cubics along u, then Hermite
// cubics along v through their control points, and resampling a surface
// at its knots and evenly spaced values inside its spans.

#include "nurbs/surfaces/hermite_surfaces.h"

#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/hermite_bezier.h"
#include "nurbs/surfaces/surface_setups.h"

#include <algorithm>
#include <vector>

namespace {

// --- input grids ------------------------------------------------------------

bool gridUsable(const nu_sp_array* g, const nu_sp_array* like)
{
  return g && g->sp1 && g->sp1->P && (!like || (g->nu == like->nu && g->nv == like->nv));
}

// Point (i, j) of a grid: i steps along u, j along v.
const double* gridPoint(const nu_sp_array* g, int i, int j)
{
  const nu_spt* p = g->sp1;
  for (int k = 0; k < j && p; ++k) p = p->vnext;
  for (int k = 0; k < i && p; ++k) p = p->unext;
  return p ? p->P : nullptr;
}

// --- Hermite interpolants ---------------------------------------------------

// The two-row data grid of one interpolant: values, then derivatives.
struct HermiteData {
  nu_sp_array* grid = nullptr;
  int count = 0;
  int dim = 0;
  bool make(int q, int d)
  {
    count = q;
    dim = d;
    grid = nu_bld_sp_ary(2, q, d);
    return grid != nullptr;
  }
  void set(int k, const double* value, const double* derivative)
  {
    nu_spt* row = grid->sp1;
    for (int i = 0; i < k; ++i) row = row->vnext;
    std::copy(value, value + dim, row->P);
    std::copy(derivative, derivative + dim, row->unext->P);
  }
  ~HermiteData() { nu_db_sp_ary(&grid); }
};

struct Splines {
  std::vector<nu_spline*> list;
  ~Splines()
  {
    for (nu_spline*& bs : list) nu_db_bs(&bs);
  }
};

// The control points of a spline, from node0 on.
std::vector<const double*> controlPoints(const nu_spline* bs)
{
  std::vector<const double*> cps;
  const nu_cnode* c = bs->node0;
  for (int k = 0; k < bs->n + bs->m && c; ++k, c = c->next) cps.push_back(c->Pw);
  return cps;
}

int fail(int* status, int code)
{
  if (status) *status = code;
  return code;
}

// --- resampling parameters --------------------------------------------------

// Every knot interval [a, b] gives a and extra evenly spaced values; the
// last end knot closes the list.
std::vector<double> refinedParameters(const std::vector<double>& knots, int extra)
{
  std::vector<double> t;
  for (std::size_t s = 0; s + 1 < knots.size(); ++s) {
    const double a = knots[s], b = knots[s + 1];
    t.push_back(a);
    for (int i = 1; i <= extra; ++i) t.push_back((b * i + a * (extra + 1 - i)) / (extra + 1));
  }
  if (!knots.empty()) t.push_back(knots.back());
  return t;
}

}  // namespace

nu_surface* nu_srf_hrm_cub(const nu_sp_array* P, const nu_sp_array* Pu, const nu_sp_array* Pv,
                           const nu_sp_array* Puv, const double* upar, const double* vpar, int, int, int dim,
                           int* status)
{
  if (status) *status = 0;
  if (!gridUsable(P, nullptr) || !gridUsable(Pu, P) || !gridUsable(Pv, P) || !gridUsable(Puv, P) || !upar || !vpar ||
      dim < 1) {
    fail(status, 1);
    return nullptr;
  }
  const int Nu = P->nu, Nv = P->nv;
  // Along u: one interpolant of the points and one of the v derivatives per row.
  Splines rows, cross;
  HermiteData du;
  if (!du.make(Nu, dim)) {
    fail(status, 3);
    return nullptr;
  }
  for (int j = 0; j < Nv; ++j) {
    for (int i = 0; i < Nu; ++i) du.set(i, gridPoint(P, i, j), gridPoint(Pu, i, j));
    rows.list.push_back(nu_bs_hrm_intp(Nu, 1, dim, upar, du.grid));
    for (int i = 0; i < Nu; ++i) du.set(i, gridPoint(Pv, i, j), gridPoint(Puv, i, j));
    cross.list.push_back(nu_bs_hrm_intp(Nu, 1, dim, upar, du.grid));
    if (!rows.list.back() || !cross.list.back()) {
      fail(status, 2);
      return nullptr;
    }
  }
  // Along v: one interpolant per control point of the row interpolants.
  const int ncp = rows.list.front()->n + rows.list.front()->m;
  std::vector<std::vector<const double*>> rowCps, crossCps;
  for (int j = 0; j < Nv; ++j) {
    rowCps.push_back(controlPoints(rows.list[static_cast<std::size_t>(j)]));
    crossCps.push_back(controlPoints(cross.list[static_cast<std::size_t>(j)]));
  }
  Splines columns;
  HermiteData dv;
  if (!dv.make(Nv, dim)) {
    fail(status, 3);
    return nullptr;
  }
  for (int k = 0; k < ncp; ++k) {
    for (int j = 0; j < Nv; ++j)
      dv.set(j, rowCps[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)],
             crossCps[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)]);
    columns.list.push_back(nu_bs_hrm_intp(Nv, 1, dim, vpar, dv.grid));
    if (!columns.list.back()) {
      fail(status, 2);
      return nullptr;
    }
  }
  nu_surface* srf = nu_bld_srf_uv_bs(dim, rows.list.front(), columns.list.front());
  if (!srf) {
    fail(status, 3);
    return nullptr;
  }
  nu_snode* col = srf->node0;
  for (int k = 0; k < ncp && col; ++k, col = col->unext) {
    const std::vector<const double*> cps = controlPoints(columns.list[static_cast<std::size_t>(k)]);
    nu_snode* n = col;
    for (const double* cp : cps) {
      std::copy(cp, cp + dim, n->Pw);
      n = n->vnext;
    }
  }
  nu_set_poleuv(srf);
  nu_set_formuv(srf);
  return srf;
}

nu_surface* nu_srf_hrm_knot(nu_surface* srf, int ku, int kv)
{
  if (!srf || srf->dim != 3 || ku < 0 || kv < 0) return nullptr;
  int su = 0, sv = 0;
  if (nu_span2_count(O(srf), &su, &sv) < 0 || su < 1 || sv < 1) return nullptr;
  std::vector<double> uk(static_cast<std::size_t>(su) + 1), vk(static_cast<std::size_t>(sv) + 1);
  if (nu_span2_vector(O(srf), uk.data(), vk.data()) < 0) return nullptr;
  const std::vector<double> upar = refinedParameters(uk, ku), vpar = refinedParameters(vk, kv);
  const int Nu = static_cast<int>(upar.size()), Nv = static_cast<int>(vpar.size());
  nu_sp_array* grids[4] = {nu_bld_sp_ary(Nu, Nv, 3), nu_bld_sp_ary(Nu, Nv, 3), nu_bld_sp_ary(Nu, Nv, 3),
                           nu_bld_sp_ary(Nu, Nv, 3)};
  bool ok = grids[0] && grids[1] && grids[2] && grids[3];
  if (ok) {
    nu_spt* row[4] = {grids[0]->sp1, grids[1]->sp1, grids[2]->sp1, grids[3]->sp1};
    for (int j = 0; j < Nv && ok; ++j) {
      nu_spt* p[4] = {row[0], row[1], row[2], row[3]};
      for (int i = 0; i < Nu && ok; ++i) {
        // Room for a fourth coordinate: the evaluator may write one.
        double S[4][4], Suu[4], Svv[4];
        ok = nu_eval2_2(upar[static_cast<std::size_t>(i)], vpar[static_cast<std::size_t>(j)], O(srf), S[0], S[1], S[2],
                        Suu, S[3], Svv) >= 0;
        for (int g = 0; g < 4; ++g) {
          std::copy(S[g], S[g] + 3, p[g]->P);
          p[g] = p[g]->unext;
        }
      }
      for (nu_spt*& r : row) r = r->vnext;
    }
  }
  int status = 0;
  nu_surface* out = ok ? nu_srf_hrm_cub(grids[0], grids[1], grids[2], grids[3], upar.data(), vpar.data(), Nu, Nv, 3,
                                        &status)
                       : nullptr;
  for (nu_sp_array*& g : grids) nu_db_sp_ary(&g);
  return out;
}
