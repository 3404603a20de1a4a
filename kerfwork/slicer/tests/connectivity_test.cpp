#include "kerfwork/slicer/connectivity.h"

#include "kerfwork/base/log.h"
#include "kerfwork/slicer/slicer_errors.h"
#include "kerfwork/slicer/tests/slicer_test_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace kerfwork::slicer {
namespace {

using test::printed;

std::shared_ptr<slice_t> slice_of(const std::vector<std::string>& names)
{
  std::vector<std::shared_ptr<part_t>> parts;
  for (std::size_t i = 0; i < names.size(); ++i)
    parts.push_back(std::make_shared<part_t>(4.0, 0.002));
  auto slice = std::make_shared<slice_t>("", mat_t<3>::id(), 1, 0.0, parts);
  for (std::size_t i = 0; i < names.size(); ++i)
    slice->parts[i]->name = names[i];
  return slice;
}

TEST(PartnerGraph, JoinUsesTheRanksOfTheJoinedPartsThemselves)
{
  part_t a(1, 1), b(1, 1), c(1, 1), d(1, 1);
  partner_graph_t g;
  EXPECT_EQ(g.representative(&a), &a);
  EXPECT_EQ(g.join(&a, &b), &a);  // equal ranks: p's side
  EXPECT_EQ(g.rank(&a), 1u);
  // b's own rank is 0 like c's, although b's representative has rank 1.
  EXPECT_EQ(g.join(&c, &b), &c);
  EXPECT_EQ(g.representative(&a), &c);
  EXPECT_EQ(g.parent(&b), &c);
  EXPECT_EQ(g.rank(&c), 1u);
  EXPECT_EQ(g.join(&d, &a), &c);  // a's rank 1 beats d's 0
  EXPECT_EQ(g.parent(&d), &c);

  // Path shortening.
  part_t e(1, 1), f(1, 1), h(1, 1), k(1, 1);
  partner_graph_t chain;
  chain.join(&e, &f);
  chain.join(&h, &k);
  chain.join(&e, &h);  // h -> e, k stays on h
  EXPECT_EQ(chain.parent(&k), &h);
  EXPECT_EQ(chain.representative(&k), &e);
  EXPECT_EQ(chain.parent(&k), &h);
  EXPECT_EQ(chain.representative(&k, true), &e);
  EXPECT_EQ(chain.parent(&k), &e);
}

TEST(CheckComponents, ReportsGroupsThatDoNotHoldTogether)
{
  struct Case {
    std::vector<std::vector<std::string>> slices;
    std::string warning;  // empty: nothing reported
  };
  const Case cases[] = {
    {{}, ""},
    {{{"1"}}, ""},
    {{{"1"}, {"2"}}, "parts fall into multiple connected components; model will fall apart\ncomponents = [1] [2]"},
    {{{"Z-3-1:1", "Z-3-1:2"}}, ""},
    {{{"A:1", "AB:1"}}, "parts fall into multiple connected components; model will fall apart\ncomponents = [A:1] [AB:1]"},
    {{{"A:1"}, {"A:1"}}, "parts fall into multiple connected components; model will fall apart\ncomponents = [A:1] [A:1]"},
    {{{"P:1", "Q", "P:2", "P:3"}}, "parts fall into multiple connected components; model will fall apart\ncomponents = [P:1,P:2,P:3] [Q]"},
  };
  for (const Case& c : cases) {
    std::vector<std::shared_ptr<slice_t>> slices;
    for (const auto& names : c.slices)
      slices.push_back(slice_of(names));
    partner_graph_t graph;
    errors_t errors;
    std::ostringstream debug;
    set_debug_stream(&debug);
    const std::string out = printed([&] { check_components(errors, slices, graph); });
    set_debug_stream(nullptr);
    // The error is the report: the run's log does not repeat it.
    EXPECT_EQ(out, "");
    if (c.warning.empty()) {
      EXPECT_TRUE(errors.empty());
      EXPECT_EQ(debug.str(), "");
      continue;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]->message(), c.warning);
    EXPECT_EQ(debug.str(), "warning: " + c.warning + "\n");
    EXPECT_NE(dynamic_cast<multiple_components_error_t*>(errors[0].get()), nullptr);
  }
}

TEST(CheckComponents, RepresentativeOutsideTheSlicesIsAnError)
{
  auto slice = slice_of({"a", "b", "c"});
  part_t outside(1, 1);
  partner_graph_t graph;
  graph.join(&outside, slice->parts[0].get());
  errors_t errors;
  try {
    printed([&] { check_components(errors, {slice}, graph); });
    FAIL() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace kerfwork::slicer
