/*
 * Builds a surface from a span set holding two rails and one blend over them. The rails decide
 * through their middle test whether a piece is fine enough, while the blend accepts each piece and
 * turns it into rows of control points when asked to emit. A rail's middle has to be prepared
 * before it is tested or split, because both requests use it. Split halves borrow end data from
 * their parent and blend halves append to one shared accumulator, so pieces must be emitted in
 * rising parameter order. The rows are made into a surface before cleanup releases them.
 */
#include "nurbs/surfaces/rail_blend.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/surfaces/surface_arrays.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A blend of p pieces has 1 + 3p rows, so 84 pieces (253 rows) fit before grow() first doubles the
// storage.
constexpr int kFirstCapacity = 256;

// ---- rails -----------------------------------------------------------------

bool railPoint(nu_rail_span* r, double t, nu_rail_point* out)
{
  double* d[2] = {out->uv, out->duv};
  if (nu_eval_bs_n(t, 1, r->pcrv, d) < 0) return false;
  double Su[3], Sv[3];
  if (nu_eval_srf_1(out->uv[0], out->uv[1], r->srf, out->P, Su, Sv) < 0) return false;
  const double du = out->duv[0], dv = out->duv[1];
  for (int c = 0; c < 3; ++c) {
    out->T[c] = du * Su[c] + dv * Sv[c];
    // With du = 1 and dv = 0 the tangent is Su and the cross vector is -Sv; the pcurve's direction
    // therefore decides which side X points to.
    out->X[c] = dv * Su[c] - du * Sv[c];
  }
  return true;
}

// Both span records begin with their callback, so fn can be read before the real type is known; a
// slot holding a blend gives null here.
nu_rail_span* railAt(nu_generic_span* set, int index)
{
  if (!set || index < 0 || index >= set->n || !set->span[index]) return nullptr;
  auto* r = static_cast<nu_rail_span*>(set->span[index]);
  return r->fn == nu_rail_span_fn ? r : nullptr;
}

// The parameter length the blend gives the piece of the rail at index: the
// average of its own and its partner's when a blend over it is in the set.
double builtLength(nu_generic_span* set, int index)
{
  // The averaged length matches delta in emitBlend, so the test measures the cubic that will
  // really be emitted. Pieces of length 1 and 3 both use 2. The caller must already know that
  // index holds a rail.
  const nu_rail_span* self = railAt(set, index);
  double length = self->t1 - self->t0;
  for (int k = 0; k < set->n; ++k) {
    auto* b = static_cast<nu_blend_span*>(set->span[k]);
    if (!b || b->fn != nu_blend_span_fn || (b->ia != index && b->ib != index)) continue;
    const nu_rail_span* other = railAt(set, b->ia == index ? b->ib : b->ia);
    if (other) length = (length + other->t1 - other->t0) / 2;
    break;
  }
  return length;
}

// The half stores pointers to its parent's end and middle data, not copies, so the parent must
// stay allocated for as long as any half is in use.
nu_rail_span* halfOf(const nu_rail_span* parent, double t0, double t1, nu_rail_point* start, nu_rail_point* end)
{
  nu_rail_span* h = nu_slot::newPlainRecord<nu_rail_span>();
  h->fn = parent->fn;
  h->srf = parent->srf;
  h->pcrv = parent->pcrv;
  h->tol = parent->tol;
  h->t0 = t0, h->t1 = t1, h->tm = (t0 + t1) / 2;
  h->start = start, h->end = end;
  return h;
}

// ---- blend rows ----------------------------------------------------------

void grow(nu_blend_acc* acc)
{
  // Runs before each row is written. The knot array is two entries longer than the row capacity
  // because two knots precede the first row's, which is also why n + 2 knots are copied.
  if (acc->n + 3 < acc->cap) return;
  const int cap = acc->cap * 2;
  auto* pts = static_cast<double*>(nu_al_mem(sizeof(double) * 12 * cap));
  auto* kn = static_cast<double*>(nu_al_mem(sizeof(double) * (cap + 2)));
  std::memcpy(pts, acc->pts, sizeof(double) * 12 * acc->n);
  std::memcpy(kn, acc->kn, sizeof(double) * (acc->n + 2));
  void* old = acc->pts;
  nu_dal_mem(&old, sizeof(double) * 12 * acc->cap);
  old = acc->kn;
  nu_dal_mem(&old, sizeof(double) * (acc->cap + 2));
  acc->pts = pts, acc->kn = kn, acc->cap = cap;
}

// The sizes given back must equal those allocated, so cap may change only together with both
// arrays.
void freeAcc(nu_blend_acc** acc)
{
  void* block = (*acc)->pts;
  nu_dal_mem(&block, sizeof(double) * 12 * (*acc)->cap);
  block = (*acc)->kn;
  nu_dal_mem(&block, sizeof(double) * ((*acc)->cap + 2));
  nu_slot::freePlainRecord(*acc);
  *acc = nullptr;
}

// Appends a row: the four points, each P + m X + s T (any may be null).
void addRow(nu_blend_acc* acc, double knot, const double* const* P, const double* m, const double* const* X,
            double s, const double* const* T)
{
  grow(acc);
  double* row = acc->pts + 12 * acc->n;
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 3; ++c) row[3 * k + c] = P[k][c] + (X[k] ? m[k] * X[k][c] : 0.0) + s * T[k][c];
  acc->kn[acc->n + 2] = knot;
  ++acc->n;
}

// The length of a cross vector at one end, borrowed from the other end when
// degenerate, 1 when both are.
double crossLength(const double* here, const double* there)
{
  // The borrowed length only replaces the divisor; the short vector itself is still used. Its
  // inner control point then stays close to the rail point instead of being thrown far away by a
  // division by nearly zero.
  const double a = std::sqrt(here[0] * here[0] + here[1] * here[1] + here[2] * here[2]);
  if (a >= NU_tol_dist) return a;
  const double b = std::sqrt(there[0] * there[0] + there[1] * there[1] + there[2] * there[2]);
  return b >= NU_tol_dist ? b : 1.0;
}

// Appends one Hermite piece in Bezier form. It returns 0 and adds nothing unless both indices
// still hold rails.
int emitBlend(nu_generic_span* set, nu_blend_span* b)
{
  const nu_rail_span* A = railAt(set, b->ia);
  const nu_rail_span* B = railAt(set, b->ib);
  if (!A || !B) return 0;
  const nu_rail_point &a0 = *A->start, &a1 = *A->end, &b0 = *B->start, &b1 = *B->end;
  double gap0 = 0, gap1 = 0;
  for (int c = 0; c < 3; ++c) {
    gap0 += (a0.P[c] - b0.P[c]) * (a0.P[c] - b0.P[c]);
    gap1 += (a1.P[c] - b1.P[c]) * (a1.P[c] - b1.P[c]);
  }
  gap0 = std::sqrt(gap0), gap1 = std::sqrt(gap1);
  // For rails over 0..2 and 1..5 the piece runs from 0.5 to 3.5 and delta is 3, so the inner rows
  // lie one whole tangent away from the end rows.
  const double delta = ((A->t1 + B->t1) - (A->t0 + B->t0)) / 2;
  const double tA0 = (A->t0 + B->t0) / 2, tA1 = (A->t1 + B->t1) / 2;
  const double sA = b->sa ? -1.0 : 1.0, sB = b->sb ? -1.0 : 1.0;
  // Dividing by the cross vector's length makes the offset a third of the gap: a gap of 6 and a
  // length of 2 give a factor of 1 and an offset of 2. Side B has the opposite sign, so with clear
  // flags A leaves along +X and B along -X.
  const double mA0 = sA * gap0 / (3 * crossLength(a0.X, a1.X)), mA1 = sA * gap1 / (3 * crossLength(a1.X, a0.X));
  const double mB0 = -sB * gap0 / (3 * crossLength(b0.X, b1.X)), mB1 = -sB * gap1 / (3 * crossLength(b1.X, b0.X));
  const double* P0[4] = {a0.P, a0.P, b0.P, b0.P};
  const double* P1[4] = {a1.P, a1.P, b1.P, b1.P};
  const double* X0[4] = {nullptr, a0.X, b0.X, nullptr};
  const double* X1[4] = {nullptr, a1.X, b1.X, nullptr};
  const double* T0[4] = {a0.T, a0.T, b0.T, b0.T};
  const double* T1[4] = {a1.T, a1.T, b1.T, b1.T};
  const double m0[4] = {0, mA0, mB0, 0}, m1[4] = {0, mA1, mB1, 0};
  // Later pieces reuse the previous piece's last row as their first. Writing it again would add a
  // fourth equal knot and break the count of three rows per piece.
  if (b->acc->n == 0) addRow(b->acc, tA0, P0, m0, X0, 0.0, T0);
  addRow(b->acc, tA1, P0, m0, X0, delta / 3, T0);
  addRow(b->acc, tA1, P1, m1, X1, -delta / 3, T1);
  addRow(b->acc, tA1, P1, m1, X1, 0.0, T1);
  return 1;
}

}  // namespace

nu_rail_span* nu_rail_span_new(nu_rail_point* ends, nu_spline* pcrv, nu_surface* srf, double tol)
{
  // The dimensions are checked because railPoint writes into fixed arrays of two and three
  // doubles.
  if (!pcrv || !srf || !pcrv->node0 || !pcrv->noden || pcrv->dim != 2 || srf->dim != 3) return nullptr;
  nu_rail_span* r = nu_slot::newPlainRecord<nu_rail_span>();
  r->fn = nu_rail_span_fn;
  r->srf = srf, r->pcrv = pcrv, r->tol = tol;
  r->t0 = *pcrv->node0->t, r->t1 = *pcrv->noden->t, r->tm = (r->t0 + r->t1) / 2;
  // With null ends these pointers lead into the record itself, so it must not be copied by value
  // or moved.
  r->start = ends ? &ends[0] : &r->ends[0];
  r->end = ends ? &ends[1] : &r->ends[1];
  if (!railPoint(r, r->t0, r->start) || !railPoint(r, r->t1, r->end)) {
    nu_slot::freePlainRecord(r);
    return nullptr;
  }
  return r;
}

int nu_rail_span_fn(int request, nu_generic_span* set, int index, void** out1, void** out2)
{
  nu_rail_span* r = railAt(set, index);
  if (!r) return 0;
  switch (request) {
    // Fills mid, which the test compares and which a split hands to both halves as their common
    // end.
    case NU_SPAN_PREPARE:
      r->tm = (r->t0 + r->t1) / 2;
      railPoint(r, r->tm, &r->mid);
      return 1;
    case NU_SPAN_EMIT: return 1;
    case NU_SPAN_TEST: {
      const double f = builtLength(set, index) / 8;
      double Q[3];
      for (int c = 0; c < 3; ++c) Q[c] = (r->start->P[c] + r->end->P[c]) / 2 + f * (r->start->T[c] - r->end->T[c]);
      return nu_q_dist(Q, r->mid.P, r->tol, 3);
    }
    case NU_SPAN_SPLIT:
      *out1 = halfOf(r, r->t0, r->tm, r->start, &r->mid);
      *out2 = halfOf(r, r->tm, r->t1, &r->mid, r->end);
      return 1;
    case NU_SPAN_FREE:
      nu_slot::freePlainRecord(r);
      set->span[index] = nullptr;
      return 1;
    default: return 0;
  }
}

nu_blend_span* nu_blend_span_new(int ia, int ib, nu_generic_span* set, int sa, int sb, double real)
{
  const nu_rail_span* A = railAt(set, ia);
  const nu_rail_span* B = railAt(set, ib);
  if (!A || !B) return nullptr;
  nu_blend_span* b = nu_slot::newPlainRecord<nu_blend_span>();
  b->fn = nu_blend_span_fn;
  // Owner 1 marks the one object that frees the accumulator; the halves get 0 in the split, so it
  // is released once.
  b->ia = ia, b->ib = ib, b->sa = sa, b->sb = sb, b->real = real, b->owner = 1;
  b->acc = nu_slot::newPlainRecord<nu_blend_acc>();
  b->acc->cap = kFirstCapacity;
  b->acc->pts = static_cast<double*>(nu_al_mem(sizeof(double) * 12 * kFirstCapacity));
  b->acc->kn = static_cast<double*>(nu_al_mem(sizeof(double) * (kFirstCapacity + 2)));
  // These two knots and the first row's make the triple start knot. One piece then has 4 rows and
  // 6 knots, two pieces 7 rows and 9 knots.
  b->acc->kn[0] = b->acc->kn[1] = (A->t0 + B->t0) / 2;
  return b;
}

int nu_blend_span_fn(int request, nu_generic_span* set, int index, void** out1, void** out2)
{
  if (!set || index < 0 || index >= set->n || !set->span[index]) return 0;
  auto* b = static_cast<nu_blend_span*>(set->span[index]);
  switch (request) {
    case NU_SPAN_PREPARE:
    case NU_SPAN_TEST: return 1;
    case NU_SPAN_EMIT: return emitBlend(set, b);
    case NU_SPAN_SPLIT:
      for (void** out : {out1, out2}) {
        // The copy keeps the rail indices, so the halves need the matching rail halves at the same
        // positions of their set.
        nu_blend_span* h = nu_slot::newPlainRecord<nu_blend_span>();
        *h = *b;
        h->owner = 0;
        *out = h;
      }
      return 1;
    case NU_SPAN_FREE:
      if (b->owner) freeAcc(&b->acc);
      nu_slot::freePlainRecord(b);
      set->span[index] = nullptr;
      return 1;
    default: return 0;
  }
}

nu_surface* nu_srf_rail_blend(nu_surface* A, nu_surface* B, nu_spline* ca, nu_spline* cb, int sa, int sb,
                              double tol, double real)
{
  nu_generic_span* set = nu_bld_generic_span(3);
  if (!set) return nullptr;
  // The rails go in first because the blend's constructor looks them up in the set. A rail that
  // could not be built leaves its slot null, which is tested below.
  nu_set_span(set, 0, nu_rail_span_new(nullptr, ca, A, tol));
  nu_set_span(set, 1, nu_rail_span_new(nullptr, cb, B, tol));
  nu_surface* srf = nullptr;
  if (set->span[0] && set->span[1]) {
    nu_blend_span* blend = nu_blend_span_new(0, 1, set, sa, sb, real);
    nu_set_span(set, 2, blend);
    nu_generic_span_span(set);
    const nu_blend_acc* acc = blend->acc;
    static const double across[6] = {0, 0, 0, 1, 1, 1};
    // Four rows are the least a cubic along the rails needs. The strides 3 and 12 step from point
    // to point across the blend and from row to row along it.
    if (acc->n >= 4)
      srf = nu_srf_array(3, 1, across, 3, acc->n - 3, acc->kn, 3, 12, acc->pts, 3, 0, nullptr);
  }
  nu_generic_cleanup(set);
  return srf;
}
