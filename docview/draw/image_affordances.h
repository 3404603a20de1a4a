#pragma once
// Images as interactive feedback, from the voRES::Loader service, each with
// three states (AffordanceState: 0 default, 1 highlight, 2 selected).
//
// - ImageAffordance(name): the keys of the variants "default", "highlight"
//   and "selected" of the image `name`; when there is no default variant the
//   image of the plain name stands in for it. setState makes the state's key
//   current; a state without an image shows the default one, and a state
//   other than 0, 1 and 2 changes nothing. Without a loader every key is
//   empty (an image of no size).
// - ImageAtPoint(name, alignment): the current image facing the camera at a
//   world position, its pixel size kept at any zoom, shifted by the screen
//   offset; alignment 1 also shifts it by half its width and height, so that
//   its lower-left corner sits on the position (AffordanceAlignment 0
//   centres it).
// - ImageOnPlane(name, label, position, lift): the current image lying in a
//   parametric plane, centred at plane parameters `position`, one image
//   pixel per screen pixel at that point, raised along the plane's normal by
//   lift × its distance from the eye (so it stays above coplanar geometry at
//   any distance), turned by the rotation (setRotate, degrees) about its
//   centre, emitted under the graphics label `label`. draw(draw) uses the
//   plane set with setPlane, which must come first; draw(draw, plane) uses
//   the one given.
// The camera is the document camera (the voDMD::Camera service). Shell
// thread only.

#include "platform/basekit/cstring.h"
#include "platform/basekit/linear/plane.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/reference.h"
#include "platform/gfxkit/draw.h"
#include "platform/reskit/image_key.h"

namespace voDMG {

enum AffordanceState { AffordanceDefault = 0, AffordanceHighlight = 1, AffordanceSelected = 2 };
enum AffordanceAlignment { AlignCenter = 0, AlignMinCorner = 1 };

class ImageAffordance : public ze::ReferenceCount {
public:
  explicit ImageAffordance(const zeString::CString& name);
  ~ImageAffordance() override;

  void setState(AffordanceState state);
  const voRES::ImageKey& currentKey() const noexcept { return current_; }

private:
  voRES::ImageKey current_, default_, highlight_, selected_;
};

class ImageAtPoint : public ImageAffordance {
public:
  ImageAtPoint(const zeString::CString& name, AffordanceAlignment alignment);

  void setWorldPosition(const zeLinear::Point& position) { position_ = position; }
  void setScreenOffset(double x, double y)
  {
    offsetX_ = x;
    offsetY_ = y;
  }
  void draw(voGR::Draw& draw) const;

private:
  AffordanceAlignment alignment_;
  double offsetX_ = 0, offsetY_ = 0;
  zeLinear::Point position_;
};

class ImageOnPlane : public ImageAffordance {
public:
  ImageOnPlane(const zeString::CString& name, int label, const zeLinear::Point2& position, double lift);
  ImageOnPlane(const zeString::CString& name, int label, double u, double v, double lift);

  void setRotate(double degrees);
  double rotation() const noexcept { return rotation_; }
  void setPlane(const zeLinear::ParamPlane& plane) { plane_ = plane; }
  void setPosition(const zeLinear::Point2& position) { position_ = position; }
  const zeLinear::Point& origin() const noexcept { return plane_.origin; }
  void draw(voGR::Draw& draw) const { this->draw(draw, plane_); }
  void draw(voGR::Draw& draw, const zeLinear::ParamPlane& plane) const;

private:
  int label_;
  zeLinear::ParamPlane plane_;
  zeLinear::Point2 position_;
  double lift_;
  double rotation_ = 0;
};

}  // namespace voDMG
