#include "nurbs/brep/closed_form_segment_fitting.h"

#include "nurbs/brep/seam_end_parameters.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/conic_builders.h"
#include "nurbs/curves/conic_shoulders.h"
#include "nurbs/curves/lines.h"
#include "nurbs/project/plane_iterations.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

namespace {

constexpr int kRoutine = 6754;

// One parameter-plane curve over the current span: its uv and unit duv at
// the span's start, middle and end, and the node that starts the span.
struct PlaneSpan {
  const double *uv0, *duv0, *uvm, *duvm, *uv1, *duv1;
  nu_cnode* start;
};

// The surface of one face with an evaluation record for plane crossings.
struct FaceSurface {
  nu_surface* srf = nullptr;
  double uv[2] = {}, P[3] = {}, Pu[3] = {}, Pv[3] = {}, N[3] = {};
  nu_srfdat record{};
};

// Everything one fit shares.
struct Fit {
  nu_pcrv_fn fn3;
  void* data3;
  nu_ffpe_fn fn[2];
  void* data[2];
  FaceSurface face[2];
  nu_spline* bs3 = nullptr;
  nu_spline* bs[2] = {nullptr, nullptr};
  bool backward;
  double tol;
  int* status;
};

void report(Fit& f, int subcode)
{
  nu_error(kRoutine, subcode, 909, 2, f.status);
  if (!*f.status) *f.status = kRoutine;
}

// Unit vector of x, turned against the parameter when fitting backwards.
void alongPiece(const Fit& f, double* x, int dim)
{
  nu_V_unit_eps(x, x, dim, NU_tol_mach);
  if (f.backward) nu_V_neg(x, x, dim);
}

void point3(Fit& f, double t, double* P, double* T)
{
  f.fn3(t, f.data3, P, T);
  alongPiece(f, T, 3);
}

bool planePoint(Fit& f, int s, double t, double* uv, double* duv)
{
  int st = 0;
  f.fn[s](t, f.data[s], uv, duv, &st);
  if (st) {
    *f.status = st;
    return false;
  }
  alongPiece(f, duv, 2);
  return true;
}

// The first parameter-plane spline: a line when both end directions run
// along the chord (then good at once), else the conic through the middle.
bool startPlaneCurve(Fit& f, int s, const PlaneSpan& p, double s0, double s1, bool* good)
{
  double chord[2], c[2];
  nu_V_AmB(p.uv1, p.uv0, chord, 2);
  nu_V_unit_eps(chord, c, 2, NU_tol_mach);
  const double along = nu_v_dot(p.duv0, c, 2);
  if (1 - nu_v_dot(p.duv0, p.duv1, 2) < NU_tol_knot && (1 - along < NU_tol_knot || 1 + along < NU_tol_knot)) {
    f.bs[s] = nu_bs_line_t2pt(s0, s1, p.uv0, p.uv1, 2);
    *good = true;
  } else {
    double apex[2], w = 1;
    int st = 0;
    if (!nu_set_Pw1_sh2d(p.uv0, p.duv0, p.uvm, p.uv1, p.duv1, apex, &w, &st)) {
      *f.status = 4;
      return false;
    }
    f.bs[s] = nu_bs_conic_w1(p.uv0, apex, p.uv1, w, &s0, &s1, 2, -1);
    *good = false;
  }
  if (!f.bs[s]) {
    *f.status = 4;
    return false;
  }
  f.bs[s]->node = f.bs[s]->node0;
  return true;
}

// Whether parameter-plane curve s, mapped onto its surface, meets the
// middle planes of both 3-D halves within tol of their middle points: 1
// yes, 0 no, -1 a plane is not met.
int meetsHalves(Fit& f, int s, const nu_pcrv_span* const halves[2])
{
  int within = 1;
  for (int h = 0; h < 2; ++h) {
    FaceSurface& fs = f.face[s];
    double t = *halves[h]->sm, uv[2];
    if (nu_x_pebs_pln_it(fs.srf, f.bs[s], &t, halves[h]->Pm, halves[h]->Tm, uv, &fs.record,
                         0.01 * NU_tol_dist) <= 0)
      return -1;
    if (nu_v_dist2(fs.P, halves[h]->Pm, 3) > f.tol * f.tol) within = 0;
  }
  return within;
}

void setPw(double* Pw, const double* uv, double w)
{
  Pw[0] = uv[0];
  Pw[1] = uv[1];
  Pw[2] = w;
}

// Replaces the conic span at p.start by the two conics of its halves,
// through uvL and uvR, meeting at the span's middle point at parameter
// split (a double knot). *rightStart gets the node that starts the second.
bool splitConic(Fit& f, int s, const PlaneSpan& p, const double* uvL, const double* uvR, double split,
                nu_cnode** rightStart)
{
  double apexL[2], apexR[2], wL = 1, wR = 1;
  int st = 0;
  if (!nu_set_Pw1_sh2d(p.uv0, p.duv0, uvL, p.uvm, p.duvm, apexL, &wL, &st) ||
      !nu_set_Pw1_sh2d(p.uvm, p.duvm, uvR, p.uv1, p.duv1, apexR, &wR, &st)) {
    *f.status = 4;
    return false;
  }
  nu_cnode* c = p.start;
  setPw(c->next->Pw, apexR, wR);
  double* knot = nu_bld_knot(split);
  double Pw[3];
  setPw(Pw, apexL, wL);
  nu_cnode* first = nu_bld_cnd_Pw(c->next, c, 3, Pw);
  first->t = knot;
  setPw(Pw, p.uvm, 1.0);
  nu_cnode* second = nu_bld_cnd_Pw(first->next, first, 3, Pw);
  second->t = knot;
  f.bs[s]->n += 2;
  nu_boxdel(O(f.bs[s]));
  *rightStart = second;
  return true;
}

// Refines the span [t0, t1] (middle tm) of all three fits; good[i] tells
// which fits (3-D, A, B) are already within the tolerance there. node3 is
// the 3-D spline's node that starts the span. False when the fit stops
// (*f.status set).
bool refine(Fit& f, double t0, double t1, double tm, nu_pcrv_span* span3, nu_cnode* node3, const PlaneSpan pc[2],
            const bool good[3], int depth)
{
  if (depth >= NU_FF_FIT_MAX_DEPTH) {
    report(f, 2);
    return false;
  }
  nu_pcrv_span left, right;
  double storage[14];
  nu_pcrv_span_halves(span3, &left, &right, storage);
  *left.sm = (*span3->s0 + *span3->sm) / 2;
  *right.sm = (*span3->sm + *span3->s1) / 2;

  // 3-D halves: evaluated when the fit is good here, else refined.
  bool now[3] = {good[0], good[1], good[2]};
  nu_cnode* right3 = node3;
  double tmL = (t0 + tm) / 2, tmR = (tm + t1) / 2;
  if (good[0]) {
    point3(f, tmL, left.Pm, left.Tm);
    point3(f, tmR, right.Pm, right.Tm);
  } else {
    f.bs3->node = node3;
    int st = 0;
    now[0] = nu_pcrv_ref(t0, t1, f.fn3, f.data3, f.tol, tm, &tmL, &tmR, span3->type, &left, &right, f.bs3, &st) != 0;
    if (st == 1 || st == 2) {
      *f.status = st;
      return false;
    }
    if (!now[0]) right3 = node3->next->next->next;
  }

  // Parameter-plane curves not yet good: test against the halves, split
  // the ones that miss.
  double uvL[2][2], duvL[2][2], uvR[2][2], duvR[2][2];
  nu_cnode* rightStart[2] = {pc[0].start, pc[1].start};
  const nu_pcrv_span* halves[2] = {&left, &right};
  for (int s = 0; s < 2; ++s) {
    if (good[s + 1]) continue;
    if (!planePoint(f, s, tmL, uvL[s], duvL[s]) || !planePoint(f, s, tmR, uvR[s], duvR[s])) return false;
    const int meets = meetsHalves(f, s, halves);
    if (meets < 0) {
      report(f, 1);
      return false;
    }
    if (meets) {
      now[s + 1] = true;
      nu_boxdel(O(f.bs[s]));
    } else if (!splitConic(f, s, pc[s], uvL[s], uvR[s], *span3->sm, &rightStart[s])) {
      return false;
    }
  }
  if (now[0] && now[1] && now[2]) return true;

  PlaneSpan first[2], second[2];
  for (int s = 0; s < 2; ++s) {
    first[s] = PlaneSpan{pc[s].uv0, pc[s].duv0, uvL[s], duvL[s], pc[s].uvm, pc[s].duvm, pc[s].start};
    second[s] = PlaneSpan{pc[s].uvm, pc[s].duvm, uvR[s], duvR[s], pc[s].uv1, pc[s].duv1, rightStart[s]};
  }
  return refine(f, t0, tm, tmL, &left, node3, first, now, depth + 1) &&
         refine(f, tm, t1, tmR, &right, right3, second, now, depth + 1);
}

}  // namespace

void nu_ff_fit_peab(double a, double b, nu_pcrv_fn fn3, void* data3, nu_ffpe_fn fnA, void* dataA, nu_ffpe_fn fnB,
                    void* dataB, nu_spline** bs3, nu_spline** bsA, nu_spline** bsB, nu_face* faceA, nu_face* faceB,
                    double tol, int* status)
{
  *status = 0;
  *bs3 = *bsA = *bsB = nullptr;
  if (!fn3 || !fnA || !fnB || !faceA || !faceB || !faceA->srf || !faceB->srf) {
    *status = -1;
    return;
  }
  Fit f{fn3, data3, {fnA, fnB}, {dataA, dataB}, {}, nullptr, {nullptr, nullptr}, a > b, tol, status};
  nu_face* faces[2] = {faceA, faceB};
  for (int s = 0; s < 2; ++s) {
    FaceSurface& fs = f.face[s];
    fs.srf = faces[s]->srf;
    nu_set_srfdat(fs.srf, fs.uv, fs.P, fs.Pu, fs.Pv, fs.N, nullptr, nullptr, &fs.record);
  }
  nu_crv_rev(f.backward ? 1 : 0);

  // End data: 3-D and on both surfaces, along the piece.
  double P0[3], T0[3], P1[3], T1[3];
  point3(f, a, P0, T0);
  point3(f, b, P1, T1);
  double uv[2][3][2], duv[2][3][2];  // per surface: start, middle, end
  for (int s = 0; s < 2; ++s) {
    if (!planePoint(f, s, a, uv[s][0], duv[s][0]) || !planePoint(f, s, b, uv[s][2], duv[s][2])) return;
    nu_srf_uv_fix(f.face[s].srf, uv[s][0], duv[s][0], uv[s][2], duv[s][2]);
  }

  // The 3-D fit's first span gives the middle parameter.
  double storage3[8];
  nu_pcrv_span span3{0, P0, storage3, P1, T0, storage3 + 3, T1, storage3 + 6, storage3 + 7, nullptr};
  double s1 = 0;
  span3.s1 = &s1;
  double tmid = (a + b) / 2;
  int st = 0;
  *bs3 = f.bs3 = nu_bs_pcrv_init(a, b, fn3, data3, tol, &tmid, &span3, &st);
  if (!f.bs3) {
    *status = st ? st : 3;
    return;
  }

  PlaneSpan pc[2];
  bool good[3] = {false, false, false};
  for (int s = 0; s < 2; ++s) {
    if (!planePoint(f, s, tmid, uv[s][1], duv[s][1])) return;
    pc[s] = PlaneSpan{uv[s][0], duv[s][0], uv[s][1], duv[s][1], uv[s][2], duv[s][2], nullptr};
    const bool made = startPlaneCurve(f, s, pc[s], *span3.s0, *span3.s1, &good[s + 1]);
    (s == 0 ? *bsA : *bsB) = f.bs[s];
    if (!made) return;
    pc[s].start = f.bs[s]->node0;
  }

  if (refine(f, a, b, tmid, &span3, f.bs3->node0, pc, good, 0)) nu_boxdel(O(f.bs3));
}
