/*
 * Drives the generic object operations (check, compare, delete, rotate, project, transform, box,
 * dim) through a small local struct that takes the place of a real point. Before each test the
 * fixture puts the local functions into NU_POINT's class record, so a call such as nu_rotate ends
 * in testTransform. That function stores the matrix it received and applies it, and the tests then
 * read either the matrix or the moved coordinates. Call counts and last results live in file-level
 * variables, which the fixture or the test sets before use.
 */
#include "nurbs/core/generic.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/hooks.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A point object of any dimension, served by NU_POINT's class record with
// slots installed by the fixture; transform records the matrix it receives.
struct TestPoint {
  // Must stay the first member: the struct is passed as a nu_ob*, and the class is found from the
  // id at its start.
  int id;
  int dim;
  // Room for eight coordinates, as in testTransform's y buffer, so dim must not exceed 8.
  double x[8];
  // What testCheck answers: 0 for a valid point, otherwise an index into checkTable, so 2 means
  // "Bad point."
  int checkResult;
  int compareKey;
  // Stays empty until testTransform runs, which lets a test tell a refused transform from one that
  // changed nothing.
  std::vector<std::vector<double>> lastMatrix;
};

int testCheck(nu_ob* ob) { return reinterpret_cast<TestPoint*>(ob)->checkResult; }
// The difference of the keys decides the sign; both keys start at 0, so two points compare equal
// until a test sets one.
int testCompare(nu_ob* a, nu_ob* b)
{
  return reinterpret_cast<TestPoint*>(a)->compareKey - reinterpret_cast<TestPoint*>(b)->compareKey;
}
int deletes = 0;
// Frees with delete, so only points made with new may reach it; points on a test's stack must not.
int testDelete(nu_ob** ob)
{
  ++deletes;
  delete reinterpret_cast<TestPoint*>(*ob);
  *ob = nullptr;
  return -1;  // the generic layer never passes this on
}
int testDim(nu_ob* ob) { return reinterpret_cast<TestPoint*>(ob)->dim; }
// Expects dim + 1 rows and columns with the translation in the last column: new x[i] = rows[i][n]
// + sum of rows[i][j] * x[j].
int testTransform(nu_ob* ob, double** rows)
{
  auto* p = reinterpret_cast<TestPoint*>(ob);
  int n = p->dim;
  p->lastMatrix.assign(n + 1, std::vector<double>(n + 1));
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) p->lastMatrix[i][j] = rows[i][j];
  // Every row needs the old coordinates, so the results are gathered here and copied back only
  // after the last row.
  double y[8];
  for (int i = 0; i < n; ++i) {
    y[i] = rows[i][n];
    for (int j = 0; j < n; ++j) y[i] += rows[i][j] * p->x[j];
  }
  for (int i = 0; i < n; ++i) p->x[i] = y[i];
  return 0;
}

// Entry 0 starts with the number of messages that follow it, and entry i is the text for result i.
// A new message therefore also changes the count in entry 0.
const char* const checkTable[] = {"0: 2 (number of valid NU_POINT nu_check() messages)",
                                  "1: The NU_POINT object class record is corrupt.",
                                  "2: Bad point."};
const char* const compareTable[] = {"0: 3 (number of valid NU_POINT nu_compare() messages)",
                                    "1: a", "2: b", "3: The points differ in x."};
const nu_message_tables testMessages = {checkTable, compareTable};

class GenericTest : public nurbs_test::PatchedClassTest<NU_POINT_ID> {
protected:
  void SetUp() override
  {
    PatchedClassTest::SetUp();
    record_->check = testCheck;
    record_->compare = testCompare;
    record_->del = testDelete;
    record_->dim = testDim;
    record_->transform = testTransform;
    record_->messages = &testMessages;
    deletes = 0;
  }
  void TearDown() override
  {
    // The callbacks are global and survive the test that set them; without this reset, later
    // checks would still call recordPre and recordPost.
    nu_check_set_callbacks(nullptr, nullptr);
    PatchedClassTest::TearDown();
  }

  // Coordinates that are not listed stay 0, so point(3, {}) is the origin; check result and
  // compare key start at 0 as well.
  static TestPoint point(int dim, std::initializer_list<double> x)
  {
    TestPoint p{NU_POINT_ID, dim, {}, 0, 0, {}};
    int i = 0;
    for (double v : x) p.x[i++] = v;
    return p;
  }
  static nu_ob* ob(TestPoint& p) { return O(&p); }
};

int postSeen = 0;
void recordPost(nu_ob*, int result) { postSeen = result; }
int preCalls = 0;
void recordPre(nu_ob*) { ++preCalls; }

// Each way to fail before the class is asked has its own code: null gives -1, id 0 gives -2, an id
// without a class gives -3 and an empty check slot gives -4. A positive result comes from the
// class itself.
TEST_F(GenericTest, CheckStatusCodesReachTheCallbacks)
{
  TestPoint good = point(3, {});
  TestPoint bad = point(3, {});
  bad.checkResult = 2;
  nu_ob zero{0};
  nu_ob unknown{99};
  // A class without a check slot: the plate's, taken away for this test.
  nu_class_record* plate = nu_get_class_record(NU_PLATE_ID);
  const auto plateCheck = plate->check;
  plate->check = nullptr;
  nu_ob noCheckSlot{NU_PLATE_ID};
  nu_check_set_callbacks(recordPre, recordPost);
  preCalls = 0;
  const struct {
    nu_ob* ob;
    int expected;
  } cases[] = {{ob(good), 0}, {ob(bad), 2}, {nullptr, -1},
               {&zero, -2},   {&unknown, -3}, {&noCheckSlot, -4}};
  for (const auto& c : cases) {
    // A value no case expects, so a post callback that was not called shows up as a mismatch.
    postSeen = 12345;
    EXPECT_EQ(nu_check(c.ob), c.expected);
    EXPECT_EQ(postSeen, c.expected);
  }
  // The class record is shared by the whole process, so the slot has to go back. The EXPECT checks
  // above do not leave the test on failure, so this line is still reached.
  plate->check = plateCheck;
  // One call for each case, null object included. The count is read before the next statement,
  // whose own nu_check would make it seven.
  EXPECT_EQ(preCalls, 6);
  EXPECT_EQ(std::string(nu_message(ob(bad), nu_check(ob(bad)))), "2: Bad point.");
}

// A positive class result is raised by 500 so that nu_message can tell it from a check result.
// Keys 0 and -3 give 0 - (-3) = 3, reported as 503 and looked up as entry 3 of compareTable.
TEST_F(GenericTest, CompareOffsetsMessagesBy500)
{
  TestPoint a = point(3, {}), b = point(3, {});
  b.compareKey = -3;
  nu_ob other{NU_SPLINE_ID};
  EXPECT_EQ(nu_compare(nullptr, nullptr), 0);
  EXPECT_EQ(nu_compare(nullptr, ob(a)), -1);
  EXPECT_EQ(nu_compare(ob(a), nullptr), -2);
  EXPECT_EQ(nu_compare(ob(a), &other), -4);
  EXPECT_EQ(nu_compare(ob(a), ob(a)), 0);
  int r = nu_compare(ob(a), ob(b));
  EXPECT_EQ(r, 503);
  EXPECT_EQ(std::string(nu_message(ob(a), r)), "3: The points differ in x.");
  EXPECT_EQ(nu_compare(ob(b), ob(a)), -3);  // non-positive results pass unchanged
}

TEST_F(GenericTest, DeleteClearsThePointerAndReturnsZero)
{
  // Copied to the heap because testDelete releases it with delete.
  nu_ob* p = ob(*new TestPoint(point(3, {})));
  EXPECT_EQ(nu_delete(&p), 0);
  EXPECT_EQ(p, nullptr);
  // The pointer is already null here: the call succeeds without reaching the slot, which is why
  // deletes stays at 1.
  EXPECT_EQ(nu_delete(&p), 0);
  EXPECT_EQ(nu_delete(nullptr), 0);
  EXPECT_EQ(deletes, 1);
}

TEST_F(GenericTest, GeometricOperationsGuardTheirArguments)
{
  TestPoint line = point(1, {2.0});
  TestPoint p3 = point(3, {1.0, 2.0, 3.0});
  double v[3] = {1.0, 0.0, 0.0};
  // A turn by zero succeeds even in dimension 1, where a real turn or a mirror is refused.
  EXPECT_EQ(nu_rotate(ob(line), v, v, 0.0), 0);
  EXPECT_EQ(nu_rotate(ob(line), v, v, 90.0), -1);
  EXPECT_EQ(nu_mirror(ob(line), v, v), -1);
  EXPECT_EQ(nu_rotate(ob(p3), nullptr, v, 90.0), -1);

  double r0[4] = {1, 0, 0, 0}, r1[4] = {0, 1, 0, 0}, r2[4] = {0, 0, 1, 0};
  // A 3-D object needs four rows. The missing last one is noticed before the slot runs, so
  // lastMatrix stays empty.
  double* rows[4] = {r0, r1, r2, nullptr};
  EXPECT_EQ(nu_transform(ob(p3), rows), -1);
  EXPECT_TRUE(p3.lastMatrix.empty());

  nu_ob xcc{NU_XCC_HEADER_ID};
  EXPECT_EQ(nu_box(&xcc), nullptr);
  EXPECT_EQ(nu_dim(&xcc), -1);
  EXPECT_EQ(nu_box(nullptr), nullptr);
}

TEST_F(GenericTest, RotateProjectAndFourByFourBuildTheirMatrices)
{
  TestPoint p = point(3, {1.0, 0.0, 5.0});
  // The centre lies on the z axis at another height than the point: (1, 0) turns to (0, 1) while z
  // keeps its 5.
  double centre[3] = {0.0, 0.0, 7.0}, axis[3] = {0.0, 0.0, 1.0};
  ASSERT_EQ(nu_rotate(ob(p), centre, axis, 90.0), 0);
  EXPECT_NEAR(p.x[0], 0.0, 1e-15);
  EXPECT_NEAR(p.x[1], 1.0, 1e-15);
  EXPECT_NEAR(p.x[2], 5.0, 1e-15);

  // A planar point rotated about a point of the plane.
  TestPoint q = point(2, {2.0, 1.0});
  // In the plane the axis plays no part, so a zero vector will do. The offset from the centre is
  // (1, 0), half a turn makes it (-1, 0), and the point lands on (0, 1).
  double c2[2] = {1.0, 1.0}, unused[2] = {0.0, 0.0};
  ASSERT_EQ(nu_rotate(ob(q), c2, unused, 180.0), 0);
  EXPECT_NEAR(q.x[0], 0.0, 1e-15);
  EXPECT_NEAR(q.x[1], 1.0, 1e-15);

  // Projection onto the plane z = 2 (unit normal): x - n (n.(x - p)).
  TestPoint r = point(3, {3.0, 4.0, 9.0});
  // Only the z of the plane's point counts with this normal: n.(x - p) = 9 - 2 = 7, and 9 - 7 = 2.
  double on[3] = {10.0, -1.0, 2.0}, n[3] = {0.0, 0.0, 1.0};
  ASSERT_EQ(nu_project(ob(r), on, n), 0);
  EXPECT_EQ(r.x[0], 3.0);
  EXPECT_EQ(r.x[1], 4.0);
  EXPECT_EQ(r.x[2], 2.0);

  // A 4×4 matrix applied to a 2-D object keeps rows/columns 0, 1 and 3.
  TestPoint s = point(2, {1.0, 1.0});
  // The nines fill row and column 2, so one that slipped through would show in lastMatrix. The
  // point becomes (2*1 + 10, 3*1 + 20) = (12, 23).
  const double m[4][4] = {{2, 0, 9, 10}, {0, 3, 9, 20}, {9, 9, 9, 9}, {0, 0, 0, 1}};
  ASSERT_EQ(nu_transform_4x4(ob(s), m), 0);
  EXPECT_EQ(s.lastMatrix, (std::vector<std::vector<double>>{{2, 0, 10}, {0, 3, 20}, {0, 0, 1}}));
  EXPECT_EQ(s.x[0], 12.0);
  EXPECT_EQ(s.x[1], 23.0);
}

TEST_F(GenericTest, ProjectionOfHighDimensionUsesHookMemory)
{
  TestPoint p = point(6, {1, 2, 3, 4, 5, 6});
  double on[6] = {0, 0, 0, 0, 0, 0}, n[6] = {0, 0, 0, 0, 0, 1};
  // Compared with the count after the call: dimension 6 needs a 7 by 7 matrix, and its memory must
  // be seen to come from the counted allocator.
  long before = nurbs_test::allocations().allocations;
  ASSERT_EQ(nu_project(ob(p), on, n), 0);
  EXPECT_GT(nurbs_test::allocations().allocations, before);
  EXPECT_EQ(p.x[5], 0.0);
  EXPECT_EQ(p.x[4], 5.0);
}

// The answer tells what differs: 0 nothing, 1 the number after the id, 2 the name, 3 the size, 4
// an id without a class record.
TEST_F(GenericTest, CheckClassRecordAnswersWhatDiffers)
{
  const auto* spline = nu_get_class_record(NU_SPLINE_ID);
  EXPECT_EQ(nu_check_class_rec(NU_SPLINE_ID, 4, "NU_SPLINE", spline->size), 0);
  EXPECT_EQ(nu_check_class_rec(NU_SPLINE_ID, 5, "NU_SPLINE", spline->size), 1);
  // One letter short, so a comparison of mere prefixes would not pass; a null name counts as
  // different too.
  EXPECT_EQ(nu_check_class_rec(NU_SPLINE_ID, 4, "NU_SPLIN", spline->size), 2);
  EXPECT_EQ(nu_check_class_rec(NU_SPLINE_ID, 4, nullptr, spline->size), 2);
  EXPECT_EQ(nu_check_class_rec(NU_SPLINE_ID, 4, "NU_SPLINE", spline->size + 8), 3);
  EXPECT_EQ(nu_check_class_rec(50, 4, "NU_SPLINE", 0), 4);
}

TEST_F(GenericTest, JxwCheckReportsAFailingObject)
{
  TestPoint bad = point(3, {});
  bad.checkResult = 2;
  TestPoint good = point(3, {});
  char buffer[256] = {};
  // The stream gets one byte less than the zeroed buffer, so the text always ends in a zero byte.
  std::FILE* f = fmemopen(buffer, sizeof buffer - 1, "w");
  EXPECT_EQ(jxw_check(ob(good), f), 0);
  EXPECT_EQ(jxw_check(ob(bad), f), 1);
  // Closing flushes the text into the buffer and so has to come before the comparison. The good
  // object wrote nothing.
  std::fclose(f);
  EXPECT_EQ(std::string(buffer), "\nERROR IN NU_POINT DATA: 2: Bad point.\n");
}

}  // namespace
