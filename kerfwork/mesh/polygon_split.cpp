#include "kerfwork/mesh/polygon_split.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/constrained_delaunay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kerfwork {

namespace {

using triangles_t = std::vector<std::array<int, 3>>;

triangles_t fan(std::size_t n)
{
  triangles_t out;
  for (std::size_t i = 1; i + 1 < n; ++i)
    out.push_back({0, int(i), int(i + 1)});
  return out;
}

// Twice the loop's vector area: its direction is the normal of the plane
// that fits the loop best, pointing the way the loop turns.
vec_t<3> newell_normal(const std::vector<vec_t<3>>& corners)
{
  vec_t<3> centre(0, 0, 0);
  for (const vec_t<3>& p : corners)
    centre += p;
  centre = (1.0 / double(corners.size())) * centre;
  vec_t<3> normal(0, 0, 0);
  for (std::size_t i = 0; i < corners.size(); ++i)
    normal += cross(corners[i] - centre, corners[(i + 1) % corners.size()] - centre);
  return normal;
}

// The corners in a frame (u, v) of the plane across `normal` with u x v
// along the normal, so that the loop turns counter-clockwise.
std::vector<vec_t<2>> plane_coordinates(const std::vector<vec_t<3>>& corners, const vec_t<3>& normal)
{
  const vec_t<3> n = normalized(normal);
  int least = 0;
  for (int k = 1; k < 3; ++k)
    if (std::abs(n[k]) < std::abs(n[least]))
      least = k;
  vec_t<3> axis(0, 0, 0);
  axis[least] = 1;
  const vec_t<3> u = normalized(cross(n, axis));
  const vec_t<3> v = cross(n, u);
  std::vector<vec_t<2>> out;
  out.reserve(corners.size());
  for (const vec_t<3>& p : corners)
    out.emplace_back(dot(p, u), dot(p, v));
  return out;
}

// Counter-clockwise and convex: no corner turns right, and the sides turn
// once round, not twice (a pentagram's loop turns left at every corner too).
bool is_convex_loop(const std::vector<vec_t<2>>& p)
{
  const std::size_t n = p.size();
  double turned = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const vec_t<2> in = p[i] - p[(i + n - 1) % n], out = p[(i + 1) % n] - p[i];
    const double turn = in.x() * out.y() - in.y() * out.x();
    if (!(turn >= 0))
      return false;
    turned += std::atan2(turn, dot(in, out));
  }
  return turned < 3 * std::numbers::pi;
}

// The triangles inside the outline, or nothing when the outline is not a
// simple polygon: the triangulation then adds points where sides cross, or
// merges coincident corners and leaves fewer triangles.
triangles_t outline_triangles(const std::vector<vec_t<2>>& p)
{
  const std::size_t n = p.size();
  std::vector<vec_t<2>> points = p;
  std::vector<vec_t<2, int>> outline;
  outline.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    outline.emplace_back(int(i), int((i + 1) % n));
  std::vector<vec_t<3, int>> found;
  try {
    found = constrained_delaunay_nointersection(points, outline, true, {});
  } catch (const data_error&) {
    return {};
  }
  if (points.size() != n || found.size() != n - 2)
    return {};
  std::vector<char> used(n, 0);
  triangles_t out;
  out.reserve(found.size());
  for (const vec_t<3, int>& t : found) {
    out.push_back({t[0], t[1], t[2]});
    for (int k = 0; k < 3; ++k)
      used[t[k]] = 1;
  }
  for (char u : used)
    if (!u)
      return {};
  return out;
}

}  // namespace

std::vector<std::array<int, 3>> split_polygon(const std::vector<vec_t<3>>& corners)
{
  const std::size_t n = corners.size();
  if (n <= 3)
    return fan(n);
  const vec_t<3> normal = newell_normal(corners);
  const double area = length(normal);
  if (!(area > 0) || !std::isfinite(area))
    return fan(n);
  const std::vector<vec_t<2>> flat = plane_coordinates(corners, normal);
  if (is_convex_loop(flat))
    return fan(n);
  triangles_t inside = outline_triangles(flat);
  return inside.empty() ? fan(n) : inside;
}

std::vector<std::array<mesh_t::VertexHandle, 3>> split_face(const mesh_t& mesh,
                                                            const std::vector<mesh_t::VertexHandle>& corners)
{
  std::vector<vec_t<3>> points;
  points.reserve(corners.size());
  for (mesh_t::VertexHandle v : corners)
    points.push_back(vertex_point(mesh, v));
  std::vector<std::array<mesh_t::VertexHandle, 3>> out;
  for (const std::array<int, 3>& t : split_polygon(points))
    out.push_back({corners[t[0]], corners[t[1]], corners[t[2]]});
  return out;
}

bool corners_in_range(const mesh_t& mesh, const std::vector<mesh_t::VertexHandle>& corners)
{
  for (mesh_t::VertexHandle v : corners)
    if (v.idx() < 0 || std::size_t(v.idx()) >= mesh.n_vertices())
      return false;
  return true;
}

bool has_repeated_corner(const std::vector<mesh_t::VertexHandle>& corners)
{
  // Faces are mostly triangles and quads, but a file may hold one face of
  // a million corners.
  if (corners.size() > 16) {
    std::vector<mesh_t::VertexHandle> sorted = corners;
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
  }
  for (std::size_t i = 0; i < corners.size(); ++i)
    for (std::size_t j = i + 1; j < corners.size(); ++j)
      if (corners[i] == corners[j])
        return true;
  return false;
}

}  // namespace kerfwork
