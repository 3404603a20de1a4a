// Damaged files fed to the reader: every one must end in a clean result
// (false, or true where the damage is in a field nothing checks), with no
// crash, no sanitizer report and no object left unowned.
#include "packetio/packet_file.h"
#include "testing/test_model.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using namespace pftest;

struct Kind {
  const char* name;
  bool plain;
};

class Fuzz : public ::testing::TestWithParam<Kind> {};

TEST_P(Fuzz, TruncatedAndCorruptedFilesFailCleanly)
{
  Locator locator;
  Module module(locator.broadcaster);
  Sample sample;
  sample.parts[1].values.resize(40);  // keep the file small enough to cut everywhere
  sample.parts[2].values.resize(40);
  voPF::Header header = GetParam().plain ? plainHeader() : savingHeader();
  const std::string file = saveFile(header, sample.doc);
  const std::size_t bodyStart = 46 + header.getPreviewAsPNGData().size() + header.getProductName().length();

  for (std::size_t cut = 0; cut < file.size(); ++cut) {
    voTXN::Manager manager;
    voPF::Header back;
    EXPECT_FALSE(loadFile(file.substr(0, cut), back, manager)) << "cut at " << cut;
  }

  std::mt19937 random(20240611);
  int failed = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    std::string bad = file;
    int edits = 1 + static_cast<int>(random() % 4);

    for (int e = 0; e < edits; ++e) {
      // Mostly in the packets, where the parser is; sometimes in the header.
      std::size_t at = random() % 5 ? bodyStart + random() % (bad.size() - bodyStart) : random() % bad.size();
      char value = random() % 3 ? static_cast<char>(bad[at] ^ (1 << (random() % 8))) : static_cast<char>(random());
      bad[at] = value;
    }
    // Two edits may undo each other: compare what is left.
    bool inBody = bad.compare(bodyStart, std::string::npos, file, bodyStart, std::string::npos) != 0;
    voTXN::Manager manager;
    voPF::Header back;
    bool ok = loadFile(bad, back, manager);
    if (!ok) ++failed;
    if (!GetParam().plain && inBody) {
      EXPECT_FALSE(ok) << "trial " << trial;
    }
  }
  EXPECT_GT(failed, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Fuzz, ::testing::Values(Kind{"checksummed", false}, Kind{"plain", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
