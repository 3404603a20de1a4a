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

// A span is halved at most this many times (14 levels): a guard against
// curves on which halving never settles, not a limit of ordinary refinement,
// so the knot levels above the spans do not count against it.
constexpr int maxSpanHalvings = 14;

// A chord is tested at the curve's middle and quarters (at least); between
// them a cubic piece strays up to 1.094 times farther from its chord than at
// the farthest of them, so they are held to the deviation divided by 1.1.
constexpr double chordFactor = 1 / 1.1;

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
  // The chord this piece of curve is output as when nothing inside it is
  // flagged: the interval's own ends, or, while a provisional split is being
  // checked, the ends of the interval that made it.
  const CurveSample* chordStart;
  const CurveSample* chordEnd;
  bool checking;  // below a provisional split under check
};

enum class Decision { stop, split, provisional };

class AdaptiveSampler {
public:
  AdaptiveSampler(const splineWrapper& curve, const TessellationProperties& settings,
                  const ze::vector<double>& knots, const ze::vector<int>& mults, ze::vector<zeLinear::Point>& points,
                  ze::vector<double>& params)
      : curve_(curve), settings_(settings), knots_(knots), mults_(mults), points_(points), params_(params),
        degree_(curve.getDegree()), useTangents_(settings.getNormalTolerance() > 0),
        checkChords_(settings.getChordalDeviation() >= 0)
  {
  }

  void run();

private:
  struct LimitHits {
    int depth = 0, span = 0;
  };

  void evaluate(CurveSample& s, bool twoSided) const;
  bool chooseSplit(Interval& iv, CurveSample& mid, bool evaluated) const;
  Interval half(const Interval& iv, CurveSample& mid, bool left, bool checking) const;
  void refine(Interval iv, CurveSample* evaluatedMid = nullptr);
  bool passesCheck(Interval iv, CurveSample& mid);
  Decision decide(const Interval& iv, const CurveSample& mid, double tm) const;
  void countLimitHit(const Interval& iv);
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
  // With a chordal deviation asked, a piece is output as one chord only when
  // its middle and its quarters (at least) lie within the deviation of that
  // chord: the middle alone misses the bulges on either side of an inflection.
  bool checkChords_;
  LimitHits hits_;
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
    refine({0, 0, 0, static_cast<int>(knots_.size()) - 1, start.t, end.t, &start, &end, &start, &end, false});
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

// Sets the interval's middle sample (a knot, or the middle of its one span,
// which counts a halving), evaluating it unless that is done; false when the
// interval is too narrow to split.
bool AdaptiveSampler::chooseSplit(Interval& iv, CurveSample& mid, bool evaluated) const
{
  if (iv.hi - iv.lo == 1) {
    mid.t = (iv.t0 + iv.t1) * 0.5;
    if (std::fabs(mid.t - iv.t0) < 10 * NU_tol_knot) return false;
    ++iv.bisections;
    if (!evaluated) evaluate(mid, false);
    return true;
  }
  const int k = iv.lo + (iv.hi - iv.lo) / 2;
  mid.t = knots_[static_cast<std::size_t>(k)];
  if (!evaluated) evaluate(mid, mults_[static_cast<std::size_t>(k)] >= degree_);
  return true;
}

// One half of an interval split at mid. A half under check keeps the
// interval's chord; any other half is its own chord. Halves of one span keep
// its knot range.
Interval AdaptiveSampler::half(const Interval& iv, CurveSample& mid, bool left, bool checking) const
{
  const int k = iv.hi - iv.lo == 1 ? (left ? iv.hi : iv.lo) : iv.lo + (iv.hi - iv.lo) / 2;
  Interval h = iv;
  ++h.depth;
  if (left)
    h.hi = k, h.t1 = mid.t, h.end = &mid;
  else
    h.lo = k, h.t0 = mid.t, h.start = &mid;
  if (!checking) h.chordStart = h.start, h.chordEnd = h.end;
  h.checking = checking;
  return h;
}

Decision AdaptiveSampler::decide(const Interval& iv, const CurveSample& mid, double tm) const
{
  const CurveSample& start = *iv.start;
  const CurveSample& end = *iv.end;
  if (iv.bisections > maxSpanHalvings) return Decision::stop;
  if (settings_.testMaxSpanSubdivision(iv.bisections)) return Decision::stop;
  if (settings_.testMaxChord(start.p, end.p)) return Decision::split;
  if (iv.depth > 0 && !settings_.testMinChord(start.p, mid.p) && !settings_.testMinChord(mid.p, end.p))
    return Decision::stop;
  if (degree_ == 1 && iv.bisections > 0)
    return curve_.testDeviation(settings_, iv.t0, tm, iv.t1) ? Decision::split : Decision::stop;
  double maxDistance = 0;
  if (settings_.testChordDev(iv.chordStart->p, mid.p, iv.chordEnd->p, chordFactor, maxDistance)) return Decision::split;
  if (useTangents_) {
    double minCosine = 1;
    if (settings_.testNormalDev(start.right, mid.left, minCosine)) return Decision::split;
    if (settings_.testNormalDev(mid.right, end.left, minCosine)) return Decision::split;
  }
  if (settings_.getMinSubdivisions() > 0 && iv.depth >= settings_.getMinSubdivisions()) return Decision::stop;
  if (curve_.testDeviation(settings_, iv.t0, tm, iv.t1)) return Decision::split;
  if (iv.bisections == 0) return Decision::provisional;
  if (checkChords_ && !iv.checking) return Decision::provisional;  // its quarters decide
  if (degree_ <= 2) return Decision::stop;
  if (degree_ <= 5 && iv.bisections >= 2) return Decision::stop;
  if (iv.bisections >= 4 || (iv.depth >= 6 && iv.bisections >= 1)) return Decision::stop;
  return Decision::provisional;
}

void AdaptiveSampler::refine(Interval iv, CurveSample* evaluatedMid)
{
  CurveSample ownMid;
  CurveSample& mid = evaluatedMid ? *evaluatedMid : ownMid;
  if (!chooseSplit(iv, mid, evaluatedMid != nullptr)) {
    emitLeaf(*iv.start);
    return;
  }
  Decision decision = decide(iv, mid, mid.t);
  if (decision == Decision::stop) {
    countLimitHit(iv);
    emitLeaf(*iv.start);
    return;
  }
  // The middles of the halves, kept from a failed check for the split.
  CurveSample quarters[2];
  int checked = 0;
  if (decision == Decision::provisional && checkChords_) {
    // The piece stays one chord when everything below passes against it;
    // otherwise this interval is split after all.
    const LimitHits before = hits_;
    bool passes = true;
    for (; checked < 2 && passes; ++checked) passes = passesCheck(half(iv, mid, checked == 0, true), quarters[checked]);
    if (passes) {
      emitLeaf(*iv.start);
      return;
    }
    hits_ = before;
    decision = Decision::split;
  }
  if (decision == Decision::split) iv.start->output = mid.output = iv.end->output = true;
  refine(half(iv, mid, true, false), checked > 0 ? &quarters[0] : nullptr);
  refine(half(iv, mid, false, false), checked > 1 ? &quarters[1] : nullptr);
}

// True when no test below the interval asks for a split: the chord it is
// checked against then stands for it. Evaluates the interval's middle into
// mid; flags nothing and outputs nothing.
bool AdaptiveSampler::passesCheck(Interval iv, CurveSample& mid)
{
  if (!chooseSplit(iv, mid, false)) return true;
  const Decision decision = decide(iv, mid, mid.t);
  if (decision == Decision::split) return false;
  if (decision == Decision::stop) {
    countLimitHit(iv);
    return true;
  }
  CurveSample quarters[2];
  return passesCheck(half(iv, mid, true, true), quarters[0]) && passesCheck(half(iv, mid, false, true), quarters[1]);
}

void AdaptiveSampler::countLimitHit(const Interval& iv)
{
  if (iv.bisections > maxSpanHalvings)
    ++hits_.depth;
  else if (settings_.testMaxSpanSubdivision(iv.bisections))
    ++hits_.span;
}

void AdaptiveSampler::emitLeaf(const CurveSample& start)
{
  if (!start.output || isDuplicate(start.t)) return;
  points_.push_back(start.p);
  params_.push_back(start.t);
}

void AdaptiveSampler::reportLimits() const
{
  if (hits_.depth == 0 && hits_.span == 0) return;
  zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
  if (hits_.depth > 0)
    out.print(1, "Curve sampling: %d interval%s reached the depth limit of %d\n", hits_.depth,
              zeOS::AppOutputStream::plural(hits_.depth), maxSpanHalvings);
  if (hits_.span > 0)
    out.print(1, "Curve sampling: %d interval%s reached the limit of %d span subdivisions\n", hits_.span,
              zeOS::AppOutputStream::plural(hits_.span), settings_.getMaxSpanSubdivisions());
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
  const std::size_t perInterval = n > 4096 ? 4096 : n > 2 ? static_cast<std::size_t>(n - 1) : 1;
  params.reserve((breaks.size() - 1) * perInterval + 1);
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    const double a = breaks[i], b = breaks[i + 1];
    params.push_back(a);
    // No sample inside an interval that is short, reversed or not finite
    // (unordered or unbounded knots): its count would not fit an integer.
    const double span = b - a;
    if (n <= 2 || !(span >= minStep) || !std::isfinite(span)) continue;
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
