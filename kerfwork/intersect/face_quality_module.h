#pragma once
// The decimater module that forbids collapses leaving a poorly shaped
// triangle (private to kerfwork/intersect/decimate.cpp: it pulls in
// OpenMesh's decimater headers).
//
// moved_corners and keeps_quality are its steps, shared with the engine's
// own decimation (collapse_ranking.cpp).
//
// A binary module named "FaceQuality": a collapse is forbidden (-1) when any
// face around the removed vertex, other than the two faces the collapse
// removes, would get a triangle_quality below min_quality (0.00001) with the
// removed vertex moved onto the kept one; otherwise allowed (0).

#include "kerfwork/mesh/mesh.h"
#include "kerfwork/geom/triangle.h"

#include <OpenMesh/Tools/Decimater/ModBaseT.hh>

#include <array>
#include <string>

namespace kerfwork {

// The corners of face f in the face's order (the ends of its halfedge and
// of the two after it), with vertex v standing at p.
template <class Mesh>
std::array<typename Mesh::Point, 3> moved_corners(const Mesh& mesh, typename Mesh::FaceHandle f,
                                                  typename Mesh::VertexHandle v, const typename Mesh::Point& p)
{
  std::array<typename Mesh::Point, 3> corner;
  typename Mesh::HalfedgeHandle h = mesh.halfedge_handle(f);
  for (typename Mesh::Point& c : corner) {
    const typename Mesh::VertexHandle w = mesh.to_vertex_handle(h);
    c = w == v ? p : mesh.point(w);
    h = mesh.next_halfedge_handle(h);
  }
  return corner;
}

// Whether the triangle keeps a triangle_quality of at least min_quality.
template <class Point>
bool keeps_quality(const std::array<Point, 3>& c, double min_quality)
{
  const auto vec = [](const Point& p) { return vec_t<3>(p[0], p[1], p[2]); };
  return !(triangle_quality(vec(c[0]), vec(c[1]), vec(c[2])) < min_quality);
}

template <class MeshT>
class FaceQualityModule : public OpenMesh::Decimater::ModBaseT<MeshT> {
public:
  DECIMATING_MODULE(FaceQualityModule, MeshT, FaceQuality);

  explicit FaceQualityModule(MeshT& mesh) : Base(mesh, true) {}

  float collapse_priority(const CollapseInfo& ci) override
  {
    const Mesh& mesh = Base::mesh();
    for (typename Mesh::FaceHandle f : mesh.vf_range(ci.v0)) {
      if (f == ci.fl || f == ci.fr)
        continue;
      if (!keeps_quality(moved_corners(mesh, f, ci.v0, ci.p1), min_quality))
        return float(Base::ILLEGAL_COLLAPSE);
    }
    return float(Base::LEGAL_COLLAPSE);
  }

  double min_quality = 0.00001;
};

}  // namespace kerfwork
