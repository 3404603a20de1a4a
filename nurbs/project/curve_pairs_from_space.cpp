// Curve pairs from a 3-D curve near a surface. The curve is consumed piece
// by piece from its start: each piece keeps one boundary class (inside the
// domain, along an edge, at a pole, off the surface), found by sampling
// the class of the curve's closest surface points and narrowing the
// bracket around the first change; a jump across a seam or around a pole
// between two samples ends a piece too. Interior pieces are pulled back,
// pieces along an edge become straight (u, v) lines, the rest is dropped.

#include "nurbs/project/curve_pairs.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/arc_length_positions.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/curve_pullback.h"
#include "nurbs/project/pushforward.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/surfaces/surface_setups.h"

#include <algorithm>
#include <cmath>

namespace {

int use_fixes = 0;

// Boundary class bits of a curve point.
enum : int {
  kOff = -1,
  kFailed = -2,
  kUMin = 1,
  kVMin = 2,
  kUMax = 4,
  kVMax = 8,
  kEdges = 15,
  kUSeam = kUMin | kUMax,
  kVSeam = kVMin | kVMax,
  kAlong = 0x10,
  kPole = 0x20,
};

const double kSin2Deg = 0.034899497;

struct Sample {
  double t = 0;
  double uv[2] = {0, 0};
  int c = 0;
};

struct Conversion {
  nu_surface* srf;
  double d[4];  // u0, v0, u1, v1
  double tol;
  double u0() const { return d[0]; }
  double v0() const { return d[1]; }
  double u1() const { return d[2]; }
  double v1() const { return d[3]; }
};

void deleteCurve(nu_curve* crv)
{
  if (!crv) return;
  nu_ob* ob = O(crv);
  nu_delete(&ob);
}

bool fullSeam(int c) { return c > 0 && ((c & kUSeam) == kUSeam || (c & kVSeam) == kVSeam); }

// Whether the curve point P (direction D, may be null) lies beyond the
// candidate edge or corner, runs along it, or is on it.
int nu_prj_cvsrf_edge_cand(const double* D, const Conversion& cv, const double* P, double* uv, int candidate)
{
  int su = 0, sv = 0;
  if (candidate & kUMin) {
    uv[0] = cv.u0();
    su = -1;
  } else if (candidate & kUMax) {
    uv[0] = cv.u1();
    su = 1;
  }
  if (candidate & kVMin) {
    uv[1] = cv.v0();
    sv = -1;
  } else if (candidate & kVMax) {
    uv[1] = cv.v1();
    sv = 1;
  }
  if (candidate <= 0 || (su == 0 && sv == 0)) return kFailed;
  // Evaluate from inside the domain.
  const int quadrant = su > 0 ? (sv > 0 ? 3 : 2) : (sv > 0 ? 4 : 1);
  double S[3], Su[3], Sv[3], N[3];
  if (nu_eval2_1normal(uv[0], uv[1], O(cv.srf), quadrant, S, Su, Sv, N) < 0) return kFailed;
  double f[3], gu[3], gv[3];
  nu_V_AmB(P, S, f, 3);
  nu_V_AxB(Sv, N, gu);  // towards increasing u
  nu_V_AxB(N, Su, gv);  // towards increasing v
  const double lu = nu_v_len(gu, 3), lv = nu_v_len(gv, 3);
  const double flen = nu_v_len(f, 3);
  if (flen > 0) {
    const double du = lu > 0 ? nu_v_dot(f, gu, 3) / lu : 0, dv = lv > 0 ? nu_v_dot(f, gv, 3) / lv : 0;
    const double h = std::max(cv.tol, flen * kSin2Deg);
    if (su * du > h || sv * dv > h) return kOff;
  }
  if (!D || (su != 0 && sv != 0)) return candidate;
  const double ld = nu_v_len(D, 3);
  const double cu = ld > 0 && lu > 0 ? nu_v_dot(D, gu, 3) / (ld * lu) : 0;
  const double cvv = ld > 0 && lv > 0 ? nu_v_dot(D, gv, 3) / (ld * lv) : 0;
  if ((sv != 0 && std::fabs(cvv) <= kSin2Deg) || (su != 0 && std::fabs(cu) <= kSin2Deg)) return candidate + kAlong;
  return candidate;
}

// The boundary class of the object's point at t, its closest surface
// parameters in uv.
int nu_prj_cvsrf_pt_class(const Conversion& cv, double* uv, nu_ob* object, double t)
{
  double P[3], D[3];
  if (nu_eval1_1(t, object, P, D) < 0) return kFailed;
  const int pole = jxw_clspt_srf(cv.srf, P, 0, uv);
  if (pole < 0) return kFailed;
  int c = pole > 0 ? kPole : 0;
  const double eps = NU_tol_knot;
  if (std::fabs(uv[0] - cv.u0()) <= eps)
    c |= kUMin | (cv.srf->formu > 0 ? kUMax : 0);
  else if (std::fabs(uv[0] - cv.u1()) <= eps)
    c |= kUMax | (cv.srf->formu > 0 ? kUMin : 0);
  if (std::fabs(uv[1] - cv.v0()) <= eps)
    c |= kVMin | (cv.srf->formv > 0 ? kVMax : 0);
  else if (std::fabs(uv[1] - cv.v1()) <= eps)
    c |= kVMax | (cv.srf->formv > 0 ? kVMin : 0);
  if ((c & kEdges) == 0) return 0;
  int candidates[4], count = 0;
  if ((c & kEdges) == kEdges) {
    candidates[0] = kUMin | kVMin, candidates[1] = kVMin | kUMax, candidates[2] = kUMin | kVMax,
    candidates[3] = kUMax | kVMax, count = 4;
  } else if (c == kUSeam || ((c & kPole) && (c & (kVMin | kVMax)))) {
    candidates[0] = kUMin, candidates[1] = kUMax, count = 2;
  } else if (c == kVSeam || ((c & kPole) && (c & (kUMin | kUMax)))) {
    candidates[0] = kVMin, candidates[1] = kVMax, count = 2;
  } else {
    candidates[0] = c, count = 1;
  }
  double snapped[2] = {uv[0], uv[1]};
  for (int i = 0; i < count; ++i) {
    snapped[0] = uv[0], snapped[1] = uv[1];
    const int r = nu_prj_cvsrf_edge_cand(D, cv, P, snapped, candidates[i]);
    if (r == kFailed) return kFailed;
    if (r != kOff) return c | (r & kAlong);
  }
  uv[0] = snapped[0], uv[1] = snapped[1];
  return kOff;
}

Sample classify(const Conversion& cv, nu_ob* object, double t)
{
  Sample s;
  s.t = t;
  s.c = nu_prj_cvsrf_pt_class(cv, s.uv, object, t);
  return s;
}

// A jump between two consecutive samples across a seam (5, 10) or around a
// pole (0x21, 0x22, 0x24, 0x28); 0 for none.
int nu_prj_cvsrf_seam_jump(const Conversion& cv, const double* uv_new, int c_prev, const double* uv_prev)
{
  const nu_surface* s = cv.srf;
  if (s->formu == 0 && s->formv == 0 && s->poleu == 0 && s->polev == 0) return 0;
  const double qu = 0.75 * cv.u0() + 0.25 * cv.u1(), Qu = 0.25 * cv.u0() + 0.75 * cv.u1();
  const double qv = 0.75 * cv.v0() + 0.25 * cv.v1(), Qv = 0.25 * cv.v0() + 0.75 * cv.v1();
  const auto across = [](double a, double b, double lo, double hi) { return (a < lo && b > hi) || (b < lo && a > hi); };
  if (s->formu > 0 && (c_prev & kUSeam) != kUSeam && across(uv_new[0], uv_prev[0], qu, Qu)) return kUSeam;
  if (s->poleu != 0 && (c_prev & kUSeam) == 0) {
    const double g = (cv.v1() - cv.v0()) / 4;
    const bool turned = std::floor(uv_prev[1] / g) != std::floor(uv_new[1] / g);
    if ((s->poleu & 1) && uv_new[0] < qu && uv_prev[0] < qu && turned) return kPole | kUMin;
    if ((s->poleu & 2) && uv_new[0] > Qu && uv_prev[0] > Qu && turned) return kPole | kUMax;
  }
  if (s->formv > 0 && (c_prev & kVSeam) != kVSeam && across(uv_new[1], uv_prev[1], qv, Qv)) return kVSeam;
  if (s->polev != 0 && (c_prev & kVSeam) == 0) {
    const double g = (cv.u1() - cv.u0()) / 4;
    const bool turned = std::floor(uv_prev[0] / g) != std::floor(uv_new[0] / g);
    if ((s->polev & 1) && uv_new[1] < qv && uv_prev[1] < qv && turned) return kPole | kVMin;
    if ((s->polev & 2) && uv_new[1] > Qv && uv_prev[1] > Qv && turned) return kPole | kVMax;
  }
  return 0;
}

double firstDegreeSteps(nu_spline* bs, double lo, double hi) { return (hi - lo) / (3 * bs->m + 1); }

// The class of the piece that starts at t_s: c_s when the curve keeps it,
// else the class found just after the first change.
int nu_prj_cvsrf_start_class(const Conversion& cv, nu_spline* bs, double t_s, int c_s, double b, int c_b)
{
  if (c_s == kFailed || c_b == kFailed) return kFailed;
  const int K = 3 * bs->m;
  int e = c_b;
  double lo = t_s, hi = b;
  for (int pass = 0; pass < 6; ++pass) {
    const double step = firstDegreeSteps(bs, lo, hi);
    if (step < NU_tol_knot) return e;
    double prev = lo;
    bool changed = false;
    for (int i = 1; i <= K; ++i) {
      const double t = lo + i * step;
      double uv[2];
      const int f = nu_prj_cvsrf_pt_class(cv, uv, O(bs), t);
      if (f == kFailed) return kFailed;
      if (f != c_s) {
        hi = t, lo = prev, e = f, changed = true;
        break;
      }
      prev = t;
    }
    if (!changed) {
      if (e == c_s || pass == 5) return c_s;
      lo = prev;
    }
  }
  return e;
}

// The end of the piece of bs that starts at s: the class k of the piece
// (kFailed on failure), its end in *end.
int nu_prj_cvsrf_bs_piece_end(const Conversion& cv, nu_spline* bs, const Sample& s, Sample* end)
{
  if (s.c == kFailed) return kFailed;
  double dom[2];
  if (nu_domain(O(bs), dom) != 0) return kFailed;
  const Sample b = classify(cv, O(bs), dom[1]);
  if (b.c == kFailed) return kFailed;
  int k = s.c;
  if (s.c != kOff && s.c != 0 && !(s.c & kAlong)) k = nu_prj_cvsrf_start_class(cv, bs, s.t, s.c, b.t, b.c);
  if (k == kFailed) return kFailed;
  Sample lo = s, hi = b;
  const int K = 3 * bs->m;
  int R = 5;
  for (int j = 0;; ++j) {
    const double step = firstDegreeSteps(bs, lo.t, hi.t);
    if (step < NU_tol_knot) break;
    Sample prev = lo, before = lo;
    bool changed = false;
    for (int i = 1; i <= K; ++i) {
      Sample p = classify(cv, O(bs), lo.t + i * step);
      if (p.c == kFailed) return kFailed;
      bool change = p.c != k && p.c != lo.c;
      if (!change && k == 0) {
        int r = nu_prj_cvsrf_seam_jump(cv, p.uv, prev.c, prev.uv);
        if (use_fixes && r == 0 && p.c != prev.c && (p.c & kEdges) != 0) r = p.c;
        if (r & kPole) {
          change = true;
          if (j == R) R = 10;
        } else if (r > 0) {
          p.c = r;
          change = true;
        }
      }
      if (change) {
        lo = prev, hi = p, changed = true;
        break;
      }
      before = prev;
      prev = p;
    }
    if (!changed) {
      const Sample& last = prev;
      if (last.c == k && last.c == hi.c) {
        if (use_fixes) {
          const int r = nu_prj_cvsrf_seam_jump(cv, hi.uv, last.c, last.uv);
          if (r != 0 && r != hi.c) {
            *end = last;
            return k;
          }
        }
        break;
      }
      if (last.c == k) {
        lo = last;
      } else {
        lo = before, hi = last;
      }
    }
    if (j + 1 > R) break;
  }
  *end = hi;
  return k;
}

// The spline of rest whose domain holds s.t, and the end of the piece
// that starts there.
int nu_prj_cvsrf_piece_end(const Conversion& cv, nu_curve* rest, const Sample& s, Sample* end)
{
  nu_spline* first = rest->bs0;
  nu_spline* bs = first;
  if (!bs) return kFailed;
  do {
    double dom[2];
    if (nu_domain(O(bs), dom) != 0) return kFailed;
    const double a = bs == first ? dom[0] - NU_tol_knot : dom[0];
    if (s.t >= a && s.t < dom[1]) return nu_prj_cvsrf_bs_piece_end(cv, bs, s, end);
    bs = bs->next;
  } while (bs && bs != first);
  return kFailed;
}

// A piece collapsed onto a pole: 0x20 plus the pole's edge bits, with the
// pole's corner in uv; else 0.
int nu_prj_cvsrf_pole_piece(const double* uv_e, double* uv, const Conversion& cv, nu_curve* piece,
                            const double* uv_s)
{
  const nu_surface* s = cv.srf;
  if (s->poleu == 0 && s->polev == 0) return 0;
  nu_mmbox* box = nu_box(O(piece));
  if (!box) return 0;
  if (nu_v_dist2(box->min, box->max, 3) > cv.tol * cv.tol) return 0;
  double A[3], B[3];
  if (nu_eval2_0(uv_s[0], uv_s[1], O(cv.srf), A) < 0 || nu_eval2_0(uv_e[0], uv_e[1], O(cv.srf), B) < 0) return 0;
  const auto atCorner = [&](double u, double v) {
    double Q[3];
    return nu_eval2_0(u, v, O(cv.srf), Q) >= 0 && nu_v_dist2(A, Q, 3) <= cv.tol * cv.tol &&
           nu_v_dist2(B, Q, 3) <= cv.tol * cv.tol;
  };
  if (((s->poleu | s->polev) & 1) && atCorner(cv.u0(), cv.v0())) {
    uv[0] = cv.u0(), uv[1] = cv.v0();
    return kPole + ((s->poleu & 1) ? kUMin : 0) + ((s->polev & 1) ? kVMin : 0);
  }
  if (((s->poleu | s->polev) & 2) && atCorner(cv.u1(), cv.v1())) {
    uv[0] = cv.u1(), uv[1] = cv.v1();
    return kPole + ((s->polev & 2) ? kVMax : 0) + ((s->poleu & 2) ? kUMax : 0);
  }
  return 0;
}

bool projectAt(const Conversion& cv, nu_curve* piece, double t, double* w)
{
  double P[3];
  return nu_eval1_0(t, O(piece), P) >= 0 && jxw_clspt_srf(cv.srf, P, 0, w) >= 0;
}

// The free coordinate of an end at a pole, extrapolated linearly from two
// projected points of the piece next to it (at t1, t2). Returns the
// coordinates replaced: 1 u, 2 v.
int nu_prj_cvsrf_pole_uv(const Conversion& cv, nu_curve* piece, double t1, double t2, int c, double* uv)
{
  double w1[2], w2[2];
  if (!projectAt(cv, piece, t1, w1) || !projectAt(cv, piece, t2, w2)) return 0;
  int replaced = 0;
  if (cv.srf->polev != 0 && (c & (kVMin | kVMax))) uv[0] = 2 * w1[0] - w2[0], replaced |= 1;
  if (cv.srf->poleu != 0 && (c & (kUMin | kUMax))) uv[1] = 2 * w1[1] - w2[1], replaced |= 2;
  return replaced;
}

// An end on a full seam put on the side where the piece's point at t lies.
void nu_prj_cvsrf_seam_side(nu_curve* piece, double* uv, const Conversion& cv, double t, int c, bool u_allowed,
                            bool v_allowed)
{
  if (!fullSeam(c)) return;
  double w[2];
  if (!projectAt(cv, piece, t, w)) return;
  const auto side = [](double x, double a, double b, double& out) {
    if (x < 0.75 * a + 0.25 * b)
      out = a;
    else if (x > 0.25 * a + 0.75 * b)
      out = b;
  };
  if (u_allowed && (c & kUSeam) == kUSeam) side(w[0], cv.u0(), cv.u1(), uv[0]);
  if (v_allowed && (c & kVSeam) == kVSeam) side(w[1], cv.v0(), cv.v1(), uv[1]);
}

double endStep(nu_curve* piece, double p0, double p1) { return (p1 - p0) / (12 * piece->bs0->m + 1); }

// The ends of an interior piece: a pole end gets its free coordinate from
// the piece's points next to it, a seam end the side they lie on. A pole
// can carry seam bits too (its free coordinate may land on the seam); the
// extrapolated coordinate is then kept, as the seam side means nothing
// there.
void nu_prj_cvsrf_fix_ends(const Conversion& cv, nu_curve* piece, double p0, double* uv_s, int c_s, double p1,
                           double* uv_e, int c_e)
{
  const double step = endStep(piece, p0, p1);
  int free_s = 0, free_e = 0;
  if (c_s > 0 && (c_s & kPole)) free_s = nu_prj_cvsrf_pole_uv(cv, piece, p0 + step, p0 + 2 * step, c_s, uv_s);
  if (c_e > 0 && (c_e & kPole)) free_e = nu_prj_cvsrf_pole_uv(cv, piece, p1 - step, p1 - 2 * step, c_e, uv_e);
  if (fullSeam(c_s) || fullSeam(c_e)) {
    nu_prj_cvsrf_seam_side(piece, uv_s, cv, p0 + step, c_s, !(free_s & 1), !(free_s & 2));
    nu_prj_cvsrf_seam_side(piece, uv_e, cv, p1 - step, c_e, !(free_e & 1), !(free_e & 2));
  }
}

void nu_prj_cvsrf_fix_bnd_ends(double* uv_e, const Conversion& cv, nu_curve* piece, int k, double p0,
                               double* uv_s, int c_s, double p1, int c_e)
{
  const bool vSeamEnd = (c_s > 0 && (c_s & kVSeam) == kVSeam) || (c_e > 0 && (c_e & kVSeam) == kVSeam);
  const bool uSeamEnd = (c_s > 0 && (c_s & kUSeam) == kUSeam) || (c_e > 0 && (c_e & kUSeam) == kUSeam);
  if (k & (kUMin | kUMax)) {
    uv_s[0] = uv_e[0] = (k & kUMin) ? cv.u0() : cv.u1();
    if (!vSeamEnd && (!(k & (kVMin | kVMax)) || !uSeamEnd)) return;
  } else if (k & (kVMin | kVMax)) {
    uv_s[1] = uv_e[1] = (k & kVMin) ? cv.v0() : cv.v1();
    if (!uSeamEnd) return;
  } else {
    return;
  }
  const double step = endStep(piece, p0, p1);
  const bool uAllowed = (k & (kVMin | kVMax)) != 0, vAllowed = (k & (kUMin | kUMax)) != 0;
  nu_prj_cvsrf_seam_side(piece, uv_s, cv, p0 + step, c_s, uAllowed, vAllowed);
  nu_prj_cvsrf_seam_side(piece, uv_e, cv, p1 - step, c_e, uAllowed, vAllowed);
}

// The parameter-space spline of one piece of class k, or null for none.
// Returns false when an interior pull-back fails.
bool pieceSpline(const Conversion& cv, nu_curve* piece, int k, double p0, Sample& s, double p1, Sample& e,
                 nu_spline** spline)
{
  *spline = nullptr;
  if (k == kOff || (k & kPole)) return true;
  if (k != 0) {
    nu_prj_cvsrf_fix_bnd_ends(e.uv, cv, piece, k, p0, s.uv, s.c, p1, e.c);
    *spline = nu_bs_line_t2pt(p0, p1, s.uv, e.uv, 2);
    return true;
  }
  nu_prj_cvsrf_fix_ends(cv, piece, p0, s.uv, s.c, p1, e.uv, e.c);
  return jxw_pullback(O(cv.srf), O(piece), p0, s.uv, nullptr, p1, e.uv, nullptr, cv.tol, 10, spline) >= 0;
}

}  // namespace

int nu_use_prj_cvsrf_fixes(int on)
{
  use_fixes = on != 0 ? 1 : 0;
  return use_fixes;
}

int nu_3d_crv_and_srf_to_2crvl(nu_curve* crv, nu_surface* srf, int keep_3d, double tol, nu_2crvl** list)
{
  nu_curve* rest = crv;
  const auto fail = [&](nu_curve* piece) {
    deleteCurve(piece);
    deleteCurve(rest);
    return -1;
  };
  if (!crv || !srf || !list || crv->dim != 3 || srf->dim != 3) return fail(nullptr);
  nu_set_formuv(srf);
  Conversion cv{srf, {}, std::max(tol, NU_tol_dist)};
  double dom[2];
  if (nu_domain(O(crv), dom) != 0 || nu_domain(O(srf), cv.d) != 0) return fail(nullptr);
  Sample s = classify(cv, O(crv), dom[0]);
  if (s.c == kFailed) return fail(nullptr);
  while (rest) {
    Sample e;
    int k = nu_prj_cvsrf_piece_end(cv, rest, s, &e);
    if (k == kFailed) return fail(nullptr);
    nu_curve* piece = nu_crv_div(rest, e.t);
    if (!piece) return fail(nullptr);
    if (piece == rest) rest = nullptr;
    double p[2];
    if (nu_domain(O(piece), p) != 0) return fail(piece);
    if (!(k & kPole)) {
      double corner[2];
      const int pole = nu_prj_cvsrf_pole_piece(e.uv, corner, cv, piece, s.uv);
      if (pole & kPole) {
        k = s.c = e.c = pole;
        s.uv[0] = e.uv[0] = corner[0];
        s.uv[1] = e.uv[1] = corner[1];
      }
    }
    if (use_fixes) {
      int err = 0;
      if (nu_crvd_fs_crv(piece, p[1], 1e-5, &err) < 1e-5) {
        deleteCurve(piece);
        s = e;
        continue;
      }
    }
    nu_spline* spline = nullptr;
    if (!pieceSpline(cv, piece, k, p[0], s, p[1], e, &spline)) return fail(piece);
    if (!spline) {
      deleteCurve(piece);
    } else {
      nu_curve* pcrv = nu_crv_bs(spline);
      if (!keep_3d) {
        nu_spline* image = nullptr;
        jxw_pushforward(O(pcrv), srf, p[0], nullptr, nullptr, p[1], nullptr, nullptr, cv.tol, 10, &image);
        if (image) {
          deleteCurve(piece);
          piece = nu_crv_bs(image);
        }
      }
      nu_append_crvs_2crvl(list, pcrv, piece);
    }
    s = e;
  }
  return 0;
}
