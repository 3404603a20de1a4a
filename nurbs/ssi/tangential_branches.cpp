/*
 * Finds the directions along which two touching surfaces stay together to second order, and
 * converts space directions to parameter directions. Both height forms are taken over one frame
 * built from A, so their coefficients can be subtracted and the difference solved as a homogeneous
 * quadratic.
 */
#include "nurbs/ssi/tangential_branches.h"

#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_derivative_maps.h"

#include <cmath>

namespace {

// The 5 x 5 pointer table (index 5 i + j) the derivative maps read, from a
// linked second-order table.
void pointerTable(const nu_snode* S, double** table)
{
  // Entries above second order stay null; the linked nodes up to second order must exist, since
  // they are followed unchecked. The mixed partial sits at 5 * 1 + 1 = 6.
  for (int q = 0; q < 25; ++q) table[q] = nullptr;
  table[0] = S->Pw;
  table[5] = S->unext->Pw, table[1] = S->vnext->Pw;
  table[10] = S->unext->unext->Pw, table[6] = S->unext->vnext->Pw, table[2] = S->vnext->vnext->Pw;
}

// The coefficients (L, M, N) of the surface's height form over the frame.
bool heightForm(const nu_snode* S, const double* e1, const double* e2, const double* n, double* LMN)
{
  double* table[25];
  pointerTable(S, table);
  double rows[3][3] = {};
  double* out[3] = {rows[0], rows[1], rows[2]};
  if (!nu_der2_srf_tan_fr(table, e1, e2, n, out)) return false;
  LMN[0] = rows[2][0], LMN[1] = rows[1][1], LMN[2] = rows[0][2];
  return true;
}

double negligible(double c) { return std::fabs(c) < 100 * NU_tol_mach ? 0.0 : c; }

// x e1 + y e2, normalised.
bool frameDirection(const double* r, const double* e1, const double* e2, double* d)
{
  nu_V_aApbB(r[0], e1, r[1], e2, d, 3);
  return nu_V_norm(d, 3);
}

void clear(double* d) { d[0] = d[1] = d[2] = 0; }

}  // namespace

int nu_dir_xsrf_tan(const nu_snode* SA, const nu_snode* SB, double* d1, double* d2, int* err)
{
  *err = 0;
  clear(d1), clear(d2);
  double NA[3], NB[3], n[3], e1[3], e2[3];
  nu_V_AxB(SA->unext->Pw, SA->vnext->Pw, NA);
  nu_V_AxB(SB->unext->Pw, SB->vnext->Pw, NB);
  if (!nu_V_basis_3d(NA, n, e2, e1)) {
    *err = 1;
    return 0;
  }
  const bool opposite = nu_v_dot(NA, NB, 3) < 0;
  double A[3], B[3];
  // B is measured against A's normal n even when its own points the other way, so both heights
  // have the same sign convention.
  if (!heightForm(SA, e1, e2, n, A) || !heightForm(SB, e1, e2, n, B)) {
    *err = 1;
    return 0;
  }
  const double f = negligible(A[0] - B[0]), h = negligible(2 * (A[1] - B[1])), g = negligible(A[2] - B[2]);
  double r1[2], r2[2];
  const int m = nu_slv_quad_hom_tol(f, h, g, NU_tol_machsqrt, r1, r2);
  if (m != 1 && m != 2) return m;
  if (!frameDirection(r1, e1, e2, d1) || !frameDirection(m == 2 ? r2 : r1, e1, e2, d2)) {
    clear(d1), clear(d2);
    *err = 1;
    return 0;
  }
  if (m == 1) return 1;
  // Order the two branches by the sign of the form's cross term along the
  // first root, seen from A's side.
  double q = 2 * (f - g) * r1[0] * r1[1] + h * (r1[1] * r1[1] - r1[0] * r1[0]);
  if (opposite) q = -q;
  // With f = 1, h = 0, g = -1 the roots are e1 + e2 (q > 0) and e1 - e2 (q < 0). The swap puts e1
  // - e2 first whichever root the solver lists first; opposite normals reverse that.
  if (q >= 0)
    for (int k = 0; k < 3; ++k) std::swap(d1[k], d2[k]);
  double gap[3];
  nu_V_AmB(d1, d2, gap, 3);
  if (nu_v_len(gap, 3) > NU_tol_ortho) return 2;
  nu_V_aApbB(0.5, d1, 0.5, d2, d1, 3);
  if (!nu_V_norm(d1, 3)) {
    clear(d1), clear(d2);
    *err = 1;
    return 0;
  }
  nu_V_copy(d1, d2, 3);
  return 1;
}

void nu_dV_to_dpV(const nu_snode* S, const double* dV, double* dpV, int unit, int* err)
{
  *err = 0;
  const double* Su = S->unext->Pw;
  const double* Sv = S->vnext->Pw;
  double n[3], across_u[3], across_v[3];
  nu_V_AxB(Su, Sv, n);
  nu_V_AxB(Su, n, across_u);
  nu_V_AxB(Sv, n, across_v);
  const double den_v = nu_v_dot(Sv, across_u, 3), den_u = nu_v_dot(Su, across_v, 3);
  if (den_u == 0 || den_v == 0) {
    *err = 1;
    return;
  }
  // across_u is perpendicular to Su and to the normal, so its product with dV isolates the Sv
  // part; across_v does the same for Su. For Su = (2,0,0), Sv = (0,1,0), dV = (4,3,5) this gives
  // 8/4 = 2 and -12/-4 = 3, the normal part 5 dropping out.
  double d[2] = {nu_v_dot(dV, across_v, 3) / den_u, nu_v_dot(dV, across_u, 3) / den_v};
  if (unit) {
    const double len = std::hypot(d[0], d[1]);
    // The negated comparison also catches a NaN length, and dpV is written only after this check.
    if (!(len > 0) || !std::isfinite(len)) {
      *err = 1;
      return;
    }
    d[0] /= len, d[1] /= len;
  }
  dpV[0] = d[0], dpV[1] = d[1];
}
