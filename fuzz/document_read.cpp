// Documents from outside, through the packet layer: restored and saved
// again, then imported into the open document.
#include "docmodel/core/document.h"
#include "docmodel/core/document_file.h"
#include "fuzz/fuzz_input.h"
#include "platform/appshell/session.h"
#include "platform/histkit/history_module.h"
#include "txnkit/manager.h"

namespace {

voQUI::Session& session()
{
  static voQUI::Session* session = [] {
    auto* made = new voQUI::Session;
    voHST::initialize();
    made->newDocument();
    return made;
  }();
  return *session;
}

void restore_and_save(const zeString::IString& file, const zeString::IString& copy)
{
  voTXN::Manager* manager = nullptr;
  voDMD::Document* document = nullptr;
  voPF::Header header;
  if (voDMD::restore(manager, document, header, file))
    voDMD::save(*document, header, copy);
  if (document)
    document->destroy();
  if (manager)
    manager->unref();
}

void import_into_open_document(const zeString::IString& file)
{
  voQUI::Session& s = session();
  voPF::Header header;
  s.transaction([&] { voDMD::import(s.txnManager(), *s.document(), header, file); });
  s.newDocument();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  session();
  const std::string& path = quillon::fuzz::input_file(data, size, ".qdoc");
  const std::string& copy = quillon::fuzz::input_file(nullptr, 0, ".copy.qdoc");
  restore_and_save(zeString::IString(path.c_str()), zeString::IString(copy.c_str()));
  import_into_open_document(zeString::IString(path.c_str()));
  return 0;
}
