// triangle_soup_t: construction (weld, crack closing), element bookkeeping,
// conversion to the half-edge mesh and the defect list. manifoldify lives in
// soup_manifoldify.cpp.
#include "kerfwork/mesh/triangle_soup.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/huge_pages.h"
#include "kerfwork/base/log.h"
#include "kerfwork/mesh/crack_search.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/mesh/point_weld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <ostream>

namespace kerfwork {

namespace {

// Looks at a single halfedge, so it relies on the mesh keeping a faceless halfedge on every
// boundary vertex. A vertex without halfedges counts as boundary too and may therefore be welded.
bool is_boundary_vertex(const mesh_t& mesh, mesh_t::VertexHandle v)
{
  const mesh_t::HalfedgeHandle h = mesh.halfedge_handle(v);
  return !h.is_valid() || !mesh.face_handle(h).is_valid();
}

}  // namespace

// Sorting the ends makes both directions share one entry: (5, 2) and (2, 5) both give {2, 5}.
triangle_soup_t::edge_key_t triangle_soup_t::edge_key(int a, int b)
{
  return {std::min(a, b), std::max(a, b)};
}

int triangle_soup_t::find_edge(int a, int b) const
{
  return edge_map_.find(edge_key(a, b));
}

int triangle_soup_t::find_face(int a, int b, int c) const
{
  // A face lies on each of its edges, so the faces on {a, b} are the only
  // candidates; a face with all three corners is the triangle in one of its
  // two orientations.
  const int e = find_edge(a, b);
  if (e == -1)
    return -1;
  // Only rotations match: with a stored face (0, 1, 2), asking for (1, 2, 0) finds it, while the
  // reverse (0, 2, 1) gives -1.
  for (int f : edges[e].faces) {
    const std::array<int, 3>& k = faces[f].c;
    if ((k[0] == a && k[1] == b && k[2] == c) || (k[1] == a && k[2] == b && k[0] == c) ||
        (k[2] == a && k[0] == b && k[1] == c))
      return f;
  }
  return -1;
}

int triangle_soup_t::add_point(const vec_t<3>& p)
{
  // points, vertex_faces, vertex_edges and origin are parallel arrays and must grow together. A
  // new point is its own origin.
  points.push_back(p);
  vertex_faces.emplace_back();
  vertex_edges.emplace_back();
  origin.push_back(int(points.size()) - 1);
  return int(points.size()) - 1;
}

int triangle_soup_t::add_face(int a, int b, int c)
{
  // All refusals come before the first change, so a refused face leaves no edges or list entries
  // behind.
  if (a == -1 || b == -1 || c == -1 || a == b || b == c || c == a)
    return -1;
  // The triangle in either orientation would lie on {a, b} and have corner c.
  if (const int e = find_edge(a, b); e != -1)
    for (int g : edges[e].faces)
      if (faces[g].c[0] == c || faces[g].c[1] == c || faces[g].c[2] == c)
        return -1;
  const int f = int(faces.size());
  faces.push_back({{a, b, c}, {-1, -1, -1}, -1});
  for (int i = 0; i < 3; ++i) {
    const int p = faces[f].c[i], q = faces[f].c[(i + 1) % 3];
    int e = find_edge(p, q);
    if (e == -1) {
      e = int(edges.size());
      // The ends keep the direction in which this face runs along the edge; only the map key is
      // sorted.
      edges.push_back({p, q, {}, {}});
      edge_map_.assign(edge_key(p, q), e);
      vertex_edges[p].push_back(e);
      vertex_edges[q].push_back(e);
    }
    edge_faces_t& ef = edges[e].faces;
    if (std::find(ef.begin(), ef.end(), f) == ef.end())
      ef.push_back(f);
    faces[f].s[i] = e;
    // p takes each corner once over the three sides, so the face enters each corner's list exactly
    // once.
    vertex_faces[p].push_back(f);
  }
  return f;
}

void triangle_soup_t::rekey_edge(int e, int a, int b)
{
  // The old key is computed from the stored ends, so the erase has to come before they are
  // overwritten. The vertex_edges lists and the corners of the faces are not touched here; the
  // caller has to keep them in step.
  edge_map_.erase(edge_key(edges[e].a, edges[e].b));
  edges[e].a = a;
  edges[e].b = b;
  edge_map_.assign(edge_key(a, b), e);
}

void triangle_soup_t::flip_face(int f)
{
  // c0 c1 c2 -> c0 c2 c1, and so s0 s1 s2 -> s2 s1 s0.
  face_t& face = faces[f];
  // The middle side joins the two swapped corners and so keeps its place. Edge and vertex lists
  // need no update, as the face still lies on the same edges and vertices.
  std::swap(face.c[1], face.c[2]);
  std::swap(face.s[0], face.s[2]);
}

bool triangle_soup_t::consistent(int f, int g) const
{
  const face_t& F = faces[f];
  const face_t& G = faces[g];
  // Looks for a side of F that G runs backwards. (0, 1, 2) and (1, 0, 3) are consistent through
  // 0-1; (0, 1, 2) and (0, 1, 3) both run 0 to 1 and are not. Faces without a common edge also
  // give false.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (F.c[i] == G.c[(j + 1) % 3] && F.c[(i + 1) % 3] == G.c[j])
        return true;
  return false;
}

// --- construction -----------------------------------------------------------

namespace {

// The weld and crack distances w and d: the factors times the box diagonal.
std::pair<double, double> weld_distances(const box_t<3>& box, double t1, double t2)
{
  const double L = box.empty() ? 0.0 : length(box.max - box.min);
  return {L * t1, L * t2};
}

}  // namespace

void triangle_soup_t::reserve(std::size_t vertices, std::size_t face_count)
{
  points.reserve(vertices);
  vertex_faces.reserve(vertices);
  vertex_edges.reserve(vertices);
  origin.reserve(vertices);
  // A closed surface has three edges for every two faces.
  faces.reserve(face_count);
  edges.reserve(face_count + face_count / 2);
  edge_map_.reserve(face_count + face_count / 2);
}

triangle_soup_t::triangle_soup_t(const mesh_t& mesh, double t1, double t2)
{
  const auto [w, d] = weld_distances(mesh_bounding_box(mesh), t1, t2);
  // This local hides the member of the same name: the input positions are gathered here, while
  // add_point appends the welded ones to the member.
  std::vector<vec_t<3>> points;
  std::vector<char> boundary;
  points.reserve(mesh.n_vertices());
  boundary.reserve(mesh.n_vertices());
  // A point's position in the list must equal v.idx(), because weld.vertex is looked up by that
  // index when the corners are collected. Hence the walk over all_vertices().
  for (mesh_t::VertexHandle v : mesh.all_vertices()) {
    points.push_back(vertex_point(mesh, v));
    boundary.push_back(is_boundary_vertex(mesh, v));
  }
  const weld_t weld = weld_points(points, boundary, std::vector<int>(points.size(), 1), w);
  reserve(weld.first.size(), mesh.n_faces());
  for (int i : weld.first)
    add_point(points[i]);

  std::vector<int> corners;
  corners.reserve(3 * mesh.n_faces());
  for (mesh_t::FaceHandle f : mesh.faces())
    for (mesh_t::VertexHandle v : face_vertices(mesh, f))
      corners.push_back(weld.vertex[v.idx()]);
  // The cracks come last because an edge counts as open by its number of faces, which is final
  // only once all input faces are in.
  add_faces(corners);
  close_cracks(d);
}

std::optional<triangle_soup_t::welded_t> triangle_soup_t::weld_corners(const corner_index_t& index,
                                                                       std::vector<int>&& corners, double t1, double t2,
                                                                       const std::function<void(bool)>& weld_known)
{
  const auto [w, d] = weld_distances(index.box(), t1, t2);
  // Equal points lie in the same weld query boxes, so the weld gives them one
  // vertex wherever it meets them, provided each query box holds its own
  // centre: finite points and w >= 0. Otherwise every corner stays apart.
  if (!index.finite() || !(w >= 0.0)) {
    // The callback is due on this path as well, since the caller is promised exactly one call.
    if (weld_known)
      weld_known(false);
    return std::nullopt;
  }
  // Separate triangles: every vertex is on the boundary.
  const weld_t weld = weld_points(index.points, std::vector<char>(index.points.size(), 1), index.copies, w);
  // Vertices are made in point order, so with as many vertices as points
  // every point is its own.
  const bool apart = weld.first.size() == index.points.size();
  // Must stay ahead of the first access to corners below; until this call the caller may count on
  // the vector being left alone.
  if (weld_known)
    weld_known(apart);
  welded_t out;
  if (apart) {
    reserve_huge(out.points, index.points.size());
    out.points.assign(index.points.begin(), index.points.end());
  } else {
    reserve_huge(out.points, weld.first.size());
    for (int i : weld.first)
      out.points.push_back(index.points[i]);
    // Renumbers in place from points to vertices. Two corners of a triangle can become equal here;
    // add_faces later drops and counts such a triangle.
    for (int& c : corners)
      c = weld.vertex[c];
  }
  out.corners = std::move(corners);
  out.crack_distance = d;
  return out;
}

triangle_soup_t::triangle_soup_t(welded_t welded)
{
  reserve(welded.points.size(), welded.corners.size() / 3);
  for (const vec_t<3>& p : welded.points)
    add_point(p);
  // Swapping with an empty vector gives the memory back, which clear() need not do, before the
  // edge and face tables grow.
  std::vector<vec_t<3>>().swap(welded.points);
  add_faces(welded.corners);
  close_cracks(welded.crack_distance);
}

triangle_soup_t::triangle_soup_t(std::vector<triangle_t> triangles, double t1, double t2)
{
  // One pass finds the box and whether all coordinates are finite, which decides between the two
  // routes below.
  box_t<3> box;
  bool finite = true;
  for (const triangle_t& t : triangles)
    for (const vec_t<3>& p : t) {
      box.extend(p);
      finite = finite && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
    }
  const auto [w, d] = weld_distances(box, t1, t2);
  corner_index_t index(triangles.size() / 2);  // a closed surface's vertex count
  std::vector<int> corners;
  corners.reserve(3 * triangles.size());
  // The same conditions under which weld_corners returns a value, which is why its result is
  // dereferenced unchecked below. Change both tests together. A NaN distance fails the comparison
  // and takes the other route.
  if (finite && w >= 0.0) {
    for (const triangle_t& t : triangles)
      for (const vec_t<3>& p : t)
        corners.push_back(index.add(p));
    // The corners now refer to points held by the index, so the triangles can be freed before the
    // weld allocates its own tables.
    std::vector<triangle_t>().swap(triangles);
    *this = triangle_soup_t(*weld_corners(index, std::move(corners), t1, t2));
    return;
  }
  // Every corner a point of its own.
  std::vector<vec_t<3>> points;
  points.reserve(3 * triangles.size());
  for (const triangle_t& t : triangles)
    for (const vec_t<3>& p : t) {
      // The number is read before the push, so corner k of triangle t becomes point 3t + k: the
      // second triangle gets 3, 4 and 5.
      corners.push_back(int(points.size()));
      points.push_back(p);
    }
  std::vector<triangle_t>().swap(triangles);
  const std::size_t n = points.size();
  const weld_t weld = weld_points(points, std::vector<char>(n, 1), std::vector<int>(n, 1), w);
  welded_t welded;
  for (int i : weld.first)
    welded.points.push_back(points[i]);
  // The weld still runs on this route, so the corners have to be mapped from points to its
  // vertices.
  for (int& c : corners)
    c = weld.vertex[c];
  welded.corners = std::move(corners);
  welded.crack_distance = d;
  *this = triangle_soup_t(std::move(welded));
}

void triangle_soup_t::add_faces(const std::vector<int>& corners)
{
  // An incomplete triple at the end of the list is ignored.
  for (std::size_t k = 0; k + 2 < corners.size(); k += 3) {
    const int a = corners[k], b = corners[k + 1], c = corners[k + 2];
    if (add_face(a, b, c) != -1)
      continue;
    // add_face returns -1 without a reason, so it is worked out again here. {0, 1, 1} counts as
    // degenerate; {2, 1, 0} after {0, 1, 2} counts as a repeat.
    if (a == b || b == c || c == a)
      ++dropped_degenerate;
    else
      ++dropped_repeats;
  }
}

void triangle_soup_t::close_cracks(double d)
{
  // A work list of edges, starting with all of them. It grows as slivers open new boundary edges,
  // and it runs dry because each addition follows a new face, the points are fixed and add_face
  // takes a set of three corners only once.
  std::vector<int> work(edges.size());
  for (std::size_t e = 0; e < work.size(); ++e)
    work[e] = int(e);
  // Built at the first boundary edge: a closed surface needs no search.
  std::optional<crack_search_t> search;

  // Walked by index because push_back in the body may reallocate the list.
  for (std::size_t k = 0; k < work.size(); ++k) {
    const int e = work[k];
    // Tested when the edge's turn comes, not when it is queued: an earlier sliver may have given
    // it a second face meanwhile.
    if (edges[e].faces.size() != 1)
      continue;
    if (!search)
      search.emplace(points, d, true);
    // Copied out because add_face may grow edges and move its elements.
    const int a = edges[e].a, b = edges[e].b;
    const int best = search->find(a, b, faces[edges[e].faces[0]].c, d);
    if (best == -1)
      continue;
    // The sliver gives the edge its second face. The winding a, b, best is not matched to the
    // neighbouring face; orienting the faces is left to manifoldify.
    const int f = add_face(a, b, best);
    if (f == -1)
      continue;
    // With vertex 2 close to edge {0, 1}, sliver (0, 1, 2) closes that edge, and {1, 2} and {2, 0}
    // are queued if no other face lies on them, since a further vertex may be near them.
    for (int side : faces[f].s)
      if (edges[side].faces.size() == 1)
        work.push_back(side);
  }
}

// --- conversion -------------------------------------------------------------

void triangle_soup_t::add_face_to_mesh(mesh_t& out, int f, bool allow_isolated,
                                       std::vector<mesh_t::VertexHandle>& vh, mesh_t::FaceHandle* added)
{
  const face_t& face = faces[f];
  mesh_t::FaceHandle h = out.add_face(vh[face.c[0]], vh[face.c[1]], vh[face.c[2]]);
  // An invalid handle means the mesh refused the face. Three vertices of its own let it go in
  // without touching the faces already there.
  if (!h.is_valid()) {
    if (!allow_isolated)
      throw nonmanifold_error(nonmanifold_conversion_message);
    const mesh_t::Color red(255, 0, 0);
    std::array<mesh_t::VertexHandle, 3> copies;
    for (int k = 0; k < 3; ++k) {
      copies[k] = out.add_vertex(to_point(points[face.c[k]]));
      if (out.has_vertex_colors())
        out.set_color(copies[k], red);
    }
    h = out.add_face(copies[0], copies[1], copies[2]);
    if (out.has_face_colors())
      out.set_color(h, red);
  }
  // Reports the face whichever way it was added; after a throw the target keeps its previous
  // value.
  if (added)
    *added = h;
}

void triangle_soup_t::to_mesh(mesh_t& out, bool allow_isolated)
{
  std::vector<mesh_t::VertexHandle> vh(points.size());
  // The edge count follows Euler's formula: a closed surface without handles has V + F - 2 edges.
  // A tetrahedron has 4 + 4 - 2 = 6, and 8 are reserved.
  out.reserve(points.size(), points.size() + faces.size(), faces.size());
  for (std::size_t v = 0; v < points.size(); ++v)
    vh[v] = out.add_vertex(to_point(points[v]));
  for (std::size_t f = 0; f < faces.size(); ++f)
    add_face_to_mesh(out, int(f), allow_isolated, vh, nullptr);
}

void triangle_soup_t::to_mesh(mesh_t& out, std::unordered_map<int, std::vector<mesh_t::VertexHandle>>& vertex_map,
                              std::unordered_map<int, mesh_t::FaceHandle>& face_map)
{
  std::vector<mesh_t::VertexHandle> vh(points.size());
  for (std::size_t v = 0; v < points.size(); ++v) {
    vh[v] = out.add_vertex(to_point(points[v]));
    // Vertices split from the same input vertex share its origin, so one key can collect several
    // output vertices.
    vertex_map[origin[v]].push_back(vh[v]);
  }
  // face_map[f] creates the entry before the face is added, so when the conversion throws, the
  // refused face is left in the map with a default handle.
  for (std::size_t f = 0; f < faces.size(); ++f)
    add_face_to_mesh(out, int(f), false, vh, &face_map[int(f)]);
}

// --- defects ----------------------------------------------------------------

mesh_errors_t triangle_soup_t::nonmanifold_errors() const
{
  mesh_errors_t errors;
  for (const edge_t& e : edges) {
    // Each edge gives at most one error: with more than two faces, orientation is not examined.
    if (e.faces.size() > 2)
      errors.push_back(std::make_shared<nonmanifold_edge_error_t>(points[e.a], points[e.b]));
    else if (e.faces.size() == 2 && !consistent(e.faces[0], e.faces[1]))
      errors.push_back(std::make_shared<misoriented_edge_error_t>(points[e.a], points[e.b]));
  }
  // Catches what the edge tests cannot: two cones touching only at their tips have sound edges,
  // yet the shared tip has two fans.
  for (std::size_t v = 0; v < points.size(); ++v)
    if (vertex_fans(int(v)).size() > 1)
      errors.push_back(std::make_shared<nonmanifold_vertex_error_t>(points[v]));
  return errors;
}

// Applies the tests of nonmanifold_errors but stops at the first defect, so it is true exactly
// when that list would be empty. The two must change together.
bool triangle_soup_t::is_manifold() const
{
  for (const edge_t& e : edges)
    if (e.faces.size() > 2 || (e.faces.size() == 2 && !consistent(e.faces[0], e.faces[1])))
      return false;
  for (std::size_t v = 0; v < points.size(); ++v)
    if (vertex_fans(int(v)).size() > 1)
      return false;
  return true;
}

}  // namespace kerfwork
