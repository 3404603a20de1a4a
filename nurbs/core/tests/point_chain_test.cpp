/*
 * Checks nu_cpl_rev on open and circular lists, down to an empty list and a null pointer. Each
 * case is reversed once to compare the coordinates with the expected order, then again to compare
 * the node addresses with a snapshot taken before. linksOf takes that snapshot; firstCoordinates
 * gives the readable order.
 */
#include "nurbs/core/point_chain.h"

#include "nurbs/core/point_records.h"
#include "nurbs/tests/point_lists.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

using PointChainTest = nurbs_test::KernelTest;

using Links = std::vector<std::tuple<nu_cpoint*, nu_cpoint*, nu_cpoint*>>;

// Every point of the list with its links, from cp1 along next (once round
// a circular list), and the ends.
Links linksOf(const nu_cp_list* list)
{
  Links out;
  // The cap of 64 ends the walk if a bad reversal leaves a cycle that misses cp1.
  for (nu_cpoint* p = list->cp1; p && out.size() < 64; p = p->next == list->cp1 ? nullptr : p->next)
    out.emplace_back(p, p->next, p->prev);
  out.emplace_back(list->cp1, list->cpn, nullptr);
  return out;
}

std::vector<double> firstCoordinates(const nu_cp_list* list)
{
  std::vector<double> out;
  for (nu_cpoint* p = list->cp1; p && out.size() < 64; p = p->next == list->cp1 ? nullptr : p->next)
    out.push_back(p->P[0]);
  return out;
}

TEST_F(PointChainTest, ReversingAListTwiceRestoresIt)
{
  const struct {
    const char* name;
    std::vector<std::vector<double>> points;
    bool circular;
  } cases[] = {
      {"empty", {}, false},
      {"one point", {{5, 0}}, false},
      {"open", {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, false},
      {"circular", {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, true},
      {"circular single", {{5, 0}}, true},
  };
  for (const auto& c : cases) {
    nurbs_test::PointList points(2, c.points);
    nu_cp_list* list = points.get();
    if (c.circular) {
      // Closes the ring by hand; a single circular point ends up linked to itself.
      list->cpn->next = list->cp1;
      list->cp1->prev = list->cpn;
    }
    const Links before = linksOf(list);
    std::vector<double> reversed = firstCoordinates(list);
    std::reverse(reversed.begin(), reversed.end());

    nu_cpl_rev(list);
    EXPECT_EQ(firstCoordinates(list), reversed) << c.name;
    EXPECT_EQ(list->n, static_cast<int>(c.points.size())) << c.name;
    // The empty list has no ends to follow.
    if (list->cp1) {
      EXPECT_EQ(list->cpn->next, c.circular ? list->cp1 : nullptr) << c.name;
      EXPECT_EQ(list->cp1->prev, c.circular ? list->cpn : nullptr) << c.name;
      for (nu_cpoint* p = list->cp1; p != list->cpn; p = p->next) EXPECT_EQ(p->next->prev, p) << c.name;
    }

    nu_cpl_rev(list);
    // Compares addresses, so the same nodes must return to their places, not just equal
    // coordinates.
    EXPECT_EQ(linksOf(list), before) << c.name;
  }
  nu_cpl_rev(nullptr);
}

}  // namespace
