#include "tessellator/face_triangulation.h"

#include "tessellator/boundary_imprint.h"
#include "tessellator/boundary_loop.h"
#include "tessellator/constrained_triangulation.h"
#include "tessellator/face_boundary_checks.h"
#include "tessellator/face_tree_classification.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/compact_surface_ops.h"
#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/ostream.h"
#include "platform/basekit/stop_watch.h"
#include "platform/geomkit/compact_mesh.h"

#include <string>

namespace zeTess {
namespace {

std::string lap(zeOS::StopWatch& watch)
{
  watch.stop();
  std::string text = zeOS::AppOutputStream::elapsed(watch.seconds());
  watch.clear();
  watch.start();
  return text;
}

// The kernel surface of the face has a singular edge; a face tessellation
// without a kernel face is treated as one.
bool surfaceHasPole(const ShellFaceTesselation& face)
{
  const nu_face* f = face.getFace();
  if (!f) return true;
  return f->srf && (f->srf->poleu > 0 || f->srf->polev > 0);
}

}  // namespace

void TessFaceToCompactMeshTriangulator::initFace(ShellFaceTesselation* face, SurfaceQuad* root,
                                                 tessImprintQuads* imprint)
{
  face_ = face;
  root_ = root;
  imprint_ = imprint;
}

bool TessFaceToCompactMeshTriangulator::computeCDT(zeGeom::CompactMesh& mesh)
{
  std::vector<int>& triangles = ws_.triangles;
  if (!computeCDT(triangles)) return false;
  zeOS::StopWatch watch;
  watch.start();
  const bool fin = finalize(triangles, mesh);
  watch.stop();
  zeOS::AppOutput::getInstance().print(3, "    CDT convert to compactMesh : %s\n",
                                       zeOS::AppOutputStream::elapsed(watch.seconds()).c_str());
  return fin;
}

bool TessFaceToCompactMeshTriangulator::computeCDT(std::vector<int>& triangles)
{
  triangles.clear();
  if (!init()) return false;
  if (root_)
    for (zeLinear::Point2& p : scaledPoints_) transformPoint(p);
  Tess2dConstrainedTriangulate triangulator;
  return triangulator.triangulate(scaledPoints_, boundaryPointCount_, polylineIndices_, polylineLengths_, true,
                                  triangles);
}

bool TessFaceToCompactMeshTriangulator::init()
{
  zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
  ws_.init();
  initWS();
  uScale_ = vScale_ = 1.0;
  boundaryPointCount_ = sampleCount_ = 0;
  if (!face_) return false;
  getParamSpaceScaling();

  zeOS::StopWatch watch;
  watch.start();
  boundaryPointCount_ = getBoundaries();
  int constraints = 0;
  for (int c : polylineLengths_) constraints += c;
  out.print(3, "    CDT prepare boundary constraints [%d]: %s\n", constraints, lap(watch).c_str());
  if (boundaryPointCount_ == 0) return false;

  classifyQuadTree(*face_, root_);
  out.print(3, "    CDT prepare classify samples : %s\n", lap(watch).c_str());

  sampleCount_ = getSamples();
  scaledPoints_.assign(ws_.uvs.begin(), ws_.uvs.end());
  int lines = 0;
  if (imprint_)
    for (const ImprintedLine& line : imprint_->getLines()) {
      polylineLengths_.push_back(2);
      polylineIndices_.push_back(line.getFrom().getVertexIndex());
      polylineIndices_.push_back(line.getTo().getVertexIndex());
      ++lines;
    }
  out.print(3, "    CDT add samples[%d] and constrained lines:[%d] : %s\n", sampleCount_, lines, lap(watch).c_str());
  return true;
}

void TessFaceToCompactMeshTriangulator::initWS()
{
  scaledPoints_.clear();
  loopNumbers_.clear();
  polylineLengths_.clear();
  polylineIndices_.clear();
}

void TessFaceToCompactMeshTriangulator::getParamSpaceScaling()
{
  const zeNU::nuCompactSurface& surface = face_->getSurface();
  if (surface.isEmpty()) return;
  double u0, u1, v0, v1;
  surface.getUDomain(u0, u1);
  surface.getVDomain(v0, v1);
  box_.set(zeLinear::Point2(u0, v0), zeLinear::Point2(u1, v1));
  zeNU::findGoodSurfaceUVParamScale(surface, uScale_, vScale_);
}

void TessFaceToCompactMeshTriangulator::transformPoint(zeLinear::Point2& p) const
{
  p = zeLinear::Point2((p.x - box_.getMin().x) * uScale_, (p.y - box_.getMin().y) * vScale_);
}

int TessFaceToCompactMeshTriangulator::getBoundaries()
{
  int j = 0;
  for (int k = 0; k < face_->getLoopCount(); ++k) {
    const ze::vector<BoundaryUVPointRef>& pts = face_->getLoop(k)->getPoints();
    const int c = static_cast<int>(pts.size());
    if (c == 0) {
      if (k == 0) break;  // no outer loop: nothing inside it to keep
      continue;
    }
    polylineLengths_.push_back(c);
    loopNumbers_.push_back(k);
    for (int i = 0; i + 1 < c; ++i) {
      BoundaryUVPoint* p = pts[std::size_t(i)].get();
      p->setIndex(j);
      load(p, ws_.positions, ws_.uvs, ws_.normals);
      ++j;
    }
  }
  if (loopNumbers_.empty()) return 0;
  int base = 0;
  for (int c : polylineLengths_) {
    for (int i = 0; i + 1 < c; ++i) polylineIndices_.push_back(base + i);
    polylineIndices_.push_back(base);
    base += c - 1;
  }
  return j;
}

int TessFaceToCompactMeshTriangulator::getSamples()
{
  if (!root_) return 0;
  root_->resetVisited();
  int count = boundaryPointCount_;
  TessQuadTreeSampleCollector collector(false);
  return collector.collectSamples(root_, ws_, count);
}

int TessFaceToCompactMeshTriangulator::load(BoundaryUVPoint* point, ze::vector<zeLinear::Point>& positions,
                                            ze::vector<zeLinear::Point2>& uvs, ze::vector<zeLinear::Vector>& normals)
{
  positions.push_back(point->getPoint());
  uvs.push_back(point->getUV());
  normals.push_back(point->getNormal() ? point->getNormal()->normal() : zeLinear::Vector(0, 0, 0));
  return static_cast<int>(positions.size()) - 1;
}

int TessFaceToCompactMeshTriangulator::mapBoundaryPoint(int loop, int index) const
{
  for (int k = 0; k < loop && k < face_->getLoopCount(); ++k) index += face_->getLoop(k)->pointCount() - 1;
  return index;
}

bool TessFaceToCompactMeshTriangulator::isPoleVertex(int vertex) const
{
  if (vertex < 0 || vertex >= boundaryPointCount_) return false;
  for (std::size_t k = 0; k < loopNumbers_.size(); ++k) {
    const int n = polylineLengths_[k] - 1;
    if (vertex < n) return face_->getLoop(loopNumbers_[k])->getPoint(vertex)->isPole();
    vertex -= n;
  }
  return false;
}

bool TessFaceToCompactMeshTriangulator::finalize(std::vector<int>& triangles, zeGeom::CompactMesh& mesh)
{
  if (surfaceHasPole(*face_)) {
    for (std::size_t t = triangles.size() / 3; t-- > 0;) {
      int poles = 0;
      for (std::size_t c = 0; c < 3; ++c) poles += isPoleVertex(triangles[3 * t + c]) ? 1 : 0;
      if (poles >= 2) triangles.erase(triangles.begin() + std::ptrdiff_t(3 * t), triangles.begin() + std::ptrdiff_t(3 * t + 3));
    }
  }
  if (triangles.empty()) return false;
  ws_.toCompactMesh(mesh);
  return true;
}

}  // namespace zeTess
