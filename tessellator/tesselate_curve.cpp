/*
 * Samples a NURBS curve into points with parameters and stores them as line strips in a shared
 * mesh. compute() passes the facade itself as the settings to samplePolyline, which picks a
 * sampler, and hands the two parallel arrays to appendLineStrip. The mesh is touched only after
 * sampling succeeds, so a failed sampler adds nothing. The record form is built from the mesh on
 * demand, so one asked for before compute() lacks the points that call adds.
 */
#include "tessellator/tesselate_curve.h"

#include "tessellator/curve_sampling.h"
#include "tessellator/spline_wrapper.h"

#include <cstddef>

namespace zeTess {

namespace {

bool samplePolyline(const zeNU::nuCompactSpline& curve, const TessellationProperties& settings,
                    ze::vector<zeLinear::Point>& points, ze::vector<double>& params)
{
  // Must come before the switch: with the adaptive flag off, sample type 5 would otherwise reach
  // the default case.
  if (settings.isAdaptive() || settings.getSampleType() == sampleAdaptiveMidPoints) {
    const nuSplineWrapper wrapper(curve);
    ze::vector<double> knots;
    ze::vector<int> mults;
    return tesselate_spline_adaptive(wrapper, settings, points, params, knots, mults);
  }
  switch (settings.getSampleType()) {
  case sampleG1Segments:
    return sample_spline_G1_breaks(curve, settings.getNumSamples(), points, params);
  case samplePerSpan:
    return sample_spline_fixed_span(curve, settings.getNumSamples(), points, params);
  case samplePerSpanKnots:
    return sample_spline_fixed_span(curve, 2, points, params);
  default:
    return sample_spline_fixed_domain(curve, settings.getNumSamples(), points, params);
  }
}

void appendLineStrip(zeGeom::CompactMesh& mesh, const ze::vector<zeLinear::Point>& points,
                     const ze::vector<double>& params)
{
  // Strip indices count from the start of the mesh, so the old size is read before growing: 10
  // vertices plus 4 points give indices 10 to 13 and length 4.
  const int first = mesh.numVertices();
  const int count = static_cast<int>(points.size());
  mesh.resizeVertexArray(first + count);
  zeLinear::Point2Flt* uvs = mesh.allocUVs();
  zeGeom::MeshSequence& strips = mesh.getLineStrips();
  for (int i = 0; i < count; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    mesh.getVertices()[first + i] = zeLinear::PointFlt(points[k]);
    uvs[first + i] = zeLinear::Point2Flt(static_cast<float>(params[k]), 0.0f);
    strips.indices.push_back(first + i);
  }
  strips.lengths.push_back(count);
}

}  // namespace

TesselateCurve::TesselateCurve(const zeNU::nuCompactSpline& curve, const TessellationProperties& settings)
    : Tesselator(settings), curve_(curve), mesh_(new zeGeom::CompactMesh)
{
}

// curveData_ stays null in the copy, so the two destructors do not delete one record.
TesselateCurve::TesselateCurve(const TesselateCurve& other)
    : Tesselator(other), curve_(other.curve_), mesh_(other.mesh_)
{
}

TesselateCurve::~TesselateCurve() { delete curveData_; }

bool TesselateCurve::compute()
{
  if (getTessellationType() != tessellationMesh) return false;
  ze::vector<zeLinear::Point> points;
  ze::vector<double> params;
  if (!samplePolyline(curve_, *this, points, params)) return false;
  appendLineStrip(*mesh_, points, params);
  return true;
}

const CurveData& TesselateCurve::getCurveData()
{
  if (!curveData_) curveData_ = createCurveData(mesh_.get());
  return *curveData_;
}

CurveData* TesselateCurve::releaseCurveData()
{
  getCurveData();
  CurveData* data = curveData_;
  curveData_ = nullptr;
  return data;
}

}  // namespace zeTess
