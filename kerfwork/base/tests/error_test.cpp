/*
 * Checks formatting, assertions and error types against exact texts and counts. The formatting
 * tests fix how many buffer attempts a length costs and where formatting gives up; an assertion
 * message beyond that limit must fail before anything is printed. The rest covers how exceptions
 * are caught through their base classes and how error_t objects, which are not exceptions, report
 * messages and follow a transform.
 */
#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace kerfwork {
namespace {

// Turns variadic arguments into the va_list that vformat takes along with the attempt counter.
// va_end must run before the function is left, so the catch block repeats it and rethrows.
std::string counted_format(int* attempts, const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  try {
    std::string s = vformat(fmt, args, attempts);
    va_end(args);
    return s;
  } catch (...) {
    va_end(args);
    throw;
  }
}

TEST(Format, BufferDoublesUpTo16383Characters)
{
  struct Case {
    std::size_t length;
    int attempts;
  };
  // The counts match a buffer of 32 bytes that doubles per attempt and must also hold the ending
  // NUL: 31 characters fit at once, 32 need 64 bytes, and 16383 fill the tenth buffer of 32 * 512
  // = 16384 bytes.
  for (const Case c : {Case{0, 1}, Case{31, 1}, Case{32, 2}, Case{63, 2}, Case{64, 3}, Case{16383, 10}}) {
    const std::string arg(c.length, 'x');
    int attempts = 0;
    EXPECT_EQ(counted_format(&attempts, "%s", arg.c_str()), arg) << c.length;
    EXPECT_EQ(attempts, c.attempts) << c.length;
  }
}

TEST(Format, LongerOutputThrowsAfterTenAttempts)
{
  // With its NUL this needs 16385 bytes, one more than the tenth buffer holds.
  const std::string arg(16384, 'x');
  int attempts = 0;
  try {
    counted_format(&attempts, "%s", arg.c_str());
    FAIL() << "no exception";
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "format: vsnprintf failed");
  }
  EXPECT_EQ(attempts, 10);
  EXPECT_THROW(format("%s", arg.c_str()), data_error);
}

TEST(Format, FollowsPrintfAndStopsAtNul)
{
  EXPECT_EQ(format("%s", ""), "");
  EXPECT_EQ(format("L%dP%d-%s %.2f", 3, 14, "x", 2.5), "L3P14-x 2.50");
  // %c with 0 writes a NUL inside the output, and the text after it is dropped.
  EXPECT_EQ(format("ab%cde", 0), "ab");
}

TEST(Assertion, PrintsOneLineAndThrowsIt)
{
  // Read in the test body, where the macro expands; inside a lambda the name would differ. The
  // line number is likewise taken on the same source line as the assertion.
  const char* function = __PRETTY_FUNCTION__;
  testing::internal::CaptureStdout();
  int line = 0;
  std::string what;
  try {
    // clang-format off
    line = __LINE__; KERFWORK_ASSERT(1 + 1 == 3);
    // clang-format on
  } catch (const data_error& e) {
    what = e.what();
  }
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string expected =
    std::string(__FILE__) + ":" + function + ":" + std::to_string(line) +
    ": assertion failed, condition = 1 + 1 == 3";
  EXPECT_EQ(what, expected);
  EXPECT_EQ(out, expected + "\n");
}

TEST(Assertion, EvaluatesTheConditionOnceAndPassesTrueOnes)
{
  int evaluations = 0;
  // A macro that evaluated its condition twice would leave the counter at 2.
  EXPECT_NO_THROW(KERFWORK_ASSERT(++evaluations == 1));
  EXPECT_EQ(evaluations, 1);
}

TEST(Assertion, TooLongMessagePrintsNothing)
{
  const std::string condition(20000, 'c');
  testing::internal::CaptureStdout();
  try {
    fail_assertion("f", "file.cpp", 1, condition.c_str());
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "format: vsnprintf failed");
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

template <typename E>
void expect_caught_as_data_error_and_std_exception()
{
  bool as_data_error = false, as_std = false;
  try {
    throw E("boom");
  } catch (const data_error& e) {
    as_data_error = std::string(e.what()) == "boom";
  }
  try {
    throw E("boom");
  } catch (const std::exception& e) {
    as_std = std::string(e.what()) == "boom";
  }
  EXPECT_TRUE(as_data_error);
  EXPECT_TRUE(as_std);
}

TEST(DataError, SubclassesAreCaughtAsDataErrorAndStdException)
{
  expect_caught_as_data_error_and_std_exception<data_error>();
  expect_caught_as_data_error_and_std_exception<argument_error>();
  expect_caught_as_data_error_and_std_exception<degeneracy_error>();
  expect_caught_as_data_error_and_std_exception<nonclosed_error>();
  expect_caught_as_data_error_and_std_exception<nonmanifold_error>();
}

TEST(DataError, SubclassIsNotCaughtAsASibling)
{
  // The inner handler names a sibling type, so the exception must pass it and reach the outer
  // handler for the base.
  bool fell_back = false;
  try {
    try {
      throw nonclosed_error("open");
    } catch (const degeneracy_error&) {
      FAIL();
    }
  } catch (const data_error&) {
    fell_back = true;
  }
  EXPECT_TRUE(fell_back);
}

TEST(ErrorT, IsNeverAnException)
{
  static_assert(!std::is_base_of_v<std::exception, error_t>);
  static_assert(std::is_abstract_v<error_t>);
}

TEST(ExceptionalError, MessageIsContextColonWhat)
{
  EXPECT_EQ(exceptional_error_t("part layout", std::runtime_error("boom")).message(),
            "part layout: boom");
  // An empty context still leaves the colon and the blank.
  EXPECT_EQ(exceptional_error_t("", data_error("x")).message(), ": x");
}

// A derived error with a region, as the joinery keeps them.
class marked_error_t : public error_t {
public:
  std::string message() const override { return "marked"; }
  void transform(const mat_t<3, 3, double>& m) override { where = transform_point(m, where); }
  vec_t<2> where{1.0, 2.0};
};

TEST(ErrorT, TransformMovesTheRegionOfErrorsThatHoldOne)
{
  // Only the second error holds a point; the first must accept the same call with its message
  // unchanged. The shift by (10, 0) moves (1, 2) to (11, 2).
  errors_t errors = {std::make_shared<exceptional_error_t>("slicing error", data_error("x")),
                     std::make_shared<marked_error_t>()};
  mat_t<3, 3, double> shift = mat_t<3, 3, double>::id();
  shift.translate(10.0, 0.0);
  for (const auto& e : errors)
    e->transform(shift);
  EXPECT_EQ(errors[0]->message(), "slicing error: x");
  EXPECT_EQ(static_cast<marked_error_t&>(*errors[1]).where, vec_t<2>(11.0, 2.0));
}

}  // namespace
}  // namespace kerfwork
