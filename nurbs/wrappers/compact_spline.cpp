/*
 * Keeps a spline curve in one block of doubles and moves it to and from the kernel's linked nodes.
 * initialize fixes the sizes and, through allocate, the pointers into the block; copying, fromNU
 * and toNonRational then fill it. Box and weight decisions are computed on demand and kept until
 * modified() clears them. findInterval is the span search that evaluation starts from.
 */
#include "nurbs/wrappers/compact_spline.h"

#include "nurbs/api/spline_knot_pointers.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/wrappers/compact_knots.h"
#include "nurbs/wrappers/print_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zeNU {

void periodicWrap(double& t, double lo, double hi)
{
  const double P = hi - lo;
  // The negated test also turns away a NaN period. An infinite t would never come out of the loops
  // below.
  if (!(P > 0.0) || !std::isfinite(t)) return;
  if (t < lo) {
    // Whole periods come off at once and the loop adds what is left: -2.5 in [0, 1] becomes -0.5,
    // then 0.5.
    t += std::floor((lo - t) / P) * P;
    while (t < lo) t += P;
  } else if (t > hi) {
    // A t that lies whole periods above hi stays on hi: 3 in [0, 1] becomes 1, not 0.
    t -= std::floor((t - hi) / P) * P;
    while (t > hi) t -= P;
  }
}

nuCompactSpline::nuCompactSpline() = default;

nuCompactSpline::nuCompactSpline(int spans, int degree, int form, int dim, bool rational)
{
  initialize(spans, degree, form, dim, rational);
}

nuCompactSpline::nuCompactSpline(const nu_spline* bs) { fromNU(bs); }

// The base is default-constructed, so the copy does not take over the references held on other.
// The assignment can free first because the member pointers start out null.
nuCompactSpline::nuCompactSpline(const nuCompactSpline& other) : ze::ReferenceCount() { *this = other; }

nuCompactSpline::~nuCompactSpline() { freeContents(); }

nuCompactSpline& nuCompactSpline::operator=(const nuCompactSpline& other)
{
  if (this == &other) return *this;
  freeContents();
  initialize(other.spans_, other.degree_, other.form_, other.dim_, other.inputRational_);
  // Copied after initialize, which resets these flags.
  reallyRational_ = other.reallyRational_;
  reallyRationalKnown_ = other.reallyRationalKnown_;
  boxValid_ = other.boxValid_;
  if (!block_ || !other.block_) return *this;
  // The two corners lie next to each other, so one copy of 2 * dim_ doubles moves both.
  std::copy(other.boxMin_, other.boxMin_ + 2 * dim_, boxMin_);
  if (other.spans_ > 0) std::copy(other.knots(-degree_), other.knots(spans_ + degree_ + 1), knots(-degree_));
  std::copy(other.cvData_, other.cvData_ + numCVs_ * dimh_, cvData_);
  return *this;
}

nuCompactSpline& nuCompactSpline::operator=(const nu_spline* bs)
{
  if (bs)
    fromNU(bs);
  else
    freeContents();
  return *this;
}

void nuCompactSpline::allocate()
{
  // A rational 3-D cubic with 2 spans takes 9 knots, 5 * 4 control-point doubles and 6 box
  // doubles, 35 in all. Knot 0 is then at offset 3, the points at 9 and the box at 29.
  const long long knotsCount = static_cast<long long>(spans_) + 2LL * degree_ + 1;
  const long long total = knotsCount + static_cast<long long>(spans_ + degree_) * dimh_ + 2LL * dim_;
  block_ = new double[static_cast<std::size_t>(total)]();
  knotOrigin_ = block_ + degree_;
  cvData_ = block_ + knotsCount;
  boxMin_ = cvData_ + static_cast<std::size_t>(spans_ + degree_) * dimh_;
  boxMax_ = boxMin_ + dim_;
}

void nuCompactSpline::initialize(int spans, int degree, int form, int dim, bool rational)
{
  // The form is not compared because it has no influence on the layout. A kept block still holds
  // its old knots and points.
  if (spans == spans_ && degree == degree_ && dim == dim_ && rational == inputRational_ && block_)
    modified();
  else
    freeContents();
  spans_ = spans;
  degree_ = degree;
  form_ = form;
  dim_ = dim;
  dimh_ = dim + (rational ? 1 : 0);
  inputRational_ = rational;
  reallyRational_ = rational;
  reallyRationalKnown_ = false;
  spanHint_ = 0;
  numCVs_ = spans + degree;
  order_ = degree + 1;
  firstKnot_ = -degree;
  lastKnot_ = spans + degree;
  // A negative size leaves block_ null, the state that conversion, box and evaluation treat as
  // empty.
  if (!block_ && spans >= 0 && degree >= 0 && dim >= 0) allocate();
}

void nuCompactSpline::freeContents()
{
  delete[] block_;
  spans_ = degree_ = form_ = dim_ = dimh_ = 0;
  inputRational_ = false;
  spanHint_ = numCVs_ = order_ = firstKnot_ = lastKnot_ = 0;
  block_ = knotOrigin_ = cvData_ = boxMin_ = boxMax_ = nullptr;
  // Comes after inputRational_ is cleared, since modified() copies that flag into reallyRational_.
  modified();
}

void nuCompactSpline::modified()
{
  // Until setReallyRational has run, rational input counts as really rational, so its weights are
  // honoured.
  reallyRational_ = inputRational_;
  reallyRationalKnown_ = false;
  boxValid_ = false;
}

void nuCompactSpline::getDomain(double& lo, double& hi) const
{
  lo = knot(0);
  hi = knot(spans_);
}

void nuCompactSpline::getBoundingBox(double* min, double* max) const
{
  if (!block_) return;
  if (!boxValid_) {
    // Inverted start values let the first point set both corners. Weights stay out, as only dim_
    // coordinates are compared.
    std::fill(boxMin_, boxMin_ + dim_, 1e200);
    std::fill(boxMax_, boxMax_ + dim_, -1e200);
    for (int i = 0; i < numCVs_; ++i)
      for (int k = 0; k < dim_; ++k) {
        boxMin_[k] = std::min(boxMin_[k], CV(i)[k]);
        boxMax_[k] = std::max(boxMax_[k], CV(i)[k]);
      }
    boxValid_ = true;
  }
  std::copy(boxMin_, boxMin_ + dim_, min);
  std::copy(boxMax_, boxMax_ + dim_, max);
}

void nuCompactSpline::setReallyRational(double tol) const
{
  if (reallyRationalKnown_) return;
  // Set before the early return, so that input without weights is decided too. Later calls return
  // at once, even with another tol, until modified() runs.
  reallyRationalKnown_ = true;
  reallyRational_ = false;
  if (!inputRational_ || !block_) return;
  // The weight follows the coordinates. Weights 2, 2, 2 are not really rational, as a common
  // factor cancels; 1, 1, 0.5 are.
  const double w0 = CV(0)[dim_];
  for (int i = 1; i < numCVs_; ++i)
    if (std::fabs(CV(i)[dim_] - w0) >= tol) {
      reallyRational_ = true;
      return;
    }
}

void nuCompactSpline::toNonRational()
{
  // Rational input that setReallyRational has not examined still has reallyRational_ set and is
  // left alone.
  if (!inputRational_ || reallyRational_ || !block_) return;
  // allocate overwrites block_ and the pointers into it, so the old ones are kept here and the old
  // block is deleted last.
  double* old = block_;
  const double* oldKnots = knots(-degree_);
  const double* oldCV = cvData_;
  const double* oldBox = boxMin_;
  const int oldDimh = dimh_;
  dimh_ = dim_;
  inputRational_ = false;
  allocate();
  std::copy(oldKnots, oldKnots + getNumKnots(), knots(-degree_));
  for (int i = 0; i < numCVs_; ++i) std::copy(oldCV + i * oldDimh, oldCV + i * oldDimh + dim_, CV(i));
  // The box never included the weights, so it moves over unchanged and boxValid_ stays as it was.
  std::copy(oldBox, oldBox + 2 * dim_, boxMin_);
  delete[] old;
}

int nuCompactSpline::findInterval(double& t, bool rightHand, int count, int form, double lo, double hi,
                                  const double* knots, int hint)
{
  if (count < 1) return 0;
  if (form > 0) periodicWrap(t, lo, hi);
  // The walk from the hint goes forward or back, and is short when successive parameters are
  // close. It stops at the last span, so t == hi falls in that span and not past it.
  int d = std::clamp(hint, 0, count - 1);
  if (t >= knots[d])
    while (d < count - 1 && t >= knots[d + 1]) ++d;
  while (d > 0 && t < knots[d]) --d;
  const double tol = (hi - lo) * NU_tol_mach;
  const bool nearLeft = std::fabs(t - knots[d]) <= tol;
  // An open curve has nothing to the left of its first span, so t stays there.
  const bool onLeft = nearLeft && (d != 0 || form > 0);
  // A t just below a knot counts as on it. In a closed form this also catches t == hi, which
  // periodicWrap leaves in place.
  const bool onRight = !nearLeft && std::fabs(t - knots[d + 1]) <= tol && (d != count - 1 || form > 0);
  if (rightHand) {
    if (!onRight) return d;
    if (d == count - 1) {
      t = lo;
      return 0;
    }
    // The next span of non-zero length, never past the last span.
    int e = d + 1;
    while (e < count - 1 && knots[e] == knots[e + 1]) ++e;
    return e;
  }
  if (!onLeft) return d;
  if (d == 0) {
    t = hi;
    return count - 1;
  }
  // With knots 0, 1, 1, 2 and t = 1 the walk ends in span 2; a left-hand search steps over the
  // empty span 1 and returns 0.
  int e = d - 1;
  while (e > 0 && knots[e] == knots[e + 1]) --e;
  return e;
}

nu_spline* nuCompactSpline::toNU() const
{
  if (!block_) return nullptr;
  nu_spline* bs = nu_bld_bs(dim_, nullptr, nullptr, 0, degree_, spans_, inputRational_ ? 1 : 0, form_);
  int k = 0;
  // The kernel's knots begin at t(1 - m), so the block's outermost knots are left out.
  for (nu_cnode* c = NUI_getFirstSplineNode(bs); c; c = c->next, ++k) c->t = nu_bld_knot(knot(1 - degree_ + k));
  int j = 0;
  for (nu_cnode* c = bs->node0; c; c = c->next, ++j) std::copy(CV(j), CV(j) + dimh_, c->Pw);
  NUI_joinSplineKnotPointers(bs);
  return bs;
}

void nuCompactSpline::fromNU(const nu_spline* bs)
{
  if (!bs || !bs->node0 || !bs->noden) {
    freeContents();
    return;
  }
  const int m = bs->m, n = bs->n;
  const bool rational = bs->rat == 1;
  // With rat == -1 the fourth value of a 3-D spline becomes an ordinary coordinate, giving dim 4
  // and no weight.
  const int dim = bs->dim + (bs->rat == -1 ? 1 : 0);
  const int form = bs->form == -2 ? nu_get_form_bs(const_cast<nu_spline*>(bs)) : bs->form;
  initialize(n, m, form, dim, rational);
  int k = 1 - m;
  // The bound on k keeps a longer node list from writing past the knots; a node without a knot
  // gives 0.
  for (const nu_cnode* c = NUI_getFirstSplineNode(bs); c && k <= n + m - 1; c = c->next, ++k)
    knot(k) = c->t ? *c->t : 0.0;
  // The nodes supply only t(1 - m) .. t(n + m - 1), so the first and last knots of the block are
  // filled in here.
  extrapolateOuterKnots(knotOrigin_, n, m);
  int j = 0;
  for (const nu_cnode* c = bs->node0; c && j < numCVs_; c = c->next, ++j) std::copy(c->Pw, c->Pw + dimh_, CV(j));
  modified();
}

void nuCompactSpline::print(void (*line)(const char*)) const
{
  PrintLines out{line};
  out("--------------------");
  out("nuCompactSpline: degree: %d", degree_);
  out("                 span: %d", spans_);
  out("                 form: %d", form_);
  out("                 dim dimh: %d %d", dim_, dimh_);
  out("                  input rat: %d really rat: %d", inputRational_ ? 1 : 0, reallyRational_ ? 1 : 0);
  out("knots: ");
  // The block_ test lets an empty spline print its headings without reading a knot.
  for (int i = -degree_; block_ && i <= spans_ + degree_; ++i) out("       : %f", knot(i));
  out("CVs:");
  for (int i = 0; block_ && i < numCVs_; ++i) {
    std::string row = "  cv: ";
    char text[512];
    for (int k = 0; k < dimh_; ++k) {
      std::snprintf(text, sizeof text, "%f ", CV(i)[k]);
      row += text;
    }
    out(row.c_str());
  }
}

void nuCompactSpline::print(std::FILE* file) const
{
  PrintLines::toFile(file, [this](void (*line)(const char*)) { print(line); });
}

}  // namespace zeNU
