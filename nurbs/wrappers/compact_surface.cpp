/*
 * Stores a tensor-product spline surface in one block, u knots, then v knots, then control points,
 * and converts it to and from the kernel's node grid. initialize sets up the block, and reading a
 * kernel surface either fills it completely or leaves the object empty. Const queries decide on
 * first use whether an edge collapses to a point, what the box is and whether the weights matter.
 * These answers hold until modified() discards them, so it must follow each change to the points.
 */
#include "nurbs/wrappers/compact_surface.h"

#include "nurbs/api/surface_knot_pointers.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/wrappers/compact_knots.h"
#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/print_lines.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zeNU {

namespace {

// The nodes of a line from its start (prev links followed to the end).
nu_snode* lineStart(nu_snode* n, bool u)
{
  while (n && nu_snode_prev(n, u)) n = nu_snode_prev(n, u);
  return n;
}

// Reads the knots of one direction of a kernel surface (the line through
// node0, from its start) into knots 1 - m .. n + m - 1; false when the
// line is short or a knot is missing.
bool readKnots(const nu_surface* srf, bool u, double* k)
{
  // Knots start before the first control point, so the line has to be read from its beginning and
  // not from node0.
  const int m = u ? srf->mu : srf->mv, n = u ? srf->nu : srf->nv;
  int i = 1 - m;
  for (const nu_snode* c = lineStart(srf->node0, u); c && i <= n + m - 1; c = nu_snode_next(c, u), ++i) {
    const double* t = nu_snode_knot(c, u);
    if (!t) return false;
    k[i] = *t;
  }
  // True only when all n + 2m - 1 knots were read. For n = 1 and m = 3 these are knots -2 .. 3,
  // and i ends at 4.
  return i == n + m;
}

// Gives every line of a new kernel surface a knot double of its own.
void writeKnots(nu_surface* srf, bool u, const double* k)
{
  const int m = u ? srf->mu : srf->mv;
  int i = 1 - m;
  for (nu_snode* c = NUI_getFirstSurfaceNode(srf); c; c = nu_snode_next(c, u), ++i) {
    double* t = nu_bld_knot(k[i]);
    // Walks across the other direction, so that all nodes of one line point to the same double.
    for (nu_snode* x = c; x; x = nu_snode_next(x, !u)) (u ? x->u : x->v) = t;
  }
}

// Squared distance of two points in dim coordinates; 4-D non-rational
// points are first divided by their fourth coordinate when it is not 0.
double distance2(const double* a, const double* b, int dim, bool project)
{
  // After the division the fourth coordinates are both 1 and add nothing: (2, 0, 0, 2) and (3, 0,
  // 0, 3) have distance 0.
  const double wa = project && a[3] != 0.0 ? a[3] : 1.0, wb = project && b[3] != 0.0 ? b[3] : 1.0;
  double d = 0.0;
  for (int k = 0; k < dim; ++k) {
    const double x = a[k] / wa - b[k] / wb;
    d += x * x;
  }
  return d;
}

}  // namespace

nuCompactSurface::nuCompactSurface() = default;

nuCompactSurface::nuCompactSurface(int nu, int nv, int mu, int mv, int uForm, int vForm, int dim, bool rational)
{
  initialize(nu, nv, mu, mv, uForm, vForm, dim, rational);
}

nuCompactSurface::nuCompactSurface(const nu_surface* srf) { fromNU(srf); }

// As the base is default-constructed, the copy does not take over the references held on other.
nuCompactSurface::nuCompactSurface(const nuCompactSurface& other) : ze::ReferenceCount() { *this = other; }

nuCompactSurface::~nuCompactSurface() { freeContents(); }

nuCompactSurface& nuCompactSurface::operator=(const nuCompactSurface& other)
{
  if (this == &other) return *this;
  freeContents();
  initialize(other.uSpans_, other.vSpans_, other.uDegree_, other.vDegree_, other.uForm_, other.vForm_, other.dim_,
             other.inputRational_);
  // The cached answers are copied after initialize, which clears them through freeContents.
  reallyRational_ = other.reallyRational_;
  reallyRationalKnown_ = other.reallyRationalKnown_;
  poleU_ = other.poleU_;
  poleV_ = other.poleV_;
  singularKnown_ = other.singularKnown_;
  singularUMin_ = other.singularUMin_;
  singularUMax_ = other.singularUMax_;
  singularVMin_ = other.singularVMin_;
  singularVMax_ = other.singularVMax_;
  boxValid_ = other.boxValid_;
  // The box lies in fixed arrays of four and not in the block, so it can be copied even when there
  // is no block.
  std::copy(other.boxMin_, other.boxMin_ + 4, boxMin_);
  std::copy(other.boxMax_, other.boxMax_ + 4, boxMax_);
  if (uSpans_ <= 0 || !block_ || !other.block_) return *this;
  // Both knot arrays and the points follow each other without gaps, so a single copy moves
  // everything.
  std::copy(other.block_, other.block_ + getNumUKnots() + getNumVKnots() +
                              static_cast<std::size_t>(numUCVs_) * numVCVs_ * dimh_,
            block_);
  return *this;
}

nuCompactSurface& nuCompactSurface::operator=(const nu_surface* srf)
{
  if (srf)
    fromNU(srf);
  else
    freeContents();
  return *this;
}

void nuCompactSurface::initialize(int nu, int nv, int mu, int mv, int uForm, int vForm, int dim, bool rational)
{
  // Old contents go first, even for an unchanged shape, so a refused size leaves an empty surface
  // and not the previous one.
  freeContents();
  const int dimh = dim + (rational ? 1 : 0);
  // Sizes beyond what the box and the evaluators hold leave it empty.
  if (nu < 0 || nv < 0 || mu < 0 || mv < 0 || dim < 1 || dimh > 4) return;
  uSpans_ = nu;
  vSpans_ = nv;
  uDegree_ = mu;
  vDegree_ = mv;
  uForm_ = uForm;
  vForm_ = vForm;
  dim_ = dim;
  dimh_ = dimh;
  inputRational_ = rational;
  reallyRational_ = rational;
  numUCVs_ = nu + mu;
  numVCVs_ = nv + mv;
  // The number of doubles in one row of control points along u.
  rowStride_ = dimh * numUCVs_;
  uOrder_ = mu + 1;
  vOrder_ = mv + 1;
  firstUKnot_ = -mu;
  lastUKnot_ = nu + mu;
  firstVKnot_ = -mv;
  lastVKnot_ = nv + mv;
  uSpanHint_ = vSpanHint_ = 0;
  // A rational 3-D bicubic patch with one span each way takes 8 + 8 knots and 16 * 4 point
  // doubles, 80 in all. Its u knot 0 is at offset 3, v knot 0 at 11 and the points at 16.
  const long long uKnots = nu + 2LL * mu + 1, vKnots = nv + 2LL * mv + 1;
  const long long total = uKnots + vKnots + static_cast<long long>(numUCVs_) * numVCVs_ * dimh;
  block_ = new double[static_cast<std::size_t>(total)]();
  uKnotOrigin_ = block_ + mu;
  vKnotOrigin_ = block_ + uKnots + mv;
  cvData_ = block_ + uKnots + vKnots;
}

void nuCompactSurface::freeContents()
{
  delete[] block_;
  block_ = uKnotOrigin_ = vKnotOrigin_ = cvData_ = nullptr;
  uSpans_ = vSpans_ = uDegree_ = vDegree_ = uForm_ = vForm_ = dim_ = dimh_ = 0;
  inputRational_ = false;
  numUCVs_ = numVCVs_ = rowStride_ = uOrder_ = vOrder_ = 0;
  firstUKnot_ = lastUKnot_ = firstVKnot_ = lastVKnot_ = 0;
  uSpanHint_ = vSpanHint_ = 0;
  // Runs after inputRational_ is cleared, because it derives reallyRational_ from that flag.
  modified();
}

void nuCompactSurface::modified()
{
  reallyRational_ = inputRational_;
  reallyRationalKnown_ = false;
  singularKnown_ = false;
  boxValid_ = false;
  // The pole marks describe the old geometry. They stay 0 until determineSingularities runs or
  // fromNU takes over the kernel's values.
  poleU_ = poleV_ = 0;
}

void nuCompactSurface::getUDomain(double& lo, double& hi) const
{
  // An empty surface has no knots to read and reports [0, 0].
  lo = block_ ? knotU(0) : 0.0;
  hi = block_ ? knotU(uSpans_) : 0.0;
}

void nuCompactSurface::getVDomain(double& lo, double& hi) const
{
  lo = block_ ? knotV(0) : 0.0;
  hi = block_ ? knotV(vSpans_) : 0.0;
}

void nuCompactSurface::getBoundingBox(double* min, double* max) const
{
  // With no block, min and max keep whatever the caller had in them.
  if (!block_) return;
  if (!boxValid_) {
    // All four entries are reset, although only the first dim_ are compared and handed out.
    std::fill(boxMin_, boxMin_ + 4, 1e200);
    std::fill(boxMax_, boxMax_ + 4, -1e200);
    for (int j = 0; j < numVCVs_; ++j)
      for (int i = 0; i < numUCVs_; ++i)
        for (int k = 0; k < dim_; ++k) {
          boxMin_[k] = std::min(boxMin_[k], CV(i, j)[k]);
          boxMax_[k] = std::max(boxMax_[k], CV(i, j)[k]);
        }
    boxValid_ = true;
  }
  std::copy(boxMin_, boxMin_ + dim_, min);
  std::copy(boxMax_, boxMax_ + dim_, max);
}

long long nuCompactSurface::getSizeInBytes() const
{
  long long size = static_cast<long long>(sizeof(nuCompactSurface));
  if (!block_) return size;
  return size + 8LL * (getNumUKnots() + getNumVKnots() + static_cast<long long>(numUCVs_) * numVCVs_ * dimh_);
}

void nuCompactSurface::setReallyRational(double tol) const
{
  if (reallyRationalKnown_) return;
  // Recorded before any return, so the first call's tol decides until modified() is called.
  reallyRationalKnown_ = true;
  reallyRational_ = false;
  if (!inputRational_ || !block_ || dimh_ < 4) return;
  const double w0 = CV(0, 0)[3];
  for (int j = 0; j < numVCVs_; ++j)
    for (int i = 0; i < numUCVs_; ++i)
      if (std::fabs(CV(i, j)[3] - w0) >= tol) {
        reallyRational_ = true;
        return;
      }
}

int nuCompactSurface::findInterval(double& t, bool rightHand, int count, int form, double lo, double hi,
                                   const double* knots, int hint)
{
  if (count < 1) return 0;
  if (form > 0) periodicWrap(t, lo, hi);
  int d = std::clamp(hint, 0, count - 1);
  // Moves up through equal knots as well, so a t on a multiple knot ends in the span to the right
  // of it.
  if (t >= knots[d])
    while (d < count - 1 && t >= knots[d + 1]) ++d;
  while (d > 0 && t < knots[d]) --d;
  // The walk has already found the right-hand answer. Only a left-hand search with t at the start
  // of its span has to step back, and the tolerance for that scales with the domain.
  if (rightHand || !(std::fabs(knots[d] - t) < (hi - lo) * NU_tol_knot)) return d;
  if (d > 0) {
    // With knots 0, 1, 1, 2 and t = 1 the walk gives span 2; stepping over the empty span 1 leaves
    // 0.
    int e = d - 1;
    while (e > 0 && knots[e] == knots[e + 1]) --e;
    return e;
  }
  if (form > 0) {
    // At the seam of a closed direction t goes one period up, from lo to hi, so that it fits the
    // last span returned with it.
    t += hi - lo;
    return count - 1;
  }
  // An open direction has nothing to the left of its first span.
  return 0;
}

void nuCompactSurface::fromNU(const nu_surface* srf)
{
  if (!srf || !srf->node0 || !srf->noden) {
    freeContents();
    return;
  }
  // One direction marked -1 is enough: the fourth value is then kept as an ordinary coordinate and
  // the surface does not count as rational.
  const bool homogeneous = srf->ratu == -1 || srf->ratv == -1;
  const bool rational = !homogeneous && (srf->ratu == 1 || srf->ratv == 1);
  const int dim = srf->dim + (homogeneous ? 1 : 0);
  initialize(srf->nu, srf->nv, srf->mu, srf->mv, srf->formu, srf->formv, dim, rational);
  // block_ is tested first because initialize may have refused the sizes, and readKnots writes
  // through the knot pointers.
  if (!block_ || !readKnots(srf, true, uKnotOrigin_) || !readKnots(srf, false, vKnotOrigin_)) {
    freeContents();
    return;
  }
  // readKnots fills 1 - m .. n + m - 1; the outermost knot at each end is added here.
  extrapolateOuterKnots(uKnotOrigin_, uSpans_, uDegree_);
  extrapolateOuterKnots(vKnotOrigin_, vSpans_, vDegree_);
  const nu_snode* row = srf->node0;
  for (int j = 0; j < numVCVs_; ++j, row = row->vnext) {
    const nu_snode* n = row;
    for (int i = 0; i < numUCVs_; ++i, n = n->unext) {
      // A row that is too short, or a node without a point, empties the surface, so that no
      // half-filled grid remains.
      if (!n || !n->Pw) {
        freeContents();
        return;
      }
      std::copy(n->Pw, n->Pw + dimh_, CV(i, j));
    }
    // The same holds for missing rows; testing here stops before the loop steps on to a null row.
    if (!row->vnext && j + 1 < numVCVs_) {
      freeContents();
      return;
    }
  }
  modified();
  // These follow modified(), which zeroes them. singularKnown_ remains false, so a later
  // determineSingularities replaces them with its own result.
  poleU_ = srf->poleu;
  poleV_ = srf->polev;
}

nu_surface* nuCompactSurface::toNU() const
{
  if (!block_) return nullptr;
  const int rat = inputRational_ ? 1 : 0;
  nu_surface* srf = nu_bld_srf(dim_, 0, uDegree_, vDegree_, uSpans_, vSpans_, rat, rat, uForm_, vForm_);
  if (!srf) return nullptr;
  // The kernel copy gets pole marks computed from the present points, not the ones last read or
  // left at 0.
  determineSingularities();
  srf->poleu = poleU_;
  srf->polev = poleV_;
  writeKnots(srf, true, uKnotOrigin_);
  writeKnots(srf, false, vKnotOrigin_);
  nu_snode* row = srf->node0;
  for (int j = 0; row && j < numVCVs_; ++j, row = row->vnext) {
    nu_snode* n = row;
    for (int i = 0; n && i < numUCVs_; ++i, n = n->unext) std::copy(CV(i, j), CV(i, j) + dimh_, n->Pw);
  }
  NUI_joinKnotPointersInU(srf);
  NUI_joinKnotPointersInV(srf);
  NUI_removeOverMultipleKnotsInU(srf);
  NUI_removeOverMultipleKnotsInV(srf);
  return srf;
}

// Counts how many knots, from the domain's end outwards, equal the end knot at the given edge.
// Edges 0 and 2 are v-min and v-max, 1 and 3 are u-max and u-min.
int nuCompactSurface::edgeMultiKnots(int edge) const
{
  if (!block_ || edge < 0 || edge > 3) return 0;
  const bool alongV = edge == 0 || edge == 2;  // the knots run in v
  const double* k = alongV ? vKnotOrigin_ : uKnotOrigin_;
  const int m = alongV ? vDegree_ : uDegree_, n = alongV ? vSpans_ : uSpans_;
  const int end = edge == 0 || edge == 3 ? 0 : n, step = edge == 0 || edge == 3 ? -1 : 1;
  int count = 1;
  // Starts at 1 for the end knot and looks at m - 1 more, so the result never exceeds m for
  // degrees from 1 up. A cubic with k[-2] = k[-1] = k[0] gives 3 at the lower end.
  for (int i = 1; i < m; ++i) count += k[end + step * i] == k[end];
  return count;
}

bool nuCompactSurface::edgeSingular(int edge) const
{
  const bool vEdge = edge == 0 || edge == 2;
  // Only with full multiplicity at the end does the boundary curve depend on the outermost row of
  // points alone; otherwise equal points there would not prove a collapsed edge.
  if (edgeMultiKnots(edge) < (vEdge ? vDegree_ : uDegree_)) return false;
  double lo[4], hi[4];
  getBoundingBox(lo, hi);
  double diagonal2 = 0.0;
  for (int k = 0; k < dim_; ++k) diagonal2 += (hi[k] - lo[k]) * (hi[k] - lo[k]);
  // Compared with squared distances, so points may lie apart by the square root of NU_tol_mach
  // times the diagonal.
  const double tol = NU_tol_mach * diagonal2;
  // Such points carry their weight as the fourth coordinate, so they must be divided before
  // positions can be compared.
  const bool project = dim_ == 4 && !inputRational_;
  // The points along the edge: edge 0 (v-min) and 2 (v-max) run in u.
  const int count = vEdge ? numUCVs_ : numVCVs_;
  auto at = [&](int k) {
    switch (edge) {
    case 0: return CV(k, 0);
    case 1: return CV(numUCVs_ - 1, k);
    case 2: return CV(k, numVCVs_ - 1);
    default: return CV(0, k);
    }
  };
  for (int k = 1; k < count; ++k)
    if (distance2(at(k), at(0), std::min(dim_, 4), project) > tol) return false;
  return true;
}

bool nuCompactSurface::edgeIsSingular(int edge) const
{
  if (!block_ || edge < 0 || edge > 3) return false;
  // Without cached flags just the one edge is tested, and the result is not stored.
  if (singularKnown_) {
    // Listed in edge order 0 .. 3.
    const bool flags[4] = {singularVMin_, singularUMax_, singularVMax_, singularUMin_};
    return flags[edge];
  }
  return edgeSingular(edge);
}

void nuCompactSurface::determineSingularities() const
{
  singularVMin_ = edgeSingular(0);
  singularUMax_ = edgeSingular(1);
  singularVMax_ = edgeSingular(2);
  singularUMin_ = edgeSingular(3);
  // Bit 1 marks the lower end and bit 2 the upper end, so 3 means that both edges collapse.
  poleU_ = (singularUMin_ ? 1 : 0) | (singularUMax_ ? 2 : 0);
  poleV_ = (singularVMin_ ? 1 : 0) | (singularVMax_ ? 2 : 0);
  singularKnown_ = true;
}

bool nuCompactSurface::atPole(double u, double v) const
{
  if (!block_) return false;
  if (!singularKnown_) determineSingularities();
  if (!singularUMin_ && !singularUMax_ && !singularVMin_ && !singularVMax_) return false;
  double u0, u1, v0, v1;
  getUDomain(u0, u1);
  getVDomain(v0, v1);
  // A collapsed edge is a single point, so one parameter decides: with singularVMin_ set, every u
  // at v0 is at the pole.
  return (singularUMin_ && std::fabs(u - u0) < NU_tol_knot) || (singularUMax_ && std::fabs(u - u1) < NU_tol_knot) ||
         (singularVMin_ && std::fabs(v - v0) < NU_tol_knot) || (singularVMax_ && std::fabs(v - v1) < NU_tol_knot);
}

bool nuCompactSurface::onUSeam(double u) const
{
  // An open direction has no seam, even where t is at an end of the domain.
  if (uForm_ == 0 || !block_) return false;
  double lo, hi;
  getUDomain(lo, hi);
  return std::fabs(u - lo) < NU_tol_knot || std::fabs(u - hi) < NU_tol_knot;
}

bool nuCompactSurface::onVSeam(double v) const
{
  if (vForm_ == 0 || !block_) return false;
  double lo, hi;
  getVDomain(lo, hi);
  return std::fabs(v - lo) < NU_tol_knot || std::fabs(v - hi) < NU_tol_knot;
}

void nuCompactSurface::print(void (*line)(const char*)) const
{
  PrintLines out{line};
  out("--------------------");
  out("nuCompactSurface: mu mv: %d %d", uDegree_, vDegree_);
  out("                  nu nv: %d %d", uSpans_, vSpans_);
  out("                  formu, formv: %d %d", uForm_, vForm_);
  // Prints the stored marks without computing them, so after modified() they show 0.
  out("                  poleu, polev: %d %d", poleU_, poleV_);
  out("                  dim dimh: %d %d", dim_, dimh_);
  out("                  input rat: %d really rat: %d", inputRational_ ? 1 : 0, reallyRational_ ? 1 : 0);
  out("U-knots: ");
  for (int i = -uDegree_; block_ && i <= uSpans_ + uDegree_; ++i) out("       : %f", knotU(i));
  out("V-knots: ");
  for (int i = -vDegree_; block_ && i <= vSpans_ + vDegree_; ++i) out("       : %f", knotV(i));
  out("CVs:");
  for (int i = 0; block_ && i < numUCVs_; ++i)
    for (int j = 0; j < numVCVs_; ++j) {
      // Zeroed so that points of fewer than three doubles print 0 for the rest.
      double p[4] = {};
      std::copy(CV(i, j), CV(i, j) + dimh_, p);
      if (dimh_ == 4)
        out("  cv %3d %3d: %f %f %f %f", i, j, p[0], p[1], p[2], p[3]);
      else
        out("  cv %3d %3d: %f %f %f", i, j, p[0], p[1], p[2]);
    }
}

void nuCompactSurface::print(std::FILE* file) const
{
  PrintLines::toFile(file, [this](void (*line)(const char*)) { print(line); });
}

}  // namespace zeNU
