#pragma once
// zeTess::splineWrapper: the one interface through which the curve samplers
// see a parametric curve (a NURBS curve, a curve on a surface, an iso or
// diagonal curve of a surface, a shell edge). An adapter is made by the code
// that samples with it and lives for one sampling call; it holds pooled
// evaluators from construction to destruction, and the geometry it reads
// must outlive it. One thread uses an adapter at a time.
//
// The duplicate-check flag, set only by adapters of shell edges, makes the
// samplers ask isSameParameter before appending a sample.
//
// zeTess::nuSplineWrapper adapts a zeNU::nuCompactSpline (not owned): on
// construction it decides once whether the spline is really rational
// (weights within 1e-8 of each other are not) and takes a spline evaluator
// from the kernel's pool; the destructor gives it back. Points of fewer
// than three coordinates are padded with zeros; coordinates beyond the third
// are not read. Every evaluation costs O(degree²).

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/vector.h"

namespace zeNU {
class nuCompactSpline;
class nuCompactSplineEval;
}  // namespace zeNU

namespace zeTess {

class TessellationProperties;

class splineWrapper {
public:
  explicit splineWrapper(bool checkDuplicates) : checkDuplicates_(checkDuplicates) {}
  virtual ~splineWrapper() = default;
  splineWrapper(const splineWrapper&) = delete;
  splineWrapper& operator=(const splineWrapper&) = delete;

  // Polynomial degree in the running direction.
  virtual int getDegree() const = 0;
  // 0 open, non-zero closed or periodic.
  virtual int getForm() const = 0;
  virtual void getDomain(double& t0, double& t1) const = 0;
  virtual void evalPoint(double t, zeLinear::Point& p) const = 0;
  // Point and first derivative; at a knot the derivative of the span on the
  // right (rightSide) or on the left.
  virtual void evalTangent(double t, bool rightSide, zeLinear::Point& p, zeLinear::Vector& d) const = 0;
  // The distinct knot values from the first to the last span boundary, in
  // increasing order, each with its multiplicity within that range.
  virtual void getKnots(ze::vector<double>& values, ze::vector<int>& multiplicities) const = 0;
  // True when the piece [t0, t1] must be split for a reason the curve itself
  // knows.
  virtual bool testDeviation(const TessellationProperties& settings, double t0, double tMid, double t1) const = 0;
  // True when a and b are to be one sample; the base answers false.
  virtual bool isSameParameter(double a, double b) const;

  bool checksDuplicates() const { return checkDuplicates_; }

private:
  bool checkDuplicates_;
};

class nuSplineWrapper : public splineWrapper {
public:
  explicit nuSplineWrapper(const zeNU::nuCompactSpline& spline);
  ~nuSplineWrapper() override;

  int getDegree() const override;
  int getForm() const override;
  void getDomain(double& t0, double& t1) const override;
  void evalPoint(double t, zeLinear::Point& p) const override;
  void evalTangent(double t, bool rightSide, zeLinear::Point& p, zeLinear::Vector& d) const override;
  void getKnots(ze::vector<double>& values, ze::vector<int>& multiplicities) const override;
  bool testDeviation(const TessellationProperties& settings, double t0, double tMid, double t1) const override;

  const zeNU::nuCompactSpline& getSpline() const { return spline_; }

private:
  const zeNU::nuCompactSpline& spline_;
  zeNU::nuCompactSplineEval* evaluator_;
  mutable ze::vector<double> point_, derivative_;
};

}  // namespace zeTess
