#pragma once
// Curve sampling: a parametric curve, seen through a splineWrapper, becomes
// an ordered list of points with their parameters (equal lengths, increasing
// parameters). None of the samplers fails; each answers true.
//
// tesselate_spline_adaptive refines the curve by recursive bisection, first
// at its knots (the middle knot of an interval's knot range) and then inside
// single spans (the middle parameter), under the tests of the settings: max
// chord, min chord, chordal deviation, tangent deviation (the normal
// tolerance, in degrees, between unit tangents), min subdivisions and max
// span subdivisions. Knots are places where the curve may be split, not
// samples that are always output: a curve whose pieces pass every test keeps
// only its end points. With a chordal deviation asked, a piece becomes one
// chord only when the curve at its middle and quarters (and at every knot
// and sample tested inside it) lies within 1/1.1 of the deviation from that
// chord: a piece of a cubic span then stays within the deviation all along,
// other curves as far as those places show their shape. Refinement never
// halves a span more than 14 times (a guard against curves on which
// halving does not settle), never more than max span subdivisions times
// (when that is positive) and never splits an interval narrower than ten
// knot tolerances; when one of these limits ends refinement, one level-1
// message on the application output says so. knots and multiplicities
// receive the curve's distinct knot values and multiplicities. A sample is
// evaluated once, or twice when a piece fails the check of its chord and is
// split after all; the recursion is as deep as the knot levels plus 15. An
// adapter without knots gives no points.
//
// The fixed schemes replace points and params:
//   * sample_spline_fixed_domain: n samples over the whole domain;
//   * sample_spline_fixed_span: n samples per knot interval (n = 2: the
//     distinct knot values);
//   * sample_spline_G1_breaks: n samples between the tangent breaks of a
//     NURBS curve (knots of multiplicity at least the degree where the unit
//     tangents from both sides differ by 1 degree or more).
// With two breaks only, n is raised to 4 for closed curves and curves of
// degree above 1; otherwise to at least 2. No two parameters inside an
// interval lie closer than 3e-6; an interval shorter than that, reversed
// or not finite gets none inside. Cost: n evaluations per interval.

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"

#include <cstddef>

namespace zeNU {
class nuCompactSpline;
}

namespace zeTess {

class splineWrapper;
class TessellationProperties;

bool tesselate_spline_adaptive(const splineWrapper& curve, const TessellationProperties& settings,
                               ze::vector<zeLinear::Point>& points, ze::vector<double>& params,
                               ze::vector<double>& knots, ze::vector<int>& multiplicities);
bool tesselate_spline_adaptive(const zeNU::nuCompactSpline& curve, const TessellationProperties& settings,
                               ze::vector<zeLinear::Point>& points, ze::vector<double>& params,
                               ze::vector<double>& knots, ze::vector<int>& multiplicities);

bool sample_spline_fixed_domain(const splineWrapper& curve, int n, ze::vector<zeLinear::Point>& points,
                                ze::vector<double>& params);
bool sample_spline_fixed_domain(const zeNU::nuCompactSpline& curve, int n, ze::vector<zeLinear::Point>& points,
                                ze::vector<double>& params);
bool sample_spline_fixed_span(const splineWrapper& curve, int n, ze::vector<zeLinear::Point>& points,
                              ze::vector<double>& params);
bool sample_spline_fixed_span(const zeNU::nuCompactSpline& curve, int n, ze::vector<zeLinear::Point>& points,
                              ze::vector<double>& params);
bool sample_spline_G1_breaks(const zeNU::nuCompactSpline& curve, int n, ze::vector<zeLinear::Point>& points,
                             ze::vector<double>& params);

// The fixed schemes' steps, shared with the surface grids: the sample count
// for a break list (raised as above), the parameters of n samples per break
// interval, and the cosine of one degree (the tangent-break limit).
int adjustSampleCount(int n, std::size_t numBreaks, int degree, int form);
void fillSampleParameters(const ze::vector<double>& breaks, int n, ze::vector<double>& params);
double cosineOfOneDegree();

}  // namespace zeTess
