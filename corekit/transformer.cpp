/*
 * Classifies a matrix by the operations it contains, and tracks one interactive translate, rotate,
 * scale or free transform at a time. A start call records the operation and the start matrix, and
 * each later set stores the new total after moving the old one aside as the previous value. Totals
 * and deltas are worked out on request from these two values, so calling a getter changes nothing.
 * Signals go out after the state is updated, which lets a listener read the new transform from
 * inside its callback.
 */
#include "corekit/transformer.h"

#include "platform/basekit/linear/decompose.h"
#include "platform/basekit/linear/tolerance.h"

#include <cmath>

namespace voSupport {

namespace {

using zeLinear::AffineMatrix;
using zeLinear::Vector;

// The inverse of m; the identity when m is singular.
AffineMatrix inverseOf(const AffineMatrix& m)
{
  AffineMatrix inverse = m;
  // The fallback lets callers multiply by the result without checking; for a singular matrix the
  // step then has no effect.
  if (!inverse.invert()) inverse.setIdentity();
  return inverse;
}

AffineMatrix translation(const Vector& t)
{
  return AffineMatrix().translate(t);
}

bool allEqual(const Vector& s, double tol)
{
  // x and z are compared only through y, so they may differ by almost twice tol and still count as
  // equal.
  return std::fabs(s.x - s.y) < tol && std::fabs(s.y - s.z) < tol;
}

}  // namespace

void transformDescriptor(const AffineMatrix& matrix, int& flags)
{
  flags = zeLinear::transformNone;
  zeLinear::Point translate = zeLinear::Point::origin;
  Vector scale(1, 1, 1), rotation, shear;
  // A singular matrix has no usable scale or rotation, so both go back to neutral and set no flag.
  // The translation is kept: a matrix flattened along x and moved by (1,0,0) reports translation
  // alone.
  if (!zeLinear::sorvikDecompose(matrix, translate, scale, rotation, shear)) {
    scale = Vector(1, 1, 1);
    rotation = Vector();
  }
  const double tol = zeLinear::epsilonTol;
  if (!zeLinear::equivalent(translate, zeLinear::Point::origin, tol)) flags |= zeLinear::transformTranslate;
  // At most one of the two scale flags is set. Scale (1,2,1) is non-uniform only, and an even
  // scale counts only when it differs from 1.
  if (!allEqual(scale, tol))
    flags |= zeLinear::transformNonUniformScale;
  else if (!zeLinear::equivalent(scale.x, 1.0, tol) || !zeLinear::equivalent(scale.y, 1.0, tol) ||
           !zeLinear::equivalent(scale.z, 1.0, tol))
    flags |= zeLinear::transformScale;
  if (!zeLinear::equivalent(rotation, Vector(), tol)) flags |= zeLinear::transformRotate;
}

void Transformer::start(zeLinear::TransformOperation op, const AffineMatrix& m)
{
  op_ = op;
  start_ = m;
  // Tells the next set that no earlier value belongs to this operation.
  firstSet_ = true;
}

void Transformer::startTranslate(const AffineMatrix& m)
{
  start(zeLinear::transformTranslate, m);
  translate_ = Vector();
  started_.emit(this);
}

void Transformer::startRotate(const AffineMatrix& m, const zeLinear::Line& axis)
{
  start(zeLinear::transformRotate, m);
  axis_ = axis;
  angle_ = 0.0;
  started_.emit(this);
}

void Transformer::startScale(const AffineMatrix& m, const zeLinear::Point& centre)
{
  start(zeLinear::transformScale, m);
  // The centre is stored in the object's own space, because computeScale works there and
  // startSpace brings the result back out.
  scaleCentre_ = centre * inverseOf(m);
  scale_ = Vector(1, 1, 1);
  started_.emit(this);
}

void Transformer::startXForm(const AffineMatrix& m)
{
  start(zeLinear::transformFree, m);
  xform_.setIdentity();
  started_.emit(this);
}

// Reads the flag and clears it in one go, so each set must call it exactly once.
bool Transformer::takeFirstSet()
{
  const bool first = firstSet_;
  firstSet_ = false;
  return first;
}

void Transformer::setTranslate(const Vector& translation)
{
  // On the first set after a start the previous value is the neutral one, so the first delta is
  // the whole move. The other setters do the same with angle 0, scale 1 and the identity.
  prevTranslate_ = takeFirstSet() ? Vector() : translate_;
  translate_ = translation;
  changed_.emit(this);
}

void Transformer::setRotate(double angle)
{
  prevAngle_ = takeFirstSet() ? 0.0 : angle_;
  angle_ = angle;
  changed_.emit(this);
}

void Transformer::setScale(const Vector& scale)
{
  prevScale_ = takeFirstSet() ? Vector(1, 1, 1) : scale_;
  scale_ = scale;
  // This only ever switches to non-uniform. A later even scale leaves the operation as it is,
  // since the delta leading to it can still be uneven.
  if (scale.x != scale.y || scale.z != scale.y) op_ = zeLinear::transformNonUniformScale;
  changed_.emit(this);
}

void Transformer::setXForm(const AffineMatrix& xform)
{
  prevXForm_ = takeFirstSet() ? AffineMatrix() : xform_;
  xform_ = xform;
  changed_.emit(this);
}

void Transformer::finish()
{
  // Emitted before the operation is cleared, so that listeners can still ask for the final
  // transform. Afterwards the getters for the matrix give the identity.
  finished_.emit(this);
  op_ = zeLinear::transformNone;
}

void Transformer::getRotate(zeLinear::Line& axis, double& angle) const
{
  axis = axis_;
  angle = angle_;
}

void Transformer::getRotateDelta(zeLinear::Line& axis, double& angle) const
{
  axis = axis_;
  angle = angle_ - prevAngle_;
}

Vector Transformer::getScaleDelta() const
{
  // Scales combine by multiplying, so the step is a quotient and not a difference: from (2,2,2) to
  // (2,2,3) it is (1,1,1.5).
  return {scale_.x / prevScale_.x, scale_.y / prevScale_.y, scale_.z / prevScale_.z};
}

void Transformer::computeScale(const Vector& s, AffineMatrix& out) const
{
  const Vector centre = scaleCentre_ - zeLinear::Point::origin;
  out.setIdentity();
  // Points multiply from the left, so these act in the order written: move the centre to the
  // origin, scale, move back. In another order the centre itself would shift.
  out *= translation(-centre);
  out *= AffineMatrix().scale(s);
  out *= translation(centre);
}

AffineMatrix Transformer::startSpace(const AffineMatrix& x) const
{
  // Takes a point into the object's space, applies x there and returns through the start matrix.
  // This is how a transform given along the object's axes becomes one that acts outside it.
  AffineMatrix out = inverseOf(start_);
  out *= x;
  out *= start_;
  return out;
}

// The local flag matters only for a free transform. Translation and rotation are returned as they
// were given, and scale always goes through startSpace.
void Transformer::getXForm(AffineMatrix& out, bool local) const
{
  switch (op_) {
    case zeLinear::transformTranslate:
      out = translation(translate_);
      return;
    case zeLinear::transformRotate:
      out = AffineMatrix().rotate(angle_, axis_);
      return;
    case zeLinear::transformScale:
    case zeLinear::transformNonUniformScale:
      computeScale(scale_, out);
      out = startSpace(out);
      return;
    case zeLinear::transformFree:
      out = local ? xform_ : startSpace(xform_);
      return;
    case zeLinear::transformNone:
      break;
  }
  out.setIdentity();
}

void Transformer::getXFormDelta(AffineMatrix& out, bool local) const
{
  switch (op_) {
    case zeLinear::transformTranslate:
      out = translation(getTranslateDelta());
      return;
    case zeLinear::transformRotate:
      out = AffineMatrix().rotate(angle_ - prevAngle_, axis_);
      return;
    case zeLinear::transformScale:
    case zeLinear::transformNonUniformScale:
      computeScale(getScaleDelta(), out);
      out = startSpace(out);
      return;
    case zeLinear::transformFree: {
      // Gives xform_ times the inverse of the previous transform, so that delta * previous equals
      // the current one. The factors do not commute, hence preMult. If the previous transform is
      // singular, its inverse is taken as the identity and the delta is xform_ itself.
      AffineMatrix delta = inverseOf(prevXForm_);
      delta.preMult(xform_);
      out = local ? delta : startSpace(delta);
      return;
    }
    case zeLinear::transformNone:
      break;
  }
  out.setIdentity();
}

}  // namespace voSupport
