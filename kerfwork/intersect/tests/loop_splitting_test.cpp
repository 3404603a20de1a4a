/*
 * Splits two crossing spheres along their curve and checks which parts are kept. One route goes
 * loop by loop, labelling the sides, marking the inner ones and deleting them; the other collects
 * patches, gives them depths and selects by depth. Both start from a crossed_t, whose constructor
 * has already inserted the crossings and numbered the loops, and both change its mesh, so each
 * check builds its own. The last test compares combine_meshes with appending and resolving.
 */
#include "kerfwork/intersect/find_intersections.h"
#include "kerfwork/intersect/insert_intersections.h"
#include "kerfwork/intersect/loop_splitting.h"
#include "kerfwork/intersect/resolve_intersections.h"
#include "kerfwork/levelset/tests/shapes.h"

namespace kerfwork {
namespace {

using FH = mesh_t::FaceHandle;

mesh_t two_spheres()
{
  // The centres are about 0.97 apart, between the difference 0.2 and the sum 1.8 of the radii, so
  // the surfaces cross in a single curve.
  mesh_t mesh = test::icosphere(2, 1.0, vec_t<3>(0, 0, 0));
  append_mesh(mesh, test::icosphere(2, 0.8, vec_t<3>(0.9, 0.31, 0.17)));
  return mesh;
}

// Two crossing spheres after insertion and loop numbering.
struct crossed_t {
  mesh_t mesh = two_spheres();
  intersections_t records;
  std::vector<intersection_loop_t> loops;
  crossed_t()
  {
    records = find_intersections(mesh);
    insert_intersections(mesh, records);
    loops = intersection_loops(mesh, records);
  }
};

TEST(LoopSplitting, LoopByLoopLeavesTheOuterParts)
{
  crossed_t c;
  ASSERT_EQ(c.loops.size(), 1u);
  // The loop runs through both spheres and has two sides on each, hence four; one side per sphere
  // is the inner one.
  EXPECT_EQ(label_loop_sides(c.mesh, c.records, 0), 4);
  const std::vector<int> inner = mark_inner_sides(c.mesh, c.records, 0);
  EXPECT_EQ(inner.size(), 2u);
  EXPECT_GT(delete_marked_faces(c.mesh), 0);
  EXPECT_EQ(face_components(c.mesh).size(), 2u);
  bool open = false;
  for (mesh_t::HalfedgeHandle h : c.mesh.halfedges())
    open = open || c.mesh.is_boundary(h);
  EXPECT_TRUE(open);
  // What is left lies outside the other sphere.
  for (FH f : c.mesh.faces()) {
    const triangle_t t = face_triangle(c.mesh, f);
    const vec_t<3> m = (t[0] + t[1] + t[2]) / 3.0;
    EXPECT_FALSE(length(m) < 0.95 && length(m - vec_t<3>(0.9, 0.31, 0.17)) < 0.75);
  }

  crossed_t other;
  // The only loop has number 0, so asking for 7 must mark nothing. A fresh object is needed
  // because the first has lost faces.
  label_loop_sides(other.mesh, other.records, 7);
  EXPECT_TRUE(mark_inner_sides(other.mesh, other.records, 7).empty());
}

TEST(LoopSplitting, CurveEdgesAndCrossingDepths)
{
  crossed_t c;
  for (int i = 0; i < int(c.records.size()); ++i) {
    const auto pairs = curve_edges(c.mesh, c.records, i);
    ASSERT_EQ(pairs.size(), c.records[i].neighbours.size());
    for (const auto& [first, second] : pairs) {
      EXPECT_TRUE(first.is_valid());
      EXPECT_TRUE(second.is_valid());
    }
  }
  std::vector<patch_t> patches = collect_patches(c.mesh, c.records);
  ASSERT_EQ(patches.size(), 4u);
  EXPECT_EQ(crossing_depths(c.mesh, c.records, c.loops, patches), 1);
  double caps = 0, outer = 0;
  for (const patch_t& p : patches)
    (p.depth == 1 ? caps : outer) += p.area;
  EXPECT_GT(caps, 0);
  EXPECT_GT(outer, caps);
  keep_largest_volume_depth(c.mesh, c.records, c.loops, patches);
  OpenMesh::FPropHandleT<int> patch;
  ASSERT_TRUE(c.mesh.get_property_handle(patch, "patch"));
  for (FH f : c.mesh.faces()) {
    // Patch numbers start at 1 and their sign tells whether the face is kept: -3 stands for
    // patches[2], not kept. Zero could carry no sign and would index before the array.
    const int p = c.mesh.property(patch, f);
    EXPECT_EQ(p > 0, patches[std::abs(p) - 1].depth == 0);
  }

  // Without records every depth stays 0.
  mesh_t lone = test::icosphere(1);
  intersections_t none = find_intersections(lone);
  insert_intersections(lone, none);
  std::vector<patch_t> one = collect_patches(lone, none);
  EXPECT_EQ(crossing_depths(lone, none, {}, one), 0);
  EXPECT_EQ(one[0].depth, 0);
}

TEST(LoopSplitting, CurveEdgesOfALoopVertexAreEmpty)
{
  intersections_t records(2);
  records[0].kind = 1;
  records[0].neighbours = {1};
  records[1].kind = 0;
  // Record 0 has a neighbour, yet its kind alone must give the empty result, as the empty mesh has
  // no edges to look up.
  EXPECT_TRUE(curve_edges(mesh_t(), records, 0).empty());
}

TEST(LoopSplitting, CombineMeshes)
{
  const mesh_t a = test::icosphere(2, 1.0, vec_t<3>(0, 0, 0));
  mesh_t b = test::icosphere(2, 0.8, vec_t<3>(0.9, 0.31, 0.17));
  b.add_vertex({40, 40, 40});  // belongs to no face: not copied
  const auto a_before = test::vertex_positions(a), b_before = test::vertex_positions(b);
  const mesh_t united = combine_meshes(a, b, 0);
  EXPECT_EQ(test::vertex_positions(a), a_before);
  EXPECT_EQ(test::vertex_positions(b), b_before);
  EXPECT_TRUE(test::is_closed_manifold(united));
  mesh_t chained = two_spheres();
  resolve_intersections(chained, 0, false);
  EXPECT_NEAR(mesh_volume(united), mesh_volume(chained), 1e-6);
  // The loose vertex at (40, 40, 40) is about 69 from the origin, while both spheres stay within
  // 2, so a copy of it would show here.
  for (mesh_t::VertexHandle v : united.vertices())
    EXPECT_LT(length(vertex_point(united, v)), 30);

  // Nested and not crossing: both kept.
  const mesh_t inner = test::icosphere(1, 0.3, vec_t<3>(0.1, 0, 0));
  // The small sphere reaches at most 0.4 from the origin, well inside the large one, so no curve
  // forms and the face counts simply add up.
  const mesh_t nested = combine_meshes(a, inner, 0);
  EXPECT_EQ(face_components(nested).size(), 2u);
  EXPECT_EQ(nested.n_faces(), a.n_faces() + inner.n_faces());
}

}  // namespace
}  // namespace kerfwork
