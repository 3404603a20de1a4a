#pragma once
// zeTess::tessFaceTesselator: the tessellation of one trimmed face of a
// shell, in three stages the shell driver (shell_tesselator.h) schedules
// across the faces so that shared edges stay stable:
//   1. computeFaceTesselation: the sample tree of the face's surface (the
//      adaptive quad tree, built in the shell context's workspace allocator
//      and copied into a right-sized allocator of the face's own, or the
//      fixed grid of the settings' sample type), classified against the
//      face's loops;
//   2. computeQuadBoundaryImprint: the imprint of the loops into the tree
//      (boundary_imprint.h), which may add samples to the shared edges;
//   3. computeFaceTriangulation: the constrained triangulation in parameter
//      space (face_triangulation.h) into a compact mesh whose boundary
//      vertices are exactly the shared edge samples.
// The face tessellator carries its own copy of the settings. Made from a
// single kernel face, compute() tessellates that face on its own through a
// temporary shell and the shell facade (tesselate_shell.h), into
// getFaceMesh().
//
// Failures are answers: computeFaceTriangulation prints on the application
// output's error channel at level 1 "Warning: CDT failed on face %d of %d
// due to zero boundaries", "... due to bad outer boundary" (an outer loop of
// fewer than 3 points), "Warning: CDT on face %d of %d with a bad outer
// boundary" (triangulated anyway) or "Warning: CDT failed on face %d of %d",
// and leaves the mesh untouched when it answers false. Timers 2, 5, 6 and 7
// of TesselationMetrics are run. A flipped face gets its triangles reversed.
//
// Lifecycle: the tree lives from stage 1 until freeQuadTree; the face
// tessellation (not owned) must outlive the face tessellator's use of it.
// One thread at a time; faces of one shell one after the other.

#include "platform/basekit/containers.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"
#include "tessellator/boundary_imprint.h"
#include "tessellator/surface_quad_tree.h"
#include "tessellator/surface_sample.h"
#include "tessellator/tesselator.h"

#include <cstdint>
#include <memory>

struct nu_face;

namespace zeTess {

class ShellFaceTesselation;
class TessFaceToCompactMeshTriangulator;

class tessFaceTesselator : public Tesselator {
public:
  // Standalone: compute() tessellates face on its own.
  tessFaceTesselator(const nu_face* face, const TessellationProperties& settings, int tag);
  // For the shell driver; face must outlive the face tessellator.
  tessFaceTesselator(ShellFaceTesselation* face, const TessellationProperties& settings, int tag);
  ~tessFaceTesselator() override;
  tessFaceTesselator(const tessFaceTesselator&) = delete;
  tessFaceTesselator& operator=(const tessFaceTesselator&) = delete;

  // Stage 1 (see above); false when the fixed grid cannot be sampled or the
  // tree cannot be built. Face numbers are faceIndex + 1 of faceCount.
  bool computeFaceTesselation(int faceIndex, int faceCount);
  // Stage 2; its time at level 3.
  void computeQuadBoundaryImprint(int faceIndex, int faceCount);
  // Stages 1 and 2, once: false when they were done already.
  bool tesselateFaceAndImprint(int faceIndex, int faceCount);
  // Stage 3 into mesh with the (shared) triangulator.
  bool computeFaceTriangulation(int faceIndex, int faceCount, zeGeom::CompactMesh& mesh,
                                TessFaceToCompactMeshTriangulator& triangulator);
  // Drops the tree (its allocator with every sample and quad).
  void freeQuadTree();
  // The standalone result, made empty on first use.
  zeGeom::CompactMesh* getFaceMesh();

  // Standalone tessellation of the kernel face (false without one).
  bool compute() override;

  bool isProcessed() const { return processed_; }
  void setProcessed() { processed_ = true; }
  bool isTesselated() const { return tesselated_; }
  // Lets stages 1 and 2 run again (a recomputation).
  void enableTesselateAndImprint() { tesselated_ = false; }
  ShellFaceTesselation* getFaceTesselation() const { return faceTesselation_; }
  SurfaceQuad* getQuadTree() const { return root_; }
  int getCostStamp() const { return costStamp_; }
  void setCostStamp(int stamp) { costStamp_ = stamp; }
  int getCost() const { return cost_; }
  void setCost(int cost) { cost_ = cost; }

private:
  void debugMesh(const char*) {}

  ze::Reference<zeGeom::CompactMesh> faceMesh_;
  std::int32_t tag_;
  const nu_face* face_ = nullptr;
  ShellFaceTesselation* faceTesselation_ = nullptr;
  std::unique_ptr<SurfaceQuadAllocator> allocator_;
  SurfaceQuad* root_ = nullptr;
  ze::vector<SurfaceSample> grid_;
  std::int32_t gridWidth_ = -1, gridHeight_ = -1;
  bool processed_ = false;
  tessImprintQuads imprint_;
  bool tesselated_ = false;
  std::int32_t costStamp_ = 0;
  std::int32_t cost_ = 0;
};

using tessFaceTesselatorRef = ze::Reference<tessFaceTesselator>;

}  // namespace zeTess
