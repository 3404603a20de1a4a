// The add_face steps on the mesh's arrays: check the corners and edges,
// relink the fans that the new face joins, make the missing edges, link the
// new face's halfedges and the border around it, and move each corner's
// outgoing halfedge to the border where the face covered it.

#include "kerfwork/levelset/mesh_assembly.h"

#include "kerfwork/base/assert.h"

#include <algorithm>
#include <utility>

namespace kerfwork::levelset_detail {

mesh_assembly_t::mesh_assembly_t(mesh_t& mesh, const std::vector<vec_t<3>>& points, std::size_t faces)
  : mesh_(mesh), vertices_(points.size())
{
  KERFWORK_ASSERT(mesh.n_vertices() == 0 && mesh.n_edges() == 0 && mesh.n_faces() == 0);
  // A closed surface of triangles has 3/2 edges per face.
  mesh.reserve(points.size(), faces * 3 / 2 + 16, faces);
  mesh.resize(points.size(), faces * 3 / 2 + 16, faces);
  for (std::size_t v = 0; v < points.size(); ++v)
    mesh.set_point(mesh_t::VertexHandle(int(v)), to_point(points[v]));
}

std::int32_t mesh_assembly_t::find_halfedge(std::int32_t from, std::int32_t to) const
{
  // The outgoing halfedges clockwise from the vertex's own.
  const std::int32_t start = out(from);
  std::int32_t h = start;
  while (h >= 0) {
    if (mesh_.to_vertex_handle(HH(h)).idx() == to)
      return h;
    h = next(h ^ 1);
    if (h == start)
      break;
  }
  return -1;
}

std::int32_t mesh_assembly_t::new_edge(std::int32_t from, std::int32_t to)
{
  if (edges_ == mesh_.n_edges())
    mesh_.resize(vertices_, std::max<std::size_t>(2 * edges_, 16), mesh_.n_faces());
  const std::int32_t h = std::int32_t(2 * edges_++);
  mesh_.set_vertex_handle(HH(h), mesh_t::VertexHandle(to));
  mesh_.set_vertex_handle(HH(h + 1), mesh_t::VertexHandle(from));
  border_halfedges_ += 2;
  return h;
}

void mesh_assembly_t::adjust_outgoing_halfedge(std::int32_t v)
{
  const std::int32_t start = out(v);
  std::int32_t h = start;
  while (h >= 0) {
    if (!has_face(h)) {
      set_out(v, h);
      return;
    }
    h = next(h ^ 1);
    if (h == start)
      return;
  }
}

bool mesh_assembly_t::add_triangle(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t ab, std::int32_t ca)
{
  const std::int32_t known[3] = {ab, unknown, ca};
  const std::int32_t v[3] = {a, b, c};
  std::int32_t halfedge[3];
  bool fresh[3], adjust[3] = {false, false, false};

  // Checks: every corner on the border (or alone), every existing edge with
  // no face on this side.
  for (int i = 0; i < 3; ++i) {
    if (!is_border_vertex(v[i]))
      return false;
    halfedge[i] = known[i] != unknown ? known[i] : find_halfedge(v[i], v[(i + 1) % 3]);
    fresh[i] = halfedge[i] < 0;
    if (!fresh[i] && has_face(halfedge[i]))
      return false;
  }

  // Next links to set once every check has passed, in order.
  std::pair<std::int32_t, std::int32_t> links[18];
  int n_links = 0;

  // Two existing edges that meet at a corner but do not follow each other
  // there: the fan between them moves to another gap of that corner's
  // border.
  for (int i = 0; i < 3; ++i) {
    const int ii = (i + 1) % 3;
    if (fresh[i] || fresh[ii])
      continue;
    const std::int32_t inner_prev = halfedge[i], inner_next = halfedge[ii];
    if (next(inner_prev) == inner_next)
      continue;
    std::int32_t boundary_prev = inner_next ^ 1;
    do
      boundary_prev = next(boundary_prev) ^ 1;
    while (has_face(boundary_prev));
    const std::int32_t boundary_next = next(boundary_prev);
    if (boundary_prev == inner_prev)
      return false;
    const std::int32_t patch_start = next(inner_prev), patch_end = prev(inner_next);
    links[n_links++] = {boundary_prev, patch_start};
    links[n_links++] = {patch_end, boundary_next};
    links[n_links++] = {inner_prev, inner_next};
  }

  for (int i = 0; i < 3; ++i)
    if (fresh[i])
      halfedge[i] = new_edge(v[i], v[(i + 1) % 3]);

  if (faces_ == mesh_.n_faces())
    mesh_.resize(vertices_, mesh_.n_edges(), std::max<std::size_t>(2 * faces_, 16));
  const mesh_t::FaceHandle f(int(faces_++));
  mesh_.set_halfedge_handle(f, HH(halfedge[2]));

  // The new face's halfedges, and the border around each corner.
  for (int i = 0; i < 3; ++i) {
    const int ii = (i + 1) % 3;
    const std::int32_t corner = v[ii];
    const std::int32_t inner_prev = halfedge[i], inner_next = halfedge[ii];
    const int id = (fresh[i] ? 1 : 0) | (fresh[ii] ? 2 : 0);
    if (id) {
      const std::int32_t outer_prev = inner_next ^ 1, outer_next = inner_prev ^ 1;
      if (id == 1) {
        links[n_links++] = {prev(inner_next), outer_next};
        set_out(corner, outer_next);
      } else if (id == 2) {
        const std::int32_t boundary_next = next(inner_prev);
        links[n_links++] = {outer_prev, boundary_next};
        set_out(corner, boundary_next);
      } else if (out(corner) < 0) {
        set_out(corner, outer_next);
        links[n_links++] = {outer_prev, outer_next};
      } else {
        const std::int32_t boundary_next = out(corner), boundary_prev = prev(boundary_next);
        links[n_links++] = {boundary_prev, outer_next};
        links[n_links++] = {outer_prev, boundary_next};
      }
      links[n_links++] = {inner_prev, inner_next};
    } else {
      adjust[ii] = out(corner) == inner_next;
    }
    mesh_.set_face_handle(HH(halfedge[i]), f);
    --border_halfedges_;
  }

  // set_next_halfedge_handle also sets the target's previous link.
  for (int n = 0; n < n_links; ++n)
    mesh_.set_next_halfedge_handle(HH(links[n].first), HH(links[n].second));
  for (int i = 0; i < 3; ++i)
    if (adjust[i])
      adjust_outgoing_halfedge(v[i]);
  for (int i = 0; i < 3; ++i)
    last_[i] = halfedge[i];
  return true;
}

void mesh_assembly_t::finish()
{
  mesh_.resize(vertices_, edges_, faces_);
}

}  // namespace kerfwork::levelset_detail
