#pragma once
// The modelling plane: where free interaction happens.
//
// voDMG::ModelingPlanes holds the current plane (a ParamPlane: origin,
// normal, two in-plane directions; at first through the origin with
// directions Y and Z) and a visibility switch (on), and fires sigModified on
// every setPlane and on every setVisibility that changes the value.
// setPlane(Plane) takes the origin and normal; the first direction is the
// normal's orthogonalVector, the second normal x first.
//
// viewBasedDominantModelingPlane: the coordinate plane through the origin
// most nearly facing the camera (the axis with the largest |view . axis|; X
// over Y on a tie, the earlier winner over Z on a tie).
//
// voDMG::ModelingPlanesFromView keeps a modelling plane facing the view:
// every modification of the camera attribute (while active) gives the plane
// the dominant normal and keeps its origin. Inactive, it leaves the plane
// alone without disconnecting. Shell thread only.

#include "platform/basekit/linear/plane.h"
#include "platform/basekit/signals.h"
#include "platform/geomkit/camera.h"

#include <memory>

namespace voDMD {
class Camera;
class Modification;
}  // namespace voDMD

namespace voDMG {

class ModelingPlanes {
public:
  static std::unique_ptr<ModelingPlanes> create();
  ModelingPlanes(const ModelingPlanes&) = delete;
  ModelingPlanes& operator=(const ModelingPlanes&) = delete;
  virtual ~ModelingPlanes() = default;

  zeLinear::Plane getPlane() const { return {plane_.origin, plane_.normal}; }
  const zeLinear::ParamPlane& getParamPlane() const noexcept { return plane_; }
  bool isVisible() const noexcept { return visible_; }
  void setPlane(const zeLinear::ParamPlane& plane);
  void setPlane(const zeLinear::Plane& plane);
  void setVisibility(bool visible);

  zeRTB::Signal1<ModelingPlanes&> sigModified;

protected:
  ModelingPlanes();

private:
  zeLinear::ParamPlane plane_;
  bool visible_ = true;
};

zeLinear::Plane viewBasedDominantModelingPlane(const zeGeom::Camera& camera);

class ModelingPlanesFromView {
public:
  ModelingPlanesFromView(ModelingPlanes& planes, voDMD::Camera& camera);
  ModelingPlanesFromView(const ModelingPlanesFromView&) = delete;
  ModelingPlanesFromView& operator=(const ModelingPlanesFromView&) = delete;

  void setActive(bool active) { active_ = active; }
  bool isActive() const noexcept { return active_; }

private:
  void onCameraModified(const voDMD::Modification& modification);
  void update(const voDMD::Camera& camera);

  zeRTB::SignalBase connections_;
  ModelingPlanes& planes_;
  voDMD::Camera& camera_;
  bool active_ = true;
};

}  // namespace voDMG
