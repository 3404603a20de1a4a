/*
 * Sorts each spline into line, circle or conic piece, in that order of preference, and calls the
 * solver for the pair. The solvers take the line or the general Bezier first, so when that is B
 * the arguments are exchanged and swap is passed as 1, which keeps s on A in the results.
 */
#include "nurbs/cci/closed_form_splines.h"

#include "nurbs/cci/conic_pairs.h"
#include "nurbs/cci/line_line.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"

namespace {

bool isLine(const nu_spline* bs)
{
  // Type LINE is accepted whatever the degree, span count or weights.
  return (bs->m == 1 && bs->n == 1 && bs->rat == 0) || bs->ctype == NU_LINE;
}

bool isCircle(const nu_spline* bs) { return bs->ctype == NU_CIRCLE; }

// A quadratic one-span spline with three non-collinear control points;
// *failed when the collinearity test failed.
bool isConicPiece(const nu_spline* bs, bool* failed)
{
  if (bs->n != 1 || bs->m != 2) return false;
  double P[3][3] = {};
  const nu_cnode* c = bs->node0;
  for (int i = 0; i < 3; ++i, c = c->next) {
    if (!c || !c->Pw) return false;
    // Only rat -1 stores coordinates multiplied by the weight: (4, 2) with weight 2 becomes (2,
    // 1). A zero weight leaves them undivided.
    const double w = bs->rat == -1 && c->Pw[bs->dim] != 0 ? c->Pw[bs->dim] : 1.0;
    for (int k = 0; k < bs->dim && k < 3; ++k) P[i][k] = c->Pw[k] / w;
  }
  int coincident = 0;
  const int answer = nu_q_3pt_colin(P[0], P[1], P[2], bs->dim, &coincident);
  // A failed test also returns false, so callers must look at *failed before taking the answer as
  // "not a conic".
  if (answer < 0) *failed = true;
  return answer == 0;
}

}  // namespace

int nu_x_bs_bs_spec(nu_spline* A, nu_spline* B, nu_ccxh* header, int* err)
{
  *err = 0;
  if (!A || !B || !header) return 0;
  A->node = A->node0;
  B->node = B->node0;
  bool failed = false;
  int status = 0, handled = 0;
  const bool singleSpans = A->n == 1 && B->n == 1;
  if (isLine(A)) {
    if (isLine(B))
      handled = nu_x_line_line(A, B, header);
    else if (isCircle(B))
      handled = nu_x_line_cir(A, B, header, 0, &status);
    else if (isConicPiece(B, &failed))
      handled = nu_x_line_conic(A, B, header, 0, &status);
  } else if (isCircle(A)) {
    if (isLine(B))
      handled = nu_x_line_cir(B, A, header, 1, &status);
    else if (isCircle(B))
      handled = nu_x_cir_cir(A, B, header, &status);
    else if (singleSpans)
      handled = nu_x_Bez_conic(B, A, header, 1, &status);
  } else if (isLine(B)) {
    if (isConicPiece(A, &failed)) handled = nu_x_line_conic(B, A, header, 1, &status);
  } else if (singleSpans) {
    // B is tried as the conic first; A gets its turn only when B's test gave a clear no.
    if (isConicPiece(B, &failed))
      handled = nu_x_Bez_conic(A, B, header, 0, &status);
    else if (!failed && isConicPiece(A, &failed))
      handled = nu_x_Bez_conic(B, A, header, 1, &status);
  }
  if (failed) {
    *err = 2;
    return 0;
  }
  if (status) *err = 2;
  return handled;
}
