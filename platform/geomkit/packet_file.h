#pragma once
// geomkit's packet companion: meshes and cameras in packet files.
//
// writeMesh(context, mesh, scale, withVertexData): writes the mesh as its own
// packet ("krvn.ze.geom.compactMesh") unless this file holds it already
// (each mesh once per write); vertex coordinates are multiplied by `scale`;
// the optional per-vertex arrays (normals, UVs, STs, colours) are stored
// only when `withVertexData`. Triangles, lines and both strip sequences are
// always stored. Callers then write a reference to the mesh. Returns the
// context's status.
// writeCamera(context, camera): the camera's placement, frustum and viewport
// as values of the current (sub-)packet; no packet of its own.
//
// registerTypes(registry, ri): registers the mesh packet type; its reader is
// `ri`'s (null when writing: the type is only named).
//
// ReadInterface: geomkit's side of one read. Each mesh packet becomes a
// CompactMesh bound to its packet, so that references to it resolve. A mesh
// whose arrays disagree with its vertex count, or whose indices fall outside
// it, is not bound: references to it read as null, which readers skip. The interface
// keeps a counted reference to every mesh read, so meshes nobody took end
// with it. readCamera reads what writeCamera wrote; false (and the camera
// untouched) when the values are missing or of another kind.
// Costs: linear in the mesh size.

#include "platform/basekit/containers.h"
#include "platform/basekit/io/context.h"
#include "platform/basekit/io/packet_registry.h"
#include "platform/basekit/io/read_context.h"
#include "platform/basekit/io/write_context.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/camera.h"
#include "platform/geomkit/compact_mesh.h"

namespace zeGeom::packetFile {

inline constexpr const char* meshPacketType = "krvn.ze.geom.compactMesh";

class ReadInterface : public ioClientReadContext {
public:
  explicit ReadInterface(ioReadContext& context) : ioClientReadContext(context) {}

  bool readCamera(Camera& camera);
  const ze::vector<ze::Reference<CompactMesh>>& meshesRead() const noexcept { return meshes_; }

private:
  friend void registerTypes(ioSimplePacketRegistry& registry, ReadInterface* ri);
  void readMesh();

  ze::vector<ze::Reference<CompactMesh>> meshes_;
};

void registerTypes(ioSimplePacketRegistry& registry, ReadInterface* ri);
bool writeMesh(ioWriteContext& context, const CompactMesh& mesh, double scale, bool withVertexData);
bool writeCamera(ioWriteContext& context, const Camera& camera);

}  // namespace zeGeom::packetFile
