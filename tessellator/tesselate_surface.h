#pragma once
// zeTess::TesselateSurface: the surface facade. It samples one untrimmed
// NURBS surface into the triangles of a zeGeom::CompactMesh under its own
// copy of the settings:
//   * adaptive settings: the adaptive quad-tree sampler
//     (adaptive_surface_sampling.h);
//   * otherwise the fixed grid scheme of the sample type
//     (fixed_surface_sampling.h): 2 G1 breaks, 3 per span, 4 the knot
//     values, 5 adaptive mid-points, any other the whole domain.
// The surface is referred to, not copied: it must outlive the facade. The
// constructor lets the surface decide once whether its weights really differ
// (1e-8). compute() prints the banner "Tessellate surface:" and, in every
// case, the mesh's vertex and triangle counts at level 2; it answers false
// when the tessellation type is not tessellationMesh (1), else the result of
// the sampler it ran. Triangles are counter-clockwise in (u, v); with the
// flip flag the normals are reversed.
//
// getMesh shares the mesh (a caller may keep it after the facade is gone).
// getSurfaceData builds the record form from the mesh on its first call and
// caches it (a later compute does not refresh it); releaseSurfaceData hands
// the cached record to the caller, who deletes it. A copy shares the mesh and
// the surface, copies the settings and builds its own record when asked.
// One surface or shell tessellation runs at a time (sample evaluation
// changes a kernel tolerance while it runs).

#include "tessellator/tesselator.h"
#include "tessellator/tessellation_records.h"

#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"

namespace zeNU {
class nuCompactSurface;
}

namespace zeTess {

class TesselateSurface : public Tesselator {
public:
  TesselateSurface(const zeNU::nuCompactSurface& surface, const TessellationProperties& settings, bool flipNorm);
  TesselateSurface(const TesselateSurface& other);
  TesselateSurface& operator=(const TesselateSurface&) = delete;
  ~TesselateSurface() override;

  bool compute() override;

  const ze::Reference<zeGeom::CompactMesh>& getMesh() const { return mesh_; }
  const FaceData& getSurfaceData();
  // The cached record (made now when there is none), now the caller's.
  FaceData* releaseSurfaceData();
  const zeNU::nuCompactSurface& getSurface() const { return *surface_; }
  bool getFlipNorm() const { return flipNorm_; }

private:
  const zeNU::nuCompactSurface* surface_;  // not owned
  FaceData* surfaceData_ = nullptr;        // owned
  bool flipNorm_;
  ze::Reference<zeGeom::CompactMesh> mesh_;
};

}  // namespace zeTess
