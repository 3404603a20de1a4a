#pragma once
// The working tables of re-triangulating one face along the intersection
// curves, shared by the re-triangulation and the crossing points inside the
// face (private to kerfwork/intersect).

#include "kerfwork/intersect/intersection.h"

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kerfwork {

// The temporary properties the insertion stage works with.
struct intersection_properties_t {
  OpenMesh::FPropHandleT<std::vector<int>> face_lists;  // "intersections"
  OpenMesh::EPropHandleT<std::vector<int>> edge_lists;  // "intersections"
  OpenMesh::VPropHandleT<int> owner;                    // "intersection"
  OpenMesh::VPropHandleT<VertexType> type;              // "vertex type"
};

struct pair_hash {
  std::size_t operator()(const std::pair<int, int>& p) const noexcept
  {
    return std::hash<long long>()((static_cast<long long>(p.first) << 32) ^ static_cast<unsigned>(p.second));
  }
};

struct face_tables_t {
  mesh_t::FaceHandle face;
  // The face frame: 3-D p maps to (dot(p - p0, e0), dot(p - p0, e1)).
  vec_t<3> p0, e0, e1;
  std::vector<vec_t<2>> points;
  std::vector<mesh_t::VertexHandle> vertices;
  std::vector<int> face_records;
  std::unordered_map<int, int> record_point;
  std::map<mesh_t::VertexHandle, int> corner_point;
  std::vector<vec_t<2, int>> segments;
  std::unordered_set<std::pair<int, int>, pair_hash> border;
  std::vector<std::pair<int, int>> curve_pieces;
  std::vector<mesh_t::FaceHandle> connecting_faces;

  vec_t<2> to_frame(const vec_t<3>& p) const { return {dot(p - p0, e0), dot(p - p0, e1)}; }
  vec_t<3> from_frame(const vec_t<2>& q) const { return p0 + q.x() * e0 + q.y() * e1; }
};

// Part of the face's re-triangulation: turns the crossings the triangulation
// added (local points from vertices.size() on) into "Intersection" vertices
// and kind-2 records, relinks and pairs the curve branches there, and merges
// records of one crossing seen from several faces.
void insert_crossing_points(mesh_t& mesh, intersections_t& records, const intersection_properties_t& props,
                            face_tables_t& tables);

}  // namespace kerfwork
