#pragma once
// zeGeom::Polyline2d: a 2-D polyline whose vertices carry parameters.
// appendVertex gives the new vertex the previous parameter plus its distance
// from the previous vertex (chord length; the first vertex gets 0).
// makeUniform gives vertex i the parameter i instead. O(1) per vertex.

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"

#include <cstddef>

namespace zeGeom {

class Polyline2d {
public:
  void appendVertex(const zeLinear::Point2& p)
  {
    params_.push_back(vertices_.empty() ? 0.0 : params_.back() + zeLinear::distance(vertices_.back(), p));
    vertices_.push_back(p);
  }
  void makeUniform()
  {
    for (std::size_t i = 0; i < params_.size(); ++i) params_[i] = static_cast<double>(i);
  }

  int numVertices() const noexcept { return static_cast<int>(vertices_.size()); }
  const zeLinear::Point2& getVertex(int i) const noexcept { return vertices_[static_cast<std::size_t>(i)]; }
  double getParam(int i) const noexcept { return params_[static_cast<std::size_t>(i)]; }

private:
  ze::vector<zeLinear::Point2> vertices_;
  ze::vector<double> params_;
};

}  // namespace zeGeom
