/*
 * Tests the life of a spline: building, linking into rings, checking, comparing, copying, boxing,
 * printing, storing, drawing and transforming. Much of it turns on knot sharing, where
 * neighbouring nodes of equal knot value point to one number, so the tests compare addresses as
 * well as values. Splines come from the builders or from fixtures and are destroyed by hand. The
 * G1 check, the print function and the display function are global settings, and a test that
 * changes one puts it back before it ends.
 */
#include "nurbs/core/spline.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/vectors.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cctype>
#include <string>
#include <vector>

namespace {

using SplineTest = nurbs_test::KernelTest;

// Collects the knot addresses in order, not their values, so that callers can see which nodes
// share a knot. The list can reach back before node0, so the walk first rewinds to its head. The
// pointers are valid only while the spline exists.
std::vector<const double*> knotPointers(const nu_spline* bs)
{
  std::vector<const double*> k;
  const nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  for (; c; c = c->next) k.push_back(c->t);
  return k;
}

TEST_F(SplineTest, UniformBuilderSharesClampedKnots)
{
  nu_spline* bs = nu_bld_bs_kn(3, nullptr, nullptr, 0, 3, 4, 0, 0, 1);
  auto k = knotPointers(bs);
  // Degree 3 with 4 spans gives 5 domain knots plus 2 more at each end, 9 in all.
  ASSERT_EQ(k.size(), 9u);
  const double expected[9] = {0, 0, 0, 1, 2, 3, 4, 4, 4};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(*k[i], expected[i]);
  // Equal end knots are one shared number, not three equal copies.
  EXPECT_EQ(k[0], k[2]);
  EXPECT_EQ(k[6], k[8]);
  EXPECT_NE(k[2], k[3]);
  EXPECT_EQ(bs->next, bs);
  // The count is that of the control points: 4 spans + degree 3 = 7.
  EXPECT_EQ(nu_count(O(bs)), 7);
  nu_db_bs(&bs);
  EXPECT_EQ(bs, nullptr);

  // With 2 in place of 0 in the last argument but one, the end knots are spread out instead of
  // repeated. The values run from -2 to 6, and no two neighbours share storage.
  bs = nu_bld_bs_kn(3, nullptr, nullptr, 0, 3, 4, 0, 2, 1);
  k = knotPointers(bs);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(*k[i], i - 2.0);
    if (i > 0) {
      EXPECT_NE(k[i], k[i - 1]);
    }
  }
  nu_db_bs(&bs);
}

TEST_F(SplineTest, RingLinking)
{
  nu_spline* a = nu_bld_bs_won(2, nullptr, nullptr, 0, 1, 1, 0, 0);
  nu_spline* b = nu_bld_bs_won(2, nullptr, a, 0, 1, 1, 0, 0);  // after a
  nu_spline* c = nu_bld_bs_won(2, nullptr, a, 0, 1, 1, 0, 0);  // between a and b
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(c->next, b);
  EXPECT_EQ(b->next, a);
  EXPECT_EQ(a->prev, b);
  // Destroying one member relinks its neighbours, so the loop destroyer below then frees just a
  // and b.
  nu_db_bs(&c);  // the neighbours close up
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->prev, a);
  EXPECT_EQ(nu_db_bs_loop(&a), 0);
  EXPECT_EQ(a, nullptr);
}

TEST_F(SplineTest, ArrayBuilderRefusesBadInput)
{
  int status = 0;
  // Four points in the plane, as many as degree 2 and 2 spans need.
  const double pts[8] = {0, 0, 1, 0, 2, 1, 3, 1};
  EXPECT_EQ(nu_bs_array(0, 2, nullptr, 0, pts, 2, 0, &status), nullptr);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(nu_bs_array(2, 0, nullptr, 0, pts, 2, 0, &status), nullptr);
  EXPECT_EQ(status, -2);
  const std::vector<std::vector<double>> bad = {
      {0, 0, 1e-11, 1e-11, 1e-11},  // no domain
      {0, 0, 2, 1, 3},              // descending
      {0, 0, 0, 1, 1},              // multiplicity above the degree
  };
  for (const auto& knots : bad) {
    // Each row breaks a different knot rule, yet all of them report the same status.
    EXPECT_EQ(nu_bs_array(2, 2, knots.data(), 0, pts, 2, 0, &status), nullptr);
    EXPECT_EQ(status, -3);
  }
  const double knots[5] = {0, 0, 1, 2, 2};
  nu_spline* bs = nu_bs_array(2, 2, knots, 0, pts, 2, 0, &status);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nu_check(O(bs)), 0);
  nu_db_bs(&bs);
}

TEST_F(SplineTest, CheckAndCompareReportTheFirstProblem)
{
  nurbs_test::SplineFixture fixture = nurbs_test::makeFixture("c", 3, 3, 0, nurbs_test::clampedKnots(3, {1}, 0, 2));
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  // Keeps the G1 rule, code 31, out of the way so that the codes below come from the other rules.
  nu_o_check_bs_G1_off();
  EXPECT_EQ(nu_check(O(bs)), 0);

  bs->ctype = NU_POWER_STD;
  EXPECT_EQ(nu_check(O(bs)), 30);
  bs->ctype = NU_C2_CUBIC;
  EXPECT_EQ(nu_check(O(bs)), 0);
  bs->ctype = 0;

  nu_spline* quad = nurbs_test::buildSpline(nurbs_test::makeFixture("q", 2, 3, 0, {0, 0, 1, 2, 2}));
  quad->ctype = NU_C2_CUBIC;
  // The C2 cubic mark is accepted on the cubic above but refused on this quadratic, with its own
  // code.
  EXPECT_EQ(nu_check(O(quad)), 29);
  quad->ctype = 0;

  // Structural damage: one node too many at the end, a missing point.
  nu_cnode* extra = nu_bld_cnd(nullptr, nurbs_test::lastNode(bs), nullptr, nurbs_test::lastNode(bs)->t);
  EXPECT_EQ(nu_check(O(bs)), 16);
  // The extra node must go before the next check, or it would be reported again in place of the
  // missing point.
  nu_db_cnd(&extra, 3);
  // The point is only detached. The pointer is put back afterwards so that the spline still owns
  // it when it is destroyed.
  double* saved = bs->node0->next->Pw;
  bs->node0->next->Pw = nullptr;
  EXPECT_EQ(nu_check(O(bs)), 22);
  bs->node0->next->Pw = saved;

  // Comparisons: equal copies, a shift of all knots, a moved point.
  nu_ob* copy = nu_copy(O(bs));
  EXPECT_EQ(nu_compare(O(bs), copy), 0);
  nu_spline* shifted = reinterpret_cast<nu_spline*>(nu_copy(O(bs)));
  // Nodes may share a knot, so a value is shifted only when its address differs from the previous
  // one. Without that test a knot shared by three nodes would move by 1.5 instead of 0.5.
  auto k = knotPointers(shifted);
  for (std::size_t i = 0; i < k.size(); ++i)
    if (i == 0 || k[i] != k[i - 1]) *const_cast<double*>(k[i]) += 0.5;
  EXPECT_EQ(nu_compare(O(bs), O(shifted)), 508);
  reinterpret_cast<nu_spline*>(copy)->node0->next->Pw[1] += 1e-3;
  // The code tells where the splines differ: 508 for the knots, 511 for a control point, 504 for
  // the spline of another degree.
  EXPECT_EQ(nu_compare(O(bs), copy), 511);
  EXPECT_EQ(nu_compare(O(bs), O(quad)), 504);

  nu_o_check_bs_G1_on();
  nu_delete(&copy);
  nu_db_bs(&shifted);
  nu_db_bs(&quad);
  nu_db_bs(&bs);
}

TEST_F(SplineTest, NonG1SplineFailsTheCheckUnlessSwitchedOff)
{
  // A clamped cubic with a triple interior knot and a corner there.
  nurbs_test::SplineFixture fixture{"kink", 3, 2, 0, nurbs_test::clampedKnots(3, {1, 1, 1}, 0, 2), {}};
  // Seven points make two cubic pieces that share (3, 0). The curve arrives there along x and
  // leaves along y, which is the corner.
  const double pts[7][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
  for (const auto& p : pts) fixture.points.insert(fixture.points.end(), p, p + 2);
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  EXPECT_EQ(nu_check(O(bs)), 31);
  nu_o_check_bs_G1_off();
  EXPECT_EQ(nu_check(O(bs)), 0);
  nu_o_check_bs_G1_on();
  nu_db_bs(&bs);
}

TEST_F(SplineTest, CopyKeepsKnotSharingAndBox)
{
  nu_spline* bs = nurbs_test::buildSpline(nurbs_test::makeFixture("c", 3, 3, -1, nurbs_test::clampedKnots(3, {1, 1, 2}, 0, 3)));
  // The box is computed before copying, so that there is one for the copy to carry over.
  ASSERT_NE(nu_box(O(bs)), nullptr);
  auto* copy = reinterpret_cast<nu_spline*>(nu_copy(O(bs)));
  auto a = knotPointers(bs), b = knotPointers(copy);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 1; i < a.size(); ++i) {
    // The copy must repeat the sharing pattern, including the double knot at 1, but with its own
    // numbers. Otherwise destroying or changing one spline would affect the other.
    EXPECT_EQ(a[i] == a[i - 1], b[i] == b[i - 1]) << i;
    EXPECT_NE(a[i], b[i]);
  }
  ASSERT_NE(copy->box, nullptr);
  EXPECT_EQ(copy->box->min[0], bs->box->min[0]);
  EXPECT_EQ(copy->next, copy);
  nu_db_bs(&copy);
  nu_db_bs(&bs);
}

TEST_F(SplineTest, BoxesOfRationalPieces)
{
  // A homogeneous quadratic Bezier with a zero middle weight is boxed by
  // halving; end weights of opposite sign give no box.
  nurbs_test::SplineFixture fixture{"zero weight", 2, 2, -1, {0, 0, 1, 1}, {0, 0, 1, 1, 0, 0, 2, 0, 1}};
  // The points are stored as (x, y, weight) products: (0, 0, 1), (1, 0, 0) and (2, 0, 1). The
  // curve is x = 2s / ((1 - s)^2 + s^2), largest at s = 1 / sqrt(2). Dividing the middle point by
  // its weight is impossible, so it can't be boxed directly.
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  nu_mmbox* box = nu_box(O(bs));
  ASSERT_NE(box, nullptr);
  for (int i = 0; i <= 100; ++i) {
    double p[2];
    ASSERT_EQ(nu_eval1_0(i / 100.0, O(bs), p), 0);
    EXPECT_EQ(nu_box_pt_eps2(box, p, 1e-24, 2), 1) << i;
  }
  EXPECT_LT(box->max[0], 4.0);  // the curve reaches x = 1 + sqrt(2)
  nu_db_bs(&bs);

  nurbs_test::SplineFixture opposite{"opposite", 1, 2, -1, {0, 1}, {0, 0, 1, 1, 1, -1}};
  bs = nurbs_test::buildSpline(opposite);
  // The weight is 1 - 2s, which is zero at s = 0.5, where the curve runs off to infinity. The
  // spline still keeps a box, marked invalid, so a non-null box pointer alone does not mean usable
  // bounds.
  EXPECT_EQ(nu_box(O(bs)), nullptr);
  ASSERT_NE(bs->box, nullptr);
  EXPECT_FALSE(nu_q_box_valid(bs->box));
  nu_db_bs(&bs);
}

std::string printed;
void capture(const char* text) { printed += text; }

TEST_F(SplineTest, PrintLevelTwo)
{
  nu_spline* bs = nu_bld_bs_kn(2, nullptr, nullptr, 0, 2, 3, 0, 0, 1);
  // The index counts nodes, and those without a point are skipped. The five points run from (0, 0)
  // to (4, 2), and the printout shows the first and last and counts the 3 between them.
  int i = 0;
  for (nu_cnode* c = bs->node0; c; c = c->next, ++i)
    if (c->Pw) nu_V_set2(c->Pw, i, 0.5 * i);
  nu_print_fn saved = nu_init_prstr(capture);
  printed.clear();
  EXPECT_EQ(nu_print(O(bs), 2), 0);
  nu_init_prstr(saved);
  std::string masked;
  // Addresses change from run to run, so each "0x" and the hex digits after it are replaced by one
  // fixed word. The index advances inside the body because an address takes up several characters.
  for (std::size_t i = 0; i < printed.size();) {
    if (printed.compare(i, 2, "0x") == 0) {
      masked += "ADDR";
      for (i += 2; i < printed.size() && std::isxdigit(static_cast<unsigned char>(printed[i])); ++i) {
      }
    } else {
      masked += printed[i++];
    }
  }
  EXPECT_EQ(masked,
            "CLASS: NU_SPLINE\n"
            "dimension: 2\n"
            "degree 2  spans 3\n"
            "->rat 0 (not rational)\n"
            "B-spline type: 0 (nothing special)\n"
            "->form 0  (open)\n"
            "->prev ADDR  ->next ADDR\n"
            "knot vector (multiplicity) value\n"
            "(2) 0  (1) 1  (1) 2  (2) 3  \n"
            "\nControl points: { 0, 0 }, ... ( 3 control points ) ..., { 4, 2 }\n");
  nu_db_bs(&bs);
}

TEST_F(SplineTest, WriteReadRoundTripKeepsSharing)
{
  for (const auto& fixture : nurbs_test::splineCatalogue()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    // Gives the spline a box before it is written, so that the box takes part in the round trip.
    nu_box(O(bs));
    nu_databuffer* buffer = nu_write_buffer(O(bs));
    ASSERT_NE(buffer, nullptr) << fixture.name;
    nu_ob* back = nu_read_buffer(buffer);
    ASSERT_NE(back, nullptr) << fixture.name;
    EXPECT_EQ(nu_compare(O(bs), back), 0) << fixture.name;
    auto a = knotPointers(bs), b = knotPointers(reinterpret_cast<nu_spline*>(back));
    ASSERT_EQ(a.size(), b.size());
    // The comparison above looks at values, so sharing has to be tested separately.
    for (std::size_t i = 1; i < a.size(); ++i) EXPECT_EQ(a[i] == a[i - 1], b[i] == b[i - 1]);
    nu_delete(&back);
    nu_db_databuffer(&buffer);
    nu_db_bs(&bs);
  }
}

TEST_F(SplineTest, DamagedFilesFailCleanly)
{
  nu_spline* bs = nurbs_test::buildSpline(nurbs_test::splineCatalogue()[2]);
  nu_box(O(bs));
  nu_databuffer* buffer = nu_write_buffer(O(bs));
  ASSERT_NE(buffer, nullptr);
  auto* bytes = static_cast<unsigned char*>(buffer->data);
  // Every truncation fails without a leak (the fixture checks the blocks).
  int length = buffer->length;
  for (int cut = 1; cut < length; ++cut) {
    // This buffer only borrows the bytes and must not be passed to the destroyer.
    nu_databuffer shorter{cut, buffer->data};
    EXPECT_EQ(nu_read_buffer(&shorter), nullptr) << cut;
  }
  // Header fields out of range: degree, spans, rat, a huge degree.
  const int nameBytes = 10;  // "NU_SPLINE" and its NUL
  // Header fields are 4 bytes each, most significant byte first, and start after the name. Field 3
  // thus begins at byte 10 + 4 * 3 = 22, and four 0xff bytes read as -1.
  const struct {
    int field;
    unsigned char value[4];
  } damage[] = {{3, {0, 0, 0, 0}}, {4, {0xff, 0xff, 0xff, 0xff}}, {5, {0, 0, 0, 2}},
                {3, {0x7f, 0xff, 0xff, 0xff}}, {0, {0x7f, 0xff, 0xff, 0xff}}};
  for (const auto& d : damage) {
    // A fresh copy for each case keeps the damage to one field at a time.
    std::vector<unsigned char> copy(bytes, bytes + length);
    std::copy(d.value, d.value + 4, copy.begin() + nameBytes + 4 * d.field);
    nu_databuffer damaged{length, copy.data()};
    EXPECT_EQ(nu_read_buffer(&damaged), nullptr) << d.field;
  }
  // A box of another dimension is dropped, not used.
  std::vector<unsigned char> copy(bytes, bytes + length);
  // The box is the last item: a 4-byte dimension followed by two corners of 8-byte doubles. In
  // three dimensions that is 4 + 48 = 52 bytes from the end.
  int boxAt = length - 4 - 2 * 8 * bs->dim;
  copy[static_cast<std::size_t>(boxAt) + 3] = 1;
  // A box of dimension 1 has two doubles, so the length is cut to 4 + 16 bytes after boxAt. The
  // data is then complete and only the dimension disagrees with the spline.
  nu_databuffer odd{boxAt + 4 + 16, copy.data()};
  nu_ob* back = nu_read_buffer(&odd);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(reinterpret_cast<nu_spline*>(back)->box, nullptr);
  nu_delete(&back);

  nu_db_databuffer(&buffer);
  nu_db_bs(&bs);
}

}  // namespace

namespace {

std::vector<std::vector<double>> pieces;
int recordPiece(int count, double* points)
{
  // Points arrive as four numbers each, the weight last. They are copied, so the record does not
  // depend on the caller's array after the call.
  pieces.emplace_back(points, points + 4 * count);
  return 0;
}

// Homogeneous de Casteljau of a recorded piece, divided.
std::vector<double> bezierPoint(std::vector<double> q, double s)
{
  // The points are taken by value because the levels overwrite them. Going up in k is what allows
  // this, as point k + 1 still holds the previous level when it is read. A cubic has 16 numbers,
  // so count is 4 and three levels leave the result in the first four.
  int count = static_cast<int>(q.size()) / 4;
  for (int level = 1; level < count; ++level)
    for (int k = 0; k < count - level; ++k)
      for (int x = 0; x < 4; ++x) q[4 * k + x] = (1 - s) * q[4 * k + x] + s * q[4 * (k + 1) + x];
  return {q[0] / q[3], q[1] / q[3], q[2] / q[3]};
}

TEST_F(SplineTest, DisplayDrawsEachSpanAsABezierPiece)
{
  EXPECT_EQ(nu_display_bs(nullptr), -1);
  nu_display_bez_fn saved = nu_display_bez_set(recordPiece);
  for (const auto& fixture : nurbs_test::splineCatalogue()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    nu_set_form_bs_value(bs, 0);
    pieces.clear();
    ASSERT_EQ(nu_display(O(bs)), 0) << fixture.name;
    // One piece per span of non-zero length, in order.
    std::size_t k = 0;
    for (nu_cnode* c = bs->node0; c != bs->noden; c = c->next) {
      // Neighbours sharing a knot enclose an empty span, for which no piece is drawn; k must not
      // advance there.
      if (c->next->t == c->t) continue;
      ASSERT_LT(k, pieces.size());
      for (double s : {0.0, 0.3, 0.8}) {
        // The local parameter maps linearly onto the span: on [1, 3], s = 0.3 gives t = 1.6. Only
        // the coordinates that both the spline and the drawn piece have are compared.
        double t = *c->t + s * (*c->next->t - *c->t), p[3] = {0, 0, 0};
        nu_eval1_0(t, O(bs), p);
        auto q = bezierPoint(pieces[k], s);
        for (int x = 0; x < fixture.dim && x < 3; ++x) EXPECT_NEAR(q[static_cast<std::size_t>(x)], p[x], 1e-9) << fixture.name;
      }
      ++k;
    }
    // Catches surplus pieces, which the loop alone would not notice.
    EXPECT_EQ(k, pieces.size());
    nu_db_bs(&bs);
  }
  // A one-dimensional spline is drawn as its graph (t, value).
  nurbs_test::SplineFixture graph = nurbs_test::makeFixture("graph", 2, 1, 0, {0, 0, 2, 2});
  nu_spline* bs = nurbs_test::buildSpline(graph);
  pieces.clear();
  ASSERT_EQ(nu_display_bs(bs), 0);
  ASSERT_EQ(pieces.size(), 1u);
  // On the single span [0, 2], s = 0.25 is t = 0.5, so the drawn x must be 0.5 and y the spline's
  // value there.
  auto q = bezierPoint(pieces[0], 0.25);
  double value;
  nu_eval1_0(0.5, O(bs), &value);
  EXPECT_NEAR(q[0], 0.5, 1e-12);
  EXPECT_NEAR(q[1], value, 1e-12);
  nu_db_bs(&bs);
  nu_display_bez_set(saved);
}

}  // namespace

namespace {

TEST_F(SplineTest, CheckPrintListsEveryFailingRule)
{
  nu_spline* bs = nurbs_test::buildSpline(nurbs_test::makeFixture("c", 3, 2, 0, nurbs_test::clampedKnots(3, {1}, 0, 2)));
  bs->ctype = NU_POWER_STD;
  bs->form = 1;  // wrong too: the spline is open
  testing::internal::CaptureStdout();
  // The printing check goes on after a failure, so both broken rules appear in the text, and it
  // returns 100 instead of the number of a rule.
  EXPECT_EQ(nu_check_debug(O(bs), 1), 100);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("27: an incorrect ->form flag"), std::string::npos);
  EXPECT_NE(out.find("30: ->ctype != an allowed curve or spline type"), std::string::npos);
  bs->ctype = 0;
  bs->form = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(nu_check_debug(O(bs), 1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  nu_db_bs(&bs);
}

TEST_F(SplineTest, KnotCopyBuilderAndPartialRingDestroyer)
{
  nu_spline* src = nurbs_test::buildSpline(nurbs_test::makeFixture("c", 3, 3, 0, nurbs_test::clampedKnots(3, {1, 1 + 1e-12, 2}, 0, 3)));
  // Knots within the tolerance share one value.
  nu_spline* copy = nu_bld_bskn(src, 2, nullptr, nullptr, 0, -1, 0, 1e-9);
  ASSERT_NE(copy, nullptr);
  // Dimension and rationality come from the arguments, not from the source, which is
  // three-dimensional and polynomial; only the knots are taken over.
  EXPECT_EQ(copy->dim, 2);
  EXPECT_EQ(copy->rat, -1);
  auto k = knotPointers(copy);
  EXPECT_EQ(k[3], k[4]);
  EXPECT_EQ(*k[3], 1.0);
  // Fill the points so that the copy is a whole spline, then destroy a
  // ring of three but the first two only.
  for (nu_cnode* c = copy->node0; c; c = c->next) nu_V_set3(c->Pw, 1, 1, 1);
  nu_spline* b = nu_bld_bs_kn(2, nullptr, copy, 0, 1, 1, 0, 0, 1);
  nu_spline* c = nu_bld_bs_kn(2, nullptr, b, 0, 1, 1, 0, 0, 1);
  // Starting at copy, this frees copy and b. Only copy is set to null, so b is left dangling and
  // must not be used again.
  nu_db_bs_lpn(&copy, 2);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(c->next, c);  // its neighbours are gone and the ring closed on it
  nu_db_bs(&c);
  nu_db_bs(&src);
}

}  // namespace

namespace {

TEST_F(SplineTest, TransformsMoveTheCurve)
{
  // A quarter turn of the rational circle keeps it on the circle, turned.
  nu_spline* circle = nurbs_test::buildSpline(nurbs_test::rationalCircle());
  // The transforms change the spline in place, so a copy is kept to compute the expected points.
  nu_spline* original = reinterpret_cast<nu_spline*>(nu_copy(O(circle)));
  const double centre[2] = {0, 0}, unused[2] = {0, 0};
  ASSERT_EQ(nu_rotate(O(circle), centre, unused, 90.0), 0);
  EXPECT_EQ(circle->rat, 1);  // back to real coordinates: all weights positive
  for (double t : {0.0, 0.4, 1.7, 3.2}) {
    double p[2], q[2];
    nu_eval1_0(t, O(circle), p);
    nu_eval1_0(t, O(original), q);
    // A quarter turn counterclockwise about the origin takes (x, y) to (-y, x).
    EXPECT_NEAR(p[0], -q[1], 1e-14);
    EXPECT_NEAR(p[1], q[0], 1e-14);
  }
  nu_db_bs(&original);
  nu_db_bs(&circle);

  // A projective map makes a polynomial spline rational; its points are the
  // mapped points of the original.
  nu_spline* bs = nurbs_test::buildSpline(nurbs_test::makeFixture("c", 3, 2, 0, nurbs_test::clampedKnots(3, {1}, 0, 2)));
  original = reinterpret_cast<nu_spline*>(nu_copy(O(bs)));
  // The rows act on (x, y, 1), and the third gives the divisor w. The origin, for example, has w =
  // 1 and maps to (3, -1). Since w varies with x and y, the result can't stay polynomial.
  double r0[3] = {1, 0.2, 3}, r1[3] = {0, 2, -1}, r2[3] = {0.05, 0.02, 1};
  double* rows[3] = {r0, r1, r2};
  ASSERT_EQ(nu_transform(O(bs), rows), 0);
  EXPECT_NE(bs->rat, 0);
  for (double t : {0.0, 0.3, 1.0, 1.9}) {
    double p[2], q[2];
    nu_eval1_0(t, O(bs), p);
    nu_eval1_0(t, O(original), q);
    double w = r2[0] * q[0] + r2[1] * q[1] + r2[2];
    EXPECT_NEAR(p[0], (r0[0] * q[0] + r0[1] * q[1] + r0[2]) / w, 1e-12);
    EXPECT_NEAR(p[1], (r1[0] * q[0] + r1[1] * q[1] + r1[2]) / w, 1e-12);
  }
  nu_db_bs(&original);
  nu_db_bs(&bs);
}

}  // namespace
