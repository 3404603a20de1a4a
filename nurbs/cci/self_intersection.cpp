// Self-intersection of curves. A quadratic or cubic span against itself is
// solved in closed form: a cubic loop P(s) = P(t), s != t, reduces with
// sigma = s + t and pi = s t to a1 + sigma a2 + (sigma^2 - pi) a3 = 0 in the
// span's plane, whose cross products with a3 and a2 give sigma and pi.

#include "nurbs/cci/self_intersection.h"

#include "nurbs/cci/entry_rings.h"
#include "nurbs/cci/exact_curve_pairs.h"
#include "nurbs/cci/span_pairs.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/project/curve_span_trees.h"
#include "nurbs/project/polynomial_spans.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Control points of a Bezier in real coordinates (3 doubles each) and the
// weights (1 without).
struct Points {
  // Each point has three doubles, zero beyond the span's dimension, so the three-term products
  // below serve planar spans too.
  std::vector<std::vector<double>> P;
  std::vector<double> w;
};

Points pointsOf(const nu_spline* bez)
{
  Points p;
  const nu_cnode* c = bez->node0;
  for (int i = 0; i <= bez->m; ++i, c = c->next) {
    std::vector<double> X(3, 0.0);
    const double w = bez->rat ? c->Pw[bez->dim] : 1.0;
    // Only rat = -1 stores coordinates multiplied by the weight; with another non-zero rat they
    // are taken as they are.
    for (int k = 0; k < bez->dim; ++k) X[k] = bez->rat == -1 ? c->Pw[k] / w : c->Pw[k];
    p.P.push_back(X);
    p.w.push_back(w);
  }
  return p;
}

void pointAt(nu_spline* bez, double s, double* X)
{
  nu_cpoint chain[1];
  chain[0].next = chain[0].prev = nullptr;
  chain[0].P = X;
  X[2] = 0;
  nu_eval_Bez(s, 0, bez, chain);
}

double d3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void quadraticSelf(nu_ply* piece, int* kind, double* out)
{
  const Points p = pointsOf(nu_Bez_ply(piece));
  const double e = NU_tol_dist2;
  double a[3], c[3];
  for (int k = 0; k < 3; ++k) a[k] = p.P[1][k] - p.P[0][k], c[k] = p.P[2][k] - p.P[0][k];
  const double aa = d3(a, a), cc = d3(c, c), ac = d3(a, c);
  *kind = 0;
  // The span folds back when its middle point lies within tolerance of the chord's line (aa - ac^2
  // / cc <= e, multiplied by cc) and its foot falls before the start (ac < 0) or beyond the end
  // (ac > cc).
  if (!((aa - e) * cc <= ac * ac && (ac < 0 || ac > cc))) return;
  if (aa < e) {
    if (cc < e) *kind = -1, out[0] = 0, out[1] = 1;
    return;
  }
  if (cc < e) return;
  const double f = std::sqrt(aa), h = ac / f;
  const double w0 = p.w[0], w1 = p.w[1], w2 = p.w[2];
  *kind = -1;
  // The run is bounded by the second passage through an end point. Points 0, 2, 1 on a line with
  // unit weights give f = 2, h = 1 and out[0] = 1 / (1 + 2) = 1/3; x(s) = 4s - 3s^2 is indeed 1 at
  // both 1/3 and 1.
  if (ac > 0) {
    out[0] = h * w0 / (h * w0 + 2 * (f - h) * w1);
    out[1] = 1;
  } else {
    out[0] = 0;
    out[1] = 2 * f * w1 / (2 * f * w1 - h * w2);
  }
}

// Roots of c0 + c1 s + c2 s^2 (ascending) within [lo, hi], each end included
// when its flag is set.
int quadraticRoots(double c0, double c1, double c2, double lo, int withLo, double hi, int withHi, double* r)
{
  const double p[3] = {c0, c1, c2};
  const int n = nu_ply_zero(p, 2, lo, withLo, hi, withHi, r);
  return std::max(n, 0);
}

// Back-and-forth runs of a cubic lying on a line.
void collinearCubic(const double* x, bool alongU3, int* kind, double* out)
{
  double x1 = x[0], x2 = x[1], x3 = x[2];
  // Mirrored so that the end lies at x3 >= 0. Without a turning point inside (0, 1), x(s) = c1 s +
  // c2 s^2 + c3 s^3 is monotone and covers nothing twice.
  if (x3 < 0) x1 = -x1, x2 = -x2, x3 = -x3;
  const double c1 = 3 * x1, c2 = 3 * x2 - 6 * x1, c3 = x3 + 3 * x1 - 3 * x2;
  *kind = 0;
  double r[2];
  const int n = quadraticRoots(c1, 2 * c2, 3 * c3, 0, 0, 1, 0, r);
  if (n == 0) return;
  if (alongU3 && x1 - NU_tol_dist < x2) return;
  double H[2], kept[2], keptH[2];
  int count = 0;
  for (int i = 0; i < n; ++i) {
    // For a true cubic, H is the other parameter with the turning value: r counts twice and the
    // three roots sum to -c2/c3. With x = (3, -2, 1), c = (9, -24, 16) and r = 0.25, H = 1.5 - 0.5
    // = 1, and x(0.25) = x(1) = 1.
    H[i] = std::fabs(c3) > NU_tol_mach ? -(c2 / c3 + 2 * r[i]) : (std::fabs(c2) > 0 ? -c1 / c2 - r[i] : -1);
    if (H[i] >= 0 && H[i] <= 1) kept[count] = r[i], keptH[count++] = H[i];
  }
  if (count == 1) {
    if (keptH[0] < kept[0])
      *kind = -1, out[0] = keptH[0], out[1] = 1;
    else if (keptH[0] > kept[0])
      *kind = -1, out[0] = 0, out[1] = keptH[0];
    return;
  }
  if (count == 2) {
    *kind = 1;
    out[0] = keptH[1];
    out[1] = keptH[0];
    if (out[0] > out[1]) std::swap(out[0], out[1]);
    return;
  }
  // No turning value is met again inside the span, so the runs hang on its ends: u solves x(s) / s
  // = 0 (back at the start), v solves (x(1) - x(s)) / (1 - s) = 0 (the end value met early). [0,
  // u] and [v, 1] merge into the whole span when they touch, otherwise they are two runs.
  double u[2], v[2];
  const int nu = quadraticRoots(c1, c2, c3, 0, 0, 1, 1, u);
  const int nv = quadraticRoots(c1 + c2 + c3, c2 + c3, c3, 0, 1, 1, 0, v);
  if (nu) *kind = -1, out[0] = 0, out[1] = u[0];
  if (nv) {
    if (*kind == -1 && v[0] <= u[0]) {
      out[0] = 0, out[1] = 1;
    } else if (*kind == -1) {
      *kind = -2, out[2] = v[0], out[3] = 1;
    } else {
      *kind = -1, out[0] = v[0], out[1] = 1;
    }
  }
}

double crossPair(const double* x, const double* y, int i, int j) { return x[i] * y[j] - x[j] * y[i]; }

// A loop of a cubic in a plane (every 2-D cubic, a 3-D one in its plane).
void loopingCubic(nu_ply* piece, const double* U1, const double* U2, const double* U3, int dim, int* kind,
                  double* out)
{
  double a1[3], a2[3], a3[3];
  for (int k = 0; k < 3; ++k) {
    a1[k] = 3 * U1[k];
    a2[k] = 3 * (U2[k] - 2 * U1[k]);
    a3[k] = U3[k] - 3 * U2[k] + 3 * U1[k];
  }
  // In 3-D the coordinate pair with the largest |Q| is used, and the other cross products must
  // take the same pair. Q = 0 gives no loop.
  int bi = 0, bj = 1;
  double Q = crossPair(a2, a3, 0, 1);
  if (dim == 3)
    for (auto [i, j] : {std::pair{1, 2}, std::pair{0, 2}})
      if (std::fabs(crossPair(a2, a3, i, j)) > std::fabs(Q)) Q = crossPair(a2, a3, i, j), bi = i, bj = j;
  *kind = 0;
  if (Q == 0) return;
  const double V = crossPair(a3, a1, bi, bj);
  double r[2];
  // s and t are the roots of z^2 - sigma z + pi, multiplied by Q^2 to avoid dividing. Points
  // (0,0), (2,1), (-1,1), (1,0) give Q = V = 30 and a1 x a2 = 27, hence 90 - 900 z + 900 z^2 with
  // roots 0.113 and 0.887. Both must lie strictly inside (0, 1).
  const int n = quadraticRoots(V * V - Q * crossPair(a1, a2, bi, bj), -Q * V, Q * Q, 0, 0, 1, 0, r);
  if (n != 2) return;
  // The coefficients leave the weights out, so the two points are compared on the span itself
  // before the pair counts.
  double X[3], Y[3];
  nu_spline* bez = nu_Bez_ply(piece);
  pointAt(bez, r[0], X);
  pointAt(bez, r[1], Y);
  if (nu_v_dist(X, Y, dim) > NU_tol_dist) return;
  *kind = 1;
  out[0] = r[0];
  out[1] = r[1];
}

// Distance of X from the line through the origin along unit L, squared.
double offLine2(const double* X, const double* L)
{
  const double a = d3(X, L);
  return std::max(d3(X, X) - a * a, 0.0);
}

// Halving for degrees above 3: each half against itself, then the halves
// against each other (their joint left out). The first crossing found, in
// the parameters of [lo, hi].
bool halvingSelf(nu_ply* piece, double lo, double hi, int depth, double* out)
{
  int err = 0;
  nu_ss_tr* root = nu_tree_ply(piece, &err);
  // A cap cone of at most 1 ends the recursion with no crossing; so do a tree failure and a depth
  // beyond 12.
  if (err || !root || root->cap->cone <= 1 || depth > 12) return false;
  nu_spline* bez = nu_Bez_ply(piece);
  nu_ply* half[2] = {nu_bld_ply(piece->dim), nu_bld_ply(piece->dim)};
  half[0]->Bez = nu_Bez_copy(bez, nullptr);
  half[1]->Bez = nu_Bez_copy(bez, nullptr);
  nu_Bez01_spl_l(half[0]->Bez, 0.5);
  nu_Bez01_spl_r(half[1]->Bez, 0.5);
  const double mid = 0.5 * (lo + hi);
  bool found = halvingSelf(half[0], lo, mid, depth + 1, out) || halvingSelf(half[1], mid, hi, depth + 1, out);
  if (!found) {
    nu_ccxh list{nullptr, 0, nullptr};
    int status = 0;
    nu_ssx_tr(&list, half[0], half[1], &status);
    double joint[3] = {0, 0, 0};
    pointAt(half[1]->Bez, 0, joint);
    for (nu_ccxd* e : nu_ccxd_ring_to_vector(list.data)) {
      // The halves touch where s = 1 meets t = 0, which is no crossing. The distance test also
      // catches the joint when its parameters are less exact.
      const bool isJoint = (e->s > 1 - NU_tol_knot && e->t < NU_tol_knot) ||
                           (e->s > 0.5 && e->t < 0.5 && nu_v_dist(e->P, joint, piece->dim) <= NU_tol_dist);
      if (found || isJoint) continue;
      out[0] = lo + e->s * (mid - lo);
      out[1] = mid + e->t * (hi - mid);
      found = true;
    }
    nu_db_ccxdl(&list.data);
  }
  nu_db_ply(&half[0]);
  nu_db_ply(&half[1]);
  return found;
}

}  // namespace

// *kind tells how to read out: 0 nothing, 1 one pair of parameters, -1 or -2 that many runs, each
// as a start and an end, so out needs room for four values. Degrees above 3 report at most one
// pair.
void nu_x_self_Bez(nu_ply* piece, int* kind, double* out)
{
  *kind = 0;
  nu_spline* bez = nu_Bez_ply(piece);
  if (!bez) return;
  if (bez->m == 2) return quadraticSelf(piece, kind, out);
  if (bez->m == 3) return nu_x_self_Bez3(piece, kind, out);
  if (bez->m >= 4 && halvingSelf(piece, 0, 1, 0, out)) *kind = 1;
}

void nu_x_self_Bez3(nu_ply* piece, int* kind, double* out)
{
  *kind = 0;
  nu_spline* bez = nu_Bez_ply(piece);
  if (!bez || bez->m != 3) return;
  const int dim = bez->dim;
  const Points p = pointsOf(bez);
  const double e = NU_tol_dist2;
  double U[3][3];
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) U[i][k] = p.P[i + 1][k] - p.P[0][k];
  const double n1 = d3(U[0], U[0]), n2 = d3(U[1], U[1]), n3 = d3(U[2], U[2]);
  // The ends coincide, so 0 and 1 form a pair; when the inner points lie on one line with the
  // start, the whole span is a run instead.
  if (n3 < e) {
    out[0] = 0, out[1] = 1;
    const double cross2 = std::max(n1 * n2 - d3(U[0], U[1]) * d3(U[0], U[1]), 0.0);
    const bool onLine = cross2 < e * n1 || cross2 < e * n2;
    *kind = n1 < e || n2 < e || onLine ? -1 : 1;
    return;
  }
  const double u13 = d3(U[0], U[2]), u23 = d3(U[1], U[2]);
  // Control points that advance strictly along the chord make the span monotone in that direction,
  // so it cannot meet itself: (0,0), (1,1), (2,1), (3,0) give 0 < 3 < 6 < 9.
  if (0 < u13 && u13 < u23 && u23 < n3) return;
  int longest = 2;
  if (n1 > n3 && n1 >= n2) longest = 0;
  if (n2 > n3 && n2 > n1) longest = 1;
  double L[3];
  const double len = std::sqrt(d3(U[longest], U[longest]));
  for (int k = 0; k < 3; ++k) L[k] = U[longest][k] / len;
  const int o1 = (longest + 1) % 3, o2 = (longest + 2) % 3;
  if (offLine2(U[o1], L) < e && offLine2(U[o2], L) < e) {
    const double x[3] = {d3(U[0], L), d3(U[1], L), d3(U[2], L)};
    return collinearCubic(x, longest == 2, kind, out);
  }
  if (dim == 3) {
    // The three vectors must share a plane: otherwise a1, a2 and a3 are linearly independent and
    // no sigma and pi can satisfy the loop equation.
    const int farther = offLine2(U[o1], L) >= offLine2(U[o2], L) ? o1 : o2;
    const int third = farther == o1 ? o2 : o1;
    double N[3];
    nu_V_AxB(U[longest], U[farther], N);
    if (!nu_V_norm(N, 3) || std::fabs(d3(U[third], N)) > NU_tol_dist) return;
  }
  loopingCubic(piece, U[0], U[1], U[2], dim, kind, out);
}

namespace {

// The first node of the first non-empty span of a spline.
nu_cnode* firstSpan(const nu_spline* bs)
{
  nu_cnode* c = bs->node0;
  while (c->next && c->next != bs->noden && *c->next->t == *c->t) c = c->next;
  return c;
}

bool adjacent(const nu_scv_run* a, const nu_scv_run* b)
{
  // Across two splines, a must be the last span of its spline and b the first of the next. The
  // closing joint of a closed curve, last span to first, does not count here; cleanSelf and
  // nu_q_x_crv_self treat it.
  nu_cnode* next = a->node;
  const bool hasNext = nu_cnd_bs_next(a->bs, &next, 1);
  if (a->bs == b->bs) return hasNext && next == b->node;
  return b->index == a->index + 1 && !hasNext && b->node == firstSpan(b->bs);
}

// The leaf's piece over [0, 1]; its span's knots in k.
nu_ply* leafPiece(nu_scv_tr* leaf, double* k, int* tightened, int* status)
{
  nu_ply* ply = nullptr;
  int err = 0;
  *tightened = nu_pdat_c_init(leaf, &ply, &err);
  if (err || !ply->Bez) {
    *status = 1;
    nu_db_ply(&ply);
    return nullptr;
  }
  // The knots are read before the form is retagged to [0, 1], because selfLeaf needs them to bring
  // entries back to curve parameters.
  k[0] = *ply->Bez->node0->t;
  k[1] = *ply->Bez->noden->t;
  ply->Bez->ctype = NU_BEZIER01;
  return ply;
}

nu_ccxd* pieceEntry(nu_ply* piece, double s, double t)
{
  for (double* x : {&s, &t}) {
    if (std::fabs(*x) <= NU_tol_knot) *x = 0;
    if (std::fabs(*x - 1) <= NU_tol_knot) *x = 1;
  }
  double P[3] = {0, 0, 0};
  pointAt(nu_Bez_ply(piece), s, P);
  nu_ccxd* e = nu_bld_ccxd(nullptr, nullptr, s, t, P, piece->dim);
  e->flag = 0;
  return e;
}

// Appends ring after the header's last entry.
void appendRing(nu_ccxh* header, std::vector<nu_ccxd*> entries)
{
  std::vector<nu_ccxd*> all = nu_ccxd_ring_to_vector(header->data);
  all.insert(all.end(), entries.begin(), entries.end());
  nu_ccxd_vector_to_ring(header, all, {});
}

void selfLeaf(nu_ccxh* header, nu_scv_tr* a, nu_scv_tr* b, int* status)
{
  const nu_scv_run* ra = a->data;
  const nu_scv_run* rb = b->data;
  // The descent yields both (a, b) and (b, a); only the order running forward along the curve is
  // solved, so a crossing is not entered again with s and t exchanged.
  if (rb->index < ra->index || *rb->node->t < *ra->node->t) return;
  double ka[2], kb[2];
  int tightA = 0, tightB = 0;
  nu_ply* A = leafPiece(a, ka, &tightA, status);
  if (!A) return;
  std::vector<nu_ccxd*> found;
  nu_ply* B = nullptr;
  if (a == b) {
    int kind = 0;
    double out[4];
    nu_x_self_Bez(A, &kind, out);
    if (kind == 1) found.push_back(pieceEntry(A, out[0], out[1]));
    // A run becomes two entries with s = t, the first flagged 1. They must stay neighbours in the
    // ring, because a run's end is recognised only by the flag of the entry before it.
    for (int pair = 0; pair < -kind; ++pair) {
      nu_ccxd* start = pieceEntry(A, out[2 * pair], out[2 * pair]);
      start->flag = 1;
      found.push_back(start);
      found.push_back(pieceEntry(A, out[2 * pair + 1], out[2 * pair + 1]));
    }
    kb[0] = ka[0], kb[1] = ka[1];
  } else {
    B = leafPiece(b, kb, &tightB, status);
    if (!B) return nu_db_ply(&A);
    const int dim = A->dim;
    if ((tightA || tightB) && nu_box_Xld2(a->box, b->box, dim) > NU_tol_dist2) {
      nu_db_ply(&A);
      nu_db_ply(&B);
      return;
    }
    nu_ccxh list{nullptr, 0, nullptr};
    int st = 0;
    nu_ssx_tr(&list, A, B, &st);
    if (st) *status = 1;
    std::vector<nu_ccxd*> entries = nu_ccxd_ring_to_vector(list.data), dropped;
    const bool joint = adjacent(ra, rb);
    double jointPoint[3] = {0, 0, 0};
    pointAt(B->Bez, 0, jointPoint);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      nu_ccxd* e = entries[i];
      const bool plain = e->flag != 1 && !(i > 0 && entries[i - 1]->flag == 1);
      const bool atJoint = (e->s > 1 - NU_tol_knot && e->t < NU_tol_knot) ||
                           (e->s > 0.5 && e->t < 0.5 && nu_v_dist(e->P, jointPoint, dim) <= NU_tol_dist);
      // The shared joint of neighbouring spans is no self-intersection, but an entry that starts
      // or ends a run is kept even there.
      if (joint && plain && atJoint)
        dropped.push_back(e);
      else
        found.push_back(e);
    }
    nu_ccxh scratch{nullptr, 0, nullptr};
    nu_ccxd_vector_to_ring(&scratch, {}, dropped);
  }
  for (nu_ccxd* e : found) {
    // On a span with knots 2 and 4, s = 0.25 becomes 2.5.
    e->s = ka[0] + e->s * (ka[1] - ka[0]);
    e->t = kb[0] + e->t * (kb[1] - kb[0]);
  }
  appendRing(header, found);
  nu_db_ply(&A);
  nu_db_ply(&B);
}

bool closeBoxes(const nu_scv_tr* a, const nu_scv_tr* b, int dim)
{
  return a == b || nu_box_Xld2(a->box, b->box, dim) < NU_tol_dist2;
}

bool sameST(const nu_ccxd* a, const nu_ccxd* b)
{
  return std::fabs(a->s - b->s) <= NU_tol_knot && std::fabs(a->t - b->t) <= NU_tol_knot;
}

void cleanSelf(nu_ccxh* header)
{
  std::vector<nu_ccxd*> v = nu_ccxd_ring_to_vector(header->data), kept, dropped;
  const double k = NU_tol_knot;
  for (std::size_t i = 0; i < v.size(); ++i) {
    nu_ccxd* e = v[i];
    const bool plain = e->flag != 1 && !(i > 0 && v[i - 1]->flag == 1);
    bool drop = false;
    if (plain) {
      // A plain entry goes when an earlier plain one that stays has the same (s, t), as when two
      // leaf pairs find a crossing at a knot, or when both its parameters lie within a run. Run
      // ends are kept.
      for (std::size_t j = 0; j < v.size() && !drop; ++j) {
        if (j == i) continue;
        const bool otherPlain = v[j]->flag != 1 && !(j > 0 && v[j - 1]->flag == 1);
        if (otherPlain && j < i && sameST(v[j], e) &&
            std::find(dropped.begin(), dropped.end(), v[j]) == dropped.end())
          drop = true;
        if (v[j]->flag == 1 && j + 1 < v.size() && nu_q_between(e->s, v[j]->s, v[j + 1]->s, k) &&
            nu_q_between(e->t, v[j]->t, v[j + 1]->t, k))
          drop = true;
      }
    }
    (drop ? dropped : kept).push_back(e);
  }
  for (bool swapped = true; swapped;) {
    swapped = false;
    // Only two plain neighbours are exchanged, by s and then t. Runs therefore keep their two
    // entries together and act as barriers that plain entries do not cross.
    for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
      nu_ccxd* a = kept[i];
      nu_ccxd* b = kept[i + 1];
      const bool aPlain = a->flag != 1 && !(i > 0 && kept[i - 1]->flag == 1);
      if (!aPlain || b->flag == 1) continue;
      if (b->s < a->s - k || (std::fabs(b->s - a->s) <= k && b->t < a->t - k)) {
        std::swap(kept[i], kept[i + 1]);
        swapped = true;
      }
    }
  }
  auto* crv = reinterpret_cast<nu_curve*>(header->curve);
  // On a closed curve a sole entry at the start parameter is taken for the closing point. Beside
  // other entries it stays in the list, and nu_q_x_crv_self leaves it out of its count.
  if (kept.size() == 1 && nu_get_form_crv(crv) > 0 && std::fabs(kept[0]->s - *crv->bs0->node0->t) <= k) {
    dropped.push_back(kept[0]);
    kept.clear();
  }
  nu_ccxd_vector_to_ring(header, kept, dropped);
}

}  // namespace

void nu_x_crv_self_tr(nu_ccxh* header, nu_scv_tr** tree, int keep, int* status)
{
  *status = 0;
  auto* crv = reinterpret_cast<nu_curve*>(header->curve);
  if (!crv) return;
  const int dim = crv->dim;
  nu_scv_tr* root = tree && *tree ? *tree : nu_scv_tr_init(crv);
  if (!root) return;
  if (!(tree && *tree)) root->busy = keep;
  if (tree) *tree = keep ? root : nullptr;
  nu_ccx_stk* stack = nullptr;
  nu_ccx_push(root, root, &stack);
  nu_scv_tr *a = nullptr, *b = nullptr;
  while (nu_ccx_pop(&a, &b, &stack)) {
    if (closeBoxes(a, b, dim)) {
      nu_scv_tr *ca[2], *cb[2];
      int na = 0, nb = 0;
      const int leafA = nu_scv_tr_spl(a, &na, ca, dim);
      const int leafB = a == b ? leafA : nu_scv_tr_spl(b, &nb, cb, dim);
      // A node against itself is split once and its children serve both sides: two children give
      // four pairs, each child against itself included.
      if (a == b) nb = na, cb[0] = ca[0], cb[1] = ca[1];
      if (leafA && leafB) {
        selfLeaf(header, a, b, status);
      } else {
        // Here one node is kept whole and only the other is split. The test for two children makes
        // sure the same pair is not pushed again without end.
        if (a != b && nb == 2 && nu_box_Xin(a->box, b->box, dim))
          na = 1, ca[0] = a;
        else if (a != b && na == 2 && nu_box_Xin(b->box, a->box, dim))
          nb = 1, cb[0] = b;
        for (int i = 0; i < na; ++i)
          for (int j = 0; j < nb; ++j) nu_ccx_push(ca[i], cb[j], &stack);
      }
    }
    nu_scv_tr_del(a, dim);
    if (b != a) nu_scv_tr_del(b, dim);
  }
}

void nu_x_crv_self(nu_ccxh* header, int* status)
{
  *status = 0;
  if (!header || !header->curve) return;
  header->curve2 = header->curve;
  nu_x_crv_self_tr(header, nullptr, 0, status);
  cleanSelf(header);
}

void nu_Hcc_trim_slf(nu_ccxh* header)
{
  if (!header || !header->curve) return;
  auto* crv = reinterpret_cast<nu_curve*>(header->curve);
  double tS = 0, tE = 0;
  {
    double range[2];
    nu_spline* last = crv->bs0->prev ? crv->bs0->prev : crv->bs0;
    range[0] = *crv->bs0->node0->t;
    range[1] = *last->noden->t;
    tS = range[0], tE = range[1];
  }
  const double k = NU_tol_knot;
  std::vector<nu_ccxd*> v = nu_ccxd_ring_to_vector(header->data);
  nu_curve* current = crv;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double s = v[i]->s, t = v[i]->t;
    // Entries with s = t (run ends), and those starting at the curve's start or ending at its end,
    // cut nothing.
    if (!(std::fabs(t - s) > k && std::fabs(s - tS) > k && std::fabs(t - tE) > k)) continue;
    // The next entry decides: (0.2, 0.6) followed by (0.4, 0.8) goes to nu_crv_trim because 0.4 <
    // 0.6, followed by (0.7, 0.9) to nu_crv_rem. A null result leaves the current curve as it is.
    nu_curve* next = i + 1 < v.size() && v[i + 1]->s < t - k ? nu_crv_trim(current, s, t) : nu_crv_rem(current, s, t);
    if (!next) continue;
    // This frees the caller's own curve at the first cut, so afterwards the curve must be taken
    // from header->curve.
    nu_db_crv(&current);
    current = next;
  }
  if (current == crv) return;
  nu_spline* bs = current->bs0;
  for (int n = 0; bs && (n == 0 || bs != current->bs0); ++n, bs = bs->next) {
    if (bs->rat) nu_bs_wtab(bs, 1, 1);
    nu_db_mmbox(&bs->box, bs->dim);
  }
  nu_db_mmbox(&current->box, current->dim);
  nu_set_form_crv_invalid(current);
  header->curve = O(current);
  header->curve2 = header->curve;
}

int nu_q_x_crv_self(nu_curve** curve, int trim, int* status)
{
  *status = 0;
  if (!curve || !*curve) return 0;
  nu_ccxh* header = nu_bld_ccxh(O(*curve), 0, nullptr);
  nu_x_crv_self(header, status);
  std::vector<nu_ccxd*> v = nu_ccxd_ring_to_vector(header->data);
  int count = static_cast<int>(v.size());
  nu_curve* crv = *curve;
  if (nu_get_form_crv(crv) > 0) {
    nu_spline* last = crv->bs0->prev ? crv->bs0->prev : crv->bs0;
    const double tS = *crv->bs0->node0->t, tE = *last->noden->t;
    // The closing point of a closed curve pairs its start with its end and is subtracted once. The
    // count is of entries, so a run adds two.
    for (nu_ccxd* e : v)
      if (std::fabs(e->s - tS) <= NU_tol_knot && std::fabs(e->t - tE) <= NU_tol_knot) {
        --count;
        break;
      }
  }
  if (trim && count > 0) {
    nu_Hcc_trim_slf(header);
    *curve = reinterpret_cast<nu_curve*>(header->curve);
  }
  nu_db_ccxh(&header);
  return count;
}
