#pragma once
// Drawing helpers for interactive feedback, sized in screen pixels of the
// document camera (the voDMD::Camera service) so they keep their size on
// screen at any zoom.
//
// - getScreenSpaceScale(camera, P): the world length one pixel covers at P's
//   depth; the one-argument form uses the document camera (0 without one).
// - getWorldSpaceRay(cursor): the document camera's ray through a pixel.
// - getWorldToViewport(m): the document camera's world-to-viewport matrix;
//   false (m untouched) without a camera.
// - BillboardTransformer(P, o): places geometry given in pixels around the
//   local origin so that it faces the camera, keeps its pixel size and sits
//   at P shifted by o pixels; it follows every change of the document camera
//   while it lives.
// - drawBillboard(draw, key, P, o): the key's image as a camera-facing
//   rectangle of its pixel size at P (+ o pixels).
// - drawText(draw, text, P, font, layout): text facing the camera at P taken
//   through the draw's current transform.
// - DashedLine: a dashed segment 600 pixels long through its line's point
//   (grey 0.35); once its pattern origin is locked the dashes stay fixed
//   there while the point slides along the line.

#include "platform/basekit/istring.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/line.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/reference.h"
#include "platform/basekit/signals.h"
#include "platform/geomkit/camera.h"
#include "platform/gfxkit/draw.h"
#include "platform/gfxkit/font.h"
#include "platform/gfxkit/shaders.h"
#include "platform/reskit/image_key.h"

namespace voDMG {

double getScreenSpaceScale(const zeGeom::Camera& camera, const zeLinear::Point& point);
double getScreenSpaceScale(const zeLinear::Point& point);
zeLinear::Line getWorldSpaceRay(const zeLinear::Point2& cursor);
bool getWorldToViewport(zeLinear::ProjMatrix& worldToViewport);

class BillboardTransformer : public voGR::Transformer {
public:
  BillboardTransformer(const zeLinear::Point& anchor, const zeLinear::Vector& offset);

  void onCameraChange(const zeGeom::Camera& camera);
  zeLinear::AffineMatrix evaluate() override { return matrix_; }

private:
  zeRTB::SignalBase client_;
  zeLinear::Point anchor_;
  zeLinear::Vector offset_;
  zeLinear::AffineMatrix matrix_;
};

void drawBillboard(voGR::Draw& draw, const voRES::ImageKey& key, const zeLinear::Point& anchor,
                   const zeLinear::Vector& offset);
void drawText(voGR::Draw& draw, const zeString::IString& text, const zeLinear::Point& anchor, const voGR::Font& font,
              const voGR::TextLayout& layout);

class DashedLine : public ze::ReferenceCount {
public:
  DashedLine();

  void setLine(const zeLinear::Line& line) { line_ = line; }
  void lockPatternOrigin(const zeLinear::Point& origin);
  void draw(voGR::Draw& draw);
  const ze::Reference<voGR::DashedShader>& shader() const noexcept { return shader_; }

private:
  zeLinear::Line line_;
  zeLinear::Point patternOrigin_;
  bool locked_ = false;
  ze::Reference<voGR::DashedShader> shader_;
};

}  // namespace voDMG
