#include "nurbs/core/ptr_to_int.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Fails the process (exit code 1, the reason on stderr) when a check does
// not hold.
void require(bool holds, const char* what)
{
  if (holds) return;
  std::fprintf(stderr, "failed: %s\n", what);
  std::exit(1);
}

// The identifiers of a process that has not generated any yet.
void identifiersOfAFreshProcess()
{
  int a = 1, b = 2;
  const int first = nu_ptr_to_int_generate_id(&a);
  require(first == 1 << 30, "the first identifier is 2^30");
  const int second = nu_ptr_to_int_generate_id(&b);
  require(second == (1 << 30) + 1, "the second identifier is 2^30 + 1");
  const int again = nu_ptr_to_int_generate_id(&a);
  require(again != first, "a pointer registered again gets a new identifier");
  require(nu_ptr_to_int_lookup_id(first) == &a, "the first identifier names a");
  require(nu_ptr_to_int_lookup_id(second) == &b, "the second identifier names b");
  require(nu_ptr_to_int_lookup_id(again) == &a, "the third identifier names a");
  require(nu_ptr_to_int_lookup_id(12345) == nullptr, "an identifier never generated names nothing");
  require(nu_ptr_to_int_lookup_id(12345) == nullptr, "looking it up does not register it");
  std::exit(0);
}

TEST(PtrToInt, IdentifiersStartAtTwoToTheThirtyAndNeverRepeat)
{
  // Other tests of this binary generate identifiers too: the checks run in
  // a fresh run of the binary that runs this test alone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(identifiersOfAFreshProcess(), testing::ExitedWithCode(0), "");
}

}  // namespace
