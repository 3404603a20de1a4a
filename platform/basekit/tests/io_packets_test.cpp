#include "platform/basekit/io/read_context.h"
#include "platform/basekit/io/write_context.h"
#include "testing/io_test_support.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Node {
  virtual ~Node() = default;
  int value = 0;
  std::string name;
  std::vector<double> data;
  Node* next = nullptr;
  Node* owner = nullptr;
  bool flag = true;  // in a chunk that older files lack
  bool ownerKnownWhileReading = false;
};
struct SpecialNode : Node {};
struct Other {
  virtual ~Other() = default;
};

// Writes a node packet; `inside` writes nested packets into its sub-packet
// (before the references); `withChunk` false leaves out the trailing chunks
// (the flag and one no reader knows), so readers must do without them.
void writeNode(ioWriteContext& w, const Node& n, const std::function<void()>& inside = {},
               bool withChunk = true, const char* type = "test.node")
{
  w.startPacket(type, &n);
  w.startSubPacket();
  w.writeInt32(n.value);
  w.writeString(n.name.c_str());
  w.writeDoubles(n.data.data(), n.data.size());
  if (inside) inside();
  w.writeReference(n.next);
  w.writeReference(n.owner);
  if (withChunk) {
    w.startChunk();
    w.writeBool(n.flag);
    w.startChunk();  // a chunk of a newer version, unknown to the reader
    w.writeDouble(42.0);
  }
  w.endSubPacket();
  w.endPacket();
}

// Reads node packets into nodes it owns.
class Reader : public ioClientReadContext {
public:
  explicit Reader(ioReadContext& c) : ioClientReadContext(c) {}

  void readNode(ioClientReadContext&)
  {
    ioReadContext& r = context();
    nodes.push_back(makeSpecial ? std::make_unique<SpecialNode>() : std::make_unique<Node>());
    Node& n = *nodes.back();
    r.startSubPacket();
    r.readInt32(n.value);
    zeString::CString name;
    r.readCString(name);
    n.name = name.str();
    r.readDoubleArray(n.data);
    r.readReference(n.next);
    r.readReference(n.owner);
    n.ownerKnownWhileReading = n.owner != nullptr;
    if (r.nextChunk()) r.readBool(n.flag);
    r.endSubPacket();
    r.bindObject(&n);
  }

  Node* find(int value) const
  {
    for (const auto& n : nodes)
      if (n->value == value) return n.get();
    return nullptr;
  }

  std::vector<std::unique_ptr<Node>> nodes;
  bool makeSpecial = false;
};

struct Written {
  std::string bytes;
  int status;
};

Written writeWith(int method, const std::function<void(ioWriteContext&)>& body, bool switches = true)
{
  iotest::ByteSink sink;
  ioBufferedStreamOutput out;
  out.open(sink);
  out.checksum(switches);
  out.compress(switches);
  ioSimplePacketRegistry registry(false);
  registry.supportedType(ioSimplePacketType("test.node", {}));
  auto w = ioWriteContextAlloc(out, method, registry);
  EXPECT_TRUE(w);
  w->startFile();
  body(*w);
  w->endFile();
  out.close();
  return {sink.bytes, w->getStatus()};
}

// One read of a file with "test.node" registered, holding all the read needs.
struct ReadBack {
  explicit ReadBack(const std::string& bytes, bool switches = true, bool special = false) : source(bytes)
  {
    in.open(source);
    in.checksum(switches);
    in.compress(switches);
    context = ioReadContextAlloc(in, registry);
    if (!context) return;
    reader = std::make_unique<Reader>(*context);
    reader->makeSpecial = special;
    registry.supportedType(
        ioSimplePacketType("test.node", [this](ioClientReadContext& c) { reader->readNode(c); }));
    bool ok = context->readFile(*reader);
    status = context->getStatus();
    EXPECT_EQ(ok, status == ioStatusOK);
  }
  ioSimplePacketRegistry registry{true};
  iotest::ByteSource source;
  ioBufferedStreamInput in;
  std::unique_ptr<ioReadContext> context;
  std::unique_ptr<Reader> reader;
  int status = -1;
};

class ioPackets : public ::testing::TestWithParam<int> {};

TEST_P(ioPackets, NestedPacketsAndReferencesInEveryDirection)
{
  Node a, b, c;
  a.value = 1, a.name = "outer", a.data = {1.5, -2.25, 1e300};
  b.value = 2, b.name = "nested";
  c.value = 3, c.flag = false;
  a.next = &c;   // forward: c comes later
  b.owner = &a;  // enclosing: a is still being read
  b.next = &b;   // itself
  c.owner = &b;  // backward: b was read and bound before
  c.next = &a;   // backward, to the top level
  Written file = writeWith(GetParam(), [&](ioWriteContext& w) {
    writeNode(w, a, [&] {
      EXPECT_FALSE(w.isReferenceDefined(&b));
      writeNode(w, b);
      EXPECT_TRUE(w.isReferenceDefined(&b));
    });
    writeNode(w, c);
  });
  ASSERT_EQ(file.status, ioStatusOK);

  // The nested packet is read where it is met, before a's references; the
  // newer chunk of each node is skipped unread by endSubPacket.
  ReadBack back(file.bytes);
  ASSERT_EQ(back.status, ioStatusOK) << ioStatusText(back.status);
  ASSERT_EQ(back.reader->nodes.size(), 3u);
  Node *ra = back.reader->find(1), *rb = back.reader->find(2), *rc = back.reader->find(3);
  ASSERT_TRUE(ra && rb && rc);
  EXPECT_EQ(ra->name, "outer");
  EXPECT_EQ(ra->data, a.data);
  EXPECT_TRUE(rb->data.empty());
  EXPECT_EQ(ra->next, rc);
  EXPECT_EQ(rb->owner, ra);
  EXPECT_EQ(rb->next, rb);
  EXPECT_EQ(rc->owner, rb);
  EXPECT_EQ(rc->next, ra);
  EXPECT_FALSE(rb->ownerKnownWhileReading) << "an enclosing packet is patched at the end";
  EXPECT_TRUE(rc->ownerKnownWhileReading) << "a packet read before resolves at once";
  EXPECT_TRUE(ra->flag);
  EXPECT_FALSE(rc->flag);
  EXPECT_TRUE(back.context->isReferenceDefined(rb));
}

INSTANTIATE_TEST_SUITE_P(Methods, ioPackets, ::testing::Values(1, 3));

TEST(ioPacketsCompat, MethodThreeNamesEachTypeOnce)
{
  std::vector<Node> nodes(50);
  auto manyNodes = [&](ioWriteContext& w) {
    for (Node& n : nodes) writeNode(w, n);
  };
  // Plain stream, so the sizes compare the encodings themselves.
  Written named = writeWith(1, manyNodes, false);
  Written indexed = writeWith(3, manyNodes, false);
  EXPECT_LT(indexed.bytes.size() + 40 * std::string("test.node").size(), named.bytes.size());
  for (const Written* file : {&named, &indexed}) {
    ReadBack back(file->bytes, false);
    EXPECT_EQ(back.status, ioStatusOK);
    EXPECT_EQ(back.reader->nodes.size(), 50u);
  }
}

TEST(ioPacketsCompat, UnknownTypesAreSkippedAndReadAsNull)
{
  Node future, known, later;
  known.value = 7;
  known.next = &future;
  later.value = 8;
  later.owner = &known;
  Written file = writeWith(3, [&](ioWriteContext& w) {
    writeNode(w, future, [&] { writeNode(w, later); }, true, "test.future");
    writeNode(w, known);
  });
  ASSERT_EQ(file.status, ioStatusOK);
  ReadBack back(file.bytes);
  ASSERT_EQ(back.status, ioStatusOK) << ioStatusText(back.status);
  // The nested packet went with its unknown parent.
  ASSERT_EQ(back.reader->nodes.size(), 1u);
  EXPECT_EQ(back.reader->nodes[0]->value, 7);
  EXPECT_EQ(back.reader->nodes[0]->next, nullptr);
}

TEST(ioPacketsCompat, AbsentChunkKeepsTheDefault)
{
  Node old;
  old.value = 5;
  old.flag = false;  // not stored by the older writer
  Written file = writeWith(3, [&](ioWriteContext& w) { writeNode(w, old, {}, false); });
  ReadBack back(file.bytes);
  ASSERT_EQ(back.status, ioStatusOK);
  ASSERT_EQ(back.reader->nodes.size(), 1u);
  EXPECT_TRUE(back.reader->nodes[0]->flag);
  EXPECT_FALSE(back.context->chunkHasData());
}

TEST(ioPacketsRefs, BaseClassSlotsTakeDerivedObjects)
{
  Node a, b;
  a.value = 1, b.value = 2;
  a.next = &b;
  b.next = &a;
  Written file = writeWith(3, [&](ioWriteContext& w) {
    writeNode(w, a);
    writeNode(w, b);
  });
  // Objects made as SpecialNode go into Node* slots, at once and patched.
  ReadBack back(file.bytes, true, true);
  ASSERT_EQ(back.status, ioStatusOK);
  EXPECT_EQ(back.reader->find(1)->next, back.reader->find(2));
  EXPECT_EQ(back.reader->find(2)->next, back.reader->find(1));
  EXPECT_NE(dynamic_cast<SpecialNode*>(back.reader->find(1)), nullptr);
}

// Reads a one-node file with a read function of the test's own.
int readOneNode(const std::function<void(ioWriteContext&)>& write, const std::function<void(ioReadContext&)>& read)
{
  Written file = writeWith(3, write);
  ioSimplePacketRegistry registry(true);
  iotest::ByteSource source(file.bytes);
  ioBufferedStreamInput in;
  in.open(source);
  in.checksum(true);
  in.compress(true);
  auto context = ioReadContextAlloc(in, registry);
  if (!context) return -1;
  ioClientReadContext client(*context);
  std::vector<std::unique_ptr<Node>> made;
  registry.supportedType(ioSimplePacketType("test.node", [&](ioClientReadContext& c) {
    made.push_back(std::make_unique<Node>());
    read(c.context());
    c.context().bindObject(made.back().get());
  }));
  bool ok = context->readFile(client);
  EXPECT_EQ(ok, context->isOK());
  return context->getStatus();
}

TEST(ioPacketsFailures, EachDamageHasItsStatus)
{
  Node n, ghost;
  struct Case {
    const char* name;
    std::function<void(ioWriteContext&)> write;
    std::function<void(ioReadContext&)> read;
    int status;
  };
  auto packet = [&](std::function<void(ioWriteContext&)> inside) {
    return [&n, inside](ioWriteContext& w) {
      w.startPacket("test.node", &n);
      inside(w);
      w.endPacket();
    };
  };
  Case cases[] = {
      {"wrong kind", packet([](ioWriteContext& w) { w.writeDouble(1.0); }),
       [](ioReadContext& r) {
         std::int32_t i;
         r.readInt32(i);
       },
       ioStatusWrongKind},
      {"read past the end", packet([](ioWriteContext& w) { w.writeInt32(1); }),
       [](ioReadContext& r) {
         std::int32_t i;
         r.readInt32(i);
         r.readInt32(i);
       },
       ioStatusMissingValue},
      {"reads in an absent chunk", packet([](ioWriteContext& w) {
         w.startSubPacket();
         w.endSubPacket();
       }),
       [](ioReadContext& r) {
         bool b;
         r.startSubPacket();
         EXPECT_FALSE(r.nextChunk());
         r.readBool(b);
       },
       ioStatusMissingValue},
      {"a count beyond the frame", packet([](ioWriteContext& w) {
         w.writeInt32(1000000);
         w.writeInt32(1);
       }),
       [](ioReadContext& r) {
         std::int32_t count;
         r.readCount(count, 2);
       },
       ioStatusBadFormat},
      {"an array of another length", packet([](ioWriteContext& w) {
         double d[2] = {1, 2};
         w.writeDoubles(d, 2);
       }),
       [](ioReadContext& r) {
         double d[3];
         r.readDoubles(d, 3);
       },
       ioStatusWrongKind},
      {"a reference to an object never written", packet([&](ioWriteContext& w) { w.writeReference(&ghost); }),
       [](ioReadContext& r) {
         Node* slot;
         r.readReference(slot);
       },
       ioStatusUnresolvedReference},
      {"a reference into a slot of another type", packet([&](ioWriteContext& w) { w.writeReference(&n); }),
       [](ioReadContext& r) {
         Other* slot;
         r.readReference(slot);
       },
       ioStatusReferenceType},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readOneNode(c.write, c.read), c.status);
  }
}

TEST(ioPacketsFailures, WriterRefusesMisuseAndDanglingReferences)
{
  Node n, ghost;
  struct Case {
    const char* name;
    std::function<void(ioWriteContext&)> write;
    int status;
  };
  Case cases[] = {
      {"value outside a packet", [](ioWriteContext& w) { w.writeInt32(1); }, ioStatusMisuse},
      {"end without start", [](ioWriteContext& w) { w.endSubPacket(); }, ioStatusMisuse},
      {"chunk outside a sub-packet",
       [&](ioWriteContext& w) {
         w.startPacket("test.node", &n);
         w.startChunk();
       },
       ioStatusMisuse},
      {"one object, two packets",
       [&](ioWriteContext& w) {
         w.startPacket("test.node", &n);
         w.endPacket();
         w.startPacket("test.node", &n);
       },
       ioStatusMisuse},
      {"a reference to an object never written",
       [&](ioWriteContext& w) {
         w.startPacket("test.node", &n);
         w.writeReference(&ghost);
         w.endPacket();
       },
       ioStatusDanglingReference},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(writeWith(3, c.write).status, c.status);
  }
  EXPECT_EQ(ioWriteContextAlloc(*std::make_unique<ioBufferedStreamOutput>(), 2,
                                *std::make_unique<ioSimplePacketRegistry>(false)),
            nullptr);
}

TEST(ioPacketsFailures, NotAPacketStreamGivesNoContext)
{
  for (std::string bytes : {std::string(), std::string("QPKS"), std::string("QPKX\x01\x03\x00", 7),
                            std::string("QPKS\x02\x03\x00", 7), std::string("QPKS\x01\x03\xff\xff\xff\xff\x0f", 11)}) {
    iotest::ByteSource source(bytes);
    ioBufferedStreamInput in;
    in.open(source);
    ioSimplePacketRegistry registry(true);
    EXPECT_EQ(ioReadContextAlloc(in, registry), nullptr);
  }
}

// Reads ahead of the data cost at most the read-ahead step: a source that
// hands out one byte at a time and notes the heap in use whenever the
// reader asks it for more.
class HeapWatchingSource : public iotest::ByteSource {
public:
  explicit HeapWatchingSource(std::string data) : ByteSource(std::move(data)), start_(inUse()) {}
  zeUtil::Error read(void* buffer, std::size_t size, std::size_t& done) override
  {
    peak_ = std::max(peak_, inUse());
    return ByteSource::read(buffer, std::min<std::size_t>(size, 1), done);
  }
  std::size_t grownBy() const { return peak_ > start_ ? peak_ - start_ : 0; }

private:
  static std::size_t inUse()
  {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  }
  std::size_t start_, peak_ = 0;
};

TEST(ioPacketsFailures, ClaimedLengthsAllocateNoMoreThanTheBytesThere)
{
  using namespace std::string_literals;
  const std::string giB = "\x80\x80\x80\x80\x04"s;  // varint 2^30
  const std::string named = "QPKS\x01\x01\x00"s;
  // A packet of type "test.node", id 1, whose body claims 4 GiB.
  const std::string node = named + "\x01\x00\x09test.node\x01\xff\xff\xff\xff"s;
  struct Case {
    const char* name;
    std::string bytes;
    std::function<void(ioReadContext&)> read;
    int status;  // -1: no context
  };
  const Case cases[] = {
      {"a type name of the table", "QPKS\x01\x03\x01"s + giB + "abc", nullptr, -1},
      {"a type name in a packet", named + "\x01\x00"s + giB + "abc", nullptr, ioStatusBadFormat},
      {"a string", node + "\x09" + giB + "abc",
       [](ioReadContext& r) {
         zeString::CString text;
         EXPECT_FALSE(r.readCString(text));
       },
       ioStatusStreamError},
      {"doubles", node + "\x08\x80\x80\x80\x40"s + "abcdefgh",
       [](ioReadContext& r) {
         ze::vector<double> values;
         EXPECT_FALSE(r.readDoubleArray(values));
       },
       ioStatusStreamError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeapWatchingSource source(c.bytes);
    ioBufferedStreamInput in;
    in.open(source);
    ioSimplePacketRegistry registry(true);
    auto context = ioReadContextAlloc(in, registry);
    if (context) {
      ioClientReadContext client(*context);
      registry.supportedType(ioSimplePacketType("test.node", [&](ioClientReadContext& r) { c.read(r.context()); }));
      EXPECT_FALSE(context->readFile(client));
    }
    EXPECT_EQ(context ? context->getStatus() : -1, c.status);
    EXPECT_LT(source.grownBy(), std::size_t(16) << 20);
  }
}

}  // namespace

namespace {

// A read context over bytes written by writeWith, with an empty registry
// for the test's own types.
struct OpenedRead {
  explicit OpenedRead(const std::string& bytes) : source(bytes)
  {
    in.open(source);
    in.checksum(true);
    in.compress(true);
    context = ioReadContextAlloc(in, registry);
  }
  ioSimplePacketRegistry registry{true};
  iotest::ByteSource source;
  ioBufferedStreamInput in;
  std::unique_ptr<ioReadContext> context;
};

// Reads every "test.node" packet with readReferencePair (next, owner) and
// declareObject, noting which links of the nodes read before were filled
// when each packet was met.
struct DeclaringRead : OpenedRead {
  explicit DeclaringRead(const std::string& bytes, bool refuseSecond = false) : OpenedRead(bytes)
  {
    if (!context) return;
    ioClientReadContext client(*context);
    registry.supportedType(ioSimplePacketType("test.node", [&](ioClientReadContext& c) {
      ioReadContext& r = c.context();
      std::string seen;
      for (const auto& n : nodes) seen += n->next ? 'n' : '-';
      seenOnEntry.push_back(seen);
      nodes.push_back(std::make_unique<Node>());
      Node& n = *nodes.back();
      r.startSubPacket();
      r.readInt32(n.value);
      zeString::CString name;
      r.readCString(name);
      r.readDoubleArray(n.data);
      r.readReferencePair(n.next, n.owner);
      r.endSubPacket();
      if (refuseSecond && nodes.size() == 2) {
        r.refuse();
        return;
      }
      r.declareObject(&n);
    }));
    context->readFile(client);
    status = context->getStatus();
  }
  std::vector<std::unique_ptr<Node>> nodes;
  std::vector<std::string> seenOnEntry;
  int status = -1;
};

Written threeNodeRing(Node (&ring)[3])
{
  for (int k = 0; k < 3; ++k) {
    ring[k].value = k + 1;
    ring[k].next = &ring[(k + 1) % 3];
    ring[k].owner = &ring[(k + 2) % 3];  // the previous member
  }
  return writeWith(3, [&](ioWriteContext& w) {
    for (const Node& n : ring) writeNode(w, n, {}, false);
  });
}

}  // namespace

TEST(ioPacketsRefs, DeclaredObjectsFillWaitingSlotsAtOnce)
{
  Node ring[3];
  Written file = threeNodeRing(ring);
  ASSERT_EQ(file.status, ioStatusOK);
  DeclaringRead back(file.bytes);
  ASSERT_EQ(back.status, ioStatusOK);
  ASSERT_EQ(back.nodes.size(), 3u);
  // Node 1's next (node 2) was filled as soon as node 2 was declared, before
  // node 3's packet was read; node 3's next points back and resolves at once.
  EXPECT_EQ(back.seenOnEntry, (std::vector<std::string>{"", "-", "n-"}));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(back.nodes[k]->next, back.nodes[(k + 1) % 3].get()) << k;
    EXPECT_EQ(back.nodes[k]->owner, back.nodes[(k + 2) % 3].get()) << k;
  }
}

TEST(ioPacketsRefs, RefusedPacketEndsTheReadWithoutFillingSlots)
{
  Node ring[3];
  Written file = threeNodeRing(ring);
  DeclaringRead back(file.bytes, true);
  EXPECT_EQ(back.status, ioStatusRefusedValue);
  // The third packet is never read and no waiting slot is written.
  ASSERT_EQ(back.nodes.size(), 2u);
  EXPECT_EQ(back.nodes[0]->next, nullptr);
  EXPECT_EQ(back.nodes[1]->next, nullptr);
  EXPECT_STREQ(ioStatusText(ioStatusRefusedValue), "a packet holds values its reader refused");
}

namespace {

// C records sharing a leading header, as the kernel's records do.
struct Header {
  int id;
};
struct Record {
  int id;
  double value;
};

}  // namespace

TEST(ioPacketsRefs, HeaderSlotsAndUntypedSlots)
{
  Record rec{7, 2.5};
  Node node;
  struct Case {
    const char* name;
    bool referToRecord;
    bool asRecord;  // readReferenceAs<Record> (else an untyped slot)
    int status;
  };
  const Case cases[] = {
      {"record into its header slot", true, true, ioStatusOK},
      {"another object into a header slot", false, true, ioStatusReferenceType},
      {"record into an untyped slot", true, false, ioStatusOK},
      {"another object into an untyped slot", false, false, ioStatusOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Written file = writeWith(3, [&](ioWriteContext& w) {
      w.startPacket("test.record", &rec);
      w.writeInt32(rec.id);
      w.writeDouble(rec.value);
      w.endPacket();
      w.startPacket("test.node", &node);
      w.startSubPacket();
      if (c.referToRecord)
        w.writeReference(&rec);
      else
        w.writeReference(&node);  // itself: resolved when it is bound
      w.endSubPacket();
      w.endPacket();
    });
    ASSERT_EQ(file.status, ioStatusOK);
    OpenedRead opened(file.bytes);
    ASSERT_TRUE(opened.context);
    ioReadContext* context = opened.context.get();
    ioSimplePacketRegistry& registry = opened.registry;
    ioClientReadContext client(*context);
    Record readRec{};
    Node readNode;
    Header* header = nullptr;
    void* untyped = nullptr;
    registry.supportedType(ioSimplePacketType("test.record", [&](ioClientReadContext& cl) {
      cl.context().readInt32(readRec.id);
      cl.context().readDouble(readRec.value);
      cl.context().declareObject(&readRec);
    }));
    registry.supportedType(ioSimplePacketType("test.node", [&](ioClientReadContext& cl) {
      ioReadContext& r = cl.context();
      r.startSubPacket();
      if (c.asRecord)
        r.readReferenceAs<Record>(header);
      else
        r.readReference(untyped);
      r.endSubPacket();
      r.declareObject(&readNode);
    }));
    context->readFile(client);
    EXPECT_EQ(context->getStatus(), c.status);
    if (c.status != ioStatusOK) continue;
    if (c.asRecord) {
      ASSERT_EQ(static_cast<void*>(header), static_cast<void*>(&readRec));
      EXPECT_EQ(header->id, 7);
    } else {
      EXPECT_EQ(untyped, c.referToRecord ? static_cast<void*>(&readRec) : static_cast<void*>(&readNode));
    }
  }
}

TEST(ioPacketsRefs, EarlierReferencesNeverWait)
{
  static const Record earlier{1, 1.0}, later{2, 2.0}, unknown{3, 3.0};
  static const Node holder;
  struct Case {
    const char* name;
    const void* target;
    int status;
    bool filled;
  };
  const Case cases[] = {
      {"a packet read before", &earlier, ioStatusOK, true},
      {"a packet of an unknown type", &unknown, ioStatusOK, false},
      {"a packet read after", &later, ioStatusUnresolvedReference, false},
      {"the enclosing packet", &holder, ioStatusUnresolvedReference, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Written file = writeWith(3, [&](ioWriteContext& w) {
      for (const Record* rec : {&earlier, &unknown}) {
        w.startPacket(rec == &unknown ? "test.unknown" : "test.record", rec);
        w.writeInt32(rec->id);
        w.endPacket();
      }
      w.startPacket("test.node", &holder);
      w.writeReference(c.target);
      w.endPacket();
      w.startPacket("test.record", &later);
      w.writeInt32(later.id);
      w.endPacket();
    });
    ASSERT_EQ(file.status, ioStatusOK);
    OpenedRead opened(file.bytes);
    ASSERT_TRUE(opened.context);
    ioReadContext* context = opened.context.get();
    ioSimplePacketRegistry& registry = opened.registry;
    ioClientReadContext client(*context);
    std::vector<std::unique_ptr<Record>> records;
    const Record* slot = &earlier;  // overwritten by the read
    bool filledAtOnce = false;
    Node readHolder;
    registry.supportedType(ioSimplePacketType("test.record", [&](ioClientReadContext& cl) {
      records.push_back(std::make_unique<Record>());
      cl.context().readInt32(records.back()->id);
      cl.context().declareObject(records.back().get());
    }));
    registry.supportedType(ioSimplePacketType("test.node", [&](ioClientReadContext& cl) {
      Record* read = nullptr;
      cl.context().readEarlierReference(read);
      slot = read;
      filledAtOnce = read != nullptr;
      cl.context().declareObject(&readHolder);
    }));
    context->readFile(client);
    EXPECT_EQ(context->getStatus(), c.status);
    EXPECT_EQ(filledAtOnce, c.filled);
    if (c.filled) {
      EXPECT_EQ(slot->id, 1);
    }
  }
}
