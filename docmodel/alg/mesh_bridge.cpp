#include "docmodel/alg/mesh_bridge.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/mesh/clean_mesh_build.h"
#include "kerfwork/mesh/mesh_cleanup.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/mesh/openmesh_log.h"
#include "kerfwork/mesh/triangle_soup.h"
#include "kerfwork/repair/repair_mesh.h"
#include "kerfwork/repair/shrink_wrap.h"
#include "platform/geomkit/compact_mesh.h"
#include "platform/geomkit/mesh_adjacency.h"
#include "platform/geomkit/mesh_sequence.h"
#include "platform/geomkit/mesh_strips.h"

#include <OpenMesh/Tools/Utils/StripifierT.hh>

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace voDMA {

namespace {

using kerfwork::mesh_t;

void addVertices(const zeGeom::CompactMesh& in, mesh_t& out, std::vector<mesh_t::VertexHandle>& handles)
{
  const int n = in.numVertices();
  out.reserve(static_cast<std::size_t>(n), 3 * static_cast<std::size_t>(in.numTriangles()) / 2,
              static_cast<std::size_t>(in.numTriangles()));
  handles.resize(static_cast<std::size_t>(n));
  const zeLinear::PointFlt* p = in.getVertices();
  for (int i = 0; i < n; ++i) handles[static_cast<std::size_t>(i)] = out.add_vertex(mesh_t::Point(p[i].x, p[i].y, p[i].z));
}

// The corners of the triangles to add, three a triangle: all but those with
// two equal indices. Throws for an index outside the mesh.
std::vector<int> cornersToAdd(const zeGeom::CompactMesh& in)
{
  const int n = in.numTriangles();
  const unsigned vertices = static_cast<unsigned>(in.numVertices());
  std::vector<int> corners;
  corners.reserve(3 * static_cast<std::size_t>(n));
  for (int t = 0; t < n; ++t) {
    const zeGeom::MeshTri& tri = in.getTriangle(t);
    if (unsigned(tri[0]) >= vertices || unsigned(tri[1]) >= vertices || unsigned(tri[2]) >= vertices)
      throw kerfwork::data_error(kerfwork::format("compactMeshToOpenMesh: triangle %d names a vertex outside the mesh", t));
    if (tri.isDegenerate()) continue;
    corners.insert(corners.end(), {tri[0], tri[1], tri[2]});
  }
  return corners;
}

void addFaces(const std::vector<int>& corners, mesh_t& out, const std::vector<mesh_t::VertexHandle>& handles)
{
  // OpenMesh reports each face it refuses on its error stream; those faces
  // are simply left out here.
  kerfwork::openmesh_log_silencer quiet;
  for (std::size_t k = 0; k < corners.size(); k += 3)
    out.add_face(handles[static_cast<std::size_t>(corners[k])], handles[static_cast<std::size_t>(corners[k + 1])],
                 handles[static_cast<std::size_t>(corners[k + 2])]);
}

// Triangles that make a clean surface (consistently oriented, one fan round
// every vertex: every model that needs no repair) are linked straight into
// the mesh's storage, as adding them one by one would link them; false,
// with `out` empty, for any other. Its progress lines are dropped: nothing
// is being repaired here.
bool buildClean(const zeGeom::CompactMesh& in, const std::vector<int>& corners, mesh_t& out)
{
  std::vector<kerfwork::vec_t<3>> points(static_cast<std::size_t>(in.numVertices()));
  const zeLinear::PointFlt* p = in.getVertices();
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {p[i].x, p[i].y, p[i].z};
  kerfwork::log_record_t dropped;
  const kerfwork::log_recording_t quiet(dropped);
  return kerfwork::build_clean_mesh(points, corners, 0.0, out);
}

void copyNormalsAndUVs(const zeGeom::CompactMesh& in, mesh_t& out, const std::vector<mesh_t::VertexHandle>& handles)
{
  if (in.hasNormals()) {
    out.request_vertex_normals();
    const zeGeom::NormalFlt* n = in.getNormals();
    for (std::size_t i = 0; i < handles.size(); ++i) out.set_normal(handles[i], mesh_t::Normal(n[i].x, n[i].y, n[i].z));
  }
  if (in.hasUVs()) {
    out.request_vertex_texcoords2D();
    const zeLinear::Point2Flt* uv = in.getUVs();
    for (std::size_t i = 0; i < handles.size(); ++i)
      out.set_texcoord2D(handles[i], mesh_t::TexCoord2D(uv[i].x, uv[i].y));
  }
}

void copyVertexArrays(const mesh_t& in, zeGeom::CompactMesh& out)
{
  zeLinear::PointFlt* p = out.getVertices();
  for (mesh_t::VertexHandle v : in.all_vertices()) {
    const mesh_t::Point& q = in.point(v);
    p[v.idx()] = zeLinear::PointFlt(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]));
  }
  if (in.has_vertex_normals()) {
    zeGeom::NormalFlt* n = out.allocNormals();
    for (mesh_t::VertexHandle v : in.all_vertices()) {
      const mesh_t::Normal& q = in.normal(v);
      n[v.idx()] = zeGeom::NormalFlt(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]));
    }
  }
  if (in.has_vertex_texcoords2D()) {
    zeLinear::Point2Flt* uv = out.allocUVs();
    for (mesh_t::VertexHandle v : in.all_vertices()) {
      const mesh_t::TexCoord2D& q = in.texcoord2D(v);
      uv[v.idx()] = zeLinear::Point2Flt(static_cast<float>(q[0]), static_cast<float>(q[1]));
    }
  }
}

// Corners from the face's own half-edge on (to-vertex of h0, h1, h2).
void copyTriangles(const mesh_t& in, zeGeom::CompactMesh& out)
{
  out.resizeTriangles(static_cast<int>(in.n_faces()));
  int t = 0;
  for (mesh_t::FaceHandle f : in.faces()) {
    const auto c = kerfwork::face_vertices(in, f);
    out.getTriangle(t++) = zeGeom::MeshTri(c[0].idx(), c[1].idx(), c[2].idx());
  }
  out.resizeTriangles(t);  // deleted faces, if any were left, are not copied
}

void buildStrips(zeGeom::CompactMesh& mesh)
{
  const zeGeom::MeshAdjTris adjacency = zeGeom::meshAdjTris(mesh);
  zeGeom::MeshTriStrip(mesh, adjacency).computeStrips(128, false);
}

}  // namespace

kerfwork::mesh_ptr compactMeshToOpenMesh(const zeGeom::CompactMesh& mesh)
{
  auto out = std::make_shared<mesh_t>();
  const std::vector<int> corners = cornersToAdd(mesh);
  std::vector<mesh_t::VertexHandle> handles;
  if (buildClean(mesh, corners, *out)) {
    handles.reserve(out->n_vertices());
    for (mesh_t::VertexHandle v : out->all_vertices()) handles.push_back(v);
  } else {
    addVertices(mesh, *out, handles);
    addFaces(corners, *out, handles);
  }
  copyNormalsAndUVs(mesh, *out, handles);
  return out;
}

ze::Reference<zeGeom::CompactMesh> openMeshToCompactMesh(const mesh_t& mesh)
{
  ze::Reference<zeGeom::CompactMesh> out(new zeGeom::CompactMesh(static_cast<int>(mesh.n_vertices())));
  copyVertexArrays(mesh, *out);
  copyTriangles(mesh, *out);
  buildStrips(*out);
  return out;
}

bool stripify(mesh_t& mesh, zeGeom::MeshSequence& sequence)
{
  OpenMesh::StripifierT<mesh_t> stripifier(mesh);
  if (stripifier.stripify() == 0) return false;
  sequence.lengths.resize(stripifier.n_strips());
  std::size_t total = 0, s = 0;
  for (const auto& strip : stripifier) {
    sequence.lengths[s++] = static_cast<int>(strip.size());
    total += strip.size();
  }
  sequence.indices.resize(total);
  std::size_t i = 0;
  for (const auto& strip : stripifier)
    for (const unsigned int v : strip) sequence.indices[i++] = static_cast<int>(v);
  return true;
}

kerfwork::mesh_ptr repairMesh(const mesh_t& mesh)
{
  auto copy = std::make_shared<mesh_t>(mesh);
  kerfwork::repair_mesh(*copy, 1e-6, 179, 1e-5, 0.0001);
  return copy;
}

kerfwork::mesh_ptr shrinkWrapMesh(const mesh_t& mesh, double spacing)
{
  // A mesh without faces comes out empty at any spacing, as the wrap makes it.
  if ((!(spacing > 0) || !std::isfinite(spacing)) && kerfwork::has_live_faces(mesh))
    throw kerfwork::data_error(kerfwork::format("the model has no extent to shrink-wrap (grid spacing %g)", spacing));
  auto copy = std::make_shared<mesh_t>(mesh);
  // The spacing fixed at both bounds: the wrap's distance a = 2 * spacing
  // would give it alone, and rounding cannot move it.
  kerfwork::shrink_wrap(*copy, 2 * spacing, spacing, spacing, false);
  return copy;
}

kerfwork::mesh_ptr weldBoundaries(const mesh_t& mesh)
{
  return kerfwork::weld_mesh(mesh, 1e-8, 0.0001, false);
}

kerfwork::mesh_ptr makeManifold(const mesh_t& mesh, double weld, double crack)
{
  auto result = std::make_shared<mesh_t>();
  kerfwork::triangle_soup_t soup(mesh, weld, crack);
  soup.manifoldify(false);
  soup.to_mesh(*result, false);
  return result;
}

}  // namespace voDMA
