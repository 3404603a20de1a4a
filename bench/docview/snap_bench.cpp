// One snap per cursor position (hit test, gathering, the mesh item's distance
// test and its result) over a million-triangle grid, against CGAL's
// AABB_tree first_intersection on the same triangles and the same pixel rays
// (tree built once, outside the timing; likewise one snap before the timing
// builds the hit test's and the mesh item's ray indexes). Compare
// docview_snap_* with cgal_snap_rays_*; the goal is under 5 ms per position.

#include "docview/draw/snap_client.h"
#include "platform/appshell/drawing_services.h"
#include "platform/appshell/session.h"

#include "docmodel/core/camera.h"
#include "docmodel/core/create_functions.h"
#include "docmodel/core/document.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/object.h"

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

// This counts vertices along a side, so there are 707 quads along it and exactly 999,698
// triangles.
constexpr int side = 708;  // 2 * 707 * 707 ≈ 1,000,000 triangles over [-3.5, 3.5]^2

const ze::Reference<zeGeom::CompactMesh>& snapGrid()
{
  static const ze::Reference<zeGeom::CompactMesh> mesh = [] {
    ze::Reference<zeGeom::CompactMesh> m = new zeGeom::CompactMesh(side * side);
    // Dividing by side - 1 puts the last vertex at -3.5 + 707 * 7 / 707 = 3.5, up to float
    // rounding.
    const float step = 7.0f / (side - 1);
    for (int i = 0; i < side; ++i)
      for (int j = 0; j < side; ++j)
        m->getVertices()[i * side + j] = {-3.5f + i * step, -3.5f + j * step, 0.1f * std::sin(i * 0.05f)};
    m->resizeTriangles(2 * (side - 1) * (side - 1));
    int t = 0;
    for (int i = 0; i + 1 < side; ++i)
      for (int j = 0; j + 1 < side; ++j) {
        // For i = j = 0, a = 0 and b = 708, giving (0, 708, 709) and (0, 709, 1). The loops stop
        // one short of side, so b + 1 stays inside the vertex array.
        const int a = i * side + j, b = a + side;
        m->getTriangle(t++) = {a, b, b + 1};
        m->getTriangle(t++) = {a, b + 1, a + 1};
      }
    return m;
  }();
  return mesh;
}

// Holds 64 positions with both coordinates between 20 and 80, drawn once from a fixed seed. Both
// benchmarks step through the list from its start, so their results counters can be compared.
const std::vector<zeLinear::Point2>& cursors()
{
  static const std::vector<zeLinear::Point2> points = [] {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> at(20, 80);
    std::vector<zeLinear::Point2> p(64);
    for (auto& q : p) q = {at(rng), at(rng)};
    return p;
  }();
  return points;
}

void docview_snap_mesh_item(benchmark::State& state)
{
  voQUI::Session session;
  session.newDocument();
  auto services = std::make_unique<voQUI::DrawingServices>(session);
  services->usePickCamera();
  session.transaction([&] {
    voDMD::Mesh* mesh = voDMD::createMesh();
    voDMD::TypedMod<voDMD::Mesh> mod(mesh);
    mesh->addSubMesh(new zeGeom::CompactMesh(*snapGrid()));
    mod.send();
    session.document()->addObject(mesh->owner());
  });
  services->documentDraw().draw();
  {
    // The inner block ends the client's life before services.reset() below.
    voDMG::SnapClient client{voGR::HitTestConfig()};
    client.snap(cursors()[0]);  // indexes the meshes on first use
    int results = 0;
    std::size_t at = 0;
    for (auto _ : state) {
      results += client.snap(cursors()[at++ % cursors().size()]) ? 1 : 0;
    }
    // This is the share of passes that gave a snap, from 0 to 1. The library picks the number of
    // passes, so unless both counts are multiples of 64 the two benchmarks' shares can differ
    // slightly even when their answers agree.
    state.counters["results"] = results / static_cast<double>(state.iterations());
  }
  services.reset();
}
BENCHMARK(docview_snap_mesh_item)->Unit(benchmark::kMillisecond);

using K = CGAL::Simple_cartesian<double>;
using Triangles = std::vector<K::Triangle_3>;
using Primitive = CGAL::AABB_triangle_primitive<K, Triangles::const_iterator>;
using Tree = CGAL::AABB_tree<CGAL::AABB_traits<K, Primitive>>;

void cgal_snap_rays_aabb_tree(benchmark::State& state)
{
  const zeGeom::CompactMesh& m = *snapGrid();
  // The tree's primitives hold iterators into this vector, so it must outlive the tree and must
  // not grow once the tree has been constructed.
  Triangles triangles;
  triangles.reserve(static_cast<std::size_t>(m.numTriangles()));
  const auto pt = [&](int v) {
    const zeLinear::PointFlt& p = m.getVertices()[v];
    return K::Point_3(p.x, p.y, p.z);
  };
  for (int i = 0; i < m.numTriangles(); ++i) {
    const zeGeom::MeshTri& tri = m.getTriangle(i);
    triangles.emplace_back(pt(tri[0]), pt(tri[1]), pt(tri[2]));
  }
  Tree tree(triangles.begin(), triangles.end());
  // CGAL would otherwise build the tree on the first query, inside the timed loop.
  tree.build();
  // This camera is set by hand where the other benchmark calls usePickCamera(). The comparison
  // holds only while both give the same ray for a pixel, so a change to one needs the same change
  // to the other.
  zeGeom::Camera camera;
  camera.setWorldToEye(zeLinear::Point(0, 0, 0), zeLinear::Point(0, 0, 10), zeLinear::Normal(0, 1, 0));
  camera.setFrustum(zeGeom::EyeSpaceFrustum({{-5, -5}, {5, 5}}, {1, 50}, false));
  camera.setViewport({0, 0, 100, 100});
  int hits = 0;
  std::size_t at = 0;
  for (auto _ : state) {
    const zeLinear::Line ray = camera.getWorldSpaceRay(cursors()[at++ % cursors().size()]);
    const zeLinear::Vector d = ray.direction.vector();
    // A Ray_3 runs one way from its origin, so triangles behind it do not count. A miss gives an
    // empty optional and adds 0.
    hits += tree.first_intersection(K::Ray_3(K::Point_3(ray.origin.x, ray.origin.y, ray.origin.z), K::Vector_3(d.x, d.y, d.z)))
                .has_value();
  }
  state.counters["results"] = hits / static_cast<double>(state.iterations());
}
BENCHMARK(cgal_snap_rays_aabb_tree)->Unit(benchmark::kMillisecond);

}  // namespace
