#include "kerfwork/mesh/triangle_soup.h"

#include "kerfwork/base/error.h"
#include "testing/mesh_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace kerfwork {
namespace {

using test::cube_triangles;
using test::make_soup_mesh;

triangle_t reversed(const triangle_t& t) { return {t[0], t[2], t[1]}; }

// Each face of the tetrahedron a, b, c, d turned to face away from its centre.
std::vector<triangle_t> outward_tetrahedron(const vec_t<3>& a, const vec_t<3>& b, const vec_t<3>& c,
                                            const vec_t<3>& d)
{
  const vec_t<3> centre = (a + b + c + d) / 4.0;
  std::vector<triangle_t> faces = {{a, b, c}, {a, b, d}, {a, c, d}, {b, c, d}};
  for (triangle_t& t : faces)
    if (dot(cross(t[1] - t[0], t[2] - t[0]), t[0] - centre) < 0)
      t = reversed(t);
  return faces;
}

// Closed cone: apex, a ring of n points at height h round the z axis, and a
// cap, all facing outward.
std::vector<triangle_t> cone(double h, int n)
{
  std::vector<triangle_t> faces;
  const vec_t<3> apex(0, 0, 0), cap(0, 0, h);
  for (int k = 0; k < n; ++k) {
    const vec_t<3> p(std::cos(2 * M_PI * k / n), std::sin(2 * M_PI * k / n), h);
    const vec_t<3> q(std::cos(2 * M_PI * (k + 1) / n), std::sin(2 * M_PI * (k + 1) / n), h);
    triangle_t side{apex, q, p}, top{cap, p, q};
    if (h < 0) {
      side = reversed(side);
      top = reversed(top);
    }
    faces.push_back(side);
    faces.push_back(top);
  }
  return faces;
}

// Soup -> manifoldify -> mesh, as the mesh reader does it.
mesh_t repair(const std::vector<triangle_t>& triangles, triangle_soup_t* keep = nullptr)
{
  triangle_soup_t soup(make_soup_mesh(triangles), 1e-8, 1e-4);
  soup.manifoldify(false);
  mesh_t out;
  soup.to_mesh(out, false);
  if (keep)
    *keep = soup;
  return out;
}

TEST(TriangleSoup, AddFaceStoresATriangleOnceInEitherOrientation)
{
  triangle_soup_t soup;
  for (int k = 0; k < 3; ++k)
    soup.add_point(vec_t<3>(k, k * k, 0));
  EXPECT_EQ(soup.add_face(0, 1, 2), 0);
  const int refused[][3] = {{1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {0, 0, 1}, {-1, 1, 2}};
  for (const auto& f : refused)
    EXPECT_EQ(soup.add_face(f[0], f[1], f[2]), -1) << f[0] << f[1] << f[2];
  EXPECT_EQ(soup.faces.size(), 1u);
  EXPECT_EQ(soup.edges.size(), 3u);
  EXPECT_EQ(soup.find_edge(2, 1), soup.faces[0].s[1]);
  soup.flip_face(0);
  EXPECT_EQ(soup.find_face(0, 2, 1), 0);
  EXPECT_EQ(soup.find_face(0, 1, 2), -1);
}

TEST(TriangleSoup, WeldsBoundaryCopiesWithinTheWeldDistanceOnly)
{
  // Two triangles sharing an edge, on six vertices; the second copy of the
  // shared edge is moved by `shift` (the box diagonal is about 1.414).
  struct {
    double shift;
    std::size_t points;
  } cases[] = {{0.0, 4}, {1e-9, 4}, {1e-6, 6}};
  for (const auto& c : cases) {
    const vec_t<3> s(c.shift, 0, 0);
    const triangle_t a{vec_t<3>(0, 0, 0), vec_t<3>(1, 0, 0), vec_t<3>(0, 1, 0)};
    const triangle_t b{vec_t<3>(1, 0, 0) + s, vec_t<3>(1, 1, 0), vec_t<3>(0, 1, 0) + s};
    const triangle_soup_t soup(make_soup_mesh({a, b}), 1e-8, 0.0);
    EXPECT_EQ(soup.points.size(), c.points) << c.shift;
    EXPECT_EQ(soup.faces.size(), 2u);
  }
}

TEST(TriangleSoup, NeverMergesInteriorVertices)
{
  mesh_t two = test::unit_cube();
  append_mesh(two, test::unit_cube());  // the same closed cube again, on its own vertices
  const triangle_soup_t soup(two, 1e-3, 0.0);
  EXPECT_EQ(soup.points.size(), 16u);
  EXPECT_EQ(soup.faces.size(), 24u);
}

TEST(TriangleSoup, DuplicateAndReversedTrianglesAreStoredOnce)
{
  const triangle_t t{vec_t<3>(0, 0, 0), vec_t<3>(1, 0, 0), vec_t<3>(0, 1, 0)};
  const triangle_soup_t soup(make_soup_mesh({t, t, reversed(t)}), 1e-8, 0.0);
  EXPECT_EQ(soup.points.size(), 3u);
  EXPECT_EQ(soup.faces.size(), 1u);
}

TEST(TriangleSoup, WeldWarningNamesTheWeldDistance)
{
  // Three isolated points 0.008 apart and a far one making the diagonal 10:
  // w = 0.01 reaches from the middle point to both others, not from end to end.
  mesh_t mesh;
  for (double x : {0.0, 0.008, 0.016, 10.0})
    mesh.add_vertex(mesh_t::Point(x, 0, 0));
  testing::internal::CaptureStderr();
  const triangle_soup_t soup(mesh, 1e-3, 0.0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "while welding, vertex neighborhoods not symmetric at delta = 0.01\n");
  EXPECT_EQ(soup.points.size(), 3u);
}

TEST(TriangleSoup, CrackClosingAddsASliverOnlyWithinTheEdge)
{
  // Triangle A's edge (0,0,0)-(1,0,0) is a boundary edge; triangle B's corner
  // D lies 1e-4 off it, either over its middle or just past its end.
  struct {
    vec_t<3> D;
    std::size_t faces;
  } cases[] = {{{0.5, 0.0001, 0}, 3}, {{1.0002, 0.0001, 0}, 2}};
  for (const auto& c : cases) {
    triangle_soup_t soup;
    for (const vec_t<3>& p : {vec_t<3>(0, 0, 0), vec_t<3>(1, 0, 0), vec_t<3>(0.5, -1, 0), c.D,
                              c.D + vec_t<3>(1, 0.2, 0), c.D + vec_t<3>(0.2, 1, 0)})
      soup.add_point(p);
    soup.add_face(0, 1, 2);
    soup.add_face(3, 4, 5);
    soup.close_cracks(1e-3);
    ASSERT_EQ(soup.faces.size(), c.faces) << c.D;
    if (c.faces == 3) {
      EXPECT_EQ(soup.find_face(0, 1, 3), 2);
    }
  }
}

TEST(TriangleSoup, TwoCubesSharingAnEdgeComeApart)
{
  std::vector<triangle_t> tris = cube_triangles();
  const auto second = cube_triangles(vec_t<3>(1.5, 1.5, 0.5));
  tris.insert(tris.end(), second.begin(), second.end());
  triangle_soup_t soup(make_soup_mesh(tris), 1e-8, 1e-4);
  const mesh_errors_t before = soup.nonmanifold_errors();
  ASSERT_EQ(before.size(), 3u);  // the edge, then its two ends
  EXPECT_EQ(before[0]->message(), "a nonmanifold edge");
  EXPECT_EQ(before[1]->message(), "a nonmanifold vertex");
  EXPECT_FALSE(soup.is_manifold());

  testing::internal::CaptureStdout();
  soup.manifoldify(false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // quiet without verbose
  EXPECT_TRUE(soup.is_manifold());
  EXPECT_TRUE(soup.nonmanifold_errors().empty());
  mesh_t out;
  soup.to_mesh(out, false);
  EXPECT_EQ(out.n_vertices(), 16u);
  EXPECT_TRUE(test::is_closed_manifold(out));
  EXPECT_NEAR(mesh_volume(out), 2.0, 1e-12);
  EXPECT_EQ(face_components(out).size(), 2u);
}

TEST(TriangleSoup, VerboseManifoldifyReportsItsSteps)
{
  triangle_soup_t soup(make_soup_mesh(cube_triangles()), 1e-8, 1e-4);
  testing::internal::CaptureStdout();
  soup.manifoldify(true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "manifoldifying mesh with 12 faces and 8 vertices.\n"
            "found 1 manifold patches.\n"
            "found 0 non-manifold edges.\n"
            "found 0 zips.\n"
            "zipping done.\n"
            "produced manifold mesh with 12 faces and 8 vertices.\n");
}

TEST(TriangleSoup, ConesTouchingTipToTipGetOneApexEach)
{
  std::vector<triangle_t> tris = cone(1.0, 8);
  const auto lower = cone(-1.0, 8);
  tris.insert(tris.end(), lower.begin(), lower.end());
  triangle_soup_t soup(make_soup_mesh(tris), 1e-8, 1e-4);
  int apex = -1;
  for (std::size_t v = 0; v < soup.points.size(); ++v)
    if (soup.points[v] == vec_t<3>(0, 0, 0))
      apex = int(v);
  ASSERT_NE(apex, -1);
  EXPECT_EQ(soup.vertex_fans(apex).size(), 2u);
  const std::size_t points = soup.points.size();

  soup.manifoldify(false);
  EXPECT_EQ(soup.points.size(), points + 1);
  EXPECT_EQ(soup.points.back(), vec_t<3>(0, 0, 0));
  EXPECT_EQ(soup.origin.back(), apex);
  mesh_t out;
  soup.to_mesh(out, false);
  EXPECT_TRUE(test::is_closed_manifold(out));
  EXPECT_GT(mesh_volume(out), 0.0);
}

TEST(TriangleSoup, MoebiusStripKeepsOneInconsistentEdge)
{
  triangle_soup_t soup;
  const int n = 12;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    const vec_t<3> centre(3 * std::cos(a), 3 * std::sin(a), 0);
    const vec_t<3> across = std::cos(a / 2) * vec_t<3>(std::cos(a), std::sin(a), 0) + std::sin(a / 2) * vec_t<3>(0, 0, 1);
    soup.add_point(centre + across);  // 2i
    soup.add_point(centre - across);  // 2i + 1
  }
  for (int i = 0; i < n; ++i) {
    const int p = 2 * i, q = 2 * i + 1;
    // The half twist: the last rung meets the first one upside down.
    const int r = i + 1 < n ? 2 * (i + 1) : 1, s = i + 1 < n ? 2 * (i + 1) + 1 : 0;
    soup.add_face(p, q, s);
    soup.add_face(p, s, r);
  }
  soup.orient_patches(false);
  EXPECT_EQ(soup.patches.size(), 1u);
  int inconsistent = 0;
  for (const auto& e : soup.edges)
    inconsistent += e.faces.size() == 2 && !soup.consistent(e.faces[0], e.faces[1]);
  EXPECT_EQ(inconsistent, 1);
  // The edge, then its two ends, where the fans break at the inconsistency.
  // The edge has two faces: it is named for their orientation, and counts
  // among the bad edges all the same.
  const mesh_errors_t errors = soup.nonmanifold_errors();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0]->message(), "an edge between faces of opposite orientation");
  EXPECT_NE(dynamic_cast<const nonmanifold_edge_error_t*>(errors[0].get()), nullptr);
  EXPECT_EQ(errors[1]->message(), "a nonmanifold vertex");
}

TEST(TriangleSoup, ToMeshOfANonManifoldSoupThrowsOrIsolates)
{
  // Three triangles on one edge.
  triangle_soup_t soup;
  for (const vec_t<3>& p : {vec_t<3>(0, 0, 0), vec_t<3>(1, 0, 0), vec_t<3>(0, 1, 0), vec_t<3>(0, -1, 0),
                            vec_t<3>(0, 0, 1)})
    soup.add_point(p);
  soup.add_face(0, 1, 2);
  soup.add_face(1, 0, 3);
  soup.add_face(0, 1, 4);
  testing::internal::CaptureStderr();
  mesh_t refused;
  try {
    soup.to_mesh(refused, false);
    ADD_FAILURE() << "no exception";
  } catch (const nonmanifold_error& e) {
    EXPECT_STREQ(e.what(), "Mesh is non-manifold when converting to half-edge structure.");
  }
  EXPECT_EQ(refused.n_faces(), 2u);  // what was added before stays

  mesh_t isolated;
  isolated.request_face_colors();
  soup.to_mesh(isolated, true);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(isolated.n_faces(), 3u);
  EXPECT_EQ(isolated.n_vertices(), 8u);
  EXPECT_EQ(isolated.color(mesh_t::FaceHandle(2)), mesh_t::Color(255, 0, 0));
}

TEST(TriangleSoup, MappedToMeshListsTheCopiesOfEachVertex)
{
  std::vector<triangle_t> tris = cone(1.0, 6);
  const auto lower = cone(-1.0, 6);
  tris.insert(tris.end(), lower.begin(), lower.end());
  triangle_soup_t soup(make_soup_mesh(tris), 1e-8, 1e-4);
  soup.manifoldify(false);
  mesh_t out;
  std::unordered_map<int, std::vector<mesh_t::VertexHandle>> vertices;
  std::unordered_map<int, mesh_t::FaceHandle> faces;
  soup.to_mesh(out, vertices, faces);
  EXPECT_EQ(faces.size(), soup.faces.size());
  std::size_t doubled = 0;
  for (const auto& [origin, copies] : vertices)
    doubled += copies.size() == 2;
  EXPECT_EQ(doubled, 1u);  // the apex
}

// A case's name as a test name: letters and digits, '_' for the rest.
template <typename Case>
std::string case_name(const testing::TestParamInfo<Case>& info)
{
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)))
      c = '_';
  return name;
}

// Broken copies of a unit cube, each triangle on its own vertices as in an
// STL file: the repaired mesh must be closed, consistently oriented outward.
struct hostile_t {
  const char* name;
  std::function<std::vector<triangle_t>()> make;
  double volume;
};

std::vector<triangle_t> cube_without_top()
{
  std::vector<triangle_t> tris;
  for (const triangle_t& t : cube_triangles())
    if (!(t[0].z() == 1 && t[1].z() == 1 && t[2].z() == 1))
      tris.push_back(t);
  return tris;
}

const hostile_t hostile_cubes[] = {
  {"duplicated face",
   [] {
     auto tris = cube_triangles();
     tris.push_back(tris[4]);
     return tris;
   },
   1.0},
  {"flipped face",
   [] {
     auto tris = cube_triangles();
     tris[5] = reversed(tris[5]);
     return tris;
   },
   1.0},
  {"inward cube with one outward face",
   [] {
     auto tris = cube_triangles();
     for (std::size_t k = 1; k < tris.size(); ++k)
       tris[k] = reversed(tris[k]);
     return tris;
   },
   -1.0},
  {"crack",  // the top's front edge runs along the side's edge through two extra vertices
   [] {
     auto tris = cube_without_top();
     const vec_t<3> a(0, 0, 1), b(1, 0, 1), c(1, 1, 1), d(0, 1, 1), m(1.0 / 3, 0, 1), n(2.0 / 3, 0, 1);
     tris.push_back({a, m, d});
     tris.push_back({m, n, d});
     tris.push_back({n, c, d});
     tris.push_back({n, b, c});
     return tris;
   },
   1.0},
  {"T-junction",  // the top split at the middle of one edge
   [] {
     auto tris = cube_without_top();
     const vec_t<3> a(0, 0, 1), b(1, 0, 1), c(1, 1, 1), d(0, 1, 1), m(0.5, 0, 1);
     tris.push_back({a, m, d});
     tris.push_back({m, b, c});
     tris.push_back({m, c, d});
     return tris;
   },
   1.0},
  {"fin",  // a thin closed flap standing on one edge
   [] {
     auto tris = cube_triangles();
     const auto fin = outward_tetrahedron({1, 1, 0}, {1, 1, 1}, {1.5, 1.5, 0.5}, {1.51, 1.49, 0.5});
     tris.insert(tris.end(), fin.begin(), fin.end());
     return tris;
   },
   1.0 + 0.01 / 6},
};

class HostileCube : public testing::TestWithParam<hostile_t> {};

TEST_P(HostileCube, RepairsToAClosedConsistentMesh)
{
  testing::internal::CaptureStderr();
  triangle_soup_t soup;
  const mesh_t out = repair(GetParam().make(), &soup);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, testing::Not(testing::HasSubstr("still not manifold")));
  EXPECT_TRUE(soup.is_manifold());
  EXPECT_TRUE(test::is_closed_manifold(out));
  // Each component on one side: its volume has one sign, |V| as built.
  for (const face_list_t& component : face_components(out))
    EXPECT_NE(measure_volume(out, component), 0.0);
  EXPECT_NEAR(mesh_volume(out), GetParam().volume, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileCube, testing::ValuesIn(hostile_cubes),
                         case_name<hostile_t>);

// --- the soup straight from separate triangles ----------------------------------

// Bit-for-bit, so that -0.0 and 0.0 differ.
bool same_bits(const vec_t<3>& p, const vec_t<3>& q)
{
  for (int k = 0; k < 3; ++k)
    if (std::bit_cast<std::uint64_t>(p[k]) != std::bit_cast<std::uint64_t>(q[k]))
      return false;
  return true;
}

void expect_same_soup(const triangle_soup_t& a, const triangle_soup_t& b)
{
  ASSERT_EQ(a.points.size(), b.points.size());
  for (std::size_t v = 0; v < a.points.size(); ++v)
    EXPECT_TRUE(same_bits(a.points[v], b.points[v])) << "point " << v;
  EXPECT_EQ(a.origin, b.origin);
  EXPECT_EQ(a.vertex_faces, b.vertex_faces);
  EXPECT_EQ(a.vertex_edges, b.vertex_edges);
  ASSERT_EQ(a.edges.size(), b.edges.size());
  for (std::size_t e = 0; e < a.edges.size(); ++e) {
    EXPECT_EQ(a.edges[e].a, b.edges[e].a) << "edge " << e;
    EXPECT_EQ(a.edges[e].b, b.edges[e].b) << "edge " << e;
    EXPECT_TRUE(std::equal(a.edges[e].faces.begin(), a.edges[e].faces.end(), b.edges[e].faces.begin(),
                           b.edges[e].faces.end()))
      << "edge " << e;
    EXPECT_EQ(a.edges[e].pairs, b.edges[e].pairs) << "edge " << e;
  }
  ASSERT_EQ(a.faces.size(), b.faces.size());
  for (std::size_t f = 0; f < a.faces.size(); ++f) {
    EXPECT_EQ(a.faces[f].c, b.faces[f].c) << "face " << f;
    EXPECT_EQ(a.faces[f].s, b.faces[f].s) << "face " << f;
    EXPECT_EQ(a.faces[f].patch, b.faces[f].patch) << "face " << f;
  }
  EXPECT_EQ(a.patches, b.patches);
}

struct separate_case_t {
  const char* name;
  std::function<std::vector<triangle_t>()> make;
  double t1, t2;
};

std::vector<triangle_t> two_cubes_on_an_edge()
{
  std::vector<triangle_t> tris = cube_triangles();
  const auto second = cube_triangles(vec_t<3>(1.5, 1.5, 0.5));
  tris.insert(tris.end(), second.begin(), second.end());
  return tris;
}

// Triangles on a 4x4x4 grid, some corners nudged by 1e-9 (welded at t1 =
// 1e-8, kept apart at t1 = 0): many exact and near repeats, flips, fins and
// degenerate faces in a fixed random order.
std::vector<triangle_t> grid_soup()
{
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(0, 3), nudge(0, 5);
  const auto corner = [&] {
    vec_t<3> p(coordinate(random), coordinate(random), coordinate(random));
    if (nudge(random) == 0)
      p[0] += 1e-9;
    return p;
  };
  std::vector<triangle_t> tris;
  for (int k = 0; k < 300; ++k)
    tris.push_back({corner(), corner(), corner()});
  return tris;
}

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

const separate_case_t separate_cases[] = {
  {"empty", [] { return std::vector<triangle_t>(); }, 1e-8, 1e-4},
  {"cube", [] { return cube_triangles(); }, 1e-8, 1e-4},
  {"two cubes on an edge", two_cubes_on_an_edge, 1e-8, 1e-4},
  {"cones tip to tip",
   [] {
     std::vector<triangle_t> tris = cone(1.0, 8);
     const auto lower = cone(-1.0, 8);
     tris.insert(tris.end(), lower.begin(), lower.end());
     return tris;
   },
   1e-8, 1e-4},
  {"grid, welded", grid_soup, 1e-8, 1e-4},
  {"grid, exact weld", grid_soup, 0.0, 1e-4},
  {"grid, wide weld", grid_soup, 0.2, 0.3},
  {"grid, negative weld", grid_soup, -1e-3, 1e-4},
  {"signed zeros",  // -0.0 and 0.0 are one point; the first one seen is kept
   [] {
     return std::vector<triangle_t>{{vec_t<3>(-0.0, 0, 0), vec_t<3>(1, 0, 0), vec_t<3>(0, 1, -0.0)},
                                    {vec_t<3>(0, 1, 0), vec_t<3>(1, 0, 0), vec_t<3>(0.0, 0, 0)}};
   },
   0.0, 0.0},
  {"asymmetric weld neighbourhoods",  // the middle corner is met twice, by two triangles
   [] {
     const vec_t<3> far(10, 0, 0), up(0, 1, 0);
     return std::vector<triangle_t>{{vec_t<3>(0, 0, 0), far, up},
                                    {vec_t<3>(0.008, 0, 0), far + up, up + up},
                                    {vec_t<3>(0.008, 0, 0), up + up, far + up + up},
                                    {vec_t<3>(0.016, 0, 0), far + far, up + up + up}};
   },
   1e-3, 0.0},
  {"NaN corners",
   [] {
     auto tris = cube_triangles();
     tris[0][1] = tris[3][2] = vec_t<3>(nan, 0, 0);
     return tris;
   },
   1e-8, 1e-4},
  {"infinite corners",
   [] {
     auto tris = cube_triangles();
     tris[0][1] = tris[3][2] = vec_t<3>(inf, 0, 0);
     return tris;
   },
   1e-8, 1e-4},
};

void PrintTo(const separate_case_t& c, std::ostream* out) { *out << c.name; }

class SoupFromSeparateTriangles : public testing::TestWithParam<separate_case_t> {};

// The direct construction must give exactly the soup of the mesh with every
// corner on its own vertex: same vertices in the same order, same faces,
// edges and messages, and the same result after manifoldify.
TEST_P(SoupFromSeparateTriangles, MatchesTheSoupOfTheSeparateTriangleMesh)
{
  const separate_case_t& c = GetParam();
  const std::vector<triangle_t> tris = c.make();
  testing::internal::CaptureStderr();
  triangle_soup_t from_mesh(make_soup_mesh(tris), c.t1, c.t2);
  const std::string mesh_messages = testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  triangle_soup_t direct(tris, c.t1, c.t2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), mesh_messages);
  expect_same_soup(direct, from_mesh);
  EXPECT_EQ(direct.nonmanifold_errors().size(), from_mesh.nonmanifold_errors().size());

  testing::internal::CaptureStderr();
  from_mesh.manifoldify(false);
  const std::string mesh_report = testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  direct.manifoldify(false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), mesh_report);
  expect_same_soup(direct, from_mesh);
}

TEST(SoupFromSeparateTriangles, JoinsExactRepeatsAndWeldsNearOnes)
{
  const triangle_t a{vec_t<3>(0, 0, 0), vec_t<3>(1, 0, 0), vec_t<3>(0, 1, 0)};
  const triangle_t b{vec_t<3>(1, 0, 0), vec_t<3>(1, 1, 0), vec_t<3>(0, 1 + 1e-10, 0)};
  EXPECT_EQ(triangle_soup_t({a, b}, 1e-8, 0.0).points.size(), 4u);
  EXPECT_EQ(triangle_soup_t({a, b}, 0.0, 0.0).points.size(), 5u);
  testing::internal::CaptureStderr();
  const std::size_t apart = triangle_soup_t({a, b}, -1.0, 0.0).points.size();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(apart, 6u);  // a negative weld distance joins nothing
}

INSTANTIATE_TEST_SUITE_P(Cases, SoupFromSeparateTriangles, testing::ValuesIn(separate_cases),
                         case_name<separate_case_t>);

}  // namespace
}  // namespace kerfwork
