/*
 * Takes one trimmed face from sampling through loop imprinting to a constrained triangulation.
 * computeFaceTesselation leaves a classified tree in root_, whose memory belongs to allocator_.
 * The imprint stage binds imprint_ to that tree, and the triangulation stage hands both to the
 * triangulator, so the stages run in that order and the tree has to stay alive until the last one
 * is done. tesselateFaceAndImprint runs the first two under the tesselated_ flag.
 */
#include "tessellator/face_tesselator.h"

#include "tessellator/adaptive_surface_sampling.h"
#include "tessellator/boundary_loop.h"
#include "tessellator/face_boundary_checks.h"
#include "tessellator/face_tree_classification.h"
#include "tessellator/face_triangulation.h"
#include "tessellator/fixed_surface_sampling.h"
#include "tessellator/shell_boundary_context.h"
#include "tessellator/tesselate_surface.h"
#include "tessellator/tesselation_metrics.h"

#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/ostream.h"
#include "platform/basekit/stop_watch.h"
#include "platform/geomkit/mesh_transform.h"

#include <cmath>

namespace zeTess {
namespace {

// Grid parameters closer than this are thinned out: the largest double
// below 5e-6, so that refinement's 3e-6 steps never meet on one grid line.
const double gridMinGap = std::nextafter(5e-6, 0.0);
// The size hint of a fixed grid's tree allocator.
constexpr std::size_t gridTreeSizeHint = 1000;

void stopTimer(tessTimer t)
{
  zeOS::AppOutputStatusTab tab(0);
  TesselationMetrics::getInstance().stop(t, 2);
}

}  // namespace

// Leaves faceTesselation_ null, and while it is null computeFaceTesselation answers false at once
// and computeFaceTriangulation reports zero boundaries.
tessFaceTesselator::tessFaceTesselator(const nu_face* face, const TessellationProperties& settings, int tag)
    : Tesselator(settings), tag_(tag), face_(face)
{
}

tessFaceTesselator::tessFaceTesselator(ShellFaceTesselation* face, const TessellationProperties& settings, int tag)
    : Tesselator(settings), tag_(tag), faceTesselation_(face)
{
}

tessFaceTesselator::~tessFaceTesselator() { freeQuadTree(); }

zeGeom::CompactMesh* tessFaceTesselator::getFaceMesh()
{
  // Later calls return the same mesh; faceMesh_ keeps the ownership, so callers must not delete
  // the pointer.
  if (!faceMesh_) faceMesh_ = new zeGeom::CompactMesh;
  return faceMesh_.get();
}

void tessFaceTesselator::freeQuadTree()
{
  // The quads live in the allocator, so root_ would dangle after the reset and is cleared along
  // with it.
  allocator_.reset();
  root_ = nullptr;
}

bool tessFaceTesselator::computeFaceTesselation(int, int)
{
  if (!faceTesselation_) return false;
  TesselationMetrics& metrics = TesselationMetrics::getInstance();
  zeOS::AppOutputStatusTab tab(0);
  metrics.start(timerSurface);
  // A face outside a shell context works in a workspace of its own.
  std::unique_ptr<FaceWorkspace> own;
  ShellTesselationContext* context = faceTesselation_->getContext();
  if (!context) own = std::make_unique<FaceWorkspace>();
  FaceWorkspace& ws = context ? context->getWorkspace() : *own;
  const zeNU::nuCompactSurface& surface = faceTesselation_->getSurface();
  const bool flip = faceTesselation_->isNormalFlipped();
  // The former tree goes before anything can fail, so a false answer further down leaves root_
  // null and not a tree from an earlier run.
  freeQuadTree();

  if (isAdaptive()) {
    TesselateSurface facade(surface, *this, flip);
    TessSurfaceVelta engine(facade);
    // The allocator has to be in place before createQuadTree, which builds the tree in it.
    engine.provideAllocator(&ws.getAllocator());
    engine.createQuadTree(ws.uKnots, ws.vKnots, ws.uMultiplicities, ws.vMultiplicities);
    metrics.stop(timerSurface, 2);
    metrics.start(timerClassify);
    SurfaceQuad* tree = engine.getQuadTree();
    classifyQuadTree(*faceTesselation_, tree);
    // Corners shared by neighbouring quads count once, so the number fits the samples to be copied
    // and not four per quad.
    const int n = countTreeSamples(tree, ws.sampleSet);
    allocator_ = std::make_unique<SurfaceQuadAllocator>(std::size_t(n));
    // The engine's tree sits in workspace memory, which other faces of the shell share or which
    // ends with this call. The copy depends on allocator_ alone.
    root_ = tree ? tree->copy(*allocator_, nullptr) : nullptr;
    metrics.stop(timerClassify, 2);
    return true;
  }

  if (!sampleSurfaceBySampleType(surface, flip, *this, ws.grid, ws.uParameters, ws.vParameters, gridMinGap)) {
    // Each way out stops the timer that is running, so starts and stops stay paired.
    metrics.stop(timerSurface, 2);
    return false;
  }
  metrics.stop(timerSurface, 2);
  metrics.start(timerClassify);
  // The tree is built from the face's own copy of the grid, because the workspace's grid is filled
  // again for another face.
  grid_ = ws.grid;
  // Width and height count grid lines, not cells: 5 u parameters and 4 v parameters give 5 and 4.
  gridWidth_ = static_cast<std::int32_t>(ws.uParameters.size());
  gridHeight_ = static_cast<std::int32_t>(ws.vParameters.size());
  allocator_ = std::make_unique<SurfaceQuadAllocator>(gridTreeSizeHint);
  root_ = buildGridQuadTree(grid_, gridWidth_, gridHeight_, *allocator_);
  classifyQuadTree(*faceTesselation_, root_);
  metrics.stop(timerClassify, 2);
  return true;
}

void tessFaceTesselator::computeQuadBoundaryImprint(int faceIndex, int faceCount)
{
  zeOS::StopWatch watch;
  watch.start();
  imprint_.init(root_, faceTesselation_);
  imprint_.imprint(faceIndex);
  watch.stop();
  zeOS::AppOutput::getInstance().print(3, "    Quad/Boundary imprint on face %d of %d: %s\n", faceIndex + 1, faceCount,
                                       zeOS::AppOutputStream::elapsed(watch.seconds()).c_str());
}

bool tessFaceTesselator::tesselateFaceAndImprint(int faceIndex, int faceCount)
{
  if (tesselated_) return false;
  computeFaceTesselation(faceIndex, faceCount);
  TesselationMetrics::getInstance().start(timerImprint);
  computeQuadBoundaryImprint(faceIndex, faceCount);
  stopTimer(timerImprint);
  // Set whatever stage 1 answered: the flag says that both stages ran, not that a tree exists.
  tesselated_ = true;
  return true;
}

bool tessFaceTesselator::computeFaceTriangulation(int faceIndex, int faceCount, zeGeom::CompactMesh& mesh,
                                                  TessFaceToCompactMeshTriangulator& triangulator)
{
  zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
  const int number = faceIndex + 1;
  // This test must come first, as getLoop(0) below needs at least one loop.
  if (!faceTesselation_ || faceTesselation_->getLoopCount() == 0) {
    out.error(1, "Warning: CDT failed on face %d of %d due to zero boundaries\n", number, faceCount);
    return false;
  }
  ShellBoundaryTesselation& outer = *faceTesselation_->getLoop(0);
  if (!outer.isValid()) {
    // An invalid outer loop stops the face only when it is too short: with 2 points the answer is
    // false, with 5 the triangulation is still tried after a warning.
    if (outer.getPoints().size() < 3) {
      out.error(1, "Warning: CDT failed on face %d of %d due to bad outer boundary\n", number, faceCount);
      return false;
    }
    out.error(1, "Warning: CDT on face %d of %d with a bad outer boundary\n", number, faceCount);
  }
  // Started after the early returns, so those have no timer to stop.
  TesselationMetrics::getInstance().start(timerConstrainedTriangulation);
  // The triangulator is shared between faces and keeps its last inputs, so it is pointed at this
  // face before each run.
  triangulator.initFace(faceTesselation_, root_, &imprint_);
  const bool ok = triangulator.computeCDT(mesh);
  // The winding is turned only on a mesh that was just filled. After a failure the mesh still
  // holds the caller's content, which must not be reversed.
  if (!ok)
    out.error(1, "Warning: CDT failed on face %d of %d\n", number, faceCount);
  else if (faceTesselation_->isNormalFlipped())
    zeGeom::meshReverseWinding(mesh, false);
  stopTimer(timerConstrainedTriangulation);
  return ok;
}

}  // namespace zeTess
