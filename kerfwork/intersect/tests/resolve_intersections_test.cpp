/*
 * Runs closed meshes that cross or contain themselves through the whole chain and checks the
 * outcome by its properties: closed manifold, no loose vertices, no working properties left
 * behind, and a volume known from arithmetic. Other tests drive the stages by hand in chain order:
 * find, insert, loops, collect patches, depths, mark, stitch, remove properties. The stages share
 * one mesh and one record list, and pass part of their state on through named mesh properties, so
 * the order matters. A patch at depth 0 is outer surface; one at depth 1 lies inside another
 * shell.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/intersect/find_intersections.h"
#include "kerfwork/intersect/insert_intersections.h"
#include "kerfwork/intersect/intersection_loops.h"
#include "kerfwork/intersect/patch_depths.h"
#include "kerfwork/intersect/patches.h"
#include "kerfwork/intersect/remove_inner_patches.h"
#include "kerfwork/intersect/resolve_intersections.h"
#include "kerfwork/levelset/tests/shapes.h"
#include "testing/source_tree.h"

#include <fstream>

namespace kerfwork {
namespace {

using FH = mesh_t::FaceHandle;

// Volume of the intersection of unit boxes at the given minimum corners.
double overlap(const std::vector<vec_t<3>>& corners)
{
  double v = 1;
  // On each axis the common interval runs from the largest corner to the smallest corner plus 1.
  // For corners (0, 0, 0) and (0.5, 0.3, 0.2) the extents are 0.5, 0.7 and 0.8, a volume of 0.28.
  for (int a = 0; a < 3; ++a) {
    double lo = -1e300, hi = 1e300;
    for (const vec_t<3>& c : corners) {
      lo = std::max(lo, c[a]);
      hi = std::min(hi, c[a] + 1);
    }
    // Without the clamp, boxes apart on two axes would multiply two negative extents into a
    // positive volume.
    v *= std::max(0.0, hi - lo);
  }
  return v;
}

bool has_any_chain_property(const mesh_t& mesh)
{
  OpenMesh::VPropHandleT<VertexType> type;
  OpenMesh::VPropHandleT<int> owner;
  OpenMesh::FPropHandleT<int> patch;
  // The lookup goes by name and value type, so a stage that changes the type of one of these
  // properties must change the handle here too, or a leftover would go unnoticed.
  return mesh.get_property_handle(type, "vertex type") || mesh.get_property_handle(owner, "intersection") ||
         mesh.get_property_handle(patch, "patch");
}

void expect_clean_closed(const mesh_t& mesh)
{
  EXPECT_TRUE(test::is_closed_manifold(mesh));
  // A vertex without faces does not make a mesh open, so the manifold check is backed by a search
  // for loose vertices.
  for (mesh_t::VertexHandle v : mesh.vertices())
    EXPECT_GT(mesh.valence(v), 0u);
  EXPECT_FALSE(has_any_chain_property(mesh));
}

TEST(ResolveIntersections, UnionOfOverlappingBoxes)
{
  const vec_t<3> o1(0.5, 0.3, 0.2), o2(0.21, 0.62, -0.33), zero(0, 0, 0);
  struct row {
    const char* name;
    std::vector<vec_t<3>> offsets;
    double volume;
  };
  // Volumes follow from inclusion and exclusion: two boxes give 2 - 0.28 = 1.72. For three, the
  // pairwise overlaps are taken off and the triple overlap, removed once too often, is added back.
  const std::vector<row> rows = {
    {"two boxes", {o1}, 2 - overlap({zero, o1})},
    {"three boxes", {o1, o2},
     3 - overlap({zero, o1}) - overlap({zero, o2}) - overlap({o1, o2}) + overlap({zero, o1, o2})},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mesh_t mesh = r.offsets.size() == 1 ? test::offset_boxes({r.offsets[0]})
                                        : test::offset_boxes({r.offsets[0], r.offsets[1]});
    resolve_intersections(mesh, 0, false);
    expect_clean_closed(mesh);
    EXPECT_EQ(face_components(mesh).size(), 1u);
    EXPECT_NEAR(mesh_volume(mesh), r.volume, 1e-4 * r.volume);
    // Searching the result again for edges that pierce faces shows that no crossing survived,
    // which a correct volume alone would not prove.
    EXPECT_TRUE(edge_face_intersections(mesh).empty());
  }
}

TEST(ResolveIntersections, CrossingSpheres)
{
  mesh_t mesh = test::icosphere(2, 1.0, vec_t<3>(0, 0, 0));
  append_mesh(mesh, test::icosphere(2, 0.8, vec_t<3>(0.9, 0.31, 0.17)));
  // Volumes of separate shells add up, so before the union the overlap is counted twice; the union
  // must come out strictly smaller.
  const double separate = mesh_volume(mesh);
  resolve_intersections(mesh, 0, false);
  expect_clean_closed(mesh);
  EXPECT_EQ(face_components(mesh).size(), 1u);
  EXPECT_LT(mesh_volume(mesh), separate);
  EXPECT_TRUE(edge_face_intersections(mesh).empty());
}

// An OFF file of triangles read as written: the same vertex and face order
// and every coordinate to the last bit, which a mesh reader that welds or
// reorders would not keep.
mesh_t read_triangles(const std::string& name)
{
  std::ifstream in(name);
  std::string header;
  // The counts start at 0 so that an unreadable file skips both loops and gives an empty mesh.
  std::size_t vertices = 0, faces = 0, edges = 0;
  in >> header >> vertices >> faces >> edges;
  mesh_t mesh;
  std::vector<mesh_t::VertexHandle> v;
  for (std::size_t i = 0; i < vertices; ++i) {
    double x, y, z;
    in >> x >> y >> z;
    v.push_back(mesh.add_vertex(mesh_t::Point(x, y, z)));
  }
  for (std::size_t i = 0; i < faces; ++i) {
    int n, a, b, c;
    in >> n >> a >> b >> c;
    // A corner index beyond the vertices read throws from at() instead of reading outside the
    // vector.
    mesh.add_face(v.at(a), v.at(b), v.at(c));
  }
  // A failed read leaves the stream failed, so one check at the end covers the header, the points
  // and the faces.
  EXPECT_TRUE(in) << name;
  return mesh;
}

// A 100 x 20 x 1 plate, turned inside out, and two notching plates whose
// sides were split along mirrored diagonals: the depth ray from a face of one
// notch runs exactly through an edge of the other, and rounding lets both
// faces at that edge miss it. The notch's inner patch was then dropped as lying
// at the wrong depth, leaving the plate with a hole. Kept is the plate minus
// the notches, still facing inwards.
TEST(ResolveIntersections, DepthRayThroughAnEdgeOfAnotherNotch)
{
  mesh_t mesh = read_triangles(quillon::test::sourcePath("kerfwork/intersect/tests/data/plate_with_two_notches.off"));
  // add_face can refuse a triangle without stopping the reader, so the count is asserted before
  // anything is concluded from the volume.
  ASSERT_EQ(mesh.n_faces(), 36u);
  // The plate faces inwards, and the depth asked for is -1, where the outward meshes in these
  // tests use 0.
  resolve_intersections(mesh, -1, true);
  expect_clean_closed(mesh);
  // Each notch takes 2.02 x 10.01 x 1 = 20.2202 from the plate's 2000, leaving 1959.5596; the sign
  // is negative because the faces still point inwards.
  const double notch = (43.51 - 41.49) * 10.01 * 1;
  EXPECT_NEAR(mesh_volume(mesh), -(100 * 20 * 1 - 2 * notch), 1e-6);
}

TEST(ResolveIntersections, OpenMeshIsRefusedUnchanged)
{
  mesh_t mesh = test::unit_cube();
  mesh.delete_face(FH(0), true);
  // delete_face only marks the face; collecting the garbage really removes it and leaves 11 faces
  // around a hole.
  mesh.garbage_collection();
  const auto before = test::vertex_positions(mesh);
  try {
    resolve_intersections(mesh, 0, true);
    // Reached only if nothing was thrown. The checks after the catch then show that the refusal
    // came before any vertex moved or any working property was left on the mesh.
    FAIL();
  } catch (const nonclosed_error& e) {
    EXPECT_STREQ(e.what(), "Intersections will only work on closed meshes.");
  }
  EXPECT_EQ(test::vertex_positions(mesh), before);
  EXPECT_EQ(mesh.n_faces(), 11u);
  EXPECT_FALSE(has_any_chain_property(mesh));
}

TEST(ResolveIntersections, ForcedChainWithoutCrossingsKeepsOuterShells)
{
  // A box nested in another is at depth 1 and goes; a box beside them stays.
  mesh_t mesh = test::unit_cube(vec_t<3>(0, 0, 0), 3.0);
  add_box(mesh, vec_t<3>(0.1, 0.2, 0.05), vec_t<3>(1, 1, 1), mesh_t::Color(0, 0, 0));
  add_box(mesh, vec_t<3>(5, 0, 0), vec_t<3>(1, 1, 1), mesh_t::Color(0, 0, 0));
  resolve_intersections(mesh, 0, true);
  expect_clean_closed(mesh);
  EXPECT_EQ(face_components(mesh).size(), 2u);
  // The large box has volume 3 x 3 x 3 = 27 and the one beside it 1; had the nested box stayed,
  // the sum would be 29.
  EXPECT_NEAR(mesh_volume(mesh), 27 + 1, 1e-9);
}

TEST(PatchDepths, PatchesAndDepthsOfCrossingBoxes)
{
  mesh_t mesh = test::offset_boxes({vec_t<3>(0.5, 0.3, 0.2)});
  intersections_t records = find_intersections(mesh);
  insert_intersections(mesh, records);
  intersection_loops(mesh, records);
  std::vector<patch_t> patches = collect_patches(mesh, records);
  // One closed curve cuts each of the two boxes into an outer and an inner part, hence four
  // patches, all bordered by curve 0.
  ASSERT_EQ(patches.size(), 4u);
  int inner = 0;
  for (std::size_t i = 0; i < patches.size(); ++i) {
    // Ids count from 1 because the face property stores them with a sign, which 0 could not carry.
    // A face holding -3 belongs to patches[2] and is not at the wanted depth.
    EXPECT_EQ(patches[i].id, int(i) + 1);
    EXPECT_EQ(patches[i].curves, std::set<int>{0});
    EXPECT_GT(patches[i].face_count, 0);
  }
  testing::internal::CaptureStdout();
  patch_depths(mesh, records, patches, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  for (const patch_t& p : patches) {
    EXPECT_TRUE(p.depth == 0 || p.depth == 1);
    inner += p.depth == 1;
  }
  // One part of either box lies inside the other box.
  EXPECT_EQ(inner, 2);
  OpenMesh::FPropHandleT<int> patch;
  ASSERT_TRUE(mesh.get_property_handle(patch, "patch"));
  for (FH f : mesh.faces()) {
    const int p = mesh.property(patch, f);
    EXPECT_EQ(p > 0, patches[std::abs(p) - 1].depth == 0);
  }
  // mark_patches deletes the faces with negative ids, which opens both boxes along the curve;
  // remove_inner_patches then joins the borders and returns the number of triangles that did not
  // fit.
  EXPECT_GT(mark_patches(mesh), 0);
  EXPECT_EQ(remove_inner_patches(mesh), 0);
  // Must come before the final check, which fails if a working property is still present.
  remove_intersection_properties(mesh);
  expect_clean_closed(mesh);
}

TEST(PatchDepths, WithoutCrossingsOnePatchPerComponent)
{
  mesh_t mesh = test::unit_cube(vec_t<3>(0, 0, 0), 3.0);
  add_box(mesh, vec_t<3>(0.1, 0.2, 0.05), vec_t<3>(1, 1, 1), mesh_t::Color(0, 0, 0));
  intersections_t records = find_intersections(mesh);
  ASSERT_TRUE(records.empty());
  insert_intersections(mesh, records);
  std::vector<patch_t> patches = collect_patches(mesh, records);
  ASSERT_EQ(patches.size(), 2u);
  EXPECT_EQ(patches[0].face_count, 12);
  EXPECT_TRUE(patches[0].curves.empty());
  // Six sides of 3 x 3 give 54, which also shows that the first patch is the large box.
  EXPECT_NEAR(patches[0].area, 54, 1e-9);
  patch_depths(mesh, records, patches, 0);
  EXPECT_EQ(patches[0].depth, 0);
  EXPECT_EQ(patches[1].depth, 1);
  // mark_patches without negative values deletes nothing but compacts.
  mesh_t positive = test::unit_cube();
  OpenMesh::FPropHandleT<int> patch;
  positive.add_property(patch, "patch");
  for (FH f : positive.faces())
    positive.property(patch, f) = 1;
  // The face is only marked here, so the check below fails unless mark_patches compacts the mesh
  // even when it has nothing to delete.
  positive.delete_face(FH(3), false);
  EXPECT_EQ(mark_patches(positive), 0);
  EXPECT_FALSE(test::has_deleted_elements(positive));
}

TEST(PatchDepths, CavityFacingInwardKeepsDepthZero)
{
  mesh_t mesh = test::unit_cube(vec_t<3>(0, 0, 0), 3.0);
  mesh_t cavity = test::unit_cube(vec_t<3>(0.1, 0.2, 0.05), 1.0);
  flip_orientation(cavity);
  append_mesh(mesh, cavity);
  // Normals are computed after the flip and the append, so that those of the cavity follow its
  // reversed corners.
  mesh.request_face_normals();
  mesh.update_face_normals();
  EXPECT_EQ(single_face_depth(mesh, FH(0)), 0);
  // Face 12 is the first one of the cavity, after the 12 of the outer box. Facing inwards it
  // bounds the solid and has depth 0, whereas an outward box in the same place has depth 1.
  EXPECT_EQ(single_face_depth(mesh, FH(12)), 0);
  // A lone outward box: nothing but its own face on the ray.
  mesh_t lone = test::unit_cube();
  lone.request_face_normals();
  lone.update_face_normals();
  for (FH f : lone.faces())
    EXPECT_EQ(single_face_depth(lone, f), 0);
}

TEST(PatchDepths, RemoveIntersectionPropertiesStopsAtTheFirstMissingSide)
{
  mesh_t mesh = test::unit_cube();
  OpenMesh::FPropHandleT<int> s0, s1, s3;
  mesh.add_property(s0, "side_0");
  mesh.add_property(s1, "side_1");
  mesh.add_property(s3, "side_3");
  remove_intersection_properties(mesh);
  OpenMesh::FPropHandleT<int> h;
  EXPECT_FALSE(mesh.get_property_handle(h, "side_0"));
  EXPECT_FALSE(mesh.get_property_handle(h, "side_1"));
  // With no side_2, the removal that counts up from side_0 ends at the gap and side_3 stays.
  EXPECT_TRUE(mesh.get_property_handle(h, "side_3"));
}

TEST(ComponentsAtDepth, NestedAndSideBySideShells)
{
  mesh_t nested = test::icosphere(1, 2.0, vec_t<3>(0, 0, 0));
  mesh_t inner = test::icosphere(1, 1.0, vec_t<3>(0.1, 0, 0));
  flip_orientation(inner);  // reversed first, then counted as a shell
  append_mesh(nested, inner);
  const auto before = test::vertex_positions(nested);
  const mesh_t outer_only = components_at_depth(nested, 0);
  const mesh_t inner_only = components_at_depth(nested, 1);
  EXPECT_EQ(test::vertex_positions(nested), before);
  EXPECT_EQ(face_components(outer_only).size(), 1u);
  EXPECT_EQ(face_components(inner_only).size(), 1u);
  EXPECT_NEAR(mesh_volume(outer_only), mesh_volume(test::icosphere(1, 2.0, vec_t<3>(0, 0, 0))), 1e-9);
  // Volume does not depend on position, so a centred sphere serves as reference. The positive
  // value shows that the inner shell, put in reversed, comes out facing outwards.
  EXPECT_NEAR(mesh_volume(inner_only), mesh_volume(test::icosphere(1, 1.0, vec_t<3>(0, 0, 0))), 1e-9);

  mesh_t apart = test::icosphere(1);
  append_mesh(apart, test::icosphere(1, 1.0, vec_t<3>(3, 0, 0)));
  EXPECT_EQ(face_components(components_at_depth(apart, 0)).size(), 2u);
  // A depth that no shell has gives an empty mesh, not an error.
  EXPECT_EQ(components_at_depth(apart, 1).n_faces(), 0u);
}

}  // namespace
}  // namespace kerfwork
