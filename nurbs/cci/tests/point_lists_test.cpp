/*
 * Tests insertion into two kinds of circular, doubly linked intersection lists: tolerant entries,
 * whose flags fold when equal ones meet, and plain entries, which may pair up as intervals. Small
 * builders make entries on the x axis, the insert calls link, merge or drop them, and entries and
 * listOf walk the ring back into values that can be compared. Both walkers also check the back
 * links, so a list with the right content but broken links fails too. A cursor is carried from one
 * insertion to the next within a list.
 */
#include "nurbs/cci/point_lists.h"

#include "nurbs/core/startup.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using PointListTest = nurbs_test::KernelTest;

// ---- tolerant lists ----

nu_ccxd_eps* tolerant(double s, double t, int from = -1, int to = -1)
{
  // The position depends on s alone, so entries with equal s and different t share a place in
  // space and differ only by parameter.
  const double A[3] = {s, 0, 0}, B[3] = {s, 0, 0};
  nu_ccxd_eps* e = nu_bld_ccxd_eps(nullptr, nullptr, s, t, A, B, 0, 0, 3);
  e->from = from;
  e->to = to;
  return e;
}

std::vector<std::pair<double, double>> entries(const nu_xcc_header* h)
{
  std::vector<std::pair<double, double>> out;
  const nu_ccxd_eps* e = h->ccxd0;
  // A ring has no null end, so the empty list must be caught before the do loop, which stops on
  // meeting the head again.
  if (!e) return out;
  do {
    out.emplace_back(e->s, e->t);
    EXPECT_EQ(e->next->prev, e);
    e = e->next;
  } while (e != h->ccxd0);
  return out;
}

TEST_F(PointListTest, EqualTolerantEntriesFoldTheirFlags)
{
  // The rows spell out the fold: -1 yields to the other value, and 0 wins over 1 whichever of the
  // two was stored first.
  struct Row {
    int stored, added, folded;
  } rows[] = {{-1, 0, 0}, {-1, 1, 1}, {1, -1, 1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, -1, -1}};
  for (const Row& r : rows) {
    nu_xcc_header* h = nu_bld_ccxh_eps(nullptr, nullptr, 0.01, nullptr);
    nu_ccxd_eps* cursor = nullptr;
    nu_ccxd_eps* first = tolerant(0.5, 0.5, r.stored, r.stored);
    // This entry sorts ahead of the one at 0.5, so the merge is tested away from the head and the
    // kept entry is found at ccxd0->next.
    nu_ccxd_eps* other = tolerant(0.1, 0.9);
    nu_ccxd_ins_eps(h, &cursor, &first);
    nu_ccxd_ins_eps(h, &cursor, &other);
    // Both parameters are off by half the knot tolerance, in opposite directions, which still
    // counts as equal.
    nu_ccxd_eps* same = tolerant(0.5 + 0.5 * NU_tol_knot, 0.5 - 0.5 * NU_tol_knot, r.added, r.added);
    same->md_A_to_B = 2;
    nu_ccxd_ins_eps(h, &cursor, &same);
    EXPECT_EQ(same, nullptr) << "merged entries are freed and cleared";
    ASSERT_EQ(entries(h).size(), 2u);
    const nu_ccxd_eps* kept = h->ccxd0->next;
    EXPECT_EQ(kept->s, 0.5) << "the stored entry keeps its parameters";
    EXPECT_EQ(kept->from, r.folded) << r.stored << " + " << r.added;
    EXPECT_EQ(kept->to, r.folded) << r.stored << " + " << r.added;
    EXPECT_EQ(kept->md_A_to_B, 2);
    nu_db_ccxh_eps(&h);
  }
}

TEST_F(PointListTest, TolerantEntriesOrderBySThenTAndKeepSNonDecreasing)
{
  nu_xcc_header* h = nu_bld_ccxh_eps(nullptr, nullptr, 0.01, nullptr);
  nu_ccxd_eps* cursor = nullptr;
  for (auto [s, t] : std::vector<std::pair<double, double>>{{1.0, 0.5}, {2.0, 0.1}, {0.5, 0.3}}) {
    nu_ccxd_eps* e = tolerant(s, t);
    nu_ccxd_ins_eps(h, &cursor, &e);
  }
  // Within tolerance this s equals 1.0, so t decides and 0.7 goes behind 0.5 although the raw s is
  // smaller. To keep s from falling along the list it is stored as exactly 1.0. The next entry is
  // the mirror case: it goes in front and is lowered to 1.0.
  nu_ccxd_eps* later = tolerant(1.0 - 0.5 * NU_tol_knot, 0.7);
  nu_ccxd_ins_eps(h, &cursor, &later);
  nu_ccxd_eps* earlier = tolerant(1.0 + 0.5 * NU_tol_knot, 0.2);
  nu_ccxd_ins_eps(h, &cursor, &earlier);
  nu_ccxd_eps* first = tolerant(0.1, 0.0);
  nu_ccxd_ins_eps(h, &cursor, &first);
  const std::vector<std::pair<double, double>> expected = {
      {0.1, 0.0}, {0.5, 0.3}, {1.0, 0.2}, {1.0, 0.5}, {1.0, 0.7}, {2.0, 0.1}};
  EXPECT_EQ(entries(h), expected);
  EXPECT_EQ(h->ccxd0, first) << "an entry before every entry is the new head";

  // A knot side orders entries at one place: the left side first.
  nu_ccxd_eps* right = tolerant(2.0, 0.1);
  // Its parameters equal those of the last entry, so only the opposite knot sides keep the two
  // from merging.
  right->at_s_knot = 1;
  h->ccxd0->prev->at_s_knot = -1;
  nu_ccxd_ins_eps(h, &cursor, &right);
  EXPECT_EQ(h->ccxd0->prev, right);
  nu_db_ccxh_eps(&h);
}

TEST_F(PointListTest, MergingARingEmptiesItIntoOrder)
{
  nu_xcc_header* h = nu_bld_ccxh_eps(nullptr, nullptr, 0.01, tolerant(0.4, 0.4));
  nu_ccxd_eps* ring = tolerant(0.9, 0.1);
  // The loop links its entries into the ring unsorted, so the merge has to find a place for each
  // one. Five ring entries and one stored entry leave five, as (0.4, 0.4) occurs twice.
  for (double s : {0.2, 0.4, 0.6, 0.0}) nu_bld_ccxd_eps(ring, nullptr, s, s, nullptr, nullptr, 0, 0, 3);
  EXPECT_EQ(nu_Hcc_merge(h, &ring), nullptr);
  EXPECT_EQ(ring, nullptr);
  std::vector<double> s;
  for (auto& e : entries(h)) s.push_back(e.first);
  EXPECT_EQ(s, (std::vector<double>{0.0, 0.2, 0.4, 0.6, 0.9})) << "the equal 0.4 folds";
  nu_db_ccxh_eps(&h);
}

// ---- plain lists ----

nu_ccxd* plain(double s, double t, double x, int flag = 0)
{
  const double P[3] = {x, 0, 0};
  nu_ccxd* e = nu_bld_ccxd(nullptr, nullptr, s, t, P, 3);
  e->flag = flag;
  return e;
}

// An interval [s0, s1] on the x axis (the point at x = s).
nu_ccxd* interval(double s0, double s1)
{
  // Only the start carries flag 1; its end is the entry right behind it. Code that walks the list
  // relies on the two staying neighbours.
  nu_ccxd* S = plain(s0, s0, s0, 1);
  const double P[3] = {s1, 0, 0};
  nu_bld_ccxd(nullptr, S, s1, s1, P, 3);
  return S;
}

// The list as text: "s" for a point, "[s0 s1]" for an interval.
std::string listOf(const nu_ccxh* h)
{
  std::string out;
  const nu_ccxd* e = h->data;
  if (!e) return out;
  int count = 0;
  do {
    ++count;
    EXPECT_EQ(e->next->prev, e);
    char buf[64];
    // An interval uses up two entries, so the walk moves on twice and the count rises by two. "[1
    // 3] 4 " therefore goes with a header count of 3.
    if (e->flag == 1) {
      std::snprintf(buf, sizeof buf, "[%g %g] ", e->s, e->next->s);
      e = e->next;
      ++count;
    } else {
      std::snprintf(buf, sizeof buf, "%g ", e->s);
    }
    out += buf;
    e = e->next;
  } while (e != h->data);
  EXPECT_EQ(h->count, count);
  return out;
}

// A negative s1 can serve as a mark because the cases use no negative parameters.
struct Step {
  double s0, s1;  // s1 < 0: a single point at s0
  // When set, the interval's start point is passed along as a place where touching intervals must
  // not be joined.
  bool endPoint = false;
};

struct PlainCase {
  std::string name;
  std::vector<Step> steps;
  std::string list;
};

TEST_F(PointListTest, PlainPointsAndIntervalsInsertAsOneList)
{
  const double k = NU_tol_knot;
  const std::vector<PlainCase> cases = {
      {"points in any order, duplicates dropped", {{3, -1}, {1, -1}, {2, -1}, {1 + 0.5 * k, -1}, {0.5, -1}},
       "0.5 1 2 3 "},
      {"a point inside an interval is dropped", {{1, 3}, {2, -1}, {4, -1}}, "[1 3] 4 "},
      {"an interval starting on a point replaces it", {{1, -1}, {1, 2}}, "[1 2] "},
      {"touching intervals join", {{1, 2}, {2, 3}}, "[1 3] "},
      {"touching intervals stay apart at an end point", {{1, 2}, {2, 3, true}}, "[1 2] [2 3] "},
      {"an interval swallows the point it reaches past", {{2.5, -1}, {0.5, 3}}, "[0.5 3] "},
      {"an interval swallows the point at its end", {{3, -1}, {0.5, 3}}, "[0.5 3] "},
      {"an interval reaching an interval joins it", {{2, 3}, {1, 2}}, "[1 3] "},
      {"an interval before every entry is the new head", {{5, -1}, {1, 2}}, "[1 2] 5 "},
  };
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new list and a null cursor; a cursor left from the previous case would
    // point into a freed ring.
    nu_ccxh* h = nu_bld_ccxh(nullptr, 0, nullptr);
    nu_ccxd* cursor = nullptr;
    for (const Step& s : c.steps) {
      const double end[3] = {s.s0, 0, 0};
      if (s.s1 < 0)
        nu_ccxd_ins(h, &cursor, plain(s.s0, s.s0, s.s0));
      else
        nu_ccxd_int(h, &cursor, interval(s.s0, s.s1), s.endPoint ? end : nullptr);
    }
    EXPECT_EQ(listOf(h), c.list);
    nu_db_ccxh(&h);
  }
}

TEST_F(PointListTest, PlainDuplicatesNeedPointAndParameters)
{
  nu_ccxh* h = nu_bld_ccxh(nullptr, 0, nullptr);
  nu_ccxd* cursor = nullptr;
  nu_ccxd_ins(h, &cursor, plain(1, 1, 1));
  nu_ccxd_ins(h, &cursor, plain(1, 2, 1));  // same point and s, another t: a second crossing
  EXPECT_EQ(h->count, 2);
  // By point only, any entry at the same point is a duplicate.
  nu_ss_ins(h, plain(1, 5, 1 + 0.5 * NU_tol_dist), 2);
  // The entry before this one is dropped for its position alone, although its t of 5 matches
  // nothing stored. This one lies at a new place and is added, which makes three.
  nu_ss_ins(h, plain(1.5, 5, 1.5), 2);
  EXPECT_EQ(listOf(h), "1 1 1.5 ");
  nu_db_ccxh(&h);
}

TEST_F(PointListTest, TouchingIntervalsKeptApartMeetAtTheMeanParameter)
{
  nu_ccxh* h = nu_bld_ccxh(nullptr, 0, nullptr);
  nu_ccxd* cursor = nullptr;
  nu_ccxd_int(h, &cursor, interval(1, 2), nullptr);
  const double touch[3] = {2, 0, 0};
  // The second interval starts ten knot tolerances late. Kept apart, the end of one and the start
  // of the other must take one common parameter, halfway at 2 + 5 tolerances, and two intervals
  // make four entries.
  nu_ccxd_int(h, &cursor, interval(2 + 10 * NU_tol_knot, 3), touch);
  ASSERT_EQ(h->count, 4);
  EXPECT_EQ(h->data->next->s, h->data->next->next->s);
  EXPECT_NEAR(h->data->next->s, 2 + 5 * NU_tol_knot, 1e-15);
  nu_db_ccxh(&h);
}

}  // namespace
