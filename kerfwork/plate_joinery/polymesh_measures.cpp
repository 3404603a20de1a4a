// The read-only side of a polygon mesh: face frames and triangulation, the
// conversion to a triangle mesh, volume and area measures, the search for
// touching faces, and the text dump.
#include "kerfwork/plate_joinery/polymesh.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/geom/constrained_delaunay.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/geom/uniform_draw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>

namespace kerfwork {

namespace {

// The face projected for triangulation: 3-D points with their vertex ids,
// jittered 2-D points, boundary segments and one seed outside each loop.
struct face_input_t {
  // These four arrays run across the loops one after another; points3, vertex_ids and points2 are
  // parallel, so one index addresses the same corner in each and must never be shifted in one
  // alone.
  std::vector<vec_t<3>> points3;
  std::vector<int> vertex_ids;
  std::vector<vec_t<2>> points2;
  std::vector<vec_t<2, int>> segments;
  std::vector<vec_t<2>> seeds;
};

// Appends to `in` and records in loop_starts the index where each loop begins, which is how later
// steps recover the loops from the flat arrays.
void collect_loops(polymesh_t& mesh, polymesh_t::face_t* face, const mat_t<3, 2>& frame, face_input_t& in,
                   std::vector<int>& loop_starts)
{
  const auto& points = mesh.compute_points();
  const mat_t<2, 3> to_2d = frame.transpose();
  for (polymesh_t::edge_t* first : face->loops) {
    const int k0 = static_cast<int>(in.points3.size());
    loop_starts.push_back(k0);
    polymesh_t::edge_t* e = first;
    // The walk ends when next leads back to the starting edge, so each loop must be a closed ring.
    do {
      const vec_t<3>& p = points.at(e->vertex);
      const int k = static_cast<int>(in.points3.size());
      in.points3.push_back(p);
      in.vertex_ids.push_back(e->vertex);
      in.points2.push_back(to_2d * p);
      in.segments.emplace_back(k, k + 1);
      e = e->next;
    } while (e != first);
    // The last segment pointed one past the loop and is redirected to its start: a three-point
    // loop starting at 4 gives (4,5), (5,6), (6,7), and the last becomes (6,4).
    in.segments.back()[1] = k0;
  }
}

// Offsets every coordinate by a draw in [-eps, eps), eps a millionth of the
// extent, so that no four points are exactly cocircular. A face without
// extent (or with non-finite points) is left alone: there is no interval to
// draw from.
void jitter_points(std::vector<vec_t<2>>& points, std::mt19937& random)
{
  box_t<2> box;
  for (const vec_t<2>& p : points)
    box.extend(p);
  const vec_t<2> dims = box.dims();
  const double eps = std::max(dims.x(), dims.y()) * 1e-6;
  // Written as a negation so that a NaN extent is turned away along with zero.
  if (!(eps > 0) || !std::isfinite(eps))
    return;
  for (vec_t<2>& p : points)
    for (int i = 0; i < 2; ++i)
      p[i] += uniform_draw(random, -eps, eps);
}

// A point just to the right of each loop at its second point: outside the
// outer loop, inside a hole.
void place_seeds(face_input_t& in, const std::vector<int>& loop_starts)
{
  for (std::size_t l = 0; l < loop_starts.size(); ++l) {
    const int k0 = loop_starts[l];
    // A loop ends where the next one starts, and the last one ends with the points.
    const int end = l + 1 < loop_starts.size() ? loop_starts[l + 1] : static_cast<int>(in.points2.size());
    const int n = end - k0;
    const vec_t<2>& a = in.points2[k0];
    const vec_t<2>& b = in.points2[k0 + 1 % n];
    const vec_t<2>& c = in.points2[k0 + 2 % n];
    const vec_t<2> u0 = normalized(b - a), u1 = normalized(c - b);
    // The sum of the two edge directions, turned clockwise by a quarter, points away from the
    // corner. For the counterclockwise unit square with b = (1,0), u0 = (1,0) and u1 = (0,1) give
    // w = (1,-1)/√2, so the seed lies diagonally outside that corner.
    const vec_t<2> w = normalized(vec_t<2>(u0.y() + u1.y(), -(u0.x() + u1.x())));
    // The step scales with the longer of the two adjacent edges, so the seed stays close to the
    // corner at whatever size the face has.
    const double h = std::max(length(b - a), length(c - b)) * 1e-6;
    in.seeds.push_back(b + h * w);
  }
}

// Triangulates the face and returns index triples into `in`'s points;
// failures become data_error with the face's polygons in its own frame.
std::vector<vec_t<3, int>> triangulate_input(polymesh_t& mesh, polymesh_t::face_t* face, bool unchecked,
                                             const char* caller, face_input_t& in)
{
  const mat_t<3, 2> frame = polymesh_t::face_frame(face);
  std::vector<int> loop_starts;
  collect_loops(mesh, face, frame, in, loop_starts);
  // Kept so that the error message shows the real outline instead of the jittered one.
  const std::vector<vec_t<2>> unjittered = in.points2;
  // The draws advance the mesh's own generator, so triangulating a face changes the state that
  // later triangulations start from.
  jitter_points(in.points2, mesh.random);
  // Seeds come after the jitter because both offsets are about a millionth of a length: a seed
  // placed from the unmoved points could end up on the wrong side of a moved edge.
  place_seeds(in, loop_starts);
  try {
    std::vector<vec_t<3, int>> triangles;
    if (unchecked) {
      // Works on copies, since points added here must not reach `in`, whose arrays have to stay
      // parallel.
      std::vector<vec_t<2>> points = in.points2;
      std::vector<vec_t<2, int>> segments = in.segments;
      triangles = constrained_delaunay_nointersection(points, segments, true, in.seeds);
      // The triangulation may have added crossing points; the face's 3-D
      // points cannot carry them.
      for (const auto& t : triangles)
        for (int k = 0; k < 3; ++k)
          if (t[k] < 0 || static_cast<std::size_t>(t[k]) >= in.points3.size())
            throw data_error("the triangulation added points");
    } else {
      const std::vector<vec_t<2>>& points = in.points2;
      const std::vector<vec_t<2, int>>& segments = in.segments;
      triangles = constrained_delaunay_nointersection(points, segments, true, in.seeds);
    }
    return triangles;
  } catch (const std::exception& e) {
    // The handler also receives the data_error thrown above for added points, so callers see one
    // message form that names the calling method and lists the loops.
    polys_t polys;
    for (std::size_t l = 0; l < loop_starts.size(); ++l) {
      const int end = l + 1 < loop_starts.size() ? loop_starts[l + 1] : static_cast<int>(unjittered.size());
      polys.emplace_back(unjittered.begin() + loop_starts[l], unjittered.begin() + end);
    }
    throw data_error(format("polymesh_t::%s: invalid face detected, exception:\n  %s\n  polys = %s", caller, e.what(),
                            polygon_string(polys).c_str()));
  }
}

// Sum over a polygon's consecutive point pairs (previous, current) of f.
template <typename F>
void for_each_pair(const std::vector<vec_t<3>>& loop, F f)
{
  for (std::size_t i = 0; i < loop.size(); ++i)
    f(loop[(i + loop.size() - 1) % loop.size()], loop[i]);
}

}  // namespace

// For a unit normal the columns and the normal form a right-handed system (t1 x t2 = normal), so a
// loop that runs counterclockwise about the normal has positive area after projection. With normal
// (0,0,1) and t1 = (1,0,0), t2 is (0,1,0).
mat_t<3, 2> polymesh_t::face_frame(const face_t* face)
{
  const vec_t<3> t1 = normalized(perpendicular(face->normal));
  const vec_t<3> t2 = cross(face->normal, t1);
  return mat_t<3, 2>::from_columns(t1, t2);
}

// Returns copies of the positions, so the result keeps the old geometry even if the face planes
// are moved afterwards.
std::vector<std::vector<vec_t<3>>> polymesh_t::face_loops(const face_t* face)
{
  const auto& pts = compute_points();
  std::vector<std::vector<vec_t<3>>> loops;
  for (edge_t* first : face->loops) {
    auto& loop = loops.emplace_back();
    edge_t* e = first;
    do {
      loop.push_back(pts.at(e->vertex));
      e = e->next;
    } while (e != first);
  }
  return loops;
}

// The frame need not be the face's own. Seen in the frame of an opposite-facing face the loops run
// the wrong way round, and `reverse` restores their positive orientation; contacts() relies on
// this.
polys_t polymesh_t::face_polygon(const face_t* face, const mat_t<3, 2>& frame, bool reverse)
{
  const mat_t<2, 3> to_2d = frame.transpose();
  polys_t polys;
  for (const auto& loop : face_loops(face)) {
    auto& poly = polys.emplace_back();
    for (const vec_t<3>& p : loop)
      poly.push_back(to_2d * p);
    if (reverse)
      std::reverse(poly.begin(), poly.end());
  }
  return polys;
}

// The jittered coordinates only decide the connectivity; the corners returned are the exact 3-D
// points.
std::vector<triangle_t> polymesh_t::triangulate_face(face_t* face, bool unchecked)
{
  face_input_t in;
  std::vector<triangle_t> result;
  for (const auto& t : triangulate_input(*this, face, unchecked, "triangulate_face", in))
    result.push_back({in.points3[t[0]], in.points3[t[1]], in.points3[t[2]]});
  return result;
}

// Returns vertex ids instead of positions, so triangles of neighbouring faces refer to the same
// vertices along a shared edge.
std::vector<polymesh_t::vertex_triangle_t> polymesh_t::discrete_triangulate_face(face_t* face)
{
  face_input_t in;
  std::vector<vertex_triangle_t> result;
  for (const auto& t : triangulate_input(*this, face, false, "discrete_triangulate_face", in))
    result.emplace_back(in.vertex_ids[t[0]], in.vertex_ids[t[1]], in.vertex_ids[t[2]]);
  return result;
}

std::vector<triangle_t> polymesh_t::triangulate(bool unchecked)
{
  std::vector<triangle_t> result;
  for (face_t* face : faces) {
    const auto triangles = triangulate_face(face, unchecked);
    result.insert(result.end(), triangles.begin(), triangles.end());
  }
  return result;
}

void polymesh_t::append_to_mesh(mesh_t& mesh, bool reversed)
{
  // The map lives for one call: faces of this mesh share vertices with each other, but never with
  // what the target mesh already held, even at equal positions.
  std::unordered_map<int, mesh_t::VertexHandle> handle;
  for (const auto& [id, p] : compute_points())
    handle[id] = mesh.add_vertex(to_point(p));
  for (face_t* face : faces)
    for (const auto& t : discrete_triangulate_face(face)) {
      const mesh_t::VertexHandle a = handle.at(t[0]), b = handle.at(t[1]), c = handle.at(t[2]);
      // Swapping two corners turns the triangle over, which makes the appended surface face the
      // other way.
      if (reversed)
        mesh.add_face(a, c, b);
      else
        mesh.add_face(a, b, c);
    }
}

// Sums signed cones from the origin over the faces. The cross products of a loop add up to twice
// its area vector, and a cone takes a third of area times height, hence the division by 6. For the
// unit cube at the origin, the three faces through the origin give 0 and the other three give 2
// each: 6 / 6 = 1. Hole loops run the other way and subtract themselves.
double polymesh_t::volume()
{
  double total = 0;
  for (face_t* face : faces) {
    vec_t<3> a;
    for (const auto& loop : face_loops(face))
      for_each_pair(loop, [&](const vec_t<3>& q, const vec_t<3>& r) { a += cross(q, r); });
    total += dot(face->point, a);
  }
  return total / 6;
}

// Each point pair spans a tetrahedron with the origin and the face point: its signed volume is
// dot(q x r, f) / 6 and its centroid (f + q + r) / 4, which together give the 24. The mesh needs a
// nonzero volume, because the sum is divided by it.
vec_t<3> polymesh_t::center_of_mass()
{
  vec_t<3> sum;
  for (face_t* face : faces) {
    const vec_t<3>& f = face->point;
    for (const auto& loop : face_loops(face))
      for_each_pair(loop, [&](const vec_t<3>& q, const vec_t<3>& r) { sum += dot(cross(q, r), f) * (f + q + r); });
  }
  return sum / 24.0 / volume();
}

// The area is signed by the normal: outer loops add and holes, running the opposite way, subtract.
// The position of the origin cancels out over a closed loop.
double polymesh_t::face_area(const face_t* face)
{
  double area = 0;
  for (const auto& loop : face_loops(face))
    for_each_pair(loop, [&](const vec_t<3>& q, const vec_t<3>& r) { area += dot(cross(q, r), face->normal); });
  return area / 2;
}

// Gets all areas in one pass over the edges, without gathering loops; each edge adds its signed
// triangle with the face point to the entry of its face.
std::unordered_map<polymesh_t::face_t*, double> polymesh_t::face_areas()
{
  const auto& pts = compute_points();
  std::unordered_map<face_t*, double> areas;
  for (edge_t* e : edges) {
    const face_t* g = e->face;
    // Measuring from a point of the face instead of the origin keeps the products small, and so
    // the rounding error, when the mesh lies far from the origin.
    const vec_t<3> p0 = pts.at(e->vertex) - g->point, p1 = pts.at(e->next->vertex) - g->point;
    areas[e->face] += 0.5 * dot(g->normal, cross(p0, p1));
  }
  return areas;
}

box_t<3> polymesh_t::bounding_box()
{
  box_t<3> box;
  for (const auto& [id, p] : compute_points())
    box.extend(p);
  return box;
}

vec_t<3> polymesh_t::edge_vector(const edge_t* edge)
{
  const auto& pts = compute_points();
  // An edge stores its start vertex, so its end is the start of the opposite edge.
  return pts.at(edge->opposite->vertex) - pts.at(edge->vertex);
}

double polymesh_t::min_edge_length()
{
  // Squared lengths are compared and the root is taken once at the end. A mesh without edges
  // yields infinity.
  double shortest = std::numeric_limits<double>::infinity();
  for (edge_t* e : edges)
    if (e->id < e->opposite->id)
      shortest = std::min(shortest, length_squared(edge_vector(e)));
  return std::sqrt(shortest);
}

// Counts the directed edges leaving each vertex. Three planes in general position always meet in a
// point, but a fourth need not pass through it, so these are the vertices that a change of planes
// can pull apart. A box has none; the apex of a square pyramid has valence 4.
std::vector<vec_t<3>> polymesh_t::high_valence_points()
{
  const auto& pts = compute_points();
  std::unordered_map<int, int> valence;
  for (edge_t* e : edges)
    ++valence[e->vertex];
  std::vector<vec_t<3>> result;
  for (const auto& [id, p] : pts)
    if (valence[id] > 3)
      result.push_back(p);
  return result;
}

// Tests every face of this mesh against every face of the other, cheapest test first: opposed
// normals, then plane distance, then overlap in a common 2-D frame. In each result the first face
// belongs to this mesh and the second to `other`.
std::vector<polymesh_t::contact_t> polymesh_t::contacts(polymesh_t& other, double tolerance)
{
  const auto largest_side = [](const box_t<3>& box) {
    const vec_t<3> d = box.dims();
    return std::max({d.x(), d.y(), d.z()});
  };
  // Turns the relative tolerance into a length: 0.01 with largest sides of 10 and 3 gives 0.1.
  const double d = tolerance * std::max(largest_side(other.bounding_box()), largest_side(bounding_box()));
  std::vector<contact_t> result;
  for (face_t* a : faces)
    for (face_t* b : other.faces) {
      // Normals of touching faces cancel. For unit normals the length of the sum is close to the
      // angle in radians by which they miss being opposite, so 0.01 admits about 0.57 degrees.
      if (!(length_squared(a->normal + b->normal) <= tolerance * tolerance))
        continue;
      if (!(std::abs(dot(a->point - b->point, a->normal)) <= d))
        continue;
      const vec_t<3> s1 = perpendicular(a->normal);
      const mat_t<3, 2> frame = mat_t<3, 2>::from_columns(s1, cross(a->normal, s1));
      const polys_t polys0 = face_polygon(a, frame, false);
      // Both faces must be projected with the same frame for their polygons to be comparable; b
      // faces the other way, hence the reversal.
      const polys_t polys1 = other.face_polygon(b, frame, true);
      KERFWORK_ASSERT_AS(signed_area(polys0) > 0 && signed_area(polys1) > 0,
                         "signed_poly_area(polys0) > 0 && signed_poly_area(polys1) > 0");
      // Shrinking one polygon first keeps faces that merely meet along a border from counting as
      // contacts.
      if (!polygon_intersection(polygons_offset(polys0, -d, false), polys1).empty())
        result.emplace_back(a, b);
    }
  return result;
}

// Takes the mesh as non-const because triangulating its faces draws from mesh.random.
std::ostream& operator<<(std::ostream& out, polymesh_t& mesh)
{
  // The edge count is of directed edges, so a plain box reports 24.
  out << "# polymesh: " << mesh.faces.size() << " faces, " << mesh.edges.size() << " edges\n";
  // Ordering by id makes the listing independent of the iteration order of mesh.faces, and a
  // multimap keeps faces that share an id.
  std::multimap<int, polymesh_t::face_t*> faces;
  for (auto* face : mesh.faces)
    faces.emplace(face->id, face);
  std::multimap<int, polymesh_t::edge_t*> edges;
  for (auto* edge : mesh.edges)
    edges.emplace(edge->id, edge);
  out << "faces = [\n";
  for (const auto& [id, face] : faces) {
    out << "  [";
    for (const triangle_t& t : mesh.triangulate_face(face, false))
      out << "[" << t[0] << "," << t[1] << "," << t[2] << "],";
    out << "],\n";
  }
  out << "  ]\n";
  out << "edge_angles = [";
  for (const auto& [id, edge] : edges) {
    // Rounding can push the dot product of unit normals slightly past 1, where acos would return
    // NaN.
    const double c = std::clamp(dot(edge->face->normal, edge->opposite->face->normal), -1.0, 1.0);
    // This is the angle between the normals, 0 for coplanar neighbours and 90 at a box edge. Every
    // undirected edge appears twice, once per direction.
    out << std::acos(c) * 180 / M_PI << ",";
  }
  out << "]\n";
  return out;
}

}  // namespace kerfwork
