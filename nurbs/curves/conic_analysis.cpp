/*
 * Classifies a quadratic span from its three control points and weights, then derives centre,
 * axes, foci and vertices in closed form from the legs A and B. nu_q_sp_pro fills the record. The
 * nu_pro_ functions reach it through typed, which refills it when the spline or its current node
 * differs and gives up when the type does not match. The nu_set_pro_ functions add a key to that
 * geometry, and nu_pro_conic picks among them by type. nu_carc_prl stands apart, working straight
 * from the nodes without record or classification.
 */
#include "nurbs/curves/conic_analysis.h"

#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"

#include <cmath>
#include <cstring>

namespace {

// The three control points of the span from c on, in real coordinates.
void readControlPoints(const nu_spline* span, const nu_cnode* c, nu_sp_pro* pro)
{
  const int d = span->dim;
  for (int i = 0; i < 3; ++i, c = c->next) {
    double* P = pro->cp[i];
    // Clearing first leaves z = 0 for a 2-D spline, so the later vector work can use three
    // components for either dimension.
    std::memset(P, 0, sizeof pro->cp[i]);
    const double w = span->rat ? c->Pw[d] : 1.0;
    // Only rat == -1 stores coordinates multiplied by the weight; otherwise they are taken as they
    // stand. A zero weight skips the division.
    for (int k = 0; k < d; ++k) P[k] = span->rat == -1 && w != 0.0 ? c->Pw[k] / w : c->Pw[k];
    P[3] = w;
  }
}

// Needs cp filled. Quarter circle (1,0), (1,1), (0,1) with weights 1, √½, 1: A = (0,-1), B =
// (-1,0), AA = BB = 1, AB = 0, CC = 2, so e = 1/2, k = 1, X = 1, g = 1 and h = 1.
void fillShapeValues(nu_sp_pro* pro)
{
  double* P0 = pro->cp[0];
  double* P1 = pro->cp[1];
  double* P2 = pro->cp[2];
  nu_V_AmB(P0, P1, pro->leg0, 3);
  nu_V_AmB(P2, P1, pro->leg2, 3);
  const double* A = pro->leg0;
  const double* B = pro->leg2;
  pro->w0 = P0[3];
  pro->w1 = P1[3];
  pro->w2 = P2[3];
  pro->dot_aa = nu_v_dot(A, A, 3);
  pro->dot_ab = nu_v_dot(A, B, 3);
  pro->dot_bb = nu_v_dot(B, B, 3);
  double v[3];
  nu_V_AmB(A, B, v, 3);
  pro->len_cc = nu_v_dot(v, v, 3);
  nu_V_ApB(A, B, v, 3);
  pro->len_dd = nu_v_dot(v, v, 3);
  pro->shape = pro->w0 * pro->w2 / (4 * pro->w1 * pro->w1);
  pro->shape_k = 4 * pro->shape - 1;
  pro->cross2 = pro->dot_aa * pro->dot_bb - pro->dot_ab * pro->dot_ab;
  pro->gsum = pro->dot_ab + pro->shape * pro->len_cc;
  pro->hprod = pro->shape_k * pro->cross2;
  pro->det = pro->dot_ab * pro->dot_ab - pro->dot_aa * pro->dot_bb;
}

// The sign of k separates the conics: equal weights give e = 1/4 and k = 0, a parabola; a smaller
// middle weight gives k > 0, a larger one k < 0.
int classify(nu_sp_pro* pro)
{
  // det is minus the squared length of A x B, so it vanishes when the control points are collinear
  // and span no plane.
  if (std::fabs(pro->det) < NU_tol_mach10) return 0;
  if (pro->dim == 3) {
    nu_V_AxB(pro->leg2, pro->leg0, pro->nrm);
    if (nu_v_len(pro->nrm, 3) < NU_tol_mach || !nu_V_norm(pro->nrm, 3)) return 0;
  } else {
    nu_V_set3(pro->nrm, 0.0, 0.0, nu_v_wedge(pro->leg0, pro->leg2) > 0 ? 1.0 : -1.0);
  }
  const double k = pro->shape_k;
  if (k > NU_tol_dist2) {
    const double g = pro->gsum;
    // The squared semi-axes come from the roots of x² - 2g x + h = 0. The roots coincide when h =
    // g², which makes the axes equal and the ellipse a circle.
    return std::fabs(1 - pro->hprod / (g * g)) < NU_tol_dist ? 3 : 4;
  }
  return k < -NU_tol_dist2 ? 5 : 2;
}

// The record for the spline's current span, re-filled when its key
// differs; scratch is used when pro is null.
nu_sp_pro* current(nu_spline* bs, nu_sp_pro* pro, nu_sp_pro* scratch)
{
  if (!pro) {
    nu_q_sp_pro(bs, scratch);
    return scratch;
  }
  // The key is read before anything is written, so a caller's record must have been zeroed or
  // filled before its first use.
  if (pro->bs != bs || pro->node != bs->node) nu_q_sp_pro(bs, pro);
  return pro;
}

// The current record when the spline's span is of the given type, else null.
const nu_sp_pro* typed(nu_spline* bs, nu_sp_pro* pro, nu_sp_pro* scratch, int type)
{
  // The result may point into scratch, which therefore has to outlive its use.
  if (!bs) return nullptr;
  const nu_sp_pro* p = current(bs, pro, scratch);
  return p->type == type ? p : nullptr;
}

// The axis direction of the ellipse or hyperbola for the root lambda.
int axisDirection(const nu_sp_pro* p, double lambda, double* dir)
{
  // Solves a singular 2 x 2 system for dir = r A + o B, taking the row with the larger diagonal
  // entry so that a nearly vanishing row is not used. n2 is the squared length of that
  // combination, used to normalise it.
  const double X = p->cross2;
  const double l = (2 * p->shape - 1) * X;
  const double m = lambda * p->dot_aa - (X + l);
  const double q = lambda * p->dot_bb - (X + l);
  const double lp = l - p->dot_ab * lambda;
  double o, r;
  if (std::fabs(m) >= std::fabs(q)) {
    o = m;
    r = lp;
  } else {
    o = lp;
    r = q;
  }
  const double n2 = 2 * p->dot_ab * o * r + p->dot_aa * r * r + p->dot_bb * o * o;
  if (!(n2 > 0)) return 0;
  nu_V_aApbB(r / std::sqrt(n2), p->leg0, o / std::sqrt(n2), p->leg2, dir, 3);
  return 1;
}

// Turns dir to point from the centre towards P2's side.
void towardsEnd(const double* centre, const double* P2, double* dir)
{
  // On a tie dir is turned as well.
  if (nu_v_dot(centre, dir, 3) >= nu_v_dot(P2, dir, 3)) nu_V_neg(dir, dir, 3);
}

// The centre P1 + kappa (A + B) of an ellipse or hyperbola; kappa = 2e / k.
double centreOf(const nu_sp_pro* p, double* C)
{
  // The division relies on classify having kept |k| above NU_tol_dist2 for types 4 and 5; towards
  // a parabola the centre runs off to infinity.
  const double kappa = 2 * p->shape / p->shape_k;
  double sum[3];
  nu_V_ApB(p->leg0, p->leg2, sum, 3);
  nu_V_ApbB(p->cp[1], kappa, sum, C, 3);
  return kappa;
}

// A null out means the caller does not want that value. Only dim components are written, so a 2-D
// point's third component stays as it was.
void copyOut(const double* x, double* out, int dim)
{
  if (out) nu_V_copy(x, out, dim);
}

}  // namespace

int nu_q_sp_pro(nu_spline* bs, nu_sp_pro* pro)
{
  if (!pro) return 0;
  // The key is set right after clearing, so a span that fails below is remembered as type 0 and
  // not analysed again while the key matches.
  std::memset(pro, 0, sizeof *pro);
  if (!bs) return 0;
  pro->bs = bs;
  pro->node = bs->node;
  pro->dim = bs->dim;
  // A line gets only its key, dim and type; the control points and shape values stay zero.
  if (bs->m == 1) return pro->type = 1;
  if (bs->m != 2 || bs->dim < 2 || bs->dim > 3) return 0;
  nu_spline* span = bs;
  nu_spline* bez = nullptr;
  if (bs->n != 1) {
    bez = nu_bs_sp_to_Bez(bs, nullptr);
    if (!bez) return 0;
    span = bez;
  }
  const nu_cnode* c = span->node0;
  if (!c || !c->next || !c->next->next || !c->next->next->Pw) {
    nu_Bez_ret(&bez);
    return 0;
  }
  readControlPoints(span, c, pro);
  // The knots, like the control points, must be read before the Bezier goes back to its pool,
  // because span may be that Bezier.
  pro->t0 = *span->node0->t;
  pro->t1 = *span->noden->t;
  nu_Bez_ret(&bez);
  fillShapeValues(pro);
  return pro->type = classify(pro);
}

int nu_type_conic(nu_spline* bs)
{
  nu_sp_pro scratch;
  return nu_q_sp_pro(bs, &scratch);
}

int nu_pro_cir(nu_spline* bs, nu_sp_pro* pro, double* centre, double* radius, double* normal)
{
  nu_sp_pro scratch;
  const nu_sp_pro* p = typed(bs, pro, &scratch, 3);
  if (!p) return 0;
  double u[3];
  // u is the part of B perpendicular to A, the tangent direction at P0, so the centre lies on the
  // line from P0 along u.
  nu_V_ApbB(p->leg2, -p->dot_ab / p->dot_aa, p->leg0, u, 3);
  if (!nu_V_norm(u, 3)) return 0;
  double chord[3];
  nu_V_AmB(p->cp[2], p->cp[0], chord, 3);
  // r is where that line meets the normal at P2, from (C - P2).B = 0. Its sign depends on u, hence
  // the absolute value for the radius.
  const double r = nu_v_dot(p->leg2, chord, 3) / nu_v_dot(p->leg2, u, 3);
  double C[3];
  nu_V_ApbB(p->cp[0], r, u, C, 3);
  copyOut(C, centre, p->dim);
  if (radius) *radius = std::fabs(r);
  copyOut(p->nrm, normal, 3);
  return 1;
}

int nu_pro_prb(nu_spline* bs, nu_sp_pro* pro, double* focus, double* vertex, double* normal,
               int* status)
{
  if (status) *status = 0;
  nu_sp_pro scratch;
  const nu_sp_pro* p = typed(bs, pro, &scratch, 2);
  if (!p || p->len_dd <= 0) return 0;
  const double DD = p->len_dd;
  double F[3], V[3];
  // Example: (-1,1), (0,-1), (1,1) is y = x². AA = BB = 5, AB = 3 and DD = 16 give focus (0, 1/4);
  // below, a = b = 1/2 gives vertex (0,0).
  nu_V_aApbB(p->dot_bb / DD, p->leg0, p->dot_aa / DD, p->leg2, F, 3);
  nu_V_ApB(p->cp[1], F, F, 3);
  const double a = (p->dot_ab + p->dot_bb) / DD, b = (p->dot_aa + p->dot_ab) / DD;
  nu_V_aApbB(a * a, p->leg0, b * b, p->leg2, V, 3);
  nu_V_ApB(p->cp[1], V, V, 3);
  copyOut(F, focus, p->dim);
  copyOut(V, vertex, p->dim);
  copyOut(p->nrm, normal, 3);
  return 1;
}

int nu_pro_ell(nu_spline* bs, nu_sp_pro* pro, double* centre, double* focus1, double* focus2,
               double* major, double* minor, double* a, double* b, double* normal, int* status)
{
  // Status stays 0 when the span is not an ellipse and becomes 1 when it is one but its axes
  // cannot be computed.
  if (status) *status = 0;
  nu_sp_pro scratch;
  const nu_sp_pro* p = typed(bs, pro, &scratch, 4);
  if (!p) return 0;
  double C[3];
  const double kappa = centreOf(p, C);
  const double g = p->gsum, h = p->hprod;
  const double beta = std::sqrt(std::fabs(g * g - h));
  // g is positive for k > 0, so g + beta loses no digits; the smaller root follows from the
  // product h. The smaller root gives the longer axis. Example: (2,0), (2,1), (0,1) with weights
  // 1, √½, 1 has g = 2.5, h = 4, roots 1 and 4, d = 4, hence semi-axes 2 and 1.
  const double lambda2 = g + beta, lambda1 = h / lambda2;
  const double d = kappa * p->cross2;
  // Written as a negated comparison so that a NaN fails too.
  if (!(d / lambda1 > 0) || !(d / lambda2 > 0)) {
    if (status) *status = 1;
    return 0;
  }
  const double sa = std::sqrt(d / lambda1), sb = std::sqrt(d / lambda2);
  double dir1[3], dir2[3];
  if (!axisDirection(p, lambda1, dir1) || !axisDirection(p, lambda2, dir2)) {
    if (status) *status = 1;
    return 0;
  }
  // Only the major direction is oriented; the minor vertex may fall on either side.
  towardsEnd(C, p->cp[2], dir1);
  double V1[3], V2[3], F1[3], F2[3];
  nu_V_ApbB(C, sa, dir1, V1, 3);
  nu_V_ApbB(C, sb, dir2, V2, 3);
  const double f = std::sqrt(std::fabs(sa * sa - sb * sb));
  nu_V_ApbB(C, f, dir1, F1, 3);
  nu_V_ApbB(C, -f, dir1, F2, 3);
  copyOut(C, centre, p->dim);
  copyOut(F1, focus1, p->dim);
  copyOut(F2, focus2, p->dim);
  copyOut(V1, major, p->dim);
  copyOut(V2, minor, p->dim);
  if (a) *a = sa;
  if (b) *b = sb;
  copyOut(p->nrm, normal, 3);
  return 1;
}

int nu_pro_hyp(nu_spline* bs, nu_sp_pro* pro, double* centre, double* focus, double* vertex,
               double* a, double* plus, double* minus, double* normal, int* status)
{
  if (status) *status = 0;
  nu_sp_pro scratch;
  const nu_sp_pro* p = typed(bs, pro, &scratch, 5);
  if (!p) return 0;
  double C[3];
  const double kappa = centreOf(p, C);
  const double g = p->gsum, h = p->hprod;
  const double root = std::sqrt(std::fabs(g * g - h));
  // With h < 0 the roots have opposite signs and the negative one is needed. For g > 0 it is taken
  // from the product, since g - root would cancel.
  const double c = g > 0 ? h / (g + root) : g - root;
  double dir[3];
  if (!(kappa * p->cross2 / c > 0) || !axisDirection(p, c, dir)) {
    if (status) *status = 1;
    return 0;
  }
  const double sa = std::sqrt(kappa * p->cross2 / c);
  // Must come before V is formed: it selects the branch on P2's side.
  towardsEnd(C, p->cp[2], dir);
  double V[3], f[3];
  nu_V_ApbB(C, sa, dir, V, 3);
  nu_V_AmB(p->cp[2], V, f, 3);
  // An end point lying on the vertex says nothing about the opening, so the other end is used.
  if (nu_v_len(f, 3) < NU_tol_dist2) nu_V_AmB(p->cp[0], V, f, 3);
  const double eta = std::fabs(nu_v_dot(f, dir, 3));
  const double den = eta * (eta + 2 * sa);
  if (!(den > 0)) {
    if (status) *status = 1;
    return 0;
  }
  // l is (b/a)², from putting the end point into the hyperbola's equation. Example: x² - y² = 1
  // with end (5/4, 3/4) has eta = 1/4, den = 9/16 and squared offset 9/16, so l = 1, b = 1 and the
  // focus lies √2 from the centre.
  const double l = (nu_v_dot(f, f, 3) - eta * eta) / den;
  const double sb = sa * std::sqrt(std::fabs(l));
  double conj[3];
  if (p->dim == 3) {
    double axb[3];
    nu_V_AxB(p->leg0, p->leg2, axb);
    if (nu_v_len(axb, 3) < NU_tol_mach) return 0;
    nu_V_norm(axb, 3);
    nu_V_AxB(axb, dir, conj);
  } else {
    nu_V_set3(conj, -dir[1], dir[0], 0.0);
  }
  double F[3], Pp[3], Pm[3];
  nu_V_ApbB(C, sa * std::sqrt(std::fabs(l + 1)), dir, F, 3);
  nu_V_ApbB(V, sb, conj, Pp, 3);
  nu_V_ApbB(V, -sb, conj, Pm, 3);
  copyOut(C, centre, p->dim);
  copyOut(F, focus, p->dim);
  copyOut(V, vertex, p->dim);
  if (a) *a = sa;
  copyOut(Pp, plus, p->dim);
  copyOut(Pm, minus, p->dim);
  copyOut(p->nrm, normal, 3);
  return 1;
}

namespace {

// The key fields of a description (the geometry is already written).
void describe(nu_spline* bs, nu_pro_key* key)
{
  key->dim = bs->dim;
  key->bs = bs;
  key->node = bs->node;
}

}  // namespace

int nu_set_pro_cir(nu_spline* bs, nu_sp_pro* pro, nu_cir_pro* out)
{
  // The nu_pro_ functions write their results only once everything has succeeded, so a failure
  // leaves out unchanged.
  if (!out || !nu_pro_cir(bs, pro, out->centre, &out->radius, out->key.nrm)) return 0;
  describe(bs, &out->key);
  return 1;
}

int nu_set_pro_prb(nu_spline* bs, nu_sp_pro* pro, nu_prb_pro* out, int* status)
{
  if (!out || !nu_pro_prb(bs, pro, out->focus, out->vertex, out->key.nrm, status)) return 0;
  describe(bs, &out->key);
  return 1;
}

int nu_set_pro_ell(nu_spline* bs, nu_sp_pro* pro, nu_ell_pro* out, int* status)
{
  if (!out || !nu_pro_ell(bs, pro, out->centre, out->focus1, out->focus2, out->major, out->minor,
                          &out->a, &out->b, out->key.nrm, status))
    return 0;
  describe(bs, &out->key);
  return 1;
}

int nu_set_pro_hyp(nu_spline* bs, nu_sp_pro* pro, nu_hyp_pro* out, int* status)
{
  if (!out || !nu_pro_hyp(bs, pro, out->centre, out->focus, out->vertex, &out->a, out->plus,
                          out->minus, out->key.nrm, status))
    return 0;
  describe(bs, &out->key);
  return 1;
}

int nu_pro_conic(nu_spline* bs, nu_conic_pro* out, int* status)
{
  if (status) *status = 0;
  if (!out) return 0;
  // Zeroing leaves a null key on failure and a zero third component in 2-D points.
  std::memset(out, 0, sizeof *out);
  nu_sp_pro pro;
  // The record now carries the current key, so the call chosen below reuses it instead of
  // analysing again.
  const int type = nu_q_sp_pro(bs, &pro);
  int ok = 0;
  switch (type) {
  case 2: ok = nu_set_pro_prb(bs, &pro, &out->prb, status); break;
  case 3: ok = nu_set_pro_cir(bs, &pro, &out->cir); break;
  case 4: ok = nu_set_pro_ell(bs, &pro, &out->ell, status); break;
  case 5: ok = nu_set_pro_hyp(bs, &pro, &out->hyp, status); break;
  default: break;
  }
  // A line has no description here, so it also ends as type 0.
  out->type = ok ? type : 0;
  return out->type;
}

int nu_carc_prl(nu_spline* bs, double* start, double* chord, double* bisector, double* length,
                double* height, double* normal)
{
  if (!bs || !bs->node0 || !bs->noden || !bs->noden->next || bs->dim < 2 || bs->dim > 3) return 0;
  const int d = bs->dim;
  double P[3][3] = {};
  const nu_cnode* nodes[3] = {bs->node0, bs->noden, bs->noden->next};
  for (int i = 0; i < 3; ++i) {
    const double* Pw = nodes[i]->Pw;
    if (!Pw) return 0;
    const double w = bs->rat == -1 && Pw[d] != 0.0 ? Pw[d] : 1.0;
    for (int k = 0; k < d; ++k) P[i][k] = Pw[k] / w;
  }
  double M[3];
  nu_V_mid(P[0], P[2], M, 3);
  // Squares of the half chord and of the distance from its middle to P1; either near zero leaves
  // no triangle to work with.
  const double h2 = nu_v_dist2(M, P[0], 3), s2 = nu_v_dist2(M, P[1], 3);
  if (h2 < NU_tol_mach || s2 < NU_tol_mach) return 0;
  const double L = nu_v_dist(P[0], P[2], 3);
  if (L < NU_tol_mach) return 0;
  // Radius of the circle touching both legs at the end points, for legs of equal length. Quarter
  // circle (1,0), (1,1), (0,1): h2 = s2 = 1/2, so R = 1.
  const double R = std::sqrt(h2) * std::sqrt(h2 / s2 + 1);
  double bis[3], ch[3];
  nu_V_AmB(P[1], M, bis, 3);
  nu_V_norm(bis, 3);
  nu_V_AmB(P[2], P[0], ch, 3);
  nu_V_norm(ch, 3);
  copyOut(P[0], start, d);
  copyOut(ch, chord, d);
  copyOut(bis, bisector, d);
  if (length) *length = L;
  // h2 / √s2 is the centre's distance from the chord; in the same example the height is 1 - 0.7071
  // = 0.2929.
  if (height) *height = R - h2 / std::sqrt(s2);
  if (normal) {
    if (d == 3)
      nu_V_AxB(ch, bis, normal);
    else
      nu_V_set3(normal, 0.0, 0.0, 1.0);
  }
  return 1;
}
