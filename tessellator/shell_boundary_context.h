#pragma once
// zeTess::ShellTesselationContext: the boundary tessellation of one kernel
// shell, made before any face of it is triangulated. It mirrors the shell as
// one face tessellation per face (in the order of the shell's face ring), one
// loop per boundary and one edge tessellation per tedge, links twin tedges,
// classifies and samples every edge once (a twinned edge once for both
// faces), checks and repairs the loops of every face in parameter space,
// welds the end samples of all edges meeting at a shell vertex to one 3-D
// point and assembles every valid loop. Afterwards every 3-D point of a loop
// that lies on a shared edge is the very point of the neighbouring face.
//
// compute runs the whole boundary tessellation; a second call starts again
// from the shell. Unless markSurface was called first (a single surface is
// being tessellated), compute switches the context's copy of the settings to
// adaptive sampling: a shell's edges are always sampled adaptively.
//
// Failures are answers, never exceptions: edges their classification marks
// invalid are left out of the welding; loops without a valid edge (or that
// the checks mark invalid) lose the twin and stitch links of their samples
// and are skipped by the welding and the assembly; their problems go to the
// application output as the face checks write them.
//
// Ownership: the context owns its face tessellations (which own their loops
// and edges), the face workspace and the overlapping-boundary store; the
// shell is not owned and must outlive the context. Costs: one sampling per
// edge, the face checks' crossing tests per face, linear welding over the
// edges. One thread at a time.

#include "platform/basekit/containers.h"
#include "tessellator/edge_sample_record.h"
#include "tessellator/face_boundary_checks.h"
#include "tessellator/overlapping_boundaries.h"
#include "tessellator/surface_quad_tree.h"
#include "tessellator/surface_sample.h"
#include "tessellator/tessellation_properties.h"

#include <cstdint>
#include <memory>
#include <set>

struct nu_shell;

namespace zeTess {

// The scratch a face tessellation works in, reused face after face of one
// shell: the adaptive tree's allocator (made on first use), the knots given
// to the tree, the sample set of the tree counts and the fixed grid.
struct FaceWorkspace {
  // The allocator, made with the size hint 1000 when first asked for.
  SurfaceQuadAllocator& getAllocator();
  bool hasAllocator() const { return allocator != nullptr; }

  std::unique_ptr<SurfaceQuadAllocator> allocator;
  ze::vector<double> uKnots, vKnots;
  ze::vector<std::int32_t> uMultiplicities, vMultiplicities;
  std::set<SurfaceSample*> sampleSet;
  ze::vector<SurfaceSample> grid;
  ze::vector<double> uParameters, vParameters;
};

class ShellTesselationContext {
public:
  // Copies the settings; shell may be null (an empty context).
  ShellTesselationContext(nu_shell* shell, const TessellationProperties& settings);
  ~ShellTesselationContext();
  ShellTesselationContext(const ShellTesselationContext&) = delete;
  ShellTesselationContext& operator=(const ShellTesselationContext&) = delete;

  // The context tessellates a single surface: the caller's sampling scheme
  // is kept.
  void markSurface() { isSurface_ = true; }
  bool isSurface() const { return isSurface_; }

  // Build, classify, sample and check, unlink invalid loops, weld, assemble.
  void compute();

  int getFaceCount() const { return static_cast<int>(faces_.size()); }
  // Null when i is out of range.
  ShellFaceTesselation* getFace(int i) const;
  // Repeats the loop checks of face i, unlinks the samples of its invalid
  // loops and reassembles its loops and every loop holding a twin of one of
  // their edges. Nothing for an i out of range.
  void retessellateBoundary(int i);

  FaceWorkspace& getWorkspace() { return workspace_; }
  // The segment-list stack the imprint of every face of the shell reuses.
  OverlappingBoundaries& getOverlappingBoundaries() { return *overlapping_; }

  // Writes, for every face i, "tess_boundary_%d_2d.tt", "tess_boundary_%d_3d.tt",
  // "tess_boundary_%d_2d.nu", "tess_face_%d_3d.nu", "tess_face_%d_2d.nu" and
  // "tess_face_twins.nu" into the working directory (a file that cannot be
  // opened is skipped). Not called by the computations.
  void writeDebugFiles();

  // What edge sampling reads.
  const TessellationProperties& getSettings() const { return *settings_; }
  operator const TessellationProperties&() const { return *settings_; }
  EdgeSampleRecord* getSampleRecord() { return &record_; }
  nu_shell* getShell() const { return shell_; }

private:
  void buildFaces();
  void classifyFaces();
  void checkFaces();
  void unlinkInvalidLoops(ShellFaceTesselation& face);
  void weldVertices();
  void assembleLoops();
  void writeFaceDebugFiles(int i);

  ze::Reference<TessellationProperties> settings_;
  nu_shell* shell_;
  ze::vector<ShellFaceTesselationRef> faces_;
  bool isSurface_ = false;
  EdgeSampleRecord record_;
  FaceWorkspace workspace_;
  std::unique_ptr<OverlappingBoundaries> overlapping_;
};

}  // namespace zeTess
