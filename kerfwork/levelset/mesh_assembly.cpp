// The add_face steps on flat arrays: check the corners and edges, relink the
// fans that the new face joins, make the missing edges, link the new face's
// halfedges and the border around it, and move each corner's outgoing
// halfedge to the border where the face covered it.

#include "kerfwork/levelset/mesh_assembly.h"

#include "kerfwork/base/assert.h"

#include <utility>

namespace kerfwork::levelset_detail {

using HH = mesh_t::HalfedgeHandle;

mesh_assembly_t::mesh_assembly_t(std::size_t vertices, std::size_t faces) : out_(vertices, -1)
{
  // A closed surface of triangles has 3/2 edges per face.
  const std::size_t halfedges = 3 * faces + 32;
  to_.reserve(halfedges);
  next_.reserve(halfedges);
  prev_.reserve(halfedges);
  face_.reserve(halfedges);
  face_halfedge_.reserve(faces);
}

std::int32_t mesh_assembly_t::find_halfedge(std::int32_t from, std::int32_t to) const
{
  // The outgoing halfedges clockwise from the vertex's own.
  const std::int32_t start = out_[from];
  std::int32_t h = start;
  while (h >= 0) {
    if (to_[h] == to)
      return h;
    h = next_[h ^ 1];
    if (h == start)
      break;
  }
  return -1;
}

std::int32_t mesh_assembly_t::new_edge(std::int32_t from, std::int32_t to)
{
  const std::int32_t h = std::int32_t(to_.size());
  to_.push_back(to);
  to_.push_back(from);
  next_.insert(next_.end(), 2, -1);
  prev_.insert(prev_.end(), 2, -1);
  face_.insert(face_.end(), 2, -1);
  border_halfedges_ += 2;
  return h;
}

void mesh_assembly_t::adjust_outgoing_halfedge(std::int32_t v)
{
  const std::int32_t start = out_[v];
  std::int32_t h = start;
  while (h >= 0) {
    if (face_[h] < 0) {
      out_[v] = h;
      return;
    }
    h = next_[h ^ 1];
    if (h == start)
      return;
  }
}

bool mesh_assembly_t::add_triangle(std::int32_t a, std::int32_t b, std::int32_t c)
{
  const std::int32_t v[3] = {a, b, c};
  std::int32_t halfedge[3];
  bool fresh[3], adjust[3] = {false, false, false};

  // Checks: every corner on the border (or alone), every existing edge with
  // no face on this side.
  for (int i = 0; i < 3; ++i) {
    if (!is_border_vertex(v[i]))
      return false;
    halfedge[i] = find_halfedge(v[i], v[(i + 1) % 3]);
    fresh[i] = halfedge[i] < 0;
    if (!fresh[i] && face_[halfedge[i]] >= 0)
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
    if (next_[inner_prev] == inner_next)
      continue;
    std::int32_t boundary_prev = inner_next ^ 1;
    do
      boundary_prev = next_[boundary_prev] ^ 1;
    while (face_[boundary_prev] >= 0);
    const std::int32_t boundary_next = next_[boundary_prev];
    if (boundary_prev == inner_prev)
      return false;
    const std::int32_t patch_start = next_[inner_prev], patch_end = prev_[inner_next];
    links[n_links++] = {boundary_prev, patch_start};
    links[n_links++] = {patch_end, boundary_next};
    links[n_links++] = {inner_prev, inner_next};
  }

  for (int i = 0; i < 3; ++i)
    if (fresh[i])
      halfedge[i] = new_edge(v[i], v[(i + 1) % 3]);

  const std::int32_t f = std::int32_t(face_halfedge_.size());
  face_halfedge_.push_back(halfedge[2]);

  // The new face's halfedges, and the border around each corner.
  for (int i = 0; i < 3; ++i) {
    const int ii = (i + 1) % 3;
    const std::int32_t corner = v[ii];
    const std::int32_t inner_prev = halfedge[i], inner_next = halfedge[ii];
    const int id = (fresh[i] ? 1 : 0) | (fresh[ii] ? 2 : 0);
    if (id) {
      const std::int32_t outer_prev = inner_next ^ 1, outer_next = inner_prev ^ 1;
      if (id == 1) {
        links[n_links++] = {prev_[inner_next], outer_next};
        out_[corner] = outer_next;
      } else if (id == 2) {
        const std::int32_t boundary_next = next_[inner_prev];
        links[n_links++] = {outer_prev, boundary_next};
        out_[corner] = boundary_next;
      } else if (out_[corner] < 0) {
        out_[corner] = outer_next;
        links[n_links++] = {outer_prev, outer_next};
      } else {
        const std::int32_t boundary_next = out_[corner], boundary_prev = prev_[boundary_next];
        links[n_links++] = {boundary_prev, outer_next};
        links[n_links++] = {outer_prev, boundary_next};
      }
      links[n_links++] = {inner_prev, inner_next};
    } else {
      adjust[ii] = out_[corner] == inner_next;
    }
    face_[halfedge[i]] = f;
    --border_halfedges_;
  }

  for (int n = 0; n < n_links; ++n) {
    next_[links[n].first] = links[n].second;
    prev_[links[n].second] = links[n].first;
  }
  for (int i = 0; i < 3; ++i)
    if (adjust[i])
      adjust_outgoing_halfedge(v[i]);
  return true;
}

void mesh_assembly_t::fill(mesh_t& mesh, const std::vector<vec_t<3>>& points) const
{
  KERFWORK_ASSERT(mesh.n_vertices() == 0 && points.size() == out_.size());
  mesh.resize(out_.size(), to_.size() / 2, face_halfedge_.size());
  for (std::size_t v = 0; v < out_.size(); ++v) {
    const mesh_t::VertexHandle vh{int(v)};
    mesh.set_point(vh, to_point(points[v]));
    if (out_[v] >= 0)
      mesh.set_halfedge_handle(vh, HH(out_[v]));
  }
  for (std::size_t h = 0; h < to_.size(); ++h) {
    const HH hh{int(h)};
    mesh.set_vertex_handle(hh, mesh_t::VertexHandle(to_[h]));
    if (next_[h] >= 0)
      mesh.set_next_halfedge_handle(hh, HH(next_[h]));
    if (face_[h] >= 0)
      mesh.set_face_handle(hh, mesh_t::FaceHandle(face_[h]));
  }
  // set_next_halfedge_handle also set each target's previous link; a link
  // that add_face left behind (its next moved on since) is stored as well.
  for (std::size_t h = 0; h < to_.size(); ++h)
    if (prev_[h] >= 0)
      mesh.set_prev_halfedge_handle(HH(int(h)), HH(prev_[h]));
  for (std::size_t f = 0; f < face_halfedge_.size(); ++f)
    mesh.set_halfedge_handle(mesh_t::FaceHandle(int(f)), HH(face_halfedge_[f]));
}

}  // namespace kerfwork::levelset_detail
