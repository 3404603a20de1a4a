#pragma once
// Animated attributes: small reference-counted functions of time that
// animations evaluate each frame.
//
// - AttributeBase: dynamic() tells whether the value changes over time.
// - Attribute<T>: evaluate() gives the current value.
// - Func1Attr<R, A>: a function of one source attribute, dynamic when its
//   source is; it keeps the source alive.
// - RampAttr: t = the source's value; y0 below x0, y1 above x1, linear in
//   between and kept within [y0, y1] (either order). A ramp whose x0 equals
//   x1 is a step: y1 from x1 on.
// - SineAttr: an ease curve from a (t = 0) to b (t = 1) along half a sine
//   wave, s = (sin((t - 0.5) pi) + 1) / 2, value (1 - s) a + s b; t is not
//   limited, so the curve swings back outside [0, 1].
// Single-threaded; evaluation is O(depth of the source chain).

#include "platform/basekit/reference.h"

namespace voSupport {

class AttributeBase : public ze::ReferenceCount {
public:
  virtual bool dynamic() const = 0;
};

template <class T>
class Attribute : public AttributeBase {
public:
  virtual T evaluate() = 0;
};

template <class R, class A>
class Func1Attr : public Attribute<R> {
public:
  explicit Func1Attr(const ze::Reference<Attribute<A>>& source) : source_(source) {}

  bool dynamic() const override { return source_->dynamic(); }

protected:
  A sourceValue() { return source_->evaluate(); }

private:
  ze::Reference<Attribute<A>> source_;
};

class RampAttr : public Func1Attr<double, double> {
public:
  RampAttr(const ze::Reference<Attribute<double>>& source, double y0, double y1);
  RampAttr(const ze::Reference<Attribute<double>>& source, double x0, double y0, double x1, double y1);

  double evaluate() override;

private:
  double x0_, x1_, y0_, y1_;
};

class SineAttr : public Func1Attr<double, double> {
public:
  SineAttr(const ze::Reference<Attribute<double>>& source, double a, double b);

  double evaluate() override;

private:
  double a_, b_;
};

}  // namespace voSupport
