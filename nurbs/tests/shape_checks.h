#pragma once
// Shape comparisons for the kernel tests: a spline's point at a parameter,
// and the largest distance between two splines, or between a spline and
// the reference evaluator of its fixture, over sampled parameters.

#include "nurbs/core/spline.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "testing/spline_fixtures.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace nurbs_test {

inline std::vector<double> pointAt(nu_spline* bs, double t)
{
  std::vector<double> P(static_cast<std::size_t>(bs->dim));
  nu_eval_bs_0(t, bs, P.data());
  return P;
}

// max |x(t) - y(map(t))| over count parameters t of [a, b].
inline double deviation(nu_spline* x, nu_spline* y, double a, double b, int count = 100,
                        const std::function<double(double)>& map = [](double t) { return t; })
{
  double worst = 0;
  for (int i = 0; i < count; ++i) {
    const double t = a + (b - a) * i / (count - 1.0);
    worst = std::max(worst, nu_v_dist(pointAt(x, t).data(), pointAt(y, map(t)).data(), x->dim));
  }
  return worst;
}

// max distance between the spline at map(t) and the fixture's reference
// point at t over its domain.
inline double deviationFromReference(nu_spline* bs, const SplineFixture& fixture, int count = 100,
                                     const std::function<double(double)>& map = [](double t) { return t; })
{
  ReferenceSpline ref(fixture);
  double worst = 0;
  for (int i = 0; i < count; ++i) {
    const double t = ref.start() + (ref.end() - ref.start()) * i / (count - 1.0);
    std::vector<double> expected = ref.evaluate(t, 0, false)[0];
    worst = std::max(worst, nu_v_dist(pointAt(bs, map(t)).data(), expected.data(), bs->dim));
  }
  return worst;
}

}  // namespace nurbs_test
