/*
 * Parts are joined into groups through a partner graph, and a model whose parts end in more than
 * one group must be reported as falling apart. The first test drives the graph by hand; the others
 * build slices of named parts with slice_of, pass them with a graph to check_components, and read
 * back the errors, the debug text or the representatives. Joins made before the check count too,
 * so the graph's state beforehand is part of the input.
 */
#include "kerfwork/slicer/connectivity.h"

#include "kerfwork/base/log.h"
#include "kerfwork/slicer/slicer_errors.h"
#include "kerfwork/slicer/tests/slicer_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <stdexcept>

namespace kerfwork::slicer {
namespace {

using test::printed;

// The names are written after the slice is built, so whatever its constructor does with names, the
// parts end up with exactly those given.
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
  // A part that was never joined is its own representative.
  EXPECT_EQ(g.representative(&a), &a);
  EXPECT_EQ(g.join(&a, &b), &a);  // equal ranks: p's side
  EXPECT_EQ(g.rank(&a), 1u);
  // b's own rank is 0 like c's, although b's representative has rank 1.
  EXPECT_EQ(g.join(&c, &b), &c);
  // Both b and c have rank 0, so the tie goes to c, the first argument, and b's old representative
  // a is hung under c. Had the representatives' ranks been compared, a's 1 would have beaten c's 0
  // and a would have stayed on top.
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
  // The plain lookup walked from k over h to e and left the links alone; only the call with true
  // hangs k straight on e.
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
  // Pieces hold together when they share a slice and the whole name before the colon: A and AB
  // stay apart though one begins with the other, and A:1 in two slices makes two components. Q
  // standing between P:1 and P:2 does not split P.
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
    // The stream set here is a local, so it is taken back right after the call, before a failing
    // ASSERT can leave the test.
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

// Against joining every pair of pieces of a split part in slice order, as
// before: on random slices of split parts and random joins between pieces
// made beforehand (as biscuits make them), every part ends with the same
// representative, and so in the same group of the same report.
TEST(CheckComponents, PiecesJoinedToTheirFirstGroupAsEveryPairWould)
{
  std::mt19937 random(13);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<std::shared_ptr<slice_t>> slices;
    std::vector<part_t*> all;
    for (int s = 0; s < 3; ++s) {
      std::vector<std::string> names;
      const int count = 1 + static_cast<int>(random() % 12);
      for (int i = 0; i < count; ++i) {
        const int part = static_cast<int>(random() % 4);
        // About one name in five has no colon and is a whole part. The rest are pieces: "1-2:5" is
        // the sixth name of slice 1, a piece of its part 2. The leading slice number keeps a group
        // within one slice.
        names.push_back(random() % 5 == 0 ? std::to_string(s) + "-whole" + std::to_string(i)
                                          : std::to_string(s) + "-" + std::to_string(part) + ":" + std::to_string(i));
      }
      slices.push_back(slice_of(names));
      for (const auto& part : slices.back()->parts)
        all.push_back(part.get());
    }
    partner_graph_t graph;
    for (int j = static_cast<int>(random() % 8); j-- > 0;)
      graph.join(all[random() % all.size()], all[random() % all.size()]);
    // Copied after the random joins and before the check, so both graphs start from the same
    // state.
    partner_graph_t pairwise = graph;
    for (const auto& slice : slices) {
      std::map<std::string, std::vector<part_t*>> groups;
      for (const auto& part : slice->parts)
        if (part->name.find(':') != std::string::npos)
          groups[part->name.substr(0, part->name.find(':'))].push_back(part.get());
      std::map<std::string, std::size_t> seen;
      for (const auto& part : slice->parts) {
        if (part->name.find(':') == std::string::npos)
          continue;
        const std::string key = part->name.substr(0, part->name.find(':'));
        const std::vector<part_t*>& group = groups[key];
        // The counter gives this piece's place in its group. With three pieces, the first is
        // joined to the second and third, the second to the third, and the third to none. The
        // groups must be complete before this loop, as it reaches ahead to later pieces.
        for (std::size_t k = seen[key]++ + 1; k < group.size(); ++k)
          pairwise.join(group[seen[key] - 1], group[k]);
      }
    }
    errors_t errors;
    check_components(errors, slices, graph);
    for (part_t* part : all)
      ASSERT_EQ(graph.representative(part), pairwise.representative(part)) << trial << " " << part->name;
  }
}

TEST(CheckComponents, RepresentativeOutsideTheSlicesIsAnError)
{
  auto slice = slice_of({"a", "b", "c"});
  part_t outside(1, 1);
  partner_graph_t graph;
  // The ranks are equal, so the first argument wins and the representative of "a" becomes a part
  // that is in no slice.
  graph.join(&outside, slice->parts[0].get());
  errors_t errors;
  try {
    printed([&] { check_components(errors, {slice}, graph); });
    FAIL() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
  }
  // The exception comes before anything is added to the errors.
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace kerfwork::slicer
