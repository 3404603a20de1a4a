// Tedges, boundaries, faces and shells through the generic interface:
// checks on sound fixtures and on each broken rule, tedge parametrisation,
// twin hand-over on delete, copies, and object-file round trips that
// restore every twin and revedge.

#include "nurbs/brep/boundary_orientation.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/object_transforms.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/lines.h"
#include "nurbs/surfaces/face_eval.h"
#include "testing/brep_fixtures.h"
#include "nurbs/tests/byte_stream.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

// Object files hold big-endian ints.
int fileInt(const unsigned char* p) { return static_cast<int>((unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3])); }
void putFileInt(unsigned char* p, int v)
{
  // Going through unsigned keeps the shifts well defined for negative values: -1 becomes FF FF FF
  // FF in the file, and fileInt turns that back into -1.
  const unsigned u = static_cast<unsigned>(v);
  p[0] = static_cast<unsigned char>(u >> 24), p[1] = static_cast<unsigned char>(u >> 16);
  p[2] = static_cast<unsigned char>(u >> 8), p[3] = static_cast<unsigned char>(u);
}

// Adds nothing to KernelTest; it gives these tests a suite name of their own.
class BrepClassTest : public KernelTest {};

// The position of every twin within the shell's tedge order (-1: none).
std::vector<int> twinPositions(nu_shell* s)
{
  // Positions instead of pointers let two shells be compared, such as a source and its copy, whose
  // tedges lie at different addresses.
  std::vector<nu_tedge*> tes = tedgesOf(s);
  std::map<const nu_tedge*, int> at;
  for (std::size_t k = 0; k < tes.size(); ++k) at[tes[k]] = static_cast<int>(k);
  std::vector<int> out;
  // The count test keeps at[] from inserting an unknown twin with position 0, which would read as
  // the first tedge. A twin outside the shell therefore also gives -1.
  for (nu_tedge* te : tes) out.push_back(te->twin && at.count(te->twin) ? at[te->twin] : -1);
  return out;
}

// Lists the flags in the same tedge order as twinPositions, so the state before a write can be
// compared with the state after it and with what is read back.
std::vector<int> revedges(nu_shell* s)
{
  std::vector<int> out;
  for (nu_tedge* te : tedgesOf(s)) out.push_back(te->revedge);
  return out;
}

TEST_F(BrepClassTest, SoundFixturesPassEveryCheck)
{
  nu_shell* box = unitBoxShell();
  nu_shell* two = twoFaceShell();
  nu_face* hole = faceWithHole();
  nu_shell* cylinder = cylinderShell();
  nu_box(O(box));
  nu_box(O(two));
  nu_box(O(cylinder));
  EXPECT_EQ(nu_check(O(box)), 0);
  EXPECT_EQ(nu_check(O(two)), 0);
  EXPECT_EQ(nu_check(O(hole)), 0);
  EXPECT_EQ(nu_check(O(cylinder)), 0);
  EXPECT_EQ(nu_count(O(box)), 6);
  // Six faces with four tedges each make 24. The box is closed, so each of its 12 edges is shared
  // by two tedges and no twin may be missing.
  EXPECT_EQ(tedgesOf(box).size(), 24u);
  for (nu_tedge* te : tedgesOf(box)) EXPECT_NE(te->twin, nullptr);
  dropObject(box);
  dropObject(two);
  dropObject(hole);
  dropObject(cylinder);
}

TEST_F(BrepClassTest, NewTedgeHasUnknownContinuityAndTwinlessGconFailsCheck)
{
  nu_ob* te = nu_create(NU_TEDGE_ID);
  EXPECT_EQ(reinterpret_cast<nu_tedge*>(te)->gcon, -1);
  nu_delete(&te);

  nu_shell* two = twoFaceShell();
  nu_tedge* lone = tedgesOf(two)[0];
  ASSERT_EQ(lone->twin, nullptr);
  // The sound state is confirmed first. Below, one field at a time is changed and put back, so
  // each code belongs to a single rule.
  ASSERT_EQ(nu_check(O(lone)), 0);
  // Without a twin there is no neighbour to be continuous with, so both 0 and 3 give 33. The value
  // -3 is refused under a code of its own, 39.
  lone->gcon = 0;
  EXPECT_EQ(nu_check(O(lone)), 33);
  lone->gcon = 3;
  EXPECT_EQ(nu_check(O(lone)), 33);
  lone->gcon = -3;
  EXPECT_EQ(nu_check(O(lone)), 39);
  lone->gcon = -1;
  lone->revedge = 2;
  EXPECT_EQ(nu_check(O(lone)), 40);
  lone->revedge = 0;
  lone->mono = 0;
  EXPECT_EQ(nu_check(O(lone)), 36);
  lone->mono = 1;
  dropObject(two);
}

TEST_F(BrepClassTest, TedgeCheckRulesOnBrokenPairs)
{
  nu_shell* two = twoFaceShell();
  std::vector<nu_tedge*> tes = tedgesOf(two);
  nu_tedge* a = nullptr;
  // In a sound pair exactly one tedge holds the edge. The loop picks that one as a, so b is the
  // twin whose edge is null and whose revedge is 1.
  for (nu_tedge* te : tes)
    if (te->twin && te->edge) a = te;
  ASSERT_NE(a, nullptr);
  nu_tedge* b = a->twin;
  EXPECT_EQ(nu_check(O(a)), 0);
  EXPECT_EQ(nu_check(O(b)), 0);

  b->revedge = 0;  // both run the same way
  EXPECT_EQ(nu_check(O(a)), 9);
  b->revedge = 1;
  // Direction depends on revedge and on the face's flipnorm together. With revedge 0 and 1 the
  // pair is opposed; flipping one face makes both run the same way again, hence the same code 9.
  // The two owner steps go from tedge to boundary to face.
  b->owner->owner->flipnorm = 1;  // a flipped face turns its tedges round
  EXPECT_EQ(nu_check(O(a)), 9);
  b->owner->owner->flipnorm = 0;

  b->edge = a->edge;  // both hold the edge
  EXPECT_EQ(nu_check(O(a)), 6);
  // Must be cleared before the shell is dropped, or two tedges would hold the same edge.
  b->edge = nullptr;
  // Once a->edge is null neither tedge leads to the edge, so this local pointer is what keeps it
  // reachable.
  nu_ob* edge = a->edge;
  a->edge = nullptr;  // neither holds it
  EXPECT_EQ(nu_check(O(a)), 7);
  a->edge = edge;

  a->twin = a;
  EXPECT_EQ(nu_check(O(a)), 5);
  a->twin = b;

  // The edge moved off the surface by more than the tolerance at its start.
  auto* crv = reinterpret_cast<nu_curve*>(a->edge);
  crv->bs0->node0->Pw[2] += 1e-3;
  // The control point was changed directly, so a box stored for the old shape has to go before the
  // check.
  nu_boxdel(a->edge);
  EXPECT_EQ(nu_check(O(a)), 30);
  // The gap is 1e-3 in z. A tolerance of 2e-3 covers it, so the unchanged geometry now passes.
  a->e_tol = 2e-3;
  EXPECT_EQ(nu_check(O(a)), 0);
  dropObject(two);
}

// Tolerances of a tedge file are distances: one that is not a finite,
// non-negative number is refused by the reader.
TEST_F(BrepClassTest, TedgeFilesWithToleranceThatIsNoDistanceAreRefused)
{
  const double P0[3] = {0, 0, 0}, P1[3] = {2, 4, 0};
  const double q0[2] = {0, 0}, q1[2] = {1, 1};
  for (double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), -1e-3})
    for (int which = 0; which < 2; ++which) {
      SCOPED_TRACE(std::to_string(bad) + (which ? " pedge tolerance" : " edge tolerance"));
      nu_tedge* te = nu_bld_te(nullptr, nullptr, nullptr, O(nu_crv_line_t2pt(0, 2, P0, P1, 3)), 0, 1, -1, 1,
                               O(nu_crv_line_t2pt(0, 2, q0, q1, 2)), 0, nullptr);
      // The unchanged tedge makes the round trip first. That way a null result further down can be
      // put down to the tolerance alone.
      nu_databuffer* bytes = nu_write_buffer(O(te));
      ASSERT_NE(bytes, nullptr);
      nu_ob* back = nu_read_buffer(bytes);
      EXPECT_NE(back, nullptr);
      nu_delete(&back);
      nu_db_databuffer(&bytes);

      (which ? te->pe_tol : te->e_tol) = bad;
      // The writer still accepts the tedge with the bad tolerance, so the refusal has to come from
      // the reader.
      bytes = nu_write_buffer(O(te));
      ASSERT_NE(bytes, nullptr);
      back = nu_read_buffer(bytes);
      EXPECT_EQ(back, nullptr);
      nu_delete(&back);
      nu_db_databuffer(&bytes);
      nu_ob* ob = O(te);
      nu_delete(&ob);
    }
}

TEST_F(BrepClassTest, ReversedTedgeMapsDomainEvalAndActive)
{
  const double P0[3] = {0, 0, 0}, P1[3] = {2, 4, 0};
  const double q0[2] = {0, 0}, q1[2] = {1, 1};
  nu_curve* edge = nu_crv_line_t2pt(0, 2, P0, P1, 3);
  // With revedge 1 the tedge runs over the negated edge domain: the edge has [0, 2], so the pedge
  // is built on [-2, 0] and from q1 back to q0. A tedge parameter t stands for the edge parameter
  // -t.
  nu_curve* pedge = nu_crv_line_t2pt(-2, 0, q1, q0, 2);
  nu_tedge* te = nu_bld_te(nullptr, nullptr, nullptr, O(edge), 0, 1, -1, 1, O(pedge), 0, nullptr);
  double d[2];
  ASSERT_EQ(nu_domain(O(te), d), 0);
  EXPECT_DOUBLE_EQ(d[0], -2);
  EXPECT_DOUBLE_EQ(d[1], 0);
  double P[3], D[3];
  // Tedge parameter -0.5 is edge parameter 0.5, a quarter of the way along, which gives (0.5, 1,
  // 0). The minus sign in the mapping also negates the derivative.
  ASSERT_GE(nu_eval1_1(-0.5, O(te), P, D), 0);
  EXPECT_NEAR(P[0], 0.5, 1e-12);  // the edge at 0.5
  EXPECT_NEAR(P[1], 1.0, 1e-12);
  EXPECT_NEAR(D[0], -1.0, 1e-12);  // its derivative (1, 2, 0) negated
  EXPECT_NEAR(D[1], -2.0, 1e-12);
  // Inside the domain gives 1, an exact end gives 2 and clearly outside gives 0. A parameter 1e-11
  // beyond an end is neither outside nor an exact end and gives 3.
  const struct {
    double t;
    int active;
  } table[] = {{-2, 2}, {-1, 1}, {0, 2}, {0.5, 0}, {-2.5, 0}, {-2 - 1e-11, 3}};
  for (const auto& c : table) EXPECT_EQ(nu_active1(O(te), c.t), c.active) << c.t;
  double values[2];
  ASSERT_EQ(nu_span_count(O(te)), 1);
  // One span has two bounding values, so two doubles are enough. They come back in tedge
  // parameters, rising from -2 to 0, not in those of the edge.
  ASSERT_GE(nu_span_vector(O(te), values), 0);
  EXPECT_DOUBLE_EQ(values[0], -2);
  EXPECT_DOUBLE_EQ(values[1], 0);
  // This point lies 0.1 above the middle of the edge. The middle has edge parameter 1, so the
  // closest tedge parameter is -1.
  const double near[3] = {1, 2, 0.1};
  double t = 0;
  ASSERT_EQ(nu_close_point(O(te), near, &t), 0);
  EXPECT_NEAR(t, -1, 1e-9);
  dropObject(te);
}

TEST_F(BrepClassTest, ReversedTedgeTurnsItsEdgesDegenerateTangent)
{
  // A cubic edge whose derivative vanishes at its start (a doubled first
  // control point): the tangent there comes from the control polygon.
  const double P[12] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 3, 0, 0};
  // Six knots serve four cubic control points (4 + 3 - 1), so each end value appears three times,
  // not four.
  const double K[6] = {0, 0, 0, 1, 1, 1};
  nu_spline* bs = nu_bs_data(3, 0, 3, 1, 0, 0, P, K);
  ASSERT_NE(bs, nullptr);
  const double q0[2] = {0, 0}, q1[2] = {1, 0};
  for (int revedge : {1, 0}) {
    // Each tedge gets its own copy of the edge, because dropping the tedge takes its edge along
    // and bs is needed for the next round.
    nu_ob* edge = nu_copy(O(bs));
    // The pedge's domain has to match the direction: [-1, 0] for the reversed tedge, [0, 1]
    // otherwise. In both cases parameter 0 is the degenerate start of the edge.
    nu_curve* pedge = revedge ? nu_crv_line_t2pt(-1, 0, q1, q0, 2) : nu_crv_line_t2pt(0, 1, q0, q1, 2);
    nu_tedge* te = nu_bld_te(nullptr, nullptr, nullptr, edge, 0, revedge, -1, 1, O(pedge), 0, nullptr);
    double T[3] = {};
    const int r = nu_eval1_t(0.0, O(te), T);
    if (revedge) {
      ASSERT_GE(r, 0);
      // The first control polygon leg that is not zero runs from (0, 0, 0) to (1, 0, 0). Reversal
      // turns its direction into (-1, 0, 0).
      EXPECT_NEAR(T[0], -1, 1e-12);
      EXPECT_NEAR(T[1], 0, 1e-12);
    } else {
      EXPECT_EQ(r, -1);  // the rule serves reversed tedges only
    }
    dropObject(te);
  }
  dropObject(bs);
}

TEST_F(BrepClassTest, CheckReportDescendsToTheFailingCurve)
{
  nu_shell* two = twoFaceShell();
  nu_face* second = two->face->next;
  // Second face and second tedge, counted from 0, which is why the report must name Face 1 and
  // Tedge 1.
  nu_tedge* te = second->ob->te0->next;
  auto* pedge = reinterpret_cast<nu_curve*>(te->pedge);
  const int dim = pedge->dim;
  pedge->dim = 3;  // the pedge's curve no longer matches its spline
  ASSERT_EQ(nu_check(O(te)), 16);
  char buffer[2048] = {};
  // The last byte of the zeroed buffer is held back, so the text stays terminated even if the
  // report fills the stream.
  std::FILE* f = fmemopen(buffer, sizeof buffer - 1, "w");
  EXPECT_EQ(jxw_check(O(two), f), 1);
  // Closing flushes the stream into the buffer, so it must come before the report is read.
  std::fclose(f);
  const std::string report(buffer);
  const char* lines[] = {"ERROR IN NU_SHELL DATA: 16: The shell has a boundary with a bad tedge.",
                         "  Face 1: 2: The face has a bad boundary component",
                         "    Boundary 0: 2: The boundary contains a bad tedge.",
                         "      Tedge 1: 16: The tedge's parameter space curve is bad",
                         "        2D Edge: "};
  for (const char* line : lines) EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  // The report follows the failing branch and passes over the sound first face.
  EXPECT_EQ(report.find("Face 0"), std::string::npos) << report;
  pedge->dim = dim;
  dropObject(two);
}

TEST_F(BrepClassTest, DeletingATedgeHandsItsEdgeToTheTwin)
{
  nu_shell* two = twoFaceShell();
  nu_tedge* a = nullptr;
  for (nu_tedge* te : tedgesOf(two))
    if (te->twin && te->edge) a = te;
  ASSERT_NE(a, nullptr);
  nu_tedge* b = a->twin;
  nu_ob* edge = a->edge;
  // Both get a known continuity first, so the -1 found on b afterwards shows that the delete reset
  // it. A tedge without a twin would fail its check with any known value.
  a->gcon = b->gcon = 1;
  // The neighbours and the owner are read now because a is gone after the delete.
  nu_tedge* before = a->prev;
  nu_tedge* after = a->next;
  nu_boundary* owner = a->owner;
  // The boundary may start at the tedge about to go. Moving te0 on keeps it from pointing at freed
  // memory.
  owner->te0 = after;
  nu_ob* ob = O(a);
  EXPECT_EQ(nu_delete(&ob), 0);
  EXPECT_EQ(b->edge, edge);
  EXPECT_EQ(b->twin, nullptr);
  EXPECT_EQ(b->gcon, -1);
  // The ring is cut at the tedge, not joined.
  EXPECT_EQ(before->next, nullptr);
  EXPECT_EQ(after->prev, nullptr);
  // The ring is closed again by hand, so that a walk from te0 reaches the remaining tedges when
  // the shell is dropped.
  before->next = after;
  after->prev = before;
  dropObject(two);
}

TEST_F(BrepClassTest, UnitSquareBoundaryHasAreaOneCounterClockwise)
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_boundary* ccw = polygonBoundary(srf, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0);
  nu_boundary* cw = polygonBoundary(srf, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1);
  // The sides are straight, so the sample count must not change the area or the direction.
  for (int samples : {0, 2, 7}) {
    double sum = 0;
    for (nu_tedge* te : nu_ring::members(ccw->te0)) {
      double a = 0;
      ASSERT_EQ(nu_get_te_delta_area(te->pedge, &a, samples), 0);
      // A single side's share is not tested, since only the sum round the closed ring is the
      // enclosed area.
      sum += a;
    }
    EXPECT_NEAR(sum, 1.0, 1e-12) << samples;
    EXPECT_EQ(nu_get_bnd_dir_n(ccw, samples), 1);
    EXPECT_EQ(nu_get_bnd_dir_n(cw, samples), -1);
  }
  EXPECT_EQ(nu_get_bnd_dir(ccw), 1);
  // A null boundary has neither direction, so the result is 0 and not 1 or -1.
  EXPECT_EQ(nu_get_bnd_dir(nullptr), 0);
  dropObject(ccw);
  dropObject(cw);
  // No face was built over this surface, so dropping the boundaries leaves it to be dropped
  // separately.
  drop(srf);
}

TEST_F(BrepClassTest, BoundaryChecksOrientationAndContinuity)
{
  nu_face* face = faceWithHole();
  nu_boundary* outer = face->ob;
  nu_boundary* inner = outer->next;
  EXPECT_EQ(nu_check(O(outer)), 0);
  EXPECT_EQ(nu_check(O(inner)), 0);
  // The outer boundary normally has btype 0 and the inner one 1. Swapping them contradicts the
  // direction they run in, giving 12 and 11. The values -1 and -2 pass, while 2 and -3 lie outside
  // the range and give 13.
  const struct {
    nu_boundary* b;
    int btype;
    int expected;
  } table[] = {{outer, 1, 12}, {inner, 0, 11}, {outer, 2, 13}, {outer, -1, 0}, {outer, -2, 0}, {outer, -3, 13}};
  for (const auto& c : table) {
    const int saved = c.b->btype;
    c.b->btype = c.btype;
    EXPECT_EQ(nu_check(O(c.b)), c.expected) << c.btype;
    c.b->btype = saved;
  }
  // This switch is a setting of the checker, not of the face, so it is turned off again before the
  // next checks.
  nu_o_check_allow_bad_boundary_orientation(1);
  outer->btype = 1;
  EXPECT_EQ(nu_check(O(outer)), 0);
  outer->btype = 0;
  nu_o_check_allow_bad_boundary_orientation(0);

  // A pedge that no longer starts where the previous one ended.
  nu_tedge* second = outer->te0->next;
  auto* pedge = reinterpret_cast<nu_curve*>(second->pedge);
  pedge->bs0->node0->Pw[1] += 0.25;
  nu_boxdel(second->pedge);
  EXPECT_EQ(nu_check(O(outer)), 2);  // the tedge itself is bad first
  pedge->bs0->node0->Pw[1] -= 0.25;
  nu_boxdel(second->pedge);
  // The tedge is still sound in itself. Only its owner disagrees with the boundary whose ring it
  // is in, which has a code of its own.
  second->owner = inner;
  EXPECT_EQ(nu_check(O(outer)), 7);
  second->owner = outer;
  dropObject(face);
}

TEST_F(BrepClassTest, BoundaryWithinEdgeToleranceFailsOnlyThePrintingCheck)
{
  nu_face* face = faceWithHole();
  nu_boundary* outer = face->ob;
  for (nu_tedge* te : nu_ring::members(outer->te0)) te->e_tol = 0.001;
  // The second edge starts half a tolerance along itself.
  auto* edge = reinterpret_cast<nu_curve*>(outer->te0->next->edge);
  // The shift of 0.0005 is half of e_tol and runs along the edge, so the curve stays on the
  // surface and the gap at the corner is within tolerance.
  edge->bs0->node0->Pw[1] += 0.0005;
  nu_boxdel(O(edge));
  EXPECT_EQ(nu_check(O(outer)), 0);
  ::testing::internal::CaptureStdout();
  // The printing check also compares the 3D ends of neighbouring tedges, and reports a gap that
  // nu_check lets pass with 0.
  EXPECT_EQ(nu_check_debug(O(outer), 0), 100);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("14: The tedges's 3D edges do not form a continuous curve."), std::string::npos)
      << printed;
  dropObject(face);
}

TEST_F(BrepClassTest, FaceCheckRules)
{
  nu_face* face = faceWithHole();
  EXPECT_EQ(nu_check(O(face)), 0);
  face->flipnorm = 2;
  EXPECT_EQ(nu_check(O(face)), 12);
  face->flipnorm = 0;
  face->ftype = -1;
  EXPECT_EQ(nu_check(O(face)), 13);
  face->ftype = 0;
  face->ob->next->btype = 0;
  // A wrong boundary makes the face fail, but the exact code is left open here.
  EXPECT_NE(nu_check(O(face)), 0);
  face->ob->next->btype = 1;
  nu_boundary* ob = face->ob;
  face->ob = nullptr;
  EXPECT_EQ(nu_check(O(face)), 10);
  face->ob = ob;
  // A boundary owned by another face over the same surface.
  nu_face* other = reinterpret_cast<nu_face*>(nu_create(NU_FACE_ID));
  // Sharing the surface leaves the owner as the one thing that differs, so code 7 cannot come from
  // a surface mismatch.
  other->srf = face->srf;
  ob->owner = other;
  EXPECT_EQ(nu_check(O(face)), 7);
  ob->owner = face;
  // The surface belongs to the first face. It has to be detached here, or dropping the second face
  // would take it along.
  other->srf = nullptr;
  dropObject(other);
  dropObject(face);
}

TEST_F(BrepClassTest, ShellOuterFlagAgainstUnpairedTedges)
{
  nu_shell* box = unitBoxShell();
  nu_shell* two = twoFaceShell();
  nu_box(O(box));
  nu_box(O(two));
  // The closed box must carry a flag other than 0: 1, 2, -1 and -2 pass and 0 gives 12. The open
  // shell has tedges without twins, so only 0 passes; positive flags give 10 and negative ones 11.
  // Flags beyond 2 either way are refused by range, as 9 and 8.
  const struct {
    nu_shell* s;
    int outer;
    int expected;
  } table[] = {{box, 1, 0},   {box, -1, 0},  {box, 2, 0},  {box, -2, 0}, {box, 0, 12}, {two, 0, 0},
               {two, 1, 10},  {two, -1, 11}, {two, 2, 10}, {two, -2, 11}, {two, 3, 9},  {two, -3, 8}};
  for (const auto& c : table) {
    const int saved = c.s->outer;
    c.s->outer = c.outer;
    EXPECT_EQ(nu_check(O(c.s)), c.expected) << c.outer;
    c.s->outer = saved;
  }
  // Twins that run the same way are told apart from other bad tedges.
  nu_tedge* paired = nullptr;
  for (nu_tedge* te : tedgesOf(box))
    if (!te->edge) paired = te;
  // The tedge without the edge has revedge 1 in a sound pair. At 0 it runs the same way as its
  // twin, which gives 14; the bad mono below gives the general code 16.
  paired->revedge = 0;
  EXPECT_EQ(nu_check(O(box)), 14);
  paired->revedge = 1;
  paired->mono = 0;
  EXPECT_EQ(nu_check(O(box)), 16);
  paired->mono = 1;
  dropObject(box);
  dropObject(two);
}

TEST_F(BrepClassTest, MovedShellFailsItsBoxCheckUntilTheBoxIsRebuilt)
{
  nu_shell* box = unitBoxShell();
  ASSERT_NE(nu_box(O(box)), nullptr);
  EXPECT_EQ(nu_check(O(box)), 0);
  const double point[3] = {0, 0, 0}, normal[3] = {1, 0, 0};
  // Mirroring in the plane x = 0 takes the box from [0, 1] to [-1, 0] in x. The stored box still
  // describes the old place, hence code 13.
  ASSERT_EQ(nu_mirror(O(box), point, normal), 0);
  EXPECT_EQ(nu_check(O(box)), 13);
  // For a shell this call fits the box anew even though one is stored, which is what makes the
  // check pass again.
  nu_mmbox* b = nu_box(O(box));
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(b->min[0], -1, 1e-12);
  EXPECT_NEAR(b->max[0], 0, 1e-12);
  EXPECT_EQ(nu_check(O(box)), 0);
  const double v[3] = {1, 2, 3};
  ASSERT_EQ(nu_translate(O(box), v), 0);
  b = nu_box(O(box));
  // The mirror changed x alone, so y still spanned [0, 1] and now starts at 0 + 2, and z ends at 1
  // + 3.
  EXPECT_NEAR(b->min[1], 2, 1e-12);
  EXPECT_NEAR(b->max[2], 4, 1e-12);
  EXPECT_EQ(nu_check(O(box)), 0);
  dropObject(box);
}

TEST_F(BrepClassTest, ShellTransformsMoveEdgesSurfacesAndBoxes)
{
  nu_shell* box = unitBoxShell();
  ASSERT_NE(nu_box(O(box)), nullptr);
  const double v[3] = {1, -2, 0.5};
  nu_tr_sh_trn(box, v);
  // The box is read directly, without nu_box, because this transform must move the stored box
  // along with the geometry: 0 - 2 in y and 1 + 0.5 in z.
  EXPECT_NEAR(box->box->min[1], -2, 1e-12);
  EXPECT_NEAR(box->box->max[2], 1.5, 1e-12);
  EXPECT_EQ(nu_check(O(box)), 0);  // edges still on their moved surfaces
  for (nu_tedge* te : tedgesOf(box)) {
    // A shared edge is stored on one tedge of each pair, so the other tedge has nothing to
    // evaluate.
    if (!te->edge) continue;
    double P[3];
    ASSERT_GE(nu_eval1_0(0.5, te->edge, P), 0);
    // The moved box spans [1, 2] in x and [-2, -1] in y, so an edge left at its old place would
    // break one of these bounds.
    EXPECT_GE(P[0], 1 - 1e-12);
    EXPECT_LE(P[1], -1 + 1e-12);
  }
  // A null shell must be accepted without a crash; there is no result to compare.
  nu_tr_sh_trn(nullptr, v);
  dropObject(box);
}

TEST_F(BrepClassTest, ShellWriteReadRestoresTwinsAndRevedges)
{
  // The three shells cover a closed shell, one with unpaired tedges, and twins that meet at a
  // seam.
  for (nu_shell* (*make)() : {unitBoxShell, twoFaceShell, cylinderShell}) {
    nu_shell* s = make();
    nu_box(O(s));
    // Both lists are taken before the write, because the writer uses the revedge fields for its
    // own numbering meanwhile.
    const std::vector<int> twins = twinPositions(s), rev = revedges(s);
    ByteStream stream;
    ASSERT_EQ(nu_write(O(s), stream.stream()), 0);
    EXPECT_EQ(revedges(s), rev);  // the numbering borrowed revedge and gave it back
    stream.rewind();
    nu_ob* back = nu_read(stream.stream());
    ASSERT_NE(back, nullptr);
    auto* r = reinterpret_cast<nu_shell*>(back);
    EXPECT_EQ(twinPositions(r), twins);
    EXPECT_EQ(revedges(r), rev);
    EXPECT_EQ(nu_compare(O(s), back), 0);
    EXPECT_EQ(nu_check(back), 0);
    nu_delete(&back);
    dropObject(s);
  }
}

TEST_F(BrepClassTest, ShellFileLayoutNumbersTwins)
{
  nu_shell* s = twoFaceShell();
  ByteStream stream;
  ASSERT_EQ(nu_write(O(s), stream.stream()), 0);
  // The tail: 0, 8 tedges, their twin numbers, outer, the box.
  const std::vector<int> twins = twinPositions(s);
  std::vector<unsigned char>& bytes = ByteStream::bytes();
  ASSERT_EQ(s->box, nullptr);  // written as a missing box: one int
  const std::size_t boxBytes = 4;
  // Counted from the end: 4 bytes for the missing box, then 11 ints for the leading 0, the count,
  // 8 twin numbers and outer. The tail therefore starts 48 bytes before the end.
  const std::size_t tail = bytes.size() - boxBytes - 4 * (3 + twins.size());
  std::vector<int> ints(3 + twins.size());
  for (std::size_t k = 0; k < ints.size(); ++k) ints[k] = fileInt(bytes.data() + tail + 4 * k);
  EXPECT_EQ(ints[0], 0);
  EXPECT_EQ(ints[1], 8);
  // Twins are numbered from 1 in the file so that 0 can mean none: position 3 is written as 4, and
  // -1 as 0.
  for (std::size_t k = 0; k < twins.size(); ++k) EXPECT_EQ(ints[2 + k], twins[k] + 1) << k;
  EXPECT_EQ(ints.back(), 0);  // outer
  dropObject(s);
}

// A face file whose twin table is changed in place: every entry must lie
// within the count and pair both ways.
TEST_F(BrepClassTest, FaceReaderRejectsBrokenTwinTables)
{
  nu_face* face = cylinderFace();
  ByteStream stream;
  ASSERT_EQ(nu_write(O(face), stream.stream()), 0);
  // A copy is needed because the stream's byte store is overwritten by the changed versions below.
  std::vector<unsigned char> good = ByteStream::bytes();
  // Find the table: 4 then the entries 0, 4, 0, 2 (tedge 2 and 4 are the seam).
  const int pattern[5] = {4, 0, 4, 0, 2};
  std::size_t at = 0;
  // The search moves byte by byte, since the table need not start at a multiple of 4. The pattern
  // takes 20 bytes, and the last match wins.
  for (std::size_t k = 0; k + 20 <= good.size(); ++k) {
    bool same = true;
    for (int i = 0; i < 5; ++i) same = same && fileInt(good.data() + k + 4 * i) == pattern[i];
    if (same) at = k;
  }
  // Position 0 stands for not found.
  ASSERT_NE(at, 0u);
  // The unchanged file is read first, so the refusals below come from the edits. Numbers 2 and 4
  // in the file are positions 1 and 3 here.
  stream.rewind();
  nu_ob* back = nu_read(stream.stream());
  ASSERT_NE(back, nullptr);
  std::vector<nu_tedge*> tes = tedgesOf(reinterpret_cast<nu_face*>(back));
  EXPECT_EQ(tes[1]->twin, tes[3]);
  EXPECT_EQ(tes[3]->twin, tes[1]);
  nu_delete(&back);

  // In order, the second tedge names number 5 of 4, a tedge that does not name it back, a negative
  // number, itself, and its true twin while that one claims to have none.
  const struct {
    int entries[4];
  } broken[] = {{{0, 5, 0, 2}}, {{0, 3, 0, 2}}, {{0, -1, 0, 0}}, {{0, 2, 0, 0}}, {{0, 4, 0, 0}}};
  for (const auto& c : broken) {
    ByteStream::bytes() = good;
    // The extra 4 skips the count, so just the four entries are replaced.
    for (int i = 0; i < 4; ++i) putFileInt(ByteStream::bytes().data() + at + 4 + 4 * i, c.entries[i]);
    stream.rewind();
    nu_ob* bad = nu_read(stream.stream());
    EXPECT_EQ(bad, nullptr) << c.entries[1] << " " << c.entries[3];
    if (bad) nu_delete(&bad);
  }
  // A count that the face's tedges do not match.
  ByteStream::bytes() = good;
  putFileInt(ByteStream::bytes().data() + at, 1000000);
  stream.rewind();
  EXPECT_EQ(nu_read(stream.stream()), nullptr);
  // Every truncation fails cleanly.
  for (std::size_t n = 0; n < good.size(); n += 7) {
    ByteStream::bytes().assign(good.begin(), good.begin() + static_cast<long>(n));
    stream.rewind();
    EXPECT_EQ(nu_read(stream.stream()), nullptr) << n;
  }
  dropObject(face);
}

TEST_F(BrepClassTest, ShellReaderRejectsBrokenTwinTablesAndCounts)
{
  nu_shell* s = twoFaceShell();
  ByteStream stream;
  ASSERT_EQ(nu_write(O(s), stream.stream()), 0);
  const std::vector<unsigned char> good = ByteStream::bytes();
  const std::vector<int> twins = twinPositions(s);
  // Found by counting back from the end, which relies on the missing box taking a single int. The
  // count then lies at table - 4 and outer at good.size() - 8.
  const std::size_t table = good.size() - 4 /* box */ - 4 /* outer */ - 4 * twins.size();
  int paired = -1;
  for (std::size_t k = 0; k < twins.size(); ++k)
    if (twins[k] >= 0) paired = static_cast<int>(k);
  ASSERT_GE(paired, 0);
  // File numbers start at 1, so paired + 1 written in the tedge's own entry names itself. Written
  // in the next entry, it makes a neighbour claim a tedge that names another twin. An outer of 3
  // is outside the range the shell check accepts.
  const struct {
    std::size_t at;
    int value;
  } edits[] = {
      {table + 4 * static_cast<std::size_t>(paired), 9},                      // beyond the count
      {table + 4 * static_cast<std::size_t>(paired), -1},                     // negative
      {table + 4 * static_cast<std::size_t>(paired), paired + 1},             // its own twin
      {table + 4 * static_cast<std::size_t>((paired + 1) % 8), paired + 1},   // one-sided
      {table - 4, 9},                                                         // tedge count
      {table - 4, 0},
      {good.size() - 8, 3},                                                   // outer
  };
  for (const auto& e : edits) {
    // Each edit starts from the good bytes, so the changes do not add up.
    ByteStream::bytes() = good;
    putFileInt(ByteStream::bytes().data() + e.at, e.value);
    stream.rewind();
    nu_ob* bad = nu_read(stream.stream());
    EXPECT_EQ(bad, nullptr) << e.at << " " << e.value;
    if (bad) nu_delete(&bad);
  }
  // A step of 5 shifts the cut through all four byte positions of an int.
  for (std::size_t n = 0; n < good.size(); n += 5) {
    ByteStream::bytes().assign(good.begin(), good.begin() + static_cast<long>(n));
    stream.rewind();
    EXPECT_EQ(nu_read(stream.stream()), nullptr) << n;
  }
  // A shell without tedges has no form in the file.
  nu_shell* empty = nu_bld_sh(nullptr, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(nu_write(O(empty), stream.stream()), -1);
  dropObject(empty);
  dropObject(s);
}

TEST_F(BrepClassTest, CopiesKeepTwinsAndLeaveTheSourceAlone)
{
  nu_shell* box = unitBoxShell();
  nu_box(O(box));
  nu_ob* copy = nu_copy(O(box));
  ASSERT_NE(copy, nullptr);
  // A twin that still pointed into the source would count as outside the copy and give -1, so
  // equal lists also show that the copy's twins stay within it.
  EXPECT_EQ(twinPositions(reinterpret_cast<nu_shell*>(copy)), twinPositions(box));
  EXPECT_EQ(reinterpret_cast<nu_shell*>(copy)->outer, 1);
  EXPECT_EQ(nu_compare(copy, O(box)), 0);
  EXPECT_EQ(nu_check(copy), 0);
  nu_delete(&copy);

  // A face copy stands alone: seam twins kept, the edges of other faces
  // copied, twinless tedges with unknown continuity.
  nu_face* f = box->face;
  // The source gets a known continuity first, so the -1 found in the copy must have been set by
  // copying.
  for (nu_tedge* te : tedgesOf(f)) te->gcon = 0;
  nu_ob* fc = nu_copy(O(f));
  ASSERT_NE(fc, nullptr);
  auto* face = reinterpret_cast<nu_face*>(fc);
  EXPECT_EQ(face->owner, nullptr);
  EXPECT_EQ(face->next, face);
  for (nu_tedge* te : tedgesOf(face)) {
    EXPECT_EQ(te->twin, nullptr);
    // In the box an edge may be held by the neighbouring face's tedge. The face copy has no such
    // neighbour, so each of its tedges needs an edge of its own.
    EXPECT_NE(te->edge, nullptr);
    EXPECT_EQ(te->gcon, -1);
  }
  nu_delete(&fc);
  EXPECT_EQ(f->owner, box);

  nu_face* hole = faceWithHole();
  nu_boundary* b = hole->ob;
  nu_ob* bc = nu_copy(O(b));
  ASSERT_NE(bc, nullptr);
  EXPECT_EQ(b->owner, hole);
  EXPECT_EQ(b->next, hole->ob->next);
  EXPECT_EQ(reinterpret_cast<nu_boundary*>(bc)->owner, nullptr);
  // The copied boundary is a ring of one, cut loose from the face's other boundary.
  EXPECT_EQ(reinterpret_cast<nu_boundary*>(bc)->next, reinterpret_cast<nu_boundary*>(bc));
  EXPECT_EQ(nu_compare(bc, O(b)), 0);
  nu_delete(&bc);
  dropObject(hole);
  nu_face* cyl = cylinderFace();
  nu_ob* cc = nu_copy(O(cyl));
  std::vector<nu_tedge*> tes = tedgesOf(reinterpret_cast<nu_face*>(cc));
  // Both sides of the seam lie in the same face, so this pair survives a face copy, unlike the
  // box's twins above.
  EXPECT_EQ(tes[3]->twin, tes[1]);
  nu_delete(&cc);
  dropObject(cyl);
  dropObject(box);
}

TEST_F(BrepClassTest, BoundaryBoxAdoptsTedgesAndFallsBackToTheDomain)
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2, 0, 1);
  nu_boundary* b = polygonBoundary(srf, {{0.5, 0.25}, {1.5, 0.25}, {1.5, 0.75}}, 0);
  // The owner is cleared on purpose: asking for the box must set it again.
  b->te0->owner = nullptr;
  nu_mmbox* box = nu_box(O(b));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(b->te0->owner, b);
  // The box is in the surface's parameter space, so the triangle gives its own bounds and not the
  // domain [0, 2] by [0, 1].
  EXPECT_DOUBLE_EQ(box->min[0], 0.5);
  EXPECT_DOUBLE_EQ(box->max[1], 0.75);
  // Tedges without pedges in a face: the surface's domain.
  for (nu_tedge* te : nu_ring::members(b->te0)) nu_delete(&te->pedge);
  // The face gives the boundary a way to the surface, whose domain stands in once there are no
  // pedges to measure.
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, b);
  // The box from the triangle is still stored and has to go, or the domain could not show.
  nu_boxdel(O(b));
  box = nu_box(O(b));
  ASSERT_NE(box, nullptr);
  EXPECT_DOUBLE_EQ(box->min[0], 0);
  EXPECT_DOUBLE_EQ(box->min[1], 0);
  EXPECT_DOUBLE_EQ(box->max[0], 2);
  EXPECT_DOUBLE_EQ(box->max[1], 1);
  // The face now holds the boundary and the surface, so neither is dropped separately.
  dropObject(face);
}

TEST_F(BrepClassTest, FaceEvaluatesLikeItsSurface)
{
  nu_face* face = faceWithHole();
  double d[4];
  ASSERT_EQ(nu_domain(O(face), d), 0);
  EXPECT_DOUBLE_EQ(d[2], 4);
  double P[3], Q[3];
  ASSERT_GE(nu_eval2_0(1.5, 3, O(face), P), 0);
  ASSERT_GE(nu_eval2_0(1.5, 3, O(face->srf), Q), 0);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(P[k], Q[k]);
  EXPECT_EQ(nu_dim(O(face)), 3);
  // A face counts its boundaries, here the outer one and the hole. nu_index below uses the same
  // order, so index 1 is the hole.
  EXPECT_EQ(nu_count(O(face)), 2);
  // The face's normal is the surface's, turned round by flipnorm.
  for (int flip : {0, 1}) {
    face->flipnorm = flip;
    double N0[3], N1[3], N2[3], S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
    ASSERT_GE(nu_eval_face_0_n(1.5, 3, face, P, N0), 0);
    ASSERT_GE(nu_eval_face_1_n(1.5, 3, face, P, Su, Sv, N1), 0);
    nu_snode t[6] = {};
    double* values[6] = {S, Su, Suu, Sv, Suv, Svv};
    // Each node points at a local array, so the evaluator writes its results straight into S, Su,
    // Suu, Sv, Suv and Svv.
    for (int k = 0; k < 6; ++k) t[k].Pw = values[k];
    // The links form a triangle: unext raises the u derivative (S, Su, Suu) and vnext the v
    // derivative (S, Sv, Svv). The mixed Suv is reached through Su.
    t[0].unext = &t[1], t[1].unext = &t[2], t[0].vnext = &t[3], t[1].vnext = &t[4], t[3].vnext = &t[5];
    const double uv[2] = {1.5, 3};
    EXPECT_EQ(nu_eval_face_2n(uv, face, t, N2), 1);
    // The three evaluators must agree on the sign: flipnorm 1 turns the plane's normal from +z to
    // -z.
    EXPECT_NEAR(N0[2], flip ? -1 : 1, 1e-12);
    EXPECT_NEAR(N1[2], N0[2], 1e-12);
    EXPECT_NEAR(N2[2], N0[2], 1e-12);
    // The flip affects the normal alone, so the point and its derivatives are the same in both
    // rounds.
    EXPECT_NEAR(S[0], 1.5, 1e-12);
    EXPECT_NEAR(Sv[1], 1, 1e-12);
  }
  face->flipnorm = 0;
  EXPECT_EQ(nu_eval_face_0_n(0, 0, nullptr, P, Q), -1);
  EXPECT_EQ(nu_index(O(face), 1), O(face->ob->next));
  dropObject(face);
}

}  // namespace
