#include "nurbs/blends/surface_fillets.h"

#include "nurbs/blends/fillet_patches.h"
#include "nurbs/blends/fillet_spans.h"
#include "nurbs/cci/working_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/surface_list.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/extremal_iterations.h"
#include "nurbs/ssi/offset_segments.h"
#include "nurbs/surfaces/intersection_directions.h"
#include "nurbs/surfaces/procedural_offsets.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_joining.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_reversal.h"
#include "nurbs/surfaces/surface_setups.h"

#include <cmath>
#include <vector>

namespace {

// The routine code of the fillet stages, used when a failing stage's status
// did not come back through the host's error hook.
constexpr int kFilletRoutine = 3132;

std::vector<nu_xoo_seg*> ringOf(nu_xoo_seg* first)
{
  std::vector<nu_xoo_seg*> out;
  for (nu_xoo_seg* s = first; s; s = s->next == first ? nullptr : s->next) out.push_back(s);
  return out;
}

namespace existence {

struct Sample {
  double uv[2];
  double P[3];
  double N[3];
};

// Point and unit normal at the centres of an n x n grid of the domain;
// samples whose evaluation fails are left out.
std::vector<Sample> gridSamples(nu_surface* srf, int n)
{
  std::vector<Sample> out;
  double u[2], v[2];
  nu_dom_def_srf(srf, u, v);
  for (int j = 1; j <= n; ++j)
    for (int k = 1; k <= n; ++k) {
      Sample s{};
      s.uv[0] = u[0] + (j - 0.5) * (u[1] - u[0]) / n;
      s.uv[1] = v[0] + (k - 0.5) * (v[1] - v[0]) / n;
      if (nu_eval_srf_0_n(s.uv[0], s.uv[1], srf, s.P, s.N) != 0) continue;
      out.push_back(s);
    }
  return out;
}

// Whether D has a part in off's tangent plane at uv whose parameter
// direction can be formed.
bool tangentialAt(nu_surface* off, const double* uv, const double* D)
{
  double P[3], Su[3], Sv[3], N[3];
  if (nu_eval_srf_1_n(uv[0], uv[1], off, P, Su, Sv, N) < 0) return false;
  double T[3];
  nu_V_ApbB(D, -nu_v_dot(D, N, 3), N, T, 3);
  if (!(nu_v_len(T, 3) > NU_tol_mach)) return false;
  double pdir[2];
  int status = 0;
  nu_set_ssx_pdir(T, Su, Sv, pdir, &status);
  return status == 0;
}

enum class Ball { Invalid, Valid, None };

// The ball between one sample of A and one of B.
Ball ballOf(nu_surface* srfA, nu_surface* srfB, nu_surface* offA, nu_surface* offB, const Sample& a,
            const Sample& b)
{
  double d[3];
  nu_V_AxB(a.N, b.N, d);
  if (nu_v_len(d, 3) < NU_tol_dist) return Ball::None;
  nu_V_norm(d, 3);
  double mid[3], uvA[2] = {a.uv[0], a.uv[1]}, uvB[2] = {b.uv[0], b.uv[1]}, Q[3];
  nu_V_mid(a.P, b.P, mid, 3);
  if (nu_x_sspl_itr(offA, offB, uvA, uvB, mid, d, 0.01 * NU_tol_dist, Q) <= 0) return Ball::None;
  double CA[3], CB[3];
  if (nu_eval_srf_0(uvA[0], uvA[1], srfA, CA) < 0 || nu_eval_srf_0(uvB[0], uvB[1], srfB, CB) < 0)
    return Ball::None;
  double AB[3], BA[3];
  nu_V_AmB(CB, CA, AB, 3);
  nu_V_AmB(CA, CB, BA, 3);
  if (!tangentialAt(offA, uvA, AB) || !tangentialAt(offB, uvB, BA)) return Ball::None;
  double vA[3], vB[3];
  nu_V_AmB(CA, Q, vA, 3);
  nu_V_AmB(CB, Q, vB, 3);
  const double f = nu_v_dot(vA, vB, 3);
  // A contact point beyond the other surface's tangent plane.
  return f > nu_v_dot(vA, vA, 3) || f > nu_v_dot(vB, vB, 3) ? Ball::Invalid : Ball::Valid;
}

}  // namespace existence

namespace filtering {

// A centre curve that turns back between two traced points (or a point
// ring that does not reach its last point) cannot carry a fillet.
bool turnsBack(const nu_xoo_seg* s)
{
  const nu_xood* p = s->xood0;
  if (!p || p == s->xood1) return false;
  for (long steps = 0; p->next && p != s->xood1; p = p->next, ++steps) {
    if (steps > 100000) return true;
    if (nu_v_dot(p->dV, p->next->dV, 3) < -0.9) return true;
    if (p->next == s->xood0) return true;  // the walk came round without meeting the last point
  }
  return false;
}

void dropTurningSegments(nu_xoo_header* hdr)
{
  for (nu_xoo_seg* s : ringOf(hdr->oseg0)) {
    if (!turnsBack(s)) continue;
    if (s->next == s)
      hdr->oseg0 = nullptr;
    else if (hdr->oseg0 == s)
      hdr->oseg0 = s->next;
    nu_db_xoo_seg(&s);
  }
}

}  // namespace filtering

namespace joining {

bool endsWithoutPole(const nu_surface* s) { return s->poleu == 0 || s->poleu == 1; }
bool startsWithoutPole(const nu_surface* s) { return s->poleu == 0 || s->poleu == 2; }

// Appends F's surface to H's when F's first column repeats H's last one,
// both taken in H's v range; the joined surface gets the mean v range.
bool joinPair(nu_xoo_seg* H, nu_xoo_seg* F)
{
  double uH[2], vH[2], uF[2], vF[2];
  nu_dom_def_srf(H->srf, uH, vH);
  nu_dom_def_srf(F->srf, uF, vF);
  nu_srf_chv_lnv(F->srf, vH[0], vH[1]);
  if (!nu_srf_srf_chku(H->srf, F->srf)) {
    nu_srf_chv_lnv(F->srf, vF[0], vF[1]);
    return false;
  }
  nu_srf_mrg_u(H->srf, &F->srf);
  nu_srf_chv_lnv(H->srf, 0.5 * (vH[0] + vF[0]), 0.5 * (vH[1] + vF[1]));
  return true;
}

nu_srfs_list* collect(nu_xoo_seg* first)
{
  nu_srfs_list* list = nullptr;
  for (nu_xoo_seg* s : ringOf(first)) {
    if (!s->srf) continue;
    if (!list)
      list = nu_bld_srfl(s->srf);
    else
      nu_srfl_app_srf(list, s->srf);
    s->srf = nullptr;
  }
  return list;
}

}  // namespace joining

namespace driving {

void freeWork(nu_xoo_header* hdr)
{
  nu_db_xoo_segl(&hdr->oseg0);
  nu_ob* a = O(hdr->srfA);
  nu_ob* b = O(hdr->srfB);
  nu_delete(&a);
  nu_delete(&b);
  hdr->srfA = hdr->srfB = nullptr;
}

// A stage that failed without the host's hook storing a status still
// reports failure.
void ensureStatus(int* status)
{
  if (*status == 0) *status = kFilletRoutine;
}

}  // namespace driving
}  // namespace

nu_srfs_list* nu_rbf_srf_srf(nu_surface* srfA, nu_surface* srfB, double rA, double rB, int reverse, double ftol,
                             double atol, int* status)
{
  return nu_flt_srf_srf(srfA, srfB, rA, rB, reverse, ftol, atol, 0, status);
}

nu_srfs_list* nu_nrf_srf_srf(nu_surface* srfA, nu_surface* srfB, double rA, double rB, int reverse, double ftol,
                             double atol, int* status)
{
  return nu_flt_srf_srf(srfA, srfB, rA, rB, reverse, ftol, atol, 1, status);
}

nu_srfs_list* nu_flt_srf_srf(nu_surface* srfA, nu_surface* srfB, double rA, double rB, int reverse, double ftol,
                             double atol, int nonrational, int* status)
{
  int local = 0;
  if (!status) status = &local;
  *status = 0;
  if (!srfA || !srfB) return nullptr;
  nu_surface* offA = nu_srf_prc_off(srfA, rA, 1);
  if (!offA) return nullptr;
  nu_surface* offB = nu_srf_prc_off(srfB, rB, 1);
  nu_xoo_header hdr{srfA, srfB, offA, offB, NU_tol_dist, ftol, nullptr};
  if (!offB) {
    driving::freeWork(&hdr);
    return nullptr;
  }
  // Equal magnitudes always leave room for the ball.
  if (std::fabs(std::fabs(rA) - std::fabs(rB)) > NU_tol_dist && nu_rbf_srf_srf_chk(srfA, srfB, offA, offB, 4, 4) == 1) {
    driving::freeWork(&hdr);
    return nullptr;
  }
  nu_fil_srf_srf(&hdr, reverse, atol, nonrational, status);
  nu_srfs_list* list = nullptr;
  if (*status == 0 && hdr.oseg0) {
    nu_fil_join(hdr.oseg0);
    list = joining::collect(hdr.oseg0);
  }
  driving::freeWork(&hdr);
  return list;
}

int nu_rbf_srf_srf_chk(nu_surface* srfA, nu_surface* srfB, nu_surface* offA, nu_surface* offB, int n, int m)
{
  if (n <= 0 || !srfA || !srfB || !offA || !offB) return 2;
  const std::vector<existence::Sample> a = existence::gridSamples(srfA, n);
  const std::vector<existence::Sample> b = existence::gridSamples(srfB, m);
  bool counted = false;
  for (const existence::Sample& sa : a)
    for (const existence::Sample& sb : b) {
      const existence::Ball ball = existence::ballOf(srfA, srfB, offA, offB, sa, sb);
      if (ball == existence::Ball::Invalid) return 1;
      if (ball == existence::Ball::Valid) counted = true;
    }
  return counted ? 0 : 2;
}

int nu_fil_srf_srf(nu_xoo_header* hdr, int reverse, double atol, int nonrational, int* status)
{
  int local = 0;
  if (!status) status = &local;
  *status = 0;
  if (!hdr) return 0;
  int flag = 1;
  nu_Hspsp spans{};
  nu_xss_header points{};
  nu_xoo_segs(hdr, &flag, &spans, &points, status);
  nu_db_Hspsp_contents(&spans);
  nu_db_Hsegs_contents(&points);
  if (*status) return 0;
  filtering::dropTurningSegments(hdr);
  const int fitted = nu_fil_fit_rails(hdr, 1, atol, nonrational, status);
  if (*status) return fitted;
  return nu_fil_fit(hdr, reverse);
}

int nu_fil_fit_rails(nu_xoo_header* hdr, int refine, double atol, int nonrational, int* status)
{
  int local = 0;
  if (!status) status = &local;
  if (!hdr) return 0;
  int result = 0;
  for (nu_xoo_seg* s : ringOf(hdr->oseg0)) {
    const nu_xood* p = s->xood0;
    if (!p) continue;
    const double rA = nu_v_dist(p->V, p->pdA.P, 3);
    const double rB = nu_v_dist(p->V, p->pdB.P, 3);
    if (std::fabs(rA - rB) < 0.01 * NU_tol_dist) {
      result = nu_fil_fit_patches(hdr, s, refine, atol, nonrational);
    } else {
      result = nu_fil_fit_spans(hdr, s, refine, atol, nonrational, status);
      if (!result) driving::ensureStatus(status);
    }
    if (*status) break;
  }
  return result;
}

int nu_fil_fit(nu_xoo_header* hdr, int reverse)
{
  if (!hdr) return 1;
  for (nu_xoo_seg* s : ringOf(hdr->oseg0)) {
    if (!s->xood0 || !s->srf) continue;
    nu_surface* srf = nu_fil_blend(s, reverse);
    const double L = nu_d_chd_srf(srf, 1, 4);
    if (L > NU_tol_mach) nu_srf_chv_lnv(srf, 0, L);
    s->srf = srf;
  }
  return 1;
}

int nu_fil_join(nu_xoo_seg* first)
{
  const std::vector<nu_xoo_seg*> segs = ringOf(first);
  int joins = 0;
  for (int before = -1; before != joins;) {
    before = joins;
    for (nu_xoo_seg* H : segs)
      for (nu_xoo_seg* F : segs) {
        if (H == F || !H->srf || !F->srf) continue;
        if (!joining::endsWithoutPole(H->srf) || !joining::startsWithoutPole(F->srf)) continue;
        if (joining::joinPair(H, F)) ++joins;
      }
  }
  return joins;
}

nu_surface* nu_fil_blend(nu_xoo_seg* seg, int reverse)
{
  if (!seg || !seg->srf) return nullptr;
  nu_surface* srf = seg->srf;
  seg->srf = nullptr;
  if (reverse) {
    double u[2], v[2];
    nu_dom_def_srf(srf, u, v);
    nu_srf_rev_dir_v(srf);
    nu_srf_chv_lnv(srf, v[0], v[1]);
  }
  nu_boxdel(O(srf));
  nu_set_formuv(srf);
  nu_set_poleuv(srf);
  srf->node = srf->node0;
  return srf;
}
