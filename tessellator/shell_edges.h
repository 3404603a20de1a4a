#pragma once
// The kinds of a shell's trimming edge during shell tessellation, told apart
// through zeTess::ShellEdgeVisitor:
//   * ShellEdgeExternalEdge: a tedge without twin; range and knots from its
//     own 3-D curve, every point from its pcurve on its face;
//   * ShellEdgeInternalEdge: one side of a twinned pair; both sides share a
//     ShellEdgeInternalEdgeImpl (the pair's 3-D curve, both pcurves, the
//     parameter matching and the samples of both faces);
//   * ShellEdgePoleEdge: a tedge its surface maps to one point.
// Non-pole kinds cache every point evaluated through evalPoint or
// evalTangent under its exact parameter, with its parameter-space point and
// normal; getSampleData, testDeviation and isSameParameter read the cache
// (a parameter missing from it is evaluated first).
//
// Reference counted; one thread at a time (the caches are written by the
// const evaluations).

#include "platform/basekit/containers.h"
#include "platform/basekit/exact_key_hash.h"
#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/range.h"
#include "platform/basekit/linear/vector.h"
#include "platform/basekit/reference.h"
#include "tessellator/shell_edge_face_side.h"
#include "tessellator/twinned_edge_matching.h"

#include <unordered_map>

namespace zeTess {

struct EdgeSampleRecord;
class ShellEdgePoleEdge;
class ShellEdgeExternalEdge;
class ShellEdgeInternalEdge;

class ShellEdgeVisitor {
public:
  virtual ~ShellEdgeVisitor() = default;
  virtual void visitPoleEdge(const ShellEdgePoleEdge& edge) = 0;
  virtual void visitExternalEdge(const ShellEdgeExternalEdge& edge) = 0;
  virtual void visitInternalEdge(const ShellEdgeInternalEdge& edge) = 0;
};

class ShellEdge : public ze::ReferenceCount {
public:
  // Parameter range of the edge.
  virtual void getDomain(double& t0, double& t1) const = 0;
  // Box of the edge in its face's parameter space.
  virtual void getUVBox(zeLinear::Point2& min, zeLinear::Point2& max) const = 0;
  // The 3-D point at t.
  virtual void evalPoint(double t, zeLinear::Point& point) const = 0;
  // Calls the visitor's operation of this edge's kind.
  virtual void accept(ShellEdgeVisitor& visitor) const = 0;
};

class ShellEdgeNonPoleEdge : public ShellEdge {
public:
  // For every parameter of the record, appends the cached uv and normal
  // (and, for a twinned edge, the other face's to uvsOther, normalsOther).
  virtual void getSampleData(EdgeSampleRecord& record) const = 0;
  // Degree and form (compact spline form) of the 3-D edge curve.
  virtual int getDegree() const = 0;
  virtual int getForm() const = 0;
  // Point and derivative at t (cached like evalPoint).
  virtual void evalTangent(double t, zeLinear::Point& point, zeLinear::Vector& tangent) const = 0;
  // Distinct knots and multiplicities of the 3-D edge curve.
  virtual void getKnots(ze::vector<double>& knots, ze::vector<int>& mults) const = 0;
  // The chord between the samples at t0 and t1 leaves the surface by more
  // than tolerance (tm unused).
  virtual bool testDeviation(double tolerance, double t0, double tm, double t1) const = 0;
  // The samples at t0 and t1 have parameter-space points within 1e-6.
  virtual bool isSameParameter(double t0, double t1) const = 0;
};

class ShellEdgeExternalEdge : public ShellEdgeNonPoleEdge {
public:
  // Takes over edgeCurve and pcurve (heap splines, not null); surface and
  // evaluator (may be null) stay the face's.
  ShellEdgeExternalEdge(zeNU::nuCompactSpline* edgeCurve, zeNU::nuCompactSpline* pcurve,
                        const zeNU::nuCompactSurface* surface, zeNU::nuCompactSurfaceEval* evaluator, bool reversed,
                        bool flipNormal);
  ~ShellEdgeExternalEdge() override;
  ShellEdgeExternalEdge(const ShellEdgeExternalEdge&) = delete;
  ShellEdgeExternalEdge& operator=(const ShellEdgeExternalEdge&) = delete;

  void getDomain(double& t0, double& t1) const override;
  void getUVBox(zeLinear::Point2& min, zeLinear::Point2& max) const override;
  void evalPoint(double t, zeLinear::Point& point) const override;
  void accept(ShellEdgeVisitor& visitor) const override { visitor.visitExternalEdge(*this); }
  void getSampleData(EdgeSampleRecord& record) const override;
  int getDegree() const override;
  int getForm() const override;
  void evalTangent(double t, zeLinear::Point& point, zeLinear::Vector& tangent) const override;
  void getKnots(ze::vector<double>& knots, ze::vector<int>& mults) const override;
  bool testDeviation(double tolerance, double t0, double tm, double t1) const override;
  bool isSameParameter(double t0, double t1) const override;
  // Point, uv and normal at t on the face, without caching.
  virtual void evaluateOnFaces(double t, zeLinear::Point& point, zeLinear::Point2& uv, zeLinear::Vector& normal) const;

  const ShellEdgeFaceSide& faceSide() const { return side_; }

private:
  struct Cached {
    zeLinear::Point point;
    zeLinear::Point2 uv;
    zeLinear::Vector normal;
  };
  const Cached& cachedAt(double t) const;

  zeNU::nuCompactSpline* edgeCurve_;
  ShellEdgeFaceSide side_;
  mutable std::unordered_map<double, Cached, ze::ExactDoubleHash> cache_;
};

class ShellEdgeInternalEdge : public ShellEdgeNonPoleEdge {
public:
  // side 0: the tedge that built impl; 1: its twin. impl is not null.
  ShellEdgeInternalEdge(ShellEdgeInternalEdgeImpl* impl, int side) : impl_(impl), side_(side) {}

  void getDomain(double& t0, double& t1) const override { impl_->getDomain(t0, t1); }
  void getUVBox(zeLinear::Point2& min, zeLinear::Point2& max) const override { impl_->getUVBox(side_, min, max); }
  void evalPoint(double t, zeLinear::Point& point) const override { impl_->evalPoint(t, side_, point); }
  void accept(ShellEdgeVisitor& visitor) const override { visitor.visitInternalEdge(*this); }
  void getSampleData(EdgeSampleRecord& record) const override { impl_->getSampleData(side_, record); }
  int getDegree() const override { return impl_->getDegree(); }
  int getForm() const override { return impl_->getForm(); }
  void evalTangent(double t, zeLinear::Point& point, zeLinear::Vector& tangent) const override
  {
    impl_->evalTangent(t, side_, point, tangent);
  }
  void getKnots(ze::vector<double>& knots, ze::vector<int>& mults) const override { impl_->getKnots(knots, mults); }
  bool testDeviation(double tolerance, double t0, double tm, double t1) const override
  {
    return impl_->testDeviation(tolerance, t0, tm, t1);
  }
  bool isSameParameter(double t0, double t1) const override { return impl_->isSameParameter(t0, t1); }
  // This side's uv and normal first, the twin face's second; no caching.
  virtual void evaluateOnFaces(double t, zeLinear::Point& point, zeLinear::Point2& uv, zeLinear::Point2& uvOther,
                               zeLinear::Vector& normal, zeLinear::Vector& normalOther) const
  {
    impl_->evaluateOnFaces(t, side_, point, uv, uvOther, normal, normalOther);
  }

  ShellEdgeInternalEdgeImpl* getImpl() const { return impl_.get(); }
  int getSide() const { return side_; }

private:
  ze::Reference<ShellEdgeInternalEdgeImpl> impl_;
  int side_;
};

class ShellEdgePoleEdge : public ShellEdge {
public:
  ShellEdgePoleEdge(const zeLinear::Point& pole, const zeLinear::Point2& startUV, const zeLinear::Point2& endUV,
                    const zeLinear::Normal& normal, const zeLinear::Range1d& domain, const zeLinear::Range2d& box)
      : pole_(pole), startUV_(startUV), endUV_(endUV), normal_(normal), domain_(domain), box_(box)
  {
  }

  void getDomain(double& t0, double& t1) const override
  {
    t0 = domain_.getMin();
    t1 = domain_.getMax();
  }
  void getUVBox(zeLinear::Point2& min, zeLinear::Point2& max) const override
  {
    min = box_.getMin();
    max = box_.getMax();
  }
  void evalPoint(double, zeLinear::Point& point) const override { point = pole_; }
  void accept(ShellEdgeVisitor& visitor) const override { visitor.visitPoleEdge(*this); }

  const zeLinear::Point& getPole() const { return pole_; }
  const zeLinear::Point2& getStartUV() const { return startUV_; }
  const zeLinear::Point2& getEndUV() const { return endUV_; }
  const zeLinear::Normal& getNormal() const { return normal_; }

private:
  zeLinear::Point pole_;
  zeLinear::Point2 startUV_, endUV_;
  zeLinear::Normal normal_;
  zeLinear::Range1d domain_;
  zeLinear::Range2d box_;
};

}  // namespace zeTess
