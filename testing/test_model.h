/*
 * Saving runs from saveFile through DocWriter to Doc::writePF, which writes each part as an object
 * and then a reference to it; loading runs back through the readPF methods. Module supplies the
 * type registrations for both directions and takes ownership of what a read creates, so loaded
 * objects are found in its lists and not in a return value. Each readPF must take its fields in
 * the order its writePF wrote them.
 */
#pragma once
// A small document model stored through packets: a document holding parts
// (written nested in the document's packet), parts linking each other, and
// a module that registers both types on every read and write.

#include "testing/packet_test_support.h"

#include <vector>

namespace pftest {

struct Part {
  Part() = default;
  explicit Part(voPF::ReadInterface& ri) : manager(ri.txnMgr()) {}
  virtual ~Part() = default;

  void writePF(voPF::WriteInterface& wi) const
  {
    ioWriteContext& w = wi.context();
    w.writeInt32(id);
    w.writeDoubles(values.data(), values.size());
    w.writeReference(link);
    // visible sits in a chunk of its own, so a packet without that chunk still reads and leaves
    // the default, true.
    w.startChunk();
    w.writeBool(visible);
  }
  void readPF(voPF::ReadInterface& ri)
  {
    ioReadContext& r = ri.context();
    r.readInt32(id);
    r.readDoubleArray(values);
    // The linked part's packet may come later, as with the first part of Sample, so link must not
    // be followed in here.
    r.readReference(link);
    if (r.nextChunk()) r.readBool(visible);
  }
  // prepared is null until Module::keep sets it, so this may run only once the part has been
  // reported as read.
  void prepare() { prepared->push_back(id); }

  int id = 0;
  std::vector<double> values;
  Part* link = nullptr;
  bool visible = true;
  voTXN::Manager* manager = nullptr;
  std::vector<int>* prepared = nullptr;
};

struct Doc {
  Doc() = default;
  explicit Doc(voPF::ReadInterface&) {}

  void writePF(voPF::WriteInterface& wi) const
  {
    ioWriteContext& w = wi.context();
    w.startSubPacket();
    w.writeInt32(static_cast<std::int32_t>(parts.size()));
    for (const Part* p : parts) {
      // A part listed twice is written as an object once; the second entry adds just a reference.
      if (!w.isReferenceDefined(p)) wi.registry()->writeObject(p, wi);
      w.writeReference(p);
    }
    w.endSubPacket();
    w.writeString(title.c_str());
  }
  void readPF(voPF::ReadInterface& ri)
  {
    ioReadContext& r = ri.context();
    std::int32_t count = 0;
    r.startSubPacket();
    // Each part takes at least its reference: two bytes.
    if (r.readCount(count, 2)) {
      // Sized in one go, so the slots do not move while references are read into them. If the
      // count is refused, the list is left alone and the title is still read.
      parts.assign(static_cast<std::size_t>(count), nullptr);
      for (Part*& p : parts) r.readReference(p);
    }
    r.endSubPacket();
    zeString::CString text;
    r.readCString(text);
    title = text.str();
  }

  std::vector<Part*> parts;
  std::string title;
};

// Registers the model's types and keeps every object a read makes.
class Module {
public:
  explicit Module(voSupport::Broadcaster& broadcaster)
  {
    // The handler captures this, so the module must stay at its address while the broadcaster can
    // send.
    broadcaster.connect<voPF::RegisterPacketsMsg>([this](voPF::RegisterPacketsMsg& m) { onRegister(m); }, 0);
  }

  void onRegister(voPF::RegisterPacketsMsg& m)
  {
    sawWriting.push_back(m.isWriting());
    // True when exactly one of the two interfaces is set.
    sawInterfaces.push_back((m.ri() != nullptr) != (m.wi() != nullptr));
    m.registry().addType<Doc>("test.doc", &Doc::readPF, &Doc::writePF);
    m.registry().addType<Part>("test.part", &Part::readPF, &Part::writePF, &Part::prepare);
    if (!m.isWriting()) {
      m.registry().objectReadSignal().connect([this](ze::TypeInfo type, void* object) { keep(type, object); });
      if (extraRegistration) extraRegistration(m);
    }
  }

  void keep(ze::TypeInfo type, void* object)
  {
    // The cast from void* is valid only for the exact type, so the type is compared first. Objects
    // of other types are not taken over here.
    if (type == ze::TypeInfo(typeid(Doc))) {
      docs.emplace_back(static_cast<Doc*>(object));
    } else if (type == ze::TypeInfo(typeid(Part))) {
      parts.emplace_back(static_cast<Part*>(object));
      parts.back()->prepared = &prepared;
    }
  }

  std::vector<bool> sawWriting;
  std::vector<bool> sawInterfaces;
  std::vector<std::unique_ptr<Doc>> docs;
  std::vector<std::unique_ptr<Part>> parts;
  std::vector<int> prepared;
  std::function<void(voPF::RegisterPacketsMsg&)> extraRegistration;
};

class DocWriter : public voPF::Writer {
public:
  explicit DocWriter(const Doc& doc) : doc_(doc) {}
  void onWrite(voPF::WriteInterface& wi) override { wi.registry()->writeObject(&doc_, wi); }

private:
  // Kept by reference, so the document must outlive the writer.
  const Doc& doc_;
};

// Three parts: a forward link, a backward link, a link to itself.
struct Sample {
  // The parts hold 0, 1000 and 2000 values, so both an empty and a long array are covered. The
  // links and doc.parts point into this very object, so a copy would still refer to the original's
  // parts.
  Sample()
  {
    for (int i = 0; i < 3; ++i) {
      parts[i].id = 10 + i;
      parts[i].values.assign(static_cast<std::size_t>(i * 1000), 0.5 * i);
      doc.parts.push_back(&parts[i]);
    }
    parts[0].link = &parts[2];
    parts[1].link = &parts[0];
    parts[2].link = &parts[2];
    parts[1].visible = false;
    doc.title = "sample";
  }
  Part parts[3];
  Doc doc;
};

inline voPF::Header savingHeader()
{
  voPF::Header header;
  header.initialize(testImage(4, 4), true);
  return header;
}

// A header like savingHeader's but with both flags off.
inline voPF::Header plainHeader()
{
  voPF::Header saving = savingHeader();
  ByteSink sink;
  ioBufferedStreamOutput out;
  out.open(sink);
  saving.write(out);
  out.close();
  std::string bytes = sink.bytes;
  // The two flags are the last two bytes of the written header, so they are cleared there and the
  // header is read back.
  bytes[bytes.size() - 1] = bytes[bytes.size() - 2] = 0;
  ByteSource source(bytes);
  ioBufferedStreamInput in;
  in.open(source);
  voPF::Header plain;
  plain.initialize(in);
  return plain;
}

inline std::string saveFile(const voPF::Header& header, const Doc& doc, bool flag = true, bool* result = nullptr)
{
  ByteSink sink;
  ioBufferedStreamOutput out;
  out.open(sink);
  DocWriter writer(doc);
  bool ok = voPF::write(out, header, writer, flag);
  // Closed before the bytes are taken, as the stream is buffered. The bytes are returned even when
  // the write reports failure, which shows only in result.
  out.close();
  if (result) *result = ok;
  return sink.bytes;
}

inline bool loadFile(const std::string& bytes, voPF::Header& header, voTXN::Manager& manager)
{
  ByteSource source(bytes);
  ioBufferedStreamInput in;
  in.open(source);
  voPF::Reader reader;
  return voPF::read(in, header, manager, reader);
}

}  // namespace pftest
