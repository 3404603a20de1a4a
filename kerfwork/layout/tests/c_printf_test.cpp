#include "kerfwork/layout/c_printf.h"

#include "kerfwork/layout/tests/plot_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <locale.h>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace kerfwork {
namespace {

locale_t locale_from(const std::filesystem::path& dir, const char* name)
{
#if defined(__SANITIZE_ADDRESS__)
  // The C library keeps (and never frees) its copy of the search path.
  __lsan::ScopedDisabler c_library_keeps_the_path;
#endif
  setenv("LOCPATH", dir.c_str(), 1);
  locale_t l = newlocale(LC_ALL_MASK, name, locale_t(0));
  unsetenv("LOCPATH");
  return l;
}

// A locale that writes a decimal comma: the system's, or one compiled into
// the build folder (once) when the system has none. The C library remembers
// failed look-ups, so the folder is looked into only once it is complete.
locale_t comma_locale()
{
  const char* name = "de_DE.UTF-8";
  if (locale_t l = newlocale(LC_ALL_MASK, name, locale_t(0)))
    return l;
  const std::filesystem::path dir = std::filesystem::path(QUILLON_BINARY_DIR) / "test-locales";
  if (!std::filesystem::exists(dir / name / "LC_NUMERIC")) {
    std::filesystem::create_directories(dir);
    const std::string command =
      "localedef -i de_DE -f UTF-8 '" + (dir / name).string() + "' >/dev/null 2>&1";
    // localedef may fail or only warn; whether the locale loads is what counts.
    [[maybe_unused]] const int status = std::system(command.c_str());
  }
  return locale_from(dir, name);
}

TEST(CPrintf, DecimalPointWhateverTheHostLocale)
{
  const locale_t comma = comma_locale();
  if (comma == locale_t(0))
    GTEST_SKIP() << "no locale with a decimal comma can be made here";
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
