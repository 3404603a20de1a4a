/*
 * Holds the shared operations on intersection records: turning an edge's tree hits into kind-0
 * records, and the step from record to record that a curve walk repeats until it gets -1.
 */
#include "kerfwork/intersect/intersection.h"

#include "kerfwork/intersect/mesh_topology.h"

namespace kerfwork {

std::ostream& operator<<(std::ostream& out, VertexType type)
{
  static const char* const names[] = {"Boring", "Loop", "IFace", "IEdge", "Intersection"};
  if (type >= 0 && type <= 4)
    out << names[type];
  return out;
}

// The bucket count can affect the iteration order of a set, and next_on_curve takes the first
// fitting neighbour in that order, so other settings here may reverse a walk.
intersection_t::intersection_t() : neighbours(8), through(8)
{
  neighbours.max_load_factor(1.0f);
  through.max_load_factor(1.0f);
}

void add_edge_crossings(const mesh_t& mesh, mesh_t::EdgeHandle e, const std::vector<abb_hit_t<3, 2>>& hits,
                        intersections_t& records)
{
  const mesh_t::VertexHandle a = mesh.to_vertex_handle(mesh.halfedge_handle(e, 0)),
                             b = mesh.to_vertex_handle(mesh.halfedge_handle(e, 1));
  for (const auto& hit : hits) {
    const mesh_t::FaceHandle f(hit.leaf->index);
    if (mesh.status(f).deleted() || face_has_vertex(mesh, f, a) || face_has_vertex(mesh, f, b))
      continue;
    intersection_t record;
    record.kind = 0;
    record.edge = e;
    record.face = f;
    record.t = hit.t;
    record.barycentric = hit.bary;
    record.point = hit.point;
    records.push_back(std::move(record));
  }
}

int next_on_curve(const intersections_t& records, int prev, int cur)
{
  const intersection_t& r = records[cur];
  if (r.kind == 1)
    return -1;
  if (r.kind == 2) {
    const auto it = r.through.find(prev);
    return it == r.through.end() ? -1 : it->second;
  }
  // With neighbours 4 and 7, coming from 4 gives 7 and coming from 7 gives 4.
  for (int n : r.neighbours)
    if (n != prev)
      return n;
  return -1;
}

}  // namespace kerfwork
