// Symmetric completion of a mesh through a plane, with its maps.
#include "kerfwork/mesh/mirror.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/mesh/openmesh_log.h"

#include <algorithm>

namespace kerfwork {

namespace {

// The texts callers see when a lookup misses are those of the map's own
// source file and lines, whatever file this is compiled from.
constexpr const char* map_source = "geom/src/mirror";
constexpr const char* map_function = "kerfwork::mirror_map_t::operator []";

double largest_extent(const box_t<3>& box)
{
  // Scaling the tolerance by this size makes epsilon relative to the model.
  const vec_t<3> e = box.dims();
  return std::max({e[0], e[1], e[2]});
}

void add_face_or_throw(mesh_t& mesh, mesh_t::VertexHandle a, mesh_t::VertexHandle b, mesh_t::VertexHandle c,
                       int source_face, const char* which, mesh_t::FaceHandle& out)
{
  out = mesh.add_face(a, b, c);
  if (!out.is_valid())
    throw data_error(format("mesh_t mirror: face %d %s refused (non-manifold)", source_face, which));
}

}  // namespace

bool handle_pair_t::replace(int from, int to)
{
  // At most one member changes: replacing 3 by 5 in (3, 3) gives (5, 3).
  if (a == from)
    a = to;
  else if (b == from)
    b = to;
  else
    return false;
  return true;
}

bool handle_triple_t::replace(int from, int to)
{
  for (int& x : c)
    if (x == from) {
      x = to;
      return true;
    }
  return false;
}

bool handle_triple_t::valid() const
{
  return c[0] != -1 && c[1] != -1 && c[2] != -1 && c[0] != c[1] && c[1] != c[2] && c[0] != c[2];
}

bool handle_triple_t::equals_rotated(const handle_triple_t& o) const
{
  // Tries the three starting points, so (1, 2, 3) matches (3, 1, 2) but not the reversed (1, 3,
  // 2).
  for (int k = 0; k < 3; ++k)
    if (c[0] == o.c[k] && c[1] == o.c[(k + 1) % 3] && c[2] == o.c[(k + 2) % 3])
      return true;
  return false;
}

const mirror_map_t::vertex_pair_t& mirror_map_t::operator[](mesh_t::VertexHandle v) const
{
  // find leaves the map unchanged on a miss, where the map's own operator[] would insert an empty
  // pair.
  const auto it = vertex_map.find(v);
  if (!(it != vertex_map.end()))
    fail_assertion(map_function, map_source, 33, "it != vertex_map.end()");
  return it->second;
}

const mirror_map_t::face_pair_t& mirror_map_t::operator[](mesh_t::FaceHandle f) const
{
  const auto it = face_map.find(f);
  if (!(it != face_map.end()))
    fail_assertion(map_function, map_source, 48, "it != face_map.end()");
  return it->second;
}

mirror_map_t::edge_pair_t mirror_map_t::operator[](mesh_t::EdgeHandle e) const
{
  // Edges are not stored but looked up through their ends, so source and mirrored must be set. An
  // edge with both ends shared gives the same edge twice.
  const auto ends = edge_vertices(*source, e);
  const vertex_pair_t& p = (*this)[ends[0]];
  const vertex_pair_t& q = (*this)[ends[1]];
  return {find_edge(*mirrored, p.first, q.first), find_edge(*mirrored, p.second, q.second)};
}

mesh_ptr mirror(const mesh_ptr& mesh, const plane_t& plane, double epsilon, mirror_map_t& map)
{
  const mesh_t& in = *mesh;
  auto out = std::make_shared<mesh_t>();
  map.source = mesh;
  map.mirrored = out;
  // With epsilon 0.001 and a largest extent of 200, vertices within 0.2 of the plane are shared.
  const double tol = epsilon * largest_extent(mesh_bounding_box(in));
  const openmesh_log_silencer quiet;  // refusals are reported by the exception below

  for (std::size_t i = 0; i < in.n_vertices(); ++i) {
    const mesh_t::VertexHandle v(static_cast<int>(i));
    const vec_t<3> p = vertex_point(in, v);
    const mesh_t::VertexHandle a = out->add_vertex(to_point(p));
    // A shared vertex keeps b equal to a, which is what joins the two halves. It stays at its
    // input position and is not moved onto the plane.
    mesh_t::VertexHandle b = a;
    if (plane_distance(p, plane) > tol)
      b = out->add_vertex(to_point(p - 2 * dot(p - plane.o, plane.n) * plane.n));
    // The pair is stored for every vertex before the face loop starts, because that loop looks up
    // its corners here.
    map.vertex_map[v] = {a, b};
  }

  for (std::size_t i = 0; i < in.n_faces(); ++i) {
    const mesh_t::FaceHandle f(static_cast<int>(i));
    const auto corners = face_vertices(in, f);
    const mirror_map_t::vertex_pair_t& k0 = map[corners[0]];
    const mirror_map_t::vertex_pair_t& k1 = map[corners[1]];
    const mirror_map_t::vertex_pair_t& k2 = map[corners[2]];
    // Both images of such a face would use the same three vertices, back to back.
    if (k0.first == k0.second && k1.first == k1.second && k2.first == k2.second)
      throw data_error("mesh_t mirror: a triangle lies entirely on the symmetry plane");
    mirror_map_t::face_pair_t images;
    add_face_or_throw(*out, k0.first, k1.first, k2.first, f.idx(), "copy", images.first);
    // A reflection flips the orientation, so the corners are reversed. Along the seam the copy
    // then runs k0 to k1 and the mirror k1 to k0, the opposite directions a half-edge mesh needs
    // for two faces on one edge.
    add_face_or_throw(*out, k0.second, k2.second, k1.second, f.idx(), "mirror", images.second);
    // Reached after both images are accepted, so the map holds no half-finished pair.
    map.face_map[f] = images;
  }
  return out;
}

}  // namespace kerfwork
