#include "nurbs/surfaces/point_set_skinning.h"

#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/compatible_cubic_fitting.h"
#include "nurbs/surfaces/spline_family_skinning.h"

#include <algorithm>

namespace {

// Skins the ring of fitted splines and destroys it (and the handle
// splines): the surface, with *err 2 for a skinning failure.
nu_surface* skinAndRelease(int count, nu_spline* fits, double tol2, nu_spline* dbs0, nu_spline* dbs1, int c0,
                           int c1, int* err)
{
  int e = 0;
  nu_surface* srf = nu_srf_cub_cmp_bs(count, fits, tol2, dbs0, dbs1, c0, c1, &e);
  *err = e ? 2 : 0;
  nu_db_bs_loop(&fits);
  if (dbs0) nu_db_bs(&dbs0);
  if (dbs1) nu_db_bs(&dbs1);
  return srf;
}

}  // namespace

nu_surface* nu_srf_bcub_fit_pts(const nu_cpl_list* lists, double tol, const nu_cpoint* start_dirs,
                                const nu_cpoint* end_dirs, int a, int b, double tol2, int c0, int c1,
                                int* err)
{
  if (!err) return nullptr;
  *err = 0;
  if (!lists) return nullptr;
  int status = 0;
  nu_spline* fits = nu_bs_cmp_cub_fit_pts(lists, std::max(tol, 10 * NU_tol_dist), start_dirs, end_dirs, a, b, &status);
  if (!fits) {
    *err = 1;
    return nullptr;
  }
  return skinAndRelease(lists->n, fits, tol2, nullptr, nullptr, c0, c1, err);
}

nu_surface* nu_srf_bcub_intp(const nu_sp_array* grid, double tol, const nu_cpoint* start_dirs,
                             const nu_cpoint* end_dirs, int a, int b, double tol2,
                             const nu_cpoint* first_row_dirs, const nu_cpoint* last_row_dirs, int c0,
                             int c1, int* err)
{
  if (!err) return nullptr;
  *err = 0;
  if (!grid) return nullptr;
  int status = 0;
  nu_spline *first = nullptr, *last = nullptr;
  nu_spline* rows = nu_bs_cmp_cub_rintp(grid, tol, start_dirs, end_dirs, a, b, first_row_dirs, last_row_dirs,
                                        &first, &last, &status);
  if (!rows) {
    if (first) nu_db_bs(&first);
    if (last) nu_db_bs(&last);
    *err = 1;
    return nullptr;
  }
  return skinAndRelease(grid->nv, rows, tol2, first, last, c0, c1, err);
}
