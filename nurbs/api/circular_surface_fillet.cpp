#include "nurbs/api/circular_surface_fillet.h"

#include "nurbs/api/geometric_queries.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/blends/fillet_lists.h"
#include "nurbs/blends/rolling_ball_fillet.h"
#include "nurbs/blends/surface_fillets.h"
#include "nurbs/cci/working_records.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/surface_list.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/ssi/offset_segments.h"
#include "nurbs/ssi/overlap_segments.h"
#include "nurbs/surfaces/procedural_offsets.h"
#include "nurbs/surfaces/surface_joining.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// ---- the sign convention -----------------------------------------------

// One side of the fillet: the surface worked on (the caller's, or a
// transposed copy for a negative radius) and the radius's magnitude.
struct Side {
  nu_surface* work = nullptr;
  bool transposed = false;
  double r = 0;

  Side(nu_surface* srf, double radius) : work(srf), r(std::fabs(radius))
  {
    if (radius >= 0) return;
    // The caller's surface stays as it is: the other side is a copy's.
    work = reinterpret_cast<nu_surface*>(nu_copy(O(srf)));
    if (work) nu_srf_trns(work);
    transposed = true;
  }
  ~Side()
  {
    if (!transposed) return;
    nu_ob* ob = O(work);
    nu_delete(&ob);
  }
  Side(const Side&) = delete;
  Side& operator=(const Side&) = delete;
};

// The rail of a transposed side back in the untransposed parameters.
void untranspose(nu_curve* rail)
{
  if (!rail) return;
  for (nu_spline* bs : nu_ring::members(rail->bs0)) {
    for (nu_cnode* c = bs->node0; c; c = c->next)
      if (c->Pw) std::swap(c->Pw[0], c->Pw[1]);
    if (bs->box && bs->box->min && bs->box->max) {
      std::swap(bs->box->min[0], bs->box->min[1]);
      std::swap(bs->box->max[0], bs->box->max[1]);
    }
  }
  nu_set_form_crv_invalid(rail);
}

// Appends a copy of bs to *rail (made on first use).
void appendCopy(nu_curve** rail, const nu_spline* bs)
{
  if (!bs) return;
  nu_spline* copy = reinterpret_cast<nu_spline*>(nu_copy(O(const_cast<nu_spline*>(bs))));
  if (!copy) return;
  if (!*rail)
    *rail = nu_crv_bs(copy);
  else
    nu_crv_app_bs(*rail, copy);
}

void finishRails(const Side& a, const Side& b, nu_curve* railA, nu_curve* railB)
{
  if (a.transposed) untranspose(railA);
  if (b.transposed) untranspose(railB);
}

// ---- rolling-ball branch -----------------------------------------------

double cappedTolerance(double t, double r)
{
  if (t <= 0.1 * r) return t;
  return r < 0.001 ? 0.0001 : 0.1 * r;
}

// The ball's fillets: surfaces on [0, 1] in v merged along u where they
// continue each other (into *surfaces when asked for) and the rails. The
// ball's status: negative a failure, positive the stretches of its path
// left without a fillet (what was made is kept).
int rollBall(const Side& a, const Side& b, double tol, double atol, nu_srfs_list** surfaces, nu_curve** railA,
             nu_curve** railB)
{
  const double t = cappedTolerance(tol, a.r);
  int status = 0;
  wq_fillets_list* list = wq_rbf_srf_srf(a.work, b.work, a.r, t, atol, t, &status);
  nu_surface* previous = nullptr;
  for (wq_fillets_node* n = list ? list->first : nullptr; n; n = n->next) {
    wq_fillet* fl = n->fillet;
    if (surfaces && fl->surface) {
      nu_surface* s = fl->surface;
      fl->surface = nullptr;
      nu_srf_chv_lnv(s, 0, 1);
      if (previous && nu_srf_srf_chku(previous, s)) {
        nu_srf_mrg_u(previous, &s);
      } else {
        if (!*surfaces)
          *surfaces = nu_bld_srfl(s);
        else
          nu_srfl_app_srf(*surfaces, s);
        previous = s;
      }
      if (s) previous = s;
    }
    appendCopy(railA, fl->spline3);
    appendCopy(railB, fl->spline4);
  }
  wq_db_fillets_list(&list, 0);
  finishRails(a, b, *railA, *railB);
  return status;
}

// ---- offset branch -----------------------------------------------------

struct OffsetWork {
  nu_xoo_header hdr{};
  ~OffsetWork()
  {
    nu_db_xoo_segl(&hdr.oseg0);
    for (nu_surface** s : {&hdr.srfA, &hdr.srfB}) {
      nu_ob* ob = O(*s);
      nu_delete(&ob);
      *s = nullptr;
    }
  }
};

// Offsets and the ball check. 0 ready; 1 the ball cannot sit between the
// surfaces or an offset cannot be built.
int setUpOffsets(const Side& a, const Side& b, double eps, double ftol, OffsetWork* w)
{
  w->hdr = nu_xoo_header{a.work, b.work, nu_srf_prc_off(a.work, a.r, 1), nu_srf_prc_off(b.work, b.r, 1), eps, ftol,
                         nullptr};
  if (!w->hdr.srfA || !w->hdr.srfB) return 1;
  if (std::fabs(a.r - b.r) > NU_tol_dist && nu_rbf_srf_srf_chk(a.work, b.work, w->hdr.srfA, w->hdr.srfB, 4, 4) == 1)
    return 1;
  return 0;
}

void collectRails(const OffsetWork& w, nu_curve** railA, nu_curve** railB)
{
  for (nu_xoo_seg* s : nu_ring::members(w.hdr.oseg0)) {
    appendCopy(railA, s->rail[3]);
    appendCopy(railB, s->rail[4]);
  }
}

// ---- overlap refusal ---------------------------------------------------

// Whether A's points just beside the overlap curve (a step of a hundredth
// of A's domain across its parameter curve, on either side, at a quarter,
// half and three quarters of it) lie on B within tol: the curve then bounds
// a region the surfaces share. A curve along which the surfaces only touch
// (a torus resting on a plane along its seam circle) has A leave B on both
// sides.
bool sharedBeside(const nu_xss_crvseg* cs, nu_surface* A, nu_surface* B, double tol)
{
  if (!cs->pcrvA) return true;
  const nu_srf_box box = nu_srf_domain(A);
  const double du = 0.01 * (box.u1 - box.u0), dv = 0.01 * (box.v1 - box.v0);
  double t[2] = {};
  if (nu_domain(cs->pcrvA, t) != 0) return true;
  for (const double f : {0.25, 0.5, 0.75}) {
    double uv[2] = {}, d[2] = {};
    if (nu_eval1_1(t[0] + f * (t[1] - t[0]), cs->pcrvA, uv, d) != 0) return true;
    const double n = std::hypot(d[0] / (box.u1 - box.u0), d[1] / (box.v1 - box.v0));
    if (n < NU_tol_machsqrt) return true;
    for (const double side : {1.0, -1.0}) {
      // Across the curve, measured in fractions of the domain.
      const double u = uv[0] - side * d[1] / (box.v1 - box.v0) / n * du;
      const double v = uv[1] + side * d[0] / (box.u1 - box.u0) / n * dv;
      if (u < box.u0 || u > box.u1 || v < box.v0 || v > box.v1) continue;
      double P[3] = {}, w[2] = {}, Q[3] = {};
      if (nu_eval2_0(u, v, O(A), P) != 0 || jxw_clspt_srf(B, P, 0, w) < 0 || nu_eval2_0(w[0], w[1], O(B), Q) != 0)
        return true;
      if (std::sqrt((P[0] - Q[0]) * (P[0] - Q[0]) + (P[1] - Q[1]) * (P[1] - Q[1]) + (P[2] - Q[2]) * (P[2] - Q[2])) <= tol)
        return true;
    }
  }
  return false;
}

// Whether the surfaces' boxes overlap within d and they share a region:
// overlap curves of which one at least has A on B beside it.
bool coincide(nu_surface* A, nu_surface* B, double d)
{
  const nu_mmbox* boxA = nu_box(O(A));
  const nu_mmbox* boxB = nu_box(O(B));
  if (!boxA || !boxB || !nu_box_Xover(boxA, boxB, d, 3)) return false;
  nu_xss_header hs{};
  hs.id = NU_XSS_HEADER_ID;
  hs.srfA = O(A);
  hs.srfB = O(B);
  hs.eps = std::max(d, NU_tol_dist);
  hs.ftol = hs.eps;
  int err = 0;
  nu_xss_ovl_3cvs(&hs, 0, &err);
  bool shared = false;
  for (nu_xss_crvseg* cs : nu_ring::members(hs.cseg0))
    if (sharedBeside(cs, A, B, hs.eps)) shared = true;
  nu_db_Hsegs_contents(&hs);
  return shared;
}

void clear(nu_srfs_list** surfaces, nu_curve** railA, nu_curve** railB)
{
  if (surfaces && *surfaces) nu_db_srfl(surfaces);
  for (nu_curve** c : {railA, railB})
    if (*c) {
      nu_ob* ob = O(*c);
      nu_delete(&ob);
      *c = nullptr;
    }
}

// ---- orientation -------------------------------------------------------

nu_surface* surfaceOf(nu_ob* X)
{
  if (X->id == NU_SURFACE_ID) return reinterpret_cast<nu_surface*>(X);
  if (X->id == NU_FACE_ID) return reinterpret_cast<nu_face*>(X)->srf;
  return nullptr;
}

// The side of X's normal at uv on which Y lies: 1 with the normal.
int sideOf(nu_ob* X, const double* uv, nu_ob* Y, double tol)
{
  nu_surface* sx = surfaceOf(X);
  nu_surface* sy = surfaceOf(Y);
  double P[3] = {}, N[3] = {};
  if (!sx || !sy || nu_eval2_0normal(uv[0], uv[1], O(sx), 1, P, N) < 0) return 0;
  if (X->id == NU_FACE_ID && reinterpret_cast<nu_face*>(X)->flipnorm)
    for (double& n : N) n = -n;
  double gap[2] = {};
  bool outside[2] = {};
  for (int k = 0; k < 2; ++k) {
    const double s = k == 0 ? 5 * tol : -5 * tol;
    const double Q[3] = {P[0] + s * N[0], P[1] + s * N[1], P[2] + s * N[2]};
    double w[2] = {}, R[3] = {};
    jxw_clspt_srf(sy, Q, 0, w);
    nu_face* F = nullptr;
    outside[k] = NUI_isParameterValueActive(Y, w[0], w[1], &F) == 0;
    nu_eval2_0(w[0], w[1], O(sy), R);
    gap[k] = std::sqrt((Q[0] - R[0]) * (Q[0] - R[0]) + (Q[1] - R[1]) * (Q[1] - R[1]) + (Q[2] - R[2]) * (Q[2] - R[2]));
  }
  if (outside[0]) return 1;
  if (outside[1]) return 0;
  return gap[0] > gap[1] ? 1 : 0;
}

}  // namespace

int NUI_createCircularSurfaceFillet(nu_surface* A, nu_surface* B, double rA, double rB, int c, double d, double e,
                                    int f, nu_srfs_list** surfaces, nu_curve** railA, nu_curve** railB)
{
  if (surfaces) *surfaces = nullptr;
  if (railA) *railA = nullptr;
  if (railB) *railB = nullptr;
  if (!A || !B || !surfaces || !railA || !railB) return 1;
  if (coincide(A, B, d)) return 1;
  Side a(A, rA), b(B, rB);
  if (!a.work || !b.work) return 1;
  if (std::fabs(rA - rB) < 0.0001) {
    const int status = rollBall(a, b, d, e, surfaces, railA, railB);
    if (status < 0) clear(surfaces, railA, railB);
    return status;
  }
  OffsetWork w;
  if (setUpOffsets(a, b, NU_tol_dist, d, &w)) return 1;
  int status = 0;
  nu_fil_srf_srf(&w.hdr, c, e, f, &status);
  if (status) return status;
  collectRails(w, railA, railB);
  finishRails(a, b, *railA, *railB);
  nu_fil_join(w.hdr.oseg0);
  for (nu_xoo_seg* s : nu_ring::members(w.hdr.oseg0)) {
    if (!s->srf) continue;
    if (!*surfaces)
      *surfaces = nu_bld_srfl(s->srf);
    else
      nu_srfl_app_srf(*surfaces, s->srf);
    s->srf = nullptr;
  }
  return 0;
}

int NUI_computeTrimCurves(nu_surface* A, nu_surface* B, double rA, double rB, double c, double d, int e,
                          nu_curve** railA, nu_curve** railB)
{
  if (railA) *railA = nullptr;
  if (railB) *railB = nullptr;
  if (!A || !B || !railA || !railB) return 1;
  Side a(A, rA), b(B, rB);
  if (!a.work || !b.work) return 1;
  if (std::fabs(rA - rB) < 0.0001) {
    const int status = rollBall(a, b, c, d, nullptr, railA, railB);
    if (status < 0) clear(nullptr, railA, railB);
    return status;
  }
  double eps = 0;
  NUI_getDistanceTolerance(&eps);
  OffsetWork w;
  if (setUpOffsets(a, b, eps, c, &w)) return 1;
  int status = 0, flag = 1;
  nu_Hspsp spans{};
  nu_xss_header points{};
  nu_xoo_segs(&w.hdr, &flag, &spans, &points, &status);
  nu_db_Hspsp_contents(&spans);
  nu_db_Hsegs_contents(&points);
  if (status) return status;
  nu_fil_fit_rails(&w.hdr, 1, d, e, &status);
  if (status) return status;
  collectRails(w, railA, railB);
  finishRails(a, b, *railA, *railB);
  return 0;
}

int NUI_determineSurfaceOrientation(nu_ob* A, nu_ob* B, const double* uvA, const double* uvB, double tol,
                                    int* sideB, int* sideA)
{
  if (sideB) *sideB = 0;
  if (sideA) *sideA = 0;
  if (!A || !B || !uvA || !uvB || !sideB || !sideA) return 0;
  *sideB = sideOf(A, uvA, B, tol);
  *sideA = sideOf(B, uvB, A, tol);
  return *sideA;
}
