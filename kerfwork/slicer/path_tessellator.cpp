/*
 * Samples a smooth curve through 2-D control points, either densely enough for a given spacing or
 * up to a given travelled length. tessellate asks catmull_rom_points for ever finer samplings;
 * that function joins one catmull_rom_segment per pair of neighbouring control points, and each
 * sample comes from catmull_rom_point. Refinement stays in 2-D and the frame is applied once, to
 * the accepted samples. catmull_rom_point_at_length builds no list and evaluates points as it
 * walks.
 */
#include "kerfwork/slicer/path_tessellator.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"

#include <cmath>

namespace kerfwork {

namespace slicer {

namespace {

// Past this many samples the path is hopelessly long for the spacing asked
// (a sampling that fine would take gigabytes); refuse instead of trying.
constexpr double max_samples = 1 << 24;

double polyline_length(const poly_t& points)
{
  double sum = 0;
  for (std::size_t i = 1; i < points.size(); ++i)
    sum += length(points[i] - points[i - 1]);
  return sum;
}

// Comparing squares spares a root per chord. A chord of exactly h passes, as does a list of fewer
// than two points.
bool has_chord_longer_than(const poly_t& points, double h)
{
  for (std::size_t i = 1; i < points.size(); ++i)
    if (length_squared(points[i] - points[i - 1]) > h * h)
      return true;
  return false;
}

}  // namespace

catmull_rom_tessellator_t::catmull_rom_tessellator_t(const std::vector<vec_t<2>>& control_points,
                                                     const mat_t<3>& frame)
  : m_spline(control_points), m_frame(frame)
{
  KERFWORK_ASSERT(m_spline.size() > 1);
}

void catmull_rom_tessellator_t::tessellate(double max_spacing, std::vector<vec_t<3>>& points)
{
  // The negated test also refuses NaN, which would pass a plain max_spacing <= 0.
  if (!(max_spacing > 0) || !std::isfinite(max_spacing))
    throw data_error(format("catmull_rom_tessellator_t: the path spacing %g is not a positive number", max_spacing));
  const double segments = static_cast<double>(m_spline.size() - 1);
  int n = 5;
  poly_t flat_points = catmull_rom_points(m_spline, n);
  // The curve is at least as long as any sampling of it: refuse at once what
  // would need too many samples, before building ever larger samplings.
  if (polyline_length(flat_points) / max_spacing > max_samples)
    throw data_error(format("catmull_rom_tessellator_t: the path is too long to sample at spacing %g",
                            max_spacing));
  while (has_chord_longer_than(flat_points, max_spacing)) {
    // This is the exact size of the next sampling, tested before it is allocated: three control
    // points give 15 samples at n = 5 and 2 * 12 + 1 = 25 at n = 10. Computing in double keeps the
    // product from overflowing an int.
    if (segments * (2.0 * n + 2) + 1 > max_samples)
      throw data_error(format("catmull_rom_tessellator_t: the path is too long to sample at spacing %g",
                              max_spacing));
    n *= 2;
    flat_points = catmull_rom_points(m_spline, n);
  }
  KERFWORK_ASSERT(flat_points.size() > 4);

  // The spacing was checked in 2-D, so it carries over to model space only while these two columns
  // are orthonormal.
  const vec_t<3> u(m_frame(0, 0), m_frame(1, 0), m_frame(2, 0));
  const vec_t<3> v(m_frame(0, 1), m_frame(1, 1), m_frame(2, 1));
  points.clear();
  points.reserve(flat_points.size());
  for (const vec_t<2>& p : flat_points)
    points.push_back(p.x() * u + p.y() * v);
}

}  // namespace slicer

// Needs n >= 1: with n = 0 an index of 0 would come back as -1.
int clamp_index(int i, int n)
{
  if (i < 0)
    return 0;
  return i < n ? i : n - 1;
}

double catmull_rom_1d(double c0, double c1, double c2, double c3, double t)
{
  // The coefficients sum to c2, so t = 1 lands on it. Evenly spaced values stay linear: 0, 1, 2, 3
  // give a = b = 0, c = d = 1, hence 1.5 at t = 0.5.
  const double a = -0.5 * c0 + 1.5 * c1 - 1.5 * c2 + 0.5 * c3;
  const double b = c0 - 2.5 * c1 + 2 * c2 - 0.5 * c3;
  const double c = -0.5 * c0 + 0.5 * c2;
  const double d = c1;
  return ((a * t + b) * t + c) * t + d;
}

vec_t<2> catmull_rom_point(const vec_t<2>& p0, const vec_t<2>& p1, const vec_t<2>& p2, const vec_t<2>& p3,
                           double t)
{
  return {catmull_rom_1d(p0.x(), p1.x(), p2.x(), p3.x(), t), catmull_rom_1d(p0.y(), p1.y(), p2.y(), p3.y(), t)};
}

poly_t catmull_rom_segment(const poly_t& points, int n, int a, int b, int c, int d)
{
  poly_t out;
  out.reserve(n + 2);
  out.push_back(points[b]);
  for (int k = 1; k <= n + 1; ++k)
    out.push_back(catmull_rom_point(points[a], points[b], points[c], points[d], double(k) / (n + 1)));
  return out;
}

poly_t catmull_rom_points(const poly_t& points, int n)
{
  const int count = static_cast<int>(points.size());
  poly_t out;
  if (count == 0)
    return out;
  out.reserve(1 + (count - 1) * (n + 2));
  out.push_back(points[0]);
  for (int i = 1; i < count; ++i) {
    // Clamping repeats the end points as their own outer neighbours: three points use 0, 0, 1, 2
    // and then 0, 1, 2, 2.
    const poly_t segment = catmull_rom_segment(points, n, clamp_index(i - 2, count), clamp_index(i - 1, count),
                                               clamp_index(i, count), clamp_index(i + 1, count));
    out.insert(out.end(), segment.begin(), segment.end());
  }
  return out;
}

vec_t<2> catmull_rom_point_at_length(double distance, double step, const poly_t& points)
{
  const int count = static_cast<int>(points.size());
  if (count < 3 || distance <= 0 || !(step > 0))
    return {0, 0};
  vec_t<2> prev = points[0];
  double travelled = 0;
  for (double w = step;; w += step) {
    if (w > count - 1 || w + step == w)  // the end, or a step too small to move on
      return {0, 0};
    // The whole part of w picks the segment and the rest is t: w = 1.25 is a quarter of the way
    // from point 1 to point 2.
    const int e = static_cast<int>(std::floor(w));
    const vec_t<2> p = catmull_rom_point(points[clamp_index(e - 1, count)], points[clamp_index(e, count)],
                                         points[clamp_index(e + 1, count)], points[clamp_index(e + 2, count)],
                                         w - e);
    travelled += length(p - prev);
    prev = p;
    // There is no interpolation back to the distance, so the result may overshoot by up to one
    // chord.
    if (travelled >= distance)
      return p;
  }
}

}  // namespace kerfwork
