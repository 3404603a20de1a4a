#pragma once
// The decimater module that forbids collapses leaving a poorly shaped
// triangle (private to kerfwork/intersect/decimate.cpp: it pulls in
// OpenMesh's decimater headers).
//
// A binary module named "FaceQuality": a collapse is forbidden (-1) when any
// face around the removed vertex, other than the two faces the collapse
// removes, would get a triangle_quality below min_quality (0.00001) with the
// removed vertex moved onto the kept one; otherwise allowed (0).

#include "kerfwork/mesh/mesh.h"
#include "kerfwork/geom/triangle.h"

#include <OpenMesh/Tools/Decimater/ModBaseT.hh>

#include <string>

namespace kerfwork {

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
      // The corners in the face's order: the ends of its halfedge and of
      // the two after it.
      vec_t<3> corner[3];
      typename Mesh::HalfedgeHandle h = mesh.halfedge_handle(f);
      for (vec_t<3>& c : corner) {
        const typename Mesh::VertexHandle v = mesh.to_vertex_handle(h);
        const typename Mesh::Point& p = v == ci.v0 ? ci.p1 : mesh.point(v);
        c = vec_t<3>(p[0], p[1], p[2]);
        h = mesh.next_halfedge_handle(h);
      }
      if (triangle_quality(corner[0], corner[1], corner[2]) < min_quality)
        return float(Base::ILLEGAL_COLLAPSE);
    }
    return float(Base::LEGAL_COLLAPSE);
  }

  double min_quality = 0.00001;
};

}  // namespace kerfwork
