// Initial surfaces of the face-from-boundary fit: the principal plane of
// all samples, a bicubic reference surface fitted over it by least
// squares, and the working surface the fitting loop starts from.

#include "nurbs/brep/face_from_boundary_internal.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/principal_axes.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/lsq_conditions.h"
#include "nurbs/curves/lsq_smoothing.h"
#include "nurbs/surfaces/lsq_surface_smoothing.h"
#include "nurbs/surfaces/surface_degree_elevation.h"

#include <cmath>
#include <utility>

namespace {

// Calls fn(point, normal or null) for every point of every sample array.
template <class Fn>
void each_point(nu_ffb* ffb, Fn fn)
{
  nu_ffb_iter it;
  nu_ffb_iter_init(&it, ffb, 1, 1, 1);
  nu_pnt_set* s = nullptr;
  while (nu_ffb_iter_next(&it, &s, nullptr, nullptr)) {
    if (!s->pts) continue;
    for (int j = 0; j < s->n; ++j)
      if (s->pts[j]) fn(s->pts[j], s->nrm ? s->nrm[j] : nullptr);
  }
}

// Step 3 of the plane: the axes by decreasing spread.
void order_axes(double* ax[3], const double m[3])
{
  // For moments of inertia about the three axes, the sum of two minus the third is twice the
  // squared spread along the third. Spreads 9, 4, 1 give moments 5, 10, 13 and thus s = 18, 8, 2.
  double s[3] = {std::fabs(m[1] + m[2] - m[0]), std::fabs(m[0] + m[2] - m[1]), std::fabs(m[0] + m[1] - m[2])};
  if (s[0] < s[1]) {
    std::swap(ax[0], ax[1]);
    std::swap(s[0], s[1]);
  }
  // With s = 2, 8, 18 the first swap gives 8, 2, 18, this one 8, 18, 2, and the last 18, 8, 2; the
  // first comparison must be repeated because a new value may have moved into the middle.
  if (s[2] > s[1]) {
    std::swap(ax[1], ax[2]);
    std::swap(s[1], s[2]);
  }
  if (s[0] < s[1]) {
    std::swap(ax[0], ax[1]);
    std::swap(s[0], s[1]);
  }
}

nu_surface* copy_surface(nu_surface* s) { return reinterpret_cast<nu_surface*>(nu_copy(O(s))); }

void drop_surface(nu_surface** s)
{
  // The delete call gets the address of a local, so the caller's pointer has to be cleared
  // separately.
  nu_ob* ob = O(*s);
  nu_delete(&ob);
  *s = nullptr;
}

// The domain corner knots (of node0 and noden) of dst become those of src.
void take_corner_knots(nu_surface* dst, const nu_surface* src)
{
  *dst->node0->u = *src->node0->u;
  *dst->node0->v = *src->node0->v;
  *dst->noden->u = *src->noden->u;
  *dst->noden->v = *src->noden->v;
}

}  // namespace

// Three passes over the samples: centroid, second moments about it, then extents along the two
// axes of widest spread. The record's plane is replaced only at the end, so every failure leaves
// the old one in place.
int nu_ffb_plane_init(nu_ffb* ffb)
{
  double c[3] = {0, 0, 0};
  long long count = 0;
  each_point(ffb, [&](const double* P, const double*) {
    nu_V_peq(1.0, P, c, 3);
    ++count;
  });
  if (count == 0) return NU_FFB_NO_SURFACE;
  nu_V_aA(1.0 / static_cast<double>(count), c, c, 3);
  double mom[10] = {static_cast<double>(count), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  each_point(ffb, [&](const double* P, const double*) {
    double d[3];
    nu_V_AmB(P, c, d, 3);
    mom[4] += d[0] * d[0];
    mom[5] += d[1] * d[1];
    mom[6] += d[2] * d[2];
    mom[7] += d[1] * d[2];
    mom[8] += d[0] * d[2];
    mom[9] += d[0] * d[1];
  });
  double a1[3], a2[3], a3[3], m[3];
  int status = 0;
  nu_mmt_prax3_std(mom, c, c, NU_tol_mach10, a1, a2, a3, &m[0], &m[1], &m[2], &status);
  if (status != 0) return NU_FFB_NO_SURFACE;
  double* ax[3] = {a1, a2, a3};
  order_axes(ax, m);
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  each_point(ffb, [&](const double* P, const double*) {
    for (int k = 0; k < 2; ++k) {
      double x = nu_v_difdot(P, c, ax[k], 3);
      if (x < lo[k]) lo[k] = x;
      if (x > hi[k]) hi[k] = x;
    }
  });
  for (int k = 0; k < 2; ++k) {
    // Extents -4 and 6 grow by 0.5 to -4.5 and 6.5. A zero extent grows by nothing, so the test
    // below still catches it.
    double grow = 0.05 * (hi[k] - lo[k]);
    lo[k] -= grow;
    hi[k] += grow;
    // Coincident samples (or samples on a line) span no plane.
    if (!(hi[k] - lo[k] > NU_tol_dist)) return NU_FFB_NO_SURFACE;
  }
  nu_surface* p = nu_get_bi_Bez(1, 1, 0, 0, 3);
  if (!p) return NU_FFB_NO_SURFACE;
  // Corners run round the patch, in step with a and b: (lo, lo), (hi, lo), (hi, hi), (lo, hi).
  nu_snode* corner[4] = {p->node0, p->node0->unext, p->noden, p->node0->vnext};
  const double a[4] = {lo[0], hi[0], hi[0], lo[0]};
  const double b[4] = {lo[1], lo[1], hi[1], hi[1]};
  for (int k = 0; k < 4; ++k) nu_V_aApbBpC(a[k], ax[0], b[k], ax[1], c, corner[k]->Pw, 3);
  *p->node0->u = 0.0;
  *p->node0->v = 0.0;
  *p->noden->u = hi[0] - lo[0];
  *p->noden->v = hi[1] - lo[1];
  p->stype = 1;
  drop_surface(&ffb->plane);
  ffb->plane = p;
  return 0;
}

int nu_ffb_psrf_fit(nu_ffb* ffb)
{
  if (!ffb->plane) return NU_FFB_NO_SURFACE;
  nu_surface* s = copy_surface(ffb->plane);
  if (!s) return 1;
  // Raising the degree keeps shape and domain, so parameters found by projecting on the plane are
  // valid on s too.
  nu_srf_up_mu_mv(s, 3, 3);
  s->stype = 0;
  int status = 0;
  nu_mvls* ls = nu_mvls_ob(O(s), 0, &status);
  if (!ls) {
    drop_surface(&s);
    return status ? status : 1;
  }
  nu_mvls_fix(ls, &status);
  long long count = 0;
  if (status == 0) {
    each_point(ffb, [&](const double* P, const double* N) {
      // The iteration cannot be left early; after an abort the remaining points fall through here.
      if (status == 911) return;
      double uv[2] = {*ffb->plane->node0->u, *ffb->plane->node0->v};
      // Counted before the projection, so samples that fail to project still add to the smoothing
      // weight: 99 samples give 0.5 * (1 + 99) = 50.
      ++count;
      if (nu_ffb_proj_pt(ffb->plane, ffb->plane, P, uv, nullptr, nullptr, 0) != 0) return;
      int st = 0;
      // A sample with a normal only ties the surface to its tangent plane, leaving it free to
      // slide sideways; without one the point itself is the target.
      if (N)
        nu_mvls_on_plane_s(ls, 0, uv, P, N, 1.0, &st);
      else
        nu_mvls_at_pt_s(ls, P, 0, uv, 1.0, &st);
      // Only an abort ends the fit; any other status of a single condition is ignored.
      if (st == 911) status = 911;
    });
  }
  if (status == 0) nu_mvls_haze_same(ls, 0, 0.00001, &status);
  if (status == 0) nu_haze_srf_smooth(ls, 0, 0.5 * (1.0 + static_cast<double>(count)), &status);
  if (status == 0) nu_mvls_solve(ls, &status);
  // A separate status keeps the teardown from overwriting the result of the fit. The system was
  // built over s, so it goes first.
  int dstatus = 0;
  nu_mvls_db(&ls, &dstatus);
  if (status != 0) {
    drop_surface(&s);
    return status;
  }
  drop_surface(&ffb->psrf);
  ffb->psrf = s;
  return 0;
}

// S alone decides the working surface when given; otherwise it starts as a copy of the reference,
// which is R or a fresh fit over the principal plane.
int nu_ffb_psrf_srf_init(nu_ffb* ffb, nu_surface* R, nu_surface* S, int* rows)
{
  if (!ffb) return 1;
  // The pointer itself is kept, so the array must outlive its use through the record.
  ffb->rows = rows;
  if (R && !(ffb->psrf = copy_surface(R))) return 1;
  if (S && !(ffb->srf = copy_surface(S))) return 1;
  if (!S || (!R && !nu_ffb_q_all_uv(ffb))) {
    // False only for R without S, where the copy of R already serves as reference and no plane is
    // needed.
    if (S || !R) {
      int status = nu_ffb_plane_init(ffb);
      if (status == 0) status = nu_ffb_psrf_fit(ffb);
      if (status != 0) return status;
      if (S) {
        // Done after the fit, which projects in the plane's own parameters. Both patches have a
        // single span, so new end knots change the parametrization but not the shape.
        take_corner_knots(ffb->plane, ffb->srf);
        take_corner_knots(ffb->psrf, ffb->srf);
      }
    }
    if (!S) {
      ffb->srf = copy_surface(ffb->psrf);
      if (!ffb->srf) return NU_FFB_NO_SURFACE;
      // Only a direction of degree 1 is raised to 3; a degree 2 direction taken over from R stays
      // as it is.
      nu_srf_up_mu_mv(ffb->srf, ffb->srf->mu == 1 ? 3 : 0, ffb->srf->mv == 1 ? 3 : 0);
    }
  }
  // With an initial surface and nothing to fit a reference to, the initial
  // surface serves as the reference that samples are projected on.
  if (!ffb->psrf && ffb->srf && !(ffb->psrf = copy_surface(ffb->srf))) return 1;
  if (nu_ffb_spans_init(ffb) != 0) return NU_FFB_NO_SURFACE;
  ffb->srf->stype = 0;
  ffb->psrf->stype = 0;
  return 0;
}
