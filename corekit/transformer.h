#pragma once
// Interactive transforms.
//
// voSupport::transformDescriptor(M, flags): which operations a matrix
// contains, as zeLinear::TransformOperation bits: 1 translate (the
// translation is not at the origin), 8 non-uniform scale (the three scales
// are not all equal) or else 4 scale (they are not all 1), 2 rotate (a
// rotation angle is not zero); all within zeLinear::epsilonTol. A singular
// matrix, which has no decomposition, is described by its translation only.
//
// voSupport::Transformer: the state of one interactive translate, rotate,
// scale or free transform. A start (startTranslate, startRotate, startScale,
// startXForm) takes the object's matrix M and emits startSignal; any number
// of sets (setTranslate, setRotate, setScale, setXForm) follow, each emitting
// changeSignal; finish emits finishSignal and ends the operation. A scale
// set whose components differ turns the operation into a non-uniform scale
// until the next start.
// getXForm gives the whole transform since the start, getXFormDelta the
// change since the previous set; a scale, and a free transform unless
// `local`, come in start-space form inv(M) * X * M. With no operation in
// progress both give the identity. A singular start matrix is treated as the
// identity where its inverse is needed.
// Reference counted; single-threaded; every operation O(1).

#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/line.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/transform_operation.h"
#include "platform/basekit/linear/vector.h"
#include "platform/basekit/reference.h"
#include "platform/basekit/signals.h"

namespace voSupport {

void transformDescriptor(const zeLinear::AffineMatrix& matrix, int& flags);

class Transformer : public ze::ReferenceCount {
public:
  Transformer() = default;
  Transformer(const Transformer&) = delete;
  Transformer& operator=(const Transformer&) = delete;
  ~Transformer() override = default;

  void startTranslate(const zeLinear::AffineMatrix& m);
  void startRotate(const zeLinear::AffineMatrix& m, const zeLinear::Line& axis);
  void startScale(const zeLinear::AffineMatrix& m, const zeLinear::Point& centre);
  void startXForm(const zeLinear::AffineMatrix& m);

  void setTranslate(const zeLinear::Vector& translation);
  void setRotate(double angle);
  void setScale(const zeLinear::Vector& scale);
  void setXForm(const zeLinear::AffineMatrix& xform);

  void finish();

  zeLinear::TransformOperation getCurrentOp() const noexcept { return op_; }
  const zeLinear::Vector& getTranslate() const noexcept { return translate_; }
  zeLinear::Vector getTranslateDelta() const { return translate_ - prevTranslate_; }
  const zeLinear::Line& getRotateAxis() const noexcept { return axis_; }
  void getRotate(zeLinear::Line& axis, double& angle) const;
  void getRotateDelta(zeLinear::Line& axis, double& angle) const;
  zeLinear::Vector getScaleDelta() const;

  void getXForm(zeLinear::AffineMatrix& out, bool local) const;
  void getXFormDelta(zeLinear::AffineMatrix& out, bool local) const;

  zeRTB::Signal1<Transformer*>& startSignal() noexcept { return started_; }
  zeRTB::Signal1<Transformer*>& changeSignal() noexcept { return changed_; }
  zeRTB::Signal1<Transformer*>& finishSignal() noexcept { return finished_; }

private:
  void start(zeLinear::TransformOperation op, const zeLinear::AffineMatrix& m);
  // Whether this set is the first since the start; clears the flag.
  bool takeFirstSet();
  // Scaling by s about the scale centre, in the start matrix's own space.
  void computeScale(const zeLinear::Vector& s, zeLinear::AffineMatrix& out) const;
  // inv(start) * x * start.
  zeLinear::AffineMatrix startSpace(const zeLinear::AffineMatrix& x) const;

  zeRTB::Signal1<Transformer*> started_;
  zeRTB::Signal1<Transformer*> changed_;
  zeRTB::Signal1<Transformer*> finished_;
  zeLinear::TransformOperation op_ = zeLinear::transformNone;
  bool firstSet_ = false;
  zeLinear::Line axis_;
  zeLinear::Point scaleCentre_;
  zeLinear::Vector prevTranslate_;
  zeLinear::Vector translate_;
  double prevAngle_ = 0.0;
  double angle_ = 0.0;
  zeLinear::Vector prevScale_{1, 1, 1};
  zeLinear::Vector scale_{1, 1, 1};
  zeLinear::AffineMatrix start_;
  zeLinear::AffineMatrix prevXForm_;
  zeLinear::AffineMatrix xform_;
};

}  // namespace voSupport
