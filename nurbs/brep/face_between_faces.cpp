// Face-between-faces tests at an edge: first-order tests on the tangent
// planes, normal curvatures across the branch direction at ties.

#include "nurbs/brep/face_between_faces.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/face_eval.h"
#include "nurbs/surfaces/intersection_directions.h"
#include "nurbs/surfaces/surface_derivative_maps.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <cmath>

namespace {

// The values are the step numbers passed to nu_error, so changing them changes what is reported.
enum Step { EVALUATION = 1, CURVATURE = 2, POLE_OR_MAPPING = 3 };

// The two ties name the face, fe or ft, that F is tangent to within tolerance; curvatures then
// decide.
enum class Outcome { Outside, Between, FeTie, FtTie };

// One test's failure report: the routine code and the caller's status.
struct Report {
  int routine;
  int* status;
  // Returns 0, which reads like "not between", so a caller has to look at status to tell a failure
  // from a real answer.
  int fail(int step) const
  {
    nu_error(routine, step, 904, 2, status);
    return 0;
  }
};

double dot(const double* x, const double* y) { return nu_v_dot(x, y, 3); }

// e = T x NF with NF the effective unit normal of F at uv_F.
bool acrossF(const double* T, nu_face* F, const double* uv_F, double* NF, double* e)
{
  double P[3];
  if (!uv_F || nu_eval_face_0_n(uv_F[0], uv_F[1], F, P, NF) < 0) return false;
  nu_V_AxB(T, NF, e);
  return true;
}

// The face's normal curvature at uv across dir.
bool curvatureAcross(nu_face* face, const double* uv, const double* dir, double* k)
{
  if (!face || !uv) return false;
  // The evaluator gets a local status, so the caller's is changed through Report alone, with the
  // routine and step of the test.
  int status = 0;
  nu_curva_srf_ns(uv, dir, 0, face->flipnorm, face->srf, k, &status);
  return status == 0;
}

bool curvatureAcrossMinusT(nu_face* face, const double* uv, const double* T, double* k)
{
  double minusT[3];
  nu_V_neg(T, minusT, 3);
  return curvatureAcross(face, uv, minusT, k);
}

// A null face or parameter is no pole here; curvatureAcross refuses it afterwards as a curvature
// failure.
bool atPole(nu_face* face, const double* uv) { return face && uv && nu_q_srf_at_pole(face->srf, uv[0], uv[1]) != 0; }

int feTieResult(int flag, double ke, double kF)
{
  // Equal curvatures, say 0.5 and 0.5, give d = 0: between with the flag set, outside without it.
  // The flag thus lets two callers resolve the same tie in opposite ways.
  const double d = ke - kF;
  return d > NU_tol_dist || (flag && d > -NU_tol_dist) ? 1 : 0;
}

// At an ft tie the two normals do not agree, so faces bending alike have curvatures of opposite
// sign and the sum takes the place of a difference. An exact zero is outside.
int ftTieResult(double kt, double kF) { return kt + kF > 0 ? 1 : 0; }

// The first-order table of the general test.
Outcome firstOrder(double V1, double a, double b, double c)
{
  const double s = NU_tol_machsqrt;
  auto byB = [&](Outcome below, Outcome above) {
    if (b < -s) return below;
    if (b > s) return above;
    return Outcome::FeTie;
  };
  // For V1 > 0 a negative a or a negative b is enough; otherwise both must be negative. With T =
  // (0,0,1), Ne = (1,0,0), Nt = (0,1,0) and NF = (0.6,0.8,0), e is (-0.8,0.6,0), so V1 = 1, a =
  // 0.6, b = -0.8 and F is between.
  if (V1 > 0) {
    if (a < -s) return Outcome::Between;
    if (a <= s) return c > 0 ? Outcome::Between : Outcome::FtTie;
    return byB(Outcome::Between, Outcome::Outside);
  }
  if (a > s) return Outcome::Outside;
  if (a >= -s) return c > 0 ? Outcome::Outside : Outcome::FtTie;
  return byB(Outcome::Between, Outcome::Outside);
}

// The derivative table of order 2 linked by nu_set_sp2 as the 5 x 5
// pointer table the curvature routines read.
struct PointerTable {
  double* S[25] = {};
  bool load(nu_snode* n00)
  {
    nu_snode* n10 = n00 ? n00->unext : nullptr;
    nu_snode* n01 = n00 ? n00->vnext : nullptr;
    if (!n10 || !n01 || !n10->unext || !n10->vnext || !n01->vnext) return false;
    // Index 5 i + j holds the derivative taken i times in u and j times in v. Entries above second
    // order stay null.
    S[0] = n00->Pw;
    S[5] = n10->Pw;
    S[1] = n01->Pw;
    S[10] = n10->unext->Pw;
    S[6] = n10->vnext->Pw;
    S[2] = n01->vnext->Pw;
    return true;
  }
};

// The normal curvature of a face along the 3-D tangent direction dir from
// its derivative table: the step that failed, or 0.
int curvatureAlong(nu_snode* table, int flipnorm, const double* dir, double* k)
{
  PointerTable t;
  if (!t.load(table)) return CURVATURE;
  double pdir[2];
  int status = 0;
  // Turns the 3-D direction into a parameter direction by the first partials. Where they do not
  // allow it the step is POLE_OR_MAPPING, not CURVATURE.
  nu_set_ssx_pdir(dir, t.S[5], t.S[1], pdir, &status);
  if (status) return POLE_OR_MAPPING;
  nu_curva_srf_pdir(pdir[0], pdir[1], flipnorm, t.S, k, &status);
  return status ? CURVATURE : 0;
}

}  // namespace

int nu_f_betw_fe_ft(int flag, const double* T, const double* Ne, const double* Nt, nu_face* fe, nu_face* ft,
                    nu_face* F, const double* uv_e, const double* uv_t, const double* uv_F, int* status)
{
  // With no face across there is nothing to bound the directions, so the answer is yes.
  if (!F) return 1;
  const Report report{6877, status};
  double NF[3], e[3], TxNe[3];
  if (!acrossF(T, F, uv_F, NF, e)) return report.fail(EVALUATION);
  nu_V_AxB(T, Ne, TxNe);
  const Outcome outcome = firstOrder(dot(TxNe, Nt), dot(e, Nt), dot(e, Ne), dot(Nt, NF));
  if (outcome == Outcome::Between) return 1;
  if (outcome == Outcome::Outside) return 0;

  double kF = 0;
  if (outcome == Outcome::FeTie) {
    // At a pole the first partials degenerate and a curvature across T cannot be relied on, so the
    // tie is reported as a failure instead of decided.
    if (atPole(fe, uv_e) || atPole(F, uv_F)) return report.fail(POLE_OR_MAPPING);
    double ke = 0;
    if (!curvatureAcrossMinusT(fe, uv_e, T, &ke) || !curvatureAcrossMinusT(F, uv_F, T, &kF))
      return report.fail(CURVATURE);
    return feTieResult(flag, ke, kF);
  }
  if (atPole(ft, uv_t) || atPole(F, uv_F)) return report.fail(POLE_OR_MAPPING);
  double kt = 0;
  if (!curvatureAcross(ft, uv_t, T, &kt) || !curvatureAcrossMinusT(F, uv_F, T, &kF)) return report.fail(CURVATURE);
  return ftTieResult(kt, kF);
}

int nu_f_betw_fe_ft_ovl(int flag, const double* T, const double* Ne, nu_face* fe, nu_face* ft, nu_face* F,
                        const double* uv_e, const double* uv_t, const double* uv_F, int* status)
{
  if (!F) return 1;
  const Report report{6878, status};
  double NF[3], e[3];
  if (!acrossF(T, F, uv_F, NF, e)) return report.fail(EVALUATION);
  // Just one of the two normals is needed for the first-order answer; the curvature of fe or ft is
  // fetched if F is tangent as well.
  const double b = dot(e, Ne), s = NU_tol_machsqrt;
  if (b < -s) return 1;
  if (b > s) return 0;
  double kF = 0;
  if (!curvatureAcrossMinusT(F, uv_F, T, &kF)) return report.fail(CURVATURE);
  // F is compared with the face whose side it shares: fe when the normals agree, ft when they
  // oppose.
  if (dot(Ne, NF) > 0) {
    double ke = 0;
    if (!curvatureAcrossMinusT(fe, uv_e, T, &ke)) return report.fail(CURVATURE);
    return feTieResult(flag, ke, kF);
  }
  double kt = 0;
  if (!curvatureAcross(ft, uv_t, T, &kt)) return report.fail(CURVATURE);
  return ftTieResult(kt, kF);
}

int nu_f_betw_fe_ft_tan(int flag, const double* T, const double* Ne, const double* Nt, nu_face* fe, nu_face* ft,
                        nu_face* F, nu_snode* De, nu_snode* Dt, const double* uv_F, int* status)
{
  if (!F) return 1;
  const Report report{6879, status};
  double NF[3], e[3];
  if (!acrossF(T, F, uv_F, NF, e)) return report.fail(EVALUATION);
  const double s = NU_tol_machsqrt;
  double alongE[3], alongT[3];
  nu_V_AxB(T, Ne, alongE);
  nu_V_AxB(Nt, T, alongT);
  double ke = 0, kt = 0, kF = 0;
  // Evaluated on demand, so a bad derivative table fails the test only in a case that needs that
  // curvature.
  auto fe_curvature = [&] { return fe ? curvatureAlong(De, fe->flipnorm, alongE, &ke) : CURVATURE; };
  auto ft_curvature = [&] { return ft ? curvatureAlong(Dt, ft->flipnorm, alongT, &kt) : CURVATURE; };

  if (dot(Ne, Nt) > 0) {
    const double b = dot(e, Ne);
    if (b < -s) return 1;
    if (b > s) return 0;
    if (!curvatureAcrossMinusT(F, uv_F, T, &kF)) return report.fail(CURVATURE);
    if (dot(Ne, NF) > 0) {
      if (int step = fe_curvature()) return report.fail(step);
      return feTieResult(flag, ke, kF);
    }
    if (int step = ft_curvature()) return report.fail(step);
    return ftTieResult(kt, kF);
  }

  // The normals oppose each other here, so fe and ft both bound the range and both curvatures are
  // needed.
  if (int step = ft_curvature()) return report.fail(step);
  if (int step = fe_curvature()) return report.fail(step);
  const double a = dot(e, Nt);
  // If F is not tangent, or faces the same way as ft, its own curvature does not matter and fe
  // against ft decides.
  if (std::fabs(a) > s || dot(NF, Nt) > 0) return kt + ke < 0 ? 1 : 0;
  if (!curvatureAcrossMinusT(F, uv_F, T, &kF)) return report.fail(CURVATURE);
  // With kt = 0.2, kF = 0.1 and ke = -0.5 the sums are 0.3 and -0.3, so F is between. With kt =
  // -0.3 and kF = ke = 0.1 both sums are -0.2, neither line applies, and the tie rule decides by
  // the flag.
  if (kt + kF >= 0 && kt + ke <= 0) return 1;
  if (kt + kF < 0 && kt + ke >= 0) return 0;
  return feTieResult(flag, ke, kF);
}
