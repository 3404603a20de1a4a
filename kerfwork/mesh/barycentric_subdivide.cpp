// Barycentric subdivision with the map from input edges to their halves.
#include "kerfwork/mesh/barycentric_subdivide.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/mesh/openmesh_log.h"

namespace kerfwork {

namespace {

using vh_t = mesh_t::VertexHandle;

// Adds the triangle (a, b, c) and lists the new edge a-b under input edge e.
void add_sixth(mesh_t& out, vh_t a, vh_t b, vh_t c, int e, int source_face, subdivision_edge_map_t& edge_map)
{
  if (!out.add_face(a, b, c).is_valid())
    throw data_error(format("barycentric_subdivide: face %d is not manifold", source_face));
  edge_map[e].push_back(find_edge(out, a, b).idx());
}

}  // namespace

mesh_ptr barycentric_subdivide(const mesh_t& mesh, subdivision_edge_map_t& edge_map)
{
  auto out = std::make_shared<mesh_t>();
  const openmesh_log_silencer quiet;
  out->reserve(mesh.n_vertices() + mesh.n_edges() + mesh.n_faces(), 0, 6 * mesh.n_faces());

  // Vertex i of the input is vertex i of the output; edge e's midpoint is
  // vertex V + e.
  for (std::size_t i = 0; i < mesh.n_vertices(); ++i)
    out->add_vertex(mesh.point(vh_t(static_cast<int>(i))));
  const int midpoints = static_cast<int>(mesh.n_vertices());
  for (std::size_t e = 0; e < mesh.n_edges(); ++e) {
    const auto ends = edge_vertices(mesh, mesh_t::EdgeHandle(static_cast<int>(e)));
    out->add_vertex((mesh.point(ends[0]) + mesh.point(ends[1])) * 0.5);
  }

  for (std::size_t i = 0; i < mesh.n_faces(); ++i) {
    const int f = static_cast<int>(i);
    const mesh_t::HalfedgeHandle h0 = mesh.halfedge_handle(mesh_t::FaceHandle(f));
    const mesh_t::HalfedgeHandle h1 = mesh.next_halfedge_handle(h0);
    const mesh_t::HalfedgeHandle h2 = mesh.next_halfedge_handle(h1);
    const vh_t P = mesh.from_vertex_handle(h0), Q = mesh.from_vertex_handle(h1), R = mesh.from_vertex_handle(h2);
    const int e0 = mesh.edge_handle(h0).idx(), e1 = mesh.edge_handle(h1).idx(), e2 = mesh.edge_handle(h2).idx();
    const vh_t mPQ(midpoints + e0), mQR(midpoints + e1), mRP(midpoints + e2);
    const vh_t c = out->add_vertex((mesh.point(P) + mesh.point(Q) + mesh.point(R)) * (1.0 / 3.0));
    add_sixth(*out, P, mPQ, c, e0, f, edge_map);
    add_sixth(*out, mPQ, Q, c, e0, f, edge_map);
    add_sixth(*out, Q, mQR, c, e1, f, edge_map);
    add_sixth(*out, mQR, R, c, e1, f, edge_map);
    add_sixth(*out, R, mRP, c, e2, f, edge_map);
    add_sixth(*out, mRP, P, c, e2, f, edge_map);
  }
  return out;
}

}  // namespace kerfwork
