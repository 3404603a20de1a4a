#pragma once
// zeGeom::GridMesh: a point mesh whose vertices are the points of a regular
// grid of columns x rows, row after row: vertex (column c, row r) has index
// c + r x columns. The counts are fixed at construction (negative counts
// give an empty grid); resizing the vertex array afterwards is the caller's
// business and breaks the numbering.

#include "platform/geomkit/point_mesh.h"

namespace zeGeom {

class GridMesh : public PointMesh {
public:
  GridMesh(int columns = 0, int rows = 0)
      : PointMesh(columns > 0 && rows > 0 ? columns * rows : 0), columns_(columns > 0 && rows > 0 ? columns : 0),
        rows_(columns > 0 && rows > 0 ? rows : 0)
  {
  }

  int numColumns() const noexcept { return columns_; }
  int numRows() const noexcept { return rows_; }
  int vertexIndex(int column, int row) const noexcept { return column + row * columns_; }

private:
  int columns_;
  int rows_;
};

}  // namespace zeGeom
