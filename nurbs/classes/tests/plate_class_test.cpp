// Plates: the frame check, shifting along the normal, 3-D boundary curves
// of lines and arcs, the moves (which take the shift back first), copies,
// comparisons, prints, and object files whose components keep every point
// and whose readers refuse types and counts that do not describe them.

#include "nurbs/classes/plate_class.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/lines.h"
#include "nurbs/tests/byte_stream.h"
#include "nurbs/tests/captured_output.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

constexpr double kPi = 3.14159265358979323846;

// A boundary component as the tests spell it. Each line entry (1) owns one point, its start; each
// arc entry (2) owns two, start and centre; a final 0 marks an open chain and adds its end point.
// So {2, 1} and {1, 1, 0} both need three points.
struct Shape {
  std::vector<unsigned char> types;
  std::vector<double> points;  // 2-D, padded with zeros to the point count
  // False leaves the component's points null while its types are set, for the cases that test a
  // component without coordinates.
  bool withPoints = true;
};

// A component from the memory hooks, sized as the plate's own code frees it.
nu_plate_boundary* component(const Shape& s)
{
  auto* c = static_cast<nu_plate_boundary*>(nu_al_mem(sizeof(nu_plate_boundary)));
  *c = nu_plate_boundary{static_cast<int>(s.types.size()), nullptr, nullptr};
  // With no types there is nothing to allocate, and both arrays stay null.
  if (s.types.empty()) return c;
  c->types = static_cast<unsigned char*>(nu_al_mem(s.types.size()));
  std::memcpy(c->types, s.types.data(), s.types.size());
  // The types must be in place before this call, because the point count is worked out from them.
  // Two doubles are stored per point.
  const std::size_t values = 2 * static_cast<std::size_t>(nu_get_plate_boundary_point_count(c));
  if (!s.withPoints || values == 0) return c;
  c->points = static_cast<double*>(nu_al_mem(values * sizeof(double)));
  // Zeros first, then whatever coordinates the shape gives, so a shape such as {1, 3} with an
  // empty list still gets a full array. The min keeps the copy inside both the shape's list and
  // the component's array.
  std::fill(c->points, c->points + values, 0.0);
  std::copy_n(s.points.begin(), std::min(values, s.points.size()), c->points);
  return c;
}

// Coordinates are distances along the two edge directions of the plate from P00, not fractions of
// the edges: on the test plate (1, 1) becomes (2, 3, 3), although the edges are 2 and 3 long.
const Shape kSquare{{1, 1, 1, 1}, {0, 0, 1, 0, 1, 1, 0, 1}};
// A quarter of the unit circle about (0, 0) from (1, 0) to (0, 1), closed
// by two lines through the centre.
const Shape kQuarter{{2, 1, 1}, {1, 0, 0, 0, 0, 1, 0, 0}};
// Two lines but three points: the closing 0 says the chain does not return to its start, so the
// last point has to be stored as well.
const Shape kOpenChain{{1, 1, 0}, {0, 0, 0.5, 0, 0.5, 0.25}};

class PlateTest : public PatchedClassTest<NU_PLATE_ID> {
protected:
  // Corners at (1, 2, 3), edges of length 2 along x and 3 at angle degrees
  // from x in the xy plane; thickness 0.5.
  static nu_plate* plate(std::vector<Shape> shapes = {kSquare}, double angle = 90)
  {
    auto* p = reinterpret_cast<nu_plate*>(nu_create(NU_PLATE_ID));
    const double a = angle * kPi / 180;
    nu_V_set3(p->P00, 1, 2, 3);
    nu_V_set3(p->P10, 3, 2, 3);
    // At 90 degrees the cosine computed from kPi is tiny but not exactly 0, which is why P01 is
    // compared with a tolerance in the tests below.
    nu_V_set3(p->P01, 1 + 3 * std::cos(a), 2 + 3 * std::sin(a), 3);
    p->thickness = 0.5;
    p->boundary_count = static_cast<int>(shapes.size());
    if (!shapes.empty()) {
      // The array comes from the memory hook like the components in it, since deleting the plate
      // frees them together. Without shapes the pointer stays as nu_create left it.
      p->boundary = static_cast<nu_plate_boundary**>(nu_al_mem(shapes.size() * sizeof(void*)));
      for (std::size_t i = 0; i < shapes.size(); ++i) p->boundary[i] = component(shapes[i]);
    }
    return p;
  }
  static void drop(nu_plate* p)
  {
    // nu_delete takes the address of the pointer, so it works on this local one; the caller's
    // pointer is dangling afterwards. The tests also pass plates they have damaged, and deleting
    // those must succeed too.
    nu_ob* ob = O(p);
    EXPECT_EQ(nu_delete(&ob), 0);
  }
};

void expectNear3(const double* x, std::vector<double> y, const char* what)
{
  // The tolerance is absolute, which suits the small coordinates used here; y must hold at least
  // three values.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], y[i], 1e-12) << what << " " << i;
}

// The splines of a curve in ring order.
std::vector<nu_spline*> splinesOf(const nu_curve* crv)
{
  std::vector<nu_spline*> out;
  nu_spline* bs = crv->bs0;
  // The count ends the walk, as the links of a ring do not end in null. The test of bs covers a
  // curve that has no splines.
  for (int k = 0; bs && k < crv->nbs; ++k, bs = bs->next) out.push_back(bs);
  return out;
}

std::vector<double> pointAt(nu_spline* bs, double t)
{
  // The vector is returned by value, so callers that pass .data() on may use the pointer only
  // within the same full expression.
  std::vector<double> P(3);
  EXPECT_GE(nu_eval1_0(t, O(bs), P.data()), 0);
  return P;
}

TEST_F(PlateTest, CheckReportsTheFirstFailingRule)
{
  // Each row breaks one rule and expects its number. The two angle rows bracket the tolerance of
  // the frame rule: edges 0.4 degrees off square pass, edges 1 degree off are refused.
  struct Case {
    const char* what;
    double angle;
    std::vector<Shape> shapes;
    void (*spoil)(nu_plate*);
    int expected;
  } cases[] = {
      {"sound", 90, {kSquare, kQuarter}, nullptr, 0},
      {"edges at 89.6 degrees", 89.6, {kSquare}, nullptr, 0},
      {"edges at 89 degrees", 89, {kSquare}, nullptr, 2},
      {"parallel edges", 0, {kSquare}, nullptr, 2},
      {"no thickness", 90, {kSquare}, [](nu_plate* p) { p->thickness = 0; }, 3},
      {"no components", 90, {}, nullptr, 4},
      {"a missing component", 90, {kSquare, kSquare},
       [](nu_plate* p) { nu_db_plate_boundary(&p->boundary[1]); }, 5},
      {"one entry", 90, {Shape{{1}, {0, 0}}}, nullptr, 6},
      {"an open chain", 90, {kOpenChain}, nullptr, 6},
      {"type 3", 90, {Shape{{1, 3}, {}}}, nullptr, 6},
      {"no points", 90, {Shape{{1, 1, 1}, {}, false}}, nullptr, 6},
      {"a representation that fails its check", 90, {kSquare},
       [](nu_plate* p) { p->nurbs_representation = nu_create(NU_SPLINE_ID); }, 7},
  };
  // Every case gets its own plate, and the spoiling step runs after building, so it can do what a
  // Shape cannot express: clear a component's slot, zero the thickness or attach a representation.
  for (const Case& c : cases) {
    nu_plate* p = plate(c.shapes, c.angle);
    if (c.spoil) c.spoil(p);
    EXPECT_EQ(nu_check(O(p)), c.expected) << c.what;
    drop(p);
  }
}

TEST_F(PlateTest, CheckPrintReportsEveryFailureAndTheCorruptRecord)
{
  // Three failures in one plate: a thickness below zero, an emptied slot and a type 3 entry.
  // nu_check would stop at the first, whereas the debug check has to print all of them and answer
  // 100.
  nu_plate* p = plate({kSquare, kSquare, Shape{{1, 3}, {}}});
  p->thickness = -1;
  nu_db_plate_boundary(&p->boundary[1]);
  testing::internal::CaptureStdout();
  EXPECT_EQ(nu_check_debug(O(p), 0), 100);
  const std::string text = testing::internal::GetCapturedStdout();
  EXPECT_NE(text.find("3: ->thickness <= 0.0"), std::string::npos);
  EXPECT_NE(text.find("5: ->boundary[] array has a NULL boundary"), std::string::npos);
  EXPECT_NE(text.find("6: ->boundary[] array has a bad boundary component"), std::string::npos);
  EXPECT_EQ(text.find("2: "), std::string::npos);
  // A wrong size in the class record is reported as rule 1, ahead of the plate's own failures that
  // are still present. The size is put back before the plate is deleted.
  record_->size = 1;
  EXPECT_EQ(nu_check(O(p)), 1);
  record_->size = saved_.size;
  drop(p);
}

TEST_F(PlateTest, ShiftMovesAlongTheNormalAndBack)
{
  nu_plate* p = plate();
  double N[3];
  // The normal follows P10 - P00 crossed with P01 - P00, here (2, 0, 0) x (0, 3, 0), which points
  // along +z. The box shows that the thickness extends against it, from z = 3 down to 2.5.
  ASSERT_EQ(nu_get_plate_normal(p, N), 0);
  expectNear3(N, {0, 0, 1}, "normal");
  double box0[2][3];
  ASSERT_EQ(nu_box_get(O(p), box0[0], box0[1]), 0);
  expectNear3(box0[0], {1, 2, 2.5}, "box min");
  expectNear3(box0[1], {3, 5, 3}, "box max");

  // A positive shift moves the corners against the normal, from z = 3 to 2.75, and is also
  // recorded in the shift field.
  ASSERT_EQ(nu_shift_plate(0.25, p), 0);
  EXPECT_EQ(p->shift, 0.25);
  expectNear3(p->P00, {1, 2, 2.75}, "shifted P00");
  expectNear3(p->P01, {1, 5, 2.75}, "shifted P01");
  // The box and the curves lie a further shift below the moved corners.
  double box[2][3];
  ASSERT_EQ(nu_box_get(O(p), box[0], nullptr), 0);
  // The three amounts add up: 2.75 for the moved corner, less 0.25 for the shift, less 0.5 for the
  // thickness, gives 2.0. The curve leaves out the thickness and so starts at 2.5.
  expectNear3(box[0], {1, 2, 2.0}, "shifted box min");
  nu_curve* crv = nu_get_plate_boundary_curve(p, 0);
  ASSERT_NE(crv, nullptr);
  expectNear3(pointAt(crv->bs0, 0).data(), {1, 2, 2.5}, "curve start");
  nu_db_crv(&crv);

  // Shifts accumulate, so the opposite amount cancels the first. 0.25 is exact in binary, which
  // allows the comparison with 0.0 without a tolerance.
  ASSERT_EQ(nu_shift_plate(-0.25, p), 0);
  EXPECT_EQ(p->shift, 0.0);
  expectNear3(p->P00, {1, 2, 3}, "restored P00");
  expectNear3(p->P10, {3, 2, 3}, "restored P10");
  expectNear3(p->P01, {1, 5, 3}, "restored P01");

  // No normal: nothing moves, and nothing that needs it is answered.
  nu_V_copy(p->P00, p->P10, 3);
  // P10 now equals P00, so one edge has zero length and the cross product vanishes. The shift must
  // fail before it changes a corner or the recorded amount.
  EXPECT_EQ(nu_shift_plate(1.0, p), -1);
  EXPECT_EQ(p->shift, 0.0);
  expectNear3(p->P00, {1, 2, 3}, "kept P00");
  expectNear3(p->P01, {1, 5, 3}, "kept P01");
  EXPECT_EQ(nu_get_plate_normal(p, N), -1);
  // On failure the output is set to zeros and does not keep the earlier normal.
  expectNear3(N, {0, 0, 0}, "no normal");
  EXPECT_EQ(nu_box_get(O(p), box[0], box[1]), -1);
  EXPECT_EQ(nu_get_plate_boundary_curve(p, 0), nullptr);
  EXPECT_EQ(nu_shift_plate(1.0, nullptr), -1);
  drop(p);
}

TEST_F(PlateTest, SquareBoundaryIsFourLinesOnUnitIntervals)
{
  nu_plate* p = plate();
  nu_curve* crv = nu_get_plate_boundary_curve(p, 0);
  ASSERT_NE(crv, nullptr);
  EXPECT_EQ(crv->form, 1);
  EXPECT_EQ(crv->dim, 3);
  const std::vector<nu_spline*> splines = splinesOf(crv);
  ASSERT_EQ(splines.size(), 4u);
  // The unit square mapped into the plate's frame: P00 plus one unit along x, along both, and
  // along y.
  const std::vector<std::vector<double>> corners = {{1, 2, 3}, {2, 2, 3}, {2, 3, 3}, {1, 3, 3}};
  for (int k = 0; k < 4; ++k) {
    double domain[2];
    ASSERT_EQ(nu_domain(O(splines[k]), domain), 0);
    // Spline k covers the interval from k to k + 1, so the pieces join into one parameter range
    // from 0 to 4.
    EXPECT_NEAR(domain[0], k, 1e-12);
    EXPECT_NEAR(domain[1], k + 1, 1e-12);
    expectNear3(pointAt(splines[k], k).data(), corners[k], "start");
    // The modulo makes the fourth line end at the first corner, which is what form 1, a closed
    // curve, promises.
    expectNear3(pointAt(splines[k], k + 1).data(), corners[(k + 1) % 4], "end");
  }
  nu_db_crv(&crv);
  drop(p);
}

TEST_F(PlateTest, ArcsAndOpenChains)
{
  // The second component is a half circle from (0, 0) about (1, 0) to (2, 0), closed by a line;
  // the third stays open.
  nu_plate* p = plate({kQuarter, Shape{{2, 1}, {0, 0, 1, 0, 2, 0}}, kOpenChain});
  // The quarter arc lies on the unit circle about the mapped centre.
  nu_curve* arc = nu_get_plate_boundary_curve(p, 0);
  ASSERT_NE(arc, nullptr);
  std::vector<nu_spline*> splines = splinesOf(arc);
  ASSERT_EQ(splines.size(), 3u);
  // A polynomial spline cannot follow a circle exactly, so the arc has to be rational. The sampled
  // points below confirm a constant radius of 1.
  EXPECT_EQ(splines[0]->rat, 1);
  const double centre[3] = {1, 2, 3};
  for (double t : {0.0, 0.2, 0.5, 0.9, 1.0})
    EXPECT_NEAR(nu_v_dist(pointAt(splines[0], t).data(), centre, 3), 1.0, 1e-12) << t;
  expectNear3(pointAt(splines[0], 1).data(), {1, 3, 3}, "arc end");
  EXPECT_EQ(arc->form, 1);
  nu_db_crv(&arc);

  // A half circle's chord passes through its centre: two lines through the
  // centre stand for the arc.
  nu_curve* half = nu_get_plate_boundary_curve(p, 1);
  ASSERT_NE(half, nullptr);
  splines = splinesOf(half);
  // Two entries give three splines, because the arc becomes two lines. Code that matches splines
  // to entries by index would go wrong from here on: the closing line is spline 2, on the interval
  // from 2 to 3.
  ASSERT_EQ(splines.size(), 3u);
  expectNear3(pointAt(splines[0], 1).data(), {2, 2, 3}, "through the centre");
  expectNear3(pointAt(splines[1], 2).data(), {3, 2, 3}, "arc end");
  expectNear3(pointAt(splines[2], 3).data(), {1, 2, 3}, "closed");
  nu_db_crv(&half);

  nu_curve* open = nu_get_plate_boundary_curve(p, 2);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->form, 0);
  splines = splinesOf(open);
  ASSERT_EQ(splines.size(), 2u);
  // The end point (0.5, 0.25) lies half a unit along x and a quarter along y from (1, 2, 3).
  expectNear3(pointAt(splines[1], 2).data(), {1.5, 2.25, 3}, "the chain's extra end point");
  nu_db_crv(&open);
  EXPECT_EQ(nu_get_plate_boundary_curve(p, 3), nullptr);
  EXPECT_EQ(nu_get_plate_boundary_curve(p, -1), nullptr);
  drop(p);
}

TEST_F(PlateTest, BoundaryCurveRefusesWhatItCannotWalk)
{
  // The zero-length row repeats (1, 0) as its second and third point, so the line between them has
  // no direction. One piece that cannot be built makes the whole curve null, not a shorter curve.
  const struct {
    const char* what;
    Shape shape;
  } cases[] = {
      {"a line of zero length", Shape{{1, 1, 1}, {0, 0, 1, 0, 1, 0}}},
      {"an open mark inside", Shape{{0, 1, 1}, {0, 0, 1, 0}}},
      {"type 3", Shape{{1, 3}, {0, 0, 1, 0, 1, 1, 0, 1}}},
      {"no points", Shape{{1, 1}, {}, false}},
  };
  for (const auto& c : cases) {
    nu_plate* p = plate({c.shape});
    EXPECT_EQ(nu_get_plate_boundary_curve(p, 0), nullptr) << c.what;
    drop(p);
  }
  // A lone 0 entry is a chain of one point with no segment. That is no failure: the answer is a
  // curve object with no splines, which the caller must still free.
  nu_plate* single = plate({Shape{{0}, {0.5, 0.5}}});
  nu_curve* empty = nu_get_plate_boundary_curve(single, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->nbs, 0);
  EXPECT_EQ(empty->form, 0);
  nu_db_crv(&empty);
  drop(single);
}

TEST_F(PlateTest, AccessorsAnswerForMissingPartsToo)
{
  nu_plate* p = plate({kSquare, kOpenChain});
  EXPECT_EQ(nu_get_plate_boundary_count(p), 2);
  EXPECT_EQ(nu_get_plate_boundary_count(nullptr), 0);
  // The accessor hands out the plate's own component, not a copy, so the caller must not free it.
  EXPECT_EQ(nu_get_plate_boundary_component(p, 1), p->boundary[1]);
  EXPECT_EQ(nu_get_plate_boundary_component(p, 2), nullptr);
  EXPECT_EQ(nu_get_plate_boundary_component(nullptr, 0), nullptr);
  EXPECT_EQ(nu_get_plate_boundary_point_count(p->boundary[0]), 4);
  EXPECT_EQ(nu_get_plate_boundary_point_count(p->boundary[1]), 3);
  EXPECT_EQ(nu_get_plate_boundary_point_count(nullptr), 0);
  double a[3], b[3];
  // A null output is skipped, so a caller can ask for only the points it needs.
  EXPECT_EQ(nu_get_plate_points(p, a, nullptr, b), 0);
  expectNear3(b, {1, 5, 3}, "P01");
  EXPECT_EQ(nu_get_plate_points(nullptr, a, a, a), -1);
  EXPECT_EQ(nu_dim(O(p)), 3);
  // A plate keeps no stored box: there is none to return, deleting it succeeds trivially, and
  // setting one is refused. nu_box_get, used in the shift test, still answers with one.
  EXPECT_EQ(nu_box(O(p)), nullptr);
  EXPECT_EQ(nu_boxdel(O(p)), 0);
  EXPECT_EQ(nu_box_set(O(p), a, b), -1);
  EXPECT_EQ(nu_count(O(p)), 0);
  EXPECT_EQ(nu_next(O(p)), nullptr);
  // The record, the array, and per component its record, types and points.
  const int components = 2 * static_cast<int>(sizeof(nu_plate_boundary)) + 4 + 3;
  // The 4 + 3 type bytes are already in components; the last term is 16 bytes, two doubles, for
  // each of the 4 + 3 points.
  EXPECT_EQ(nu_size(O(p)), static_cast<int>(sizeof(nu_plate) + 2 * sizeof(void*)) + components +
                               16 * (4 + 3));
  nu_plate_boundary* none = nullptr;
  nu_db_plate_boundary(&none);
  nu_db_plate_boundary(nullptr);
  drop(p);
}

TEST_F(PlateTest, CopyOwnsItsComponentsAndDropsTheRepresentation)
{
  nu_plate* p = plate({kSquare, kOpenChain});
  // The field is set directly and the corners stay put, so the comparison below fails if the copy
  // loses the shift.
  p->shift = 0.5;
  p->nurbs_representation = nu_create(NU_SPLINE_ID);
  nu_ob* ob = nu_copy(O(p));
  auto* c = reinterpret_cast<nu_plate*>(ob);
  EXPECT_EQ(c->nurbs_representation, nullptr);
  ASSERT_EQ(c->boundary_count, 2);
  EXPECT_NE(c->boundary[1], p->boundary[1]);
  // The plates compare equal although only one has a representation, so the comparison does not
  // take it into account.
  EXPECT_EQ(nu_compare(O(p), ob), 0);
  c->boundary[1]->points[5] += 1;  // the chain's last point, in the copy only
  EXPECT_EQ(p->boundary[1]->points[5], 0.25);
  // A plate comparison answers 500 plus the number of the test that failed; 7 stands for differing
  // types or coordinates in a component.
  EXPECT_EQ(nu_compare(O(p), ob), 507);
  nu_delete(&ob);
  drop(p);  // the representation goes with the plate
}

TEST_F(PlateTest, CompareReportsTheFirstDifference)
{
  // The numbers give the order of the tests, with P01 before P10. The types row swaps 2 and 1 in
  // the quarter, which keeps the point count at four, so the difference is found by test 7 and not
  // by the count in test 6.
  struct Case {
    const char* what;
    void (*change)(nu_plate*);
    int expected;
  } cases[] = {
      {"P00", [](nu_plate* p) { p->P00[2] = 4; }, 1},
      {"P01", [](nu_plate* p) { p->P01[0] = 4; }, 2},
      {"P10", [](nu_plate* p) { p->P10[1] = 4; }, 3},
      {"thickness", [](nu_plate* p) { p->thickness = 0.75; }, 4},
      {"types", [](nu_plate* p) { std::swap(p->boundary[1]->types[0], p->boundary[1]->types[1]); }, 7},
      {"a point", [](nu_plate* p) { p->boundary[1]->points[0] = 0.125; }, 7},
      {"shift, tested last", [](nu_plate* p) { p->shift = 1, p->thickness = 0.75; }, 4},
      {"shift", [](nu_plate* p) { p->shift = 1; }, 8},
  };
  nu_plate* a = plate({kSquare, kQuarter});
  for (const Case& c : cases) {
    nu_plate* b = plate({kSquare, kQuarter});
    c.change(b);
    EXPECT_EQ(nu_compare(O(a), O(b)), 500 + c.expected) << c.what;
    drop(b);
  }
  // Fewer components fail test 5 before any is looked at. In the second row two points stand
  // against the quarter's four, which fails test 6.
  const struct {
    const char* what;
    std::vector<Shape> shapes;
    int expected;
  } boundaries[] = {
      {"count", {kSquare}, 5},
      {"too few points", {kSquare, Shape{{1, 1}, {0, 0, 1, 0}}}, 6},
  };
  for (const auto& c : boundaries) {
    nu_plate* b = plate(c.shapes);
    EXPECT_EQ(nu_compare(O(a), O(b)), 500 + c.expected) << c.what;
    drop(b);
  }
  nu_plate* holed = plate({kSquare, kQuarter});
  nu_db_plate_boundary(&holed->boundary[0]);
  // An empty slot is reported whichever plate holds it, hence both orders of the arguments.
  EXPECT_EQ(nu_compare(O(a), O(holed)), 506);
  EXPECT_EQ(nu_compare(O(holed), O(a)), 506);
  drop(holed);
  nu_plate* bare = plate({});
  nu_plate* bare2 = plate({});
  EXPECT_EQ(nu_compare(O(bare), O(bare2)), 506);  // nothing to compare
  drop(bare);
  drop(bare2);
  drop(a);
}

TEST_F(PlateTest, MovesTakeTheShiftBackAndCarryTheRepresentation)
{
  // After the shift is taken back, each move gives these corners (the
  // representation, a line from P00 to P10, must follow them).
  const double point[3] = {0, 0, 1}, z[3] = {0, 0, 1};
  // A quarter turn about z followed by a step of 1 along x: (1, 2, 3) goes to (-2 + 1, 1, 3) =
  // (-1, 1, 3).
  double m[4][4] = {{0, -1, 0, 1}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  double* rows[4] = {m[0], m[1], m[2], m[3]};
  struct Case {
    const char* what;
    // One signature for all four moves, so the loop can call them alike; each lambda ignores the
    // arguments its move does not need.
    int (*move)(nu_ob*, const double*, const double*, double, double**);
    std::vector<double> P00, P10;
    double thickness;
  } cases[] = {
      {"mirror", [](nu_ob* o, const double* p, const double* n, double, double**) { return nu_mirror(o, p, n); },
       {1, 2, -1}, {3, 2, -1}, 0.5},
      {"scale", [](nu_ob* o, const double* p, const double*, double, double**) { return nu_scale(o, p, 2.0); },
       {2, 4, 5}, {6, 4, 5}, 1.0},
      {"translate", [](nu_ob* o, const double*, const double*, double, double**) {
         const double by[3] = {1, -1, 2};
         return nu_translate(o, by);
       },
       {2, 1, 5}, {4, 1, 5}, 0.5},
      {"transform", [](nu_ob* o, const double*, const double*, double, double** r) { return nu_transform(o, r); },
       {-1, 1, 3}, {-1, 3, 3}, 0.5},
  };
  for (const Case& c : cases) {
    nu_plate* p = plate();
    // The shift lowers the corners to z = 2.25. If a move did not take it back first, the mirror
    // in the plane z = 1 would give -0.25 instead of the expected -1.
    ASSERT_EQ(nu_shift_plate(0.75, p), 0);
    const double P00[3] = {1, 2, 3}, P10[3] = {3, 2, 3};
    // The line is built on the unshifted corners, because that is where the plate stands once the
    // move has undone the shift.
    p->nurbs_representation = O(nu_bs_line_2pt(P00, P10, 3));
    EXPECT_EQ(c.move(O(p), point, z, 0, rows), 0) << c.what;
    EXPECT_EQ(p->shift, 0.0) << c.what;
    expectNear3(p->P00, c.P00, c.what);
    expectNear3(p->P10, c.P10, c.what);
    EXPECT_EQ(p->thickness, c.thickness) << c.what;
    auto* line = reinterpret_cast<nu_spline*>(p->nurbs_representation);
    double domain[2];
    ASSERT_EQ(nu_domain(O(line), domain), 0);
    expectNear3(pointAt(line, domain[0]).data(), c.P00, c.what);
    expectNear3(pointAt(line, domain[1]).data(), c.P10, c.what);
    drop(p);
  }
  // A corner at infinity: the move stops there, the corners before it mapped.
  nu_plate* p = plate();
  // The matrix is changed only after the loop, as the transform case above needs it affine. At P00
  // w is -2, so (-1, 1, 3) becomes (0.5, -0.5, -1.5); at P10 it is 0 and the division is
  // impossible.
  m[3][0] = 1, m[3][3] = -3;  // w = x - 3: 0 at P10 only
  EXPECT_EQ(nu_transform(O(p), rows), -1);
  expectNear3(p->P00, {0.5, -0.5, -1.5}, "mapped");
  expectNear3(p->P10, {3, 2, 3}, "left");
  drop(p);
}

TEST_F(PlateTest, PrintsFieldsThenComponents)
{
  nu_plate* p = plate({Shape{{1, 2, 1}, {0, 0, 1, 0, 1, 1, 0, 2}}, kOpenChain});
  p->shift = 0.25;
  EXPECT_EQ(printOf(O(p), 0), "CLASS: NU_PLATE\n");
  const std::string fields = printOf(O(p), 1);
  EXPECT_EQ(fields,
            "CLASS: NU_PLATE\n"
            "  P00            1 2 3\n"
            "  P10            3 2 3\n"
            "  P01            1 5 3\n"
            "  thickness      0.5\n"
            "  shift          0.25\n"
            "  boundary_count 2\n"
            "  nurbs_representation: NULL\n");
  // Level 2 repeats the level 1 text and then adds the components, so that prefix is cut off. An
  // arc uses up two points, which is why the listing goes from point 1 to point 3; each component
  // ends by printing point 0 again.
  EXPECT_EQ(printOf(O(p), 2).substr(fields.size()),
            "  OUTER PLATE BOUNDARY\n"
            "    point 0:  0 0\n"
            "      line segment\n"
            "    point 1:  1 0\n"
            "      arc segment through 1 1\n"
            "    point 3:  0 2\n"
            "      line segment\n"
            "    point 0:  0 0\n"
            "  INNER PLATE BOUNDARY 1\n"
            "    point 0:  0 0\n"
            "      line segment\n"
            "    point 1:  0.5 0\n"
            "      line segment\n"
            "    point 2:  0.5 0.25\n"
            "      unknown segment ( 0 )\n"
            "    point 0:  0 0\n");
  p->nurbs_representation = nu_create(NU_SPLINE_ID);
  EXPECT_NE(printOf(O(p), 1).find("  nurbs_representation: NU_SPLINE\n"), std::string::npos);
  // Types that claim fewer points than they walk stop at the stored ones.
  p->boundary[1]->types[0] = 0;  // (0, 1, 0): two stored points, three entries
  EXPECT_NE(printOf(O(p), 2).find("unknown segment ( 0 )\n    point 1:  0.5 0\n      line segment\n"
                                  "    point 0:  0 0\n"),
            std::string::npos);
  // Restoring the type makes the computed point count, three, agree again with the array that was
  // allocated, before the plate is deleted.
  p->boundary[1]->types[0] = 1;
  drop(p);
}

// The display hook is a plain function pointer without a context argument, so the count lives in a
// global and must be reset before each display.
int drawnSpans = 0;
int countSpan(int, double*)
{
  ++drawnSpans;
  return 0;
}

TEST_F(PlateTest, DisplayDrawsTheRepresentationOrElseTheBoundaries)
{
  // The hook is shared by the whole process; the previous one is kept and put back at the end so
  // that later tests do not draw into the counter.
  nu_display_bez_fn previous = nu_display_bez_set(countSpan);
  nu_plate* p = plate({kSquare, kQuarter});
  drawnSpans = 0;
  EXPECT_EQ(nu_display(O(p)), 0);
  // One span for each line of the square, then the quarter arc as one span and its two closing
  // lines.
  EXPECT_EQ(drawnSpans, 4 + 3);
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  p->nurbs_representation = O(nu_bs_line_2pt(a, b, 3));
  drawnSpans = 0;
  EXPECT_EQ(nu_display(O(p)), 0);
  EXPECT_EQ(drawnSpans, 1);
  // With the representation gone, display falls back to the boundaries, which the failing case
  // below depends on.
  nu_delete(&p->nurbs_representation);
  // The fourth point changes from (0, 0) to (0, 1), the same as the third.
  p->boundary[1]->points[7] = 1;  // a zero-length line: that component fails
  EXPECT_EQ(nu_display(O(p)), -1);
  drop(p);
  nu_display_bez_set(previous);
}

// --- object files ---------------------------------------------------------

// A plate file written by hand: the class name, the eleven doubles, then
// what the case puts.
struct PlateFile {
  std::vector<unsigned char> bytes;
  PlateFile()
  {
    const char name[] = "NU_PLATE";
    // sizeof counts the terminating zero, so the name is written with it, nine bytes in all.
    bytes.assign(name, name + sizeof name);
    // In file order: P00, P10, P01, the thickness and the shift, the same frame that plate()
    // builds.
    for (double x : {1.0, 2.0, 3.0, 3.0, 2.0, 3.0, 1.0, 5.0, 3.0, 0.5, 0.0}) put(x);
  }
  // The argument's type selects the width: an int takes four bytes and a double eight, both with
  // the highest byte first. Going through unsigned keeps the shifts well defined for negative
  // counts; -1 becomes four bytes of 255.
  PlateFile& put(int v)
  {
    const unsigned u = static_cast<unsigned>(v);
    for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<unsigned char>(u >> s));
    return *this;
  }
  PlateFile& put(double x)
  {
    unsigned long long u;
    std::memcpy(&u, &x, 8);
    for (int s = 56; s >= 0; s -= 8) bytes.push_back(static_cast<unsigned char>(u >> s));
    return *this;
  }
  // Writes the matching count before the type bytes. Cases that need a wrong count use put
  // directly.
  PlateFile& types(std::vector<unsigned char> t)
  {
    put(static_cast<int>(t.size()));
    bytes.insert(bytes.end(), t.begin(), t.end());
    return *this;
  }
  // m is the number of doubles the file claims, stored the number really written; points(4, 3)
  // thus ends the file one value short.
  PlateFile& points(int m, int stored)
  {
    put(m);
    for (int k = 0; k < stored; ++k) put(0.5 * k);
    return *this;
  }
};

TEST_F(PlateTest, OpenChainsAndArcsRoundTripWithEveryPoint)
{
  nu_plate* p = plate({kSquare, kOpenChain, kQuarter});
  p->shift = -0.125;
  ByteStream stream;
  ASSERT_EQ(nu_write(O(p), stream.stream()), 0);
  stream.rewind();
  nu_ob* back = nu_read(stream.stream());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(nu_compare(O(p), back), 0);
  // The chain's extra end point is stored: m counts the points, not the
  // types.
  const nu_plate_boundary* chain = reinterpret_cast<nu_plate*>(back)->boundary[1];
  EXPECT_EQ(chain->points[4], 0.5);
  EXPECT_EQ(chain->points[5], 0.25);
  // The reader has consumed exactly the bytes that were written; a leftover would shift whatever
  // object follows in a larger file.
  EXPECT_EQ(stream.cursor(), ByteStream::bytes().size());
  nu_delete(&back);
  drop(p);
}

TEST_F(PlateTest, WriterRefusesComponentsItCouldNotReadBack)
{
  const struct {
    const char* what;
    Shape shape;
  } cases[] = {
      {"one entry", Shape{{1}, {0, 0}}},
      {"type 3", Shape{{1, 3}, {}}},
      {"an open mark inside", Shape{{1, 0, 1}, {}}},
      {"no points", Shape{{1, 1}, {}, false}},
  };
  for (const auto& c : cases) {
    // The sound square comes first, so the writer has to examine every component, not just the
    // outer one.
    nu_plate* p = plate({kSquare, c.shape});
    ByteStream stream;
    EXPECT_EQ(nu_write(O(p), stream.stream()), -1) << c.what;
    drop(p);
  }
  nu_plate* p = plate({kSquare, kSquare});
  nu_db_plate_boundary(&p->boundary[1]);
  ByteStream stream;
  EXPECT_EQ(nu_write(O(p), stream.stream()), -1);
  drop(p);
}

TEST_F(PlateTest, ReaderRefusesTypesAndCountsThatDoNotDescribeThePoints)
{
  const struct {
    const char* what;
    PlateFile file;
  } cases[] = {
      // An open chain of (1, 1, 0) has three points; a count of the types
      // alone (4 doubles) would leave the last point out.
      {"m from the types of an open chain", PlateFile().put(1).types({1, 1, 0}).points(4, 4)},
      {"m above the point count", PlateFile().put(1).types({1, 1, 1}).points(8, 8)},
      {"type 3", PlateFile().put(1).types({1, 3}).points(8, 8)},
      {"an open mark inside", PlateFile().put(1).types({1, 0, 1}).points(4, 4)},
      {"one entry", PlateFile().put(1).types({1}).points(2, 2)},
      {"negative entries", PlateFile().put(1).put(-2)},
      {"negative component count", PlateFile().put(-1)},
      {"more components than bytes", PlateFile().put(1 << 30).types({1, 1}).points(4, 4)},
      {"entries beyond the bytes", PlateFile().put(1).put(1 << 30).put(1)},
      {"points beyond the bytes", PlateFile().put(1).types({1, 1}).points(4, 3)},
      {"no count", PlateFile()},
  };
  // The single stream is reused: each case replaces the shared bytes and then rewinds, so that
  // reading starts at the class name.
  ByteStream stream;
  for (const auto& c : cases) {
    ByteStream::bytes() = c.file.bytes;
    stream.rewind();
    EXPECT_EQ(nu_read(stream.stream()), nullptr) << c.what;
  }
  // The same frame with sound components reads.
  ByteStream::bytes() = PlateFile().put(2).types({1, 1, 0}).points(6, 6).types({2, 1}).points(6, 6).bytes;
  // Both components need three points, or six doubles, for their types. That this file reads shows
  // the refusals above come from the counts and types, not from the hand-written name and frame.
  stream.rewind();
  nu_ob* ob = nu_read(stream.stream());
  ASSERT_NE(ob, nullptr);
  EXPECT_EQ(nu_get_plate_boundary_count(reinterpret_cast<nu_plate*>(ob)), 2);
  nu_delete(&ob);
}

}  // namespace
