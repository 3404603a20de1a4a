#pragma once
// Polygon records for the kv_ tests: an owning polygon built from plain
// coordinates with its fields set, destroyed with the fixture, and the
// polygons the tests share.

#include "nurbs/brep/polygon_crossings.h"

#include <array>
#include <vector>

namespace nurbs_test {

using Pt = std::array<double, 3>;

class Polygon {
public:
  Polygon(int dim, const std::vector<Pt>& points)
  {
    pgn_ = kv_pgn_bld(static_cast<int>(points.size()), dim, 1);
    for (std::size_t i = 0; i < points.size(); ++i)
      for (int k = 0; k < dim; ++k) pgn_->verts[i][k] = points[i][static_cast<std::size_t>(k)];
    status_ = kv_pgn_set_fields(pgn_);
  }
  ~Polygon() { kv_db_pgon(&pgn_, 1); }
  Polygon(const Polygon&) = delete;
  Polygon& operator=(const Polygon&) = delete;
  kv_pgn* get() const { return pgn_; }
  kv_pgn* operator->() const { return pgn_; }
  int status() const { return status_; }

private:
  kv_pgn* pgn_ = nullptr;
  int status_ = 0;
};

// The unit square [0, 1]^2, counter-clockwise (in z = 0 in 3-D).
inline std::vector<Pt> unitSquare() { return {Pt{0, 0, 0}, Pt{1, 0, 0}, Pt{1, 1, 0}, Pt{0, 1, 0}}; }

// The square [-h, h]^2 in the plane z = 0, counter-clockwise about +z.
inline std::vector<Pt> squareZ(double h) { return {Pt{-h, -h, 0}, Pt{h, -h, 0}, Pt{h, h, 0}, Pt{-h, h, 0}}; }

// A quadrilateral whose third corner is lifted by 0.2: not flat, its fan
// triangles about the centroid tilt against each other.
inline std::vector<Pt> bentQuad() { return {Pt{0, 0, 0}, Pt{2, 0, 0}, Pt{2, 2, 0.2}, Pt{0, 2, 0}}; }

inline std::vector<kv_sAxpB*> records(kv_sAxpB* list)
{
  std::vector<kv_sAxpB*> out;
  if (!list) return out;
  kv_sAxpB* r = list;
  do {
    out.push_back(r);
    r = r->next;
  } while (r != list);
  return out;
}

// Frees every record of a crossing list, one by one.
inline void freeList(kv_sAxpB** list)
{
  for (kv_sAxpB* r : records(*list)) kv_db_sAxpB(&r);
  *list = nullptr;
}

}  // namespace nurbs_test
