/*
 * Checks the record of tessellation settings: its defaults, its setters with their cached squares
 * and cosine, and the tests that decide whether to subdivide. A table of cases applies a sequence
 * of setters, checks the result and then copies the record with replace, so each sequence also
 * tests copying. Further tests fill unset values from a bounding box, compare two records and
 * check the printed text. A length or tolerance of -1 means unset throughout.
 */
#include "tessellator/tessellation_properties.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using zeLinear::Normal;
using zeLinear::Point;
using zeTess::TessellationProperties;

TEST(TessellationProperties, FreshRecordHasDefaultsAndUnsetCaches)
{
  const TessellationProperties p(zeTess::tessellationMesh);
  EXPECT_EQ(p.getTessellationType(), zeTess::tessellationMesh);
  EXPECT_TRUE(p.isAdaptive());
  EXPECT_EQ(p.getSampleType(), zeTess::samplePerSpan);
  EXPECT_EQ(p.getNumSamples(), 0);
  EXPECT_EQ(p.getMaxSpanSubdivisions(), 10);
  EXPECT_EQ(p.getMinSubdivisions(), -1);
  // The cached squares, radians and cosine are -1 as well, rather than values computed from an
  // unset -1, whose square would be 1.
  for (double v : {p.getChordalDeviation(), p.getMaxChordLength(), p.getMinChordLength(), p.getNormalTolerance(),
                   p.getChordalDeviationSquared(), p.getMaxChordSquared(), p.getMinChordSquared(),
                   p.getNormalToleranceRadians(), p.getNormalToleranceCosine()})
    EXPECT_EQ(v, -1.0);
  EXPECT_TRUE(p.getGenerateStrips() && p.getSurfaceBasedNormalAtSingularities() && p.getTestSurfaceDiagonalCriteria());
  // No reference holds this stack object, so its count is 0.
  EXPECT_EQ(p.refCount(), 0);
  const TessellationProperties copy(p);
  EXPECT_TRUE(equivalent(copy, p));
}

TEST(TessellationProperties, SetterSequencesKeepCachesAndTests)
{
  struct Case {
    const char* name;
    std::function<void(TessellationProperties&)> set;
    std::function<void(const TessellationProperties&)> check;
  };
  const Point o(0, 0, 0);
  const Case cases[] = {
      {"min chord limited to a quarter of the max",
       [](TessellationProperties& p) { p.setMaxChordLength(1), p.setMinChordLength(0.5); },
       [](const TessellationProperties& p) {
         // A quarter of the maximum 1 is 0.25, so the requested 0.5 is cut down, and the cached
         // square follows the limited value: 0.25 * 0.25 = 0.0625.
         EXPECT_EQ(p.getMinChordLength(), 0.25);
         EXPECT_EQ(p.getMinChordSquared(), 0.0625);
       }},
      {"min chord set again is limited again",
       [](TessellationProperties& p) { p.setMaxChordLength(1), p.setMinChordLength(0.5), p.setMinChordLength(0.5); },
       [](const TessellationProperties& p) { EXPECT_EQ(p.getMinChordLength(), 0.25); }},
      {"normal tolerance above 90 degrees never asks for subdivision",
       [](TessellationProperties& p) { p.setNormalTolerance(120); },
       [](const TessellationProperties& p) {
         // The cosine of 120 degrees is -0.5. Since opposite normals count as parallel, the
         // measured cosine is never below 0 and cannot fall under this limit, not even for the
         // perpendicular normals here.
         EXPECT_LT(p.getNormalToleranceCosine(), 0);
         double minCos = 1;
         EXPECT_FALSE(p.testNormalDev(Normal(1, 0, 0), Normal(0, 1, 0), minCos));
       }},
      {"normal tolerance of 10 degrees",
       [](TessellationProperties& p) { p.setNormalTolerance(10); },
       [](const TessellationProperties& p) {
         double minCos = 1;
         // The cosine is about -0.999; without its sign it lies above cos(10 degrees), about
         // 0.985.
         EXPECT_FALSE(p.testNormalDev(Normal(1, 0, 0), Normal(-1, 0.05, 0), minCos));  // opposite is parallel
         // These normals are about 26.6 degrees apart, with a cosine of 1 / sqrt(1.25), about
         // 0.894 and below 0.985. The smallest cosine seen is handed back in minCos.
         EXPECT_TRUE(p.testNormalDev(Normal(1, 0, 0), Normal(1, 0.5, 0), minCos));
         EXPECT_NEAR(minCos, 1 / std::sqrt(1.25), 1e-12);
         // A default normal gives no direction to compare, so it asks for no subdivision.
         EXPECT_FALSE(p.testNormalDev(Normal(1, 0, 0), Normal(), minCos));
       }},
      {"max chord 0 subdivides even equal points, min chord 0 always passes",
       [](TessellationProperties& p) { p.setMaxChordLength(0), p.setMinChordLength(0); },
       [o](const TessellationProperties& p) {
         // A distance equal to the maximum already counts as too long, so 0 against 0 subdivides.
         EXPECT_TRUE(p.testMaxChord(o, o));
         EXPECT_TRUE(p.testMinChord(o, o));
       }},
      {"unset chords", [](TessellationProperties&) {},
       [o](const TessellationProperties& p) {
         // An unset maximum never asks for a split, even at length 100, and an unset minimum never
         // prevents one.
         EXPECT_FALSE(p.testMaxChord(o, Point(100, 0, 0)));
         EXPECT_TRUE(p.testMinChord(o, o));
         double d = 0;
         EXPECT_FALSE(p.testChordDev(o, Point(0, 5, 0), Point(1, 0, 0), 1, d));
       }},
      {"chord deviation, coincident chord ends measure to the first",
       [](TessellationProperties& p) { p.setChordalDeviation(0.5); },
       [o](const TessellationProperties& p) {
         double d = 0;
         // The chord's ends coincide and give no line to measure from, so the distance goes to the
         // first end: (3, 4, 0) is 5 away, above the limit of 0.5.
         EXPECT_TRUE(p.testChordDev(o, Point(3, 4, 0), o, 1, d));
         EXPECT_EQ(d, 5);
         // Here the distance to the chord is 0.4, below 0.5. The running maximum d therefore stays
         // at 5.
         EXPECT_FALSE(p.testChordDev(o, Point(1, 0.4, 0), Point(2, 0, 0), 1, d));
         EXPECT_EQ(d, 5);  // keeps the largest
         double s = 7;
         // In this form four corners span a plane, here z = 0, and the last point lies 1 above it.
         // The distance may carry a sign, so only its size is compared.
         EXPECT_TRUE(p.testChordDev(o, Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0), Point(0.5, 0.5, 1), 1, s));
         EXPECT_EQ(std::fabs(s), 1);
         s = 7;
         // The corners lie on one line and define no plane, so the test answers false and leaves s
         // untouched at 7.
         EXPECT_FALSE(p.testChordDev(o, Point(1, 0, 0), Point(2, 0, 0), Point(3, 0, 0), Point(1, 1, 1), 1, s));
         EXPECT_EQ(s, 7);
       }},
      {"span subdivisions",
       [](TessellationProperties& p) { p.setMaxSpanSubdivisions(3); },
       [](const TessellationProperties& p) {
         // The limit itself is still allowed: 3 passes with a limit of 3, and 4 is the first to
         // exceed it.
         EXPECT_FALSE(p.testMaxSpanSubdivision(3));
         EXPECT_TRUE(p.testMaxSpanSubdivision(4));
       }},
      {"scale by 2 halves set lengths, by 0 does nothing",
       [](TessellationProperties& p) {
         p.setChordalDeviation(1), p.setMaxChordLength(8), p.scaleTolerances(2), p.scaleTolerances(0);
       },
       [](const TessellationProperties& p) {
         // Lengths are divided by the factor: 1 becomes 0.5, and 8 becomes 4 with its square 16.
         // The unset minimum stays -1 instead of turning into -0.5.
         EXPECT_EQ(p.getChordalDeviation(), 0.5);
         EXPECT_EQ(p.getMaxChordLength(), 4);
         EXPECT_EQ(p.getMaxChordSquared(), 16);
         EXPECT_EQ(p.getMinChordLength(), -1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TessellationProperties p(zeTess::tessellationMesh);
    c.set(p);
    c.check(p);
    // Starting from a different type shows that replace carries the type over too.
    TessellationProperties copy(zeTess::tessellationNone);
    copy.replace(p);
    EXPECT_TRUE(equivalent(copy, p));
    // The cached square is compared by itself, to show that it has been copied along with the
    // length.
    EXPECT_EQ(copy.getMinChordSquared(), p.getMinChordSquared());
  }
}

TEST(TessellationProperties, AdjustFillsSettingsFromTheBox)
{
  const zeLinear::Range3d box(Point(0, 0, 0), Point(150, 200, 0));  // diagonal 250
  TessellationProperties p(zeTess::tessellationMesh);
  adjustProperties(p, box);
  // One percent of the diagonal: 250 * 0.01 = 2.5. The minimum chord below is a tenth of that,
  // 0.25.
  EXPECT_DOUBLE_EQ(p.getChordalDeviation(), 2.5);
  EXPECT_EQ(p.getMaxChordLength(), -1);
  EXPECT_DOUBLE_EQ(p.getMinChordLength(), 0.25);
  EXPECT_EQ(p.getNormalTolerance(), 10);
  EXPECT_EQ(p.getNumSamples(), 2);
  EXPECT_EQ(p.getSampleType(), zeTess::samplePerSpanKnots);

  TessellationProperties given(zeTess::tessellationMesh);
  given.setChordalDeviation(1);
  given.setMaxChordLength(0.5);
  adjustProperties(given, box);
  // With a deviation and a maximum chord given, the normal tolerance stays unset, whereas the
  // record above received 10.
  EXPECT_EQ(given.getNormalTolerance(), -1);
  // The maximum chord of 0.5 lies below the chordal deviation of 1 and comes out raised to 1.
  EXPECT_DOUBLE_EQ(given.getMaxChordLength(), 1);
}

TEST(TessellationProperties, EquivalentAndReportTexts)
{
  TessellationProperties a(zeTess::tessellationMesh), b(zeTess::tessellationMesh);
  a.setChordalDeviation(0.1);
  // A difference of 1e-7 is within the tolerance of the comparison, and a multiplier set on b
  // alone does not count either. One differing flag, set below, does.
  b.setChordalDeviation(0.1 + 1e-7);
  b.setChordalDeviationMultiplier(3);
  EXPECT_TRUE(equivalent(a, b));
  b.setGenerateStrips(false);
  EXPECT_FALSE(equivalent(a, b));

  std::string text;
  zeOS::AppOutputStream out;
  out.setSink([&](zeOS::AppOutputStream::Channel, std::string_view s) { text += s; });
  a.setMaxChordLength(2);
  a.setMinChordLength(0.125);
  a.setNormalTolerance(15);
  // Zero is a set value, unlike -1, and so appears in the text.
  a.setMinSubdivisions(0);
  reportProperties(a, out);
  EXPECT_EQ(text, "Tessellation settings: \n    adaptive; chord deviation = 0.100; min chord = 0.125; "
                  "max chord = 2.000; normal tol = 15.0; min subdivisions = 0; max span subdivisions = 10\n");
  // The number 9 names no sample type. It is reported as "per span", but without the "(knot
  // values)" that the knot type adds.
  const struct {
    zeTess::sampleType type;
    int samples;
    const char* text;
  } fixed[] = {
      {zeTess::samplePerSpanKnots, 2, "; type = per span; num samples = 2 (knot values)"},
      {zeTess::sampleEntireDomain, 7, "; type = entire domain; num samples = 7"},
      {zeTess::sampleG1Segments, 2, "; type = g1 segments; num samples = 2"},
      {zeTess::sampleAdaptiveMidPoints, 3, "; type = adaptive mid-points; num samples = 3"},
      {zeTess::sampleType(9), 2, "; type = per span; num samples = 2"},
  };
  for (const auto& f : fixed) {
    TessellationProperties p(zeTess::tessellationMesh);
    p.setIsAdaptive(false);
    p.setSampleType(f.type);
    p.setNumSamples(f.samples);
    // The sink appends, so the previous case's text must be cleared first.
    text.clear();
    reportProperties(p, out);
    EXPECT_EQ(text, std::string("Tessellation settings: \n    non-adaptive") + f.text + "\n");
  }
}

}  // namespace
