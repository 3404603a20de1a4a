// The history's packet body through a whole file: the manager, every kind of
// value, a cleared value, and bodies a damaged file may hold.

#include "docmodel/core/tests/history_test_support.h"

#include "platform/histkit/history_module.h"
#include "platform/histkit/manager_packets.h"
#include "testing/test_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace dmtest;
using voDMD::History;
using voDMD::HistoryValue;
using Key = History::Key;

constexpr const char* historyPacket = "krvn.vo.dmd.history";

// Registers the history's packet type on every read and write and ends what
// a read made.
class HistoryModule {
public:
  explicit HistoryModule(voSupport::Broadcaster& b)
  {
    // Registration is repeated for each message, so every file written or read gets the type and
    // the current `body`.
    b.connect<voPF::RegisterPacketsMsg>([this](voPF::RegisterPacketsMsg& m) { onRegister(m); }, 0);
  }
  ~HistoryModule()
  {
    // A manager held by a history is taken off the list before that history is destroyed, so the
    // second loop ends only managers that no collected history holds. getManager() has to be asked
    // before txnDestroy().
    for (History* h : histories) {
      std::erase(managers, h->getManager());
      h->txnDestroy();
    }
    for (voHST::Manager* m : managers) m->txnDestroy();
  }

  void onRegister(voPF::RegisterPacketsMsg& m)
  {
    // `body` replaces only the writing side. Reading still goes through readPF, so a body made by
    // hand meets the real reader.
    m.registry().addType<History>(historyPacket, &History::readPF,
                                  body ? body : std::function<void(const History&, voPF::WriteInterface&)>(&History::writePF));
    if (m.isWriting()) return;
    m.registry().objectReadSignal().connect([this](ze::TypeInfo type, void* object) {
      // The object arrives as void*, so each cast depends on the type comparison in front of it.
      if (type == ze::TypeInfo(typeid(History))) histories.push_back(static_cast<History*>(object));
      if (type == ze::TypeInfo(typeid(voHST::Manager))) managers.push_back(static_cast<voHST::Manager*>(object));
    });
  }

  // Replaces the history's body when writing.
  std::function<void(const History&, voPF::WriteInterface&)> body;
  // Kept in reading order; roundTrip() relies on the newest history being last.
  std::vector<History*> histories;
  std::vector<voHST::Manager*> managers;
};

class HistoryWriter : public voPF::Writer {
public:
  // Keeps only a reference, so the history must outlive the write.
  explicit HistoryWriter(const History& h) : h_(h) {}
  void onWrite(voPF::WriteInterface& wi) override { wi.registry()->writeObject(&h_, wi); }

private:
  const History& h_;
};

class HistoryPackets : public HistorySessionTest {
protected:
  HistoryPackets()
  {
    // The session receives a bare pointer; the imageIO member keeps the object alive.
    session.callInfo().add<voRES::ImageIO>(imageIO.get());
    voHST::initialize();
    module = std::make_unique<HistoryModule>(session.broadcaster());
    readTxn.enable(false);
  }
  // Ends the histories and managers that were read while readTxn, under which they were made,
  // still exists.
  ~HistoryPackets() override { module.reset(); }

  // Writes `h` into a file and reads it back; the history read, or null.
  History* roundTrip(const History& h, bool expectRead = true)
  {
    pftest::ByteSink sink;
    ioBufferedStreamOutput out;
    out.open(sink);
    HistoryWriter writer(h);
    EXPECT_TRUE(voPF::write(out, pftest::savingHeader(), writer, true));
    // The output is buffered, so it is closed before sink.bytes is read; otherwise the end of the
    // file could be absent.
    out.close();
    voPF::Header header;
    // Tells a history made by this read from those of earlier round trips. On a second call the
    // count goes from 1 to 2 and the last entry is the new one; if it does not grow, the result is
    // null.
    const std::size_t before = module->histories.size();
    EXPECT_EQ(pftest::loadFile(sink.bytes, header, readTxn), expectRead);
    return module->histories.size() > before ? module->histories.back() : nullptr;
  }

  std::unique_ptr<voRES::ImageIO> imageIO = std::make_unique<voRES::ImageIO>();
  // Separate from the session's manager, so a test can check that what was read belongs to the
  // reading side.
  voTXN::Manager readTxn;
  std::unique_ptr<HistoryModule> module;
};

TEST_F(HistoryPackets, ManagerAndValuesRoundTrip)
{
  const zeLinear::Plane plane(zeLinear::Point(1, 2, 3), zeLinear::Normal(1, 2, 2));
  const zeLinear::Line line(zeLinear::Point(-1, 0, 4), zeLinear::Normal::z);
  const zeLinear::AffineMatrix matrix = zeLinear::AffineMatrix().rotateX(0.3).translate(1, 2, 3);
  Key retired = 0;
  change([&](History& h) {
    h.allocKey(true);
    h.allocKey(std::int32_t{-7});
    h.allocKey(0.125);
    h.allocKey(zeLinear::Normal(3, 4, 0));
    // 1e300 is beyond the range of a float, so storing the value in single precision would be
    // noticed.
    h.allocKey(zeLinear::Vector(1e300, -0.0, 5));
    h.allocKey(line);
    h.allocKey(plane);
    h.allocKey(matrix);
    retired = h.allocKey(1);
    // The retired key leaves the item map but stays in the manager, marked as deleted. The
    // comparison of keys() therefore covers deleted and locked keys as well as plain ones.
    h.retireKeys({retired});
    h.lockKeys({1});
  });

  History* back = roundTrip(history());
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->getManager(), nullptr);
  EXPECT_EQ(back->getManager()->keys(), history().getManager()->keys());
  EXPECT_EQ(&back->getManager()->getTxnManager(), &readTxn);
  EXPECT_EQ(back->getItemMap(), history().getItemMap());
  EXPECT_TRUE(back->getNormal(4).isValid());
  EXPECT_EQ(back->getPlane(7), plane);
}

// Writes the body by hand: the manager, no sub-objects, the given items.
struct RawItem {
  std::int32_t key;
  std::int32_t tag;
  std::vector<std::int32_t> payload;
};

std::function<void(const History&, voPF::WriteInterface&)> rawBody(std::vector<RawItem> items,
                                                                   std::int32_t itemCount = -1)
{
  // Captures by value because the function is stored in module->body and runs later, when the
  // arguments are gone.
  return [=](const History& h, voPF::WriteInterface& wi) {
    ioWriteContext& w = wi.context();
    w.startSubPacket();
    // The manager itself goes first, so that the reference on the next line names an object
    // already in the file.
    voHST::hstInterface(wi)->writeManager(h.getManager());
    w.writeReference(h.getManager());
    w.writeInt32(0);
    w.writeInt32(0);
    // A negative itemCount writes the true number of items. Any other value is written as it is,
    // so 2 with a single item claims an entry that does not exist.
    w.writeInt32(itemCount < 0 ? static_cast<std::int32_t>(items.size()) : itemCount);
    for (const RawItem& item : items) {
      w.writeInt32(item.key);
      // Each value has a sub-packet of its own, so the reader can pass over a payload it does not
      // know and still find the next key.
      w.startSubPacket();
      w.writeInt32(item.tag);
      for (std::int32_t v : item.payload) w.writeInt32(v);
      w.endSubPacket();
    }
    w.endSubPacket();
  };
}

TEST_F(HistoryPackets, ClearedValueRoundTrips)
{
  // Tag 0 and an unknown tag both read as cleared values; written again, a
  // cleared value is its tag alone and reads back cleared.
  module->body = rawBody({{1, 0, {}}, {2, 9, {5}}, {3, HistoryValue::Int, {7}}});
  History* first = roundTrip(history());
  ASSERT_NE(first, nullptr);
  // Back to the regular writer, so the second trip tests how writePF stores cleared values.
  module->body = nullptr;
  History* second = roundTrip(*first);
  ASSERT_NE(second, nullptr);
  for (const History* h : {first, second}) {
    ASSERT_EQ(h->getItemMap().size(), 3u);
    EXPECT_EQ(h->getItemMap().at(1).tag(), HistoryValue::None);
    EXPECT_EQ(h->getItemMap().at(2).tag(), HistoryValue::None);
    // Key 3 follows the unknown tag 9 and its payload; reading 7 here proves that the payload was
    // skipped in full.
    EXPECT_EQ(h->getInt(3), 7);
  }
}

struct DamagedBody {
  const char* name;
  std::vector<RawItem> items;
  std::int32_t count;
  // Whether the load as a whole succeeds; itemsRead is compared only when it does.
  bool readOK;
  std::size_t itemsRead;
};

// Lets the test framework print the case by name instead of dumping the bytes of the struct.
void PrintTo(const DamagedBody& c, std::ostream* os) { *os << c.name; }

class DamagedHistoryBody : public HistoryPackets, public ::testing::WithParamInterface<DamagedBody> {};

TEST_P(DamagedHistoryBody, FailsOrKeepsSoundMaps)
{
  const DamagedBody& c = GetParam();
  module->body = rawBody(c.items, c.count);
  History* back = roundTrip(history(), c.readOK);
  // A history comes back even when the load fails, so the module can collect and destroy it.
  ASSERT_NE(back, nullptr);
  if (c.readOK) {
    EXPECT_EQ(back->getItemMap().size(), c.itemsRead);
  }
}

// Some damage is tolerated and some is not. Keys 0 and -3 are dropped and the load succeeds with
// no items; of two entries for key 4 the first stays, leaving one item. A count above the entries
// present, or a lone int32 under the Double tag, fails the load.
const DamagedBody damagedBodies[] = {
    {"count_raised_to_2_31_minus_1", {{1, HistoryValue::Int, {1}}}, std::numeric_limits<std::int32_t>::max(), false, 0},
    {"count_beyond_the_entries", {{1, HistoryValue::Int, {1}}}, 2, false, 0},
    {"keys_below_one_dropped", {{0, HistoryValue::Int, {1}}, {-3, HistoryValue::Int, {2}}}, -1, true, 0},
    {"repeated_key_keeps_first", {{4, HistoryValue::Int, {1}}, {4, HistoryValue::Int, {2}}}, -1, true, 1},
    {"payload_of_another_kind", {{4, HistoryValue::Double, {1}}}, -1, false, 0},
};

// The case name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Bodies, DamagedHistoryBody, ::testing::ValuesIn(damagedBodies),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
