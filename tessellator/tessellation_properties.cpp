/*
 * Holds the tolerances that steer sampling and answers whether a chord, quad or pair of normals
 * breaks them. The tolerance setters end in updateValues(), which limits the min chord and
 * rebuilds the squared and cosine forms used by the tests. adjustProperties() fits a record to a
 * model's size through those setters, so the derived values stay in step.
 */
#include "tessellator/tessellation_properties.h"

#include "platform/basekit/linear/intersect.h"
#include "platform/basekit/linear/line.h"
#include "platform/basekit/linear/plane.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace zeTess {

using zeLinear::epsilonTol;
using zeLinear::Point;

TessellationProperties::TessellationProperties(tessellationType type) : type_(type) { updateValues(); }

// The base is constructed afresh, so the new object gets its own reference count instead of the
// source's.
TessellationProperties::TessellationProperties(const TessellationProperties& other)
    : ze::ReferenceCount(), type_(other.type_)
{
  copy(other);
}

TessellationProperties::~TessellationProperties() = default;

void TessellationProperties::copy(const TessellationProperties& o)
{
  if (&o == this) return;
  type_ = o.type_;
  adaptive_ = o.adaptive_;
  sampleType_ = o.sampleType_;
  numSamples_ = o.numSamples_;
  chordalDeviation_ = o.chordalDeviation_;
  multiplier_ = o.multiplier_;
  maxChord_ = o.maxChord_;
  minChord_ = o.minChord_;
  normalTolerance_ = o.normalTolerance_;
  minSubdivisions_ = o.minSubdivisions_;
  maxSpanSubdivisions_ = o.maxSpanSubdivisions_;
  generateStrips_ = o.generateStrips_;
  surfaceNormalAtSingularities_ = o.surfaceNormalAtSingularities_;
  testDiagonals_ = o.testDiagonals_;
  // The derived values already match the source's tolerances, so they are copied and
  // updateValues() is not needed.
  deviation2_ = o.deviation2_;
  maxChord2_ = o.maxChord2_;
  minChord2_ = o.minChord2_;
  normalRadians_ = o.normalRadians_;
  normalCosine_ = o.normalCosine_;
}

void TessellationProperties::updateValues()
{
  // Caps the min chord at a quarter of the max: max 8 with min 5 gives min 2. The stored value
  // itself changes, so a later, larger max does not bring the 5 back. This runs before the squares
  // are taken so that minChord2_ matches the capped length.
  if (maxChord_ > 0 && minChord_ > 0 && minChord_ > maxChord_ * 0.25) minChord_ = maxChord_ * 0.25;
  deviation2_ = maxChord2_ = minChord2_ = normalRadians_ = normalCosine_ = -1;
  if (chordalDeviation_ > 0) deviation2_ = chordalDeviation_ * chordalDeviation_;
  if (maxChord_ > 0) maxChord2_ = maxChord_ * maxChord_;
  if (minChord_ > 0) minChord2_ = minChord_ * minChord_;
  if (normalTolerance_ > 0) {
    normalRadians_ = zeLinear::toRadians(normalTolerance_);
    normalCosine_ = std::cos(normalRadians_);
  }
}

void TessellationProperties::setChordalDeviation(double v) { chordalDeviation_ = v, updateValues(); }
void TessellationProperties::setMaxChordLength(double v) { maxChord_ = v, updateValues(); }
void TessellationProperties::setMinChordLength(double v) { minChord_ = v, updateValues(); }
void TessellationProperties::setNormalTolerance(double degrees) { normalTolerance_ = degrees, updateValues(); }

void TessellationProperties::scaleTolerances(double s)
{
  if (std::fabs(s) < epsilonTol) return;
  const double inverse = 1.0 / s;
  // Written directly, with one update at the end. Through the setters, dividing max 8 and min 2 by
  // 10 would first cap min at 0.2 and then divide it again to 0.02.
  for (double* v : {&chordalDeviation_, &maxChord_, &minChord_})
    if (*v > 0) *v *= inverse;
  updateValues();
}

bool TessellationProperties::testMaxSpanSubdivision(int n) const
{
  return maxSpanSubdivisions_ > 0 && n > maxSpanSubdivisions_;
}

bool TessellationProperties::testMaxChord(const Point& a, const Point& b) const
{
  // A max chord of 0 leaves maxChord2_ at -1, which any squared distance exceeds.
  return maxChord_ >= 0 && distance2(a, b) > maxChord2_;
}

bool TessellationProperties::testMinChord(const Point& a, const Point& b) const
{
  return minChord_ < 0 || !(distance2(a, b) < minChord2_);
}

bool TessellationProperties::testChordDev(const Point& a, const Point& m, const Point& b, double factor,
                                          double& maxDistance) const
{
  if (chordalDeviation_ < 0) return false;
  const zeLinear::Normal direction(b - a);
  // Coincident ends, as on a closed span, give no line direction, so the distance from a to m is
  // used instead.
  const double d = direction.isValid() ? distance(m, zeLinear::Line(a, direction)) : distance(a, m);
  if (d > maxDistance) maxDistance = d;
  return d > factor * chordalDeviation_;
}

bool TessellationProperties::testChordDev(const Point& p1, const Point& p2, const Point& p3, const Point& p4,
                                          const Point& centre, double factor, double& signedDistance) const
{
  if (chordalDeviation_ < 0) return false;
  // Splits the quad along p1-p3 and takes the half whose outer corner is nearer the centre: p1,
  // p2, p3 when that is p2, otherwise p1, p3, p4.
  const bool first = distance2(centre, p4) > distance2(centre, p2);
  const Point& a = p1;
  const Point& b = first ? p2 : p3;
  const Point& c = first ? p3 : p4;
  const zeLinear::Normal normal(cross(b - a, c - a));
  // Collinear corners span no plane; signedDistance is then left as the caller set it.
  if (!normal.isValid()) return false;
  signedDistance = zeLinear::Plane(a, normal).signedDistance(centre);
  return std::fabs(signedDistance) > factor * chordalDeviation_;
}

bool TessellationProperties::testNormalDev(const zeLinear::Normal& first, const zeLinear::Normal& second,
                                           double& minCosine) const
{
  // An unset tolerance has cosine -1 and skips the test, and so does one above 90 degrees, whose
  // cosine is negative.
  if (normalCosine_ < 0 || !first.isValid() || !second.isValid()) return false;
  // The absolute value makes opposite normals count as parallel. With a 10 degree tolerance
  // (cosine about 0.985), normals 20 degrees apart give 0.940 and answer true, while 180 degrees
  // apart give 1 and answer false.
  const double c = std::fabs(dot(first.vector(), second.vector()));
  if (c < minCosine) minCosine = c;
  return c < normalCosine_;
}

bool equivalent(const TessellationProperties& a, const TessellationProperties& b)
{
  const auto near = [](double x, double y) { return std::fabs(x - y) < epsilonTol; };
  return a.getTessellationType() == b.getTessellationType() && a.isAdaptive() == b.isAdaptive() &&
         a.getSampleType() == b.getSampleType() && a.getNumSamples() == b.getNumSamples() &&
         near(a.getChordalDeviation(), b.getChordalDeviation()) &&
         near(a.getMaxChordLength(), b.getMaxChordLength()) && near(a.getMinChordLength(), b.getMinChordLength()) &&
         near(a.getNormalTolerance(), b.getNormalTolerance()) && a.getMinSubdivisions() == b.getMinSubdivisions() &&
         a.getMaxSpanSubdivisions() == b.getMaxSpanSubdivisions() &&
         a.getGenerateStrips() == b.getGenerateStrips() &&
         a.getSurfaceBasedNormalAtSingularities() == b.getSurfaceBasedNormalAtSingularities() &&
         a.getTestSurfaceDiagonalCriteria() == b.getTestSurfaceDiagonalCriteria();
}

namespace {

// Overloaded on the value so that the argument matches the format: a floating conversion here, %d
// in the int version. Text beyond 127 characters is cut off.
void appendf(std::string& text, const char* fmt, double value)
{
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, fmt, value);
  text += buffer;
}

void appendf(std::string& text, const char* fmt, int value)
{
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, fmt, value);
  text += buffer;
}

const char* sampleTypeText(sampleType type)
{
  switch (type) {
  case sampleEntireDomain: return "; type = entire domain";
  case sampleG1Segments: return "; type = g1 segments";
  case sampleAdaptiveMidPoints: return "; type = adaptive mid-points";
  // Covers both per-span types; reportProperties() adds the knot values note when there are 2
  // samples.
  default: return "; type = per span";
  }
}

}  // namespace

void reportProperties(const TessellationProperties& p, zeOS::AppOutputStream& out)
{
  std::string text = "Tessellation settings: \n";
  if (p.isAdaptive()) {
    text += "    adaptive";
    if (p.getChordalDeviation() > 0) appendf(text, "; chord deviation = %.3f", p.getChordalDeviation());
    if (p.getMinChordLength() > 0) appendf(text, "; min chord = %.3f", p.getMinChordLength());
    if (p.getMaxChordLength() > 0) appendf(text, "; max chord = %.3f", p.getMaxChordLength());
    if (p.getNormalTolerance() > 0) appendf(text, "; normal tol = %.1f", p.getNormalTolerance());
    if (p.getMinSubdivisions() >= 0) appendf(text, "; min subdivisions = %d", p.getMinSubdivisions());
    if (p.getMaxSpanSubdivisions() > 0) appendf(text, "; max span subdivisions = %d", p.getMaxSpanSubdivisions());
  } else {
    text += "    non-adaptive";
    text += sampleTypeText(p.getSampleType());
    appendf(text, "; num samples = %d", p.getNumSamples());
    const sampleType t = p.getSampleType();
    if ((t == samplePerSpan || t == samplePerSpanKnots) && p.getNumSamples() == 2) text += " (knot values)";
  }
  out.print(1, "%s\n", text.c_str());
}

void adjustProperties(TessellationProperties& p, const zeLinear::Range3d& box)
{
  const double D = distance(box.getMin(), box.getMax());
  double dev = p.getChordalDeviation();
  // Remembered before the default goes in, because the 10 degree normal tolerance further down is
  // filled only when no deviation was given.
  const bool given = dev > 0;
  if (!given) {
    p.setChordalDeviation(0.01 * D);
    dev = p.getChordalDeviation();
  }
  const double floor = 0.1 * dev;
  double maxC = p.getMaxChordLength(), minC = p.getMinChordLength();
  // An unset max stays unset. With a diagonal of 500 the least max chord is 2, so a max of 1 is
  // raised to 2.
  if (maxC >= 0 && (maxC < minC || maxC < D / 250)) {
    p.setMaxChordLength(D / 250);
    p.setMinChordLength(minC);
    maxC = p.getMaxChordLength();
  }
  if (minC >= 0 && minC > maxC) {
    p.setMinChordLength(maxC / 10);
    minC = p.getMinChordLength();
  }
  // With a diagonal of 500 and no tolerance set, the deviation becomes 5 and the min chord 0.5.
  // The setter still caps it at a quarter of a positive max chord.
  if (p.isAdaptive() && dev > 0 && minC < floor) p.setMinChordLength(floor);
  if (p.getNormalTolerance() <= 0 && !given) p.setNormalTolerance(10);
  if (p.getSampleType() == samplePerSpanKnots) p.setNumSamples(2);
  // Must precede the next test: a per-span record with the default 0 samples is raised to 2 here
  // and then becomes samplePerSpanKnots.
  if (p.getNumSamples() < 2) p.setNumSamples(2);
  if (p.getSampleType() == samplePerSpan && p.getNumSamples() == 2) p.setSampleType(samplePerSpanKnots);
}

}  // namespace zeTess
