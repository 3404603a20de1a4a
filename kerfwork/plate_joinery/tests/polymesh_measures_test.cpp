#include "kerfwork/plate_joinery/polymesh.h"

#include "kerfwork/base/error.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "testing/polymesh_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace kerfwork {
namespace {

using test::cube;
using test::make_polymesh;

double triangle_area(const triangle_t& t) { return length(cross(t[1] - t[0], t[2] - t[0])) / 2; }

TEST(PolymeshMeasures, UnitCube)
{
  auto mesh = make_polymesh(cube());
  const auto triangles = mesh->triangulate(false);
  EXPECT_EQ(triangles.size(), 12u);
  double area = 0;
  for (const triangle_t& t : triangles) {
    area += triangle_area(t);
    // Wound with the face: the triangle normal points out of the cube.
    EXPECT_GT(dot(cross(t[1] - t[0], t[2] - t[0]), (t[0] + t[1] + t[2]) / 3.0 - vec_t<3>(0.5, 0.5, 0.5)), 0);
  }
  EXPECT_NEAR(area, 6, 1e-12);
  EXPECT_NEAR(mesh->volume(), 1, 1e-12);
  EXPECT_NEAR(length(mesh->center_of_mass() - vec_t<3>(0.5, 0.5, 0.5)), 0, 1e-12);
  for (auto* f : mesh->faces)
    EXPECT_NEAR(mesh->face_area(f), 1, 1e-12);
  for (const auto& [f, a] : mesh->face_areas())
    EXPECT_NEAR(a, 1, 1e-12);
  EXPECT_NEAR(mesh->min_edge_length(), 1, 1e-12);
  EXPECT_TRUE(mesh->high_valence_points().empty());
  const box_t<3> box = mesh->bounding_box();
  EXPECT_NEAR(length(box.min), 0, 1e-12);
  EXPECT_NEAR(length(box.max - vec_t<3>(1, 1, 1)), 0, 1e-12);

  // As a triangle mesh: closed, same volume; reversed, the opposite.
  mesh_t tri;
  mesh->append_to_mesh(tri, false);
  EXPECT_EQ(tri.n_faces(), 12u);
  EXPECT_NEAR(mesh_volume(tri), 1, 1e-12);
  mesh_t reversed;
  mesh->append_to_mesh(reversed, true);
  EXPECT_NEAR(mesh_volume(reversed), -1, 1e-12);
}

TEST(PolymeshMeasures, FaceWithHole)
{
  auto prism = make_polymesh(test::holed_prism());
  EXPECT_NEAR(prism->volume(), 7, 1e-12);
  polymesh_t::face_t* top = test::face_along(*prism, {0, 0, 1});
  EXPECT_NEAR(prism->face_area(top), 7, 1e-12);
  EXPECT_NEAR(prism->face_areas()[top], 7, 1e-12);
  double area = 0;
  for (const triangle_t& t : prism->triangulate_face(top, false)) {
    area += triangle_area(t);
    // No triangle lies in the hole.
    const vec_t<3> c = (t[0] + t[1] + t[2]) / 3.0;
    EXPECT_FALSE(c.x() > 0.5 && c.x() < 1.5 && c.y() > 0.5 && c.y() < 1.5) << c;
  }
  EXPECT_NEAR(area, 7, 1e-9);
  // The centre of mass of the holed prism, from its two parts.
  const vec_t<3> whole = vec_t<3>(4.0 / 3, 4.0 / 3, 0.5) * 8.0, hole(1, 1, 0.5);
  EXPECT_NEAR(length(prism->center_of_mass() - (whole - hole) / 7.0), 0, 1e-12);

  // Vertex ids name cached positions, in the face's winding.
  for (const auto& t : prism->discrete_triangulate_face(top)) {
    const auto& p = prism->compute_points();
    EXPECT_GT(dot(cross(p.at(t[1]) - p.at(t[0]), p.at(t[2]) - p.at(t[0])), top->normal), 0);
  }
}

TEST(PolymeshMeasures, SameInputTriangulatesAlike)
{
  auto a = make_polymesh(test::holed_prism());
  auto b = make_polymesh(test::holed_prism());
  EXPECT_EQ(a->triangulate(false), b->triangulate(false));
  // A clone starts the generator afresh: its first triangulation of a face
  // matches a new mesh's.
  auto c = make_polymesh(test::holed_prism());
  c->triangulate(false);
  auto clone = c->clone();
  auto fresh = make_polymesh(test::holed_prism());
  EXPECT_EQ(clone->triangulate_face(test::face_along(*clone, {0, 0, 1}), false),
            fresh->triangulate_face(test::face_along(*fresh, {0, 0, 1}), false));
}

TEST(PolymeshMeasures, FaceWithoutExtentIsNotJitteredForever)
{
  // A second component: a tetrahedron shrunk to one point. Its faces have no
  // extent, so the jitter has no interval to draw from.
  test::solid_t s = cube();
  s.points.insert(s.points.end(), 4, vec_t<3>(3, 3, 3));
  for (const auto& face : test::tetrahedron().faces)
    s.faces.push_back({{face[0][0] + 8, face[0][1] + 8, face[0][2] + 8}});
  auto mesh = make_polymesh(s);
  polymesh_t::face_t* point_face = nullptr;
  for (auto* f : mesh->faces)
    if (f->point == vec_t<3>(3, 3, 3))
      point_face = f;
  ASSERT_TRUE(point_face);
  try {
    EXPECT_TRUE(mesh->triangulate_face(point_face, false).empty());
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("polymesh_t::triangulate_face: invalid face detected"), std::string::npos);
  }
}

TEST(PolymeshMeasures, Contacts)
{
  const double tol = 1e-6;
  auto a = make_polymesh(cube());
  auto b = make_polymesh(cube(1, {1, 0, 0}));
  const auto touching = a->contacts(*b, tol);
  ASSERT_EQ(touching.size(), 1u);
  EXPECT_EQ(touching[0].first->normal, vec_t<3>(1, 0, 0));
  EXPECT_EQ(touching[0].second->normal, vec_t<3>(-1, 0, 0));
  auto apart = make_polymesh(cube(1, {1 + 2 * tol, 0, 0}));
  EXPECT_TRUE(a->contacts(*apart, tol).empty());

  // A face wound against its normal cannot be compared.
  auto flipped_back = make_polymesh(cube(1, {1, 0, 0}));
  try {
    polymesh_t::face_t* left = test::face_along(*flipped_back, {-1, 0, 0});
    polymesh_t::edge_t* e = left->loops[0];
    do {
      std::swap(e->next, e->prev);
      e = e->prev;
    } while (e != left->loops[0]);
    flipped_back->points.clear();
    a->contacts(*flipped_back, tol);
    ADD_FAILURE() << "no error";
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("signed_poly_area(polys0) > 0 && signed_poly_area(polys1) > 0"),
              std::string::npos);
  }
}

TEST(PolymeshMeasures, Dump)
{
  polymesh_t empty;
  std::ostringstream out;
  out << empty;
  EXPECT_EQ(out.str(), "# polymesh: 0 faces, 0 edges\nfaces = [\n  ]\nedge_angles = []\n");
  EXPECT_EQ(empty.volume(), 0);
  EXPECT_EQ(empty.min_edge_length(), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(empty.bounding_box().empty());

  auto mesh = make_polymesh(cube());
  std::ostringstream cube_out;
  cube_out << *mesh;
  const std::string text = cube_out.str();
  EXPECT_EQ(text.rfind("# polymesh: 6 faces, 24 edges\nfaces = [\n  [[", 0), 0u) << text;
  // Every edge of the cube is a right angle.
  std::string angles = "edge_angles = [";
  for (int i = 0; i < 24; ++i)
    angles += "90,";
  EXPECT_NE(text.find(angles + "]\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace kerfwork
