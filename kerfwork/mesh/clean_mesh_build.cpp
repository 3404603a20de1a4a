// build_clean_mesh: the checks match the two sides of each edge at its lower
// end, walk every vertex's fan (open or closed) through those matches, search
// along each boundary edge for a point crack closing would join, and count
// the patches. The mesh is then written as OpenMesh's face insertion would
// leave it, with every link known from the sides' opposites, on storage
// sized once.
#include "kerfwork/mesh/clean_mesh_build.h"

#include "kerfwork/base/huge_pages.h"
#include "kerfwork/base/log.h"
#include "kerfwork/mesh/crack_search.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <optional>
#include <ostream>
#include <utility>

namespace kerfwork {

namespace {

using HH = mesh_t::HalfedgeHandle;
using VH = mesh_t::VertexHandle;

int side_prev(int s) { return s % 3 == 0 ? s + 2 : s - 1; }

// Per side s = a->b of face s / 3 (a its corner s % 3), the side b->a, or -1
// on the boundary; empty when some edge has more than two sides or two the
// same way, or a face is degenerate.
std::vector<int> find_opposites(std::size_t n_points, const std::vector<int>& corners)
{
  const std::size_t n = corners.size();
  for (std::size_t f = 0; f < n; f += 3)
    if (corners[f] == corners[f + 1] || corners[f + 1] == corners[f + 2] || corners[f + 2] == corners[f])
      return {};
  // Both sides of an edge are listed at its lower end, so each edge is
  // matched within one short list; a list holds side numbers only (the
  // higher ends are looked up while it is matched), which halves its memory.
  // Side s runs from corners[s] to corners[s + step[s % 3]]; faces are
  // walked side by side so that no index is divided while listing.
  constexpr int step[3] = {1, 1, -2};
  std::vector<int> start(n_points + 1, 0);
  for (std::size_t f = 0; f < n; f += 3)
    for (int i = 0; i < 3; ++i)
      ++start[std::min(corners[f + i], corners[f + i + step[i]]) + 1];
  for (std::size_t v = 0; v < n_points; ++v)
    start[v + 1] += start[v];
  std::vector<int> sides;
  reserve_huge(sides, n);
  sides.resize(n);
  {
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (std::size_t f = 0; f < n; f += 3)
      for (int i = 0; i < 3; ++i)
        sides[fill[std::min(corners[f + i], corners[f + i + step[i]])]++] = int(f) + i;
  }
  std::vector<int> opposite;
  reserve_huge(opposite, n);
  opposite.resize(n, -1);
  // Two sides of one edge run opposite ways when exactly one starts at the
  // lower end.
  const auto pair_up = [&](const std::pair<int, int>& x, const std::pair<int, int>& y) {
    if ((corners[x.second] < x.first) == (corners[y.second] < y.first))
      return false;
    opposite[x.second] = y.second;
    opposite[y.second] = x.second;
    return true;
  };
  constexpr int short_list = 16;
  std::vector<std::pair<int, int>> list;  // (higher end, side) for one lower end
  for (std::size_t v = 0; v < n_points; ++v) {
    list.clear();
    for (int k = start[v]; k < start[v + 1]; ++k) {
      const int side = sides[k];
      list.emplace_back(std::max(corners[side], corners[side + step[side % 3]]), side);
    }
    const auto first = list.begin(), last = list.end();
    if (last - first > short_list) {
      std::sort(first, last);
      for (auto it = first; it != last;) {
        auto end = it + 1;
        while (end != last && end->first == it->first)
          ++end;
        if (end - it > 2 || (end - it == 2 && !pair_up(it[0], it[1])))
          return {};
        it = end;
      }
      continue;
    }
    for (auto it = first; it != last; ++it) {
      if (opposite[it->second] >= 0)
        continue;
      auto match = last;
      for (auto other = it + 1; other != last; ++other)
        if (other->first == it->first) {
          if (match != last)
            return {};  // three sides on one edge
          match = other;
        }
      if (match != last && !pair_up(*it, *match))
        return {};  // two sides the same way
    }
  }
  return opposite;
}

// Every vertex a single fan, and no two faces on the same three corners.
bool single_fans(std::size_t n_points, const std::vector<int>& corners, const std::vector<int>& opposite)
{
  const std::size_t n = corners.size();
  for (std::size_t s = 0; s < n; s += 3)
    if (opposite[s] >= 0 && opposite[s] / 3 == opposite[s + 1] / 3)
      return false;
  // Round corner k (vertex v of face k / 3): across the side into v to the
  // opposite side, which leaves v, so names v's corner in the next face. A
  // corner whose side out of v has no opposite begins an open fan; the
  // corners left after those fans lie on closed ones.
  std::vector<char> seen(n, 0), fan(n_points, 0);
  const auto walk = [&](int k) {
    if (fan[corners[k]]++)
      return false;
    for (int j = k; j >= 0 && !seen[j]; j = opposite[side_prev(j)])
      seen[j] = 1;
    return true;
  };
  for (std::size_t k = 0; k < n; ++k)
    if (opposite[k] < 0 && !walk(int(k)))
      return false;
  for (std::size_t k = 0; k < n; ++k)
    if (!seen[k] && !walk(int(k)))
      return false;
  return true;
}

// Whether crack closing would search in vain along every boundary edge (a
// boundary side's edge runs as that side does, its one face being the one
// that made it).
bool no_cracks(const std::vector<vec_t<3>>& points, const std::vector<int>& corners,
               const std::vector<int>& opposite, double d)
{
  std::optional<crack_search_t> search;
  for (std::size_t s = 0; s < corners.size(); ++s) {
    if (opposite[s] >= 0)
      continue;
    if (!search)
      search.emplace(points, d, false);
    const std::size_t f = s - s % 3;
    const std::array<int, 3> face = {corners[f], corners[f + 1], corners[f + 2]};
    if (search->find(corners[s], corners[s % 3 == 2 ? f : s + 1], face, d) != -1)
      return false;
  }
  return true;
}

// The faces reached from one another across edges. With a single fan round
// every vertex, the faces at a vertex are all reached from one another, so
// the patches are the groups of vertices joined by faces: a union-find over
// the vertices, which stays in cache far better than a walk over faces.
std::size_t count_patches(std::size_t n_points, const std::vector<int>& corners)
{
  std::vector<int> parent(n_points);
  for (std::size_t v = 0; v < n_points; ++v)
    parent[v] = int(v);
  const auto root = [&](int v) {
    while (parent[v] != v)
      v = parent[v] = parent[parent[v]];
    return v;
  };
  std::size_t groups = n_points;
  for (std::size_t k = 0; k < corners.size(); k += 3)
    for (int i = 1; i < 3; ++i) {
      const int a = root(corners[k]), b = root(corners[k + i]);
      if (a != b) {
        parent[std::max(a, b)] = std::min(a, b);
        --groups;
      }
    }
  return groups;
}

// Room in the mesh's arrays for the items given. They are not advised to
// huge pages as the load's temporary arrays are: once the process has freed
// large blocks most of them come from the heap, where huge pages cost the
// next load far more in faults than they save (a third more time after an
// OpenMesh read of the same file, as measured).
void reserve_storage(mesh_t& out, std::size_t vertices, std::size_t edges, std::size_t faces)
{
  out.reserve(vertices, edges, faces);
}

// The reserved storage filled as a closed surface of the triangles needs it
// (each edge with two sides), and the points put in place: all the mesh
// holds before its links. Nothing is allocated here, only written, which
// costs about as much as the checks that run beside it.
void fill_storage(mesh_t& out, const std::vector<vec_t<3>>& points, std::size_t faces)
{
  out.resize(points.size(), 3 * faces / 2, faces);
  for (std::size_t v = 0; v < points.size(); ++v)
    out.set_point(VH(int(v)), to_point(points[v]));
}

// The half-edge links OpenMesh's face insertion ends with, written straight
// into the mesh. Insertion in face order gives each side's edge the next
// number when the side comes before its opposite (its even half-edge runs
// along the side), and every triangle links its three sides in order. On a
// clean surface the rest is determined as well: a boundary half-edge runs
// into the one boundary half-edge leaving its end (each vertex has a single
// fan, so a single gap); a vertex's outgoing half-edge is that boundary one,
// or for a closed fan the side leaving it in its last face, which was the
// only boundary half-edge leaving it when that face filled the last gap (and
// the insertion's adjustment found no other). `opposite` is used up: a side
// whose opposite came first holds -2 - its half-edge.
void link_faces(mesh_t& out, const std::vector<int>& corners, std::vector<int>& opposite,
                std::vector<int>& boundary)
{
  const std::size_t n = corners.size();
  int next_edge = 0;
  for (std::size_t f = 0; f < n; f += 3) {
    int h[3];
    for (std::size_t i = 0; i < 3; ++i) {
      const int o = opposite[f + i];
      if (o <= -2) {
        h[i] = -2 - o;
        continue;
      }
      h[i] = 2 * next_edge++;
      if (o >= 0) {
        opposite[o] = -2 - (h[i] + 1);
      } else {
        boundary.push_back(h[i] + 1);
        out.set_vertex_handle(HH(h[i] + 1), VH(corners[f + i]));
      }
    }
    const mesh_t::FaceHandle fh(int(f / 3));
    for (std::size_t i = 0; i < 3; ++i) {
      const std::size_t next = i == 2 ? 0 : i + 1;
      out.set_vertex_handle(HH(h[i]), VH(corners[f + next]));
      out.set_face_handle(HH(h[i]), fh);
      out.set_next_halfedge_handle(HH(h[i]), HH(h[next]));
      out.set_halfedge_handle(VH(corners[f + i]), HH(h[i]));
    }
    out.set_halfedge_handle(fh, HH(h[2]));
  }
}

// Each boundary half-edge made the outgoing one of the vertex it leaves,
// then linked to the one leaving its end.
void link_boundary(mesh_t& out, const std::vector<int>& boundary)
{
  for (int b : boundary)
    out.set_halfedge_handle(out.to_vertex_handle(HH(b ^ 1)), HH(b));
  for (int b : boundary)
    out.set_next_halfedge_handle(HH(b), out.halfedge_handle(out.to_vertex_handle(HH(b))));
}

}  // namespace

std::vector<int> match_sides(std::size_t n_points, const std::vector<int>& corners)
{
  return find_opposites(n_points, corners);
}

bool build_clean_mesh(const std::vector<vec_t<3>>& points, const std::vector<int>& corners, double crack_distance,
                      mesh_t& out)
{
  return build_clean_mesh(points, corners, crack_distance, out, find_opposites(points.size(), corners));
}

bool build_clean_mesh(const std::vector<vec_t<3>>& points, const std::vector<int>& corners, double crack_distance,
                      mesh_t& out, std::vector<int> opposite)
{
  const std::size_t faces = corners.size() / 3, vertices = points.size();
  if (opposite.empty())
    return false;
  // The patch count and the mesh's storage are made on threads of their own
  // while the checks run; both are wasted on triangles that are not clean.
  // Nothing here depends on how the threads are timed.
  std::future<std::size_t> patches = std::async(std::launch::async, [&] { return count_patches(vertices, corners); });
  // Room for a boundary on every side: the storage is reserved here, where
  // the rest of the work allocates, so that the thread only writes.
  reserve_storage(out, vertices, corners.size(), faces);
  std::future<void> storage = std::async(std::launch::async, [&] { fill_storage(out, points, faces); });
  const auto decline = [&] {
    storage.get();
    out = mesh_t();
    return false;
  };
  if (!single_fans(points.size(), corners, opposite))
    return decline();
  if (!no_cracks(points, corners, opposite, crack_distance))
    return decline();

  log_out() << "manifoldifying mesh with " << faces << " faces and " << vertices << " vertices." << std::endl;
  log_out() << "found " << patches.get() << " manifold patches." << std::endl;
  log_out() << "found 0 non-manifold edges." << std::endl;
  log_out() << "found 0 zips." << std::endl;
  log_out() << "zipping done." << std::endl;
  log_out() << "produced manifold mesh with " << faces << " faces and " << vertices << " vertices." << std::endl;

  // Every edge has two sides, but for the boundary edges.
  const std::size_t boundary = std::size_t(std::count(opposite.begin(), opposite.end(), -1));
  storage.get();
  out.resize(vertices, (corners.size() + boundary) / 2, faces);
  std::vector<int> boundary_halfedges;
  boundary_halfedges.reserve(boundary);
  link_faces(out, corners, opposite, boundary_halfedges);
  link_boundary(out, boundary_halfedges);
  return true;
}

}  // namespace kerfwork
