// Meshes and cameras through a packet stream: a holder packet writes the
// camera and a reference to the mesh, which goes into its own packet.

#include "platform/basekit/io/read_context.h"
#include "platform/basekit/io/write_context.h"
#include "platform/geomkit/packet_file.h"
#include "testing/io_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace pf = zeGeom::packetFile;
constexpr const char* holderType = "test.holder";

// Input of write(). The mesh is borrowed and has to be set, because write() copies from it without
// a null check.
struct Holder {
  zeGeom::Camera camera;
  const zeGeom::CompactMesh* mesh = nullptr;
  // Optional: changes the mesh packet as written.
  std::function<void(zeGeom::CompactMesh&)> damage;
};

// Returns the whole stream as bytes, so a test can hand the result straight to ReadBack.
std::string write(const Holder& holder, double scale = 1.0, bool withVertexData = true)
{
  iotest::ByteSink sink;
  ioBufferedStreamOutput out;
  out.open(sink);
  ioSimplePacketRegistry registry(false);
  registry.supportedType(ioSimplePacketType(holderType, {}));
  pf::registerTypes(registry, nullptr);
  auto w = ioWriteContextAlloc(out, 3, registry);
  w->startFile();
  w->startPacket(holderType, &holder);
  w->startSubPacket();
  EXPECT_TRUE(pf::writeCamera(*w, holder.camera));
  // Damage goes into a copy, which leaves the caller's mesh intact for later comparison. The copy
  // lives until after endFile(), and its address is what both writeMesh() and writeReference() are
  // given, so the reference names the mesh that was written.
  zeGeom::CompactMesh written = *holder.mesh;
  if (holder.damage) holder.damage(written);
  EXPECT_TRUE(pf::writeMesh(*w, written, scale, withVertexData));
  EXPECT_TRUE(pf::writeMesh(*w, written, scale, withVertexData));  // stored once
  w->writeReference(&written);
  w->endSubPacket();
  w->endPacket();
  EXPECT_TRUE(w->endFile());
  out.close();
  return sink.bytes;
}

// Reads a whole stream in its constructor, and the tests then inspect the members. The holder
// handler captures this, so the object has to stay where it was constructed while the file is
// read.
struct ReadBack {
  explicit ReadBack(const std::string& bytes) : source(bytes)
  {
    in.open(source);
    // The context is made from the registry while that is still without types, because
    // registerTypes() needs the interface and the interface needs the context. All types are in
    // place before readFile() runs.
    context = ioReadContextAlloc(in, registry);
    geom = std::make_unique<pf::ReadInterface>(*context);
    pf::registerTypes(registry, geom.get());
    registry.supportedType(ioSimplePacketType(holderType, [this](ioClientReadContext&) {
      ioReadContext& r = *context;
      r.startSubPacket();
      // Camera first, then the mesh reference: the order in which write() puts them into the
      // sub-packet.
      cameraRead = geom->readCamera(camera);
      r.readReference(mesh);
      r.endSubPacket();
    }));
    ok = context->readFile(*geom);
  }
  // Members are destroyed in reverse order, so the interface goes before the context, and the
  // context before the stream, the source and the registry it was built on. Keep this order when
  // adding members.
  ioSimplePacketRegistry registry{true};
  iotest::ByteSource source;
  ioBufferedStreamInput in;
  std::unique_ptr<ioReadContext> context;
  std::unique_ptr<pf::ReadInterface> geom;
  zeGeom::Camera camera;
  // Not owned here. The interface holds the meshes it read, so this pointer is good only as long
  // as geom lives.
  zeGeom::CompactMesh* mesh = nullptr;
  bool cameraRead = false;
  bool ok = false;
};

// Vertex i is (i, i / 2, -1.25), and the strip 0, 1, 2, 3 covers the same two triangles as the
// triangle list. STs and line strips stay unset, so a round trip also has to keep absent data
// absent.
zeGeom::CompactMesh sample()
{
  zeGeom::CompactMesh mesh(4);
  for (int i = 0; i < 4; ++i) mesh.getVertices()[i] = zeLinear::PointFlt(float(i), 0.5f * float(i), -1.25f);
  mesh.resizeTriangles(2);
  mesh.getTriangle(0) = zeGeom::MeshTri(0, 1, 2);
  mesh.getTriangle(1) = zeGeom::MeshTri(2, 1, 3);
  mesh.resizeLines(1);
  mesh.getLines()[0] = zeGeom::MeshLine(0, 3);
  mesh.getTriStrips().lengths = {4};
  mesh.getTriStrips().indices = {0, 1, 2, 3};
  zeGeom::NormalFlt* normals = mesh.allocNormals();
  zeGeom::Rgba* colours = mesh.allocColours();
  zeLinear::Point2Flt* uvs = mesh.allocUVs();
  for (int i = 0; i < 4; ++i) {
    normals[i] = zeGeom::NormalFlt(0, 0, 1);
    colours[i] = {0.25f * float(i), 0.5f, 1, 1};
    // A third has no exact binary form, so the exact comparison in sameMesh() would notice a value
    // rounded on its way through the stream.
    uvs[i] = {float(i), 1.0f / 3.0f};
  }
  return mesh;
}

// Compares values exactly, without a tolerance, since a round trip at scale 1 should change
// nothing.
bool sameMesh(const zeGeom::CompactMesh& a, const zeGeom::CompactMesh& b)
{
  auto equalArrays = [](const auto* x, const auto* y, int n) {
    // An optional array missing on both sides counts as equal, and one missing on a single side as
    // different.
    if (!x || !y) return x == y;
    for (int i = 0; i < n; ++i)
      if (!(x[i] == y[i])) return false;
    return true;
  };
  const int nv = a.numVertices();
  bool sameTriangles = a.numTriangles() == b.numTriangles();
  // Equal counts are a condition of the loop, so b is never indexed past its own triangles. The
  // lines below are handled the same way.
  for (int i = 0; sameTriangles && i < a.numTriangles(); ++i)
    for (int k = 0; k < 3; ++k) sameTriangles = sameTriangles && a.getTriangle(i)[k] == b.getTriangle(i)[k];
  bool sameLines = a.numLines() == b.numLines();
  for (int i = 0; sameLines && i < a.numLines(); ++i)
    sameLines = a.getLines()[i][0] == b.getLines()[i][0] && a.getLines()[i][1] == b.getLines()[i][1];
  // The vertex counts are compared first: the && stops there when they differ, before the array
  // comparisons read nv elements from both meshes.
  return nv == b.numVertices() && equalArrays(a.getVertices(), b.getVertices(), nv) &&
         equalArrays(a.getNormals(), b.getNormals(), nv) && equalArrays(a.getUVs(), b.getUVs(), nv) &&
         equalArrays(a.getSTs(), b.getSTs(), nv) && equalArrays(a.getColours(), b.getColours(), nv) && sameTriangles &&
         sameLines && a.getTriStrips() == b.getTriStrips() && a.getLineStrips() == b.getLineStrips();
}

TEST(GeomPacketFile, MeshAndCameraRoundTrip)
{
  const zeGeom::CompactMesh mesh = sample();
  Holder holder;
  holder.mesh = &mesh;
  holder.camera.setWorldToEye(zeLinear::AffineMatrix().rotateX(0.3).translate(1, 2, 3));
  holder.camera.setFrustum(zeGeom::EyeSpaceFrustum(
      zeLinear::Range2d(zeLinear::Point2(-2, -1), zeLinear::Point2(2, 1)), zeLinear::Range1d(0.5, 100), true));
  holder.camera.setViewport(zeGeom::Viewport(1, 2, 640, 480));

  ReadBack back(write(holder));
  ASSERT_TRUE(back.ok);
  EXPECT_TRUE(back.cameraRead);
  EXPECT_TRUE(back.camera == holder.camera);
  ASSERT_NE(back.mesh, nullptr);
  EXPECT_TRUE(sameMesh(*back.mesh, mesh));
  // write() passes the same mesh to writeMesh() twice, so a single mesh here shows that the second
  // call added no further copy.
  EXPECT_EQ(back.geom->meshesRead().size(), 1u);
}

TEST(GeomPacketFile, ScaleAndVertexDataOptionsApply)
{
  const zeGeom::CompactMesh mesh = sample();
  Holder holder;
  holder.mesh = &mesh;
  ReadBack back(write(holder, 2.0, false));
  ASSERT_TRUE(back.ok);
  ASSERT_NE(back.mesh, nullptr);
  EXPECT_FALSE(back.mesh->hasNormals() || back.mesh->hasUVs() || back.mesh->hasColours());
  // Vertex 3 has x = 3 in sample(), and the scale of 2 makes it 6.
  EXPECT_EQ(back.mesh->getVertices()[3].x, 6.0f);
  EXPECT_EQ(back.mesh->numTriangles(), 2);
}

TEST(GeomPacketFile, DamagedMeshesReadAsNullReferences)
{
  using Damage = std::function<void(zeGeom::CompactMesh&)>;
  // Each case breaks one rule of sample(): index 4 where the four vertices are numbered 0 to 3, a
  // negative index, and a strip of length 5 over four indices.
  const std::vector<std::pair<const char*, Damage>> cases = {
      {"triangle index past the vertices", [](zeGeom::CompactMesh& m) { m.getTriangle(1) = zeGeom::MeshTri(0, 1, 4); }},
      {"negative line index", [](zeGeom::CompactMesh& m) { m.getLines()[0] = zeGeom::MeshLine(-1, 0); }},
      {"strip lengths beyond the indices", [](zeGeom::CompactMesh& m) { m.getTriStrips().lengths = {5}; }},
  };
  const zeGeom::CompactMesh mesh = sample();
  for (const auto& [name, damage] : cases) {
    SCOPED_TRACE(name);
    Holder holder;
    holder.mesh = &mesh;
    holder.damage = damage;
    ReadBack back(write(holder));
    // A bad mesh does not fail the file: reading succeeds and only the reference to that mesh
    // comes back null.
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(back.mesh, nullptr);
    EXPECT_EQ(back.geom->meshesRead().size(), 1u);  // released with the interface
  }
}

}  // namespace
