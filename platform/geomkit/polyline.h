#pragma once
// zeGeom::Polyline: a 3-D polyline whose points carry parameters given by the
// caller (any increasing or decreasing sequence; linear in between), and
// zeGeom::PolylineProjectPt, the closest point of such a polyline to a point.
//
// Polyline: appendPoint is O(1); length, length(t0, t1), bbox and eval are
// O(n). eval(t) clamps t to the parameter range of the points (a polyline
// of one point is that point); an empty polyline has no point (eval answers
// the origin). length(t0, t1) is the length of the part between the two
// parameters (either order, clamped like eval). bbox is empty for an empty
// polyline.
// PolylineProjectPt::project: the distance to the nearest point of the
// polyline, that point and its parameter (the first nearest one along the
// polyline on ties); false, outputs untouched, for an empty polyline. A
// degenerate segment counts as its start point. O(n) per query; the
// polyline must outlive the projector and not change under it.

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/range.h"

namespace zeGeom {

class Polyline {
public:
  void appendPoint(const zeLinear::Point& p, double t)
  {
    points_.push_back(p);
    params_.push_back(t);
  }
  void clear()
  {
    points_.clear();
    params_.clear();
  }
  int numPoints() const noexcept { return static_cast<int>(points_.size()); }
  const zeLinear::Point& getPoint(int i) const { return points_[static_cast<std::size_t>(i)]; }
  double getParam(int i) const { return params_[static_cast<std::size_t>(i)]; }
  double length() const;
  double length(double t0, double t1) const;
  zeLinear::Range3d bbox() const;
  zeLinear::Point eval(double t) const;
  // The point of segment i (points i and i + 1; the last point alone for
  // i = numPoints() - 1) nearest to p: its parameter and the point; answers
  // the distance.
  double closestOnSegment(int i, const zeLinear::Point& p, double& param, zeLinear::Point& closest) const;

private:
  ze::vector<zeLinear::Point> points_;
  ze::vector<double> params_;
};

class PolylineProjectPt {
public:
  explicit PolylineProjectPt(const Polyline& line) : line_(line) {}
  bool project(const zeLinear::Point& p, double& distance, double& param, zeLinear::Point& closest) const;

private:
  const Polyline& line_;
};

}  // namespace zeGeom
