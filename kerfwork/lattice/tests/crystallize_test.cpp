#include "kerfwork/lattice/crystallize.h"

#include "testing/captured_log.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <tuple>

namespace kerfwork {
namespace {


const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0), r6 = std::sqrt(6.0);

std::shared_ptr<prop_manager> crystal_props()
{
  auto props = std::make_shared<prop_manager>();
  add_crystal_properties(*props);
  return props;
}

// One crystallize call: the default parameters, the mesh to fill (a cube of
// side 4 about the origin unless given) and the unit cube as node mesh.
struct crystal_run {
  std::shared_ptr<prop_manager> props = crystal_props();
  mesh_ptr mesh;
  mesh_t node_mesh = test::unit_cube();
  node_set nodes;
  std::shared_ptr<crystal_t> crystal;

  explicit crystal_run(const mesh_t& filled = test::unit_cube(vec_t<3>(0, 0, 0), 4))
    : mesh(std::make_shared<mesh_t>(filled))
  {
  }
  bool run() { return crystallize(mesh, props, nodes, crystal, node_mesh); }
};

mesh_t box_mesh(const vec_t<3>& centre, const vec_t<3>& size)
{
  mesh_t mesh;
  add_box(mesh, centre, size, mesh_t::Color(0, 0, 0));
  return mesh;
}

std::set<std::tuple<int, int, int>> node_tuples(const node_set& nodes)
{
  std::set<std::tuple<int, int, int>> t;
  for (const auto& n : nodes)
    t.emplace(n[0], n[1], n[2]);
  return t;
}

void expect_near(const vec_t<3>& got, const vec_t<3>& want, const std::string& what)
{
  for (int a = 0; a < 3; ++a)
    EXPECT_NEAR(got[a], want[a], 1e-12) << what << " axis " << a;
}

// The defaults fill with a cubic lattice of spacing 1 at the origin, and the
// base frame puts the mesh's z axis on the lattice's x axis and its x axis on
// the lattice's -z: the cube [-0.5, 2.5]³ holds lattice nodes with i and j in
// 0..2 and k in -2..0.
TEST(Crystallize, DefaultsFillACubicLatticeInTheBaseFrame)
{
  crystal_run c(test::unit_cube(vec_t<3>(1, 1, 1), 3));
  ASSERT_TRUE(c.run());
  const auto& [props, mesh, node_mesh, nodes, crystal] = c;

  const auto* cubic = dynamic_cast<const cubic_crystal_t*>(crystal.get());
  ASSERT_NE(cubic, nullptr);
  EXPECT_DOUBLE_EQ(cubic->spacing, 1.0);
  expect_near(cubic->origin, vec_t<3>(0, 0, 0), "origin");
  expect_near(props->get<vec_t<3>>("lattice_scale"), vec_t<3>(1, 1, 1), "lattice_scale");
  expect_near(props->get<vec_t<3>>("final_lattice_scale"), vec_t<3>(1, 1, 1), "final_lattice_scale");

  std::set<std::tuple<int, int, int>> want;
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 2; ++j)
      for (int k = -2; k <= 0; ++k)
        want.emplace(i, j, k);
  EXPECT_EQ(node_tuples(nodes), want);

  // The node mesh is centred on the origin with its largest extent `size`.
  const box_t<3> box = mesh_bounding_box(node_mesh);
  expect_near(box.min, vec_t<3>(-0.5, -0.5, -0.5), "node mesh min");
  expect_near(box.max, vec_t<3>(0.5, 0.5, 0.5), "node mesh max");
}

// Every type places its nodes d = size + spacing apart, and the proxy
// stretches the lattice by its factors (auto_size off, lattice_scale 1).
TEST(Crystallize, LatticeTypesAndProxiesGiveTheirDistanceAndFinalScale)
{
  struct case_t {
    const char* type;
    const char* proxy;
    double size, spacing;
    vec_t<3> final_scale;
  };
  const case_t cases[] = {
      {"cubic", "cylinder", 1, 0, {1, 1, 1}},
      {"BCC", "none", 1, 0.5, {1, 1, 1}},
      {"BCC", "cylinder", 1, 0, {r3 / 2, 3 / r6, 3 / r6}},
      {"porous_BCC", "cube", 0.5, 0.25, {r3, r3, r3}},
      {"FCC", "cube", 2, 0, {r2 / 2, r2, r2}},
      {"porous_FCC", "sphere", 1, 1, {1, 1, 1}},
      {"HCP", "cube", 1, 0, {1, 2 / r3, 3 / r6}},
      {"HCP", "cylinder", 1, 0.2, {3 / r6, 1, 1}},
  };
  for (const case_t& c : cases) {
    const std::string what = std::string(c.type) + "/" + c.proxy;
    crystal_run r;
    r.props->set("lattice_type", std::string(c.type));
    r.props->set("node_shape_proxy", std::string(c.proxy));
    r.props->set("auto_size", false);
    r.props->set("size", c.size);
    r.props->set("spacing", c.spacing);
    ASSERT_TRUE(r.run()) << what;
    EXPECT_NEAR(r.crystal->min_distance(), c.size + c.spacing, 1e-12) << what;
    expect_near(r.props->get<vec_t<3>>("final_lattice_scale"), c.final_scale, what);
    EXPECT_FALSE(r.nodes.empty()) << what;
  }
}

TEST(Crystallize, BccOfSizeOneAndSpacingHalfHasEdgeRootThree)
{
  crystal_run c;
  c.props->set("lattice_type", std::string("BCC"));
  c.props->set("spacing", 0.5);
  ASSERT_TRUE(c.run());
  const auto* bcc = dynamic_cast<const bcc_crystal_t*>(c.crystal.get());
  ASSERT_NE(bcc, nullptr);
  EXPECT_NEAR(2 * bcc->cubic.spacing, r3, 1e-12);
  EXPECT_NEAR(bcc->min_distance(), 1.5, 1e-12);
}

// The node frame maps (x, y, z) to (-z, y, x): a node box of extents
// (2, 1, 0.5) stands (0.5, 1, 2) in the lattice, so auto_size makes the
// lattice scale (0.25, 0.5, 1), and the node mesh shrinks to largest extent
// `size` before the base frame turns it.
TEST(Crystallize, AutoSizeTakesTheScaleFromTheTurnedNodeMesh)
{
  crystal_run c;
  c.props->set("size", 0.5);
  c.node_mesh = box_mesh(vec_t<3>(3, -1, 7), vec_t<3>(2, 1, 0.5));
  ASSERT_TRUE(c.run());
  const auto& [props, mesh, node_mesh, nodes, crystal] = c;
  expect_near(props->get<vec_t<3>>("lattice_scale"), vec_t<3>(0.25, 0.5, 1), "lattice_scale");
  expect_near(props->get<vec_t<3>>("final_lattice_scale"), vec_t<3>(0.25, 0.5, 1), "final_lattice_scale");
  // Node frame then base frame: the box's x extent (2, scaled to 0.5) ends on x.
  const box_t<3> box = mesh_bounding_box(node_mesh);
  expect_near(box.min, vec_t<3>(-0.25, -0.125, -0.0625), "node mesh min");
  expect_near(box.max, vec_t<3>(0.25, 0.125, 0.0625), "node mesh max");
}

// `symmetric` keeps the half of the mesh on the base normal's side and
// mirrors it: the box z in [-1.5, 3.5] becomes z in [-3.5, 3.5] (lattice x),
// not the mirrored lower half z in [-1.5, 1.5].
TEST(Crystallize, SymmetricKeepsTheHalfOnTheNormalsSide)
{
  crystal_run c(box_mesh(vec_t<3>(0, 0, 1), vec_t<3>(1, 1, 5)));
  c.props->set("symmetric", true);
  ASSERT_TRUE(c.run());
  const node_set& nodes = c.nodes;
  std::set<std::tuple<int, int, int>> want;
  for (int i = -3; i <= 3; ++i)
    want.emplace(i, 0, 0);
  EXPECT_EQ(node_tuples(nodes), want);
}

// Every failure returns false after one "crystal computation error: " line and
// leaves the caller's nodes alone.
TEST(Crystallize, FailuresAreReportedAndKeepTheCallersNodes)
{
  using setup_t = std::function<void(std::shared_ptr<prop_manager>&, mesh_t& mesh)>;
  const std::tuple<const char*, setup_t, std::string> cases[] = {
      {"open mesh",
       [](std::shared_ptr<prop_manager>&, mesh_t& mesh) {
         // The side facing +x goes; the lattice's columns run along x (the
         // base frame turns x onto the lattice's -z), so each sees one crossing.
         std::vector<triangle_t> kept;
         for (const triangle_t& t : mesh_triangles(mesh))
           if (triangle_normal(t).x() < 0.5)
             kept.push_back(t);
         mesh = test::make_soup_mesh(kept);
       },
       "uneven number of intersections through object, mesh is open or non-manifold."},
      {"illegal type",
       [](std::shared_ptr<prop_manager>& props, mesh_t&) {
         props->add_enum_prop("lattice_type", {"cubic", "diamond"}, "diamond", true);
       },
       "Illegal property value for lattice_type: diamond"},
      {"undeclared keys", [](std::shared_ptr<prop_manager>& props, mesh_t&) { props = std::make_shared<prop_manager>(); },
       "prop_manager::get_prop: property 'auto_size' not found"},
      {"spacing making d zero", [](std::shared_ptr<prop_manager>& props, mesh_t&) { props->set("spacing", -1.0); },
       "lattice fill: spacing 0 is 0 or not finite"},
      {"not finite mesh",
       [](std::shared_ptr<prop_manager>&, mesh_t& mesh) {
         mesh.set_point(mesh.vertex_handle(0), to_point(vec_t<3>(NAN, 0, 0)));
       },
       "lattice fill: a mesh corner is not finite"},
  };
  for (const auto& [name, setup, message] : cases) {
    crystal_run c(test::unit_cube(vec_t<3>(0, 0, 0), 3));
    setup(c.props, *c.mesh);
    c.nodes.insert(vec_t<3, int>(7, 7, 7));
    c.crystal = std::make_shared<cubic_crystal_t>(1.0, vec_t<3>());
    kerfwork::test::log_capture log;
    EXPECT_FALSE(c.run()) << name;
    EXPECT_EQ(log.text(), "crystal computation error: " + message + "\n") << name;
    EXPECT_EQ(node_tuples(c.nodes), (std::set<std::tuple<int, int, int>>{{7, 7, 7}})) << name;
    if (std::string(name) == "illegal type") {
      EXPECT_EQ(c.crystal, nullptr);
    }
  }
}

// A node mesh without extent cannot be scaled to `size`; with auto_size off
// nothing else would stop the fill, and the node mesh would come back with
// coordinates that are not numbers.
TEST(Crystallize, NodeMeshWithoutExtentIsRefused)
{
  const std::pair<const char*, mesh_t> node_meshes[] = {
      {"point", test::make_mesh({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, {{0, 1, 2}})},
      {"empty", mesh_t()},
  };
  for (const auto& [name, shape] : node_meshes) {
    crystal_run c;
    c.props->set("auto_size", false);
    c.node_mesh = shape;
    kerfwork::test::log_capture log;
    EXPECT_FALSE(c.run()) << name;
    const auto& [props, mesh, node_mesh, nodes, crystal] = c;
    EXPECT_EQ(log.text().rfind("crystal computation error: crystallize: the node mesh has no finite extent", 0), 0u)
        << log.text();
    EXPECT_TRUE(nodes.empty()) << name;
    for (const auto v : node_mesh.vertices())
      EXPECT_TRUE(std::isfinite(node_mesh.point(v)[0])) << name;
    expect_near(props->get<vec_t<3>>("final_lattice_scale"), vec_t<3>(1, 1, 1), name);
  }
}

}  // namespace
}  // namespace kerfwork
