#pragma once
// Two small triangulators of one simple polygon given by its points; both
// return triangles as index triples into the given points, in the polygon's
// own orientation, and keep all working state in the object (one thread at a
// time per object).
//
// Tess2dTriangulate cuts ears off a planar polygon (n >= 3 points, no
// repeated closing point), restarting from the first corner after every cut.
// A corner is an ear when it turns the polygon's way by at least epsilonTol
// (doubled area) and no other remaining point lies in it; points on its sides
// and corners count as in it. With assumeConvex the polygon is simply fanned;
// when no ear is left the rest is fanned from its first point, so it never
// fails. O(n^3) in the worst case: for small polygons.
//
// TessGreedyTriangulate splits a polygon along its shortest legal diagonals:
// lengths are measured between the 3-D points, legality (no crossing or
// overlap of a side of the sub-polygon, midpoint not outside it) is judged on
// the 2-D points. Diagonals between equal 3-D points are never used. False
// for fewer than three points, for point lists of different sizes, and when a
// sub-polygon remains that no legal diagonal splits (the triangles finished
// before it are kept). O(n^2 log n) for the candidates, then O(n) per
// candidate.

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/reference.h"

#include <cstdint>

namespace zeTess {

class Tess2dTriangulate {
public:
  Tess2dTriangulate() = default;
  void useImproved(bool flag) { improved_ = flag; }
  bool triangulate(const ze::vector<zeLinear::Point2>& points, bool counterClockwise, bool assumeConvex,
                   ze::vector<std::int32_t>& triangles);

protected:
  void init();

private:
  bool isEar(const ze::vector<zeLinear::Point2>& points, std::size_t i, std::size_t j, std::size_t k) const;

  bool improved_ = false;
  bool counterClockwise_ = true;
  bool assumeConvex_ = false;
  ze::vector<std::int32_t> polygon_;
  ze::vector<std::int32_t> convex_;
  ze::vector<std::int32_t> reflex_;
  ze::vector<std::int32_t> collinear_;
  ze::vector<std::int32_t> ears_;
};

namespace impl {

using tessVertexChain = ze::vector<std::int32_t>;

class tessTriangleCandidateEdge : public ze::ReferenceCount {
public:
  tessTriangleCandidateEdge(std::int32_t first, std::int32_t second, double squaredLength)
      : first(first), second(second), squaredLength(squaredLength)
  {
  }
  tessTriangleCandidateEdge(const tessTriangleCandidateEdge& other)
      : ze::ReferenceCount(), first(other.first), second(other.second), squaredLength(other.squaredLength)
  {
  }
  ~tessTriangleCandidateEdge() override = default;

  std::int32_t first;
  std::int32_t second;
  double squaredLength;
};

using tessTriangleCandidateEdgeRef = ze::Reference<tessTriangleCandidateEdge>;

}  // namespace impl

class TessGreedyTriangulate {
public:
  TessGreedyTriangulate() = default;
  bool triangulate(const ze::vector<zeLinear::Point>& points3d, const ze::vector<zeLinear::Point2>& points2d,
                   ze::vector<std::int32_t>& triangles);

protected:
  void init();
  // The first chain holding both indices (its number, -1 when none) and their
  // positions in it.
  int isEdgeInChain(const impl::tessTriangleCandidateEdge& candidate, std::size_t& position1,
                    std::size_t& position2) const;
  bool isEdgeLegal(const ze::vector<zeLinear::Point2>& points2d, const ze::vector<impl::tessVertexChain>& chains,
                   int chain, const impl::tessTriangleCandidateEdge& candidate) const;
  bool splitChain(ze::vector<impl::tessVertexChain>& chains, int chain, std::size_t position1,
                  std::size_t position2, const impl::tessTriangleCandidateEdge& candidate);
  bool convertToTriangleIndexArray(ze::vector<std::int32_t>& triangles) const;
  void initWS(std::size_t a, std::size_t b);
  // Debugging aid: every triangle as a closed line strip in a ".tt" file in
  // the temporary folder; nothing when there are no triangles.
  void drawTriangles(const ze::vector<zeLinear::Point>& points3d, const ze::vector<std::int32_t>& triangles) const;

private:
  ze::vector<std::int32_t> indices_;
  ze::vector<impl::tessVertexChain> chains_;
  ze::vector<impl::tessTriangleCandidateEdgeRef> candidates_;
  impl::tessVertexChain first_;
  impl::tessVertexChain second_;
};

}  // namespace zeTess
