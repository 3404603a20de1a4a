#include "docmodel/core/document_file.h"

#include "corekit/broadcaster.h"
#include "corekit/call_info.h"
#include "docmodel/core/attribute.h"
#include "docmodel/core/core_packets.h"
#include "docmodel/core/document.h"
#include "docmodel/core/material_data.h"
#include "docmodel/core/object.h"
#include "packetio/packet_file.h"
#include "packetio/packet_registry.h"
#include "platform/histkit/manager.h"
#include "platform/basekit/filename.h"
#include "platform/geomkit/packet_file.h"
#include "platform/imagekit/packet_file.h"
#include "txnkit/manager.h"

#include <algorithm>
#include <memory>
#include <typeinfo>

namespace voDMD {

namespace {

using PacketsSignal = zeRTB::Signal<voPF::RegisterPacketsMsg&>;

PacketsSignal& packetsSignal()
{
  return voSupport::ci().find<voSupport::Broadcaster>()->signalFor<voPF::RegisterPacketsMsg>(0).signal;
}

class WriterImpl : public voPF::Writer {
public:
  explicit WriterImpl(const Document& document) : document_(document)
  {
    addCallback(packetsSignal(), [this](voPF::RegisterPacketsMsg& m) { onRegister(m); });
  }

  void onWrite(voPF::WriteInterface& wi) override
  {
    if (WriteInterface* dmd = dmdInterface(wi)) dmd->writeDocument(&document_);
  }

private:
  void onRegister(voPF::RegisterPacketsMsg& m)
  {
    if (!m.isWriting()) return;
    zeGeom::packetFile::registerTypes(m.registry().registry(), nullptr);
    zeImage::packetFile::registerTypes(m.registry().registry(), nullptr);
    m.wi()->addInterface(std::make_unique<WriteInterface>(*m.wi()));
  }

  const Document& document_;
};

class ReaderImpl : public voPF::Reader {
public:
  // Without a manager the reader makes its own, with recording off.
  explicit ReaderImpl(voTXN::Manager* manager) : manager_(manager), ownsManager_(!manager)
  {
    if (!manager_) {
      manager_ = new voTXN::Manager;
      manager_->ref();
      manager_->enable(false);
    }
    addCallback(packetsSignal(), [this](voPF::RegisterPacketsMsg& m) { onRegister(m); });
  }
  ReaderImpl(const ReaderImpl&) = delete;
  ReaderImpl& operator=(const ReaderImpl&) = delete;
  ~ReaderImpl() override
  {
    if (document_) document_->destroy();
    if (ownsManager_) manager_->unref();
  }

  voTXN::Manager& manager() const noexcept { return *manager_; }
  bool refused() const noexcept { return record_->refused; }

  // Settles the material data records and the history managers the read
  // made; a shading data left without its default record, or a history
  // without its manager, refuses the file.
  void settleRecords()
  {
    if (!settleRecordsAfterRead(*record_)) record_->refused = true;
    if (!settleHistoriesAfterRead(*record_)) record_->refused = true;
  }

  // Settles what the read made and ends all but the document kept (the
  // last one read, when `keep`).
  void settle(bool keep)
  {
    const auto& documents = record_->documents;
    Document* kept = keep && !documents.empty() ? documents.back() : nullptr;
    // Rings first: a damaged or unfinished file may leave any of them broken.
    Attribute::settleRingsAfterRead(record_->attributes);
    for (Document* document : documents) document->settleAfterRead();
    for (Object* object : record_->objects) object->settleAfterRead();
    for (MaterialData* data : record_->materialData) data->settleAfterRead();
    for (Attribute* attribute : record_->attributes) attribute->settleReferencesAfterRead();
    endUnheld(kept);
    document_ = kept;
  }

  Document* takeDocument()
  {
    Document* document = document_;
    document_ = nullptr;
    return document;
  }
  voTXN::Manager* takeManager()
  {
    ownsManager_ = false;
    return manager_;
  }

private:
  void onRegister(voPF::RegisterPacketsMsg& m)
  {
    if (m.isWriting()) return;
    voPF::ReadInterface& ri = *m.ri();
    ioSimplePacketRegistry& io = m.registry().registry();
    geometry_ = std::make_unique<zeGeom::packetFile::ReadInterface>(ri.context());
    zeGeom::packetFile::registerTypes(io, geometry_.get());
    images_ = std::make_unique<zeImage::packetFile::ReadInterface>(ri.context());
    zeImage::packetFile::registerTypes(io, images_.get());
    ri.addInterface(std::make_unique<ReadInterface>(ri, geometry_.get(), images_.get(), *manager_, record_));
    // The history module reads its own packets; the reader notes them so
    // that those no history keeps do not outlive the read.
    addCallback(m.registry().objectReadSignal(), [record = record_](ze::TypeInfo type, void* object) {
      if (type == ze::TypeInfo(typeid(voHST::Manager))) record->historyManagers.push_back(static_cast<voHST::Manager*>(object));
    });
  }

  // Ends every object and attribute read that `kept` does not hold (with
  // the other documents), so a damaged file leaves nothing behind.
  void endUnheld(Document* kept)
  {
    ze::vector<Object*> held;
    if (kept) held.assign(kept->getObjects().begin(), kept->getObjects().end());
    const auto isHeld = [&](const Object* o) { return std::find(held.begin(), held.end(), o) != held.end(); };
    ze::vector<Attribute*> owned;
    for (Object* object : record_->objects)
      owned.insert(owned.end(), object->getAttributes().begin(), object->getAttributes().end());
    for (Attribute* attribute : record_->attributes)
      if (std::find(owned.begin(), owned.end(), attribute) == owned.end()) attribute->txnDestroy();
    for (Document* document : record_->documents)
      if (document != kept) {
        for (Object* object : document->getObjects()) held.push_back(object);
        document->destroy();
      }
    for (Object* object : record_->objects)
      if (!isHeld(object)) object->txnDestroy();
  }

  voTXN::Manager* manager_;
  bool ownsManager_;
  std::unique_ptr<zeGeom::packetFile::ReadInterface> geometry_;
  std::unique_ptr<zeImage::packetFile::ReadInterface> images_;
  std::shared_ptr<ReadRecord> record_ = std::make_shared<ReadRecord>();
  Document* document_ = nullptr;
};

// Reads the file into `reader`; true when it read whole and holds a usable
// document.
bool readInto(ReaderImpl& reader, voPF::Header& header, const zeString::IString& fileName)
{
  ioBufferedStreamInput input;
  if (!input.openFile(zeOS::Filename(fileName))) return false;
  const bool read = voPF::read(input, header, reader.manager(), reader);
  input.close();
  reader.settleRecords();
  const bool usable = read && !reader.refused();
  reader.settle(usable);
  return usable;
}

}  // namespace

bool save(Document& document, const voPF::Header& header, const zeString::IString& fileName)
{
  if (!header.isInitialized()) return false;
  ioBufferedStreamOutput output;
  if (!output.openFile(zeOS::Filename(fileName))) return false;
  WriterImpl writer(document);
  const bool written = voPF::write(output, header, writer, true);
  return output.close() && written;
}

bool restore(voTXN::Manager*& manager, Document*& document, voPF::Header& header, const zeString::IString& fileName)
{
  manager = nullptr;
  document = nullptr;
  ReaderImpl reader(nullptr);
  if (!readInto(reader, header, fileName)) return false;
  Document* read = reader.takeDocument();
  if (!read) return false;
  document = read;
  manager = reader.takeManager();
  return true;
}

bool import(voTXN::Manager& manager, Document& document, voPF::Header& header, const zeString::IString& fileName)
{
  ReaderImpl reader(&manager);
  if (!readInto(reader, header, fileName)) return false;
  Document* read = reader.takeDocument();
  if (!read) return false;
  document.merge(*read);
  read->destroy();
  return true;
}

bool readHeader(voPF::Header& header, const zeString::IString& fileName)
{
  ioBufferedStreamInput input;
  if (!input.openFile(zeOS::Filename(fileName))) return false;
  const bool ok = header.initialize(input);
  input.close();
  return ok;
}

}  // namespace voDMD
