#include "tessellator/twinned_edge_matching.h"

#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_spline_ops.h"
#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/linear/brent_root.h"
#include "platform/basekit/ostream.h"
#include "tessellator/edge_sample_record.h"

#include <cmath>
#include <limits>

namespace zeTess {
namespace {

zeLinear::Point midpoint(const zeLinear::Point& a, const zeLinear::Point& b)
{
  return {0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.5 * (a.z + b.z)};
}

// The derivative of |P - B(s)|² along side B: its roots are the closest
// (and farthest) points of side B to P.
class DerivativeFunction : public zeLinear::evalFunction {
public:
  DerivativeFunction(const ShellEdgeFaceSide& side, const zeLinear::Point& P) : side_(side), P_(P) {}
  double evaluate(double s) override
  {
    zeLinear::Point B;
    zeLinear::Vector T;
    side_.evaluateTangent(s, B, T);
    return -2 * zeLinear::dot(P_ - B, T);
  }

private:
  const ShellEdgeFaceSide& side_;
  zeLinear::Point P_;
};

// The normalised arc length of side at the trial parameters (trapezoids of
// the tangent lengths); uniform when the length is zero or not finite.
ze::vector<double> normalisedArcLength(const ShellEdgeFaceSide& side, const ze::vector<double>& p)
{
  const std::size_t n = p.size();
  ze::vector<double> L(n, 0.0), speed(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    zeLinear::Point point;
    zeLinear::Vector tangent;
    side.evaluateTangent(p[i], point, tangent);
    speed[i] = tangent.length();
  }
  for (std::size_t i = 1; i < n; ++i) L[i] = L[i - 1] + (p[i] - p[i - 1]) * 0.5 * (speed[i - 1] + speed[i]);
  const double total = L[n - 1];
  for (std::size_t i = 0; i < n; ++i)
    L[i] = total > 0 && total < std::numeric_limits<double>::max() ? L[i] / total
                                                                    : static_cast<double>(i) / double(n - 1);
  L[n - 1] = 1;
  return L;
}

}  // namespace

ze::vector<double> matchingTrialParameters(const ze::vector<double>& knots, int degree)
{
  ze::vector<double> P;
  if (knots.empty()) return P;
  const int m = degree / 2 + 1;
  P.push_back(knots[0]);
  for (std::size_t k = 1; k < knots.size(); ++k) {
    const double step = (knots[k] - knots[k - 1]) / m;
    for (int i = 1; i < m; ++i) P.push_back(P.back() + step);
    P.push_back(knots[k]);
  }
  return P;
}

ShellEdgeInternalEdgeImpl::ShellEdgeInternalEdgeImpl(zeNU::nuCompactSpline* edgeCurve, zeNU::nuCompactSpline* pcurveA,
                                                     zeNU::nuCompactSpline* pcurveB,
                                                     const zeNU::nuCompactSurface* surfaceA,
                                                     const zeNU::nuCompactSurface* surfaceB,
                                                     zeNU::nuCompactSurfaceEval* evaluatorA,
                                                     zeNU::nuCompactSurfaceEval* evaluatorB, bool reversedA,
                                                     bool reversedB, bool flipA, bool flipB)
    : sideA_(pcurveA, surfaceA, evaluatorA, reversedA, flipA),
      sideB_(pcurveB, surfaceB, evaluatorB, reversedB, flipB), edgeCurve_(edgeCurve)
{
  buildMatching();
}

ShellEdgeInternalEdgeImpl::~ShellEdgeInternalEdgeImpl() { delete edgeCurve_; }

void ShellEdgeInternalEdgeImpl::buildMatching()
{
  ze::vector<double> knots;
  ze::vector<int> mults;
  getKnots(knots, mults);
  const ze::vector<double> trials = matchingTrialParameters(knots, getDegree());
  if (trials.size() < 2) {
    // A curve without a span: the identity on its one parameter.
    for (double t : trials) matching_.insert(t, t);
    return;
  }
  if (matchPrecisely(trials)) return;
  zeOS::AppOutput::getInstance().info(
      2, "Failing to find a precise matching for twinned shell edge parameters. A loose approximation will be used.\n");
  matchByArcLength(trials);
}

bool ShellEdgeInternalEdgeImpl::matchPrecisely(const ze::vector<double>& p)
{
  const std::size_t n = p.size();
  ze::vector<zeLinear::Point> A(n), B(n);
  ze::vector<zeLinear::Vector> T(n);
  for (std::size_t i = 0; i < n; ++i) {
    sideA_.evaluatePoint(p[i], A[i]);
    sideB_.evaluateTangent(p[i], B[i], T[i]);
  }
  matching_.clear();
  matching_.insert(p[0], p[0]);
  matching_.insert(p[n - 1], p[n - 1]);
  std::size_t j = 0, k = 1;
  double prev = p[0];
  for (std::size_t i = 1; i + 1 < n; ++i) {
    auto g = [&](std::size_t x) { return -2 * zeLinear::dot(A[i] - B[x], T[x]); };
    double gj = g(j), gk = g(k);
    while (!(gj <= 0 && gk >= 0)) {
      if (k + 1 >= n) {
        matching_.clear();
        return false;
      }
      ++j, ++k;
      gj = g(j);
      gk = g(k);
    }
    DerivativeFunction f(sideB_, A[i]);
    double s = 0;
    if (zeLinear::brentsIteration(f, p[j], p[k], 1e-16, s) == 1 || s <= prev) {
      matching_.clear();
      return false;
    }
    matching_.insert(p[i], s);
    prev = s;
  }
  if (!(prev < p[n - 1])) {
    matching_.clear();
    return false;
  }
  return true;
}

void ShellEdgeInternalEdgeImpl::matchByArcLength(const ze::vector<double>& p)
{
  loose_ = true;
  const std::size_t n = p.size();
  const ze::vector<double> LA = normalisedArcLength(sideA_, p), LB = normalisedArcLength(sideB_, p);
  matching_.clear();
  std::size_t i = 0, j = 0;
  while (i < n) {
    if (LA[i] == LB[j]) {
      matching_.insert(p[i], p[j]);
      ++i;
    } else if (j + 1 >= n) {
      matching_.insert(p[i], p[n - 1]);  // unreachable: both lengths end at exactly 1
      ++i;
    } else if (LA[i] < LB[j + 1]) {
      matching_.insert(p[i], p[j] + (LA[i] - LB[j]) / (LB[j + 1] - LB[j]) * (p[j + 1] - p[j]));
      ++i;
    } else {
      ++j;
    }
  }
}

double ShellEdgeInternalEdgeImpl::mapParameter(double t) const
{
  const auto b = matching_.lowerBound(t);
  if (!b.atOrAbove) return b.before ? b.before->second : t;
  const auto* high = b.atOrAbove;
  const auto* low = high->first == t || !b.before ? high : b.before;
  if (low->first == high->first || low->second == high->second) return low->second;
  return low->second + (t - low->first) / (high->first - low->first) * (high->second - low->second);
}

void ShellEdgeInternalEdgeImpl::evalPoint(double t, int, zeLinear::Point& point)
{
  Cached c;
  sideA_.evaluate(t, c.pointA, c.uvA, c.normalA);
  sideB_.evaluate(mapParameter(t), c.pointB, c.uvB, c.normalB);
  point = midpoint(c.pointA, c.pointB);
  cache_.emplace(t, c);
}

void ShellEdgeInternalEdgeImpl::evalTangent(double t, int, zeLinear::Point& point, zeLinear::Vector& tangent)
{
  Cached c;
  zeLinear::Vector tA, tB;
  sideA_.evaluateFull(t, c.pointA, tA, c.uvA, c.normalA);
  sideB_.evaluateFull(mapParameter(t), c.pointB, tB, c.uvB, c.normalB);
  point = midpoint(c.pointA, c.pointB);
  tangent = (tA + tB) * 0.5;
  cache_.emplace(t, c);
}

void ShellEdgeInternalEdgeImpl::evaluateOnFaces(double t, int side, zeLinear::Point& point, zeLinear::Point2& uv,
                                                zeLinear::Point2& uvOther, zeLinear::Vector& normal,
                                                zeLinear::Vector& normalOther) const
{
  zeLinear::Point pA, pB;
  sideA_.evaluate(t, pA, side == 0 ? uv : uvOther, side == 0 ? normal : normalOther);
  sideB_.evaluate(mapParameter(t), pB, side == 0 ? uvOther : uv, side == 0 ? normalOther : normal);
  point = midpoint(pA, pB);
}

const ShellEdgeInternalEdgeImpl::Cached& ShellEdgeInternalEdgeImpl::cachedAt(double t)
{
  auto it = cache_.find(t);
  if (it == cache_.end()) {
    zeLinear::Point unused;
    evalPoint(t, 0, unused);
    it = cache_.find(t);
  }
  return it->second;
}

void ShellEdgeInternalEdgeImpl::getSampleData(int side, EdgeSampleRecord& record)
{
  for (double t : record.parameters) {
    const Cached& c = cachedAt(t);
    record.uvs.push_back(side == 0 ? c.uvA : c.uvB);
    record.normals.push_back(side == 0 ? c.normalA : c.normalB);
    record.uvsOther.push_back(side == 0 ? c.uvB : c.uvA);
    record.normalsOther.push_back(side == 0 ? c.normalB : c.normalA);
  }
}

bool ShellEdgeInternalEdgeImpl::testDeviation(double tolerance, double t0, double, double t1)
{
  const Cached c0 = cachedAt(t0);
  const Cached& c1 = cachedAt(t1);
  return sideA_.chordDeviation(c0.uvA, c1.uvA, c0.pointA, c1.pointA) > tolerance ||
         sideB_.chordDeviation(c0.uvB, c1.uvB, c0.pointB, c1.pointB) > tolerance;
}

bool ShellEdgeInternalEdgeImpl::isSameParameter(double t0, double t1)
{
  const Cached c0 = cachedAt(t0);
  const Cached& c1 = cachedAt(t1);
  return zeLinear::distance(c0.uvA, c1.uvA) < 1e-6 || zeLinear::distance(c0.uvB, c1.uvB) < 1e-6;
}

void ShellEdgeInternalEdgeImpl::getDomain(double& t0, double& t1) const { edgeCurve_->getDomain(t0, t1); }
int ShellEdgeInternalEdgeImpl::getDegree() const { return edgeCurve_->getDegree(); }
int ShellEdgeInternalEdgeImpl::getForm() const { return edgeCurve_->getForm(); }
void ShellEdgeInternalEdgeImpl::getKnots(ze::vector<double>& knots, ze::vector<int>& mults) const
{
  zeNU::getKnotMults(*edgeCurve_, knots, mults);
}

void ShellEdgeInternalEdgeImpl::getUVBox(int side, zeLinear::Point2& min, zeLinear::Point2& max) const
{
  faceSide(side).getUVBox(min, max);
}

}  // namespace zeTess
