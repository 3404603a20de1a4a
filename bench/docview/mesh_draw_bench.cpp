// The mesh draw's emission of a million-triangle sub-mesh (copy, normals,
// adjacency, strips of at most 128) against OpenMesh's update_normals and
// StripifierT on the same mesh, in the same run; then the same emission after
// a selection change (the draw keeps its prepared copy), and a hit test with
// two keys per cursor position. Compare the docview_* and openmesh_* lines.

#include "docview/draw/selectors.h"
#include "platform/appshell/drawing_services.h"
#include "platform/appshell/session.h"

#include "docmodel/core/create_functions.h"
#include "docmodel/core/document.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/object.h"

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <OpenMesh/Tools/Utils/StripifierT.hh>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int nu = 1000, nv = 500;  // 2 * nu * nv = 1,000,000 triangles

// A gently waved grid over [0, 10] x [0, 5].
const zeGeom::CompactMesh& grid()
{
  static const ze::Reference<zeGeom::CompactMesh> mesh = [] {
    ze::Reference<zeGeom::CompactMesh> m = new zeGeom::CompactMesh((nu + 1) * (nv + 1));
    // Both loops include their upper bound, since 1000 x 500 quads need 1001 x 501 = 501,501
    // vertices. Vertices with the same i lie next to each other in the array, which the index
    // arithmetic below relies on.
    for (int i = 0; i <= nu; ++i)
      for (int j = 0; j <= nv; ++j)
        m->getVertices()[i * (nv + 1) + j] = {i * 0.01f, j * 0.01f, 0.1f * static_cast<float>(std::sin(i * 0.05))};
    m->resizeTriangles(2 * nu * nv);
    int t = 0;
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) {
        // a is the quad's corner at (i, j) and b its neighbour at i + 1, 501 vertices later. For i
        // = 1, j = 2, a = 503 and b = 1004, giving (503, 1004, 1005) and (503, 1005, 504). Both
        // wind counter-clockwise seen from +z and share the diagonal from a to b + 1.
        const int a = i * (nv + 1) + j, b = a + nv + 1;
        m->getTriangle(t++) = {a, b, b + 1};
        m->getTriangle(t++) = {a, b + 1, a + 1};
      }
    return m;
  }();
  return *mesh;
}

struct Shell {
  voQUI::Session session;
  std::unique_ptr<voQUI::DrawingServices> services;
  voDMD::Object* object = nullptr;

  Shell()
  {
    session.newDocument();
    services = std::make_unique<voQUI::DrawingServices>(session);
    session.transaction([&] {
      voDMD::Mesh* mesh = voDMD::createMesh();
      voDMD::TypedMod<voDMD::Mesh> mod(mesh);
      // The document gets a copy, so the static grid stays as built for the other benchmarks.
      mesh->addSubMesh(new zeGeom::CompactMesh(grid()));
      mod.send();
      object = mesh->owner();
      session.document()->addObject(object);
    });
    services->documentDraw().draw();
  }
  // The services were built on the session and are released before it. Declaring them after the
  // session gives the same order, so keep both.
  ~Shell() { services.reset(); }
};

void docview_mesh_draw_first(benchmark::State& state)
{
  Shell shell;
  for (auto _ : state) {
    shell.services->documentDraw().resetDraw(shell.object);  // a fresh draw prepares its copy again
    shell.services->documentDraw().draw();
  }
}
BENCHMARK(docview_mesh_draw_first)->Unit(benchmark::kMillisecond)->Iterations(3);

void docview_mesh_draw_after_selection(benchmark::State& state)
{
  Shell shell;
  voDMG::SelectionSet& selection = shell.services->selection();
  for (auto _ : state) {
    // Toggling changes the selection before the draw, so the reported time is a mean over draws
    // with the object selected and draws with nothing selected.
    if (selection.empty())
      voDMG::ObjectSelector(selection).add(shell.object);
    else
      selection.clear();
    shell.services->documentDraw().draw();
  }
}
BENCHMARK(docview_mesh_draw_after_selection)->Unit(benchmark::kMillisecond);

void docview_hit_test_two_keys(benchmark::State& state)
{
  Shell shell;
  shell.services->usePickCamera();
  voDMG::DocumentHitTester& tester = shell.services->hitTester();
  // The callback ignores what it is given. client is declared after shell, so it is destroyed
  // while the services still exist.
  zeRTB::SignalBase client;
  client.addCallback(tester.sigHitsChanged(voGR::HitTestConfig(), false),
                     [](const voDMG::DocumentHitTester::Records&, voDMG::DocumentHitTester::EventType) {});
  // The fixed seed repeats the same cursor sequence from run to run. Braces evaluate left to
  // right, so x is drawn before y.
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> at(50, 100);
  for (auto _ : state)
    tester.hitTest({at(rng), at(rng)}, voDMG::DocumentHitTester::Hover);
}
BENCHMARK(docview_hit_test_two_keys)->Unit(benchmark::kMicrosecond);

using OMesh = OpenMesh::TriMesh_ArrayKernelT<>;

void openmesh_normals_and_strips(benchmark::State& state)
{
  const zeGeom::CompactMesh& source = grid();
  for (auto _ : state) {
    // A new mesh is built per pass with the clock stopped. The normals requested below are
    // therefore allocated afresh, and that allocation is part of the measured time.
    state.PauseTiming();
    auto mesh = std::make_unique<OMesh>();
    std::vector<OMesh::VertexHandle> vertices;
    vertices.reserve(static_cast<std::size_t>(source.numVertices()));
    for (int v = 0; v < source.numVertices(); ++v) {
      const zeLinear::PointFlt& p = source.getVertices()[v];
      vertices.push_back(mesh->add_vertex(OMesh::Point(p.x, p.y, p.z)));
    }
    for (int t = 0; t < source.numTriangles(); ++t) {
      const zeGeom::MeshTri& tri = source.getTriangle(t);
      mesh->add_face(vertices[tri[0]], vertices[tri[1]], vertices[tri[2]]);
    }
    state.ResumeTiming();
    // Both kinds are requested before update_normals, which updates just those the mesh has. The
    // vertex normals are computed from the face normals.
    mesh->request_face_normals();
    mesh->request_vertex_normals();
    mesh->update_normals();
    OpenMesh::StripifierT<OMesh> stripifier(*mesh);
    benchmark::DoNotOptimize(stripifier.stripify());
    state.PauseTiming();
    mesh.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(openmesh_normals_and_strips)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
