#pragma once
// The shell tessellation driver behind the shell facade (tesselate_shell.h).
//
// zeTess::tessShellImpl: what the facade reads: the shell, a copy of the
// facade's settings, one compact mesh per face (by the face's position in
// the shell's face ring), its record form made on request, and one polyline
// mesh per trimming edge.
//
// zeTess::tessShellVelta tessellates the whole shell: it builds the shell's
// boundary tessellation once (shell_boundary_context.h: every edge sampled
// once for both of its faces, shell vertices welded), then takes the faces
// through the stages of face_tesselator.h so that a face is triangulated
// only after every face across its twinned edges has built its tree and
// imprinted its boundary (imprinting may add samples to a shared edge).
// Faces wait in a list and are taken in the order of their cost, the number
// of their neighbours still to be imprinted. Finally each face mesh gets
// triangle strips when the settings ask for them, and every trimming edge a
// polyline mesh (vertex k: sample k's point, UV (its edge parameter, 0); one
// line strip through all). The face meshes are watertight: the boundary
// vertices of neighbouring faces are the very same edge samples.
//
// compute fills unset settings first (a chordal deviation of 1% of the
// shell's box diagonal, a normal tolerance of 45 degrees), reports progress
// on the application output at level 2 ("Tessellating shell 0x<address>
// with <n> face(s)", "Processing face <k> with cost <c>", "Processed face
// <k>.  ..." and one "Tri-strip face ..." line a face) and the metrics'
// timers; a face whose outer loop is bad ("Tessellation of face %d failed,
// as it has a bad outer boundary") or whose triangulation fails keeps an
// empty mesh, and compute still answers true.
//
// recompute(face, settings, changed) tessellates one face again with new
// settings: its boundary is sampled again, the faces across its twinned
// edges (changed receives them, ascending; the face itself only when it
// lies across one of its own edges) are imprinted and triangulated again
// with their other edges locked, so every shared edge still matches, and
// each of them and the face get new meshes. The edges sampled again keep
// the welded points of the shell vertices they end at; the polyline meshes
// of the faces' edges are made again and their cached records dropped. False for a face
// not in the shell or before a compute.
//
// Ownership: the driver owns the boundary context, the face tessellators
// and the records; meshes are shared (counted references outlive the
// driver). The shell is not owned and must outlive the driver. Not
// copyable. One thread at a time, and one surface or shell tessellation at
// a time in the process (sample evaluation changes a kernel tolerance).

#include "platform/basekit/containers.h"
#include "platform/basekit/rb_tree.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"
#include "tessellator/face_tesselator.h"
#include "tessellator/face_triangulation.h"
#include "tessellator/tessellation_properties.h"
#include "tessellator/tessellation_records.h"
#include "tessellator/tri_strips.h"

#include <cstdint>
#include <memory>
#include <set>

struct nu_face;
struct nu_shell;
struct nu_tedge;

namespace zeTess {

class ShellTesselationContext;
class TesselateShell;

class tessShellImpl {
public:
  // Copies the facade's settings; the shell is not owned.
  tessShellImpl(TesselateShell& owner, const nu_shell* shell);
  virtual ~tessShellImpl();
  tessShellImpl(const tessShellImpl&) = delete;
  tessShellImpl& operator=(const tessShellImpl&) = delete;

  virtual bool compute() = 0;
  virtual bool recompute(const nu_face* face, const TessellationProperties& settings,
                         ze::vector<int>& changedFaces) = 0;

  const nu_shell* getShell() const { return shell_; }
  const TessellationProperties& getTessProperties() const { return *settings_; }
  TessellationProperties& getTessProperties() { return *settings_; }
  int getNumFaces() const { return static_cast<int>(faceMeshes_.size()); }

  // The mesh of face i; with create the table first grows to hold i and an
  // empty slot gets a new empty mesh. Empty for an i outside the table (or
  // negative) or an empty slot.
  ze::Reference<zeGeom::CompactMesh> getMesh(int face, bool create);
  // The polyline mesh of a trimming edge; with create an edge without one
  // gets a new empty mesh.
  ze::Reference<zeGeom::CompactMesh> getMesh(const nu_tedge* tedge, bool create);
  // A new empty mesh in slot i (the table grows as for getMesh), the
  // previous one released; its record is dropped.
  ze::Reference<zeGeom::CompactMesh> replaceMesh(int face);
  // The record form of face i's mesh, made on the first request and kept
  // until the mesh is replaced; null when the face has no mesh.
  const FaceData* getFaceData(int face);

protected:
  // Drops every mesh and record (a fresh computation).
  void clearMeshes();
  // Forgets the polyline mesh of the tedge (a later getMesh with create
  // makes a new one).
  void dropEdgeMesh(const nu_tedge* tedge);
  void dropFaceData(int face);

private:
  void growTables(int face);

  TesselateShell* owner_;
  ze::Reference<TessellationProperties> settings_;
  ze::vector<std::unique_ptr<FaceData>> faceData_;
  ze::vector<ze::Reference<zeGeom::CompactMesh>> faceMeshes_;
  ze::RBTreeImpl<const nu_tedge*, ze::Reference<zeGeom::CompactMesh>> edgeMeshes_;
  const nu_shell* shell_;
};

class tessShellVelta : public tessShellImpl {
public:
  // Cleans the kernel shell up (zeNU::nuCleanupShell) for tessellation.
  tessShellVelta(TesselateShell& owner, nu_shell* shell);
  ~tessShellVelta() override;

  bool compute() override;
  bool recompute(const nu_face* face, const TessellationProperties& settings,
                 ze::vector<int>& changedFaces) override;

  // The shell stands for a single surface: its edges keep the settings'
  // sampling scheme.
  void setIsSurface() { isSurface_ = true; }

  // The face tessellator of face i (null outside), for inspection.
  tessFaceTesselator* getFaceTesselator(int i) const;

protected:
  void initializeTolerances();
  int faceIndex(const nu_face* face) const;
  void retesselateBoundary(int face);
  bool connectedFaces(int face, std::set<int>& faces) const;
  void meshToDisplayFormat(bool strips);
  void clearFaceBoundaryTessellation(int face);
  void setFaceEdgeImprintable(int face, bool value, bool edgesOnly);

private:
  void calculateFaceCost(int face);
  void calculateFaceCosts(ze::list<int>& faces);
  void gatherFaceEdgeTessellations(int face);
  void tesselateNeighborsAndImprint(int face, int faceCount, ze::list<int>& faces);
  void processSingleFace(int face, int faceCount, ze::list<int>& faces);
  void processConnectedFaces(int faceCount, ze::list<int>& faces);
  void processFace(int face, int faceCount);
  // The index of the face that owns the twin of edge j of loop k of face i,
  // or -1.
  int twinFace(int i, int k, int j) const;
  // Refreshes the polyline meshes of face i's edges and drops its record.
  void refreshFaceRecords(int face);

  tessTriStripBuilder stripBuilder_;  // kept for the interface; the strips come from geomkit
  TessFaceToCompactMeshTriangulator triangulator_;
  std::unique_ptr<ShellTesselationContext> context_;
  ze::vector<tessFaceTesselatorRef> faces_;
  std::int32_t tag_ = 25;
  std::int32_t tessellatedCount_ = 0, activeCount_ = 0, processedCount_ = 0;
  std::int32_t costStamp_ = 0;
  bool isSurface_ = false;
  nu_shell* kernelShell_;
};

}  // namespace zeTess
