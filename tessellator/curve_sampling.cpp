// Adaptive curve sampling by recursive bisection (knots first, then halves of
// single spans) and the fixed sampling schemes.
#include "tessellator/curve_sampling.h"

#include "tessellator/spline_wrapper.h"
#include "tessellator/tessellation_properties.h"

#include "nurbs/core/startup.h"
#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_spline_ops.h"
#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/linear/normal.h"
#include "platform/basekit/ostream.h"

#include <cmath>
#include <cstddef>

namespace zeTess {

namespace {

// ---- adaptive sampling -------------------------------------------------

constexpr int maxDepth = 13;  // intervals deeper than this are leaves (14 levels)

struct CurveSample {
  double t = 0;
  zeLinear::Point p;
  zeLinear::Normal right;  // unit tangent leaving t
  zeLinear::Normal left;   // unit tangent arriving at t
  bool output = false;
};

struct Interval {
  int depth;
  int bisections;  // halvings of a single span on the way here
  int lo, hi;      // knot value indices bounding the interval
  double t0, t1;
  CurveSample* start;
  CurveSample* end;
};

enum class Decision { stop, split, provisional };

class AdaptiveSampler {
public:
  AdaptiveSampler(const splineWrapper& curve, const TessellationProperties& settings,
                  const ze::vector<double>& knots, const ze::vector<int>& mults, ze::vector<zeLinear::Point>& points,
                  ze::vector<double>& params)
      : curve_(curve), settings_(settings), knots_(knots), mults_(mults), points_(points), params_(params),
        degree_(curve.getDegree()), useTangents_(settings.getNormalTolerance() > 0)
  {
  }

  void run();

private:
  void evaluate(CurveSample& s, bool twoSided) const;
  void refine(Interval iv);
  Decision decide(const Interval& iv, const CurveSample& mid, double tm) const;
  void emitLeaf(const CurveSample& start);
  bool isDuplicate(double t) const
  {
    return curve_.checksDuplicates() && !params_.empty() && curve_.isSameParameter(params_.back(), t);
  }
  void reportLimits() const;

  const splineWrapper& curve_;
  const TessellationProperties& settings_;
  const ze::vector<double>& knots_;
  const ze::vector<int>& mults_;
  ze::vector<zeLinear::Point>& points_;
  ze::vector<double>& params_;
  int degree_;
  bool useTangents_;
  int depthLimitHits_ = 0;
  int spanLimitHits_ = 0;
};

void AdaptiveSampler::evaluate(CurveSample& s, bool twoSided) const
{
  if (!useTangents_) {
    curve_.evalPoint(s.t, s.p);
    return;
  }
  zeLinear::Vector d;
  curve_.evalTangent(s.t, true, s.p, d);
  s.right.set(d);
  if (twoSided) {
    zeLinear::Point unused;
    curve_.evalTangent(s.t, false, unused, d);
    s.left.set(d);
  } else {
    s.left = s.right;
  }
}

void AdaptiveSampler::run()
{
  CurveSample start, end;
  start.t = knots_.front();
  end.t = knots_.back();
  evaluate(start, false);
  evaluate(end, false);
  start.output = end.output = true;
  if (knots_.size() > 1) {
    refine({0, 0, 0, static_cast<int>(knots_.size()) - 1, start.t, end.t, &start, &end});
  } else {
    emitLeaf(start);
  }
  if (curve_.checksDuplicates())
    while (points_.size() >= 2 && curve_.isSameParameter(params_.back(), end.t)) {
      points_.pop_back();
      params_.pop_back();
    }
  points_.push_back(end.p);
  params_.push_back(end.t);
  reportLimits();
}

Decision AdaptiveSampler::decide(const Interval& iv, const CurveSample& mid, double tm) const
{
  const CurveSample& start = *iv.start;
  const CurveSample& end = *iv.end;
  if (iv.depth > maxDepth) return Decision::stop;
  if (settings_.testMaxSpanSubdivision(iv.bisections)) return Decision::stop;
  if (settings_.testMaxChord(start.p, end.p)) return Decision::split;
  if (iv.depth > 0 && !settings_.testMinChord(start.p, mid.p) && !settings_.testMinChord(mid.p, end.p))
    return Decision::stop;
  if (degree_ == 1 && iv.bisections > 0)
    return curve_.testDeviation(settings_, iv.t0, tm, iv.t1) ? Decision::split : Decision::stop;
  double maxDistance = 0;
  if (settings_.testChordDev(start.p, mid.p, end.p, 1.0, maxDistance)) return Decision::split;
  if (useTangents_) {
    double minCosine = 1;
    if (settings_.testNormalDev(start.right, mid.left, minCosine)) return Decision::split;
    if (settings_.testNormalDev(mid.right, end.left, minCosine)) return Decision::split;
  }
  if (settings_.getMinSubdivisions() > 0 && iv.depth >= settings_.getMinSubdivisions()) return Decision::stop;
  if (curve_.testDeviation(settings_, iv.t0, tm, iv.t1)) return Decision::split;
  if (iv.bisections == 0) return Decision::provisional;
  if (degree_ <= 2) return Decision::stop;
  if (degree_ <= 5 && iv.bisections >= 2) return Decision::stop;
  if (iv.bisections >= 4 || (iv.depth >= 6 && iv.bisections >= 1)) return Decision::stop;
  return Decision::provisional;
}

void AdaptiveSampler::refine(Interval iv)
{
  // Choose the split.
  CurveSample mid;
  int kLeft = iv.hi, kRight = iv.lo;  // halves of one span keep its knot range
  if (iv.hi - iv.lo == 1) {
    mid.t = (iv.t0 + iv.t1) * 0.5;
    if (std::fabs(mid.t - iv.t0) < 10 * NU_tol_knot) {
      emitLeaf(*iv.start);
      return;
    }
    ++iv.bisections;
    evaluate(mid, false);
  } else {
    const int k = iv.lo + (iv.hi - iv.lo) / 2;
    kLeft = kRight = k;
    mid.t = knots_[static_cast<std::size_t>(k)];
    evaluate(mid, mults_[static_cast<std::size_t>(k)] >= degree_);
  }

  const Decision decision = decide(iv, mid, mid.t);
  if (decision == Decision::stop) {
    if (iv.depth > maxDepth)
      ++depthLimitHits_;
    else if (settings_.testMaxSpanSubdivision(iv.bisections))
      ++spanLimitHits_;
    emitLeaf(*iv.start);
    return;
  }
  if (decision == Decision::split) iv.start->output = mid.output = iv.end->output = true;
  refine({iv.depth + 1, iv.bisections, iv.lo, kLeft, iv.t0, mid.t, iv.start, &mid});
  refine({iv.depth + 1, iv.bisections, kRight, iv.hi, mid.t, iv.t1, &mid, iv.end});
}

void AdaptiveSampler::emitLeaf(const CurveSample& start)
{
  if (!start.output || isDuplicate(start.t)) return;
  points_.push_back(start.p);
  params_.push_back(start.t);
}

void AdaptiveSampler::reportLimits() const
{
  if (depthLimitHits_ == 0 && spanLimitHits_ == 0) return;
  zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
  if (depthLimitHits_ > 0)
    out.print(1, "Curve sampling: %d interval%s reached the depth limit of %d\n", depthLimitHits_,
              zeOS::AppOutputStream::plural(depthLimitHits_), maxDepth + 1);
  if (spanLimitHits_ > 0)
    out.print(1, "Curve sampling: %d interval%s reached the limit of %d span subdivisions\n", spanLimitHits_,
              zeOS::AppOutputStream::plural(spanLimitHits_), settings_.getMaxSpanSubdivisions());
}

// ---- fixed schemes ---------------------------------------------------------

constexpr double minStep = 3e-6;

void evaluateAll(const splineWrapper& curve, const ze::vector<double>& params, ze::vector<zeLinear::Point>& points)
{
  points.resize(params.size());
  for (std::size_t i = 0; i < params.size(); ++i) curve.evalPoint(params[i], points[i]);
}

bool sampleBetween(const splineWrapper& curve, const ze::vector<double>& breaks, int n,
                   ze::vector<zeLinear::Point>& points, ze::vector<double>& params)
{
  fillSampleParameters(breaks, adjustSampleCount(n, breaks.size(), curve.getDegree(), curve.getForm()), params);
  evaluateAll(curve, params, points);
  return true;
}

// Interior knots where the curve keeps its tangent direction are no breaks.
bool isG1At(const nuSplineWrapper& curve, double t)
{
  zeLinear::Point p;
  zeLinear::Vector right, left;
  curve.evalTangent(t, true, p, right);
  curve.evalTangent(t, false, p, left);
  const zeLinear::Normal a(right), b(left);
  return a.isValid() && b.isValid() && dot(a, b) >= cosineOfOneDegree();
}

}  // namespace

int adjustSampleCount(int n, std::size_t numBreaks, int degree, int form)
{
  if (numBreaks <= 2 && n < 4 && (form != 0 || degree > 1)) return 4;
  return n < 2 ? 2 : n;
}

void fillSampleParameters(const ze::vector<double>& breaks, int n, ze::vector<double>& params)
{
  params.clear();
  if (breaks.empty()) return;
  // (n - 1) a interval, the reservation capped: n is the caller's and may be huge.
  params.reserve((breaks.size() - 1) * static_cast<std::size_t>(n > 4096 ? 4096 : n - 1) + 1);
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    const double a = breaks[i], b = breaks[i + 1];
    params.push_back(a);
    if (n <= 2 || std::fabs(b - a) < minStep) continue;
    double step = (b - a) / (n - 1);
    long k = n;
    if (step < minStep) {
      const long e = static_cast<long>((b - a) / minStep);
      step = (b - a) / static_cast<double>(e);
      k = e + 1;
    }
    double t = a;
    for (long j = 0; j + 2 < k; ++j) params.push_back(t += step);
  }
  params.push_back(breaks.back());
}

double cosineOfOneDegree()
{
  static const double value = std::cos(std::acos(-1.0) / 180.0);
  return value;
}

bool tesselate_spline_adaptive(const splineWrapper& curve, const TessellationProperties& settings,
                               ze::vector<zeLinear::Point>& points, ze::vector<double>& params,
                               ze::vector<double>& knots, ze::vector<int>& multiplicities)
{
  points.clear();
  params.clear();
  knots.clear();
  multiplicities.clear();
  curve.getKnots(knots, multiplicities);
  if (knots.empty()) return true;
  AdaptiveSampler(curve, settings, knots, multiplicities, points, params).run();
  return true;
}

bool tesselate_spline_adaptive(const zeNU::nuCompactSpline& curve, const TessellationProperties& settings,
                               ze::vector<zeLinear::Point>& points, ze::vector<double>& params,
                               ze::vector<double>& knots, ze::vector<int>& multiplicities)
{
  const nuSplineWrapper wrapper(curve);
  return tesselate_spline_adaptive(wrapper, settings, points, params, knots, multiplicities);
}

bool sample_spline_fixed_domain(const splineWrapper& curve, int n, ze::vector<zeLinear::Point>& points,
                                ze::vector<double>& params)
{
  ze::vector<double> breaks(2);
  curve.getDomain(breaks[0], breaks[1]);
  return sampleBetween(curve, breaks, n, points, params);
}

bool sample_spline_fixed_domain(const zeNU::nuCompactSpline& curve, int n, ze::vector<zeLinear::Point>& points,
                                ze::vector<double>& params)
{
  const nuSplineWrapper wrapper(curve);
  return sample_spline_fixed_domain(wrapper, n, points, params);
}

bool sample_spline_fixed_span(const splineWrapper& curve, int n, ze::vector<zeLinear::Point>& points,
                              ze::vector<double>& params)
{
  ze::vector<double> breaks;
  ze::vector<int> mults;
  curve.getKnots(breaks, mults);
  return sampleBetween(curve, breaks, n, points, params);
}

bool sample_spline_fixed_span(const zeNU::nuCompactSpline& curve, int n, ze::vector<zeLinear::Point>& points,
                              ze::vector<double>& params)
{
  const nuSplineWrapper wrapper(curve);
  return sample_spline_fixed_span(wrapper, n, points, params);
}

bool sample_spline_G1_breaks(const zeNU::nuCompactSpline& curve, int n, ze::vector<zeLinear::Point>& points,
                             ze::vector<double>& params)
{
  const nuSplineWrapper wrapper(curve);
  ze::vector<double> knots, breaks;
  ze::vector<int> mults;
  wrapper.getKnots(knots, mults);
  for (std::size_t i = 0; i < knots.size(); ++i) {
    const bool interior = i > 0 && i + 1 < knots.size();
    if (interior && (mults[i] < curve.getDegree() || isG1At(wrapper, knots[i]))) continue;
    breaks.push_back(knots[i]);
  }
  return sampleBetween(wrapper, breaks, n, points, params);
}

}  // namespace zeTess
