#include "kerfwork/base/error.h"
#include "kerfwork/edge_joinery/internal_points.h"
#include "testing/joinery_fixtures.h"
#include "kerfwork/geom/triangle.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "testing/mesh_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kerfwork {
namespace {

using edge_joinery::testing_fixtures::octahedron_mesh;
using test::make_mesh;
using ::testing::HasSubstr;

std::shared_ptr<prop_manager> internal_manager(const char* lattice, int count)
{
  auto props = std::make_shared<prop_manager>();
  add_internal_properties(*props);
  props->set("internal_lattice", lattice);
  props->set("internal_count", count);
  return props;
}

TEST(InternalPointsTest, ParametersAndTheirDefaults)
{
  prop_manager props;
  add_internal_properties(props);
  EXPECT_EQ(props.get<std::string>("internal_lattice"), "HCP");
  EXPECT_EQ(props.get<int>("internal_count"), 0);
  EXPECT_EQ(props.get<double>("internal_close_ratio"), 0.5);
  EXPECT_EQ(props.get<double>("internal_min_angle"), 45.0);
  props.set("internal_lattice", "FCC");
  add_internal_properties(props);  // a second declaration keeps the choice
  EXPECT_EQ(props.get<std::string>("internal_lattice"), "FCC");
}

TEST(InternalPointsTest, NoCountGivesTheSurfaceEdgeMesh)
{
  const mesh_t mesh = test::unit_cube({0, 0, 0}, 4);
  const edge_mesh_t surface(mesh, {});
  const auto result = surface_plus_internal(mesh, *internal_manager("cubic", 0));
  EXPECT_EQ(result->points, surface.points);
  EXPECT_EQ(result->neighbors, surface.neighbors);
  EXPECT_TRUE(result->normals.empty());
}

TEST(InternalPointsTest, LatticesByName)
{
  EXPECT_NE(dynamic_cast<cubic_crystal_t*>(make_crystal("cubic", 2).get()), nullptr);
  EXPECT_NE(dynamic_cast<bcc_crystal_t*>(make_crystal("BCC", 2).get()), nullptr);
  EXPECT_NE(dynamic_cast<fcc_crystal_t*>(make_crystal("FCC", 2).get()), nullptr);
  EXPECT_NE(dynamic_cast<hcp_crystal_t*>(make_crystal("HCP", 2).get()), nullptr);
  for (const char* name : {"hcp", "", "cubic "}) {
    try {
      make_crystal(name, 1);
      ADD_FAILURE() << "'" << name << "' made a lattice";
    } catch (const data_error& e) {
      EXPECT_EQ(e.what(), std::string("unknown crystal lattice type '") + name + "'");
    }
  }
  // Reached through the parameters too.
  prop_manager props;
  props.add_prop("internal_lattice", std::string("tetragonal"), true);
  add_internal_properties(props);
  props.set("internal_count", 3);
  try {
    surface_plus_internal(octahedron_mesh(1), props);
    ADD_FAILURE() << "an unknown lattice was used";
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "unknown crystal lattice type 'tetragonal'");
  }
}

TEST(InternalPointsTest, NodesNearTheSurfaceAreRemovedInclusively)
{
  // Nodes 1 apart on the x axis under the plane z = 1 (two triangles far
  // wider than the nodes' reach): at heights 0, 0.5, 0.75 they lie 1, 0.5
  // and 0.25 below it.
  const vec_t<3> a(-9, -9, 1), b(9, -9, 1), c(9, 9, 1), d(-9, 9, 1);
  const std::vector<triangle_t> plane{triangle_t{a, b, c}, triangle_t{a, c, d}};
  const abb_tree_t<3, 2> tree(plane);
  struct row {
    double distance;
    std::size_t kept;
  };
  const cubic_crystal_t lattice(0.25, {0, 0, 0});
  for (const row& r : std::vector<row>{{0.2, 3}, {0.25, 2}, {0.5, 1}, {1.0, 0}, {-1.0, 3}, {std::nan(""), 3}}) {
    node_set nodes{{0, 0, 0}, {0, 0, 2}, {0, 0, 3}};
    remove_nodes_near_surface(tree, lattice, nodes, r.distance);
    EXPECT_EQ(nodes.size(), r.kept) << "distance " << r.distance;
  }
}

TEST(InternalPointsTest, SurfaceLinksKeepTheirMinimumAngle)
{
  // One node at the octahedron's centre (cubic lattice, count 1); its six
  // corners lie at the same distance, within twice the node distance, so the
  // largest index comes first. Beyond 90 degrees only the opposite corner
  // stays; a candidate at exactly the minimum angle to a link is refused, so
  // at 180 degrees even the opposite corner is.
  struct row {
    double min_angle;
    std::vector<int> links;
  };
  for (const row& r : std::vector<row>{{45, {5, 4, 3, 2, 1, 0}}, {100, {5, 4}}, {180, {5}}}) {
    auto props = internal_manager("cubic", 1);
    props->set("internal_min_angle", r.min_angle);
    const auto result = surface_plus_internal(octahedron_mesh(1), *props);
    ASSERT_EQ(result->n_vertices(), 7);
    EXPECT_NEAR(length(result->points[6]), 0, 1e-12);
    EXPECT_EQ(result->neighbors[6], r.links) << "minimum angle " << r.min_angle;
    // Each link is entered at the corner too, after its surface edges.
    for (int g = 0; g < 6; ++g) {
      const bool linked = std::count(r.links.begin(), r.links.end(), g) == 1;
      EXPECT_EQ(result->neighbors[g].size(), linked ? 5u : 4u);
      if (linked) {
        EXPECT_EQ(result->neighbors[g].back(), 6);
      }
    }
  }
}

TEST(InternalPointsTest, CubicLatticeInsideACube)
{
  const mesh_t mesh = test::unit_cube({0.3, 0.2, 0.1}, 6);
  const edge_mesh_t surface(mesh, {});
  auto props = internal_manager("cubic", 27);
  const auto result = surface_plus_internal(mesh, *props);
  const int first = surface.n_vertices();
  ASSERT_GT(result->n_vertices(), first);
  // The surface comes first, its lists kept, links to internal vertices appended.
  for (int g = 0; g < first; ++g) {
    EXPECT_EQ(result->points[g], surface.points[g]);
    const std::vector<int>& list = result->neighbors[g];
    ASSERT_GE(list.size(), surface.neighbors[g].size());
    EXPECT_TRUE(std::equal(surface.neighbors[g].begin(), surface.neighbors[g].end(), list.begin()));
    for (std::size_t i = surface.neighbors[g].size(); i < list.size(); ++i)
      EXPECT_GE(list[i], first);
  }
  // The node distance: the shortest internal link.
  double spacing = std::numeric_limits<double>::infinity();
  for (int m = first; m < result->n_vertices(); ++m)
    for (int n : result->neighbors[m])
      if (n >= first)
        spacing = std::min(spacing, length(result->points[n] - result->points[m]));
  const std::vector<triangle_t> triangles = mesh_triangles(mesh);
  const abb_tree_t<3, 2> tree(triangles);
  int surface_links = 0;
  for (int m = first; m < result->n_vertices(); ++m) {
    const vec_t<3>& p = result->points[m];
    EXPECT_TRUE(tree.contains(p));
    int internal = 0;
    for (int n : result->neighbors[m]) {
      const vec_t<3> w = result->points[n] - p;
      // Every link is entered at both ends.
      EXPECT_EQ(std::count(result->neighbors[n].begin(), result->neighbors[n].end(), m), 1);
      if (n >= first) {
        ++internal;
        // A lattice step: along one axis by the node distance.
        EXPECT_NEAR(length(w), spacing, 1e-9);
        EXPECT_NEAR(std::max({std::abs(w.x()), std::abs(w.y()), std::abs(w.z())}), spacing, 1e-9);
      } else {
        ++surface_links;
        EXPECT_LT(length(w), 2 * spacing);
        // The link stays inside up to the corner it reaches.
        EXPECT_TRUE(tree.contains(p + 0.9 * w));
      }
    }
    EXPECT_LE(internal, 6);
  }
  EXPECT_GT(surface_links, 0);
}

TEST(InternalPointsTest, InputsThatLeaveNothingToSearch)
{
  struct row {
    const char* what;
    mesh_t mesh;
    int count;
    const char* message;
  };
  const double nan = std::nan("");
  for (row& r : std::vector<row>{
         {"negative count", octahedron_mesh(1), -1, "internal points: count -1 is outside 0 to 10000000"},
         {"count beyond the node limit", octahedron_mesh(1), 10000001,
          "internal points: count 10000001 is outside 0 to 10000000"},
         {"inside-out mesh", make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                       {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}}),
          5, "internal points: the mesh encloses no volume"},
         {"open mesh", make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}), 5,
          "internal points: the mesh encloses no volume"},
         {"corner not a number", make_mesh({{nan, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}), 5, "not finite"},
       }) {
    try {
      surface_plus_internal(r.mesh, *internal_manager("HCP", r.count));
      ADD_FAILURE() << r.what << " was accepted";
    } catch (const data_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(r.message)) << r.what;
    }
  }
}

}  // namespace
}  // namespace kerfwork
