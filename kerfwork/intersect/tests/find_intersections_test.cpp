/*
 * Checks the search for edge-face crossings and the perturbation that moves degenerate contacts
 * apart, on small hand-built meshes and on overlapping boxes and spheres. The find_intersections
 * tests look at the returned records and at the mesh properties "intersection" and
 * "intersections", which refer to records by index. The perturbation tests compare vertex
 * positions before and after, and use edge_face_intersections, the bare search, to measure the
 * outcome. Handles are written as literal indices, so the expected values hang on the order in
 * which points and faces are passed to make_mesh.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/intersect/find_intersections.h"
#include "kerfwork/intersect/mesh_topology.h"
#include "kerfwork/intersect/perturbation.h"
#include "kerfwork/levelset/tests/shapes.h"

#include <functional>
#include <sstream>

namespace kerfwork {
namespace {

using VH = mesh_t::VertexHandle;
using FH = mesh_t::FaceHandle;
using EH = mesh_t::EdgeHandle;

// The offset picks the case: 2.5 along x keeps the boxes apart, (0.5, 0.3, 0.2) makes them cross,
// and a zero z leaves their bottoms in one plane, a degeneracy that has to be perturbed.
mesh_t two_boxes(const vec_t<3>& offset) { return test::offset_boxes({offset}); }

const auto positions = test::vertex_positions;

TEST(FindIntersections, VertexTypeNames)
{
  // The last two rows lie outside the named values and must print nothing rather than throw or
  // print a number.
  const std::vector<std::pair<int, std::string>> rows = {
    {0, "Boring"}, {1, "Loop"}, {2, "IFace"}, {3, "IEdge"}, {4, "Intersection"}, {7, ""}, {-1, ""}};
  for (const auto& [value, name] : rows) {
    std::ostringstream out;
    out << VertexType(value);
    EXPECT_EQ(out.str(), name) << value;
  }
}

TEST(FindIntersections, DisjointBoxesGiveNothingAndStayPut)
{
  mesh_t mesh = two_boxes(vec_t<3>(2.5, 0.3, 0.2));
  const auto before = positions(mesh);
  const intersections_t records = find_intersections(mesh);
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(positions(mesh), before);
  // The property has to exist even when no record was made, so that later code can read it
  // unconditionally; -1 marks a vertex that owns no record.
  OpenMesh::VPropHandleT<int> owner;
  ASSERT_TRUE(mesh.get_property_handle(owner, "intersection"));
  for (VH v : mesh.vertices())
    EXPECT_EQ(mesh.property(owner, v), -1);
}

TEST(FindIntersections, CrossingBoxesGiveOneRecordPerEdgeFacePair)
{
  mesh_t mesh = two_boxes(vec_t<3>(0.5, 0.3, 0.2));
  const intersections_t records = find_intersections(mesh);

  // Brute force over every edge and every face without a common vertex.
  std::size_t expected = 0;
  for (EH e : mesh.edges())
    for (FH f : mesh.faces()) {
      const segment3_t s = edge_segment(mesh, e);
      const auto ends = edge_vertices(mesh, e);
      if (face_has_vertex(mesh, f, ends[0]) || face_has_vertex(mesh, f, ends[1]))
        continue;
      vec_t<3> p;
      // The ray runs on past s.p1, so the dot product cuts it to the segment: a hit at 1.5 times
      // the edge vector gives 1.5 |d|^2 > |d|^2 and is not counted. It bounds the far end only;
      // hits behind s.p0 are left to the ray test.
      if (ray_triangle_intersection(s.p0, s.p1, face_triangle(mesh, f), p) == 1 &&
          dot(p - s.p0, s.p1 - s.p0) <= length_squared(s.p1 - s.p0))
        ++expected;
    }
  // Without this, two boxes that failed to cross would pass with zero records on both sides.
  ASSERT_GT(expected, 0u);
  ASSERT_EQ(records.size(), expected);

  OpenMesh::FPropHandleT<std::vector<int>> face_lists;
  OpenMesh::EPropHandleT<std::vector<int>> edge_lists;
  ASSERT_TRUE(mesh.get_property_handle(face_lists, "intersections"));
  ASSERT_TRUE(mesh.get_property_handle(edge_lists, "intersections"));
  // Each record must be listed under both its face and its edge by its index in records, and the
  // lists must ascend.
  for (int i = 0; i < int(records.size()); ++i) {
    const intersection_t& r = records[i];
    ASSERT_EQ(r.kind, 0);
    const auto& fl = mesh.property(face_lists, r.face);
    const auto& el = mesh.property(edge_lists, r.edge);
    EXPECT_NE(std::find(fl.begin(), fl.end(), i), fl.end());
    EXPECT_NE(std::find(el.begin(), el.end(), i), el.end());
    EXPECT_TRUE(std::is_sorted(fl.begin(), fl.end()));
    EXPECT_TRUE(std::is_sorted(el.begin(), el.end()));
    // t is a fraction of the edge counted from p0, and the barycentric weights follow the corner
    // order of face_triangle; both must lead back to the same point.
    const segment3_t s = edge_segment(mesh, r.edge);
    EXPECT_LT(length(s.p0 + r.t * (s.p1 - s.p0) - r.point), 1e-12);
    const triangle_t t = face_triangle(mesh, r.face);
    EXPECT_LT(length(r.barycentric[0] * t[0] + r.barycentric[1] * t[1] + r.barycentric[2] * t[2] - r.point), 1e-12);
  }
}

TEST(FindIntersections, SharedCornerOfCrossingTrianglesIsALoopVertex)
{
  // Triangles (B, P, Q) and (B, R, S) cross; their crossing runs from B to
  // where R-S pierces the first.
  mesh_t mesh = test::make_mesh({{0, 0, 0}, {2, -1, 0}, {2, 1, 0}, {1.5, 0, -1}, {1.5, 0, 1}}, {{0, 1, 2}, {0, 3, 4}});
  // R-S meets the first triangle's plane at (1.5, 0, 0), where that triangle spans y from -0.75 to
  // 0.75, so it gives record 0. The shared corner becomes record 1, of kind 1, with the same
  // vertex on the edge side and the face side.
  const intersections_t records = find_intersections(mesh);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].kind, 0);
  EXPECT_EQ(records[0].face, FH(0));
  EXPECT_EQ(records[1].kind, 1);
  EXPECT_EQ(records[1].edge_vertex, VH(0));
  EXPECT_EQ(records[1].face_vertex, VH(0));
  EXPECT_EQ(records[1].neighbours, std::unordered_set<int>{0});
  OpenMesh::VPropHandleT<int> owner;
  ASSERT_TRUE(mesh.get_property_handle(owner, "intersection"));
  // The owner is the index of the loop vertex's record, here 1, not a flag.
  EXPECT_EQ(mesh.property(owner, VH(0)), 1);
}

TEST(FindIntersections, EdgeTouchingAFaceAtItsOwnEndGivesNoRecord)
{
  // Both triangles hold vertex 0; the second rises from the first's plane
  // there, so its edges from vertex 0 touch the first only at their end.
  mesh_t mesh = test::make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.2, 0.2, 1}, {0.3, 0.1, 1}}, {{0, 1, 2}, {0, 3, 4}});
  // Edge 3-4 stays at z = 1, and the second triangle reaches z = 0 only at vertex 0, so no other
  // pair can add a record.
  EXPECT_TRUE(edge_face_intersections(mesh).empty());
}

TEST(FindIntersections, CrossingSearchAloneMovesNothing)
{
  mesh_t mesh = two_boxes(vec_t<3>(0.5, 0.3, 0.2));
  const auto before = positions(mesh);
  EXPECT_FALSE(edge_face_intersections(mesh).empty());
  EXPECT_EQ(positions(mesh), before);
  EXPECT_TRUE(mesh.has_face_normals());
}

TEST(FindIntersections, TopologyHelpers)
{
  // Two triangles sharing edge 0-1, a third sharing only vertex 2.
  mesh_t mesh = test::make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 2, 0}},
                                {{0, 1, 2}, {1, 0, 5}, {2, 3, 4}});
  const FH f0(0), f1(1), f2(2);
  const EH e01 = mesh.edge_handle(mesh.find_halfedge(VH(0), VH(1)));
  const EH e12 = mesh.edge_handle(mesh.find_halfedge(VH(1), VH(2)));
  const EH e34 = mesh.edge_handle(mesh.find_halfedge(VH(3), VH(4)));
  const segment3_t s = edge_segment(mesh, e01);
  // The segment starts at the vertex halfedge 0 points to, not the one it leaves. Swapping the
  // ends would turn every t into 1 - t.
  EXPECT_EQ(s.p0, vertex_point(mesh, mesh.to_vertex_handle(mesh.halfedge_handle(e01, 0))));
  EXPECT_EQ(s.p1, vertex_point(mesh, mesh.to_vertex_handle(mesh.halfedge_handle(e01, 1))));
  EXPECT_EQ(common_edge(mesh, f0, f1), e01);
  EXPECT_FALSE(common_edge(mesh, f0, f2).is_valid());
  EXPECT_EQ(common_face_vertex(mesh, f0, f2), VH(2));
  EXPECT_FALSE(common_face_vertex(mesh, f1, f2).is_valid());
  EXPECT_TRUE(face_edge_vertex(mesh, f0, e12).is_valid());
  EXPECT_FALSE(face_edge_vertex(mesh, f1, e34).is_valid());
  EXPECT_EQ(common_vertex(mesh, e01, e12), VH(1));
  EXPECT_FALSE(common_vertex(mesh, e01, e34).is_valid());
  // Vertex 2 joins two fans that touch nowhere else, so walking round it must cross the gap to
  // find both faces and the edges to 0, 1, 3 and 4.
  EXPECT_EQ(vertex_faces(mesh, VH(2)).size(), 2u);
  EXPECT_EQ(vertex_edges(mesh, VH(2)).size(), 4u);
  EXPECT_EQ(find_face(mesh, VH(0), VH(1), VH(2)), f0);
  EXPECT_EQ(find_face(mesh, VH(1), VH(2), VH(0)), f0);
  // Corner order counts up to rotation: (1, 2, 0) is f0, but (0, 2, 1) runs the other way round
  // and matches nothing.
  EXPECT_FALSE(find_face(mesh, VH(0), VH(2), VH(1)).is_valid());
  EXPECT_EQ(find_edge(mesh, VH(0), VH(1)), e01);
  EXPECT_FALSE(find_edge(mesh, VH(0), VH(3)).is_valid());
  EXPECT_TRUE(face_has_vertex(mesh, f2, VH(4)));
  EXPECT_FALSE(face_has_vertex(mesh, f2, VH(0)));
}

TEST(Perturbation, TouchingEdgesMoveApartAlongTheirNormal)
{
  // Edge 0-1 along x at z = 0 and edge 3-4 along y at x = 1 touch at (1, 0, 0).
  mesh_t mesh = test::make_mesh({{0, 0, 0}, {2, 0, 0}, {1, -1, -1}, {1, -1, 0}, {1, 1, 0}, {1, 0, 1}},
                                {{0, 1, 2}, {3, 4, 5}});
  const double a = 1e-6, b = 1e-4;
  const auto before = positions(mesh);
  perturb_degeneracies(mesh, a, b);
  const auto after = positions(mesh);
  const vec_t<3> step = after[0] - before[0];
  EXPECT_EQ(after[1] - before[1], step);
  EXPECT_LT(length(after[3] - before[3] + step), 1e-15);
  EXPECT_GE(length(step), a);
  EXPECT_LT(length(step), b);
  // A zero cross product means the step is parallel to z, the common normal of the two edges. Its
  // sign is left open.
  EXPECT_LT(length(cross(step, vec_t<3>(0, 0, 1))), 1e-15 * length(step) + 1e-300);
  EXPECT_EQ(after[2], before[2]);
  const EH e01 = mesh.edge_handle(mesh.find_halfedge(VH(0), VH(1)));
  const EH e34 = mesh.edge_handle(mesh.find_halfedge(VH(3), VH(4)));
  EXPECT_GE(segment_segment_distance(edge_segment(mesh, e01), edge_segment(mesh, e34)), a);

  // The same state perturbed again gives the same positions.
  mesh_t again = test::make_mesh({{0, 0, 0}, {2, 0, 0}, {1, -1, -1}, {1, -1, 0}, {1, 1, 0}, {1, 0, 1}},
                                 {{0, 1, 2}, {3, 4, 5}});
  // Exact equality: the step length chosen between a and b may depend on the mesh alone, not on
  // state left by an earlier call.
  perturb_degeneracies(again, a, b);
  EXPECT_EQ(positions(again), after);

  // The bound on corrections.
  mesh_t bounded = test::make_mesh({{0, 0, 0}, {2, 0, 0}, {1, -1, -1}, {1, -1, 0}, {1, 1, 0}, {1, 0, 1}},
                                   {{0, 1, 2}, {3, 4, 5}});
  // A limit of 0 allows no correction while this mesh needs one, so the call must throw instead of
  // returning with the edges still touching.
  EXPECT_THROW(perturb_degeneracies(bounded, a, b, 0), data_error);
}

TEST(Perturbation, VertexInAFaceMovesOppositeToIt)
{
  // Vertex 3 lies inside triangle 0-1-2 (normal +z).
  mesh_t mesh = test::make_mesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0.5, 0.5, 0}, {0.5, 0.7, 1}, {0.7, 0.5, 1}},
                                {{0, 1, 2}, {3, 4, 5}});
  const double a = 1e-6, b = 1e-4;
  perturb_degeneracies(mesh, a, b);
  const double up = vertex_point(mesh, VH(3)).z(), down = vertex_point(mesh, VH(0)).z();
  EXPECT_GE(up, a);
  EXPECT_LT(up, b);
  // Exact, since both start at z = 0 and move by the same amount d in opposite directions, which
  // leaves a gap of 2d.
  EXPECT_EQ(down, -up);
  EXPECT_EQ(vertex_point(mesh, VH(1)).z(), -up);
  EXPECT_EQ(vertex_point(mesh, VH(4)).z(), 1);
}

TEST(Perturbation, CloseCrossingsOnOneEdgeAreSeparated)
{
  // Edge 6-7 runs up through the flat triangle K at z = 0 and the steep
  // triangle L a hair above it; K and L share no vertex.
  const double h = 2e-7;
  // At x = 0.3 the plane of L has z = -1 + 0.2 / (0.2 + 2e-7), about 1e-6 away from K, so the gap
  // starts at a tenth of a.
  mesh_t mesh = test::make_mesh({{-2, -2, 0}, {3, -2, 0}, {-2, 3, 0},                 // K
                                 {0.3 - 0.1, -1, -1}, {0.3 - 0.1, 1, -1}, {0.3 + 0.1 * (1 + h * 10), 0, 1},  // L
                                 {0.3, 0.01, -1}, {0.3, 0.01, 1}, {0.5, 0.01, 1.5}},   // the edge's triangle
                                {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}});
  const double a = 1e-5, b = 1e-4;
  const EH e = mesh.edge_handle(mesh.find_halfedge(VH(6), VH(7)));
  // Searches afresh on each call, because moved vertices change both t and the edge length. t is
  // scaled to a length to be comparable with a: on this edge of length 2, a difference of 5e-7 in
  // t is a gap of 1e-6. With other than two crossings it returns 0, which also fails the final
  // check.
  const auto gap = [&] {
    std::vector<double> along;
    for (const intersection_t& r : edge_face_intersections(mesh))
      if (r.edge == e)
        along.push_back(r.t * length(edge_segment(mesh, e).p1 - edge_segment(mesh, e).p0));
    EXPECT_EQ(along.size(), 2u);
    return along.size() == 2 ? std::abs(along[1] - along[0]) : 0.0;
  };
  ASSERT_LT(gap(), a);
  perturb_degeneracies(mesh, a, b);
  EXPECT_GE(gap(), a);
}


TEST(Perturbation, HandsBackTheCrossingsOfItsLastSweepOnlyWhenNothingMoved)
{
  const auto crossing_spheres = [] {
    mesh_t mesh = test::icosphere(2, 1.0, vec_t<3>(0, 0, 0));
    append_mesh(mesh, test::icosphere(2, 0.8, vec_t<3>(0.9, 0.31, 0.17)));
    return mesh;
  };
  struct row {
    const char* name;
    std::function<mesh_t()> make;
    bool handed_back;
  };
  const std::vector<row> rows = {
    {"spheres in general position", crossing_spheres, true},
    {"boxes with coplanar bottoms, which must move", [] { return two_boxes(vec_t<3>(0.5, 0.3, 0)); }, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mesh_t plain = r.make(), mesh = r.make();
    // The bounds scale with the bounding box diagonal, so the rows do not depend on the size of
    // the shapes.
    const double L = length(mesh_bounding_box(mesh).dims()), a = 1e-8 * L, b = 1e-6 * L;
    perturb_degeneracies(plain, a, b);
    // Starts with one stale record, so the emptiness check below proves that the call clears the
    // list when it hands nothing back.
    intersections_t crossings(1);
    ASSERT_EQ(perturb_degeneracies(mesh, a, b, crossings), r.handed_back);
    EXPECT_EQ(positions(mesh), positions(plain));
    if (!r.handed_back) {
      EXPECT_TRUE(crossings.empty());
      continue;
    }
    // The points have not moved since the last sweep, so a new search must give the same records
    // in the same order, with values equal to the last bit.
    const intersections_t searched = edge_face_intersections(mesh);
    ASSERT_FALSE(searched.empty());
    ASSERT_EQ(crossings.size(), searched.size());
    for (std::size_t i = 0; i < searched.size(); ++i) {
      EXPECT_EQ(crossings[i].kind, 0);
      EXPECT_EQ(crossings[i].edge, searched[i].edge);
      EXPECT_EQ(crossings[i].face, searched[i].face);
      EXPECT_EQ(crossings[i].t, searched[i].t);
      EXPECT_EQ(crossings[i].barycentric, searched[i].barycentric);
      EXPECT_EQ(crossings[i].point, searched[i].point);
    }
  }
}

TEST(Perturbation, SplitCornerCutsASmallCornerFace)
{
  // Face 0 = (v, c, d) with v at the origin, beside two more faces so both
  // edges at v are shared.
  mesh_t mesh = test::make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, -1, 0}, {-1, 0.5, 0}},
                                {{0, 1, 2}, {0, 3, 1}, {0, 2, 4}});
  // Here 2x - v = (0.1, 0.1, 0), and the parallel to c-d through it, x + y = 0.2, cuts the edges
  // at v in (0.2, 0, 0) and (0, 0.2, 0). The given point, on x + y = 0.1, ends up inside the small
  // corner face.
  const auto [nc, nd] = split_corner(mesh, FH(0), VH(0), vec_t<3>(0.05, 0.05, 0));
  // The line c-d lies 0.8 / sqrt(2) from 2x - v; both new points sit that far
  // in from it, on the edges at v.
  EXPECT_LT(length(vertex_point(mesh, nc) - vec_t<3>(0.2, 0, 0)), 1e-15);
  EXPECT_LT(length(vertex_point(mesh, nd) - vec_t<3>(0, 0.2, 0)), 1e-15);
  const FH corner = find_face(mesh, VH(0), nc, nd);
  ASSERT_TRUE(corner.is_valid());
  // Face 0 becomes the corner and two triangles for the remaining quad, two more faces; each
  // neighbour across a split edge is cut in two, one more each.
  EXPECT_EQ(mesh.n_faces(), 3u + 4u);
  for (mesh_t::HalfedgeHandle h : mesh.halfedges())
    ASSERT_TRUE(mesh.is_valid_handle(mesh.to_vertex_handle(h)));
  // The new points lie on existing edges, so the total area must stay that of the three original
  // faces; a hole or a doubled face would change it.
  double area = 0;
  for (FH f : mesh.faces())
    area += face_area(mesh, f);
  EXPECT_NEAR(area, 0.5 + 0.5 + 0.5, 1e-12);
}

}  // namespace
}  // namespace kerfwork
