// Triangular Bezier patch records through the generic interface: the
// neutral slots, copies that own their points, comparisons, the box over
// rational points, printing, and object-file round trips with readers that
// refuse headers and arrays the bytes do not describe.

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/triangle_domain.h"
#include "nurbs/core/tribezier_record.h"
#include "nurbs/tests/byte_stream.h"
#include "nurbs/tests/captured_output.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

using namespace nurbs_test;

class TriBezierTest : public PatchedClassTest<NU_TRIBEZIER_ID> {
protected:
  // A patch of degree d whose value number i is first + i.
  nu_tribezier* patch(int d, int dim, int rat, double first = 1.0)
  {
    // The value count follows from degree, dim and rat, so these are set before it is asked for:
    // degree 2, dim 3, not rational gives 6 points of 3 numbers, 18 values. The array comes from
    // nu_al_mem because deleting the patch returns it through nu_dal_mem, with a byte size worked
    // out from the same fields. Changing them while P is held would therefore give back the wrong
    // size.
    auto* t = reinterpret_cast<nu_tribezier*>(nu_create(NU_TRIBEZIER_ID));
    t->degree = static_cast<unsigned>(d);
    t->dim = static_cast<unsigned>(dim);
    t->rat = static_cast<unsigned>(rat);
    t->type = 7;
    const long long n = nu_tribezier_values(t);
    t->P = static_cast<double*>(nu_al_mem(static_cast<std::size_t>(n) * sizeof(double)));
    for (long long i = 0; i < n; ++i) t->P[i] = first + static_cast<double>(i);
    return t;
  }
  // Only the local ob is handed to nu_delete, so the caller's pointer is left dangling and must
  // not be used again.
  static void drop(nu_tribezier* t)
  {
    nu_ob* ob = O(t);
    EXPECT_EQ(nu_delete(&ob), 0);
  }
};

// Stores an int with its high byte first, as the object file has it: 256 becomes 0, 0, 1, 0. Going
// through unsigned keeps the shifts well defined for -1, which becomes four 255 bytes.
void putFileInt(unsigned char* p, int v)
{
  const unsigned u = static_cast<unsigned>(v);
  p[0] = static_cast<unsigned char>(u >> 24), p[1] = static_cast<unsigned char>(u >> 16);
  p[2] = static_cast<unsigned char>(u >> 8), p[3] = static_cast<unsigned char>(u);
}

TEST_F(TriBezierTest, EmptyPatchAnswersTheNeutralSlots)
{
  nu_ob* ob = nu_create(NU_TRIBEZIER_ID);
  auto* t = reinterpret_cast<nu_tribezier*>(ob);
  EXPECT_EQ(t->P, nullptr);
  // A minimum above the maximum marks a box that has not been computed yet; the box getter tests
  // the first coordinate for this.
  EXPECT_EQ(t->min[0], 1.0);
  EXPECT_EQ(t->max[0], -1.0);
  EXPECT_EQ(nu_check(ob), 0);
  EXPECT_EQ(nu_dim(ob), 0);
  EXPECT_EQ(nu_size(ob), 64 + 8 * 0);
  EXPECT_EQ(nu_count(ob), 0);
  EXPECT_EQ(nu_next(ob), nullptr);
  EXPECT_EQ(nu_box(ob), nullptr);
  EXPECT_EQ(nu_domain_dim(ob), 2);
  // The -5 entries would show up in the comparison if the slot left one of the four unwritten.
  double domain[4] = {-5, -5, -5, -5};
  EXPECT_EQ(nu_domain(ob, domain), 0);
  EXPECT_EQ(std::vector<double>(domain, domain + 4), (std::vector<double>{0, 0, 1, 1}));
  int nu = 0, nv = 0;
  EXPECT_EQ(nu_span2_count(ob, &nu, &nv), 0);
  EXPECT_EQ(nu, 1);
  EXPECT_EQ(nv, 1);
  double us[2] = {}, vs[2] = {};
  EXPECT_EQ(nu_span2_vector(ob, us, vs), 0);
  EXPECT_EQ(us[1], 1.0);
  EXPECT_EQ(vs[1], 1.0);
  // Nothing to write: no dimension, no degree.
  ByteStream stream;
  EXPECT_EQ(nu_write(ob, stream.stream()), -1);
  EXPECT_EQ(nu_delete(&ob), 0);
}

TEST_F(TriBezierTest, MovesLeaveThePatchAsItIs)
{
  nu_tribezier* t = patch(2, 3, 0);
  nu_ob* copy = nu_copy(O(t));
  const double point[3] = {1, 2, 3}, normal[3] = {0, 0, 1};
  EXPECT_EQ(nu_translate(O(t), point), 0);
  EXPECT_EQ(nu_scale(O(t), point, 3.0), 0);
  EXPECT_EQ(nu_mirror(O(t), point, normal), 0);
  EXPECT_EQ(nu_compare(O(t), copy), 0);
  // Degree 2 has 3 * 4 / 2 = 6 points, each with 3 coordinates and no weight.
  EXPECT_EQ(nu_size(O(t)), 64 + 8 * 3 * 6);
  nu_delete(&copy);
  drop(t);
}

TEST_F(TriBezierTest, CopyOwnsItsPointsAndComparesFieldByField)
{
  nu_tribezier* t = patch(3, 2, 1);
  nu_ob* ob = nu_copy(O(t));
  auto* c = reinterpret_cast<nu_tribezier*>(ob);
  ASSERT_NE(c->P, nullptr);
  EXPECT_NE(c->P, t->P);
  EXPECT_EQ(nu_compare(O(t), ob), 0);
  // Degree 3 with two coordinates and a weight makes 10 points of 3 numbers, so the last value is
  // 30. It becomes 31 in the copy and must still be 30 in the source.
  c->P[nu_tribezier_values(c) - 1] += 1.0;  // only the copy changes
  EXPECT_EQ(t->P[nu_tribezier_values(t) - 1], 1.0 + static_cast<double>(nu_tribezier_values(t) - 1));
  EXPECT_EQ(nu_compare(O(t), ob), 505);  // compare message k answers k + 500
  nu_delete(&ob);

  // Each case differs from t in one field. The comparison stops at the first difference, so arrays
  // of unequal length, as with degree 2 against 3, are never walked together.
  struct Case {
    const char* what;
    int degree, dim, rat, type;
    int expected;
  } cases[] = {
      {"degree", 2, 2, 1, 7, 1},
      {"dim", 3, 3, 1, 7, 2},
      {"rat", 3, 2, 0, 7, 3},
      {"type", 3, 2, 1, 8, 4},
  };
  for (const Case& k : cases) {
    nu_tribezier* other = patch(k.degree, k.dim, k.rat);
    other->type = static_cast<unsigned>(k.type);
    EXPECT_EQ(nu_compare(O(t), O(other)), 500 + k.expected) << k.what;
    drop(other);
  }
  drop(t);
}

TEST_F(TriBezierTest, BoxDividesByWeightsAndFollowsBoxSet)
{
  // Degree 1, planar rational: three points with weights 2, 0 (counts as 1), 4.
  nu_tribezier* t = patch(1, 2, 1);
  // Each row of three is x, y, weight. Divided out, the points are (1, 2), (-3, 5) and (2, -1),
  // which gives x from -3 to 2 and y from -1 to 5.
  const double values[] = {2, 4, 2, -3, 5, 0, 8, -4, 4};
  std::copy(values, values + 9, t->P);
  double min[3] = {}, max[3] = {};
  EXPECT_EQ(nu_box_get(O(t), min, max), 0);
  EXPECT_EQ(min[0], -3.0);
  EXPECT_EQ(max[0], 2.0);
  EXPECT_EQ(min[1], -1.0);
  EXPECT_EQ(max[1], 5.0);
  const double lo[2] = {-10, -10};
  // The new minimum of -10 is still below the maximum of 2, so the box does not count as empty and
  // the next request returns it without recomputing.
  EXPECT_EQ(nu_box_set(O(t), lo, nullptr), 0);  // max stays
  EXPECT_EQ(nu_box_get(O(t), min, max), 0);
  EXPECT_EQ(min[1], -10.0);
  EXPECT_EQ(max[1], 5.0);
  EXPECT_EQ(nu_boxdel(O(t)), 0);  // recomputed on the next request
  EXPECT_EQ(nu_box_get(O(t), min, max), 0);
  EXPECT_EQ(min[1], -1.0);
  drop(t);
}

TEST_F(TriBezierTest, PrintsHeaderThenRows)
{
  nu_tribezier* t = patch(1, 2, 1);
  EXPECT_EQ(printOf(O(t), 0).find("->"), std::string::npos);
  const std::string header = printOf(O(t), 1);
  EXPECT_NE(header.find("->degree          1\n"), std::string::npos);
  EXPECT_NE(header.find("->rat             1  (homogeneous rational)\n"), std::string::npos);
  EXPECT_EQ(header.find("["), std::string::npos);
  const std::string all = printOf(O(t), 2);
  // Cutting at header.size() works because both printouts are of the same patch and so show the
  // same pointers. Row r holds r + 1 points, each with its weight last.
  EXPECT_EQ(all.substr(header.size()), "[ 1 2 3 ]\n[ 4 5 6 ][ 7 8 9 ]\n");
  drop(t);
}

TEST_F(TriBezierTest, CorruptClassRecordFailsTheCheck)
{
  nu_tribezier* t = patch(1, 3, 0);
  // The class record is shared by the patches, so the saved size is put back before this one is
  // checked again and deleted. The plain check answers the number of the broken rule, while the
  // printing check answers 100 for any broken rule.
  record_->size = 1;
  EXPECT_EQ(nu_check(O(t)), 1);
  EXPECT_EQ(nu_check_debug(O(t), 0), 100);
  record_->size = saved_.size;
  EXPECT_EQ(nu_check(O(t)), 0);
  drop(t);
}

TEST_F(TriBezierTest, WriteReadRoundTripsAndRefusesDegreeZero)
{
  // The shapes mix rational and plain patches and include dim 15, the largest the reader accepts.
  for (auto [d, dim, rat] : {std::tuple{1, 3, 0}, std::tuple{2, 3, 1}, std::tuple{5, 1, 0}, std::tuple{3, 15, 1}}) {
    nu_tribezier* t = patch(d, dim, rat, -2.5);
    // The reader keeps the low eight bits of the type, so 200 comes back unchanged.
    t->type = 200;
    ByteStream stream;
    ASSERT_EQ(nu_write(O(t), stream.stream()), 0);
    stream.rewind();
    nu_ob* back = nu_read(stream.stream());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(nu_compare(O(t), back), 0);
    EXPECT_EQ(reinterpret_cast<nu_tribezier*>(back)->max[0], -1.0);  // the box is not stored
    nu_delete(&back);
    drop(t);
  }
  // Degree 0 still gives 1 * 2 / 2 = 1 point, so the array exists and it is the degree alone that
  // makes the writer refuse. The reader likewise takes degrees from 1 to 255 only.
  nu_tribezier* flat = patch(0, 3, 0);  // one point
  ByteStream stream;
  EXPECT_EQ(nu_write(O(flat), stream.stream()), -1);
  drop(flat);
}

TEST_F(TriBezierTest, ReaderRefusesHeadersAndArraysTheBytesDoNotDescribe)
{
  nu_tribezier* t = patch(2, 3, 1);
  ByteStream stream;
  ASSERT_EQ(nu_write(O(t), stream.stream()), 0);
  const std::vector<unsigned char> good = ByteStream::bytes();
  // Counts back from the end to the patch's four header ints: 24 values take 192 bytes and the
  // ints 16, so the header starts 208 bytes before the end, whatever precedes it.
  const std::size_t header = good.size() - 8 * static_cast<std::size_t>(nu_tribezier_values(t)) - 16;
  drop(t);
  // Fields 0, 1 and 2 are dim, degree and rat, in file order. Degree 255 passes the range test but
  // claims 32896 points of 4 numbers, so it is the array read that fails.
  struct Case {
    const char* what;
    int field, value;  // field -1: cut the last byte instead
  } cases[] = {
      {"dim 0", 0, 0},          {"dim 16", 0, 16},       {"degree 0", 1, 0},
      {"degree 256", 1, 256},   {"rat 2", 2, 2},         {"rat -1", 2, -1},
      {"degree beyond the bytes", 1, 255}, {"short array", -1, 0},
  };
  for (const Case& c : cases) {
    // Starting again from the intact bytes keeps the damage of one case out of the next.
    ByteStream::bytes() = good;
    if (c.field < 0)
      ByteStream::bytes().pop_back();
    else
      putFileInt(ByteStream::bytes().data() + header + 4 * c.field, c.value);
    stream.rewind();
    EXPECT_EQ(nu_read(stream.stream()), nullptr) << c.what;
  }
}

TEST_F(TriBezierTest, ActivityOfAParameterPairOnTheTriangle)
{
  // The offsets are multiples of the knot tolerance, so the cases stay on their side of the limit
  // if it changes. The answers are 1 inside, 2 on an edge or within the tolerance inside it, 3
  // within the tolerance outside, and 0 beyond that or for NaN.
  const double e = NU_tol_knot;
  const struct {
    const char* what;
    double u, v;
    int expected;
  } cases[] = {
      {"inside", 0.25, 0.25, 1},
      {"just inside every edge", 2 * e, 2 * e, 1},
      {"on the edge v = 0", 0.5, 0, 2},
      {"on the hypotenuse", 0.5, 0.5, 2},
      {"a corner", 1, 0, 2},
      {"within e inside an edge", 0.5, e / 2, 2},
      {"within e outside u = 0", -e / 2, 0.5, 3},
      {"within e beyond the hypotenuse", 0.5, 0.5 + e / 2, 3},
      {"outside u = 0", -2 * e, 0.5, 0},
      {"beyond the hypotenuse", 0.6, 0.6, 0},
      {"beyond u = 1", 1 + 2 * e, -1, 0},
      {"not a number", std::nan(""), 0.25, 0},
  };
  nu_tribezier* t = patch(2, 3, 0);
  for (const auto& c : cases) {
    EXPECT_EQ(nu_triangle_active(c.u, c.v), c.expected) << c.what;
    EXPECT_EQ(nu_tribezier_active(O(t), c.u, c.v), c.expected) << c.what;
  }
  // The one-parameter slot is not the patch's: the generic layer and the
  // patch's own entry point refuse what is not theirs.
  EXPECT_EQ(nu_active1(O(t), 0.25), -1);
  // A bare record with another class's id is enough here, since the call must refuse it by its id.
  nu_ob spline{NU_SPLINE_ID};
  EXPECT_EQ(nu_tribezier_active(&spline, 0.25, 0.25), -1);
  EXPECT_EQ(nu_tribezier_active(nullptr, 0.25, 0.25), -1);
  drop(t);
}

}  // namespace
