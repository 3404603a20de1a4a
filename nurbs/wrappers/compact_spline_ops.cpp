/*
 * Works on compact splines from outside the class, in two ways. Tests, linear re-parametrisation
 * and affine moves read or write the block directly. Trimming, degree raising and reversal build a
 * kernel copy, run the kernel's algorithm on it, read the result back with fromNU and delete the
 * copy.
 */
#include "nurbs/wrappers/compact_spline_ops.h"

#include "nurbs/api/tolerances.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/wrappers/compact_knots.h"

#include <cmath>

namespace zeNU {

namespace {

void dropKernel(nu_spline*& bs)
{
  // nu_delete takes the address of a generic pointer, hence the local; the caller's own pointer is
  // cleared separately.
  nu_ob* ob = O(bs);
  nu_delete(&ob);
  bs = nullptr;
}

// The kernel piece of a closed spline over [a, b] crossing the seam: the
// part up to the end followed by the part from the start.
nu_spline* acrossSeam(nu_spline* whole, double a1, double b1, double a2, double b2, double a, double b)
{
  nu_spline* first = nu_bs_trim(a1, b1, whole);
  nu_spline* second = nu_bs_trim(a2, b2, whole);
  if (first && second) {
    // Each piece is linked to itself as a ring of one before the merge.
    first->next = first->prev = first;
    second->next = second->prev = second;
    nu_bs_merge(first, &second);
  }
  // When only one part could be cut, that part alone becomes the piece.
  nu_spline* piece = first ? first : second;
  // The two parts come from opposite ends of the domain, so the joined piece is given the range
  // the caller asked for.
  if (piece) nu_bs_chv_ln(piece, a, b);
  return piece;
}

}  // namespace

void reparameterise(nuCompactSpline& s, double a, double b)
{
  double lo = 0, hi = 0;
  s.getDomain(lo, hi);
  if (a == lo && b == hi) return;
  // modified() is not needed: neither the box nor the weight decision depends on knots.
  mapKnotsLinearly(s.knots(0), s.getSpans(), s.getDegree(), lo, hi, a, b);
}

bool hasMultiKnot(const nuCompactSpline& s)
{
  for (int i = -s.getDegree(); i < s.getSpans() + s.getDegree(); ++i)
    if (s.knot(i) == s.knot(i + 1)) return true;
  return false;
}

bool hasMultipleEndKnots(const nuCompactSpline& s)
{
  const int m = s.getDegree(), last = s.getSpans() + m;
  int front = 0, back = 0;
  for (int i = -m; i <= last && s.knot(i) == s.knot(-m); ++i) ++front;
  for (int i = last; i >= -m && s.knot(i) == s.knot(last); --i) ++back;
  // The runs include the outer knots. Cubic knots 0 0 0 0 1 1 1 1 give runs of 4 at both ends, and
  // 3 would do.
  return front >= m && back >= m;
}

int numNonTrivialSpans(const nuCompactSpline& s)
{
  return countNonTrivialSpans(s.knots(0), s.getSpans());
}

bool isSplineISO(const nuCompactSpline& s, int coord, double tol)
{
  // Comparing with the first point keeps small steps from adding up, and the negated test makes a
  // NaN coordinate fail.
  for (int i = 1; i < s.getNumCVs(); ++i)
    if (!(std::fabs(s.CV(i)[coord] - s.CV(0)[coord]) < tol)) return false;
  return true;
}

int isSplineMonotonic(const nuCompactSpline& s, int coord)
{
  bool up = false, down = false;
  for (int i = 1; i < s.getNumCVs(); ++i) {
    up = up || s.CV(i)[coord] > s.CV(i - 1)[coord];
    down = down || s.CV(i)[coord] < s.CV(i - 1)[coord];
  }
  if (up && down) return 0;
  // Values 0, 1, 1, 3 give 1; 0, 2, 1 give 0; 5, 5 give 2.
  return up ? 1 : down ? -1 : 2;
}

void transform(nuCompactSpline& s, const zeLinear::AffineMatrix& m)
{
  // In a rational 2-D spline P[2] is the weight, so it must be neither read as z nor written back.
  // Weights need no change, since the points are stored as plain coordinates.
  const bool planar = s.getDim() == 2;
  for (int i = 0; i < s.getNumCVs(); ++i) {
    double* P = s.CV(i);
    const zeLinear::Point q = zeLinear::Point(P[0], P[1], planar ? 0.0 : P[2]) * m;
    P[0] = q.x;
    P[1] = q.y;
    if (!planar) P[2] = q.z;
  }
  s.modified();
}

bool trim(nuCompactSpline& s, double a, double b, bool& changed)
{
  changed = false;
  double tol = 0;
  NUI_getKnotTolerance(&tol);
  double lo = 0, hi = 0;
  s.getDomain(lo, hi);
  if (hi <= a + tol || lo >= b - tol) return false;
  // Both ends already match within tolerance, so no cutting is done; the knots are only mapped to
  // hit a and b exactly.
  if (std::fabs(lo - a) < tol && std::fabs(hi - b) < tol) {
    if (a != lo || b != hi) {
      reparameterise(s, a, b);
      changed = true;
    }
    return true;
  }
  // An interval that covers the whole domain leaves s as it is and counts as success.
  if (a <= lo && b >= hi) return true;
  if (10 * tol > b - a) return false;
  nu_spline* whole = s.toNU();
  nu_spline* piece = nullptr;
  if (s.getForm() == 1 || s.getForm() == 2) {
    if (a < lo) {
      // On [0, 1] with a = -0.25 and b = 0.25 the start wraps to 0.75; the parts [0.75, 1] and [0,
      // 0.25] are joined and renumbered to [-0.25, 0.25].
      double wrapped = a;
      periodicWrap(wrapped, lo, hi);
      piece = acrossSeam(whole, wrapped, hi, lo, b, a, b);
    } else if (b <= hi) {
      piece = nu_bs_trim(a, b, whole);
    } else {
      double wrapped = b;
      periodicWrap(wrapped, lo, hi);
      piece = acrossSeam(whole, a, hi, lo, wrapped, a, b);
    }
    if (!piece) piece = nu_bs_trim(a, b, whole);
  } else {
    piece = nu_bs_trim(a, b, whole);
  }
  // Released before the null test, so that the failing path frees it as well.
  dropKernel(whole);
  if (!piece) return false;
  // A piece cut from a closed curve is open, whatever form the kernel left on it.
  nu_set_form_bs_value(piece, 0);
  s.fromNU(piece);
  dropKernel(piece);
  changed = true;
  return true;
}

void raiseDegree(nuCompactSpline& s, int degree)
{
  if (s.getDegree() >= degree) return;
  nu_spline* bs = s.toNU();
  if (!bs) return;
  // Only the copy is worked on; s keeps its contents until fromNU reads the result.
  nu_set_deg_bs(bs, degree);
  s.fromNU(bs);
  dropKernel(bs);
}

void reverse(nuCompactSpline& s)
{
  nu_spline* bs = s.toNU();
  if (!bs) return;
  nu_bs_dir_rev(bs);
  s.fromNU(bs);
  dropKernel(bs);
}

void evalOffset(const nuCompactSpline& s, double t, double dist, const zeLinear::Plane& plane, bool side,
                double* out)
{
  // Zeroed so that coordinates a 2-D curve lacks enter the cross product as 0.
  double P[4] = {}, D[4] = {};
  s.eval(t, P, D);
  const zeLinear::Vector n = plane.normal.vector();
  const double axis[3] = {n.x, n.y, n.z};
  double N[3];
  // With normal (0, 0, 1) and tangent (1, 0, 0) this gives (0, 1, 0), so side true moves the point
  // towards +y.
  nu_V_AxB(axis, D, N);
  nu_V_norm(N, 3);
  nu_V_ApbB(P, side ? dist : -dist, N, out, 3);
}

void getKnotMults(const nuCompactSpline& s, ze::vector<double>& values, ze::vector<int>& mults)
{
  // Only knots 0 .. n are passed, so repeats outside the domain do not count towards the end
  // multiplicities.
  get_knot_mult_array(s.knots(0), s.getSpans() + 1, mults, values);
}

void get_knot_array(const double* knots, int count, ze::vector<double>& values)
{
  values.clear();
  for (int i = 0; i < count; ++i)
    if (i == 0 || knots[i] != knots[i - 1]) values.push_back(knots[i]);
}

void get_knot_mult_array(const double* knots, int count, ze::vector<int>& mults, ze::vector<double>& values)
{
  mults.clear();
  values.clear();
  for (int i = 0; i < count; ++i) {
    // Comparing neighbours is enough because knots are sorted: 0, 1, 1, 2 gives values 0, 1, 2
    // with multiplicities 1, 2, 1.
    if (i > 0 && knots[i] == knots[i - 1]) {
      ++mults.back();
      continue;
    }
    values.push_back(knots[i]);
    mults.push_back(1);
  }
}

}  // namespace zeNU
