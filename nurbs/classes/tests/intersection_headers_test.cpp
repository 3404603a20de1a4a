/*
 * Builds intersection headers by hand and runs them through the generic layer: check, compare,
 * copy, count, size, print, display and delete. Small helpers link point, segment and edge records
 * into rings. The tests then change one field at a time and expect the status code that belongs to
 * it, mending the field or taking a fresh header before the next change. A header owns its rings
 * and the curves or edges stored in them, but only borrows the curves, surfaces or faces it was
 * computed from. Curves and Surfaces hold those operands and drop them at the end of the test,
 * after the headers are gone.
 */
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/startup.h"
#include "nurbs/tests/captured_output.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"
#include "nurbs/core/hooks.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using HeaderTest = nurbs_test::KernelTest;
using nurbs_test::drop;
using nurbs_test::collect;
using nurbs_test::drawOf;
using nurbs_test::printOf;

// Places A on the x axis at s and B straight above it by dist, so the stored distance agrees with
// the two points: s = 0.5 and dist = 1e-7 give B = (0.5, 1e-7, 0). A null ring starts a new one;
// callers that pass a ring can ignore the result because they already hold its head.
nu_ccxd_eps* addCurvePoint(nu_ccxd_eps* ring, double s, double t, double dist)
{
  const double A[3] = {s, 0, 0}, B[3] = {s, dist, 0};
  return nu_bld_ccxd_eps(ring, nullptr, s, t, A, B, dist, 0, 3);
}

// Takes gap and dist separately so that a test can store a distance that disagrees with the
// points. C is (t, 0, 0) and S is (t, 0, gap); the coordinates not set here rely on the builder's
// zeros.
nu_csxd_eps* addSurfacePoint(nu_csxd_eps* ring, double t, double gap, double dist)
{
  nu_csxd_eps* p = nu_bld_csxd_eps(ring, nullptr);
  p->t = t;
  p->uv[0] = t;
  p->uv[1] = 0.5;
  p->C[0] = t;
  p->S[0] = t;
  p->S[2] = gap;
  p->dist = dist;
  return p;
}

// Two segments that cross at (0.5, 0), both at parameter 0.5. Headers built on them do not own
// them, so the destructor drops them when the test's scope ends.
struct Curves {
  nu_spline* A = nurbs_test::segment(0, 0, 1, 0, 0, 1);
  nu_spline* B = nurbs_test::segment(0, 1, 1, -1, 0, 1);
  ~Curves()
  {
    drop(A);
    drop(B);
  }
};

TEST_F(HeaderTest, CurveCurveHeaderChecksComparesAndCopies)
{
  Curves c;
  nu_xcc_header* empty = nu_bld_ccxh_eps(O(c.A), O(c.B), 0.01, nullptr);
  EXPECT_EQ(nu_check(O(empty)), 4) << "a header without points fails";
  // The header gets a point so that the code can only come from the missing curve, not from an
  // empty ring.
  nu_xcc_header* noA = nu_bld_ccxh_eps(nullptr, O(c.B), 0.01, addCurvePoint(nullptr, 0.5, 0.5, 0));
  EXPECT_EQ(nu_check(O(noA)), 2);

  // The check does not need the records to lie on the curves: B at 0.4 is really (0.4, 0.2), while
  // the record stores (0.25, 0, 0) and still passes.
  nu_ccxd_eps* ring = addCurvePoint(nullptr, 0.25, 0.4, 0);
  addCurvePoint(ring, 0.5, 0.5, 1e-7);
  nu_xcc_header* h = nu_bld_ccxh_eps(O(c.A), O(c.B), 0.01, ring);
  EXPECT_EQ(nu_check(O(h)), 0);

  // The copy refers to the same two curves but gets a ring of its own, so the edits below do not
  // reach h.
  nu_ob* copy = nu_copy(O(h));
  auto* x = reinterpret_cast<nu_xcc_header*>(copy);
  EXPECT_EQ(x->crvA, O(c.A));
  EXPECT_EQ(x->eps, -1.0) << "the copy keeps the created tolerance";
  EXPECT_NE(x->ccxd0, h->ccxd0);
  EXPECT_EQ(nu_compare(O(h), copy), 0) << "eps is not compared";
  EXPECT_EQ(nu_size(copy), nu_size(O(h)));
  EXPECT_EQ(x->ccxd0->next->next, x->ccxd0);

  // Each changed field is put back before the next one, so that each code has a single cause.
  x->ccxd0->next->to = -1;
  EXPECT_EQ(nu_compare(O(h), copy), 516);
  x->ccxd0->next->to = 0;
  x->ccxd0->s = 0.26;
  EXPECT_EQ(nu_compare(O(h), copy), 505);
  x->ccxd0->s = 0.25;
  // The copy now has three points against two. The code depends on the direction: 504 when the
  // second header is longer, 503 when the first one is.
  addCurvePoint(x->ccxd0, 0.75, 0.2, 0);
  EXPECT_EQ(nu_compare(O(h), copy), 504);
  EXPECT_EQ(nu_compare(copy, O(h)), 503);
  EXPECT_EQ(nu_compare(copy, O(empty)), 503) << "the first header has more points";

  // Reading and writing are called straight through the class record, which answers -2 before the
  // null stream matters.
  nu_class_record* record = nu_get_class_record(NU_XCC_HEADER_ID);
  EXPECT_EQ(record->read(nullptr, O(h)), -2);
  EXPECT_EQ(record->write(O(h), nullptr), -2);
  EXPECT_EQ(nu_count(O(h)), 0);
  EXPECT_EQ(nu_display(O(noA)), -1) << "both curves are needed";
  using P3 = std::array<double, 3>;
  // Three points come from two records: the first has distance 0 and draws A alone, the second is
  // 1e-7 apart and draws both A and B.
  EXPECT_EQ(drawOf(O(h)), (std::vector<P3>{{0.25, 0, 0}, {0.5, 0, 0}, {0.5, 1e-7, 0}}))
      << "A of every point, B where apart";

  const std::string text = printOf(O(h), 2);
  EXPECT_NE(text.find("eps = 0.01  crvA = 0x"), std::string::npos) << text;
  EXPECT_NE(text.find("  2 points.\n"), std::string::npos) << text;
  // Both values are the stored coordinates, not fresh evaluations, which is why B at 0.4 prints
  // 0.25.
  EXPECT_NE(text.find("crvA(      0.25) =         0.25    crvB(       0.4) =         0.25    |A-B| =          0\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(printOf(O(h), 1).find("crvA("), std::string::npos) << "level 1: the summary only";

  // Deleting the headers leaves the curves alive (the allocator and the
  // sanitizer see any double free or leak).
  for (nu_xcc_header** p : {&empty, &noA, &h}) EXPECT_EQ(nu_db_ccxh_eps(p), 0);
  nu_delete(&copy);
  // The delete function clears the caller's pointer as well.
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(nu_check(O(c.A)), 0);
  EXPECT_EQ(nu_check(O(c.B)), 0);
}

TEST_F(HeaderTest, CurveSurfaceHeaderDistancesAndTolerantCompare)
{
  Curves c;
  // The surface may be null here: unlike the curve/curve header, this one passes its check with an
  // operand missing.
  nu_xcs_header* empty = nu_bld_csxh_eps(O(c.A), nullptr, 0.0, nullptr);
  EXPECT_EQ(nu_check(O(empty)), 0) << "a header without points passes";
  EXPECT_EQ(nu_count(O(empty)), 0);

  // The check recomputes |C - S| and compares it with the stored distance. With a gap of 1, a
  // stored 1.000001 is off by 1e-6 and already gives 5.
  struct Row {
    double gap, dist;
    int check;
  } rows[] = {{1.0, 1.0, 0}, {1.0, 1.000001, 5}, {0.0, 0.0, 0}, {1e-5, 1e-5, 0}};
  for (const Row& r : rows) {
    nu_xcs_header* h = nu_bld_csxh_eps(O(c.A), nullptr, 0.001, addSurfacePoint(nullptr, 0.5, r.gap, r.dist));
    EXPECT_EQ(nu_check(O(h)), r.check) << r.gap << " " << r.dist;
    nu_db_csxh_eps(&h);
  }
  // The tolerance is what fails here, though the curve is null too.
  nu_xcs_header* negative = nu_bld_csxh_eps(nullptr, nullptr, -1.0, nullptr);
  EXPECT_EQ(nu_check(O(negative)), 4);
  nu_db_csxh_eps(&negative);

  nu_csxd_eps* ring = addSurfacePoint(nullptr, 0.25, 0, 0);
  nu_csxd_eps* second = addSurfacePoint(ring, 0.75, 0.5, 0.5);
  // 1 stands for above the surface and -1 for below, as the full print at the end spells out.
  second->from = 1;
  second->to = -1;
  nu_xcs_header* h = nu_bld_csxh_eps(O(c.A), nullptr, 0.001, ring);
  nu_ob* copy = nu_copy(O(h));
  auto* x = reinterpret_cast<nu_xcs_header*>(copy);
  // This copy keeps eps, whereas the curve/curve copy resets it to -1; accordingly eps takes part
  // in the comparison below.
  EXPECT_EQ(x->eps, 0.001);
  EXPECT_EQ(nu_count(copy), 2);
  x->data->t += 0.5 * NU_tol_knot;
  EXPECT_EQ(nu_compare(O(h), copy), 0) << "t within the knot tolerance";
  // The two shifts add up to 2.5 knot tolerances, which is past the limit.
  x->data->t += 2 * NU_tol_knot;
  EXPECT_EQ(nu_compare(O(h), copy), 504);
  x->data->t = 0.25;
  x->data->next->md_C_to_sv = 1;
  EXPECT_EQ(nu_compare(O(h), copy), 513);
  x->data->next->md_C_to_sv = 0;
  x->eps = 0.002;
  EXPECT_EQ(nu_compare(O(h), copy), 518);
  // This header differs in its curve and in its number of points; 501 shows that the curve is
  // compared first.
  nu_xcs_header* other = nu_bld_csxh_eps(O(c.B), nullptr, 0.001, nullptr);
  EXPECT_EQ(nu_compare(O(h), O(other)), 501) << "different curves";
  // Here eps differs too (0.001 against 0), but the number of points decides before it.
  EXPECT_EQ(nu_compare(O(h), O(empty)), 503);
  nu_db_csxh_eps(&other);

  const std::string summary = printOf(O(h), 1);
  EXPECT_EQ(summary.find("\nC = crv("), std::string::npos) << summary;
  EXPECT_NE(summary.find("2 intersection points.\n"), std::string::npos) << summary;
  const std::string full = printOf(O(h), 2);
  EXPECT_NE(full.find("\nC = crv(0.75) = (0.75  0  0)\nS = srf(0.75  0.5) = (0.75  0  0.5)\n|C - S| = 0.5\n"
                      "Curve is from above surface, to below surface.\n"),
            std::string::npos)
      << full;

  nu_db_csxh_eps(&h);
  nu_delete(&copy);
  nu_db_csxh_eps(&empty);
  EXPECT_EQ(nu_check(O(c.A)), 0);
}

TEST_F(HeaderTest, SurfaceSurfaceHeaderOwnsItsLists)
{
  Curves c;
  // A freshly created header has no lists and still passes its check.
  auto* h = reinterpret_cast<nu_xss_3d_header*>(nu_create(NU_XSS_3D_HEADER_ID));
  EXPECT_EQ(nu_count(O(h)), 0);
  EXPECT_EQ(nu_check(O(h)), 0);
  nu_curve* crv = nurbs_test::curveOf({nurbs_test::segment(0, 0, 1, 1, 0, 1)});
  h->x_crvs = O(nu_bld_crvl(crv));
  // An empty list adds nothing, so the count of 1 below comes from the curve in x_crvs.
  h->x_crvs_ov = O(nu_bld_crvl(nullptr));
  h->ftol = 0.01;
  EXPECT_EQ(nu_count(O(h)), 1);
  EXPECT_EQ(nu_index(O(h), 0), O(crv));
  EXPECT_EQ(nu_check(O(h)), 0);

  // Both lists are duplicated, not shared, so the header and its copy can be deleted independently
  // in either order.
  nu_ob* copy = nu_copy(O(h));
  EXPECT_EQ(nu_compare(O(h), copy), 0);
  EXPECT_NE(reinterpret_cast<nu_xss_3d_header*>(copy)->x_crvs, h->x_crvs);
  reinterpret_cast<nu_xss_3d_header*>(copy)->ftol = 0.02;
  EXPECT_EQ(nu_compare(O(h), copy), 506);
  h->ftol = -1;
  EXPECT_EQ(nu_check(O(h)), 7);

  const std::string text = printOf(O(h), 1);
  EXPECT_NE(text.find("->x_crvs            0x"), std::string::npos) << text;
  EXPECT_NE(text.find("( 1 curves )\n"), std::string::npos) << text;

  // Deleting destroys the lists and their curves, nothing else.
  nu_ob* ob = O(h);
  EXPECT_EQ(nu_delete(&ob), 0);
  nu_delete(&copy);
  EXPECT_EQ(nu_check(O(c.A)), 0);
}


// Appends a zeroed record of type T to the ring held by head.
template <class T>
T* appendRecord(T*& head)
{
  // Passing head->prev, the last record, puts the new one at the end, so the ring keeps the order
  // of the calls. Head is a reference because the first append has to set it.
  auto* r = static_cast<T*>(nu_al_loop(head, head ? head->prev : nullptr, static_cast<int>(sizeof(T))));
  if (!head) head = r;
  return r;
}

// Has the callback form that nu_db_loop expects. T must be the type the record was allocated as,
// because the size is given back with the block.
template <class T>
void freeRecord(void** record)
{
  nu_dal_mem(record, sizeof(T));
}

// The curves go first, since their pointers live in the record. Segments made by segmentHeader
// leave pcrvA and pcrvB null, so nu_delete meets empty slots here as well.
void freeCurveSegment(void** record)
{
  auto* c = static_cast<nu_xss_crvseg*>(*record);
  for (nu_ob** crv : {&c->crv, &c->pcrvA, &c->pcrvB}) nu_delete(crv);
  freeRecord<nu_xss_crvseg>(record);
}

// Frees the inner ring before the record that holds its head. xssd1 points into that same ring and
// must not be freed on its own.
void freePointSegment(void** record)
{
  void* points = static_cast<nu_xss_ptseg*>(*record)->xssd0;
  nu_db_loop(&points, freeRecord<nu_xssd>);
  freeRecord<nu_xss_ptseg>(record);
}

// A segment header over the two surfaces with `segments` curve segments
// (one 3-D curve each, ends numbered 2i and 2i + 1), one point segment of
// two points and one reference point.
nu_xss_header* segmentHeader(nu_ob* srfA, nu_ob* srfB, int segments)
{
  auto* h = reinterpret_cast<nu_xss_header*>(nu_create(NU_XSS_HEADER_ID));
  h->srfA = srfA;
  h->srfB = srfB;
  h->eps = 1e-3;
  h->ftol = 1e-2;
  for (int i = 0; i < segments; ++i) {
    // Segment 1, for example, gets the ends 2 and 3 and a curve from (1, 0) to (2, 1).
    nu_xss_crvseg* c = appendRecord(h->cseg0);
    c->V_id0 = 2 * i;
    c->V_id1 = 2 * i + 1;
    c->crv = O(nurbs_test::curveOf({nurbs_test::segment(i, 0, i + 1, 1, 0, 1)}));
  }
  nu_xss_ptseg* s = appendRecord(h->pseg0);
  // The first append sets xssd0 through the reference; the second one returns the record that
  // becomes xssd1.
  appendRecord(s->xssd0);
  s->xssd1 = appendRecord(s->xssd0);
  nu_xss_refpt* p = appendRecord(h->refpt0);
  // The points are 0.5 apart in z, which matches the dist stored below.
  const double Va[3] = {1, 2, 3}, Vb[3] = {1, 2, 3.5};
  std::copy(Va, Va + 3, p->Va);
  std::copy(Vb, Vb + 3, p->Vb);
  p->dist = 0.5;
  p->ptype = 1;
  return h;
}

// Frees a segment header by hand, as its class delete does.
void freeSegmentHeader(nu_xss_header*& h)
{
  // nu_db_loop works on void pointers, so the heads are copied out first. The surfaces are left
  // alone because the header only borrows them.
  void* rings[] = {h->cseg0, h->pseg0, h->refpt0};
  nu_db_loop(&rings[0], freeCurveSegment);
  nu_db_loop(&rings[1], freePointSegment);
  nu_db_loop(&rings[2], freeRecord<nu_xss_refpt>);
  void* block = h;
  nu_dal_mem(&block, sizeof(nu_xss_header));
  h = nullptr;
}

// Both come from the same catalogue entry but are separate objects, so the header has two distinct
// operands of equal shape.
struct Surfaces {
  nu_surface* A = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]);
  nu_surface* B = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]);
  ~Surfaces()
  {
    drop(A);
    drop(B);
  }
};

TEST_F(HeaderTest, SegmentHeaderChecksEveryRing)
{
  Surfaces srf;
  auto* empty = reinterpret_cast<nu_xss_header*>(nu_create(NU_XSS_HEADER_ID));
  EXPECT_EQ(empty->eps, 0.0);
  EXPECT_EQ(nu_count(O(empty)), 0);
  EXPECT_EQ(nu_index(O(empty), 0), nullptr);
  EXPECT_EQ(nu_check(O(empty)), 2) << "a missing surface fails";
  freeSegmentHeader(empty);

  nu_xss_header* h = segmentHeader(O(srf.A), O(srf.B), 2);
  ASSERT_EQ(nu_check(O(h)), 0);
  // An object with a zero id fails its own check. It lives on the stack, so each row must detach
  // it again before the header is freed.
  nu_ob bad{0};
  // Working on the second segment shows that the check walks past the head of the ring.
  nu_xss_crvseg* c = h->cseg0->next;
  // Each row breaks one thing, names the expected code and undoes the damage. The swap is its own
  // inverse and keeps the curve reachable, so nothing leaks. A ring of one links to itself, which
  // is what the last two mends restore.
  struct Row {
    const char* what;
    std::function<void()> corrupt, mend;
    int check;
  } rows[] = {
      {"no surface B", [&] { h->srfB = nullptr; }, [&] { h->srfB = O(srf.B); }, 3},
      {"negative eps", [&] { h->eps = -1; }, [&] { h->eps = 1e-3; }, 4},
      {"negative ftol", [&] { h->ftol = -1; }, [&] { h->ftol = 1e-2; }, 5},
      {"broken segment link", [&] { c->prev = nullptr; }, [&] { c->prev = h->cseg0; }, 6},
      {"no 3-D curve", [&] { std::swap(c->crv, c->pcrvA); }, [&] { std::swap(c->crv, c->pcrvA); }, 7},
      {"bad curve on A", [&] { c->pcrvA = &bad; }, [&] { c->pcrvA = nullptr; }, 8},
      {"bad curve on B", [&] { c->pcrvB = &bad; }, [&] { c->pcrvB = nullptr; }, 9},
      {"broken point segment", [&] { h->pseg0->next = nullptr; }, [&] { h->pseg0->next = h->pseg0; }, 10},
      {"broken reference point", [&] { h->refpt0->prev = nullptr; }, [&] { h->refpt0->prev = h->refpt0; }, 11},
  };
  for (Row& r : rows) {
    r.corrupt();
    EXPECT_EQ(nu_check(O(h)), r.check) << r.what;
    // Printed output goes to the collector during the call and back to the previous function
    // afterwards. check_print answers 100 for each of these failures, while nu_check tells them
    // apart.
    nu_print_fn previous = nu_init_prstr(collect);
    EXPECT_EQ(nu_get_class_record(NU_XSS_HEADER_ID)->check_print(O(h), 0), 100) << r.what;
    nu_init_prstr(previous);
    r.mend();
    // Confirms the mend, so that a leftover defect cannot pass for the next row's result.
    EXPECT_EQ(nu_check(O(h)), 0) << r.what;
  }
  freeSegmentHeader(h);
}

TEST_F(HeaderTest, SegmentHeaderComparesCountsSizesAndDraws)
{
  Surfaces srf;
  nu_xss_header* h = segmentHeader(O(srf.A), O(srf.B), 2);
  // Three segments against two give 505 in both directions, unlike the curve/curve header, whose
  // code tells which side is longer.
  nu_xss_header* longer = segmentHeader(O(srf.A), O(srf.B), 3);
  EXPECT_EQ(nu_compare(O(h), O(longer)), 505);
  EXPECT_EQ(nu_compare(O(longer), O(h)), 505);
  // The change is made to a fresh header that otherwise equals h. The codes follow the field that
  // differs, and for segments also show that records after the head are reached.
  struct Row {
    const char* what;
    std::function<void(nu_xss_header*)> change;
    int compare;
  } rows[] = {
      {"nothing", [](nu_xss_header*) {}, 0},
      {"eps within the relative tolerance", [](nu_xss_header* x) { x->eps *= 1 + 1e-12; }, 0},
      {"eps", [](nu_xss_header* x) { x->eps = 2e-3; }, 503},
      {"ftol", [](nu_xss_header* x) { x->ftol = 0; }, 504},
      {"second segment's end", [](nu_xss_header* x) { x->cseg0->next->V_id1 = 7; }, 509},
      {"second segment's curve",
       [](nu_xss_header* x) {
         // The segment owns its curve, so the old one must be deleted before the slot is reused or
         // it would leak.
         nu_delete(&x->cseg0->next->crv);
         x->cseg0->next->crv = O(nurbs_test::curveOf({nurbs_test::segment(0, 0, 1, 1, 0, 1)}));
       },
       510},
      {"segment side", [](nu_xss_header* x) { x->cseg0->rhsB = 10; }, 518},
      {"a second point segment", [](nu_xss_header* x) { appendRecord(x->pseg0); }, 506},
      {"a second reference point", [](nu_xss_header* x) { appendRecord(x->refpt0); }, 507},
      {"reference point on B", [](nu_xss_header* x) { x->refpt0->Vb[2] += 1e-3; }, 521},
      {"reference point distance", [](nu_xss_header* x) { x->refpt0->dist = 0.25; }, 524},
      {"reference point kind", [](nu_xss_header* x) { x->refpt0->ptype = -1; }, 525},
  };
  for (const Row& r : rows) {
    nu_xss_header* other = segmentHeader(O(srf.A), O(srf.B), 2);
    r.change(other);
    EXPECT_EQ(nu_compare(O(h), O(other)), r.compare) << r.what;
    freeSegmentHeader(other);
  }

  EXPECT_EQ(nu_count(O(h)), 2);
  // Indexing returns a segment's 3-D curve, not the segment record.
  EXPECT_EQ(nu_index(O(h), 0), h->cseg0->crv);
  EXPECT_EQ(nu_index(O(h), 1), h->cseg0->next->crv);
  EXPECT_EQ(nu_index(O(h), -1), h->cseg0->next->crv) << "negative walks backwards";
  EXPECT_EQ(nu_index(O(h), -2), h->cseg0->crv);
  EXPECT_EQ(nu_index(O(h), 2), nullptr);
  EXPECT_EQ(nu_index(O(h), -3), nullptr);
  // The size covers the header, its records and the curves it owns: two segments, one point
  // segment with its two points, and one reference point. The borrowed surfaces are left out.
  EXPECT_EQ(nu_size(O(h)), static_cast<int>(sizeof(nu_xss_header) + 2 * sizeof(nu_xss_crvseg) + sizeof(nu_xss_ptseg) +
                                            2 * sizeof(nu_xssd) + sizeof(nu_xss_refpt)) +
                               nu_size(h->cseg0->crv) + nu_size(h->cseg0->next->crv));

  EXPECT_EQ(nu_copy(O(h)), nullptr) << "segment headers cannot be copied";
  nu_class_record* record = nu_get_class_record(NU_XSS_HEADER_ID);
  EXPECT_EQ(record->read(nullptr, O(h)), -2);
  EXPECT_EQ(record->write(O(h), nullptr), -2);
  const auto points = drawOf(O(h));
  ASSERT_FALSE(points.empty());
  // Va and Vb differ only in z, 3 and 3.5, which gives 3.25 for the midpoint.
  EXPECT_EQ(points.front(), (std::array<double, 3>{1, 2, 3.25})) << "the reference point's midpoint first";

  const std::string summary = printOf(O(h), 1);
  EXPECT_NE(summary.find("->eps             0.001\n->ftol            0.01\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Number of psegs:  1\nNumber of csegs:  2\nNumber of refpts: 1\n"), std::string::npos)
      << summary;
  EXPECT_EQ(summary.find("Surface B"), std::string::npos) << summary;
  const std::string full = printOf(O(h), 2);
  EXPECT_NE(full.find("\nSurface B\n"), std::string::npos) << full;
  // Segments are numbered from 0, so this is the second and last one.
  EXPECT_NE(full.find("\nCurve segment 1:\n3D curve:\n"), std::string::npos) << full;
  EXPECT_NE(full.find("\nReferenct Point 0:\n  Va = ( 1  2  3 )\n  Vb = ( 1  2  3.5 )\n  |Va - Vb| = 0.5   ptype = 1\n"),
            std::string::npos)
      << full;

  // Delete frees the header with every ring and the segments' curves (the
  // fixture counts the blocks); the surfaces are never touched.
  nu_ob* ob = O(h);
  EXPECT_EQ(nu_delete(&ob), 0);
  EXPECT_EQ(ob, nullptr);
  freeSegmentHeader(longer);
  EXPECT_EQ(nu_check(O(srf.A)), 0);
  EXPECT_EQ(nu_check(O(srf.B)), 0);
}

TEST_F(HeaderTest, FaceFaceHeaderOwnsItsNewEdgesOnly)
{
  // Splines stand in for the faces and edges: the header reaches them only
  // through the generic layer.
  Curves faces;
  auto* h = reinterpret_cast<nu_xff_header*>(nu_create(NU_XFF_HEADER_ID));
  EXPECT_EQ(h->id, NU_XFF_HEADER_ID);
  // The check goes through face A, face B and then ftol, so filling them in one by one uncovers
  // the codes 2, 3 and 4 in turn.
  EXPECT_EQ(nu_check(O(h)), 2) << "a missing face fails";
  h->fA = O(faces.A);
  EXPECT_EQ(nu_check(O(h)), 3);
  h->fB = O(faces.B);
  EXPECT_EQ(nu_check(O(h)), 0);
  h->ftol = -1;
  EXPECT_EQ(nu_check(O(h)), 4);
  h->ftol = 0.01;

  // Both new edge records below refer to this one spline as their old edge. Were the header to
  // free it, it would be freed twice.
  nu_spline* old = nurbs_test::segment(0, 0, 2, 0, 0, 1);
  for (int i = 0; i < 2; ++i) {
    nu_tedl* e = appendRecord(h->nteAdp);
    e->vid_start = 3 + i;
    // Any object stands in for the tedges: the header reaches them only
    // through the generic layer.
    e->tedge = reinterpret_cast<nu_tedge*>(nurbs_test::segment(i, 0, i + 1, 0, 0, 1));
    e->te_start = reinterpret_cast<nu_tedge*>(old);
    e->t_start = 0.5;
  }
  // This record stays zeroed, so size, print and delete also have to cope with an entry that has
  // no edge.
  appendRecord(h->nteBdp);
  // Three records but only two new edges are counted; the faces and the shared old edge add
  // nothing.
  EXPECT_EQ(nu_size(O(h)), static_cast<int>(sizeof(nu_xff_header) + 3 * sizeof(nu_tedl)) +
                               nu_size(O(h->nteAdp->tedge)) + nu_size(O(h->nteAdp->next->tedge)));
  // The new edges do not count as members, so indexing finds nothing either.
  EXPECT_EQ(nu_count(O(h)), 0);
  EXPECT_EQ(nu_index(O(h), 0), nullptr);
  EXPECT_EQ(nu_copy(O(h)), nullptr);
  EXPECT_EQ(nu_compare(O(h), O(h)), -2) << "face/face headers are not compared";
  nu_class_record* record = nu_get_class_record(NU_XFF_HEADER_ID);
  EXPECT_EQ(record->read(nullptr, O(h)), -2);
  EXPECT_EQ(record->write(O(h), nullptr), -2);

  const std::string summary = printOf(O(h), 1);
  EXPECT_NE(summary.find("->ftol     0.01\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Number new face A tedges:  2\nNumber new face B tedges:  1\n"), std::string::npos)
      << summary;
  EXPECT_EQ(summary.find("List of"), std::string::npos) << summary;
  const std::string full = printOf(O(h), 2);
  // The first number is the vid_start set above; the second was never set and prints the record's
  // zero.
  EXPECT_NE(full.find("\nList of NU_TEDLs in ->nteAdp\n->nteAdp   0:     V_id0 =    3     V_id1 =    0\n"),
            std::string::npos)
      << full;
  EXPECT_NE(full.find("->nteAdp   1:     V_id0 =    4"), std::string::npos) << full;
  // t0 is the t_start of 0.5, and the end edge is null because only the start was filled in.
  EXPECT_NE(full.find("\n  (t0 = 0.5)\note1: 0x0\n\n"), std::string::npos) << full;
  EXPECT_NE(full.find("\nList of NU_TEDLs in ->nteBdp\n->nteAdp   0:"), std::string::npos)
      << "the same label for both rings\n"
      << full;

  // Deleting frees the new edges and the records (the allocator sees any
  // leak), never the faces or the old edges.
  nu_ob* ob = O(h);
  EXPECT_EQ(nu_delete(&ob), 0);
  EXPECT_EQ(ob, nullptr);
  EXPECT_EQ(nu_check(O(old)), 0);
  EXPECT_EQ(nu_check(O(faces.A)), 0);
  EXPECT_EQ(nu_check(O(faces.B)), 0);
  // The header left the old edge alive, so it has to be dropped by hand.
  drop(old);
}

}  // namespace
