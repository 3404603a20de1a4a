#pragma once
// Slicing paths: the interface through which the slicer samples the path
// that the second family of interlocked slices stands across, and the
// slicer's own path, a uniform Catmull-Rom spline through 2-D control points
// in the plane of the first family.
//
// Catmull-Rom segment through c1 (t = 0) and c2 (t = 1), per coordinate:
//   [t^3 t^2 t 1] * M * [c0 c1 c2 c3]^T, the rows of M being
//   (-0.5, 1.5, -1.5, 0.5), (1, -2.5, 2, -0.5), (-0.5, 0, 0.5, 0), (0, 1, 0, 0).

#include "kerfwork/base/mat.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/geom/poly.h"

#include <vector>

namespace kerfwork {

namespace slicer {

class path_tessellator_t {
public:
  virtual ~path_tessellator_t() = default;
  // Whether there is a path to offer; the base has none.
  virtual bool valid() const { return false; }
  // Replaces `points` by points along the path, in model coordinates and path
  // order, consecutive points at most `max_spacing` apart.
  virtual void tessellate(double max_spacing, std::vector<vec_t<3>>& points) = 0;
};

// The uniform Catmull-Rom spline through `control_points`, placed in the
// plane through the origin spanned by the frame's first two columns. Holds
// references to both arguments: the caller keeps them alive and unchanged
// while the tessellator is used. Fewer than two control points fail the
// assertion "m_spline.size() > 1" (data_error).
class catmull_rom_tessellator_t : public path_tessellator_t {
public:
  catmull_rom_tessellator_t(const std::vector<vec_t<2>>& control_points, const mat_t<3>& frame);
  bool valid() const override { return true; }
  // Samples catmull_rom_points with n = 5, doubling n until no chord exceeds
  // max_spacing, and maps every sample (x, y) to x*u + y*v. Throws data_error
  // when max_spacing is not a positive finite number, or when the samples it
  // needs would exceed 2^24 (the path is far too long for the spacing).
  void tessellate(double max_spacing, std::vector<vec_t<3>>& points) override;

private:
  const std::vector<vec_t<2>>& m_spline;
  const mat_t<3>& m_frame;
};

}  // namespace slicer

// i clamped to [0, n - 1] (0 when i < 0).
int clamp_index(int i, int n);

// One coordinate of the Catmull-Rom segment c1 -> c2 at t, by Horner's scheme.
double catmull_rom_1d(double c0, double c1, double c2, double c3, double t);

vec_t<2> catmull_rom_point(const vec_t<2>& p0, const vec_t<2>& p1, const vec_t<2>& p2, const vec_t<2>& p3,
                           double t);

// [P_b, S(1/(n+1)), ..., S(1)] for S the segment through P_b and P_c with
// neighbours P_a and P_d: n + 2 points ending at P_c. Needs n >= 0.
poly_t catmull_rom_segment(const poly_t& points, int n, int a, int b, int c, int d);

// [P_0] followed by the segments i = 1 ... K-1 (neighbour indices clamped):
// 1 + (K - 1)(n + 2) points, each segment starting with a copy of the end of
// the one before. One control point gives [P_0]; none gives nothing.
poly_t catmull_rom_points(const poly_t& points, int n);

// Walks the spline from P_0 in parameter steps of `step`, summing chord
// lengths, and returns the first sample at which the sum reaches `distance`;
// (0, 0) when there are fewer than three points, the distance is not
// positive, the step is not positive, or the spline ends first.
vec_t<2> catmull_rom_point_at_length(double distance, double step, const poly_t& points);

}  // namespace kerfwork
