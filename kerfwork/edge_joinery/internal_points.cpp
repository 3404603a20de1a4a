// Internal lattice points. The lattice size is searched on the cube of the
// node distance, which the node count inside a fixed volume follows
// inversely; the search starts where balls of that diameter, packed at the
// lattice's density, would fill the mesh's volume with the wanted count.

#include "kerfwork/edge_joinery/internal_points.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/edge_joinery/declare_key.h"
#include "kerfwork/geom/triangle.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <queue>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kerfwork {

void add_internal_properties(prop_manager& props)
{
  using edge_joinery::declare_key;
  // An enum declaration always replaces, so a second call would reset the
  // user's choice: keep an existing declaration.
  if (!props.has_prop("internal_lattice"))
    props.add_enum_prop("internal_lattice", {"cubic", "BCC", "FCC", "HCP"}, "HCP", true);
  auto lattice = props.get_prop<std::string>("internal_lattice");
  lattice->level = 2;
  lattice->set_help("type of crystal lattice to use when placing internal points");
  declare_key(props, "internal_count", 0, {.level = 2},
              "desired number of internal points to add for structural support (not compatible with all joinery "
              "types)");
  declare_key(props, "internal_close_ratio", 0.5, {.level = 2, .advanced = true},
              "keep internal points at least this far away from the mesh boundary (proportional to lattice "
              "spacing)");
  declare_key(props, "internal_min_angle", 45.0, {.level = 2, .advanced = true},
              "when adding edges between internal vertices and boundary vertices, keep angle between edges "
              "greater than this (in degrees)");
}

std::shared_ptr<crystal_t> make_crystal(const std::string& type, double spacing)
{
  const vec_t<3> origin(0, 0, 0);
  if (type == "cubic")
    return std::make_shared<cubic_crystal_t>(spacing, origin);
  if (type == "BCC")
    return std::make_shared<bcc_crystal_t>(spacing, origin);
  if (type == "FCC")
    return std::make_shared<fcc_crystal_t>(spacing, origin);
  if (type == "HCP")
    return std::make_shared<hcp_crystal_t>(spacing, origin);
  throw data_error(format("unknown crystal lattice type '%s'", type.c_str()));
}

namespace {

vec_t<3> position(const crystal_t& lattice, const cell_t& node)
{
  return lattice.node_position(node[0], node[1], node[2]);
}

double cube(double x) { return x * x * x; }

// A count no fill can hold, or a volume without a size to start the search
// from, would leave the search nothing sound to do.
void check_count(int count)
{
  if (count < 0 || count > max_fill_nodes)
    throw data_error(format("internal points: count %d is outside 0 to %d", count, max_fill_nodes));
}

void check_volume(double volume)
{
  if (!(volume > 0) || !std::isfinite(volume))
    throw data_error(format("internal points: the mesh encloses no volume (%g)", volume));
}

struct lattice_nodes_t {
  std::shared_ptr<crystal_t> lattice;
  node_set nodes;
};

// The lattice whose fill of the mesh holds `count` nodes once those near the
// surface are gone, or the last one tried after 15 fills.
lattice_nodes_t search_lattice_size(const std::vector<triangle_t>& triangles, const abb_tree_t<3, 2>& tree,
                                    const std::string& type, int count, double close_ratio, double volume)
{
  const std::shared_ptr<crystal_t> unit_lattice = make_crystal(type, 1.0);
  const double unit = 1 / unit_lattice->min_distance();
  const double density = unit_lattice->packing_fraction();
  double lo = -1;
  double hi = std::numeric_limits<double>::infinity();
  lattice_nodes_t found;
  bool removed = false;
  for (int step = 0; step < 15; ++step) {
    double mid;
    if (lo > 0)
      mid = std::isfinite(hi) ? (lo + hi) / 2 : lo * 1.2;
    else if (std::isfinite(hi))
      mid = hi / 1.2;
    else
      mid = volume * density / (count * std::numbers::pi / 6);
    found.lattice = make_crystal(type, std::cbrt(mid) * unit);
    KERFWORK_ASSERT_AS(std::abs(cube(found.lattice->min_distance()) - mid) < 1e-4,
                       "abs(cube(lattice->min_distance())-mid) < 1e-4");
    found.nodes = found.lattice->fill(triangles);
    removed = found.nodes.size() >= static_cast<std::size_t>(count);
    if (removed)
      remove_nodes_near_surface(tree, *found.lattice, found.nodes, found.lattice->min_distance() * close_ratio);
    if (found.nodes.size() == static_cast<std::size_t>(count))
      break;
    if (found.nodes.size() < static_cast<std::size_t>(count))
      hi = mid;
    else
      lo = mid;
  }
  if (!removed)
    remove_nodes_near_surface(tree, *found.lattice, found.nodes, found.lattice->min_distance() * close_ratio);
  return found;
}

// Appends one vertex per node, in ascending index order, and links each to
// the nodes one neighbour offset away.
void add_lattice_vertices(const lattice_nodes_t& found, std::vector<vec_t<3>>& points,
                          std::vector<std::vector<int>>& neighbors)
{
  std::vector<cell_t> nodes(found.nodes.begin(), found.nodes.end());
  std::sort(nodes.begin(), nodes.end(), [](const cell_t& a, const cell_t& b) {
    return std::tie(a[0], a[1], a[2]) < std::tie(b[0], b[1], b[2]);
  });
  std::unordered_map<cell_t, int, cell_hash> vertex_of;
  for (const cell_t& node : nodes) {
    vertex_of.emplace(node, static_cast<int>(points.size()));
    points.push_back(position(*found.lattice, node));
  }
  neighbors.resize(points.size());
  const std::vector<vec_t<3, int>> offsets = found.lattice->neighbours();
  for (const cell_t& node : nodes) {
    std::vector<int>& list = neighbors[vertex_of.at(node)];
    for (const vec_t<3, int>& offset : offsets) {
      const auto other = vertex_of.find(node + offset);
      if (other != vertex_of.end())
        list.push_back(other->second);
    }
  }
}

// Whether the direction d from m leaves at most the minimum angle to a link
// m already has (cos_min: the cosine of that angle).
bool too_close_to_a_link(const std::vector<vec_t<3>>& points, const std::vector<int>& links, int m,
                         const vec_t<3>& d, double cos_min)
{
  for (int n : links) {
    const vec_t<3> w = points[n] - points[m];
    if (dot(w, d) >= length(w) * cos_min)
      return true;
  }
  return false;
}

// Links every internal vertex (from `first_internal` on) to the surface
// vertices within reach that it sees, nearest first.
void link_to_surface(const abb_tree_t<3, 2>& tree, int first_internal, double reach, double min_angle_degrees,
                     std::vector<vec_t<3>>& points, std::vector<std::vector<int>>& neighbors)
{
  const double max2 = reach * reach;
  const double cos_min = std::cos(min_angle_degrees * std::numbers::pi / 180);
  // Nearest first; among equal distances the larger vertex first.
  using candidate = std::pair<double, int>;
  const auto later = [](const candidate& a, const candidate& b) {
    return a.first > b.first || (a.first == b.first && a.second < b.second);
  };
  for (int m = first_internal; m < static_cast<int>(points.size()); ++m) {
    std::vector<candidate> all;
    all.reserve(first_internal);
    for (int g = 0; g < first_internal; ++g)
      all.emplace_back(length_squared(points[g] - points[m]), g);
    std::priority_queue<candidate, std::vector<candidate>, decltype(later)> queue(later, std::move(all));
    while (!queue.empty() && queue.top().first < max2) {
      const int g = queue.top().second;
      queue.pop();
      const vec_t<3> d = normalized(points[g] - points[m]);
      if (too_close_to_a_link(points, neighbors[m], m, d, cos_min))
        continue;
      abb_tree_t<3, 2>::hit_t hit;
      tree.first_intersection(points[m], points[g], hit);
      // A hit this near g is g's own surface.
      if (hit.leaf && hit.t < 0.999)
        continue;
      neighbors[m].push_back(g);
      neighbors[g].push_back(m);
    }
  }
}

}  // namespace

void remove_nodes_near_surface(const abb_tree_t<3, 2>& tree, const crystal_t& lattice, node_set& nodes,
                               double distance)
{
  const std::vector<cell_t> listed(nodes.begin(), nodes.end());
  std::vector<const abb_tree_t<3, 2>::leaf_t*> near;
  const vec_t<3> reach(distance, distance, distance);
  for (const cell_t& node : listed) {
    const vec_t<3> p = position(lattice, node);
    near.clear();
    tree.query_box(box_t<3>(p - reach, p + reach), near);
    for (const auto* leaf : near)
      if (triangle_distance(p, leaf->element) <= distance) {
        nodes.erase(node);
        break;
      }
  }
}

std::shared_ptr<edge_mesh_t> surface_plus_internal(const mesh_t& mesh, prop_manager& props)
{
  auto surface = std::make_shared<edge_mesh_t>(mesh, std::vector<int>{});
  const int count = props.get<int>("internal_count");
  if (count == 0)
    return surface;
  const std::string type = props.get<std::string>("internal_lattice");
  const double close_ratio = props.get<double>("internal_close_ratio");
  const double min_angle = props.get<double>("internal_min_angle");
  check_count(count);
  make_crystal(type, 1.0);  // an unknown name fails before any work
  const double volume = mesh_volume(mesh);
  check_volume(volume);
  const std::vector<triangle_t> triangles = mesh_triangles(mesh);
  const abb_tree_t<3, 2> tree(triangles);

  const lattice_nodes_t found = search_lattice_size(triangles, tree, type, count, close_ratio, volume);
  std::vector<vec_t<3>> points = surface->points;
  std::vector<std::vector<int>> neighbors = surface->neighbors;
  const int first_internal = surface->n_vertices();
  add_lattice_vertices(found, points, neighbors);
  link_to_surface(tree, first_internal, 2 * found.lattice->min_distance(), min_angle, points, neighbors);
  return std::make_shared<edge_mesh_t>(points, neighbors);
}

}  // namespace kerfwork
