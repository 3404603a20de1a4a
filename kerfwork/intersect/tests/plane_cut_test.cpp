#include "kerfwork/intersect/plane_cut.h"
#include "kerfwork/levelset/tests/shapes.h"

#include <OpenMesh/Core/System/omstream.hh>

#include <cmath>

namespace kerfwork {
namespace {

using VH = mesh_t::VertexHandle;

// The plane z = 0 with its normal up: the kept half is z <= 0.
const plane_t floor_plane{{0, 0, 0}, {0, 0, 1}};

bool has_vprop(const mesh_t& mesh)
{
  OpenMesh::VPropHandleT<int> h;
  return mesh.get_property_handle(h, "<vprop>");
}

const auto positions = test::vertex_positions;

TEST(PlaneCut, SingleTrianglesTable)
{
  struct row {
    const char* name;
    std::vector<vec_t<3>> corners;  // one triangle, plus loose vertices
    double epsilon;
    std::size_t faces;
    std::size_t vertices;
  };
  const std::vector<row> rows = {
    {"wholly behind", {{0, 0, -1}, {1, 0, -1}, {0, 1, -2}}, 0.01, 1, 3},
    {"wholly in front", {{0, 0, 1}, {1, 0, 1}, {0, 1, 2}}, 0.01, 0, 0},
    {"one behind, two in front", {{0, 0, -1}, {1, 0, 1}, {0, 1, 1}}, 0.01, 1, 3},
    {"two behind, one in front", {{0, 0, -1}, {1, 0, -1}, {0, 1, 1}}, 0.01, 2, 4},
    {"behind, in front, on the plane", {{0, 0, -1}, {1, 0, 1}, {0, 1, 0}}, 0.01, 1, 3},
    {"within eps of the plane", {{0, 0, 0.001}, {1, 0, -0.001}, {0, 1, 0.002}}, 0.01, 0, 0},
    {"on the plane, eps 0", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0, 1, 3},
    {"near corner snapped, not split", {{0, 0, -1}, {1, 0, 0.004}, {0, 1, -1}}, 0.01, 1, 3},
    {"loose vertex in front", {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {5, 5, 5}}, 0.01, 1, 4},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mesh_t input;
    std::vector<VH> v;
    for (const vec_t<3>& p : r.corners)
      v.push_back(input.add_vertex(to_point(p)));
    input.add_face(v[0], v[1], v[2]);
    const mesh_t before = input;
    const mesh_t out = cut(input, floor_plane, false, r.epsilon);
    EXPECT_EQ(out.n_faces(), r.faces);
    EXPECT_EQ(out.n_vertices(), r.vertices);
    EXPECT_FALSE(test::has_deleted_elements(out));
    for (VH w : out.vertices())
      if (out.valence(w) > 0) {
        EXPECT_LE(vertex_point(out, w).z(), 0) << vertex_point(out, w);
      }
    EXPECT_EQ(positions(input), positions(before));
    EXPECT_FALSE(has_vprop(out));
  }
}

TEST(PlaneCut, WhollyBehindComesBackUnchangedAndMirrorsDisjoint)
{
  const mesh_t box = test::unit_cube(vec_t<3>(0, 0, -2));
  const mesh_t same = cut(box, floor_plane, false, 0.01);
  EXPECT_EQ(positions(same), positions(box));
  EXPECT_EQ(same.n_faces(), box.n_faces());
  for (mesh_t::FaceHandle f : box.faces())
    EXPECT_EQ(face_vertices(same, f), face_vertices(box, f));

  const mesh_t both = cut(box, floor_plane, true, 0.01);
  EXPECT_EQ(both.n_vertices(), 16u);
  EXPECT_EQ(both.n_faces(), 24u);
  EXPECT_EQ(face_components(both).size(), 2u);
  EXPECT_TRUE(test::is_closed_manifold(both));
  EXPECT_NEAR(mesh_volume(both), 2, 1e-12);
}

TEST(PlaneCut, BoxThroughItsMiddle)
{
  // A box centred on a tilted plane, so the cut runs through its faces.
  const mesh_t box = test::unit_cube(vec_t<3>(0.1, -0.2, 0.05));
  const plane_t plane{{0, 0, 0}, normalized(vec_t<3>(0.2, 0.1, 1))};
  const mesh_t input_copy = box;

  const mesh_t half = cut(box, plane, false, 0.01);
  int border = 0;
  for (mesh_t::HalfedgeHandle h : half.halfedges())
    if (half.is_boundary(h)) {
      ++border;
      EXPECT_NEAR(plane_signed_distance(vertex_point(half, half.to_vertex_handle(h)), plane), 0, 1e-12);
    }
  EXPECT_GE(border, 4);
  EXPECT_FALSE(has_vprop(half));

  // Silence one stream beforehand: mirroring must leave it off.
  ::omlog().disable();
  const mesh_t whole = cut(box, plane, true, 0.01);
  EXPECT_FALSE(::omlog().is_enabled());
  EXPECT_TRUE(::omerr().is_enabled());
  ::omlog().enable();
  EXPECT_TRUE(test::is_closed_manifold(whole));
  EXPECT_FALSE(has_vprop(whole));
  // Volume twice that of the part behind the plane (closed off by the plane).
  double behind = 0;
  for (mesh_t::FaceHandle f : half.faces()) {
    const triangle_t t = face_triangle(half, f);
    behind += dot(t[0] - plane.o, cross(t[1] - plane.o, t[2] - plane.o)) / 6;
  }
  EXPECT_NEAR(mesh_volume(whole), 2 * behind, 1e-9);
  // Symmetric: every vertex has its mirror image in the mesh, on-plane ones
  // are themselves.
  std::size_t on_plane = 0;
  for (VH v : whole.vertices()) {
    const vec_t<3> p = vertex_point(whole, v), image = p - 2 * dot(p - plane.o, plane.n) * plane.n;
    on_plane += std::abs(plane_signed_distance(p, plane)) < 1e-12;
    bool found = false;
    for (VH w : whole.vertices())
      found = found || length(vertex_point(whole, w) - image) < 1e-12;
    EXPECT_TRUE(found) << p;
  }
  EXPECT_EQ(whole.n_vertices(), 2 * half.n_vertices() - on_plane);
  EXPECT_EQ(positions(box), positions(input_copy));
}

TEST(PlaneCut, RefusedMirrorFacesAreCountedOnStandardError)
{
  // A tetrahedron behind the plane touching it at one corner: the mirrored
  // faces at that shared corner would make it non-manifold.
  mesh_t corner_down = test::make_mesh({{0, 0, 0}, {1, 0, -1}, {0, 1, -1}, {-1, -1, -1}},
                                       {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}});
  ASSERT_GT(mesh_volume(corner_down), 0);
  testing::internal::CaptureStderr();
  const mesh_t out = cut(corner_down, floor_plane, true, 0.01);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "WARNING: cut: 3 mirrored faces were refused and left out; the result has holes\n");
  EXPECT_EQ(out.n_faces(), 5u);
}

TEST(PlaneCut, EdgeNearlyInThePlaneCrossesOnTheEdge)
{
  // With epsilon 0 an edge from just below to just above the plane crosses
  // it where its ends' distances say.
  mesh_t tri = test::make_mesh({{0, 0, -1e-10}, {1, 0, 1e-10}, {0, 1, -1}}, {{0, 1, 2}});
  const mesh_t out = cut(tri, floor_plane, false, 0);
  bool found = false;
  for (VH v : out.vertices()) {
    const vec_t<3> p = vertex_point(out, v);
    ASSERT_TRUE(is_finite(p));
    if (p.z() == 0 && std::abs(p.y()) < 1e-15)
      found = found || std::abs(p.x() - 0.5) < 1e-9;
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace kerfwork
