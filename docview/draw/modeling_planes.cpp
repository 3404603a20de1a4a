/*
 * Holds the current modeling plane with its visibility, announces changes through sigModified, and
 * can turn the plane to suit the view. ModelingPlanesFromView listens to the camera's owner and,
 * while active, feeds the axis chosen by viewBasedDominantModelingPlane into setPlane. Only the
 * normal follows the camera; the origin is kept.
 */
#include "docview/draw/modeling_planes.h"

#include "docmodel/core/camera.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"

#include <cmath>

namespace voDMG {

ModelingPlanes::ModelingPlanes()
    : plane_(zeLinear::Point(0, 0, 0), zeLinear::Vector(0, 1, 0), zeLinear::Vector(0, 0, 1))
{
}

std::unique_ptr<ModelingPlanes> ModelingPlanes::create() { return std::unique_ptr<ModelingPlanes>(new ModelingPlanes()); }

void ModelingPlanes::setPlane(const zeLinear::ParamPlane& plane)
{
  plane_ = plane;
  sigModified.emit(*this);
}

void ModelingPlanes::setPlane(const zeLinear::Plane& plane)
{
  // A plain plane has no parameter directions, so a perpendicular pair is made up; first, second
  // and normal form a right-handed frame.
  const zeLinear::Vector first = plane.normal.orthogonalVector();
  plane_ = zeLinear::ParamPlane(plane.origin, plane.normal, first, cross(plane.normal.vector(), first));
  sigModified.emit(*this);
}

void ModelingPlanes::setVisibility(bool visible)
{
  // An unchanged value sends no signal, whereas setPlane signals on every call.
  if (visible == visible_) return;
  visible_ = visible;
  sigModified.emit(*this);
}

zeLinear::Plane viewBasedDominantModelingPlane(const zeGeom::Camera& camera)
{
  const zeLinear::Vector v = camera.getViewVector();
  zeLinear::Normal normal = zeLinear::Normal::x;
  // Magnitudes make opposite views equal, and strict comparisons give ties to the earlier axis:
  // (-0.6, 0.6, 0.5) picks x.
  double best = std::fabs(v.x);
  if (std::fabs(v.y) > best) {
    normal = zeLinear::Normal::y;
    best = std::fabs(v.y);
  }
  if (best < std::fabs(v.z)) normal = zeLinear::Normal::z;
  return {zeLinear::Point(0, 0, 0), normal};
}

ModelingPlanesFromView::ModelingPlanesFromView(ModelingPlanes& planes, voDMD::Camera& camera)
    : planes_(planes), camera_(camera)
{
  connections_.addCallback(camera.owner()->modified, zeRTB::bind(this, &ModelingPlanesFromView::onCameraModified));
  // Aligns the plane at once, without waiting for the first camera change.
  update(camera);
}

void ModelingPlanesFromView::onCameraModified(const voDMD::Modification& modification)
{
  // The owner's signal also reports its other attributes, which must not reset the plane.
  if (modification.getAttribute() == &camera_) update(camera_);
}

void ModelingPlanesFromView::update(const voDMD::Camera& camera)
{
  if (!active_) return;
  const zeLinear::Plane dominant = viewBasedDominantModelingPlane(camera.get());
  planes_.setPlane(zeLinear::Plane(planes_.getPlane().origin, dominant.normal));
}

}  // namespace voDMG
