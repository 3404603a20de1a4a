/*
 * Fills one mesh with the triangles of an untrimmed surface. compute() chooses between a temporary
 * adaptive engine, which is given the whole facade, and the fixed sampler, which receives surface,
 * flip flag, settings and mesh separately. Copies share the mesh and the surface, while the cached
 * record belongs to one facade.
 */
#include "tessellator/tesselate_surface.h"

#include "tessellator/adaptive_surface_sampling.h"
#include "tessellator/fixed_surface_sampling.h"

#include "nurbs/wrappers/compact_surface.h"
#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/ostream.h"

#include <memory>

namespace zeTess {

namespace {

constexpr double reallyRationalTol = 1e-8;

}  // namespace

TesselateSurface::TesselateSurface(const zeNU::nuCompactSurface& surface, const TessellationProperties& settings,
                                   bool flipNorm)
    : Tesselator(settings), surface_(&surface), flipNorm_(flipNorm), mesh_(new zeGeom::CompactMesh)
{
  // Settled before any compute(); the copy constructor need not repeat it, since it points at the
  // same surface.
  surface.setReallyRational(reallyRationalTol);
}

TesselateSurface::TesselateSurface(const TesselateSurface& other)
    : Tesselator(other), surface_(other.surface_), flipNorm_(other.flipNorm_), mesh_(other.mesh_)
{
}

TesselateSurface::~TesselateSurface() { delete surfaceData_; }

bool TesselateSurface::compute()
{
  zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
  out.print(2, "\n--------------------\nTessellate surface:\n");
  bool ok = false;
  if (getTessellationType() == tessellationMesh) {
    if (isAdaptive()) {
      auto engine = std::make_unique<TessSurfaceVelta>(*this);
      ok = engine->compute();
    } else {
      ok = tesselateSurfaceFixed(*surface_, flipNorm_, *this, mesh_.get());
    }
  }
  out.print(2, "    %d vertices and %d triangles\n", mesh_->numVertices(), mesh_->numTriangles());
  return ok;
}

const FaceData& TesselateSurface::getSurfaceData()
{
  if (!surfaceData_) surfaceData_ = createFaceData(mesh_.get());
  return *surfaceData_;
}

FaceData* TesselateSurface::releaseSurfaceData()
{
  getSurfaceData();
  FaceData* data = surfaceData_;
  // Without this the destructor would delete the record the caller now owns.
  surfaceData_ = nullptr;
  return data;
}

}  // namespace zeTess
