#pragma once
// Adaptive sampling of one NURBS surface on a quad tree over its parameter
// domain (surface_quad_tree.h).

#include "tessellator/surface_quad_tree.h"

#include "platform/basekit/containers.h"

namespace zeNU {
class nuCompactSurface;
}

namespace zeGeom {
class CompactMesh;
}

namespace zeTess {

class TesselateSurface;
class TessellationProperties;
class SurfaceQuadBuilder;

// The engine behind the surface facade (tesselate_surface.h); it reads the
// facade's surface, settings, flip flag and mesh.
class TessSurfaceImpl {
public:
  explicit TessSurfaceImpl(TesselateSurface& facade) : facade_(&facade) {}
  TessSurfaceImpl(const TessSurfaceImpl&) = delete;
  TessSurfaceImpl& operator=(const TessSurfaceImpl&) = delete;
  virtual ~TessSurfaceImpl() = default;

  virtual bool compute() = 0;

  const zeNU::nuCompactSurface& getSurface() const;
  const TessellationProperties& getTessProperties() const;
  bool getFlipNorm() const;
  zeGeom::CompactMesh* getMesh() const;

private:
  TesselateSurface* facade_;  // not owned
};

// The adaptive engine.
// Starting from the whole domain, each quad is split across u, across v or
// both until its 3 x 3 sample grid meets the settings: max chord length,
// chordal deviation (allowed deviation at level k: the deviation times the
// chordal deviation multiplier to the power k), normal deviation, min chord
// length, min subdivisions, max span subdivisions and, when asked, the
// deviation across the quad's diagonals. Splits follow the knots: a quad over
// several knot spans is split at its middle distinct knot, a quad inside one
// span at its parameter midpoint. Where every test passes, a quad is still
// split tentatively (to a depth that grows with the degree) and the split is
// undone when no finer quad needed it. A direction finished at a quad stays
// finished in the strips it is split into, unless a strip that may end as a
// leaf fails the deviation or the diagonal criteria at its centre: then the
// quad that finished the direction splits it after all and redoes its
// children. Pairs of children about to be merged back into strips (a
// direction finished while the other is split) are measured across the
// merged diagonals first, and stay apart where these fail. After the
// recursion the split flags and the children are made to agree (a split
// anywhere below a quad makes the quad split that way too; halves are
// merged only when their patterns agree), corner samples are refitted to
// the quads' boxes, and on a surface with a seam the samples on both sides
// of the seam and those at each pole are welded to one position and one
// normal.
//
// Limits end refinement where they are hit and keep what was built, with a
// message on zeOS::AppOutput: the deepest quads are at level 14; past
// 4,000,000 live quads every quad about to split prints "Error: Adaptive
// surface tessellation: maximum number of quads exceeded." on the error
// channel; a knot span halved more than the max span subdivisions prints
// "  reached max sub-span U recursion level: <n>." (or V) at level 1; a
// quad too narrow to halve (10 NU_tol_knot) stops splitting.
// Cost: one surface evaluation per sample (shared corners once; a quad that
// splits a finished direction again builds its subtree twice), memory
// bounded by the quad limit.
// Threads: one thread at a time: sample evaluation changes the kernel's
// NU_tol_mach10 while it runs.
class TessSurfaceVelta : public TessSurfaceImpl {
public:
  explicit TessSurfaceVelta(TesselateSurface& facade);
  ~TessSurfaceVelta() override;

  // The allocator the tree is built in (not owned).
  void provideAllocator(SurfaceQuadAllocator* allocator) { allocator_ = allocator; }
  // Fills the four vectors with the distinct knots and multiplicities of the
  // domain (they must outlive the tree's use) and builds the tree in the
  // provided allocator, which it clears first.
  // Answers true, or false (building nothing) without an allocator or for an
  // empty surface.
  bool createQuadTree(ze::vector<double>& uKnots, ze::vector<double>& vKnots, ze::vector<int>& uMults,
                      ze::vector<int>& vMults);
  // The root, valid while the allocator and the engine live and the allocator
  // is not cleared; null before createQuadTree.
  SurfaceQuad* getQuadTree() const;

  // Builds the tree in an allocator of its own and triangulates it into the
  // facade's mesh (triangulateQuadTree, then triangle strips when the
  // settings ask for them); prints the times and the sample and quad counts
  // at level 2.
  // True, or false for an empty surface (the mesh is left alone).
  bool compute() override;

private:
  SurfaceQuadAllocator* allocator_ = nullptr;  // not owned
  SurfaceQuadBuilder* builder_ = nullptr;      // owned; holds the root
};

}  // namespace zeTess
