// Variable-fillet cross-sections: oriented normals with their derivatives,
// the ball iteration between two offset surfaces in the spine's normal
// plane, and the motions of the contacts along the spine.

#include "nurbs/blends/variable_fillet_sections.h"

#include "nurbs/blends/variable_fillet_records.h"
#include "nurbs/blends/vec3_ops.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/parameter_step.h"
#include "nurbs/project/seam_closest_points.h"

#include <algorithm>
#include <cmath>

namespace {

using wq_v3::V;
using namespace wq_v3;

constexpr int kBallSteps = 17;

// One side of a pair being solved.
struct Side {
  nu_ob* obj = nullptr;
  int side = 1;          // as given on the segment
  nu_face* face = nullptr;
  nu_surface* srf = nullptr;
  int eff = 0;           // effective side on the surface
  nu_curve* pcrv = nullptr;
  double uv[2] = {};
};

// Collapsed edges, numbered 0 v-min, 1 u-max, 2 v-max, 3 u-min.
enum { kVMin = 0, kUMax = 1, kVMax = 2, kUMin = 3 };

// The flagged collapsed edge (tested v-min, u-max, v-max, u-min) that uv
// lies within max(NU_tol_knot, 1e-5 of the domain across it) of, or -1.
int collapsedEdgeNear(const nu_surface* srf, const double* uv, const double* dom)
{
  const double tu = std::max(NU_tol_knot, 1e-5 * (dom[2] - dom[0]));
  const double tv = std::max(NU_tol_knot, 1e-5 * (dom[3] - dom[1]));
  if ((srf->polev & 1) && uv[1] - dom[1] <= tv) return kVMin;
  if ((srf->poleu & 2) && dom[2] - uv[0] <= tu) return kUMax;
  if ((srf->polev & 2) && dom[3] - uv[1] <= tv) return kVMax;
  if ((srf->poleu & 1) && uv[0] - dom[0] <= tu) return kUMin;
  return -1;
}

// The unit normal at a point of a collapsed edge, where one partial
// vanishes, from the mixed second partial (Suv x Sv on a v edge, Su x Suv
// on a u edge, turned to agree with Su x Sv just inside the domain), with
// its u and v derivatives from the third partials.
bool edgeNormal(nu_surface* srf, int edge, const double* uv, V& P, V& Su, V& Sv, V& n, V& nu, V& nv)
{
  double p[3], su[3], sv[3], suu[3], suv[3], svv[3], suuu[3], suuv[3], suvv[3], svvv[3];
  if (nu_eval2_3(uv[0], uv[1], O(srf), p, su, sv, suu, suv, svv, suuu, suuv, suvv, svvv) < 0) return false;
  P = of(p);
  Su = of(su);
  Sv = of(sv);
  V N, Nu, Nv;
  if (edge == kVMin || edge == kVMax) {
    N = cross(of(suv), Sv);
    Nu = cross(of(suuv), Sv);
    Nv = cross(of(suvv), Sv) + cross(of(suv), of(svv));
  } else {
    N = cross(Su, of(suv));
    Nu = cross(of(suu), of(suv)) + cross(Su, of(suuv));
    Nv = cross(Su, of(suvv));
  }
  const double sign = edge == kVMax || edge == kUMax ? -1.0 : 1.0;
  const double N2 = dot(N, N);
  if (N2 < NU_tol_mach10) return false;
  const double l = std::sqrt(N2);
  n = (sign / l) * N;
  nu = (sign / l) * Nu - (dot(Nu, N) / N2) * n;
  nv = (sign / l) * Nv - (dot(Nv, N) / N2) * n;
  return true;
}

// Offset surface point O = S + r n (n oriented by the effective side) and
// its first partials, and the offset's unit normal m (the surface's, as
// oriented). On or next to a collapsed edge, and wherever the ordinary
// normal degenerates, the edge's normal is taken; there the offset may
// collapse too, and m stands for unit(Ou x Ov).
bool offsetAt(nu_surface* srf, int eff, double r, double* uv, V& Off, V& Ou, V& Ov, V& m)
{
  double dom[4];
  if (nu_domain(O(srf), dom) != 0) return false;
  uv[0] = std::clamp(uv[0], dom[0], dom[2]);  // the domain reads u0, v0, u1, v1
  uv[1] = std::clamp(uv[1], dom[1], dom[3]);
  V P, Su, Sv, n, nu, nv;
  int edge = collapsedEdgeNear(srf, uv, dom);
  bool ok = edge >= 0 && edgeNormal(srf, edge, uv, P, Su, Sv, n, nu, nv);
  if (!ok) {
    double p[3], su[3], sv[3], nn[3], dnu[3], dnv[3];
    if (wq_srf_nrm_eval(srf, 1, uv[0], uv[1], p, su, sv, nn, dnu, dnv) == 0) {
      P = of(p), Su = of(su), Sv = of(sv), n = of(nn), nu = of(dnu), nv = of(dnv);
      ok = true;
    } else if (nu_eval2_1(uv[0], uv[1], O(srf), p, su, sv) >= 0) {
      const bool vEdge = len(of(sv)) > len(of(su));
      const bool low = vEdge ? uv[1] - dom[1] < dom[3] - uv[1] : uv[0] - dom[0] < dom[2] - uv[0];
      edge = vEdge ? (low ? kVMin : kVMax) : (low ? kUMin : kUMax);
      ok = edgeNormal(srf, edge, uv, P, Su, Sv, n, nu, nv);
    }
  }
  if (!ok) return false;
  const double s = eff < 0 ? -r : r;
  Off = P + s * n;
  Ou = Su + s * nu;
  Ov = Sv + s * nv;
  m = (eff < 0 ? -1.0 : 1.0) * n;
  V c = cross(Ou, Ov);
  if (unit(c, NU_tol_mach10)) m = c;
  return true;
}

// The ball iteration: the number of steps to convergence; 0 when it does
// not converge or a direction vanishes; -1 parallel offset tangent planes,
// -2 their meeting line lies in the normal plane, -3 no parameter step.
int ballIteration(Side& a, Side& b, double r, const V& P, const V& T, V& X)
{
  const double tol = 0.1 * NU_tol_dist;
  V Th = T;
  if (!unit(Th, NU_tol_mach10)) return 0;
  for (int step = 1; step <= kBallSteps; ++step) {
    V OA, OAu, OAv, OB, OBu, OBv, mA, mB;
    if (!offsetAt(a.srf, a.eff, r, a.uv, OA, OAu, OAv, mA) || !offsetAt(b.srf, b.eff, r, b.uv, OB, OBu, OBv, mB))
      return 0;
    V L = cross(mB, mA);
    if (!unit(L, NU_tol_mach10)) return 0;
    V D = cross(L, mA);
    if (!unit(D, NU_tol_mach10)) return 0;
    const double delta = dot(D, mB);
    if (std::fabs(delta) < NU_tol_machsqrt) return -1;
    const V X1 = OA + (dot(OB - OA, mB) / delta) * D;
    const double delta2 = dot(L, Th);
    if (std::fabs(delta2) < NU_tol_machsqrt) return -2;
    X = X1 + (dot(P - X1, Th) / delta2) * L;
    double duvA[2], duvB[2];
    if (!nu_tanpl_duv(X.data(), OA.data(), OAu.data(), OAv.data(), duvA) ||
        !nu_tanpl_duv(X.data(), OB.data(), OBu.data(), OBv.data(), duvB))
      return -3;
    nu_set_duv(a.uv, duvA, nullptr, a.srf);
    nu_set_duv(b.uv, duvB, nullptr, b.srf);
    const V ea = X - OA, eb = X - OB;
    if (dot(ea, ea) <= tol * tol && dot(eb, eb) <= tol * tol) return step;
  }
  return 0;
}

// Start parameter on one side: the pcurve at u (clamped into its domain),
// else the closest point of P.
bool startParameter(Side& s, double u, const V& P)
{
  if (s.pcrv) {
    double d[2], q[3] = {};
    if (nu_domain(O(s.pcrv), d) != 0) return false;
    if (nu_eval1_0(std::clamp(u, d[0], d[1]), O(s.pcrv), q) < 0) return false;
    s.uv[0] = q[0];
    s.uv[1] = q[1];
    return true;
  }
  return jxw_clspt_srf(s.srf, P.data(), 0, s.uv) >= 0;
}

// A better start: the point where both offset tangent planes meet the
// spine's normal plane, projected back onto both surfaces.
void improveStart(Side& a, Side& b, double r, const V& P, const V& T)
{
  double QA[3], nA[3], QB[3], nB[3];
  if (wq_obj_nrm_eval(a.obj, a.side, a.uv[0], a.uv[1], QA, nullptr, nullptr, nA, nullptr, nullptr) != 0 ||
      wq_obj_nrm_eval(b.obj, b.side, b.uv[0], b.uv[1], QB, nullptr, nullptr, nB, nullptr, nullptr) != 0)
    return;
  const V na = of(nA), nb = of(nB);
  const double rhs[3] = {dot(na, of(QA) + r * na), dot(nb, of(QB) + r * nb), dot(T, P)};
  // Columns of the system whose rows are nA, nB and T.
  const double c0[3] = {na[0], nb[0], T[0]}, c1[3] = {na[1], nb[1], T[1]}, c2[3] = {na[2], nb[2], T[2]};
  double X[3], det = 0;
  if (nu_slv_eqn3(c0, c1, c2, rhs, X, &det) != 0) return;
  double uvA[2] = {a.uv[0], a.uv[1]}, uvB[2] = {b.uv[0], b.uv[1]};
  if (jxw_clspt_srf(a.srf, X, 20, uvA) >= 0 && jxw_clspt_srf(b.srf, X, 20, uvB) >= 0) {
    std::copy(uvA, uvA + 2, a.uv);
    std::copy(uvB, uvB + 2, b.uv);
  }
}

bool onItsFace(const Side& s) { return !s.face || wq_vfi_f_uv_act(s.face, s.uv, NU_tol_dist); }

Side sideOf(nu_ob* obj, int side, nu_curve* pcrv)
{
  Side s;
  s.obj = obj;
  s.side = side;
  s.pcrv = pcrv;
  s.eff = wq_vfi_obj_get_fsrf(obj, side, &s.face, &s.srf);
  return s;
}

bool solvePair(Side a, Side b, double u, double r, double dr, const V& P, const V& T, const V& T2,
               wq_vfi_xse* out)
{
  if (!a.srf || !b.srf) return false;
  if (!startParameter(a, u, P) || !startParameter(b, u, P)) return false;
  improveStart(a, b, r, P, T);
  V X;
  if (ballIteration(a, b, r, P, T, X) <= 0) return false;
  double CA[3], CB[3];
  if (nu_eval2_0(a.uv[0], a.uv[1], O(a.srf), CA) < 0 || nu_eval2_0(b.uv[0], b.uv[1], O(b.srf), CB) < 0)
    return false;
  double duvA[2], duvB[2], dA[3], dB[3];
  if (wq_vfi_set_duv_dV(a.srf, a.eff, a.uv, b.srf, b.eff, b.uv, r, dr, P.data(), T.data(), T2.data(), duvA, dA,
                        duvB, dB) != 0)
    return false;
  if (dot(of(dA), T) < 0) return false;
  if (!onItsFace(a) || !onItsFace(b)) return false;
  wq_vfi_xse* next = out->next;
  wq_vfi_xse* prev = out->prev;
  wq_vfi_xse s{};
  s.u = u;
  s.r = r;
  s.obj_a = a.obj;
  s.obj_b = b.obj;
  s.side_a = a.side;
  s.side_b = b.side;
  std::copy(a.uv, a.uv + 2, s.uv_a);
  std::copy(b.uv, b.uv + 2, s.uv_b);
  std::copy(CA, CA + 3, s.contact_a);
  std::copy(CB, CB + 3, s.contact_b);
  put(X, s.center);
  std::copy(duvA, duvA + 2, s.duv_a);
  std::copy(duvB, duvB + 2, s.duv_b);
  std::copy(dA, dA + 3, s.dcontact_a);
  std::copy(dB, dB + 3, s.dcontact_b);
  *out = s;
  out->next = next;
  out->prev = prev;
  return true;
}

// The motion (du, dv) of the contact on the first surface, keeping the
// center at distance r (changing at dr) from the other surface and in the
// spine's normal plane.
bool contactMotion(const V& Q, const V& Su, const V& Sv, const V& n, const V& nu, const V& nv, const V& nOther,
                   double r, double dr, const V& P, const V& T, const V& T2, double* duv, double* dC)
{
  const V Vv = Su + r * nu, W = Sv + r * nv;
  if (!nu_slv_2x2(duv, dot(Vv, nOther), dot(W, nOther), dr * (1 - dot(n, nOther)), dot(Vv, T), dot(W, T),
                  dot(T - dr * n, T) + dot(P - Q - r * n, T2)))
    return false;
  V d = duv[0] * Su + duv[1] * Sv;
  const double l = std::hypot(duv[0], duv[1]);
  if (l >= NU_tol_mach10) {
    duv[0] /= l;
    duv[1] /= l;
  }
  unit(d, NU_tol_mach10);
  put(d, dC);
  return true;
}

// Velocity of the center seen from one side's contact moving at duv.
bool centerVelocity(nu_ob* obj, int side, const double* uv, const double* duv, double r, double dr, V& Vc,
                    V& Su, V& Sv)
{
  double su[3], sv[3], n[3], nu[3], nv[3];
  if (wq_obj_nrm_eval(obj, side, uv[0], uv[1], nullptr, su, sv, n, nu, nv) != 0) return false;
  Su = of(su);
  Sv = of(sv);
  Vc = (duv[0] * Su + duv[1] * Sv) + r * (duv[0] * of(nu) + duv[1] * of(nv)) + dr * of(n);
  return true;
}

}  // namespace

int wq_srf_nrm_eval(nu_surface* surface, int side, double u, double v, double* point, double* su, double* sv,
                    double* normal, double* dnormal_u, double* dnormal_v)
{
  if (!surface) return -1;
  double P[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
  if (nu_eval2_2(u, v, O(surface), P, Su, Sv, Suu, Suv, Svv) < 0) return -1;
  const V N = cross(of(Su), of(Sv));
  const double N2 = dot(N, N);
  if (N2 < NU_tol_mach10) return -1;
  const double l = std::sqrt(N2);
  const V n = (1.0 / l) * N;
  const V Nu = cross(of(Suu), of(Sv)) + cross(of(Su), of(Suv));
  const V Nv = cross(of(Suv), of(Sv)) + cross(of(Su), of(Svv));
  V nu = (1.0 / l) * Nu - (dot(Nu, N) / N2) * n;
  V nv = (1.0 / l) * Nv - (dot(Nv, N) / N2) * n;
  const double s = side == -1 ? -1.0 : 1.0;
  put(of(P), point);
  put(of(Su), su);
  put(of(Sv), sv);
  put(s * n, normal);
  put(s * nu, dnormal_u);
  put(s * nv, dnormal_v);
  return 0;
}

int wq_obj_nrm_eval(nu_ob* object, int side, double u, double v, double* point, double* su, double* sv,
                    double* normal, double* dnormal_u, double* dnormal_v)
{
  nu_surface* srf = nullptr;
  const int eff = wq_vfi_obj_get_fsrf(object, side, nullptr, &srf);
  if (!srf) return -1;
  return wq_srf_nrm_eval(srf, eff, u, v, point, su, sv, normal, dnormal_u, dnormal_v);
}

int wq_vfi_xse_calc_u(wq_vfi_ve* head, nu_ob* law, double u, wq_vfi_xse* section)
{
  if (!head || !law || !section) return 0;
  double P[3], T[3], T2[3], r = 0, dr = 0;
  wq_vfi_ve* cover = wq_vfi_find_ve_u(head, u, P, T, T2);
  if (!cover || wq_vfi_get_r(u, law, &r, &dr) != 0) return 0;
  wq_vfi_ve* va = cover;
  do {
    wq_vfi_ve* vb = cover;
    do {
      if (solvePair(sideOf(va->obj_a, va->side_a, va->pcrv_a), sideOf(vb->obj_b, vb->side_b, vb->pcrv_b), u, r,
                    dr, of(P), of(T), of(T2), section))
        return 1;
      vb = vb->next;
    } while (vb && vb != cover);
    va = va->next;
  } while (va && va != cover);
  return 0;
}

int wq_vfi_set_duv_dV(nu_surface* surface_a, int side_a, const double* uv_a, nu_surface* surface_b, int side_b,
                      const double* uv_b, double r, double dr, const double* P, const double* T,
                      const double* T2, double* duv_a, double* dcontact_a, double* duv_b, double* dcontact_b)
{
  for (double* d : {duv_a, duv_b}) d[0] = 1, d[1] = 0;
  for (double* d : {dcontact_a, dcontact_b}) d[0] = 1, d[1] = d[2] = 0;
  double QA[3], SAu[3], SAv[3], nA[3], nAu[3], nAv[3];
  double QB[3], SBu[3], SBv[3], nB[3], nBu[3], nBv[3];
  if (wq_srf_nrm_eval(surface_a, side_a, uv_a[0], uv_a[1], QA, SAu, SAv, nA, nAu, nAv) != 0 ||
      wq_srf_nrm_eval(surface_b, side_b, uv_b[0], uv_b[1], QB, SBu, SBv, nB, nBu, nBv) != 0)
    return -1;
  const V p = of(P), t = of(T), t2 = of(T2);
  if (!contactMotion(of(QA), of(SAu), of(SAv), of(nA), of(nAu), of(nAv), of(nB), r, dr, p, t, t2, duv_a,
                     dcontact_a) ||
      !contactMotion(of(QB), of(SBu), of(SBv), of(nB), of(nBu), of(nBv), of(nA), r, dr, p, t, t2, duv_b,
                     dcontact_b))
    return -1;
  return 0;
}

int wq_vfi_xse_set_derivs(wq_vfi_xse* section, nu_ob* law, double scale)
{
  if (!section) return 0;
  if (wq_vfi_get_r(section->u, law, &section->r, &section->dr) != 0) return 0;
  V VA, SAu, SAv, VB, SBu, SBv;
  if (!centerVelocity(section->obj_a, section->side_a, section->uv_a, section->duv_a, section->r, section->dr, VA,
                      SAu, SAv) ||
      !centerVelocity(section->obj_b, section->side_b, section->uv_b, section->duv_b, section->r, section->dr, VB,
                      SBu, SBv))
    return 0;
  const double la = len(VA), lb = len(VB);
  if (la < 0.01 * NU_tol_dist || lb < 0.01 * NU_tol_dist) return 0;
  const double ka = scale / la, kb = scale / lb;
  put(ka * VA, section->dcenter);
  for (int k = 0; k < 2; ++k) {
    section->duv_a[k] *= ka;
    section->duv_b[k] *= kb;
  }
  put(section->duv_a[0] * SAu + section->duv_a[1] * SAv, section->dcontact_a);
  put(section->duv_b[0] * SBu + section->duv_b[1] * SBv, section->dcontact_b);
  return 1;
}
