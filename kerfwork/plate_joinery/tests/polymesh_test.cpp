/*
 * Exercises the polymesh from construction through copying, merging, edge collapse, coplanar
 * joining and reversal, mainly by its counts and links. Solids come as points plus faces made of
 * index loops, and make_polymesh links them into directed edges, so a cube's 12 geometric edges
 * count as 24, one per adjoining face. Faces carry a plane, and compute_points derives vertex
 * positions from those planes and caches them in points. Refusals are told apart by the text of
 * the data_error, which error_of hands back as a string.
 */
#include "kerfwork/plate_joinery/polymesh.h"

#include "kerfwork/base/error.h"
#include "testing/polymesh_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

namespace kerfwork {
namespace {

using test::cube;
using test::make_polymesh;
using test::solid_t;

// The message of the data_error that `f` throws, or "" when it throws none.
template <typename F>
std::string error_of(F f)
{
  // Only data_error is caught, so another exception type still fails the test. The "" of a call
  // that threw nothing contains none of the expected messages, so a missing error fails too.
  try {
    f();
  } catch (const data_error& e) {
    return e.what();
  }
  return "";
}

TEST(Polymesh, CubeFromQuads)
{
  auto mesh = make_polymesh(cube());
  EXPECT_EQ(mesh->faces.size(), 6u);
  EXPECT_EQ(mesh->edges.size(), 24u);
  std::set<int> ids;
  for (auto* f : mesh->faces) {
    ids.insert(f->id);
    EXPECT_NEAR(length(f->normal), 1, 1e-15);
    // Outward: the normal points away from the centre.
    EXPECT_GT(dot(f->normal, f->point - vec_t<3>(0.5, 0.5, 0.5)), 0);
  }
  EXPECT_EQ(ids, (std::set<int>{0, 1, 2, 3, 4, 5}));
  const auto& points = mesh->compute_points();
  ASSERT_EQ(points.size(), 8u);
  std::set<std::array<double, 3>> corners;
  // Rounding to nine decimals lets the computed positions be compared exactly as set members; a
  // rounded -0.0 still counts as equal to 0.
  for (const auto& [id, p] : points)
    corners.insert({std::round(p.x() * 1e9) / 1e9, std::round(p.y() * 1e9) / 1e9, std::round(p.z() * 1e9) / 1e9});
  std::set<std::array<double, 3>> expected;
  for (const vec_t<3>& p : cube().points)
    expected.insert({p.x(), p.y(), p.z()});
  EXPECT_EQ(corners, expected);
  // Every edge starts where its opposite's successor starts.
  for (auto* e : mesh->edges)
    EXPECT_EQ(e->vertex, e->opposite->next->vertex);
}

TEST(Polymesh, ConstructionRefusesBrokenInput)
{
  const auto with_faces = [](test::loops_t faces) {
    solid_t s = cube();
    s.faces = std::move(faces);
    return s;
  };
  solid_t duplicated = cube();
  // The repeated face brings in its directed edges a second time, while the popped face below
  // leaves four edges without a reverse.
  duplicated.faces.push_back(duplicated.faces[0]);
  solid_t missing = cube();
  missing.faces.pop_back();
  solid_t two_points = cube();
  two_points.faces.push_back({{0, 1}});
  solid_t bad_index = cube();
  // The cube's points are numbered 0 to 7, so 8 is the first index out of range.
  bad_index.faces[0][0][0] = 8;
  solid_t not_a_number = cube();
  not_a_number.points[5].y() = std::nan("");
  // The product of two lengths of 1e300 exceeds the largest double, about 1.8e308, so finite input
  // still ends in a normal that is not finite.
  const solid_t huge = cube(1e300);
  const std::vector<std::pair<solid_t, std::string>> cases = {
      {duplicated, "!edge"},
      {missing, "edge_map.count(edge.first.reverse())==1"},
      {two_points, "poly.size() > 2"},
      {with_faces({{}}), "polys.size() && polys[0].size()"},
      {bad_index, "invalid vector<T> subscript"},
      {not_a_number, "polymesh_t: face normal is not finite"},
      {huge, "polymesh_t: face normal is not finite"},
  };
  for (const auto& [solid, message] : cases)
    EXPECT_NE(error_of([&] { make_polymesh(solid); }).find(message), std::string::npos) << message;
}

TEST(Polymesh, VertexOfTwoFacesHasNoPosition)
{
  // Two triangles back to back: every vertex lies on two faces only.
  const solid_t sheet{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{0, 2, 1}}}};
  auto mesh = make_polymesh(sheet);
  EXPECT_NE(error_of([&] { mesh->compute_points(); }).find("info.second.size() >= 3"), std::string::npos);
}

TEST(Polymesh, DegenerateLoopGetsTheXAxis)
{
  // A second component of two faces on three copies of one point.
  solid_t s = cube();
  // The copies get indices 8 to 10, after the cube's eight points. The two faces run in opposite
  // directions, which gives each edge its reverse and lets construction succeed.
  s.points.insert(s.points.end(), 3, vec_t<3>(3, 3, 3));
  s.faces.push_back({{8, 9, 10}});
  s.faces.push_back({{10, 9, 8}});
  auto mesh = make_polymesh(s);
  int x_axis = 0;
  // The point is compared as well because the cube has its own face with normal (1, 0, 0).
  for (auto* f : mesh->faces)
    x_axis += f->normal == vec_t<3>(1, 0, 0) && f->point == vec_t<3>(3, 3, 3);
  EXPECT_EQ(x_axis, 2);
}

TEST(Polymesh, MergeAndCopy)
{
  auto mesh = make_polymesh(cube());
  // The refused merge must leave the cube usable, since the rest of the test builds on it.
  EXPECT_NE(error_of([&] { mesh->merge(*mesh); }).find("!faces.count(face)"), std::string::npos);

  mesh->tag = 7;
  const polymesh_t copy(*mesh);
  EXPECT_EQ(copy.tag, 7);
  EXPECT_TRUE(copy.points.empty());
  mesh->merge(copy);
  EXPECT_EQ(mesh->faces.size(), 12u);
  EXPECT_EQ(mesh->edges.size(), 48u);
  std::set<int> face_ids;
  for (auto* f : mesh->faces)
    face_ids.insert(f->id);
  EXPECT_EQ(face_ids.size(), 12u);
  // A cube alone uses ids 0 to 5, so twelve distinct ids ending at 11 mean that merge renumbers.
  EXPECT_EQ(*face_ids.rbegin(), 11);
  EXPECT_EQ(mesh->compute_points().size(), 16u);
  // The copy is untouched and still whole.
  EXPECT_EQ(copy.faces.size(), 6u);

  auto clone = mesh->clone();
  EXPECT_EQ(clone->points.size(), 16u);
  EXPECT_EQ(clone->tag, 7);
  // Links must lead to the clone's own edges and faces, not back into the source mesh.
  for (auto* e : clone->edges) {
    EXPECT_EQ(clone->edges.count(e->opposite), 1u);
    EXPECT_EQ(clone->faces.count(e->face), 1u);
  }
}

TEST(Polymesh, CollapseShortEdges)
{
  auto mesh = make_polymesh(cube());
  EXPECT_EQ(mesh->collapse_short_edges(0.999), 0);
  EXPECT_EQ(mesh->edges.size(), 24u);
  EXPECT_TRUE(mesh->points.empty());

  // The cube with its top-front edge lowered to z = 0.01: the front face is
  // a sliver whose two short sides collapse, and with them the face.
  solid_t wedge = cube();
  wedge.points[4] = {0, 0, 0.01};
  wedge.points[5] = {1, 0, 0.01};
  auto sliver = make_polymesh(wedge);
  const int contractions = sliver->collapse_short_edges(0.011);
  // Two contractions leave the side faces as triangles and remove the front: bottom, top and back
  // keep 4 edges each, so 3 * 4 + 2 * 3 = 18.
  EXPECT_EQ(contractions, 2);
  EXPECT_EQ(sliver->faces.size(), 5u);
  EXPECT_EQ(sliver->edges.size(), 18u);
  for (auto* e : sliver->edges)
    EXPECT_EQ(e->opposite->opposite, e);
  // The top plane z = 0.01 + 0.99 y now meets the bottom at y = -0.01 / 0.99.
  EXPECT_NEAR(sliver->volume(), 0.495 * std::pow(1 + 0.01 / 0.99, 2), 1e-9);
}

TEST(Polymesh, CollapsingAFaceWithHolesFails)
{
  auto prism = make_polymesh(test::holed_prism());
  polymesh_t::face_t* top = test::face_along(*prism, {0, 0, 1});
  ASSERT_EQ(top->loops.size(), 2u);
  // The order of the loops is not assumed: the outer boundary is the triangle, so its size of 3
  // identifies it.
  polymesh_t::edge_t* outer = test::loop_size(top->loops[0]) == 3 ? top->loops[0] : top->loops[1];
  EXPECT_EQ(error_of([&] { prism->collapse_halfedge(outer); }),
            "polymesh_t: Trying to collapse a face with holes");
}

TEST(Polymesh, MergeCoplanarFaces)
{
  auto mesh = make_polymesh(test::cube_split_top());
  ASSERT_EQ(mesh->faces.size(), 7u);
  EXPECT_EQ(mesh->merge_coplanar_faces(1e-6), 1);
  EXPECT_EQ(mesh->faces.size(), 6u);
  // The ends of the removed cut stay as corners, adding two edges to the top loop and two to the
  // side faces: 24 + 2 + 2 = 28.
  EXPECT_EQ(mesh->edges.size(), 28u);
  polymesh_t::face_t* top = test::face_along(*mesh, {0, 0, 1});
  ASSERT_EQ(top->loops.size(), 1u);
  EXPECT_EQ(test::loop_size(top->loops[0]), 6);
  for (auto* e : mesh->edges) {
    EXPECT_EQ(e->next->prev, e);
    EXPECT_EQ(e->next->face, e->face);
  }
  // Nothing more to join.
  EXPECT_EQ(mesh->merge_coplanar_faces(1e-6), 0);
}

TEST(Polymesh, ReversingTwiceIsTheIdentity)
{
  auto mesh = make_polymesh(test::holed_prism());
  // Keyed by id so the edges can be matched after the reversals; the comparison is exact because
  // negating a normal twice restores it bit for bit.
  std::map<int, std::pair<vec_t<3>, int>> before;  // edge id -> face normal, next id
  for (auto* e : mesh->edges)
    before[e->id] = {e->face->normal, e->next->id};
  mesh->reverse_orientation();
  EXPECT_LT(mesh->volume(), 0);
  mesh->reverse_orientation();
  for (auto* e : mesh->edges)
    EXPECT_EQ(before[e->id], std::make_pair(e->face->normal, e->next->id));
  EXPECT_NEAR(mesh->volume(), 7, 1e-9);
}

}  // namespace
}  // namespace kerfwork
