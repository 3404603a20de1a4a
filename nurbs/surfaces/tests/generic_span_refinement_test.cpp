#include "nurbs/surfaces/generic_span_refinement.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/tests/captured_output.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using GenericSpanRefinementTest = nurbs_test::KernelTest;

// What the driver did to the spans: emitted intervals per slot, and the
// calls of each kind.
struct Log {
  std::vector<std::vector<std::pair<double, double>>> emitted;
  int prepared = 0;
  int freed = 0;
};

// A parameter interval that passes its test once it is no wider than
// `fine`, built and freed through the memory hooks.
struct Interval {
  nu_span_fn fn;
  double a, b;
  double fine;
  bool prepared;
  Log* log;
};

Interval* makeInterval(double a, double b, double fine, Log* log);

int intervalOp(int operation, nu_generic_span* record, int index, void** first, void** second)
{
  auto* s = static_cast<Interval*>(record->span[index]);
  switch (operation) {
  case NU_SPAN_EMIT:
    s->log->emitted[static_cast<std::size_t>(index)].push_back({s->a, s->b});
    return 0;
  case NU_SPAN_PREPARE:
    s->prepared = true;
    ++s->log->prepared;
    return 0;
  case NU_SPAN_TEST:
    EXPECT_TRUE(s->prepared);
    return s->b - s->a <= s->fine;
  case NU_SPAN_FREE: {
    ++s->log->freed;
    void* block = s;
    nu_dal_mem(&block, sizeof(Interval));
    return 0;
  }
  case NU_SPAN_SPLIT: {
    const double mid = (s->a + s->b) / 2;
    *first = makeInterval(s->a, mid, s->fine, s->log);
    *second = makeInterval(mid, s->b, s->fine, s->log);
    return 0;
  }
  default:
    return 0;
  }
}

Interval* makeInterval(double a, double b, double fine, Log* log)
{
  auto* s = static_cast<Interval*>(nu_al_mem(sizeof(Interval)));
  *s = Interval{intervalOp, a, b, fine, false, log};
  return s;
}

// Refines spans [i, i + 1] (one per entry of fine) and returns the log.
Log refine(const std::vector<double>& fine)
{
  Log log;
  const int n = static_cast<int>(fine.size());
  log.emitted.resize(fine.size());
  nu_generic_span* record = nu_bld_generic_span(n);
  for (int i = 0; i < n; ++i) EXPECT_EQ(nu_set_span(record, i, makeInterval(i, i + 1, fine[i], &log)), 0);
  nu_generic_span_span(record);
  nu_generic_cleanup(record);
  return log;
}

TEST_F(GenericSpanRefinementTest, SpansAreHalvedTogetherUntilTheyPassAndEmittedInOrder)
{
  const double never = 0, always = std::numeric_limits<double>::infinity();
  struct Case {
    std::vector<double> fine;
    std::size_t pieces;  // per span
  } cases[] = {
      {{never}, 512},
      {{always, always, always}, 2},
      {{0.125}, 8},
      // A level is emitted as a whole: a passing sibling follows a failing one.
      {{always, 0.25}, 4},
      {{never, always}, 512},
      {{}, 0},
  };
  for (const Case& c : cases) {
    const Log log = refine(c.fine);
    for (std::size_t i = 0; i < c.fine.size(); ++i) {
      const auto& pieces = log.emitted[i];
      ASSERT_EQ(pieces.size(), c.pieces) << "span " << i << " of " << c.fine.size();
      // The pieces tile [i, i + 1] from left to right, all of one width.
      double at = static_cast<double>(i);
      for (const auto& [a, b] : pieces) {
        EXPECT_EQ(a, at);
        EXPECT_DOUBLE_EQ(b - a, 1.0 / static_cast<double>(c.pieces));
        at = b;
      }
      EXPECT_EQ(at, static_cast<double>(i + 1));
    }
    // Every object the driver made was freed, and the caller's spans too.
    EXPECT_EQ(log.freed, log.prepared);
  }
}

TEST_F(GenericSpanRefinementTest, BadSlotNumbersAreReportedAndRefused)
{
  Log log;
  log.emitted.resize(3);
  nu_generic_span* record = nu_bld_generic_span(3);
  Interval* span = makeInterval(0, 1, 1, &log);
  const std::pair<int, std::string> cases[] = {
      {3, "Invalid span number: 3 (3 specified)\n"},
      {-1, "Invalid span number: -1 (3 specified)\n"},
  };
  for (const auto& [index, text] : cases) {
    nurbs_test::printed().clear();
    nurbs_test::errors().clear();
    nu_print_fn previous = nu_init_prstr(nurbs_test::collect);
    EXPECT_EQ(nu_set_span(record, index, span), 1);
    nu_init_prstr(previous);
    EXPECT_EQ(nurbs_test::printed(), text);
    ASSERT_EQ(nurbs_test::errors().size(), 1u);
    EXPECT_EQ(nurbs_test::errors()[0].category, 904);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(record->span[i], nullptr);
  EXPECT_EQ(nu_set_span(nullptr, 0, span), -1);
  EXPECT_EQ(nu_bld_generic_span(-1), nullptr);
  EXPECT_EQ(nu_set_span(record, 2, span), 0);
  nu_generic_cleanup(record);
  EXPECT_EQ(log.freed, 1);
}

}  // namespace
