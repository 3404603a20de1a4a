/*
 * Keeps the twin and stitch links between samples mutual through one shared routine, which the
 * destructor also uses to detach from its partners.
 */
#include "tessellator/boundary_uv_point.h"

namespace zeTess {

void BoundaryUVPoint::link(BoundaryUVPoint* BoundaryUVPoint::*field, BoundaryUVPoint* self, BoundaryUVPoint* other)
{
  if (self->*field == other) return;
  // Former partners on both sides are released before the new pair is complete, so no third sample
  // still points here.
  if (BoundaryUVPoint* old = self->*field) old->*field = nullptr;
  if (other) {
    if (BoundaryUVPoint* old = other->*field) old->*field = nullptr;
    other->*field = self;
  }
  self->*field = other;
}

void BoundaryUVPoint::setTwin(BoundaryUVPoint* other) { link(&BoundaryUVPoint::twin_, this, other); }
void BoundaryUVPoint::setStitch(BoundaryUVPoint* other) { link(&BoundaryUVPoint::stitch_, this, other); }

BoundaryUVPoint::~BoundaryUVPoint()
{
  setTwin(nullptr);
  setStitch(nullptr);
}

}  // namespace zeTess
