// The mesh checker: holes from the boundary loops, crossings from the
// edge/face intersection search.
#include "kerfwork/repair/find_mesh_errors.h"

#include "kerfwork/intersect/find_intersections.h"
#include "kerfwork/mesh/hole_filling.h"

namespace kerfwork {

mesh_errors_t find_mesh_errors(mesh_t& mesh)
{
  mesh_errors_t errors;
  for (const halfedge_loop_t& loop : boundary_loops(mesh)) {
    std::vector<vec_t<3>> points;
    points.reserve(loop.size());
    for (mesh_t::HalfedgeHandle h : loop)
      points.push_back(to_vec(mesh.point(mesh.to_vertex_handle(h))));
    errors.push_back(std::make_shared<hole_error_t>(points));
  }
  for (const intersection_t& crossing : edge_face_intersections(mesh))
    errors.push_back(std::make_shared<intersection_error_t>(crossing.point, crossing.edge.idx(), crossing.face.idx()));
  return errors;
}

}  // namespace kerfwork
