// The hand-on-the-wall walk over the uncut edges of a subdivided mesh.
#include "kerfwork/mesh/face_tour.h"

#include "kerfwork/base/error.h"

namespace kerfwork {

namespace {

using hh_t = mesh_t::HalfedgeHandle;

bool is_cut(const mesh_t& mesh, hh_t h, const std::unordered_set<int>& cut)
{
  return cut.count(mesh.edge_handle(h).idx()) != 0;
}

// The first halfedge, by face index and then loop order, on a cut edge.
hh_t find_start(const mesh_t& mesh, const std::unordered_set<int>& cut)
{
  for (std::size_t i = 0; i < mesh.n_faces(); ++i) {
    const hh_t first = mesh.halfedge_handle(mesh_t::FaceHandle(static_cast<int>(i)));
    hh_t h = first;
    do {
      if (is_cut(mesh, h, cut))
        return h;
      h = mesh.next_halfedge_handle(h);
    } while (h != first);
  }
  return hh_t();
}

}  // namespace

mesh_t::FaceHandle group_boundary_edges(const mesh_t& mesh, const mesh_ptr& keep_alive, const std::vector<int>& edges,
                                        const subdivision_edge_map_t& edge_map, std::vector<int>& faces,
                                        std::unordered_set<int>& cut)
{
  (void)keep_alive;
  for (int g : edges)
    if (const auto it = edge_map.find(g); it != edge_map.end())
      cut.insert(it->second.begin(), it->second.end());

  const hh_t g = find_start(mesh, cut);
  if (!g.is_valid())
    return mesh_t::FaceHandle();
  const mesh_t::FaceHandle start = mesh.face_handle(g);
  faces.push_back(start.idx());

  std::vector<bool> crossed(mesh.n_edges(), false);
  mesh_t::FaceHandle current = start;
  hh_t h = mesh.prev_halfedge_handle(g);
  // Each step either turns inside a face or crosses into the next; the walk
  // is a tour of halfedge states, so it cannot take more steps than twice
  // the halfedges without repeating itself.
  const std::size_t step_limit = 2 * mesh.n_halfedges() + 8;
  std::size_t steps = 0;
  int refusals = 0;
  for (;;) {
    if (++steps > step_limit)
      throw data_error("group_boundary_edges: the walk does not return to its start face");
    const hh_t d = mesh.next_halfedge_handle(h);
    h = d;
    const hh_t across = mesh.opposite_halfedge_handle(d);
    if (is_cut(mesh, d, cut) || !mesh.face_handle(across).is_valid()) {
      if (++refusals < 2)
        continue;
    } else {
      current = mesh.face_handle(across);
      h = across;
      if (current == start)
        break;
      crossed[mesh.edge_handle(d).idx()] = true;
      faces.push_back(current.idx());
    }
    if (current == start)
      break;
    refusals = 0;
  }

  for (std::size_t e = 0; e < crossed.size(); ++e)
    if (!crossed[e])
      cut.insert(static_cast<int>(e));
  return start;
}

bool replace_behind_plane(segment3_t& s, const vec_t<3>& q, const plane_t& plane)
{
  int replaced = 0;
  for (vec_t<3>* p : {&s.p0, &s.p1})
    if (dot(*p - plane.o, plane.n) < 0) {
      *p = q;
      ++replaced;
    }
  return replaced == 2;
}

}  // namespace kerfwork
