// Cubic interpolation of point lists (cubic_interpolation.h).
// Method: global C2 cubic spline interpolation in B-spline form. The interior
// points give the tridiagonal system of the B-spline values at the knots
// (G. Farin, "Curves and Surfaces for CAGD", chapter 9; L. Piegl and
// W. Tiller, "The NURBS Book", 2nd ed., section 9.2.4), with the end
// conditions folded into its first and last rows. Open lists are solved by
// elimination without pivoting (the Thomas algorithm); closed lists by the
// cyclic variant, which carries the corner row and column through the same
// sweep.

#include "nurbs/curves/cubic_interpolation.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/knot_vectors.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/setup_helpers.h"

#include <cmath>
#include <vector>

namespace {

// Coefficient arrays of count equations from the memory hooks.
struct Coefficients {
  // The count is kept because the release hooks need it again. The members are declared in the
  // order in which they are initialised.
  explicit Coefficients(int count)
      : n(count), alpha(nu_al_dbl(count)), beta(nu_al_dbl(count)), gamma(nu_al_dbl(count))
  {
  }
  ~Coefficients()
  {
    nu_dal_dbl(&alpha, n);
    nu_dal_dbl(&beta, n);
    nu_dal_dbl(&gamma, n);
  }
  // A copy would hold the same three arrays, and the second destructor would release them again.
  Coefficients(const Coefficients&) = delete;
  Coefficients& operator=(const Coefficients&) = delete;
  int n;
  double* alpha;
  double* beta;
  double* gamma;
};

const nu_cnode* shifted(const nu_cnode* c, int steps)
{
  // Positive steps follow next and negative ones prev. The result is null when the chain ends
  // first.
  for (; c && steps > 0; --steps) c = c->next;
  for (; c && steps < 0; ++steps) c = c->prev;
  return c;
}

// The chain must reach that far and the node must have a knot; there is no null test here.
double knotAt(const nu_cnode* c, int steps) { return *shifted(c, steps)->t; }

// A knot-difference product, replaced by 1 (with the status) when tiny.
double guarded(double product, int code, int* status)
{
  if (std::fabs(product) < NU_tol_mach) {
    *status = code;
    return 1.0;
  }
  return product;
}

// Replaces a tiny pivot by 1 and reports code.
double pivot(double p, int code, int* status)
{
  if (std::fabs(p) < NU_tol_mach) {
    *status = code;
    return 1.0;
  }
  return p;
}

// The end tangent of code 0 or 1 at the start (end 0) or end (end 1).
void estimateTangent(int code, int end, const std::vector<const double*>& P, double* T, int dim)
{
  const int n = static_cast<int>(P.size()) - 1;
  int status = 0;
  if (n == 1) {
    nu_V_AmB(P[1], P[0], T, dim);
    if (end) nu_V_AmB(P[n], P[n - 1], T, dim);
    nu_V_norm(T, dim);
    return;
  }
  // Four points are needed for this estimate, so code 1 with only three points falls through to
  // the circle through three points.
  if (code == 1 && n >= 3) {
    if (end == 0)
      nu_set_cub_dP_4pt(0, P[0], P[1], P[2], P[3], T, dim, &status);
    else
      nu_set_cub_dP_4pt(1, P[n - 3], P[n - 2], P[n - 1], P[n], T, dim, &status);
    return;
  }
  if (end == 0)
    nu_set_cir_tan_3pt(0, P[0], P[1], P[2], T, dim, &status);
  else
    nu_set_cir_tan_3pt(2, P[n - 2], P[n - 1], P[n], T, dim, &status);
}

// Resolves codes 2 and -2 into a usable tangent in T (code 0 when the
// vector is missing or zero).
int resolveGiven(int code, const double* given, double* T, int dim)
{
  if (code == 2) {
    if (!given) return 0;
    nu_V_copy(given, T, dim);
    // Code 2 keeps the direction only, and a vector that cannot be normalised turns into code 0,
    // an estimated tangent.
    return nu_V_norm(T, dim) ? 2 : 0;
  }
  if (code == -2) {
    // Code -2 keeps the given length, which then scales the end derivative. A vector no longer
    // than NU_tol_dist counts as missing.
    if (!given || nu_v_len1(given, dim) <= NU_tol_dist) return 0;
    nu_V_copy(given, T, dim);
    return -2;
  }
  return code;
}

nu_spline* cubicLine(const double* P0, const double* P1, int dim)
{
  nu_spline* bs = nu_bs_line_2pt(P0, P1, dim);
  if (!bs) return nullptr;
  // Two degree raises take the line from degree 1 to 3 without changing its shape, so two points
  // yield the same kind of spline as longer lists.
  nu_bs_Bez_up_deg(bs);
  nu_bs_Bez_up_deg(bs);
  bs->node = bs->node0;
  return bs;
}

// With knot type 3 each point of the list carries its parameter as its
// last value, so the interpolant has one coordinate fewer than the list.
int interpolantDim(const nu_cp_list* list, unsigned knot_type)
{
  return knot_type == 3 ? list->dim - 1 : list->dim;
}

}  // namespace

void nu_set_tri_diag_soe(int count, const nu_cnode* node, double* alpha, double* beta,
                         double* gamma, int a, int b, int* status)
{
  *status = 0;
  // c walks with the equation (its knot is t_{e-1}), so the set-up stays
  // linear in count.
  const nu_cnode* c = node;
  for (int e = 0; e < count; ++e, c = c->next) {
    // Equation e belongs to the knot one step after c. It reads one knot before c and three after
    // it, so the chain must extend beyond the knots being interpolated.
    const double tm2 = knotAt(c, -1), tm1 = *c->t, t0 = knotAt(c, 1), tp1 = knotAt(c, 2), tp2 = knotAt(c, 3);
    const double d1 = guarded((tp1 - tm1) * (tp1 - tm2), 1, status);
    const double d2 = guarded((tp1 - tm1) * (tp2 - tm1), 2, status);
    // Knots spaced evenly by 1 give d1 = d2 = 6 and the coefficients 1/6, 4/6, 1/6. They are the
    // values of the three B-splines that are nonzero at the knot, and they sum to 1.
    alpha[e] = (tp1 - t0) * (tp1 - t0) / d1;
    beta[e] = (t0 - tm1) * (tp2 - t0) / d2 + (tp1 - t0) * (t0 - tm2) / d1;
    gamma[e] = (t0 - tm1) * (t0 - tm1) / d2;
  }
  if (count < 1) return;
  if (a == 3) {
    const double t0 = knotAt(node, 0), t1 = knotAt(node, 1), t2 = knotAt(node, 2);
    // End code 3 asks for a zero second derivative at the end. This makes C_1 a blend of C_0 and
    // C_2 with shares (t2 - t0) / u and (t1 - t0) / u, so C_1 can be removed from the first
    // equation.
    double u = (t2 - t0) + (t1 - t0);
    if (u < NU_tol_mach) {
      u = 1.0;
      *status = 3;
    }
    // The C_2 share joins the diagonal before alpha[0] is scaled, because it needs the unscaled
    // value. From then on alpha[0] multiplies C_0 instead of C_1.
    beta[0] += ((t1 - t0) / u) * alpha[0];
    alpha[0] *= (t2 - t0) / u;
  }
  if (b == 3) {
    // The same elimination, mirrored: C_{n+1} is a blend of C_{n+2} and C_n, so afterwards
    // gamma[last] multiplies C_{n+2}.
    const double tn = knotAt(node, count + 1), tn1 = knotAt(node, count),
                 tn2 = knotAt(node, count - 1);
    double u = (tn - tn2) + (tn - tn1);
    if (u < NU_tol_mach) {
      u = 1.0;
      *status = 4;
    }
    const int last = count - 1;
    beta[last] += ((tn - tn1) / u) * gamma[last];
    gamma[last] *= (tn - tn2) / u;
  }
}

void nu_set_tri_diag(int count, const nu_cnode* node, double* alpha, double* beta, double* gamma,
                     int* status)
{
  nu_set_tri_diag_soe(count, node, alpha, beta, gamma, 1, 1, status);
}

void nu_slv_tri_diag_cn(int count, const double* alpha, double* beta, const double* gamma,
                        nu_cnode* node, int dim, int* status)
{
  *status = 0;
  if (count < 1 || !node) return;
  std::vector<double*> X(static_cast<std::size_t>(count));
  // The control points hold the right-hand side on entry and the solution on return; the solver
  // works on them in place. Values of beta are overwritten too.
  for (int i = 0; i < count; ++i, node = node->next) X[i] = node->Pw;
  // alpha[0] and gamma[count - 1] are never read, so the caller must already have moved those two
  // known terms to the right-hand side.
  for (int i = 0; i + 1 < count; ++i) {
    beta[i] = pivot(beta[i], 1, status);
    // With alpha = gamma = 1, beta = 4 and right-hand sides 5 and 5, c is -1/4, and the second row
    // becomes 3.75 x = 3.75. Back substitution then gives x = 1 and (5 - 1) / 4 = 1.
    const double c = -alpha[i + 1] / beta[i];
    beta[i + 1] += c * gamma[i];
    nu_V_peq(c, X[i], X[i + 1], dim);
  }
  beta[count - 1] = pivot(beta[count - 1], 2, status);
  nu_V_aA(1 / beta[count - 1], X[count - 1], X[count - 1], dim);
  for (int i = count - 2; i >= 0; --i) {
    nu_V_meq(gamma[i], X[i + 1], X[i], dim);
    nu_V_aA(1 / beta[i], X[i], X[i], dim);
  }
}

void nu_slv_ctri_diag_cn(int count, const double* alpha, double* beta, const double* gamma,
                         nu_cnode* node, int dim, int* status)
{
  *status = 0;
  // With fewer than three equations the corner entries would coincide with the ordinary
  // off-diagonals. The points are then left as they came, with status 0.
  if (count < 3 || !node) return;
  const int n = count, last = n - 1;
  std::vector<double*> X(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i, node = node->next) X[i] = node->Pw;
  // col[i]: entry (i, n-1) for rows 0 .. n-2; row[j]: entry (n-1, j).
  std::vector<double> col(static_cast<std::size_t>(n), 0.0), row(static_cast<std::size_t>(n), 0.0);
  // In the closed system alpha[0] couples the first equation to the last unknown, and gamma[last]
  // couples the last equation to the first unknown. Rows and columns next to the corner also take
  // the ordinary off-diagonal entries.
  col[0] = alpha[0];
  col[n - 2] += gamma[n - 2];
  row[0] = gamma[last];
  row[n - 2] += alpha[last];
  double corner = beta[last];
  // Each step removes unknown i from the next row and from the last row. Both the last column and
  // the last row fill up on the way, which is why they are carried in full.
  for (int i = 0; i + 2 < n; ++i) {
    beta[i] = pivot(beta[i], 1, status);
    const double super = gamma[i];  // entry (i, i + 1)
    const double f = alpha[i + 1] / beta[i];
    beta[i + 1] -= f * super;
    col[i + 1] -= f * col[i];
    nu_V_meq(f, X[i], X[i + 1], dim);
    // For three equations with coefficients 1, 4, 1 and right-hand sides 6, the first step leaves
    // beta[1] = 3.75, col[1] = row[1] = 0.75, corner = 3.75 and right-hand sides 4.5 and 4.5.
    const double g = row[i] / beta[i];
    row[i + 1] -= g * super;
    corner -= g * col[i];
    nu_V_meq(g, X[i], X[last], dim);
  }
  beta[n - 2] = pivot(beta[n - 2], 2, status);
  const double g = row[n - 2] / beta[n - 2];
  corner -= g * col[n - 2];
  nu_V_meq(g, X[n - 2], X[last], dim);
  corner = pivot(corner, 3, status);
  // In that example corner ends at 3.6 with right-hand side 3.6, so the last unknown is 1, and the
  // other two also come out as 1.
  nu_V_aA(1 / corner, X[last], X[last], dim);
  beta[last] = corner;
  nu_V_meq(col[n - 2], X[last], X[n - 2], dim);
  beta[n - 2] = pivot(beta[n - 2], 4, status);
  nu_V_aA(1 / beta[n - 2], X[n - 2], X[n - 2], dim);
  // The row before last had its only remaining coupling in col, so it is solved separately above;
  // the rows here subtract both the next unknown and the last one.
  for (int i = n - 3; i >= 0; --i) {
    nu_V_meq(gamma[i], X[i + 1], X[i], dim);
    nu_V_meq(col[i], X[last], X[i], dim);
    nu_V_aA(1 / beta[i], X[i], X[i], dim);
  }
}

// Sets the first two and the last two control points, and must run before nu_set_cub_int_coef_soe,
// which reads them as known values. D0 and Dn are derivatives by the parameter, not unit
// directions.
void nu_set_cub_end_coef_soe(nu_spline* bs, const double* P0, const double* D0, const double* Pn,
                             const double* Dn, int which)
{
  if (!bs || !bs->node0 || !bs->noden) return;
  const int d = bs->dim;
  nu_cnode* c0 = bs->node0;
  nu_cnode* c1 = c0->next;
  nu_cnode* cn1 = bs->noden->next;        // C_{n+1}
  nu_cnode* cn2 = bs->noden->next->next;  // C_{n+2}
  nu_V_copy(P0, c0->Pw, d);
  nu_V_copy(Pn, cn2->Pw, d);
  // The end derivative of a clamped cubic is 3 (C_1 - C_0) / (t1 - t0), solved here for C_1. A
  // first gap of 0.3 and D0 = (10, 0) put C_1 one unit from P0. Without the bit C_1 just repeats
  // P0, which the solve for end code 3 relies on.
  if (which & 1)
    nu_V_ApbB(P0, (*c1->t - *c0->t) / 3, D0, c1->Pw, d);
  else
    nu_V_copy(P0, c1->Pw, d);
  if (which & 2)
    nu_V_ApbB(Pn, -(*bs->noden->t - *bs->noden->prev->t) / 3, Dn, cn1->Pw, d);
  else
    nu_V_copy(Pn, cn1->Pw, d);
}

void nu_set_cub_end_coef(nu_spline* bs, const double* P0, const double* D0, const double* Pn,
                         const double* Dn)
{
  nu_set_cub_end_coef_soe(bs, P0, D0, Pn, Dn, 3);
}

// Solves for C_2 to C_{count+1}, with one equation for each interior point. The knots and the four
// end control points must be in place already. Status 1 tells of tiny knot differences, 2 of a
// tiny pivot.
void nu_set_cub_int_coef_soe(nu_spline* bs, int count, const nu_cpoint* first, int a, int b,
                             int* status)
{
  *status = 0;
  if (!bs || !bs->node0) return;
  const int d = bs->dim;
  nu_cnode* C1 = bs->node0->next;
  if (count >= 1 && first) {
    Coefficients k(count);
    int setup = 0;
    nu_set_tri_diag_soe(count, bs->node0, k.alpha, k.beta, k.gamma, a, b, &setup);
    if (setup) *status = 1;
    nu_cnode* C2 = C1->next;
    const nu_cnode* CN2 = shifted(C1, count + 1);  // C_{N+2}
    // One equation has no neighbouring unknowns, so both known terms are subtracted and the rest
    // is divided by the diagonal.
    if (count == 1) {
      nu_V_aApbBpcC(1.0, first->P, -k.alpha[0], C1->Pw, -k.gamma[0], CN2->Pw, C2->Pw, d);
      nu_V_aA(1 / pivot(k.beta[0], 1, &setup), C2->Pw, C2->Pw, d);
      if (setup) *status = 2;
    } else {
      nu_cnode* c = C2;
      const nu_cpoint* p = first;
      for (int i = 0; i < count && p; ++i, c = c->next, p = p->next) nu_V_copy(p->P, c->Pw, d);
      // The known end points move to the right-hand side. For end code 3 the coefficients now
      // belong to C_0 and C_{n+2}, and this still works because C_1 and C_{n+1} hold copies of the
      // end points at this stage.
      nu_V_meq(k.alpha[0], C1->Pw, C2->Pw, d);
      nu_cnode* CN1 = const_cast<nu_cnode*>(shifted(C1, count));  // C_{N+1}
      nu_V_meq(k.gamma[count - 1], CN2->Pw, CN1->Pw, d);
      int solve = 0;
      nu_slv_tri_diag_cn(count, k.alpha, k.beta, k.gamma, C2, d, &solve);
      if (solve) *status = 2;
    }
  }
  const int n = bs->n;
  nu_cnode* c0 = bs->node0;
  // C_1 can take its true place only after the solve: it depends on C_2, and until now its slot
  // stood in for C_0.
  if (a == 3) {
    const double t0 = *c0->t, t1 = *c0->next->t, t2 = *c0->next->next->t;
    const double u = (t2 - t0) + (t1 - t0);
    // Evenly spaced knots give f = 2/3, so C_1 = (2 C_0 + C_2) / 3. These are the shares that were
    // folded into the first equation, and the two places must stay in agreement.
    const double f = u < NU_tol_mach ? 0.5 : (t2 - t0) / u;
    nu_V_aApbB(f, c0->Pw, 1 - f, C1->next->Pw, C1->Pw, d);
  }
  if (b == 3 && n >= 1) {
    nu_cnode* cn = bs->noden;               // C_n
    nu_cnode* cn1 = bs->noden->next;        // C_{n+1}
    nu_cnode* cn2 = bs->noden->next->next;  // C_{n+2}
    const double tn = *bs->noden->t, tn1 = *bs->noden->prev->t, tn2 = knotAt(bs->noden, -2);
    const double u = (tn - tn2) + (tn - tn1);
    const double f = u < NU_tol_mach ? 0.5 : (tn - tn2) / u;
    nu_V_aApbB(f, cn2->Pw, 1 - f, cn->Pw, cn1->Pw, d);
  }
}

nu_spline* nu_bs_cub_intp_cpl(const nu_cp_list* list, const double* T0, int a, const double* T1,
                              int b, unsigned knot_type, int* status)
{
  *status = 0;
  if (!list || list->n < 2 || !list->cp1) return nullptr;
  const int dim = interpolantDim(list, knot_type);
  if (dim < 1) return nullptr;
  std::vector<const double*> P;
  for (const nu_cpoint* p = list->cp1; p && static_cast<int>(P.size()) < list->n; p = p->next)
    P.push_back(p->P);
  if (static_cast<int>(P.size()) < 2) return nullptr;
  const int n = static_cast<int>(P.size()) - 1;
  // Two points without a given vector at either end need no solve; the result is the chord as a
  // cubic.
  if (n == 1 && std::abs(a) != 2 && std::abs(b) != 2) {
    nu_spline* line = cubicLine(P[0], P[1], dim);
    if (!line) *status = 2;
    return line;
  }
  std::vector<double> D0(static_cast<std::size_t>(dim), 0.0), Dn(static_cast<std::size_t>(dim), 0.0);
  // Missing or zero vectors fall back to code 0 here, before any decision that depends on a and b.
  a = resolveGiven(a, T0, D0.data(), dim);
  b = resolveGiven(b, T1, Dn.data(), dim);
  // Coinciding neighbours are refused before the spline is built, as they can give zero knot gaps
  // and have no chord direction. For knot type 3 the parameter value is left out of the distance.
  for (int i = 0; i < n; ++i)
    if (nu_v_dist2(P[i], P[i + 1], dim) < NU_tol_dist2) {
      *status = 2;
      return nullptr;
    }
  if (n == 1) {
    // Two points: the chord's direction at an end without a given tangent.
    double chord[3];
    nu_V_AmB(P[1], P[0], chord, dim);
    if (!nu_V_norm(chord, dim)) {
      *status = 3;
      return nullptr;
    }
    // Codes 0 and 1 need at least three points to estimate from, so with two points the chord
    // direction replaces them.
    if (a == 0 || a == 1) nu_V_copy(chord, D0.data(), dim);
    if (b == 0 || b == 1) nu_V_copy(chord, Dn.data(), dim);
  } else {
    if (a == 0 || a == 1) estimateTangent(a, 0, P, D0.data(), dim);
    if (b == 0 || b == 1) estimateTangent(b, 1, P, Dn.data(), dim);
  }
  nu_spline* bs = nu_bld_bs_kn(dim, nullptr, nullptr, 0, 3, n, 0, 0, 0);
  if (!bs) return nullptr;
  nu_set_bs_kn(bs, list->cp1, knot_type);
  const double gap0 = *bs->node0->next->t - *bs->node0->t;
  const double gapn = *bs->noden->t - *bs->noden->prev->t;
  // A unit direction becomes a derivative by the parameter. For |P1 - P0| = 5 and a gap of 0.25
  // the factor is 20, and the end step of gap / 3 then places C_1 at 5/3, a third of the chord,
  // whatever the knot spacing. A code -2 vector is scaled too, so its length acts as a multiple of
  // this speed.
  if (a != 3 && gap0 > NU_tol_mach) nu_V_aA(nu_v_dist(P[1], P[0], dim) / gap0, D0.data(), D0.data(), dim);
  if (b != 3 && gapn > NU_tol_mach)
    nu_V_aA(nu_v_dist(P[n], P[n - 1], dim) / gapn, Dn.data(), Dn.data(), dim);
  // Codes below 3, including -2, have a tangent by now and set their bit; code 3 leaves its C_1 or
  // C_{n+1} to be computed after the solve.
  nu_set_cub_end_coef_soe(bs, P[0], D0.data(), P[n], Dn.data(), (a < 3 ? 1 : 0) | (b < 3 ? 2 : 0));
  bs->node = bs->node0;
  int interior = 0;
  nu_set_cub_int_coef_soe(bs, n - 1, list->cp1->next, a, b, &interior);
  // Trouble in the set-up or in the solve is reported as 1, and the spline is still returned.
  if (interior) *status = 1;
  bs->node = bs->node0;
  return bs;
}

nu_spline* nu_bs_cub_intp(const nu_cp_list* list, const double* T0, int a, const double* T1, int b,
                          int* status)
{
  return nu_bs_cub_intp_cpl(list, T0, a, T1, b, 0, status);
}

nu_curve* nu_crv_cub_intp_cpl(const nu_cp_list* list, const double* T0, int a, const double* T1,
                              int b, unsigned knot_type, int* status)
{
  nu_spline* bs = nu_bs_cub_intp_cpl(list, T0, a, T1, b, knot_type, status);
  return bs ? nu_crv_bs(bs) : nullptr;
}

// Continues the knots beyond both ends with the spacing found at the opposite end, so that
// equations near the seam see the same knots as on a loop.
void nu_bsp_end_kn(nu_spline* bs)
{
  if (!bs || !bs->node0 || !bs->noden) return;
  const double first = *bs->node0->t, last = *bs->noden->t;
  nu_cnode* after = bs->noden;
  nu_cnode* before = bs->node0;
  // Each continued node needs a knot of its own.
  auto place = [](nu_cnode* c, const double* endKnot, double value) {
    // Writing through a knot shared with a neighbour or with the end node would move that one as
    // well, so a shared or missing knot is replaced by a new one.
    const bool shared = !c->t || c->t == endKnot || (c->prev && c->prev->t == c->t) ||
                        (c->next && c->next->t == c->t);
    if (shared)
      c->t = nu_bld_knot(value);
    else
      *c->t = value;
  };
  for (int k = 1; k < bs->m; ++k) {
    after = after->next;
    before = before->prev;
    if (!after || !before) return;
    // For knots 0, 1, 3, 4 the following knots become 5 and 7 and the preceding ones -1 and -3,
    // the same gaps shifted by the period 4.
    place(after, bs->noden->t, last + (knotAt(bs->node0, k) - first));
    place(before, bs->node0->t, first - (last - knotAt(bs->noden, -k)));
  }
}

// Needs at least three intervals for the cyclic solver, and the continued knots from
// nu_bsp_end_kn. The points are interpolated at the knots t_0 to t_{n-1}.
void nu_bsp_cub_coef(nu_spline* bs, const nu_cpoint* first, int* status)
{
  *status = 0;
  if (!bs || !bs->node0 || !first) return;
  const int n = bs->n, d = bs->dim;
  Coefficients k(n);
  int setup = 0;
  // Starting one node before the first makes equation 0 belong to t_0. Its unknowns are C_0, C_1
  // and C_2, where C_0 is the same point as C_n; that is the cyclic coupling.
  nu_set_tri_diag(n, bs->node0->prev, k.alpha, k.beta, k.gamma, &setup);
  if (setup) *status = 1;
  nu_cnode* C1 = bs->node0->next;
  nu_cnode* c = C1;
  for (int i = 0; i < n && first; ++i, c = c->next, first = first->next) nu_V_copy(first->P, c->Pw, d);
  int solve = 0;
  nu_slv_ctri_diag_cn(n, k.alpha, k.beta, k.gamma, C1, d, &solve);
  if (solve) *status = 2;
  nu_cnode* Cn = const_cast<nu_cnode*>(shifted(bs->node0, n));
  // The solve fills C_1 to C_n. The remaining three are copies, and the curve closes smoothly only
  // while they agree, so they must be renewed after any change to their sources.
  nu_V_copy(Cn->Pw, bs->node0->Pw, d);
  nu_V_copy(C1->Pw, Cn->next->Pw, d);
  nu_V_copy(C1->next->Pw, Cn->next->next->Pw, d);
}

nu_spline* nu_bsp_cub_intp_cpl(const nu_cp_list* list, unsigned knot_type, int* status)
{
  *status = 0;
  // Four entries give three intervals, the fewest the cyclic solver accepts. Only the first n
  // points enter the equations; at the last knot the curve returns to the first point, so the last
  // entry is met only if it repeats the first.
  if (!list || list->n < 4 || !list->cp1) return nullptr;
  const int dim = interpolantDim(list, knot_type), n = list->n - 1;
  if (dim < 1) return nullptr;
  for (const nu_cpoint* p = list->cp1; p->next; p = p->next)
    if (nu_v_dist2(p->P, p->next->P, dim) < NU_tol_dist2) {
      *status = 2;
      return nullptr;
    }
  nu_spline* bs = nu_bld_bs_kn(dim, nullptr, nullptr, 0, 3, n, 0, 2, 0);
  if (!bs) return nullptr;
  nu_set_bs_kn(bs, list->cp1, knot_type);
  // The order matters: the continued knots are derived from the knots just set, and the
  // coefficients read both.
  nu_bsp_end_kn(bs);
  nu_bsp_cub_coef(bs, list->cp1, status);
  bs->form = 2;
  bs->node = bs->node0;
  return bs;
}

nu_curve* nu_crvp_cub_intp_cpl(const nu_cp_list* list, unsigned knot_type, int* status)
{
  nu_spline* bs = nu_bsp_cub_intp_cpl(list, knot_type, status);
  if (!bs) return nullptr;
  nu_curve* crv = nu_crv_bs(bs);
  nu_set_form_crv_value(crv, 2);
  return crv;
}

namespace {

// A periodic spline's knots and control points by index, continued past
// both ends: t(i + n) = t(i) + T, C(j + n) = C(j).
struct PeriodicView {
  explicit PeriodicView(nu_spline* spline) : bs(spline), n(spline->n)
  {
    // Takes n + 1 knots but just n control points, since the later ones are copies. The entries
    // point into the spline, so writing through them changes it.
    for (nu_cnode* c = bs->node0; c; c = c->next) {
      if (static_cast<int>(knots.size()) <= n) knots.push_back(c);
      if (static_cast<int>(points.size()) < n) points.push_back(c);
    }
    period = *bs->noden->t - *bs->node0->t;
  }
  // The % operator keeps the sign of a negative index, hence the second step: for n = 5 the index
  // -1 gives 4.
  static int wrap(int i, int n) { return ((i % n) + n) % n; }
  double t(int i) const
  {
    const int k = wrap(i, n);
    // The difference i - k is an exact multiple of n and counts the turns. With n = 5 and period
    // 10, t(-1) is t(4) - 10.
    return *knots[static_cast<std::size_t>(k)]->t + period * ((i - k) / n);
  }
  double* C(int j) const { return points[static_cast<std::size_t>(wrap(j, n))]->Pw; }
  nu_spline* bs;
  int n;
  double period = 0;
  std::vector<nu_cnode*> knots;
  std::vector<nu_cnode*> points;
};

// A stretch with b below a runs across the seam: for n = 10, a = 8 and b = 1 it holds the four
// indices 8, 9, 0 and 1.
int stretchCount(int a, int b, int n) { return b >= a ? b - a + 1 : n - a + 1 + b; }

// The coefficients of the equation of the point at knot k (the cubic
// B-spline values there), with the status of a tiny denominator.
void equationAt(const PeriodicView& v, int k, double* alpha, double* beta, double* gamma, int* status)
{
  // The same coefficients as in nu_set_tri_diag_soe, but read by wrapped index, so a stretch
  // across the seam needs no special case. They multiply C_k, C_{k+1} and C_{k+2}.
  const double tm2 = v.t(k - 2), tm1 = v.t(k - 1), t0 = v.t(k), tp1 = v.t(k + 1), tp2 = v.t(k + 2);
  const double d1 = guarded((tp1 - tm1) * (tp1 - tm2), 1, status);
  const double d2 = guarded((tp1 - tm1) * (tp2 - tm1), 2, status);
  *alpha = (tp1 - t0) * (tp1 - t0) / d1;
  *beta = (t0 - tm1) * (tp2 - t0) / d2 + (tp1 - t0) * (t0 - tm2) / d1;
  *gamma = (t0 - tm1) * (t0 - tm1) / d2;
}

// Copies the continued control points C_n .. C_{n+2} from C_0 .. C_2.
void copyPeriodicPoints(nu_spline* bs, int width)
{
  nu_cnode* from = bs->node0;
  for (nu_cnode* to = bs->noden; to && from; to = to->next, from = from->next) nu_V_copy(from->Pw, to->Pw, width);
}

}  // namespace

void nu_bsp_set_new_kn(nu_spline* bs, int a, int b, const nu_cp_list* points)
{
  if (!bs || !bs->node0 || !points || !points->cp1 || bs->n < 3) return;
  const int n = bs->n, e = stretchCount(a, b, n), d = bs->dim;
  if (e < 1 || e > n) return;
  PeriodicView v(bs);
  // Both bounds are read before any knot is written, because the view reads the live knots.
  const double ts = v.t(a - 1), te = v.t(a + e);
  std::vector<double> Xs(static_cast<std::size_t>(d)), Xe(static_cast<std::size_t>(d));
  nu_eval_bs_0(ts, bs, Xs.data());
  nu_eval_bs_0(te, bs, Xe.data());
  if (e == n) {
    // The whole loop: the last new point closes it at both ends.
    const nu_cpoint* last = points->cp1;
    for (int j = 1; j < e && last->next; ++j) last = last->next;
    nu_V_copy(last->P, Xs.data(), d);
    nu_V_copy(last->P, Xe.data(), d);
  }
  std::vector<double> chord;  // d_1 .. d_e, then d_total
  const double* previous = Xs.data();
  double total = 0;
  const nu_cpoint* p = points->cp1;
  for (int j = 0; j < e && p; ++j, p = p->next) {
    total += nu_v_dist(previous, p->P, d);
    chord.push_back(total);
    previous = p->P;
  }
  // No knot has been changed up to here, so a list that is too short, or points that all coincide,
  // leave the spline as it was.
  if (static_cast<int>(chord.size()) < e) return;
  total += nu_v_dist(previous, Xe.data(), d);
  if (total <= 0) return;
  const double L = te - ts;
  for (int j = 1; j <= e; ++j) {
    const int k = a - 1 + j;
    // The new knots divide the range in proportion to chord length. With ts = 2, te = 6 and
    // distances 1, 2, 1 the sums are 1 and 3 out of 4, and the two knots become 3 and 5.
    double value = ts + L * chord[static_cast<std::size_t>(j - 1)] / total;
    const int index = PeriodicView::wrap(k, n);
    // A knot beyond the seam is stored one period lower: for n = 5 and period 10, k = 6 with value
    // 12.5 becomes index 1 with value 2.5.
    value -= v.period * ((k - index) / n);
    *v.knots[static_cast<std::size_t>(index)]->t = value;
  }
  *bs->noden->t = *bs->node0->t + v.period;
  // The knots outside the range are derived from the inner ones and would be out of date now.
  nu_bsp_end_kn(bs);
}

void nu_bsp_mod_coef(nu_spline* bs, int a, int b, const nu_cp_list* points, int* status)
{
  *status = 0;
  if (!bs || !bs->node0 || !points || !points->cp1) return;
  // The width includes the weight of a rational spline. The equations are linear in homogeneous
  // coordinates, so spline and points must both be in that form when this runs.
  const int n = bs->n, e = stretchCount(a, b, n), width = nu_bs_width(bs);
  if (e <= 0 || e > n || n <= 2) return;
  PeriodicView v(bs);
  Coefficients k(e);
  int setup = 0;
  for (int j = 0; j < e; ++j) equationAt(v, a + j, &k.alpha[j], &k.beta[j], &k.gamma[j], &setup);
  if (setup) *status = 1;
  // The unknowns C_{a+1} .. C_{a+e} on a scratch chain.
  nu_spline* work = nu_bld_bs_kn(width, nullptr, nullptr, 0, 1, e > 1 ? e - 1 : 1, 0, 0, 1);
  if (!work) return;
  nu_cnode* c = work->node0;
  const nu_cpoint* p = points->cp1;
  for (int j = 0; j < e && p; ++j, c = c->next, p = p->next) nu_V_copy(p->P, c->Pw, width);
  int solve = 0;
  if (e == 1) {
    double* X = work->node0->Pw;
    // With a single unknown, C_{a+1}, both neighbours are known and go to the right-hand side.
    nu_V_meq(k.alpha[0], v.C(a), X, width);
    nu_V_meq(k.gamma[0], v.C(a + 2), X, width);
    nu_V_aA(1 / pivot(k.beta[0], 1, &solve), X, X, width);
  } else if (e == n) {
    // When the whole loop changes, C_a is itself the last unknown, so the end terms belong to the
    // matrix and the cyclic solver takes them.
    nu_slv_ctri_diag_cn(e, k.alpha, k.beta, k.gamma, work->node0, width, &solve);
  } else {
    // For a partial stretch the control points on either side, C_a and C_{a+e+1}, keep their
    // values and act as the boundary of the system.
    nu_V_meq(k.alpha[0], v.C(a), work->node0->Pw, width);
    nu_cnode* last = const_cast<nu_cnode*>(shifted(work->node0, e - 1));
    nu_V_meq(k.gamma[e - 1], v.C(a + e + 1), last->Pw, width);
    nu_slv_tri_diag_cn(e, k.alpha, k.beta, k.gamma, work->node0, width, &solve);
  }
  if (solve) *status = 2;
  c = work->node0;
  for (int j = 0; j < e; ++j, c = c->next) nu_V_copy(c->Pw, v.C(a + 1 + j), width);
  nu_db_bs(&work);
  // The view writes to C_0 to C_{n-1} only, so the copies behind the seam must follow.
  copyPeriodicPoints(bs, width);
}

void nu_bsp_cub_mod_seg(nu_bsp_mod* mod)
{
  if (!mod) return;
  mod->status = 0;
  nu_spline* bs = mod->bs;
  if (!bs || !bs->node0 || !mod->points) return;
  bs->node = const_cast<nu_cnode*>(shifted(bs->node0, mod->a - 1));
  if (!bs->node) bs->node = bs->node0;
  const int e = stretchCount(mod->a, mod->b, bs->n);
  // New knots come first: their chord lengths are measured between ordinary points, before the
  // switch to homogeneous form, and the equations below need the final knots.
  if (mod->new_knots) nu_bsp_set_new_kn(bs, mod->a, mod->b, mod->points);
  const bool real = bs->rat == 1;
  if (real) {
    nu_bs_to_hom(bs);
    // The caller's list is converted in place together with the spline, and both are converted
    // back after the solve.
    nu_cpt_hom_real(1, mod->points->cp1, e, bs->dim);
  }
  int status = 0;
  nu_bsp_mod_coef(bs, mod->a, mod->b, mod->points, &status);
  // Set-up and pivot trouble are not told apart here; both give 1.
  if (status) mod->status = 1;
  if (real) {
    nu_cpt_hom_real(0, mod->points->cp1, e, bs->dim);
    nu_bs_to_real(bs);
  }
  // The stored box belongs to the old control points, so it is dropped.
  nu_db_mmbox(&bs->box, bs->dim);
  bs->node = bs->node0;
}
