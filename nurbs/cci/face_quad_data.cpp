#include "nurbs/cci/face_quad_data.h"

#include "nurbs/cci/ray_iterations.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/line_distances.h"
#include "nurbs/project/point_on_surfaces.h"
#include "nurbs/project/quad_fitting.h"
#include "nurbs/project/two_surface_plane_point.h"
#include "nurbs/surfaces/intersection_directions.h"
#include "nurbs/surfaces/surface_derivative_maps.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>

namespace {

const double kMiddleFractions[] = {0.5, 0.25, 0.125, 0.0625};

// The height along n, measured from the line through F along n, at which
// the line from X along the unit direction d crosses it; false when d runs
// (nearly) along n.
bool crossingHeight(const double* X, const double* d, const double* F, const double* n, int dim, double* h)
{
  const double k = nu_v_dot(n, d, dim);
  const double den = 1.0 - k * k;
  if (std::fabs(den) <= NU_tol_machsqrt) return false;
  *h = (k * nu_v_difdot(F, X, d, dim) - nu_v_difdot(F, X, n, dim)) / den;
  return true;
}

// Span type from the end tangents' heights h0, h1 and the middle point's
// height m over the chord: 1 straight within `straight`; 2 when both
// tangents bulge past e to one side and the middle point lies strictly
// between the chord and both tangent heights (margin s); else 0.
int typeFromHeights(double h0, double h1, double m, double straight, double e, double s)
{
  if (std::fabs(h0) < straight && std::fabs(h1) < straight && std::fabs(m) < straight) return 1;
  if (h0 > e && h1 > e) return (s < m && m < h1 - s && m < h0 - s) ? 2 : 0;
  if (h0 < -e && h1 < -e) return (-s > m && m > h1 + s && m > h0 + s) ? 2 : 0;
  return 0;
}

// The quad's span type from the ray point R and the in-plane direction g
// square to the chord.
int spanTypeAlongRay(const nu_fqd* q, const double* R, const double* g, double tol)
{
  double h0 = 0, h1 = 0;
  if (!crossingHeight(q->P[0], q->T[0], R, g, 3, &h0) || !crossingHeight(q->P[2], q->T[2], R, g, 3, &h1)) return 0;
  const double m = nu_v_difdot(q->P[1], R, g, 3);
  return typeFromHeights(h0, h1, m, tol, 10 * NU_tol_dist, NU_tol_dist);
}

}  // namespace

void nu_fqd_init(double* Pm, double* Tm, double* uvmA, double* duvmA, double* uvmB, double* duvmB, double* t0,
                 double* tm, double* t1, nu_fqd* q)
{
  nu_fqd_Qm_add(Pm, Tm, uvmA, duvmA, uvmB, duvmB, tm, q);
  q->t[0] = t0;
  q->t[2] = t1;
}

void nu_fqd_Qm_add(double* Pm, double* Tm, double* uvmA, double* duvmA, double* uvmB, double* duvmB, double* tm,
                   nu_fqd* q)
{
  q->P[1] = Pm;
  q->T[1] = Tm;
  q->uv[1][0] = uvmA;
  q->duv[1][0] = duvmA;
  q->uv[1][1] = uvmB;
  q->duv[1][1] = duvmB;
  q->t[1] = tm;
}

void nu_fqd_upd(nu_xssd* start, nu_xssd* end, nu_fqd* q)
{
  nu_xssd* ends[2] = {start, end};
  for (int i = 0; i < 2; ++i) {
    const int k = 2 * i;
    q->P[k] = ends[i]->V;
    q->T[k] = ends[i]->dV;
    q->uv[k][0] = ends[i]->pdA.pV;
    q->duv[k][0] = ends[i]->pdA.dpV;
    q->uv[k][1] = ends[i]->pdB.pV;
    q->duv[k][1] = ends[i]->pdB.dpV;
  }
}

void nu_fqd_split(const nu_fqd* whole, nu_fqd* first, nu_fqd* second)
{
  // Start of the first half and end of the second are the whole's; the
  // whole's middle becomes the first's end and the second's start.
  nu_fqd* halves[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    nu_fqd* h = halves[i];
    const int from = i, to = i + 1;  // whole's indices of the half's start and end
    h->P[0] = whole->P[from], h->P[2] = whole->P[to];
    h->T[0] = whole->T[from], h->T[2] = whole->T[to];
    h->t[0] = whole->t[from], h->t[2] = whole->t[to];
    for (int s = 0; s < 2; ++s) {
      h->uv[0][s] = whole->uv[from][s], h->uv[2][s] = whole->uv[to][s];
      h->duv[0][s] = whole->duv[from][s], h->duv[2][s] = whole->duv[to][s];
    }
  }
}

void nu_fqd_intv_pl(nu_fqd* q)
{
  *q->t[0] = 0.0;
  *q->t[2] = nu_v_dist(q->P[1], q->P[0], 3) + nu_v_dist(q->P[2], q->P[1], 3);
  *q->t[1] = *q->t[2] / 2;
}

int nu_fqd_qtype(int count, int use_count, nu_fqd* q, double tol)
{
  if (count > 0 && use_count) return q->qtype = count + 1;
  const bool straight = nu_dist_pt_to_ray(q->P[1], q->P[0], q->T[0], 3) < tol &&
                        nu_dist_pt_to_ray(q->P[1], q->P[2], q->T[2], 3) < tol &&
                        nu_dist_pt_to_ray(q->P[0], q->P[1], q->T[1], 3) < tol &&
                        nu_dist_pt_to_ray(q->P[2], q->P[1], q->T[1], 3) < tol;
  return q->qtype = straight ? 1 : 0;
}

void nu_fqd_pqtype(int index, nu_fqd* q, int* status)
{
  const double* uv0 = q->uv[0][index];
  const double* uvm = q->uv[1][index];
  const double* uv1 = q->uv[2][index];
  double chord[2], c[2];
  nu_V_AmB(uv1, uv0, chord, 2);
  if (nu_V_unit1(chord, c, 2, status) != 0) return;
  // nu_V_unit1 scales by the sum of the moduli; make c a true unit vector.
  nu_V_unit_eps(c, c, 2, NU_tol_mach);
  double F[2];
  nu_V_ApbB(uv0, nu_v_difdot(uvm, uv0, c, 2), c, F, 2);
  const double n[2] = {-c[1], c[0]};
  q->pqtype[index] = 0;
  double h0 = 0, h1 = 0;
  if (!crossingHeight(uv0, q->duv[0][index], F, n, 2, &h0)) return;
  if (!crossingHeight(uv1, q->duv[2][index], F, n, 2, &h1)) return;
  const double m = nu_v_difdot(uvm, F, n, 2);
  q->pqtype[index] = typeFromHeights(h0, h1, m, 10 * NU_tol_dist10, NU_tol_dist10, NU_tol_dist);
}

int nu_fqd_Qm_set(const double* Q, const double* N, nu_srfdat* A, nu_srfdat* B, nu_fqd* q, int* status)
{
  *status = 0;
  for (double f : kMiddleFractions) {
    nu_qm_init_uv(f, q->uv[0][0], q->duv[0][0], q->uv[2][0], q->duv[2][0], A->uv);
    nu_qm_init_uv(f, q->uv[0][1], q->duv[0][1], q->uv[2][1], q->duv[2][1], B->uv);
    double X[3];
    if (nu_x_sspl_it(A, B, Q, N, X, 0.01 * NU_tol_dist) <= 0) continue;
    if (!nu_eval_srfd_spsp(A) || !nu_eval_srfd_spsp(B)) return 0;
    double T[3];
    if (nu_set_ssx_dir(B->N, A->N, T) != 0) return 0;
    double duvA[2], duvB[2];
    nu_set_ssx_pdir(T, A->Pu, A->Pv, duvA, status);
    if (*status) return 0;
    nu_set_ssx_pdir(T, B->Pu, B->Pv, duvB, status);
    if (*status) return 0;
    nu_V_mid(A->P, B->P, q->P[1], 3);
    nu_V_copy(T, q->T[1], 3);
    nu_V_copy(A->uv, q->uv[1][0], 2);
    nu_V_copy(B->uv, q->uv[1][1], 2);
    nu_V_copy(duvA, q->duv[1][0], 2);
    nu_V_copy(duvB, q->duv[1][1], 2);
    *q->t[1] = *q->t[0] + f * (*q->t[2] - *q->t[0]);
    return 1;
  }
  return 0;
}

int nu_fqd_Qm_set_pl(int planar, nu_srfdat* A, nu_srfdat* B, nu_surface* srfA, nu_surface* srfB, double tol,
                     nu_fqd* q, int* status)
{
  *status = 0;
  if (planar != 1 && planar != 2) return 0;
  const int p = planar - 1, c = 1 - p;  // indices of the plane and of the curved surface
  nu_srfdat* plane = p == 0 ? A : B;
  nu_srfdat* curved = p == 0 ? B : A;
  nu_surface* planeSrf = p == 0 ? srfA : srfB;
  if (nu_eval_srf_norm_mid(plane->srf, plane->P, plane->N) < 0) return 0;

  double chord[3], cross[3], g[3];
  nu_V_AmB(q->P[2], q->P[0], chord, 3);
  nu_V_AxB(plane->N, chord, cross);
  if (nu_v_len(cross, 3) <= NU_tol_dist) return 0;
  nu_V_unit_eps(cross, g, 3, NU_tol_mach);

  const bool powerForm = curved->srf->stype == NU_POWER || curved->srf->stype == NU_POWER01;
  for (double f : kMiddleFractions) {
    double R[3];
    nu_V_ApbB(q->P[0], f, chord, R, 3);
    nu_srf_ray_dat ray{};
    ray.srf = curved->srf;
    nu_qm_init_uv(f, q->uv[0][c], q->duv[0][c], q->uv[2][c], q->duv[2][c], ray.uv);
    const int hit = powerForm ? nu_x_spsp_ray_it(&ray, R, g, 0.01 * NU_tol_dist)
                              : nu_x_srf_ray_it(&ray, R, g, 0.01 * NU_tol_dist);
    if (hit <= 0) continue;

    const double* NA = p == 0 ? plane->N : ray.N;
    const double* NB = p == 0 ? ray.N : plane->N;
    double T[3], duvC[2];
    if (nu_set_ssx_dir(NB, NA, T) != 0) return 0;
    nu_set_ssx_pdir(T, ray.Su, ray.Sv, duvC, status);
    if (*status) return 0;
    nu_V_copy(ray.S, q->P[1], 3);
    nu_V_copy(T, q->T[1], 3);
    nu_V_copy(ray.uv, q->uv[1][c], 2);
    nu_V_copy(duvC, q->duv[1][c], 2);
    q->qtype = spanTypeAlongRay(q, R, g, tol);
    const double toMiddle = nu_v_dist(q->P[1], q->P[0], 3);
    const double total = toMiddle + nu_v_dist(q->P[2], q->P[1], 3);
    *q->t[1] = *q->t[0] + (total > 0 ? (*q->t[2] - *q->t[0]) * toMiddle / total : 0.0);

    double u = 0, v = 0;
    if (!nu_pt_on_srf(planeSrf, q->P[1], &u, &v, tol, status) || *status) return 0;
    q->uv[1][p][0] = u;
    q->uv[1][p][1] = v;
    return nu_srf_dV_map_duv(planeSrf, q->T[1], u, v, q->duv[1][p], status) ? 1 : 0;
  }
  return 0;
}
