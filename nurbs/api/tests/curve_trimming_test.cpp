/*
 * Cuts a line where it meets a plane, a face or another line and checks which part lands in the
 * new spline and which stays in the given one. The end argument selects the part returned: 0 for
 * the piece from the start to the crossing, 1 for the piece from the crossing to the end. target
 * builds the three kinds of cutting object at the same height z = 1, so one set of expected points
 * serves them all. Calls that find no usable crossing return a negative code, a null output and an
 * unchanged input.
 */
#include "nurbs/api/curve_trimming.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/lines.h"
#include "testing/brep_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CurveTrimmingTest = nurbs_test::KernelTest;
using nurbs_test::Point3;
using nurbs_test::at;
using nurbs_test::lineSpline;
using nurbs_test::distance;
using nurbs_test::domainOf;

// The plane z = 1 over [-2, 2]^2, as a surface, as a face, or a line
// crossing it.
nu_ob* target(int kind)
{
  nu_surface* plane = nurbs_test::planeSurface({-2, -2, 1}, {4, 0, 0}, {0, 4, 0});
  if (kind == 0) return O(plane);
  // The corners are parameters, not coordinates: the unit square covers the whole plane. The face
  // takes over the plane, so only the line case below has to drop it.
  if (kind == 1) return O(nurbs_test::faceOn(plane, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  nurbs_test::drop(plane);
  return O(lineSpline({-1, 0, 1}, {1, 0, 1}));
}

TEST_F(CurveTrimmingTest, EndFlagsOnALineThroughAnObject)
{
  const std::vector<std::string> kinds = {"plane", "face", "crossing line"};
  for (int kind = 0; kind < 3; ++kind)
    for (int end = 0; end < 2; ++end) {
      SCOPED_TRACE(kinds[kind] + (end ? ", end 1" : ", end 0"));
      nu_ob* object = target(kind);
      // From (0, 0, 0) to (0, 0, 4): it crosses z = 1 at t = 0.25.
      nu_spline* bs = lineSpline({0, 0, 0}, {0, 0, 4});
      nu_spline* out = nullptr;
      ASSERT_EQ(NUI_trimCurveToObject(bs, object, end, &out), 0);
      ASSERT_NE(out, nullptr);
      // Each spline must be a ring of its own, since the two are deleted separately below.
      EXPECT_EQ(out->next, out);
      EXPECT_EQ(bs->next, bs);
      const auto got = domainOf(O(out)), kept = domainOf(O(bs));
      const Point3 crossing{0, 0, 1};
      if (end == 0) {
        // Ends that were not cut are held to 1e-9; the crossing comes from an intersection search
        // and gets 1e-6.
        EXPECT_LT(distance(at(O(out), got[0]), {0, 0, 0}), 1e-9);
        EXPECT_LT(distance(at(O(out), got[1]), crossing), 1e-6);
        // The given line holds the rest.
        EXPECT_LT(distance(at(O(bs), kept[0]), crossing), 1e-6);
        EXPECT_LT(distance(at(O(bs), kept[1]), {0, 0, 4}), 1e-9);
      } else {
        EXPECT_LT(distance(at(O(out), got[0]), crossing), 1e-6);
        EXPECT_LT(distance(at(O(out), got[1]), {0, 0, 4}), 1e-9);
        // With end 1 the given line is not shortened: it keeps its full domain [0, 1], including
        // the part that was also returned.
        EXPECT_NEAR(kept[0], 0, 1e-12);
        EXPECT_NEAR(kept[1], 1, 1e-12);
        EXPECT_LT(distance(at(O(bs), 0), {0, 0, 0}), 1e-12);
      }
      nu_db_bs(&out);
      nu_db_bs(&bs);
      nu_delete(&object);
    }
}

TEST_F(CurveTrimmingTest, CodesWithoutAUsableIntersection)
{
  struct Case {
    std::string name;
    Point3 a, b;
    int end, status;
  };
  // In the first two cases the line touches z = 1 only at the end from which the piece would be
  // taken, so that piece would have no length: -2. A line that never reaches the plane gives -1.
  const std::vector<Case> cases = {
      {"only meeting at the start", {0, 0, 1}, {0, 0, 3}, 0, -2},
      {"only meeting at the end", {0, 0, -1}, {0, 0, 1}, 1, -2},
      {"missing the plane", {0, 0, 2}, {0, 0, 3}, 0, -1},
  };
  nu_ob* plane = target(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_spline* bs = lineSpline(c.a, c.b);
    // The output starts as a non-null marker, so the null check proves that the call itself clears
    // it.
    nu_spline* out = reinterpret_cast<nu_spline*>(0x1);
    EXPECT_EQ(NUI_trimCurveToObject(bs, plane, c.end, &out), c.status);
    EXPECT_EQ(out, nullptr);
    // The given spline is untouched.
    const auto dom = domainOf(O(bs));
    EXPECT_LT(distance(at(O(bs), dom[0]), c.a), 1e-12);
    EXPECT_LT(distance(at(O(bs), dom[1]), c.b), 1e-12);
    nu_db_bs(&bs);
  }
  nu_spline* bs = lineSpline({0, 0, 0}, {0, 0, 4});
  nu_spline* out = nullptr;
  // An empty list is nothing a line can be cut with; it gives the same -1 as a miss.
  nu_ob* other = nurbs_test::listOf({});
  EXPECT_EQ(NUI_trimCurveToObject(bs, other, 0, &out), -1);
  nu_delete(&other);
  nu_db_bs(&bs);
  nu_delete(&plane);
}

}  // namespace
