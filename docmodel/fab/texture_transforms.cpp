#include "docmodel/fab/texture_transforms.h"

#include "corekit/call_info.h"
#include "platform/reskit/image_resources.h"

#include <numbers>

namespace voDMA {

namespace {

// The side-wall mapping: the y axis turned onto z, shifted by a so both
// coordinates of the wall run 0 .. 2a, then scaled to 0 .. 1 across it and by
// `along` along it; the offset u0 moves along the wall before the scaling.
zeLinear::AffineMatrix ribbonTransform(double a, double along, double u0)
{
  zeLinear::AffineMatrix m;
  m.translate(u0, 0, 0);
  m.scale(along, 1 / (2 * a), 1 / (2 * a));
  m.translate(0, a, a);
  m.rotateX(std::numbers::pi / 2);
  return m;
}

}  // namespace

void cardboardCapTextureXform(zeLinear::AffineMatrix& m)
{
  m = zeLinear::AffineMatrix::fromElements({0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0});
}

void plywoodCapTextureXform(const zeLinear::Range3d& box, double u0, zeLinear::AffineMatrix& m)
{
  const double d = (box.getMax() - box.getMin()).length();
  m = zeLinear::AffineMatrix();
  m.translate(u0, 0, 0);
  m.scale(1 / (2 * d));
  m.translate(d, d, d);
}

void plywoodRibbonTextureXform(const zeLinear::Vector& halfThickness, double u0, zeLinear::AffineMatrix& m)
{
  m = ribbonTransform(halfThickness.length(), 1, u0);
}

void cardboardRibbonTextureXform(const zeLinear::Vector& halfThickness, int imageWidth, int imageHeight,
                                 zeLinear::AffineMatrix& m)
{
  const double a = halfThickness.length();
  m = ribbonTransform(a, (imageHeight * 0.5 / imageWidth) / (2 * a), 0);
}

void cardboardRibbonTextureXform(const zeLinear::Vector& halfThickness, zeLinear::AffineMatrix& m)
{
  std::pair<int, int> size(1, 1);
  if (const voRES::Loader* loader = voSupport::ci().find<voRES::Loader>())
    size = voRES::imagePixelSize(voRES::imageResourcePath(*loader, "DMD//CardboardSide")).value_or(size);
  cardboardRibbonTextureXform(halfThickness, size.first, size.second, m);
}

void generateMeshSTs(const ze::Reference<zeGeom::CompactMesh>& mesh, const zeLinear::AffineMatrix& m)
{
  if (!mesh) return;
  zeLinear::Point2Flt* st = mesh->hasSTs() ? mesh->getSTs() : mesh->allocSTs();
  if (!st) return;
  const zeLinear::PointFlt* v = mesh->getVertices();
  for (int i = 0; i < mesh->numVertices(); ++i) {
    const zeLinear::Point p = v[i].toPoint() * m;
    st[i] = zeLinear::Point2Flt(static_cast<float>(p.x), static_cast<float>(p.y));
  }
}

}  // namespace voDMA
