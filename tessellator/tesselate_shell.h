#pragma once
// zeTess::TesselateShell: the shell facade. It tessellates every face of a
// NURBS shell into its own zeGeom::CompactMesh so that neighbouring faces
// share the points of their common edges (the meshes weld watertight), and
// keeps one polyline mesh per trimming edge. It is itself the settings
// record (a Tesselator); the work is done by the shell driver
// (shell_tesselator.h), which the facade makes over itself and the shell
// and which reads a copy of the facade's settings taken at construction.
// The tessellation type is not looked at.
//
// compute() tessellates all faces (true; per-face problems are reported on
// the application output and leave that face's mesh empty). recompute()
// tessellates one face again with new settings together with the faces
// across its edges, whose indices it gives in increasing order; false for a
// face of another shell (changedFaces then stays empty).
//
// getMesh(face, true) grows the face table to hold the index and puts an
// empty mesh in an empty slot; getMesh(face, false) gives an empty
// reference outside the table or for an empty slot; likewise for edges.
// Meshes live as long as any reference to them. getFaceData is the record
// form of a face mesh, kept by the driver until the face is tessellated
// again; null when the face has no mesh.
//
// The shell is not owned and must outlive the facade; the constructor
// cleans it up for tessellation (zeNU::nuCleanupShell). Not copyable (the
// engine has one owner). One thread at a time, and one surface or shell
// tessellation at a time in the process.

#include "platform/basekit/containers.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"
#include "tessellator/tesselator.h"
#include "tessellator/tessellation_records.h"

#include <memory>

struct nu_face;
struct nu_shell;
struct nu_tedge;

namespace zeTess {

class tessShellImpl;

class TesselateShell : public Tesselator {
public:
  TesselateShell(nu_shell* shell, const TessellationProperties& settings);
  ~TesselateShell() override;
  TesselateShell(const TesselateShell&) = delete;
  TesselateShell& operator=(const TesselateShell&) = delete;

  bool compute() override;
  bool recompute(const nu_face* face, const TessellationProperties& settings, ze::vector<int>& changedFaces);

  int getNumFaces() const;
  const FaceData* getFaceData(int face);
  ze::Reference<zeGeom::CompactMesh> getMesh(int face, bool create);
  ze::Reference<zeGeom::CompactMesh> getMesh(const nu_tedge* edge, bool create);
  // The shell stands for one surface: its edges keep the settings' sampling.
  void setIsSurface();
  bool isSurface() const { return isSurface_; }
  nu_shell* getShell() const { return shell_; }
  // The engine, for inspection.
  tessShellImpl& getEngine() const { return *engine_; }

private:
  nu_shell* shell_;
  std::unique_ptr<tessShellImpl> engine_;
  bool isSurface_ = false;
};

}  // namespace zeTess
