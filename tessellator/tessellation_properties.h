#pragma once
// zeTess::TessellationProperties: the one record of settings that drives every
// tessellation. A negative length or angle means "unset". Besides the plain
// values it keeps squared and trigonometric forms of the tolerances, brought
// up to date by every tolerance setter (updateValues), and the tests the
// samplers use to decide whether a chord, span or quad must be subdivided.
// Nothing fails or throws; the tests are const and safe to share.

#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/range.h"
#include "platform/basekit/reference.h"

#include <cstdint>

namespace zeTess {

enum tessellationType : std::int32_t { tessellationNone = 0, tessellationMesh = 1 };

enum sampleType : std::int32_t {
  sampleEntireDomain = 1,
  sampleG1Segments = 2,
  samplePerSpan = 3,
  samplePerSpanKnots = 4,
  sampleAdaptiveMidPoints = 5,
};

class TessellationProperties : public ze::ReferenceCount {
public:
  explicit TessellationProperties(tessellationType type);
  TessellationProperties(const TessellationProperties& other);
  TessellationProperties& operator=(const TessellationProperties&) = delete;
  ~TessellationProperties() override;

  void replace(const TessellationProperties& other) { copy(other); }

  tessellationType getTessellationType() const { return type_; }
  bool isAdaptive() const { return adaptive_; }
  sampleType getSampleType() const { return sampleType_; }
  int getNumSamples() const { return numSamples_; }
  double getChordalDeviation() const { return chordalDeviation_; }
  double getChordalDeviationMultiplier() const { return multiplier_; }
  double getMaxChordLength() const { return maxChord_; }
  double getMinChordLength() const { return minChord_; }
  double getNormalTolerance() const { return normalTolerance_; }
  int getMinSubdivisions() const { return minSubdivisions_; }
  int getMaxSpanSubdivisions() const { return maxSpanSubdivisions_; }
  bool getGenerateStrips() const { return generateStrips_; }
  bool getSurfaceBasedNormalAtSingularities() const { return surfaceNormalAtSingularities_; }
  bool getTestSurfaceDiagonalCriteria() const { return testDiagonals_; }

  // The cached forms: -1 when the tolerance is not positive.
  double getChordalDeviationSquared() const { return deviation2_; }
  double getMaxChordSquared() const { return maxChord2_; }
  double getMinChordSquared() const { return minChord2_; }
  double getNormalToleranceRadians() const { return normalRadians_; }
  double getNormalToleranceCosine() const { return normalCosine_; }

  void setIsAdaptive(bool v) { adaptive_ = v; }
  void setSampleType(sampleType v) { sampleType_ = v; }
  void setNumSamples(int v) { numSamples_ = v; }
  void setChordalDeviationMultiplier(double v) { multiplier_ = v; }
  void setMinSubdivisions(int v) { minSubdivisions_ = v; }
  void setMaxSpanSubdivisions(int v) { maxSpanSubdivisions_ = v; }
  void setGenerateStrips(bool v) { generateStrips_ = v; }
  void setSurfaceBasedNormalAtSingularities(bool v) { surfaceNormalAtSingularities_ = v; }
  void setTestDiagonalDeviation(bool v) { testDiagonals_ = v; }

  void setChordalDeviation(double v);
  void setMaxChordLength(double v);
  void setMinChordLength(double v);
  void setNormalTolerance(double degrees);

  // Divides the positive lengths by s; nothing for |s| < epsilonTol.
  void scaleTolerances(double s);

  // True when a subdivision count has passed its limit.
  bool testMaxSpanSubdivision(int n) const;
  // True when the chord is longer than the max chord (0: every chord).
  bool testMaxChord(const zeLinear::Point& a, const zeLinear::Point& b) const;
  // True when the chord is long enough to be subdivided.
  bool testMinChord(const zeLinear::Point& a, const zeLinear::Point& b) const;
  // True when m lies farther than factor x deviation from the line ab;
  // maxDistance collects the largest distance met.
  bool testChordDev(const zeLinear::Point& a, const zeLinear::Point& m, const zeLinear::Point& b, double factor,
                    double& maxDistance) const;
  // True when the quad's centre lies farther than factor x deviation from the
  // plane of three corners; signedDistance is that distance.
  bool testChordDev(const zeLinear::Point& p1, const zeLinear::Point& p2, const zeLinear::Point& p3,
                    const zeLinear::Point& p4, const zeLinear::Point& centre, double factor,
                    double& signedDistance) const;
  // True when the normals turn by more than the normal tolerance; minCosine
  // collects the smallest |cosine| met.
  bool testNormalDev(const zeLinear::Normal& first, const zeLinear::Normal& second, double& minCosine) const;

private:
  void updateValues();
  void copy(const TessellationProperties& other);

  tessellationType type_;
  bool adaptive_ = true;
  sampleType sampleType_ = samplePerSpan;
  int numSamples_ = 0;
  double chordalDeviation_ = -1.0;
  double multiplier_ = 1.0;
  double maxChord_ = -1.0;
  double minChord_ = -1.0;
  double normalTolerance_ = -1.0;
  int minSubdivisions_ = -1;
  int maxSpanSubdivisions_ = 10;
  bool generateStrips_ = true;
  bool surfaceNormalAtSingularities_ = true;
  bool testDiagonals_ = true;
  double deviation2_ = -1, maxChord2_ = -1, minChord2_ = -1, normalRadians_ = -1, normalCosine_ = -1;
};

// Same settings (lengths and angle within epsilonTol); the multiplier and the
// cached values are not compared.
bool equivalent(const TessellationProperties& a, const TessellationProperties& b);
// Writes one text describing the settings ("Tessellation settings: ...").
void reportProperties(const TessellationProperties& p, zeOS::AppOutputStream& out);
// Fills unset settings from the size of the model's box.
void adjustProperties(TessellationProperties& p, const zeLinear::Range3d& box);

}  // namespace zeTess
