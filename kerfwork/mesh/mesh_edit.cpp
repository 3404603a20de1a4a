/*
 * Changes the engine mesh as a whole or piece by piece: it moves points, reverses orientation,
 * copies faces between meshes, inserts fans, polygons and boxes, and compacts storage. The
 * transforms share one routine that rewrites the points, and both orientation flips share one
 * reversal of halfedge links. Polygon insertion splits a vertex loop at the diagonal its
 * EdgePriority rates highest and recurses until triangles remain. Insertion relies on OpenMesh
 * answering a non-manifold face with an invalid handle, so callers have to look at the returned
 * count or list to learn whether everything went in.
 */
#include "kerfwork/mesh/mesh_edit.h"

#include "kerfwork/base/log.h"
#include "kerfwork/mesh/openmesh_log.h"

#include <ostream>
#include <unordered_map>
#include <unordered_set>

namespace kerfwork {

namespace {

using VH = mesh_t::VertexHandle;
using HH = mesh_t::HalfedgeHandle;

// Applies move to every vertex, including those marked deleted, which all_vertices does not skip.
// Normals are left to the caller.
template <typename Move>
void move_vertices(mesh_t& mesh, Move move)
{
  for (VH v : mesh.all_vertices())
    mesh.set_point(v, to_point(move(vertex_point(mesh, v))));
}

// Face normals first: OpenMesh's vertex normals are sums of them. A mesh with
// vertex normals alone gets them from the corner angles instead.
void update_normals(mesh_t& mesh)
{
  if (mesh.has_face_normals())
    mesh.update_face_normals();
  if (!mesh.has_vertex_normals())
    return;
  if (mesh.has_face_normals()) {
    mesh.update_vertex_normals();
    return;
  }
  for (VH v : mesh.vertices()) {
    mesh_t::Normal n;
    mesh.calc_vertex_normal_correct(v, n);
    // A zero sum is stored as it is, since dividing by its length would give NaN.
    const double l = n.norm();
    mesh.set_normal(v, l > 0 ? n / l : n);
  }
}

// Reverses the given halfedges (closed under next) and re-points the given
// vertices' outgoing halfedges. A boundary vertex must keep a boundary
// halfedge as its outgoing one (OpenMesh's boundary test relies on it), hence
// the adjustment after the swap.
void reverse_halfedges(mesh_t& mesh, const std::vector<HH>& halfedges, const std::vector<VH>& vertices)
{
  // Both values are saved for all halfedges before anything is written: from(h) is read off the
  // opposite halfedge, whose target the next loop overwrites. For a loop h0, h1, h2 with h0 going
  // from a to b, next(h1) becomes h0 and h0 then points to a.
  std::vector<HH> next_old(halfedges.size());
  std::vector<VH> from_old(halfedges.size());
  for (std::size_t i = 0; i < halfedges.size(); ++i) {
    next_old[i] = mesh.next_halfedge_handle(halfedges[i]);
    from_old[i] = mesh.from_vertex_handle(halfedges[i]);
  }
  for (std::size_t i = 0; i < halfedges.size(); ++i) {
    mesh.set_next_halfedge_handle(next_old[i], halfedges[i]);  // also sets prev(h)
    mesh.set_vertex_handle(halfedges[i], from_old[i]);
  }
  for (VH v : vertices) {
    const HH out = mesh.halfedge_handle(v);
    if (!out.is_valid())
      continue;
    // The old outgoing halfedge now arrives at v, so its opposite is the one that leaves v.
    mesh.set_halfedge_handle(v, mesh.opposite_halfedge_handle(out));
    mesh.adjust_outgoing_halfedge(v);
  }
}

std::ostream& operator<<(std::ostream& out, const vertex_list_t& list)
{
  out << '[';
  for (std::size_t i = 0; i < list.size(); ++i)
    out << (i ? ", " : "") << list[i].idx();
  return out << ']';
}

// Turns a refused face into a logged warning and false, which lets the fan builders stop at the
// first failure.
bool add_fan_face(mesh_t& mesh, VH a, VH b, VH c)
{
  if (mesh.add_face(a, b, c).is_valid())
    return true;
  log_err() << "WARNING: tried inserting a non-manifold face: " << a.idx() << ", " << b.idx() << ", " << c.idx()
            << std::endl;
  return false;
}

}  // namespace

void translate_mesh(mesh_t& mesh, const vec_t<3>& offset)
{
  // Moving every point by the same offset turns no face, so the normals need no update here.
  move_vertices(mesh, [&](const vec_t<3>& p) { return p + offset; });
}

void rotate_mesh(mesh_t& mesh, const quat& rotation, const vec_t<3>& centre)
{
  move_vertices(mesh, [&](const vec_t<3>& p) { return centre + rotation.rotate(p - centre); });
  update_normals(mesh);
}

void scale_mesh(mesh_t& mesh, const vec_t<3>& factors, const vec_t<3>& centre)
{
  move_vertices(mesh, [&](const vec_t<3>& p) {
    vec_t<3> q;
    // The centre stays fixed: with centre 1 and factor 2, a coordinate of 3 goes to (3 - 1) * 2 +
    // 1 = 5.
    for (int i = 0; i < 3; ++i)
      q[i] = (p[i] - centre[i]) * factors[i] + centre[i];
    return q;
  });
  update_normals(mesh);
}

void transform_mesh(mesh_t& mesh, const mat_t<3, 3, double>& M)
{
  move_vertices(mesh, [&](const vec_t<3>& p) { return M * p; });
  // Normals are computed afresh from the moved faces, so no inverse transpose of M is needed.
  update_normals(mesh);
}

void reflect_mesh(mesh_t& mesh, const plane_t& plane)
{
  // Takes away twice the signed distance along n, which needs n to have unit length. For the plane
  // z = 1 facing up, a point at z = 4 goes to 4 - 2 * 3 = -2.
  move_vertices(mesh, [&](const vec_t<3>& p) { return p - 2.0 * dot(p - plane.o, plane.n) * plane.n; });
  // Mirroring turns the winding of every face inside out; reversing the halfedges restores the
  // side the faces look to.
  flip_orientation(mesh);
}

void flip_orientation(mesh_t& mesh)
{
  std::vector<HH> halfedges;
  halfedges.reserve(mesh.n_halfedges());
  // Taking every halfedge, boundary and deleted ones included, makes the list closed under next,
  // as the reversal requires.
  for (HH h : mesh.all_halfedges())
    halfedges.push_back(h);
  std::vector<VH> vertices;
  vertices.reserve(mesh.n_vertices());
  for (VH v : mesh.all_vertices())
    vertices.push_back(v);
  reverse_halfedges(mesh, halfedges, vertices);
}

// The list has to hold whole connected components. Where a listed face shares an edge with an
// unlisted one, only one of the two halfedges would turn, and both would then point to the same
// vertex.
void flip_faces(mesh_t& mesh, const face_list_t& faces)
{
  // The faces' loops, plus the boundary halfedges beside them, so that an open
  // component's boundary loops turn with it.
  std::vector<HH> halfedges;
  std::vector<VH> vertices;
  std::unordered_set<VH> seen;
  for (mesh_t::FaceHandle f : faces)
    for (HH h : mesh.fh_range(f)) {
      halfedges.push_back(h);
      const HH o = mesh.opposite_halfedge_handle(h);
      if (mesh.is_boundary(o))
        halfedges.push_back(o);
      // Each vertex may be listed only once: a second swap of its outgoing halfedge would undo the
      // first and leave one that points into the vertex.
      if (seen.insert(mesh.to_vertex_handle(h)).second)
        vertices.push_back(mesh.to_vertex_handle(h));
    }
  reverse_halfedges(mesh, halfedges, vertices);
}

void append_mesh(mesh_t& target, const mesh_t& source)
{
  openmesh_log_silencer silence;
  std::unordered_map<VH, VH> map(8);
  map.max_load_factor(1.0f);
  for (VH v : source.vertices())
    map[v] = target.add_vertex(source.point(v));
  // Vertices are copied before faces, so each corner has an entry in the map. A face that OpenMesh
  // refuses is dropped without a report, and its vertices stay.
  for (mesh_t::FaceHandle f : source.faces()) {
    const auto c = face_vertices(source, f);
    target.add_face(map[c[0]], map[c[1]], map[c[2]]);
  }
}

mesh_ptr mesh_from_faces(const mesh_t& source, const face_list_t& faces)
{
  auto mesh = std::make_shared<mesh_t>();
  std::unordered_map<VH, VH> map(8);
  map.max_load_factor(1.0f);
  for (mesh_t::FaceHandle f : faces) {
    std::array<VH, 3> corners;
    const auto c = face_vertices(source, f);
    for (int k = 0; k < 3; ++k) {
      // A vertex is created the first time a face uses it, so the new mesh holds only used
      // vertices, in that order, and faces sharing a source vertex share its copy.
      auto [it, added] = map.try_emplace(c[k]);
      if (added)
        it->second = mesh->add_vertex(source.point(c[k]));
      corners[k] = it->second;
    }
    mesh->add_face(corners[0], corners[1], corners[2]);
  }
  return mesh;
}

// Builds triangles from centre to each pair of neighbours in the list. Four vertices give four
// faces when closed, starting with (centre, last, first), and three when open. After a refused
// face it returns -1, and the faces added before it remain.
int insert_face(mesh_t& mesh, const vertex_list_t& list, VH centre, bool closed)
{
  const int n = int(list.size());
  if (n == 0)
    return 0;
  int previous = closed ? n - 1 : 0;
  for (int i = closed ? 0 : 1; i < n; ++i) {
    if (!add_fan_face(mesh, centre, list[previous], list[i]))
      return -1;
    previous = i;
  }
  return closed ? n : n - 1;
}

int insert_polygon_fan(mesh_t& mesh, const vertex_list_t& P, int a)
{
  const int n = int(P.size());
  if (n < 3)
    return 0;
  // Runs over the edges that do not touch P[a]. For n = 5 and a = 1, j takes 2, 3 and 4, giving
  // the corners (1,2,3), (1,3,4) and (1,4,0). Adding n keeps the end index from going negative
  // when a is 0.
  for (int j = (a + 1) % n; j != (a - 1 + n) % n; j = (j + 1) % n)
    if (!add_fan_face(mesh, P[a], P[j], P[(j + 1) % n]))
      return -1;
  return n - 2;
}

namespace {

// A triangle, tried as given, then (verbose only) reversed, then as a
// separate red face on new vertices. Appends what was added; 1 when the
// triangle joined the mesh, else 0.
int insert_triangle(mesh_t& mesh, VH p0, VH p1, VH p2, bool verbose, face_list_t& faces)
{
  const mesh_t::FaceHandle f = mesh.add_face(p0, p1, p2);
  if (f.is_valid()) {
    faces.push_back(f);
    return 1;
  }
  if (!verbose)
    return 0;
  log_out() << "inserting face " << vertex_list_t{p0, p1, p2} << " failed." << std::endl;
  const mesh_t::FaceHandle r = mesh.add_face(p0, p2, p1);
  if (r.is_valid()) {
    log_out() << "but inserting [" << p0.idx() << ',' << p2.idx() << ',' << p1.idx() << "] worked. " << std::endl;
    faces.push_back(r);
    return 1;
  }
  log_out() << "inserting as isolated face." << std::endl;
  // Colours exist only on demand, so both properties must be requested before set_color writes to
  // them.
  mesh.request_vertex_colors();
  mesh.request_face_colors();
  const mesh_t::Color red(255, 0, 0);
  std::array<VH, 3> copies;
  const std::array<VH, 3> corners = {p0, p1, p2};
  for (int k = 0; k < 3; ++k) {
    // The point is copied first because add_vertex may reallocate the point array, which would
    // leave a reference into it dangling.
    copies[k] = mesh.add_vertex(mesh_t::Point(mesh.point(corners[k])));
    mesh.set_color(copies[k], red);
  }
  const mesh_t::FaceHandle isolated = mesh.add_face(copies[0], copies[1], copies[2]);
  mesh.set_color(isolated, red);
  faces.push_back(isolated);
  return 0;
}

// The positions holding P[i] and P[j] that lie closest together without being
// neighbours along the polygon, lower one first; a polygon may pass through a
// vertex more than once.
std::pair<int, int> closest_positions(const vertex_list_t& P, int i, int j)
{
  const int n = int(P.size());
  std::vector<int> at_i, at_j;
  for (int k = 0; k < n; ++k) {
    if (P[k] == P[i])
      at_i.push_back(k);
    if (P[k] == P[j])
      at_j.push_back(k);
  }
  std::pair<int, int> best{i, j};
  // Starts above every possible distance. With vertices 4,7,9,4,8,2,6 and the pair (0, 5), vertex
  // 4 also sits at position 3, so (3, 5) at distance 2 replaces (0, 5) at distance 5.
  int best_distance = n;
  for (int a : at_i)
    for (int b : at_j) {
      const int lo = std::min(a, b), hi = std::max(a, b);
      const int distance = hi - lo;
      // (0, n - 1) are neighbours too: splitting there would not shrink the
      // polygon.
      if (distance > 1 && distance < n - 1 && distance < best_distance) {
        best = {lo, hi};
        best_distance = distance;
      }
    }
  return best;
}

int insert_polygon_rec(mesh_t& mesh, const vertex_list_t& P, EdgePriority& priority, bool verbose,
                       face_list_t& faces)
{
  const int n = int(P.size());
  if (n == 3)
    return insert_triangle(mesh, P[0], P[1], P[2], verbose, faces);
  // Larger polygons are given up before the search, which rates about n * n / 2 diagonals at every
  // split.
  if (n < 3 || n > 333)
    return 0;

  double best = -1;
  int bi = -1, bj = -1;
  for (int i = 0; i <= n - 2; ++i)
    for (int j = i + 2; j <= (i == 0 ? n - 2 : n - 1); ++j) {
      const double c = priority.priority(P[i], P[j]);
      // A negative priority rules a diagonal out, and on a tie the pair found first is kept. If
      // all are ruled out, this part of the polygon stays open.
      if (c >= 0 && c > best) {
        best = c;
        bi = i;
        bj = j;
      }
    }
  if (bi < 0)
    return 0;

  const auto [i, j] = closest_positions(P, bi, bj);
  // Both halves keep the two ends of the diagonal, so their sizes add up to n + 2. For n = 6 split
  // at 1 and 4, A is 0,1,4,5 and B is 1,2,3,4. Each is smaller than the polygon, which ends the
  // recursion.
  vertex_list_t A(P.begin(), P.begin() + i + 1);
  A.insert(A.end(), P.begin() + j, P.end());
  const vertex_list_t B(P.begin() + i, P.begin() + j + 1);
  if (verbose) {
    log_out() << "splitting at edge " << P[i].idx() << " -- " << P[j].idx() << " with priority " << best
              << ", new sizes " << A.size() << " and " << B.size() << std::endl;
    log_out() << "  boundary indices: ";
    auto print_positions = [&](VH v) {
      log_out() << '[';
      bool first = true;
      for (int k = 0; k < n; ++k)
        if (P[k] == v) {
          log_out() << (first ? "" : ", ") << k;
          first = false;
        }
      log_out() << ']';
    };
    print_positions(P[i]);
    log_out() << " and ";
    print_positions(P[j]);
    log_out() << ", chose " << i << " and " << j << std::endl;
  }
  // The priority hears of the diagonal before either half is searched, so whatever it records is
  // in place when their diagonals are rated.
  priority.used(P[i], P[j]);
  return insert_polygon_rec(mesh, A, priority, verbose, faces) +
         insert_polygon_rec(mesh, B, priority, verbose, faces);
}

}  // namespace

face_list_t insert_polygon(mesh_t& mesh, const vertex_list_t& polygon, EdgePriority& priority, bool verbose)
{
  face_list_t faces;
  // The recursion's count is dropped; completeness has to be judged from the list, as fill_hole
  // does by comparing it with n - 2.
  insert_polygon_rec(mesh, polygon, priority, verbose, faces);
  return faces;
}

face_list_t insert_polygon(mesh_t& mesh, const std::vector<HH>& loop, EdgePriority& priority, bool verbose)
{
  vertex_list_t polygon;
  polygon.reserve(loop.size());
  // Keeping the order of the loop makes the new faces run along its halfedges in their own
  // direction.
  for (HH h : loop)
    polygon.push_back(mesh.to_vertex_handle(h));
  return insert_polygon(mesh, polygon, priority, verbose);
}

void add_box(mesh_t& mesh, const vec_t<3>& centre, const vec_t<3>& size, const mesh_t::Color& colour)
{
  std::array<VH, 8> corner;
  for (int k = 0; k < 8; ++k) {
    // Bits 0, 1 and 2 of k choose the high side in x, y and z. With centre 0 and size 2, corner 5
    // is (1, -1, 1).
    const vec_t<3> p = centre - size / 2.0 +
                       vec_t<3>((k & 1) ? size.x() : 0.0, (k & 2) ? size.y() : 0.0, (k & 4) ? size.z() : 0.0);
    corner[k] = mesh.add_vertex(to_point(p));
    if (mesh.has_vertex_colors())
      mesh.set_color(corner[k], colour);
  }
  // Each row lists a side's corners counter-clockwise as seen from outside, so for positive sizes
  // all twelve triangles face outward; changing the order in a row would turn that side inward.
  static constexpr int quads[6][4] = {{2, 0, 4, 6}, {3, 7, 5, 1}, {0, 1, 5, 4},
                                      {3, 2, 6, 7}, {1, 0, 2, 3}, {6, 4, 5, 7}};
  for (const auto& q : quads) {
    mesh.add_face(corner[q[0]], corner[q[1]], corner[q[2]]);
    mesh.add_face(corner[q[0]], corner[q[2]], corner[q[3]]);
  }
}

void collect_garbage(mesh_t& mesh)
{
  // The callers pass the all_ ranges because the plain ones skip deleted elements and would find
  // nothing. Without a status property there is nothing to read, hence the early false.
  const auto any_deleted = [&](bool has_status, auto range) {
    if (!has_status)
      return false;
    for (auto h : range)
      if (mesh.status(h).deleted())
        return true;
    return false;
  };
  // Collection renumbers elements, so it runs only if something is marked; otherwise existing
  // handles keep their meaning.
  if (any_deleted(mesh.has_vertex_status(), mesh.all_vertices()) || any_deleted(mesh.has_edge_status(), mesh.all_edges()) ||
      any_deleted(mesh.has_face_status(), mesh.all_faces()))
    mesh.garbage_collection();
}

}  // namespace kerfwork
