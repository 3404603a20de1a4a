/*
 * Stores meshes and cameras as arrays of doubles with a few ints and a bool, and reads them back
 * in the same order. writeMesh and readMeshBody mirror each other: vertices, a mask, the
 * per-vertex arrays the mask announces, triangles, lines, then two strip sequences. Nothing
 * written here names an array, so the order is the format and both sides must change together.
 * Reading enters through the callback set in registerTypes, which runs readMesh; counts and
 * indices are checked before a mesh is bound.
 */
#include "platform/geomkit/packet_file.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace zeGeom::packetFile {

namespace {

using Doubles = ze::vector<double>;

// Every array is stored as one array of doubles, `width` numbers per item:
// floats and ints survive exactly.
template <class T, int W, class Get>
bool writeItems(ioWriteContext& w, const T* items, std::size_t n, Get get)
{
  // Items are laid end to end, so two vertices of width 3 become six doubles, and number k of item
  // i sits at i * W + k. The read side indexes by the same rule.
  Doubles flat;
  flat.reserve(n * W);
  for (std::size_t i = 0; i < n; ++i)
    for (int k = 0; k < W; ++k) flat.push_back(get(items[i], k));
  return w.writeDoubles(flat.data(), flat.size());
}

// Reads an array written by writeItems; false unless it holds whole items.
template <int W>
bool readItems(ioReadContext& r, Doubles& flat, std::size_t& n)
{
  // A remainder means a cut or foreign array: seven numbers at width 3 are refused rather than
  // read as two items and a leftover.
  if (!r.readDoubleArray(flat) || flat.size() % W != 0) return false;
  n = flat.size() / W;
  return true;
}

bool isIndex(double v, int numVertices)
{
  // The range tests must come before the cast, because converting a double that int cannot hold is
  // undefined. NaN fails the first comparison, and 2.5 fails the last one since it truncates to 2.
  return v >= 0 && v < numVertices && v == static_cast<double>(static_cast<int>(v));
}

bool intsFrom(const Doubles& flat, ze::vector<int>& out, int bound)
{
  out.clear();
  for (double v : flat) {
    // On failure out keeps the values accepted so far, so a caller must drop it when the answer is
    // false.
    if (!isIndex(v, bound)) return false;
    out.push_back(static_cast<int>(v));
  }
  return true;
}

bool lengthsFrom(const Doubles& flat, ze::vector<int>& out, std::size_t total)
{
  out.clear();
  std::size_t sum = 0;
  for (double v : flat) {
    if (!isIndex(v, std::numeric_limits<int>::max())) return false;
    out.push_back(static_cast<int>(v));
    sum += static_cast<std::size_t>(v);
  }
  // The lengths have to use up the index array exactly: lengths 4 and 3 fit seven indices and no
  // other count. This keeps code that walks the strips by their lengths inside the array.
  return sum == total;
}

bool writeSequence(ioWriteContext& w, const MeshSequence& s)
{
  auto asIs = [](int v, int) { return double(v); };
  return writeItems<int, 1>(w, s.lengths.data(), s.lengths.size(), asIs) &&
         writeItems<int, 1>(w, s.indices.data(), s.indices.size(), asIs);
}

bool readSequence(ioReadContext& r, MeshSequence& s, int numVertices)
{
  Doubles lengths, indices;
  std::size_t n = 0;
  // The lengths come first in the stream but are checked last, because their sum is compared with
  // the number of indices already accepted.
  return readItems<1>(r, lengths, n) && readItems<1>(r, indices, n) && intsFrom(indices, s.indices, numVertices) &&
         lengthsFrom(lengths, s.lengths, s.indices.size());
}

// These bits are written to the file as the mask, so their values are part of the format and must
// stay distinct powers of two.
enum VertexData : std::int32_t { Normals = 1, UVs = 2, STs = 4, Colours = 8 };

float f(double v) { return static_cast<float>(v); }

// An optional per-vertex array: present when its bit is set; then exactly
// one item per vertex.
template <class T, int W, class Set>
bool readVertexArray(ioReadContext& r, std::int32_t mask, std::int32_t bit, int numVertices, T* (*alloc)(CompactMesh&),
                     CompactMesh& mesh, Set set)
{
  // An absent array is a success and must consume nothing, or the arrays after it would be read
  // from the wrong place.
  if (!(mask & bit)) return true;
  Doubles flat;
  std::size_t n = 0;
  if (!readItems<W>(r, flat, n) || n != static_cast<std::size_t>(numVertices)) return false;
  // Allocated only after the count matched, so the loop below cannot write past the mesh's
  // vertices.
  T* items = alloc(mesh);
  for (std::size_t i = 0; i < n; ++i) set(items[i], &flat[i * W]);
  return true;
}

bool readMeshBody(ioReadContext& r, CompactMesh& mesh)
{
  Doubles flat;
  std::size_t numVertices = 0;
  if (!readItems<3>(r, flat, numVertices) || numVertices > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return false;
  const int nv = static_cast<int>(numVertices);
  // Everything is read into a local mesh and swapped into the caller's at the very end; any
  // earlier return leaves the caller's mesh as it was.
  CompactMesh made(nv);
  for (int i = 0; i < nv; ++i)
    made.getVertices()[i] = zeLinear::PointFlt(f(flat[3 * i]), f(flat[3 * i + 1]), f(flat[3 * i + 2]));

  std::int32_t mask = 0;
  if (!r.readInt32(mask)) return false;
  // The && chain reads the arrays in the order writeMesh stores them and stops at the first
  // failure.
  const bool vertexData =
      readVertexArray<NormalFlt, 3>(r, mask, Normals, nv, [](CompactMesh& m) { return m.allocNormals(); }, made,
                                    [](NormalFlt& n, const double* v) { n = NormalFlt(f(v[0]), f(v[1]), f(v[2])); }) &&
      readVertexArray<zeLinear::Point2Flt, 2>(r, mask, UVs, nv, [](CompactMesh& m) { return m.allocUVs(); }, made,
                                              [](zeLinear::Point2Flt& p, const double* v) { p = {f(v[0]), f(v[1])}; }) &&
      readVertexArray<zeLinear::Point2Flt, 2>(r, mask, STs, nv, [](CompactMesh& m) { return m.allocSTs(); }, made,
                                              [](zeLinear::Point2Flt& p, const double* v) { p = {f(v[0]), f(v[1])}; }) &&
      readVertexArray<Rgba, 4>(r, mask, Colours, nv, [](CompactMesh& m) { return m.allocColours(); }, made,
                               [](Rgba& c, const double* v) { c = {f(v[0]), f(v[1]), f(v[2]), f(v[3])}; });
  if (!vertexData) return false;

  std::size_t n = 0;
  ze::vector<int> ints;
  // Checking against nv here means that every corner stored below names an existing vertex; with
  // no vertices, any index at all is refused.
  if (!readItems<3>(r, flat, n) || !intsFrom(flat, ints, nv)) return false;
  made.resizeTriangles(static_cast<int>(n));
  for (std::size_t i = 0; i < n; ++i) made.getTriangle(int(i)) = MeshTri(ints[3 * i], ints[3 * i + 1], ints[3 * i + 2]);
  if (!readItems<2>(r, flat, n) || !intsFrom(flat, ints, nv)) return false;
  made.resizeLines(static_cast<int>(n));
  for (std::size_t i = 0; i < n; ++i) made.getLines()[i] = MeshLine(ints[2 * i], ints[2 * i + 1]);
  if (!readSequence(r, made.getTriStrips(), nv) || !readSequence(r, made.getLineStrips(), nv)) return false;
  mesh.swap(made);
  return true;
}

}  // namespace

void registerTypes(ioSimplePacketRegistry& registry, ReadInterface* ri)
{
  // The callback captures ri as a plain pointer, so the interface must still exist whenever the
  // registry runs it. With a null ri the callback does nothing.
  registry.supportedType(ioSimplePacketType(meshPacketType, [ri](ioClientReadContext&) {
    if (ri) ri->readMesh();
  }));
}

void ReadInterface::readMesh()
{
  ioReadContext& r = context();
  ze::Reference<CompactMesh> mesh(new CompactMesh);
  // Kept before reading starts, so meshes_ also holds an empty mesh for a packet that failed.
  // Binding below is what tells the two apart for references.
  meshes_.push_back(mesh);
  if (!r.startSubPacket()) return;
  const bool whole = readMeshBody(r, *mesh);
  // The sub-packet is closed whether or not the body was accepted, since readMeshBody may stop
  // halfway through it.
  r.endSubPacket();
  if (whole) r.bindObject(mesh.get());
}

bool writeMesh(ioWriteContext& w, const CompactMesh& mesh, double scale, bool withVertexData)
{
  // A mesh this context already knows is not written again; the caller can go straight on to its
  // reference.
  if (w.isReferenceDefined(&mesh)) return w.isOK();
  const std::size_t nv = static_cast<std::size_t>(mesh.numVertices());
  w.startPacket(meshPacketType, &mesh);
  w.startSubPacket();
  // The scale is applied in double precision to positions alone, and the reader does not undo it.
  // The results of the single writes are not looked at here: the context's status at the end is
  // the answer.
  writeItems<zeLinear::PointFlt, 3>(w, mesh.getVertices(), nv, [scale](const zeLinear::PointFlt& p, int k) {
    return scale * (k == 0 ? p.x : k == 1 ? p.y : p.z);
  });
  std::int32_t mask = 0;
  // The mask goes out before the arrays, so the reader knows which to expect: normals and colours
  // alone give 1 + 8 = 9.
  if (withVertexData)
    mask = (mesh.hasNormals() ? Normals : 0) | (mesh.hasUVs() ? UVs : 0) | (mesh.hasSTs() ? STs : 0) |
           (mesh.hasColours() ? Colours : 0);
  w.writeInt32(mask);
  auto point2 = [](const zeLinear::Point2Flt& p, int k) { return double(k == 0 ? p.x : p.y); };
  if (mask & Normals)
    writeItems<NormalFlt, 3>(w, mesh.getNormals(), nv,
                             [](const NormalFlt& n, int k) { return double(k == 0 ? n.x : k == 1 ? n.y : n.z); });
  if (mask & UVs) writeItems<zeLinear::Point2Flt, 2>(w, mesh.getUVs(), nv, point2);
  if (mask & STs) writeItems<zeLinear::Point2Flt, 2>(w, mesh.getSTs(), nv, point2);
  if (mask & Colours)
    writeItems<Rgba, 4>(w, mesh.getColours(), nv, [](const Rgba& c, int k) {
      return double(k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a);
    });
  writeItems<MeshTri, 3>(w, mesh.getTriangles(), std::size_t(mesh.numTriangles()),
                         [](const MeshTri& t, int k) { return double(t[k]); });
  writeItems<MeshLine, 2>(w, mesh.getLines(), std::size_t(mesh.numLines()),
                          [](const MeshLine& l, int k) { return double(l[k]); });
  writeSequence(w, mesh.getTriStrips());
  writeSequence(w, mesh.getLineStrips());
  w.endSubPacket();
  w.endPacket();
  return w.isOK();
}

bool writeCamera(ioWriteContext& w, const Camera& camera)
{
  zeLinear::AffineMatrix worldToEye;
  camera.getWorldToEye(worldToEye);
  const EyeSpaceFrustum& frustum = camera.getFrustum();
  const Viewport& viewport = camera.getViewport();
  const zeLinear::Range2d& frame = frustum.getFrame();
  // Frame minimum, frame maximum, then the depth range; readCamera picks the six numbers apart by
  // these positions.
  const double f[6] = {frame.getMin().x, frame.getMin().y, frame.getMax().x, frame.getMax().y,
                       frustum.getDepthRange().getMin(), frustum.getDepthRange().getMax()};
  w.writeDoubles(worldToEye.data(), 12);
  w.writeDoubles(f, 6);
  w.writeBool(frustum.isPerspective());
  for (int v : {viewport.x, viewport.y, viewport.width, viewport.height}) w.writeInt32(v);
  return w.isOK();
}

bool ReadInterface::readCamera(Camera& camera)
{
  ioReadContext& r = context();
  double m[12];
  double f[6];
  bool perspective = false;
  std::int32_t v[4] = {0, 0, 0, 0};
  // All values are read into locals before the first setter runs, which is what leaves the camera
  // untouched on a failed read.
  if (!r.readDoubles(m, 12) || !r.readDoubles(f, 6) || !r.readBool(perspective)) return false;
  for (std::int32_t& value : v)
    if (!r.readInt32(value)) return false;
  camera.setWorldToEye(zeLinear::AffineMatrix::fromElements(m));
  camera.setFrustum(EyeSpaceFrustum(zeLinear::Range2d(zeLinear::Point2(f[0], f[1]), zeLinear::Point2(f[2], f[3])), zeLinear::Range1d(f[4], f[5]),
                                    perspective));
  camera.setViewport(Viewport(v[0], v[1], v[2], v[3]));
  return true;
}

}  // namespace zeGeom::packetFile
