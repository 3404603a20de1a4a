// Silhouette outline of a closed mesh.
#include "kerfwork/mesh/mesh_outline.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/lines_to_polygons.h"
#include "kerfwork/geom/plane.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/split_polygons.h"

#include <algorithm>
#include <vector>

namespace kerfwork {

namespace {

// Unit normal from the face's corners; (1, 0, 0) for a face without area.
vec_t<3> unit_face_normal(const mesh_t& mesh, mesh_t::FaceHandle f)
{
  return triangle_normal(face_triangle(mesh, f));
}

bool facing(const mesh_t& mesh, mesh_t::FaceHandle f, const vec_t<3>& v)
{
  return dot(unit_face_normal(mesh, f), v) > 1e-9;
}

std::vector<segment_t> silhouette_segments(const mesh_t& mesh, const vec_t<3>& o, const vec_t<3>& v,
                                           const vec_t<3>& a1, const vec_t<3>& a2)
{
  const plane_t plane{o, v};
  std::vector<segment_t> segments;
  for (std::size_t i = 0; i < mesh.n_edges(); ++i) {
    const mesh_t::EdgeHandle e(static_cast<int>(i));
    const mesh_t::HalfedgeHandle h0 = mesh.halfedge_handle(e, 0), h1 = mesh.halfedge_handle(e, 1);
    const mesh_t::FaceHandle fa = mesh.face_handle(h0), fb = mesh.face_handle(h1);
    if (!fa.is_valid() || !fb.is_valid())
      throw nonclosed_error("cannot compute outline of non-closed mesh");
    // The silhouette bounds the faces turned towards the viewer. Faces seen
    // edge-on count as turned away, so the walls of a box seen along an axis
    // add no doubled rims or diagonals, and the loops stay closed.
    if (facing(mesh, fa, v) == facing(mesh, fb, v))
      continue;
    segment_t s;
    for (auto [h, out] : {std::pair{h1, &s.p0}, std::pair{h0, &s.p1}}) {
      const vec_t<3> d = project_onto_plane(plane, vertex_point(mesh, mesh.to_vertex_handle(h))) - o;
      *out = vec_t<2>(dot(d, a1), dot(d, a2));
    }
    // An edge along the view projects to a point: it bounds nothing, and the
    // loops' parity merge cannot pair a zero-length edge.
    if (!(s.p0 == s.p1))
      segments.push_back(s);
  }
  return segments;
}

}  // namespace

polys_t mesh_outline(const mesh_t& mesh, const vec_t<3>& origin, const vec_t<3>& view, const vec_t<3>& up)
{
  const vec_t<3> a1 = normalized(cross(up, view));
  const vec_t<3> a2 = normalized(up);
  polys_t loops = lines_to_polygons(silhouette_segments(mesh, origin, view, a1, a2));
  for (poly_t& p : loops)
    if (signed_poly_area(p) < 0)
      std::reverse(p.begin(), p.end());
  polys_t merged = polygon_union_parity(loops);
  std::erase_if(merged, [](const poly_t& p) { return signed_poly_area(p) <= 1e-7; });
  return polygon_union(merged);
}

}  // namespace kerfwork
