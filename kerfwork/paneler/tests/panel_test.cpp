/*
 * Checks single panels: sets of triangles laid out flat along the edges of a tree. Panels are
 * built from one triangle, by merging two panels across a shared edge, from a face list, or from a
 * random spanning tree, and the results are compared with the mesh for edge lengths, winding,
 * border size and area. Further tests provoke the construction errors and compare a mirrored panel
 * with its source point by point.
 */
#include "kerfwork/geom/plane.h"
#include "kerfwork/intersect/mesh_topology.h"
#include "kerfwork/mesh/mirror.h"
#include "kerfwork/paneler/panel.h"
#include "kerfwork/paneler/tests/panel_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kerfwork::test {
namespace {

using FH = mesh_t::FaceHandle;
using VH = mesh_t::VertexHandle;

int shared_edge(const mesh_t& m, int f, int g) { return common_edge(m, FH(f), FH(g)).idx(); }

std::string data_error_text(const std::function<void()>& call)
{
  // Other exception types pass through. When nothing is thrown, the fallback text matches no
  // expected message, so the check fails and shows why.
  try {
    call();
  } catch (const data_error& e) {
    return e.what();
  }
  return "no data_error";
}

TEST(Panel, OneTriangleLiesOnTheXAxisFromCornerTwo)
{
  const mesh_cptr m = share(two_triangles());
  const panel_t p(m, 1);
  EXPECT_EQ(p.id, 1);
  EXPECT_EQ(p.tris.size(), 1u);
  EXPECT_EQ(p.boundary.size(), 3u);
  ASSERT_EQ(p.border.size(), 3u);
  const triangle_t t = face_triangle(*m, FH(1));
  const auto& pts = p.flat_tri(1).points;
  EXPECT_EQ(pts[2], vec_t<2>(0, 0));
  // Corner 0 goes on the positive x axis at its real distance from corner 2, here the diagonal of
  // the unit square, about 1.4142; corner 1 then lies above the axis.
  EXPECT_DOUBLE_EQ(pts[0].x(), length(t[0] - t[2]));
  EXPECT_EQ(pts[0].y(), 0.0);
  EXPECT_GT(pts[1].y(), 0.0);
  EXPECT_NEAR(p.perimeter(), length(t[1] - t[0]) + length(t[2] - t[1]) + length(t[0] - t[2]), 1e-12);
  EXPECT_TRUE(unfolds_isometrically(p));
}

TEST(Panel, MergingTwoTrianglesSharesTheFoldPoints)
{
  const mesh_cptr m = share(two_triangles());
  auto p0 = std::make_shared<panel_t>(m, 0), p1 = std::make_shared<panel_t>(m, 1);
  const int e = shared_edge(*m, 0, 1);
  // The order of the arguments matters: the first panel, here p1, passes on its root and its
  // layout, while the id is the lower of the two.
  const panel_t merged(m, e, p1, p0);
  EXPECT_EQ(merged.id, 0);
  EXPECT_EQ(merged.root, 1);
  EXPECT_EQ(merged.tris.size(), 2u);
  EXPECT_EQ(merged.boundary.size(), 4u);
  EXPECT_EQ(merged.border.size(), 4u);
  // The first tour stays where it was.
  EXPECT_EQ(merged.flat_tri(1).points, p1->flat_tri(1).points);
  for (int v : {1, 2})
    EXPECT_EQ(merged.flat_tri(0).point(*m, v).point, merged.flat_tri(1).point(*m, v).point) << "vertex " << v;
  EXPECT_TRUE(unfolds_isometrically(merged));
  EXPECT_NEAR(merged.area(), 1.0, 1e-12);
  EXPECT_NEAR(merged.perimeter(), 4.0, 1e-12);
  EXPECT_FALSE(merged.touches_self());
  EXPECT_FALSE(merged.border_crosses_itself());
}

TEST(Panel, RandomTreesUnfoldWithoutStretchingOrFlipping)
{
  const std::vector<std::pair<const char*, mesh_t>> meshes = {
    {"cube", unit_cube()}, {"icosphere", icosphere(3)}, {"cylinder", cylinder(24, 6)}};
  for (const auto& [name, mesh] : meshes) {
    const mesh_cptr m = share(mesh);
    for (unsigned seed = 0; seed < 4; ++seed) {
      const panel_ptr p = random_tree_panel(m, seed);
      ASSERT_EQ(p->tris.size(), m->n_faces()) << name;
      // In a tree n triangles have 3n sides, and each of the n - 1 joins uses up two, leaving n +
      // 2. The cube gives 36 - 22 = 14. An edge cut inside the panel counts twice, once per side.
      EXPECT_EQ(p->border.size(), p->tris.size() + 2) << name;
      EXPECT_TRUE(unfolds_isometrically(*p)) << name << " seed " << seed;
    }
  }
}

TEST(Panel, ManyThousandTrianglesUnfoldWithoutDeepRecursion)
{
  // A depth-first tree over 20480 faces is one long chain.
  const mesh_cptr m = share(icosphere(5));
  // 20 faces split into four five times make 20480, so one call per triangle along the chain could
  // exhaust the stack.
  const panel_ptr p = random_tree_panel(m, 11);
  EXPECT_EQ(p->tris.size(), 20480u);
  EXPECT_TRUE(unfolds_isometrically(*p, 1e-6));
}

TEST(Panel, FanClosedUpToOneSpokeHasASlitThatEndsInside)
{
  const int n = 8;
  const mesh_cptr m = share(flat_fan(n));
  auto panel = std::make_shared<panel_t>(m, 0);
  // Joining faces 1 to 7 in turn leaves the spoke between faces 7 and 0 cut, with the panel on
  // both sides of it.
  for (int f = 1; f < n; ++f)
    panel = std::make_shared<panel_t>(m, shared_edge(*m, f - 1, f), panel, std::make_shared<panel_t>(m, f));
  // boundary is a set and holds the slit once, 8 rim edges + 1 = 9; border walks both its sides, 8
  // + 2 = 10.
  EXPECT_EQ(panel->boundary.size() + 1, panel->border.size());
  EXPECT_TRUE(panel->touches_self());
  EXPECT_TRUE(panel->has_dart());
  EXPECT_TRUE(unfolds_isometrically(*panel));

  // The whole fan through constructor 2: the spokes make a cycle.
  std::vector<int> all(n);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_THROW(
    {
      try {
        panel_t(m, all);
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "panel_t: triangle set does not form a tree");
        // The text is checked first and the exception passed on, so that EXPECT_THROW can check
        // its type.
        throw;
      }
    },
    std::runtime_error);
}

TEST(Panel, ConstructorFromAFaceListNeedsATree)
{
  const mesh_cptr cube = share(unit_cube());
  // Two faces with no common edge: two pieces.
  int a = 0, b = 1;
  while (common_edge(*cube, FH(a), FH(b)).is_valid())
    ++b;
  // Two loose faces have 6 boundary edges and the closed cube none, where trees would have 4 and
  // 14.
  for (const std::vector<int>& faces : {std::vector<int>{a, b}, std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}})
    EXPECT_THROW(panel_t(cube, faces), std::runtime_error);
  EXPECT_THROW(panel_t(cube, std::vector<int>{}), std::out_of_range);

  // A piece holding a cycle beside a piece that is a tree balances the count.
  std::vector<vec_t<3>> points = {{0, 0, 0}};
  for (int i = 0; i < 6; ++i)
    points.push_back({std::cos(M_PI * i / 3), std::sin(M_PI * i / 3), 0});
  for (const vec_t<3>& p : {vec_t<3>(5, 0, 0), vec_t<3>(6, 0, 0), vec_t<3>(5, 1, 0), vec_t<3>(6, 1, 0)})
    points.push_back(p);
  // A tree of 8 faces would also have 8 + 2 = 10 boundary edges, so the edge count alone cannot
  // tell this set from a tree.
  const mesh_cptr both = share(make_mesh(
    points, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 6}, {0, 6, 1}, {7, 8, 9}, {8, 10, 9}}));
  // Closed fan: 6 faces, 6 rim edges; plus 2 triangles in a tree: 4 edges.
  // Together 8 faces and 10 boundary edges.
  EXPECT_THROW(panel_t(both, std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}), std::runtime_error);

  const panel_t polygon(share(regular_polygon(5)), std::vector<int>{1, 0, 2});
  // The first face listed becomes the root, not the lowest.
  EXPECT_EQ(polygon.root, 1);
  EXPECT_TRUE(unfolds_isometrically(polygon));
}

TEST(Panel, MeasuresOfARegularBorder)
{
  const int n = 256;
  const mesh_cptr m = share(regular_polygon(n));
  std::vector<int> faces(n - 2);
  std::iota(faces.begin(), faces.end(), 0);
  const panel_t p(m, faces);
  EXPECT_NEAR(p.compactness(), 1.0, 1e-3);
  EXPECT_LT(p.compactness(), 1.0);
  EXPECT_NEAR(p.mean_border_angle(), M_PI, 1e-9);
  EXPECT_FALSE(p.touches_self());
  EXPECT_FALSE(p.has_dart());
  // The layout may be turned, so the width lies between 2 cos(pi / 256), about 1.99985, and 2.
  EXPECT_NEAR(p.box.max.x() - p.box.min.x(), 2.0, 1e-3);
}

TEST(Panel, ErrorsOfMergingAndOfFlatTriangles)
{
  const mesh_cptr m = share(flat_fan(4));
  auto p0 = std::make_shared<panel_t>(m, 0), p1 = std::make_shared<panel_t>(m, 1),
       p2 = std::make_shared<panel_t>(m, 2);
  const int e01 = shared_edge(*m, 0, 1), e12 = shared_edge(*m, 1, 2);
  // Edge e12 does not border face 0, so the first panel is refused; the next case passes that
  // check and fails on the second panel.
  EXPECT_NE(data_error_text([&] { panel_t(m, e12, p0, p1); }).find("condition = tour1->boundary.count(edge)"),
            std::string::npos);
  EXPECT_NE(data_error_text([&] { panel_t(m, e01, p0, p2); }).find("condition = tour2->boundary.count(edge)"),
            std::string::npos);
  auto p01 = std::make_shared<panel_t>(m, e01, p0, p1);
  // Edge e12 borders both panels, so both edge checks pass and the repeated face 1 is caught when
  // its triangle is inserted.
  EXPECT_NE(data_error_text([&] { panel_t(m, e12, p01, p1); }).find("const_cast_(tris).insert(tri).second"),
            std::string::npos);

  const flat_tri_t& t = p0->flat_tri(0);
  const auto c = face_vertices(*m, FH(0));
  EXPECT_EQ(t.point(*m, c[1].idx()).point, t.points[1]);
  const int other = face_vertices(*m, FH(2))[1].idx() == c[0].idx() ? -1 : 3;  // rim vertex 3 is not in face 0
  ASSERT_NE(other, -1);
  EXPECT_EQ(data_error_text([&] { t.point(*m, other); }), "flat_tri_t::point: vertex does not belong to triangle");
  EXPECT_NE(data_error_text([&] { t.edge(*m, 3); }).find("condition = 0<=i && i<3"), std::string::npos);
  const flat_edge_t e = t.edge(*m, 2);
  EXPECT_EQ(e.from.vertex, c[2].idx());
  EXPECT_EQ(e.to.vertex, c[0].idx());
  EXPECT_EQ(m->from_vertex_handle(mesh_t::HalfedgeHandle(e.halfedge)), c[2]);

  // A tree edge of a merged panel runs along its even halfedge.
  const auto seg = p01->internal_edge_segment(e01);
  const auto ends = edge_vertices(*m, mesh_t::EdgeHandle(e01));
  EXPECT_EQ(p01->internal_edge(e01).from.vertex, ends[0].idx());
  EXPECT_NEAR(length(seg[1] - seg[0]), 1.0, 1e-12);
  EXPECT_NE(data_error_text([&] { p01->internal_edge(e12); }).find("!boundary.count(edge)"), std::string::npos);
}

TEST(Panel, MirroredSideReflectsAcrossTheYAxis)
{
  const auto half = std::make_shared<mesh_t>(two_triangles(1.0));
  mirror_map_t map;
  const mesh_ptr full = mirror(half, plane_t{{0, 0, 0}, {1, 0, 0}}, 1e-6, map);
  const mesh_cptr hm = half;
  const auto merged = std::make_shared<panel_t>(hm, shared_edge(*hm, 0, 1), std::make_shared<panel_t>(hm, 0),
                                                std::make_shared<panel_t>(hm, 1));
  for (int side = 0; side < 2; ++side) {
    const panel_ptr mp = merged->mirrored(7, map, side);
    EXPECT_EQ(mp->id, 7);
    EXPECT_EQ(mp->mesh.get(), full.get());
    EXPECT_EQ(mp->border.size(), 4u);
    EXPECT_NEAR(mp->area(), merged->area(), 1e-12);
    // Reflection turns a triangle clockwise, so side 1 passes because the mirrored faces list
    // their corners the other way round.
    EXPECT_TRUE(unfolds_isometrically(*mp)) << "side " << side;
    // Every point sits at its vertex's image, reflected on side 1.
    for (const auto& [f, t] : merged->tris) {
      const auto& images = map[FH(f)];
      const flat_tri_t& q = mp->flat_tri(side == 0 ? images.first.idx() : images.second.idx());
      const auto corners = face_vertices(*hm, FH(f));
      for (int k = 0; k < 3; ++k) {
        // Points are matched by vertex because corner k need not be the same corner in the
        // mirrored face.
        const VH image = side == 0 ? map[corners[k]].first : map[corners[k]].second;
        const vec_t<2> p = t.points[k];
        EXPECT_EQ(q.point(*full, image.idx()).point, side == 0 ? p : vec_t<2>(-p.x(), p.y()));
      }
    }
  }
}

}  // namespace
}  // namespace kerfwork::test
