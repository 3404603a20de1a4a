/*
 * Saves a small document of linked parts to a string, loads it back and compares the two, then
 * repeats this with damaged bytes, a dangling link, a refused header and a doubled type
 * registration. Module listens on the Locator's broadcaster and records the registrations, loaded
 * objects and prepare calls, so it must be alive during both the save and the load. Its records
 * add up over a whole test.
 */
#include "packetio/packet_file.h"
#include "testing/test_model.h"

#include <gtest/gtest.h>

namespace {

using namespace pftest;

struct Variant {
  const char* name;
  bool plain;  // header neither compressed nor checksummed
  bool flag;   // write method 3 rather than 1
};

class PacketFile : public ::testing::TestWithParam<Variant> {};

TEST_P(PacketFile, RoundTripKeepsObjectsLinksAndChunks)
{
  Locator locator;
  Module module(locator.broadcaster);
  Sample sample;
  voPF::Header header = GetParam().plain ? plainHeader() : savingHeader();
  ASSERT_TRUE(header.isInitialized());
  EXPECT_EQ(header.isCompressed(), !GetParam().plain);
  // Starts as the opposite of the expected result, so a save that never sets it fails the test.
  bool written = false;
  std::string file = saveFile(header, sample.doc, GetParam().flag, &written);
  ASSERT_TRUE(written);

  voTXN::Manager manager;
  voPF::Header readHeader;
  ASSERT_TRUE(loadFile(file, readHeader, manager));
  EXPECT_EQ(readHeader.isCompressed(), !GetParam().plain);
  EXPECT_EQ(readHeader.isChecksummed(), !GetParam().plain);
  ASSERT_EQ(module.docs.size(), 1u);
  ASSERT_EQ(module.parts.size(), 3u);
  const Doc& doc = *module.docs[0];
  EXPECT_EQ(doc.title, "sample");
  ASSERT_EQ(doc.parts.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(doc.parts[i]);
    EXPECT_EQ(doc.parts[i]->id, 10 + i);
    EXPECT_EQ(doc.parts[i]->values, sample.parts[i].values);
    EXPECT_EQ(doc.parts[i]->manager, &manager);
  }
  // The parts are read in the order 0, 1, 2, so these links cover a target read later, one read
  // earlier and the part itself. Comparing with the loaded parts shows that the links lead to the
  // new objects and not to the sample's.
  EXPECT_EQ(doc.parts[0]->link, doc.parts[2]);
  EXPECT_EQ(doc.parts[1]->link, doc.parts[0]);
  EXPECT_EQ(doc.parts[2]->link, doc.parts[2]);
  EXPECT_FALSE(doc.parts[1]->visible);
  EXPECT_TRUE(doc.parts[2]->visible);

  // Handlers saw a write, then a read, each with one interface.
  EXPECT_EQ(module.sawWriting, (std::vector<bool>{true, false}));
  EXPECT_EQ(module.sawInterfaces, (std::vector<bool>{true, true}));
  // Prepared last-read first.
  EXPECT_EQ(module.prepared, (std::vector<int>{12, 11, 10}));
}

// The names become test name suffixes, which GoogleTest requires to be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Variants, PacketFile,
                         ::testing::Values(Variant{"saving", false, true}, Variant{"plain", true, true},
                                           Variant{"method1", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PacketFileFailures, AnyFlippedByteOfAChecksummedBodyFailsAndSkipsPrepare)
{
  Locator locator;
  Module module(locator.broadcaster);
  Sample sample;
  voPF::Header header = savingHeader();
  std::string file = saveFile(header, sample.doc);
  // The first byte after the header: 46 fixed bytes plus the PNG and the name, whose sizes vary.
  std::size_t bodyStart = 46 + header.getPreviewAsPNGData().size() + header.getProductName().length();
  // Without this an empty body would skip the loop and the test would pass having tried nothing.
  ASSERT_LT(bodyStart, file.size());
  for (std::size_t at = bodyStart; at < file.size(); ++at) {
    std::string bad = file;
    // Flipping one bit always changes the byte, so no trial loads an undamaged file.
    bad[at] = static_cast<char>(bad[at] ^ 0x01);
    voTXN::Manager manager;
    voPF::Header back;
    EXPECT_FALSE(loadFile(bad, back, manager)) << "byte " << at;
  }
  // Checked once after the loop: the record covers all the trials, so one prepare call in any of
  // them shows here.
  EXPECT_TRUE(module.prepared.empty()) << "no prepare after a failed read";
}

TEST(PacketFileFailures, AReferenceToAnObjectNeverWrittenFailsTheWrite)
{
  Locator locator;
  Module module(locator.broadcaster);
  Sample sample;
  Part stray;
  sample.parts[1].link = &stray;  // not in the document
  bool written = true;
  saveFile(savingHeader(), sample.doc, true, &written);
  EXPECT_FALSE(written);
}

TEST(PacketFileFailures, RefusedHeaderTouchesNoPacket)
{
  Locator locator;
  Module module(locator.broadcaster);
  voPF::Header never;
  Sample sample;
  bool written = true;
  std::string file = saveFile(savingHeader(), sample.doc, true, &written);
  file[3] = 0;  // not the system's identifier
  voTXN::Manager manager;
  EXPECT_FALSE(loadFile(file, never, manager));
  EXPECT_TRUE(module.docs.empty());
  // The one registration counted is the save's.
  EXPECT_EQ(module.sawWriting.size(), 1u) << "no registration for the refused read";
}

TEST(PacketRegistry, RegisteringATypeTwiceKeepsTheLaterWrapper)
{
  Locator locator;
  Module module(locator.broadcaster);
  int laterReads = 0;
  voPF::PacketRegistry::Wrapper* first = nullptr;
  voPF::PacketRegistry::Wrapper* kept = nullptr;
  // The hook runs at the save's registration and again at the load's, so `first` and `kept` end up
  // holding the load's wrappers. After the load they are only compared, never dereferenced.
  module.extraRegistration = [&](voPF::RegisterPacketsMsg& m) {
    first = m.registry().find(typeid(Part));
    auto& later = m.registry().addType<Part>(
        "test.part",
        [&](Part& p, voPF::ReadInterface& ri) {
          ++laterReads;
          p.readPF(ri);
        },
        &Part::writePF);
    kept = m.registry().find(typeid(Part));
    EXPECT_EQ(kept, &later);
  };
  Sample sample;
  std::string file = saveFile(savingHeader(), sample.doc);
  voTXN::Manager manager;
  voPF::Header header;
  ASSERT_TRUE(loadFile(file, header, manager));
  EXPECT_NE(first, kept);
  // One read for each of the three parts; the save calls only the write function.
  EXPECT_EQ(laterReads, 3);
  EXPECT_TRUE(module.prepared.empty()) << "the later wrapper has no prepare step";
}

}  // namespace
