// The history manager through a document file, written and read the way the
// document model's history does: the manager's packet through histkit's
// write interface, then a reference to it, then tagged values.

#include "platform/histkit/history_module.h"
#include "platform/histkit/manager.h"
#include "platform/histkit/manager_packets.h"

#include "testing/test_model.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pftest;
using voHST::Key;
using voHST::KeySet;
using voHST::Manager;
using State = Manager::KeyState;

// A tagged value: tag 0 is cleared, tag 2 an integer; tags outside 1 to 8
// read back as 0 without reading further.
struct Value {
  std::int32_t tag = 0;
  std::int32_t payload = 0;
};

// Holds a manager and some values, stored like the document's history.
struct Holder {
  Holder() = default;
  explicit Holder(voPF::ReadInterface&) {}

  void writePF(voPF::WriteInterface& wi) const
  {
    ioWriteContext& w = wi.context();
    voHST::WriteInterface* hst = voHST::hstInterface(wi);
    EXPECT_TRUE(hst && hst->writeManager(manager));
    w.writeReference(manager);
    w.writeInt32(static_cast<std::int32_t>(values.size()));
    for (const Value& v : values) {
      w.startSubPacket();
      w.writeInt32(v.tag);
      if (v.tag != 0) w.writeInt32(v.payload);
      w.endSubPacket();
    }
  }
  void readPF(voPF::ReadInterface& ri)
  {
    ioReadContext& r = ri.context();
    r.readReference(manager);
    std::int32_t count = 0;
    if (!r.readCount(count, 2)) return;
    for (std::int32_t i = 0; i < count; ++i) {
      Value v;
      r.startSubPacket();
      r.readInt32(v.tag);
      if (v.tag == 2)
        r.readInt32(v.payload);
      else if (v.tag < 1 || v.tag > 8)
        v.tag = 0;
      r.endSubPacket();
      values.push_back(v);
    }
  }

  Manager* manager = nullptr;
  std::vector<Value> values;
};

// Registers the holder after histkit's types and keeps what a read makes.
class HolderModule {
public:
  explicit HolderModule(voSupport::Broadcaster& broadcaster)
  {
    broadcaster.connect<voPF::RegisterPacketsMsg>([this](voPF::RegisterPacketsMsg& m) { onRegister(m); }, 0);
  }
  ~HolderModule()
  {
    for (Manager* m : managers) m->txnDestroy();
  }

  void onRegister(voPF::RegisterPacketsMsg& m)
  {
    m.registry().addType<Holder>("test.holder", &Holder::readPF, &Holder::writePF);
    if (m.isWriting()) {
      if (managerBody) m.registry().addType<Manager>(voHST::managerPacketType, nullptr, managerBody);
      return;
    }
    m.registry().objectReadSignal().connect([this](ze::TypeInfo type, void* object) {
      if (type == ze::TypeInfo(typeid(Holder))) holders.emplace_back(static_cast<Holder*>(object));
      if (type == ze::TypeInfo(typeid(Manager))) managers.push_back(static_cast<Manager*>(object));
    });
  }

  // Replaces the manager's packet body when writing.
  std::function<void(const Manager&, voPF::WriteInterface&)> managerBody;
  std::vector<std::unique_ptr<Holder>> holders;
  std::vector<Manager*> managers;
};

// Runs a function as the file's writer.
class FileWriter : public voPF::Writer {
public:
  explicit FileWriter(std::function<void(voPF::WriteInterface&)> write) : write_(std::move(write)) {}
  void onWrite(voPF::WriteInterface& wi) override { write_(wi); }

private:
  std::function<void(voPF::WriteInterface&)> write_;
};

// Writes a file through `write`; the file's bytes, empty when it failed.
std::string writeFile(std::function<void(voPF::WriteInterface&)> write)
{
  ByteSink sink;
  ioBufferedStreamOutput out;
  out.open(sink);
  FileWriter writer(std::move(write));
  const bool written = voPF::write(out, savingHeader(), writer, true);
  out.close();
  return written ? sink.bytes : std::string();
}

int countHistkitInterfaces(const voPF::WriteInterface& wi)
{
  int count = 0;
  for (const auto& companion : wi.interfaces()) count += dynamic_cast<voHST::WriteInterface*>(companion.get()) != nullptr;
  return count;
}

class ManagerPackets : public ::testing::Test {
protected:
  ManagerPackets()
  {
    voHST::initialize();
    // After histkit's handler, so that a replaced manager body wins.
    module = std::make_unique<HolderModule>(locator.broadcaster);
    source = makeManager();
    readTxn.enable(false);  // reading records no undo
  }
  ~ManagerPackets() override
  {
    txn.enable(false);
    source->txnDestroy();
  }

  Manager* makeManager()
  {
    txn.startTransaction();
    Manager* m = Manager::create(txn);
    txn.commitTransaction();
    return m;
  }

  // Writes the holders into one file and reads it back.
  bool roundTrip(std::vector<const Holder*> holders)
  {
    std::string file = writeFile([&](voPF::WriteInterface& wi) {
      histkitInterfaces = countHistkitInterfaces(wi);
      for (const Holder* h : holders) wi.registry()->writeObject(h, wi);
    });
    EXPECT_FALSE(file.empty());
    voPF::Header header;
    return loadFile(file, header, readTxn);
  }

  // The key that the manager hands out next, leaving it unchanged.
  static Key peekNextKey(Manager& m)
  {
    voTXN::Manager& t = m.getTxnManager();
    const bool enabled = t.isEnabled();
    t.enable(true);
    t.startTransaction();
    Key next = m.allocKey();
    t.abortTransaction();
    t.enable(enabled);
    return next;
  }

  // Declared first: the managers bound to them go before them.
  voTXN::Manager txn;
  voTXN::Manager readTxn;
  Locator locator;
  std::unique_ptr<HolderModule> module;
  Manager* source = nullptr;
  int histkitInterfaces = -1;
};

TEST_F(ManagerPackets, ManagerAndTagZeroValueRoundTrip)
{
  Key kept = 0, locked = 0, deleted = 0;
  txn.startTransaction();
  kept = source->allocKey();
  Key removed = source->allocKey();
  locked = source->allocKey();
  deleted = source->allocKey();
  source->removeKey(removed);
  source->requestLock({locked});
  source->requestDeletion({deleted});
  txn.commitTransaction();

  Holder holder;
  holder.manager = source;
  holder.values = {{0, 0}, {9, 5}, {2, -41}};
  ASSERT_TRUE(roundTrip({&holder}));
  EXPECT_EQ(histkitInterfaces, 1);

  ASSERT_EQ(module->holders.size(), 1u);
  ASSERT_EQ(module->managers.size(), 1u);
  const Holder& back = *module->holders[0];
  ASSERT_EQ(back.manager, module->managers[0]) << "the reference resolves to the manager read";
  EXPECT_EQ(&back.manager->getTxnManager(), &readTxn);
  EXPECT_EQ(back.manager->keys(), source->keys());
  EXPECT_EQ(back.manager->keys().at(locked), (State{true, false}));
  EXPECT_EQ(back.manager->keys().at(deleted), (State{false, true}));
  EXPECT_TRUE(back.manager->hasKey(kept));
  EXPECT_EQ(peekNextKey(*back.manager), peekNextKey(*source)) << "read keys are not handed out again";

  ASSERT_EQ(back.values.size(), 3u);
  EXPECT_EQ(back.values[0].tag, 0);
  EXPECT_EQ(back.values[1].tag, 0) << "an unknown tag reads as cleared";
  EXPECT_EQ(back.values[2].tag, 2);
  EXPECT_EQ(back.values[2].payload, -41);
}

TEST_F(ManagerPackets, EmptyManagerRoundTrips)
{
  Holder holder;
  holder.manager = source;
  ASSERT_TRUE(roundTrip({&holder}));
  ASSERT_EQ(module->managers.size(), 1u);
  EXPECT_TRUE(module->managers[0]->keys().empty());
  EXPECT_EQ(peekNextKey(*module->managers[0]), 1);
}

TEST_F(ManagerPackets, ManagerWrittenOncePerFile)
{
  // Two holders naming one manager: the second write finds it written.
  Holder a, b;
  a.manager = b.manager = source;
  module->managerBody = [calls = std::make_shared<int>(0)](const Manager& m, voPF::WriteInterface& wi) {
    EXPECT_EQ(++*calls, 1) << "one packet per manager per file";
    m.writePF(wi);
  };
  ASSERT_TRUE(roundTrip({&a, &b}));
  ASSERT_EQ(module->holders.size(), 2u);
  ASSERT_EQ(module->managers.size(), 1u);
  EXPECT_EQ(module->holders[0]->manager, module->managers[0]);
  EXPECT_EQ(module->holders[1]->manager, module->managers[0]);
}

TEST_F(ManagerPackets, NullManagerIsNotWritten)
{
  bool wrote = true;
  std::string file = writeFile([&](voPF::WriteInterface& wi) {
    voHST::WriteInterface* hst = voHST::hstInterface(wi);
    ASSERT_TRUE(hst);
    wrote = hst->writeManager(nullptr);
  });
  EXPECT_FALSE(file.empty());
  EXPECT_FALSE(wrote);
}

// Manager bodies as a damaged or hand-made file may hold them.
struct Body {
  const char* name;
  std::vector<std::int32_t> ints;  // as written, in order
  bool readOK;
  Manager::KeyTable keys;
  Key next;
};

void PrintTo(const Body& body, std::ostream* os) { *os << body.name; }

constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();

const Body bodies[] = {
    {"keys below one dropped", {5, 3, -1, 0, 0, 1, 3, 1}, true, {{3, {true, false}}}, 5},
    {"next key raised above every key", {1, 1, 7, 2}, true, {{7, {false, true}}}, 8},
    {"repeated key keeps its first entry", {9, 2, 4, 1, 4, 2}, true, {{4, {true, false}}}, 9},
    {"top key dropped", {1, 1, top, 0}, true, {}, 1},
    {"unknown flag bits ignored", {3, 1, 2, 0x7C | 2}, true, {{2, {false, true}}}, 3},
    {"negative next key", {-5, 0}, true, {}, 1},
    {"count raised to 2^31-1", {3, top, 1, 0}, false, {}, 3},
    {"count beyond the entries", {3, 2, 1, 0}, false, {}, 3},
};

class DamagedManagerBody : public ManagerPackets, public ::testing::WithParamInterface<Body> {};

TEST_P(DamagedManagerBody, ReadsASoundManagerOrFails)
{
  const Body& body = GetParam();
  module->managerBody = [&](const Manager&, voPF::WriteInterface& wi) {
    for (std::int32_t v : body.ints) wi.context().writeInt32(v);
  };
  Holder holder;
  holder.manager = source;
  EXPECT_EQ(roundTrip({&holder}), body.readOK);
  ASSERT_EQ(module->managers.size(), 1u);
  if (!body.readOK) return;  // the manager made is still caught and ended
  Manager& back = *module->managers[0];
  EXPECT_EQ(back.keys(), body.keys);
  EXPECT_EQ(peekNextKey(back), body.next);
  KeySet orphans;
  back.findOrphanedKeys(orphans);
  for (Key k : orphans) EXPECT_TRUE(back.keys().at(k).deleted);
}

INSTANTIATE_TEST_SUITE_P(Bodies, DamagedManagerBody, ::testing::ValuesIn(bodies), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// initialize subscribes once per broadcaster, and again to a new one.
TEST(HistoryModule, InitializeSubscribesOncePerBroadcaster)
{
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Locator locator;
    voHST::initialize();
    voHST::initialize();
    int histkitInterfaces = -1;
    EXPECT_FALSE(writeFile([&](voPF::WriteInterface& wi) { histkitInterfaces = countHistkitInterfaces(wi); }).empty());
    EXPECT_EQ(histkitInterfaces, 1);
  }
}

}  // namespace
