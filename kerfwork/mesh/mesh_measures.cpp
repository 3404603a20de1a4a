/*
 * Computes geometric and topological measures of a mesh that is only read, so the functions share
 * no state and need no call order. Most of the metric ones turn a face into its triangle and work
 * from cross products: areas, volume and centroid weights are sums over such triangles. The
 * topological ones follow halfedge links, either flooding across edges to find components or
 * circling one vertex to group its faces. The loops differ in what they visit: all_faces()
 * includes deleted faces, while faces(), edges() and vertices() skip deleted and hidden elements.
 */
#include "kerfwork/mesh/mesh_measures.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/geom/plane.h"
#include "kerfwork/geom/triangle.h"

#include <algorithm>
#include <cmath>

namespace kerfwork {

namespace {

// Left unnormalised because its length is twice the face's area: legs of 3 and 4 at a right angle
// give length 12, which face_area halves to 6.
vec_t<3> face_cross(const mesh_t& mesh, mesh_t::FaceHandle f)
{
  const triangle_t t = face_triangle(mesh, f);
  return cross(t[1] - t[0], t[2] - t[0]);
}

vec_t<3> face_centroid(const triangle_t& t) { return (t[0] + t[1] + t[2]) / 3.0; }

}  // namespace

box_t<3> mesh_bounding_box(const mesh_t& mesh)
{
  box_t<3> box;
  for (mesh_t::VertexHandle v : mesh.vertices())
    box.extend(vertex_point(mesh, v));
  return box;
}

std::vector<triangle_t> mesh_triangles(const mesh_t& mesh)
{
  std::vector<triangle_t> triangles;
  triangles.reserve(mesh.n_faces());
  // Deleted faces must stay in the list so that triangle i belongs to face i; mesh_triangle_tree
  // numbers its triangles the same way.
  for (mesh_t::FaceHandle f : mesh.all_faces())
    triangles.push_back(face_triangle(mesh, f));
  return triangles;
}

abb_tree_t<3, 2> mesh_triangle_tree(const mesh_t& mesh)
{
  abb_tree_t<3, 2> tree;
  tree.init(mesh.n_faces(),
            [&mesh](std::size_t i) { return face_triangle(mesh, mesh_t::FaceHandle(static_cast<int>(i))); });
  return tree;
}

double face_area(const mesh_t& mesh, mesh_t::FaceHandle f) { return 0.5 * length(face_cross(mesh, f)); }

double faces_area(const mesh_t& mesh, const face_list_t& faces)
{
  double area = 0.0;
  for (mesh_t::FaceHandle f : faces)
    area += face_area(mesh, f);
  return area;
}

bool has_live_faces(const mesh_t& mesh)
{
  // n_faces() still counts deleted faces until garbage collection, so a nonzero count does not
  // answer this; the status bits do.
  for (mesh_t::FaceHandle f : mesh.all_faces())
    if (!mesh.status(f).deleted())
      return true;
  return false;
}

double mesh_area(const mesh_t& mesh)
{
  double area = 0.0;
  for (mesh_t::FaceHandle f : mesh.all_faces())
    if (!mesh.status(f).deleted())
      area += face_area(mesh, f);
  return area;
}

double measure_volume(const mesh_t& mesh, const face_list_t& faces)
{
  if (faces.empty())
    return 0.0;
  // A reference point near the surface keeps the summands small.
  vec_t<3> c;
  for (mesh_t::FaceHandle f : faces)
    for (const vec_t<3>& p : face_triangle(mesh, f))
      c += p;
  // Each face contributes three corners, so a vertex shared by several faces weighs once per face.
  // The early return for an empty list keeps this from dividing by zero.
  c /= 3.0 * double(faces.size());

  double volume = 0.0, area = 0.0;
  for (mesh_t::FaceHandle f : faces) {
    const triangle_t t = face_triangle(mesh, f);
    const vec_t<3> n = cross(t[1] - t[0], t[2] - t[0]);
    // Signed volume of the tetrahedron from c to the face: positive where the face looks away from
    // c, negative where it looks towards it. On a closed surface the excess cancels, so the choice
    // of c does not change the sum. A triangle with two unit legs at a right angle, 3 above c,
    // adds 3 / 6 = 0.5.
    volume += dot(n, t[0] - c) / 6.0;
    area += length(n) / 2.0;
  }
  // No surface encloses more than the sphere of its area.
  KERFWORK_ASSERT(volume <= pow(sqrt(area/M_PI), 3.) * 4. / 3.);
  return volume;
}

double mesh_volume(const mesh_t& mesh)
{
  face_list_t faces;
  faces.reserve(mesh.n_faces());
  for (mesh_t::FaceHandle f : mesh.all_faces())
    faces.push_back(f);
  return measure_volume(mesh, faces);
}

double mean_edge_length(const mesh_t& mesh)
{
  if (mesh.n_edges() == 0)
    return 0.0;
  double sum = 0.0;
  for (mesh_t::EdgeHandle e : mesh.edges()) {
    const auto v = edge_vertices(mesh, e);
    sum += length(vertex_point(mesh, v[1]) - vertex_point(mesh, v[0]));
  }
  return sum / double(mesh.n_edges());
}

double edge_dihedral_angle(const mesh_t& mesh, mesh_t::HalfedgeHandle h)
{
  const triangle_t a = face_triangle(mesh, mesh.face_handle(h));
  const triangle_t b = face_triangle(mesh, mesh.face_handle(mesh.opposite_halfedge_handle(h)));
  const vec_t<3> na = triangle_normal(a), nb = triangle_normal(b);
  // Rounding can push the dot product of two unit normals just past 1, where acos returns NaN,
  // hence the clamp. At a cube's edge the dot product is 0 and the result +pi/2.
  const double angle = std::acos(std::clamp(dot(na, nb), -1.0, 1.0));
  // On a convex edge the normals open away from each other.
  return dot(nb - na, face_centroid(b) - face_centroid(a)) > 0 ? angle : -angle;
}

vec_t<3> mesh_centroid(const mesh_t& mesh)
{
  vec_t<3> sum;
  double weight = 0.0;
  for (mesh_t::VertexHandle v : mesh.vertices()) {
    double w = 0.0;
    for (mesh_t::FaceHandle f : mesh.vf_range(v))
      w += face_area(mesh, f);
    // Each face shares its area equally among its corners. A lone triangle of area 6 gives each
    // corner weight 2, and the sum over 6 is its centroid.
    w /= 3.0;
    sum += w * vertex_point(mesh, v);
    weight += w;
  }
  // The weight is also zero when every face is degenerate, not just when there are none.
  return weight > 0.0 ? sum / weight : vec_t<3>();
}

std::vector<face_list_t> face_components(const mesh_t& mesh)
{
  // Component numbers per face (-1 unassigned); a local array rather than a
  // mesh property keeps the mesh untouched.
  std::vector<int> component(mesh.n_faces(), -1);
  int count = 0;
  std::vector<mesh_t::FaceHandle> stack;
  for (mesh_t::FaceHandle seed : mesh.all_faces()) {
    if (component[seed.idx()] != -1)
      continue;
    stack.push_back(seed);
    while (!stack.empty()) {
      const mesh_t::FaceHandle f = stack.back();
      stack.pop_back();
      // A face can be pushed by several neighbours before it is popped, so it may already carry a
      // number here.
      if (component[f.idx()] != -1)
        continue;
      component[f.idx()] = count;
      for (mesh_t::HalfedgeHandle h : mesh.fh_range(f)) {
        const mesh_t::FaceHandle g = mesh.opposite_face_handle(h);
        if (g.is_valid() && component[g.idx()] == -1)
          stack.push_back(g);
      }
    }
    ++count;
  }

  std::vector<face_list_t> components(count);
  // A second pass in index order, since the flood reaches faces in stack order. A component with
  // only deleted or hidden faces keeps its number and gives an empty list.
  for (mesh_t::FaceHandle f : mesh.faces())
    components[component[f.idx()]].push_back(f);
  return components;
}

namespace {

// Walks round v from its outgoing halfedge, opening a new fan at every
// boundary gap and, when given, at every separator edge with two faces.
std::vector<face_list_t> walk_fans(const mesh_t& mesh, mesh_t::VertexHandle v,
                                   const std::unordered_set<mesh_t::EdgeHandle>* separators)
{
  std::vector<face_list_t> fans;
  const mesh_t::HalfedgeHandle start = mesh.halfedge_handle(v);
  if (!start.is_valid())
    return fans;
  fans.emplace_back();
  mesh_t::HalfedgeHandle h = start;
  // Bounded by the halfedge count so that a corrupt link cycle cannot hang.
  for (std::size_t steps = 0; steps <= mesh.n_halfedges(); ++steps) {
    const mesh_t::HalfedgeHandle g = mesh.opposite_halfedge_handle(h);
    const mesh_t::FaceHandle f = mesh.face_handle(g);
    if (!f.is_valid()) {
      fans.emplace_back();
    } else {
      // A separator on the boundary opens nothing here, because the gap beside it already starts a
      // new fan.
      if (separators && separators->count(mesh.edge_handle(g)) && !mesh.is_boundary(mesh.edge_handle(g)))
        fans.emplace_back();
      fans.back().push_back(f);
    }
    h = mesh.next_halfedge_handle(g);
    if (h == start)
      break;
  }
  // The walk may start mid-sector, so its last fan continues into the first and goes in front of
  // it. Six faces with separators before the third and fifth give {1,2}, {3,4}, {5,6}, which
  // become {5,6,1,2} and {3,4}.
  if (separators)
    fans.front().insert(fans.front().begin(), fans.back().begin(), fans.back().end());
  // The last fan is a leftover by now: already joined to the front with separators, or opened
  // empty by the gap that ends a walk begun on a boundary halfedge. Without separators an interior
  // vertex has one fan only, so this empties the result.
  fans.pop_back();
  return fans;
}

}  // namespace

std::vector<face_list_t> vertex_face_fans(const mesh_t& mesh, mesh_t::VertexHandle v)
{
  return walk_fans(mesh, v, nullptr);
}

std::vector<face_list_t> boundary_loop(const mesh_t& mesh, mesh_t::VertexHandle v,
                                       const std::unordered_set<mesh_t::EdgeHandle>& separators)
{
  return walk_fans(mesh, v, &separators);
}

vec_t<3> edge_normal(const mesh_t& mesh, mesh_t::EdgeHandle e)
{
  vec_t<3> n, first;
  for (int i = 0; i < 2; ++i) {
    const mesh_t::FaceHandle f = mesh.face_handle(mesh.halfedge_handle(e, i));
    if (!f.is_valid())
      continue;
    const vec_t<3> fn = triangle_normal(face_triangle(mesh, f));
    if (length_squared(first) == 0.0)
      first = fn;
    n += fn;
  }
  if (length(n) >= 1e-10)
    return normalized(n);
  // The faces are folded onto each other. With normals +z and -z and an edge along +x, the result
  // is -y.
  const auto v = edge_vertices(mesh, e);
  return normalized(cross(vertex_point(mesh, v[1]) - vertex_point(mesh, v[0]), first));
}

double corner_angle_cost(const vec_t<3>& P, const vec_t<3>& Q, const vec_t<3>& R, const vec_t<3>& D,
                         double& angle)
{
  const vec_t<3> u = normalized(R - Q), v = normalized(P - Q);
  const double a = length(R - Q), b = length(P - Q), d = length(R - P);
  // Law of cosines for the angle at Q, which must differ from both P and R because a and b divide
  // here.
  const double cosine = (a * a + b * b - d * d) / (2 * a * b);
  if (cosine <= -0.99999) {
    angle = M_PI;
    return 1e10;
  }
  const vec_t<3> w = cross(D, v);
  angle = std::atan2(dot(w, u), dot(u, v));
  // The circumradius is a side over twice the sine of the opposite angle. Unit arms at a right
  // angle give sqrt(2) / 2, about 0.707.
  return d / (2 * std::sin(std::acos(cosine)));
}

double edge_bend_radius(const mesh_t& mesh, mesh_t::HalfedgeHandle h, double& angle)
{
  const mesh_t::HalfedgeHandle o = mesh.opposite_halfedge_handle(h);
  const vec_t<3> a = vertex_point(mesh, mesh.to_vertex_handle(h));
  const vec_t<3> b = vertex_point(mesh, mesh.to_vertex_handle(o));
  const vec_t<3> m = (a + b) / 2.0;
  const vec_t<3> E = b - a;
  const double L = length(E);
  // The edge's ends lie on opposite sides of this plane, so it cuts both triangles, each in a
  // segment starting at m. The edge must have nonzero length and a face on both sides.
  const plane_t plane{m, E / L};

  // The far end of each face's cross-section: the end that is not the midpoint.
  auto far_point = [&](mesh_t::HalfedgeHandle side) {
    segment3_t s;
    is_intersect_triangle_plane(face_triangle(mesh, mesh.face_handle(side)), plane, s);
    const vec_t<3> d = s.p0 - m;
    // The intersection computes m with rounding and in either end of the segment, so the match is
    // by a tolerance that scales with the edge.
    const double tol = 1e-6 * L;
    const bool at_midpoint = std::abs(d.x()) <= tol && std::abs(d.y()) <= tol && std::abs(d.z()) <= tol;
    return at_midpoint ? s.p1 : s.p0;
  };
  return corner_angle_cost(far_point(h), m, far_point(o), E, angle);
}

double edge_bend_radius(const mesh_t& mesh, mesh_t::HalfedgeHandle h)
{
  // Unlike the overload it calls, this one returns the angle and discards the radius, so dropping
  // the third argument changes the quantity a caller gets.
  double angle = 0.0;
  edge_bend_radius(mesh, h, angle);
  return angle;
}

}  // namespace kerfwork
