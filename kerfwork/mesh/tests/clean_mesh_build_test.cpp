// build_clean_mesh writes the half-edge structure of a clean surface
// straight into the mesh: it must be exactly what OpenMesh's face insertion
// makes of the same faces in the same order (edge numbers, next and previous
// links, outgoing half-edges of vertices, statuses), whatever the order, with
// open and closed fans, holes and several parts; and it must decline, with
// the mesh untouched, whatever is not clean.
#include "kerfwork/base/log.h"
#include "kerfwork/mesh/clean_mesh_build.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kerfwork {
namespace {

struct surface_t {
  std::vector<vec_t<3>> points;
  std::vector<int> corners;  // three per face
};

// A torus of nu by nv quads, two triangles each, its points numbered row by
// row; `keep(i, j)` chooses the quads made.
template <typename Keep>
surface_t torus(int nu, int nv, Keep keep, double shift = 0)
{
  surface_t s;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const double u = 2 * std::numbers::pi * i / nu, v = 2 * std::numbers::pi * j / nv;
      s.points.emplace_back(shift + (3 + std::cos(v)) * std::cos(u), (3 + std::cos(v)) * std::sin(u), std::sin(v));
    }
  const auto at = [&](int i, int j) { return (i % nu) * nv + j % nv; };
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j)
      if (keep(i, j))
        s.corners.insert(s.corners.end(),
                         {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
  return s;
}

surface_t closed_torus(int nu, int nv)
{
  return torus(nu, nv, [](int, int) { return true; });
}

// The faces in a pseudo-random order, each starting at a pseudo-random corner.
surface_t shuffled(surface_t s, std::uint64_t seed)
{
  const std::size_t faces = s.corners.size() / 3;
  const auto random = [&] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return seed >> 33;
  };
  for (std::size_t f = faces; f > 1; --f) {
    const std::size_t g = random() % f;
    for (int k = 0; k < 3; ++k)
      std::swap(s.corners[3 * (f - 1) + k], s.corners[3 * g + k]);
  }
  for (std::size_t f = 0; f < faces; ++f)
    std::rotate(s.corners.begin() + 3 * f, s.corners.begin() + 3 * f + random() % 3, s.corners.begin() + 3 * f + 3);
  return s;
}

// Two surfaces as one, the second's faces interleaved with the first's.
surface_t interleaved(const surface_t& a, const surface_t& b)
{
  surface_t s = a;
  s.points.insert(s.points.end(), b.points.begin(), b.points.end());
  s.corners.clear();
  const int offset = int(a.points.size());
  for (std::size_t f = 0; 3 * f < std::max(a.corners.size(), b.corners.size()); ++f) {
    if (3 * f < a.corners.size())
      s.corners.insert(s.corners.end(), a.corners.begin() + 3 * f, a.corners.begin() + 3 * f + 3);
    if (3 * f < b.corners.size())
      for (int k = 0; k < 3; ++k)
        s.corners.push_back(b.corners[3 * f + k] + offset);
  }
  return s;
}

// The mesh as lines of numbers: every vertex, half-edge and face link and
// every status.
std::vector<std::string> structure(const mesh_t& mesh)
{
  std::vector<std::string> lines;
  const auto line = [&](auto... values) {
    std::ostringstream out;
    ((out << values << ' '), ...);
    lines.push_back(out.str());
  };
  line("sizes", mesh.n_vertices(), mesh.n_edges(), mesh.n_faces());
  for (mesh_t::VertexHandle v : mesh.all_vertices())
    line('v', v.idx(), vertex_point(mesh, v)[0], mesh.halfedge_handle(v).idx(), mesh.status(v).bits());
  for (mesh_t::HalfedgeHandle h : mesh.all_halfedges())
    line('h', h.idx(), mesh.to_vertex_handle(h).idx(), mesh.face_handle(h).idx(), mesh.next_halfedge_handle(h).idx(),
         mesh.prev_halfedge_handle(h).idx(), mesh.status(h).bits());
  for (mesh_t::EdgeHandle e : mesh.all_edges())
    line('e', e.idx(), mesh.status(e).bits());
  for (mesh_t::FaceHandle f : mesh.all_faces())
    line('f', f.idx(), mesh.halfedge_handle(f).idx(), mesh.status(f).bits());
  return lines;
}

// The first line where the two differ, or "" when none does.
std::string first_difference(const std::vector<std::string>& built, const std::vector<std::string>& inserted)
{
  for (std::size_t i = 0; i < std::min(built.size(), inserted.size()); ++i)
    if (built[i] != inserted[i])
      return "built '" + built[i] + "', inserted '" + inserted[i] + "'";
  return built.size() == inserted.size() ? "" : "different lengths";
}

mesh_t inserted_by_openmesh(const surface_t& s)
{
  std::vector<test::tri_indices_t> triangles;
  for (std::size_t k = 0; k < s.corners.size(); k += 3)
    triangles.push_back({s.corners[k], s.corners[k + 1], s.corners[k + 2]});
  return test::make_mesh(s.points, triangles);
}

struct quiet_log_t {
  std::ostringstream out, err;
  quiet_log_t() { set_log_streams(&out, &err); }
  ~quiet_log_t() { set_log_streams(nullptr, nullptr); }
};

TEST(CleanMeshBuild, MatchesOpenMeshFaceInsertionInAnyOrder)
{
  // Quads left out far apart: holes whose corners each keep one open fan.
  const auto holes = [](int i, int j) { return i % 5 != 2 || j % 4 != 1; };
  // Half a torus: a tube with two boundary loops.
  const auto tube = [](int i, int) { return i < 9; };
  const std::vector<std::pair<const char*, surface_t>> cases = {
    {"closed", closed_torus(24, 12)},
    {"holes", torus(25, 12, holes)},
    {"tube", torus(18, 10, tube)},
    {"two parts", interleaved(closed_torus(12, 8), torus(15, 8, holes, 10.0))},
    {"one face", {{vec_t<3>(0, 0, 0), vec_t<3>(1, 0, 0), vec_t<3>(0, 1, 0)}, {0, 1, 2}}},
  };
  const quiet_log_t quiet;
  for (const auto& [name, surface] : cases)
    for (std::uint64_t seed = 0; seed < 6; ++seed) {
      // Seed 0 keeps the faces in row order, where each face meets the last.
      const surface_t s = seed == 0 ? surface : shuffled(surface, seed);
      mesh_t built;
      ASSERT_TRUE(build_clean_mesh(s.points, s.corners, 1e-9, built)) << name << " seed " << seed;
      EXPECT_EQ(first_difference(structure(built), structure(inserted_by_openmesh(s))), "")
        << name << " seed " << seed;
    }
}

TEST(CleanMeshBuild, DeclinesWhatIsNotCleanAndLeavesTheMeshEmpty)
{
  surface_t flipped = closed_torus(8, 6);
  std::swap(flipped.corners[10], flipped.corners[11]);
  surface_t fin = closed_torus(8, 6);
  fin.points.emplace_back(0, 0, 9);
  fin.corners.insert(fin.corners.end(), {fin.corners[0], fin.corners[1], int(fin.points.size()) - 1});
  surface_t duplicate = closed_torus(8, 6);
  duplicate.corners.insert(duplicate.corners.end(), {duplicate.corners[3], duplicate.corners[4], duplicate.corners[5]});
  surface_t degenerate = closed_torus(8, 6);
  degenerate.corners.insert(degenerate.corners.end(), {1, 2, 2});
  // Two holes meeting at one corner: that corner has two open fans.
  const surface_t pinched = torus(8, 6, [](int i, int j) { return !(i == 2 && j == 2) && !(i == 3 && j == 3); });
  // A boundary edge with a corner of another triangle just beside it.
  const surface_t cracked = {{vec_t<3>(0, 0, 0), vec_t<3>(2, 0, 0), vec_t<3>(0, 1, 0), vec_t<3>(1, -1e-7, 0),
                              vec_t<3>(1.5, -1, 0), vec_t<3>(0.5, -1, 0)},
                             {0, 1, 2, 3, 5, 4}};
  const std::vector<std::pair<const char*, surface_t>> cases = {
    {"flipped", flipped},       {"fin", fin},         {"duplicate", duplicate},
    {"degenerate", degenerate}, {"pinched", pinched}, {"cracked", cracked},
  };
  const quiet_log_t quiet;
  for (const auto& [name, s] : cases) {
    mesh_t out;
    EXPECT_FALSE(build_clean_mesh(s.points, s.corners, 1e-3, out)) << name;
    EXPECT_EQ(out.n_vertices() + out.n_faces(), 0u) << name;
  }
}

}  // namespace
}  // namespace kerfwork
