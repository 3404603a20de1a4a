#include "kerfwork/layout/c_printf.h"

#include "testing/plot_test_support.h"
#include "testing/required_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

namespace kerfwork {
namespace {

// A locale that writes a decimal comma; scripts/deps makes it when the
// system has none.
locale_t comma_locale() { return newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(0)); }

TEST(CPrintf, DecimalPointWhateverTheHostLocale)
{
  const locale_t comma = comma_locale();
  if (!quillon::test::dataInstalled(comma != locale_t(0), "the de_DE.UTF-8 locale"))
    GTEST_SKIP() << "no de_DE.UTF-8 locale here (scripts/deps makes one)";
  const locale_t previous = uselocale(comma);
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  test::memory_file out;
  c_fprintf(out.get(), "%f %g", 1.5, 0.25);
  // The host's own formatting is left as it was.
  char after[16];
  std::snprintf(after, sizeof after, "%.1f", 1.5);
  uselocale(previous);
  freelocale(comma);

  EXPECT_STREQ(probe, "1,5");
  EXPECT_EQ(out.text(), "1.500000 0.25");
  EXPECT_STREQ(after, "1,5");
}

TEST(CPrintf, NullStreamWritesNothing)
{
  EXPECT_EQ(c_fprintf(nullptr, "%d", 1), 0);
  c_fputs(nullptr, "text");
}

// append_fixed writes what "%f" writes: rounding at the sixth decimal (ties
// and values just either side of them), signed zeros, the largest and
// smallest doubles, the non-finite, and many coordinates of every scale.
TEST(CPrintf, AppendFixedWritesWhatPrintfWrites)
{
  const auto printed = [](double v) {
    char text[400];
    std::snprintf(text, sizeof text, "%f", v);
    return std::string(text);
  };
  std::vector<double> values = {0.0, -0.0, 1.5, -2.25, 0.0000005, 0.0000015, 0.0000025, -0.0000005, 0.1234565,
                                2.5e-7, 4.9999999e-7, 5.0000001e-7, 123456789.123456789, 1e22, 1e300, -1.7976931348623157e308,
                                5e-324, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int i = 0; i < 2000; ++i) values.push_back(unit(random) * std::pow(10.0, i % 12 - 4));
  for (const double v : values) {
    std::string text = "x";
    append_fixed(text, v);
    EXPECT_EQ(text, "x" + printed(v)) << v;
  }
}

}  // namespace
}  // namespace kerfwork
