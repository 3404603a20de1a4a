// The resolved meshes pinned: each input below goes through the whole chain
// and its result is reduced to one 64-bit digest of every vertex (deleted
// flag, position bits, colour) and every face (deleted flag, corner indices)
// in handle order. The recorded values come from the chain as it stood
// before it was tuned for speed; a change that moves one vertex by one bit,
// renumbers one element or keeps one more face changes a digest.

#include "kerfwork/intersect/loop_splitting.h"
#include "kerfwork/intersect/perturbation.h"
#include "kerfwork/intersect/resolve_intersections.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/levelset/tests/shapes.h"

#include "testing/fnv_digest.h"
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>

namespace kerfwork {
namespace {

using digest_t = quillon::test::Fnv1aDigest;

std::uint64_t mesh_digest(const mesh_t& mesh)
{
  digest_t h;
  h.add(std::uint64_t(mesh.n_vertices()));
  h.add(std::uint64_t(mesh.n_faces()));
  for (mesh_t::VertexHandle v : mesh.all_vertices()) {
    h.add(std::uint64_t(mesh.status(v).deleted()));
    const mesh_t::Point& p = mesh.point(v);
    for (int k = 0; k < 3; ++k)
      h.add(double(p[k]));
    if (mesh.has_vertex_colors()) {
      const mesh_t::Color& c = mesh.color(v);
      h.add(std::uint64_t(c[0]) | std::uint64_t(c[1]) << 8 | std::uint64_t(c[2]) << 16);
    }
  }
  for (mesh_t::FaceHandle f : mesh.all_faces()) {
    h.add(std::uint64_t(mesh.status(f).deleted()));
    for (mesh_t::VertexHandle v : mesh.fv_range(f))
      h.add(std::uint64_t(v.idx()));
  }
  return h.value();
}

// A torus about the z axis through `centre`, radii R and r, nu x nu / 2
// quads cut into outward triangles. With r > R it crosses itself near the
// axis.
mesh_t torus(int nu, double R, double r, const vec_t<3>& centre)
{
  const int nv = nu / 2;
  std::vector<vec_t<3>> p;
  std::vector<test::tri_indices_t> f;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const double u = 2 * std::numbers::pi * i / nu, v = 2 * std::numbers::pi * j / nv;
      p.push_back(centre + vec_t<3>((R + r * std::cos(v)) * std::cos(u), (R + r * std::cos(v)) * std::sin(u),
                                    r * std::sin(v)));
    }
  const auto at = [&](int i, int j) { return (i % nu) * nv + j % nv; };
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      f.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      f.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return test::make_mesh(p, f);
}

mesh_t two_tori(int nu)
{
  mesh_t mesh = torus(nu, 3, 1, vec_t<3>(0, 0, 0));
  append_mesh(mesh, torus(nu, 3, 1, vec_t<3>(0.71, 0.43, 0.29)));
  return mesh;
}

TEST(ResolveIntersectionsDigest, ResultsAreUnchanged)
{
  struct row {
    const char* name;
    std::function<mesh_t()> make;
    std::uint64_t digest;
  };
  const std::vector<row> rows = {
    {"two tori, 576 triangles each", [] { return two_tori(24); }, 0x6ba72f6072e5e373ull},
    {"two tori, 5000 triangles each", [] { return two_tori(70); }, 0x7bbaa4cb3614c374ull},
    {"self-crossing spindle torus", [] { return torus(40, 1, 1.3, vec_t<3>(0, 0, 0)); }, 0xbf894a78aacc4ef9ull},
    {"crossing spheres",
     [] {
       mesh_t mesh = test::icosphere(3, 1.0, vec_t<3>(0, 0, 0));
       append_mesh(mesh, test::icosphere(2, 0.8, vec_t<3>(0.9, 0.31, 0.17)));
       return mesh;
     },
     0x7ced67aaa1a0cf88ull},
    {"boxes with coplanar bottoms", [] { return test::offset_boxes({vec_t<3>(0.5, 0.3, 0)}); }, 0x6d48fa98d0c32c1full},
    {"gridded cube and a box sharing its top and bottom planes",
     [] {
       mesh_t mesh = test::grid_cube(4);
       add_box(mesh, vec_t<3>(1.2, 0.4, 0.5), vec_t<3>(1, 0.5, 1), mesh_t::Color(0, 0, 0));
       return mesh;
     },
     0xe0aec6dc338ad26dull},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mesh_t mesh = r.make();
    resolve_intersections(mesh, 0, false);
    EXPECT_TRUE(test::is_closed_manifold(mesh));
    const std::uint64_t d = mesh_digest(mesh);
    if (d != r.digest)
      std::printf("%s: 0x%016" PRIx64 "\n", r.name, d);
    EXPECT_EQ(d, r.digest);
  }
}

// The perturbation alone pinned on inputs that keep it correcting: two tori
// a hair apart (every vertex beside a face of the other, every edge beside
// its twin), grid cubes sharing faces, and boxes on one plane. The digest is
// the moved mesh's (vertex positions and faces); the recorded values come
// from the perturbation as it stood before its first verdicts were taken by
// face pairs.
TEST(ResolveIntersectionsDigest, PerturbedMeshesAreUnchanged)
{
  struct row {
    const char* name;
    std::function<mesh_t()> make;
    std::uint64_t digest;
  };
  const std::vector<row> rows = {
    {"two tori a hair apart",
     [] {
       mesh_t mesh = torus(24, 3, 1, vec_t<3>(0, 0, 0));
       append_mesh(mesh, torus(24, 3, 1, vec_t<3>(1e-7, 1e-7, 0)));
       return mesh;
     },
     0x226c95365236af1full},
    {"two gridded cubes sharing a face",
     [] {
       mesh_t mesh = test::grid_cube(3);
       mesh_t other = test::grid_cube(3);
       translate_mesh(other, vec_t<3>(1, 0.25, 0));
       append_mesh(mesh, other);
       return mesh;
     },
     0x9fdc51cdd62ec5fbull},
    {"boxes with coplanar bottoms", [] { return test::offset_boxes({vec_t<3>(0.5, 0.3, 0), vec_t<3>(0.2, 0.6, 0)}); },
     0x0626117a65739971ull},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mesh_t mesh = r.make();
    const double L = length(mesh_bounding_box(mesh).dims());
    const std::vector<vec_t<3>> before = test::vertex_positions(mesh);
    perturb_degeneracies(mesh, 0.01 * (1e-6 * L), 1e-6 * L);
    EXPECT_NE(test::vertex_positions(mesh), before);
    const std::uint64_t d = mesh_digest(mesh);
    if (d != r.digest)
      std::printf("%s: 0x%016" PRIx64 "\n", r.name, d);
    EXPECT_EQ(d, r.digest);
  }
}

// The mesh union pinned: combine_meshes of two tori through each other (the
// second's vertices numbered as its faces first reach them) and of a sphere
// and a torus. The recorded values come from the union as it stood before
// its vertex map became a vector.
TEST(ResolveIntersectionsDigest, CombinedMeshesAreUnchanged)
{
  const mesh_t a = torus(24, 3, 1, vec_t<3>(0, 0, 0)), b = torus(24, 3, 1, vec_t<3>(0.71, 0.43, 0.29));
  const mesh_t sphere = test::icosphere(3, 1.5, vec_t<3>(3, 0.2, 0.1));
  const std::uint64_t tori = mesh_digest(combine_meshes(a, b, 0));
  const std::uint64_t torus_sphere = mesh_digest(combine_meshes(sphere, a, 0));
  EXPECT_EQ(tori, 0x7787ce1b65265a49ull);
  EXPECT_EQ(torus_sphere, 0x66949c6bf7472a5bull);
}

}  // namespace
}  // namespace kerfwork
