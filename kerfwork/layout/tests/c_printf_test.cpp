#include "kerfwork/layout/c_printf.h"

#include "testing/plot_test_support.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <string>

namespace kerfwork {
namespace {

// A locale that writes a decimal comma; scripts/deps makes it when the
// system has none.
locale_t comma_locale() { return newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(0)); }

TEST(CPrintf, DecimalPointWhateverTheHostLocale)
{
  const locale_t comma = comma_locale();
  if (comma == locale_t(0))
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

TEST(CPrintf, NullStreamWritesNothing) { EXPECT_EQ(c_fprintf(nullptr, "%d", 1), 0); }

}  // namespace
}  // namespace kerfwork
