/*
 * Exercises the command line, fonts folder and process figures of winapi; the arguments handed to
 * setProcessArguments and the changed XDG_DATA_HOME are process-wide.
 */
#include "platform/winapi/winapi.h"
#include "testing/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(WinapiCommandLine, QuotesOnlyWhatNeedsIt)
{
  // The empty argument is expected as a pair of quotes, without which it would vanish from the
  // line.
  EXPECT_EQ(winapi::quoteCommandLine({"prog", "a", "b c", "", "x\"y", "C:\\d"}),
            "prog a \"b c\" \"\" \"x\\\"y\" \"C:\\\\d\"");
}

TEST(WinapiCommandLine, RecordsProcessArguments)
{
  const char* argv[] = {"/usr/bin/plystack", "--help"};
  winapi::setProcessArguments(2, argv);
  EXPECT_STREQ(winapi::GetCommandLineA(), "/usr/bin/plystack --help");
}

TEST(WinapiFonts, FirstExistingCandidate)
{
  namespace fs = std::filesystem;
  const quillon::test::TempFolder folder;
  const fs::path& root = folder.path();
  fs::create_directories(root / "data" / "fonts");
  const char* oldData = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may overwrite or free the text that getenv points to.
  std::string saved = oldData ? oldData : "";

  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  EXPECT_EQ(winapi::fontsFolder(), (root / "data" / "fonts").string());

  // A data home without a fonts folder falls through to the next candidates.
  setenv("XDG_DATA_HOME", (root / "nothing").c_str(), 1);
  std::string next = winapi::fontsFolder();
  EXPECT_NE(next, (root / "nothing" / "fonts").string());
  if (!next.empty()) {
    EXPECT_TRUE(fs::is_directory(next));
  }

  if (oldData) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

TEST(WinapiProcess, TimeAndMemoryAreMeasured)
{
  volatile double sink = 0;
  // The volatile sink keeps the compiler from dropping the loop.
  for (int i = 0; i < 20000000; ++i) sink = sink + i * 0.5;
  EXPECT_GE(winapi::processUserTime(), 0.0);
  std::vector<char> block(32 << 20, 1);
  // Filling the block with ones touches its pages, so its 33554432 bytes count as resident memory.
  EXPECT_GT(winapi::processWorkingSetSize(), std::size_t(32 << 20));
}

}  // namespace
