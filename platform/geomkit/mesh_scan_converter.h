#pragma once
// zeGeom::MeshScanConverter: the points of a columns x rows grid over the
// unit square that a triangle covers, for transferring a mesh onto a grid
// through its parameter values. Grid point (column c, row r) sits at
// s = (c + offset) / columns, t = (r + offset) / rows (offset 0.5: the
// centres of the grid's cells).
//
// scanTriangle calls back once for every grid point inside the triangle or
// on its sides (barycentric weights down to -1e-9), with the point's column
// and row and the weights a of the second vertex and b of the third (the
// first vertex weighs 1 - a - b). Either winding; a triangle of (nearly)
// zero area covers nothing. Cost: the grid points in the triangle's box.

#include "platform/basekit/linear/point.h"

#include <functional>

namespace zeGeom {

class MeshScanConverter {
public:
  using PointSample = std::function<void(int column, int row, double a, double b)>;

  MeshScanConverter(int columns, int rows, double offset) : columns_(columns), rows_(rows), offset_(offset) {}

  void scanTriangle(const zeLinear::Point2& p0, const zeLinear::Point2& p1, const zeLinear::Point2& p2,
                    const PointSample& sample) const;

private:
  int columns_;
  int rows_;
  double offset_;
};

}  // namespace zeGeom
