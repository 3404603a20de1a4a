// Fixed surface sampling: parameter grids by knot spans, tangent breaks or
// the adaptive samples of iso curves, evaluated into surface samples with
// their border bits.
#include "tessellator/fixed_surface_sampling.h"

#include "tessellator/curve_sampling.h"
#include "tessellator/planar_predicates.h"
#include "tessellator/surface_spline_wrappers.h"
#include "tessellator/tessellation_properties.h"

#include "nurbs/wrappers/compact_spline_ops.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/surface_evaluator.h"
#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/linear/normal.h"
#include "platform/basekit/ostream.h"
#include "platform/basekit/stop_watch.h"

#include <cmath>
#include <cstddef>

namespace zeTess {

namespace {

// One parameter direction of a surface.
struct Direction {
  bool isV;
  int degree, form, spans;
  double lo, hi;
  // Points into the surface's own knot data, so a Direction must not outlive the surface it was
  // made from.
  const double* knots;  // at the first span boundary

  Direction(const zeNU::nuCompactSurface& s, bool v)
      : isV(v), degree(v ? s.getVDegree() : s.getUDegree()), form(v ? s.getVForm() : s.getUForm()),
        spans(v ? s.getVSpans() : s.getUSpans()), lo(0), hi(0), knots(v ? s.knotsV(0) : s.knotsU(0))
  {
    v ? s.getVDomain(lo, hi) : s.getUDomain(lo, hi);
  }

  // Multiplicities are counted over the spans + 1 knots from the first to the last span boundary,
  // so those of the two ends can come out lower than in the whole knot vector; creaseBreaks does
  // not compare them. Without spans both lists come back empty.
  void knotValues(ze::vector<double>& values, ze::vector<int>& mults) const
  {
    values.clear();
    mults.clear();
    if (spans > 0) zeNU::get_knot_mult_array(knots, spans + 1, mults, values);
  }

  // n samples per break interval, then no two closer than minGap.
  void fill(const ze::vector<double>& breaks, int n, double minGap, ze::vector<double>& params) const
  {
    // The count is settled from the number of breaks, the degree and the form of this direction,
    // so u and v can end up with different counts although the caller asked for the same n.
    fillSampleParameters(breaks, adjustSampleCount(n, breaks.size(), degree, form), params);
    // Thinning has to follow the filling: two breaks lying almost on each other would otherwise
    // leave grid cells of nearly zero width.
    removeCloseParameters(params, minGap);
  }
};

void reportElapsed(const zeOS::StopWatch& watch)
{
  zeOS::AppOutput::getInstance().print(3, "    Surface tessellation elapsed time: %s\n",
                                       zeOS::AppOutputStream::elapsed(watch.seconds()).c_str());
}

// Common tail of the three schemes that work from breaks. They differ in the breaks they pass;
// from here each direction is filled on its own, the grid is evaluated over both lists and the
// time is printed. The answer is true in every case, so a failure cannot be told from it.
bool sampleOnBreaks(const zeNU::nuCompactSurface& surface, bool flipNormal, int nu, int nv,
                    const ze::vector<double>& uBreaks, const ze::vector<double>& vBreaks, double minGap,
                    ze::vector<SurfaceSample>& samples, ze::vector<double>& uParams, ze::vector<double>& vParams,
                    const zeOS::StopWatch& watch)
{
  Direction(surface, false).fill(uBreaks, nu, minGap, uParams);
  Direction(surface, true).fill(vBreaks, nv, minGap, vParams);
  sample_surface_grid(surface, flipNormal, uParams, vParams, samples);
  reportElapsed(watch);
  return true;
}

// Breaks where the surface may crease: the distinct knots whose multiplicity
// reaches the degree and across which the surface is not G1 (ends always).
ze::vector<double> creaseBreaks(const zeNU::nuCompactSurface& surface, bool v)
{
  const Direction d(surface, v);
  ze::vector<double> values, breaks;
  ze::vector<int> mults;
  d.knotValues(values, mults);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const bool interior = i > 0 && i + 1 < values.size();
    // The multiplicity is tested first because it costs nothing: at a knot of multiplicity m a
    // spline of degree p keeps p - m continuous derivatives, so below the degree the tangent
    // cannot jump and the evaluations are spared. With degree 3 and knots 0, 0.5, 1, a double knot
    // at 0.5 gives the breaks 0 and 1; a triple one gives 0, 0.5, 1 if the tangents differ there.
    if (interior && (mults[i] < d.degree || (v ? isG1AcrossVLine(surface, values[i])
                                               : isG1AcrossULine(surface, values[i]))))
      continue;
    breaks.push_back(values[i]);
  }
  return breaks;
}

// The unit derivative along one direction at a line, from both sides, at
// three points across it: true when all agree within one degree.
bool isG1AcrossLine(const zeNU::nuCompactSurface& surface, bool vLine, double at)
{
  // The direction that runs along the tested line: for a line of constant v it is u. The crossed
  // direction is the one whose derivative gets compared.
  const Direction across(surface, !vLine);
  // The loop takes the first three inner fifths: on a domain from 0 to 10 the points lie at 2, 4
  // and 6. The ends are left out, so an edge collapsed to a point does not decide the answer.
  const double step = (across.hi - across.lo) / 5;
  // Borrowed from a pool and given back after the loop. A failed test therefore ends the loop
  // through g1 and does not return from inside it, which would keep the evaluator out of the pool.
  zeNU::nuCompactSurfaceEval* e = zeNU::getSurfaceEvalCtx(&surface);
  bool g1 = true;
  for (int k = 1; k <= 3 && g1; ++k) {
    const double w = across.lo + k * step;
    const double u = vLine ? w : at, v = vLine ? at : w;
    double p[4], su[4], sv[4];
    double* out[3] = {p, su, sv};
    // The two flags choose the side for u and v. This call takes the upper side in both; the one
    // below changes the flag of the crossed direction alone, so the two results differ only by the
    // step across the line. The vector is copied out before the second call because both write to
    // the same arrays.
    surface.eval_n(*e, u, v, true, true, out, 1);
    const zeLinear::Vector right = vLine ? zeLinear::Vector(sv[0], sv[1], sv[2]) : zeLinear::Vector(su[0], su[1], su[2]);
    surface.eval_n(*e, u, v, vLine, !vLine, out, 1);
    const zeLinear::Vector left = vLine ? zeLinear::Vector(sv[0], sv[1], sv[2]) : zeLinear::Vector(su[0], su[1], su[2]);
    const zeLinear::Normal a(right), b(left);
    // Directions are compared and lengths ignored, which makes this G1 and not C1. A derivative
    // without a valid direction counts as a break. Tangents 0.5 degrees apart have a dot product
    // of about 0.99996 and pass the limit of about 0.99985; at 2 degrees it is about 0.99939 and
    // they fail.
    g1 = a.isValid() && b.isValid() && dot(a, b) >= cosineOfOneDegree();
  }
  zeNU::returnSurfaceEvalCtx(e);
  return g1;
}

// The iso curve with the most adaptive samples among the one through the
// middle of the other direction and those at its knots.
bool isoCurveParameters(const zeNU::nuCompactSurface& surface, bool runsInV, const TessellationProperties& settings,
                        ze::vector<zeLinear::Point>& points, ze::vector<double>& params)
{
  // The direction held constant on the curve: a curve running in v is fixed by a u value, so the
  // candidates come from the u knots.
  const Direction other(surface, !runsInV);
  ze::vector<double> knots, scratchParams, otherKnots;
  ze::vector<int> mults, otherMults;
  ze::vector<zeLinear::Point> scratchPoints;
  // The middle curve is the starting best, written straight into the caller's vectors. Its result
  // is not looked at here; the final test on params covers it.
  tesselate_spline_adaptive(srfIsoSplineWrapper(runsInV, 0.5 * (other.lo + other.hi), surface), settings, points,
                            params, knots, mults);
  other.knotValues(otherKnots, otherMults);
  // In a closed direction the last knot names the same curve as the first, so it is dropped: knots
  // 0, 0.25, 0.5, 0.75, 1 give four curves. The test for an empty list keeps the unsigned
  // subtraction from wrapping around.
  const std::size_t count = otherKnots.size() - (other.form != 0 && !otherKnots.empty() ? 1 : 0);
  for (std::size_t i = 0; i < count; ++i) {
    // Only a strictly larger count replaces the best, so on a tie the middle curve or the earlier
    // knot stays.
    if (tesselate_spline_adaptive(srfIsoSplineWrapper(runsInV, otherKnots[i], surface), settings, scratchPoints,
                                  scratchParams, knots, mults) &&
        scratchParams.size() > params.size()) {
      // Points and parameters have to change together, since they describe the same curve.
      // Swapping leaves the former best in the scratch vectors and copies nothing.
      params.swap(scratchParams);
      points.swap(scratchPoints);
    }
  }
  return !params.empty();
}

}  // namespace

bool sample_surface_fixed_domain(const zeNU::nuCompactSurface& surface, bool flipNormal, int nu, int nv,
                                 ze::vector<SurfaceSample>& samples, ze::vector<double>& uParams,
                                 ze::vector<double>& vParams, double minGap)
{
  zeOS::StopWatch watch;
  watch.start();
  const Direction u(surface, false), v(surface, true);
  // The two domain ends are the only breaks, so the whole direction is one interval and the knots
  // inside it play no part.
  return sampleOnBreaks(surface, flipNormal, nu, nv, {u.lo, u.hi}, {v.lo, v.hi}, minGap, samples, uParams, vParams,
                        watch);
}

bool sample_surface_fixed_span(const zeNU::nuCompactSurface& surface, bool flipNormal, int nu, int nv,
                               ze::vector<SurfaceSample>& samples, ze::vector<double>& uParams,
                               ze::vector<double>& vParams, double minGap)
{
  zeOS::StopWatch watch;
  watch.start();
  ze::vector<double> uBreaks, vBreaks;
  ze::vector<int> mults;
  // The multiplicities are not used here, so one scratch vector serves both directions; knotValues
  // clears it on entry.
  Direction(surface, false).knotValues(uBreaks, mults);
  Direction(surface, true).knotValues(vBreaks, mults);
  return sampleOnBreaks(surface, flipNormal, nu, nv, uBreaks, vBreaks, minGap, samples, uParams, vParams, watch);
}

bool sample_surface_G1_breaks(const zeNU::nuCompactSurface& surface, bool flipNormal, int nu, int nv,
                              ze::vector<SurfaceSample>& samples, ze::vector<double>& uParams,
                              ze::vector<double>& vParams, double minGap)
{
  zeOS::StopWatch watch;
  watch.start();
  // Finding the breaks evaluates the surface at candidate knots, and as the watch is already
  // running, this counts into the printed time.
  return sampleOnBreaks(surface, flipNormal, nu, nv, creaseBreaks(surface, false), creaseBreaks(surface, true), minGap,
                        samples, uParams, vParams, watch);
}

bool sample_surface_adaptive_midpoints(const zeNU::nuCompactSurface& surface, bool flipNormal,
                                       const TessellationProperties& settings, ze::vector<SurfaceSample>& samples,
                                       ze::vector<double>& uParams, ze::vector<double>& vParams)
{
  zeOS::StopWatch watch;
  watch.start();
  // A copy, because the adaptive flag has to be set for the curve sampler while the caller's
  // settings stay as they are.
  TessellationProperties adaptive(settings);
  adaptive.setIsAdaptive(true);
  ze::vector<zeLinear::Point> points;
  // The points are scratch shared by both calls; what counts are the parameters, from which the
  // grid is evaluated again.
  const bool okU = isoCurveParametersU(surface, adaptive, points, uParams);
  const bool okV = isoCurveParametersV(surface, adaptive, points, vParams);
  // Two parameters mean just the ends. Straight iso curves do not prove a flat surface: z = uv
  // over the unit square has straight lines in u and in v, yet along the diagonal z = t * t, which
  // is 0.25 at the middle where the chord has 0.5.
  if (uParams.size() == 2 && vParams.size() == 2) {
    // Neither iso curve needed inner samples: let the diagonal decide.
    const srfDiagonalSplineWrapper diagonal(surface);
    ze::vector<double> s, knots;
    ze::vector<int> mults;
    tesselate_spline_adaptive(diagonal, adaptive, points, s, knots, mults);
    // With only the two ends the diagonal adds nothing and the 2 x 2 grid stays. Otherwise each
    // diagonal sample gives one u and one v, so 5 samples lead to a grid of 25.
    if (s.size() > 2) {
      uParams.clear();
      vParams.clear();
      for (double t : s) {
        const zeLinear::Point2 uv = diagonal.uvAt(t);
        uParams.push_back(uv.x);
        vParams.push_back(uv.y);
      }
    }
  }
  // Built even when a direction failed; an empty parameter list simply gives an empty grid, and
  // the failure is told by the answer below.
  sample_surface_grid(surface, flipNormal, uParams, vParams, samples);
  reportElapsed(watch);
  return okU && okV;
}

bool sampleSurfaceBySampleType(const zeNU::nuCompactSurface& surface, bool flipNormal,
                               const TessellationProperties& settings, ze::vector<SurfaceSample>& samples,
                               ze::vector<double>& uParams, ze::vector<double>& vParams, double minGap)
{
  // One number serves both directions; adjustSampleCount then fits it to each.
  const int n = settings.getNumSamples();
  samples.clear();
  uParams.clear();
  vParams.clear();
  switch (settings.getSampleType()) {
  case sampleG1Segments: return sample_surface_G1_breaks(surface, flipNormal, n, n, samples, uParams, vParams, minGap);
  case samplePerSpan: return sample_surface_fixed_span(surface, flipNormal, n, n, samples, uParams, vParams, minGap);
  case samplePerSpanKnots:
    // Passes 2 in place of n, so the number of samples in the settings has no effect on this type.
    return sample_surface_fixed_span(surface, flipNormal, 2, 2, samples, uParams, vParams, minGap);
  case sampleAdaptiveMidPoints:
    // Takes the settings whole because the curve sampler needs them; n and minGap have no part in
    // it.
    return sample_surface_adaptive_midpoints(surface, flipNormal, settings, samples, uParams, vParams);
  default: return sample_surface_fixed_domain(surface, flipNormal, n, n, samples, uParams, vParams, minGap);
  }
}

void sample_surface_grid(const zeNU::nuCompactSurface& surface, bool flipNormal, const ze::vector<double>& uParams,
                         const ze::vector<double>& vParams, ze::vector<SurfaceSample>& samples)
{
  const std::size_t nu = uParams.size(), nv = vParams.size();
  // Starts from fresh samples, so flags left from an earlier use of the vector cannot survive.
  samples.assign(nu * nv, SurfaceSample());
  zeNU::nuCompactSurfaceEval* e = zeNU::getSurfaceEvalCtx(&surface);
  for (std::size_t j = 0; j < nv; ++j)
    for (std::size_t i = 0; i < nu; ++i) {
      SurfaceSample& s = samples[j * nu + i];
      // The parameters must be stored before set, which receives no u or v of its own.
      s.setUV({uParams[i], vParams[j]});
      s.set(surface, e, flipNormal, false, false, false);
    }
  zeNU::returnSurfaceEvalCtx(e);
  markGridBoundarySamples(surface, uParams, vParams, samples);
}

void markGridBoundarySamples(const zeNU::nuCompactSurface& surface, const ze::vector<double>& uParams,
                             const ze::vector<double>& vParams, ze::vector<SurfaceSample>& samples)
{
  const std::size_t nu = uParams.size(), nv = vParams.size();
  // front and back need a non-empty list, and the marking below indexes by nu and nv, so a sample
  // vector of another size would be written outside its bounds.
  if (nu == 0 || nv == 0 || samples.size() != nu * nv) return;
  const Direction u(surface, false), v(surface, true);
  // An edge is tested for a pole at its middle only, away from the corners, where the neighbouring
  // edges meet it.
  const double umid = 0.5 * (u.lo + u.hi), vmid = 0.5 * (v.lo + v.hi);
  auto near = [](double a, double b) { return std::fabs(a - b) < zeLinear::epsilonTol; };
  auto markRow = [&](std::size_t j, std::uint32_t bits) {
    for (std::size_t i = 0; i < nu; ++i) samples[j * nu + i].setFlags(bits);
  };
  // A column is reached in steps of nu. Corner samples lie in a row and a column and so are
  // visited by both.
  auto markColumn = [&](std::size_t i, std::uint32_t bits) {
    for (std::size_t j = 0; j < nv; ++j) samples[j * nu + i].setFlags(bits);
  };
  auto bits = [](std::uint32_t boundary, std::uint32_t seam, std::uint32_t pole, bool isSeam, bool isPole) {
    return boundary | (isSeam ? seam : 0u) | (isPole ? pole : 0u);
  };

  const bool poleVmin = surface.atPole(umid, v.lo), poleVmax = surface.atPole(umid, v.hi);
  // A pole on either edge rules out the seam for both. On a sphere with u as longitude, the rows
  // at the ends of v get boundary and pole bits, while the first and last columns get boundary and
  // seam bits.
  const bool vSeam = !poleVmin && !poleVmax && v.form > 0;
  // A grid covering only part of the domain has outer rows that are not on its border; those get
  // no bits.
  if (near(vParams.front(), v.lo))
    markRow(0, bits(SurfaceSample::flagVBoundary, SurfaceSample::flagVSeam, SurfaceSample::flagVPole, vSeam, poleVmin));
  if (near(vParams.back(), v.hi))
    markRow(nv - 1,
            bits(SurfaceSample::flagVBoundary, SurfaceSample::flagVSeam, SurfaceSample::flagVPole, vSeam, poleVmax));

  const bool poleUmin = surface.atPole(u.lo, vmid), poleUmax = surface.atPole(u.hi, vmid);
  const bool uSeam = !poleUmin && !poleUmax && u.form > 0;
  if (near(uParams.front(), u.lo))
    markColumn(0,
               bits(SurfaceSample::flagUBoundary, SurfaceSample::flagUSeam, SurfaceSample::flagUPole, uSeam, poleUmin));
  if (near(uParams.back(), u.hi))
    markColumn(nu - 1,
               bits(SurfaceSample::flagUBoundary, SurfaceSample::flagUSeam, SurfaceSample::flagUPole, uSeam, poleUmax));
}

// A U line has constant u, so the flag for a V line is false and the u derivative is compared.
bool isG1AcrossULine(const zeNU::nuCompactSurface& surface, double u) { return isG1AcrossLine(surface, false, u); }
bool isG1AcrossVLine(const zeNU::nuCompactSurface& surface, double v) { return isG1AcrossLine(surface, true, v); }

bool isoCurveParametersU(const zeNU::nuCompactSurface& surface, const TessellationProperties& settings,
                         ze::vector<zeLinear::Point>& points, ze::vector<double>& uParams)
{
  return isoCurveParameters(surface, false, settings, points, uParams);
}

bool isoCurveParametersV(const zeNU::nuCompactSurface& surface, const TessellationProperties& settings,
                         ze::vector<zeLinear::Point>& points, ze::vector<double>& vParams)
{
  return isoCurveParameters(surface, true, settings, points, vParams);
}

bool tesselateSurfaceFixed(const zeNU::nuCompactSurface& surface, bool flipNormal,
                           const TessellationProperties& settings, zeGeom::CompactMesh* mesh)
{
  ze::vector<SurfaceSample> samples;
  ze::vector<double> uParams, vParams;
  // The mesh is not handed over until the sampling has succeeded, so a failure here leaves it
  // untouched.
  if (!sampleSurfaceBySampleType(surface, flipNormal, settings, samples, uParams, vParams, 1e-10)) return false;
  return triangulateSampleGrid(surface, samples, uParams, vParams, settings.getGenerateStrips(), mesh);
}

bool triangulateSampleGrid(const zeNU::nuCompactSurface& surface, const ze::vector<SurfaceSample>& samples,
                           const ze::vector<double>& uParams, const ze::vector<double>& vParams, bool strips,
                           zeGeom::CompactMesh* mesh)
{
  // The pole test yields a bool, which selects the overload that does the work. A surface with a
  // pole in either direction asks it to drop collapsed triangles.
  return triangulateSampleGrid(surface.getPoleU() != 0 || surface.getPoleV() != 0, samples, uParams, vParams, strips,
                               mesh);
}

}  // namespace zeTess
