#pragma once
// What the document targets share: the session they read into (made once,
// with the history module started and a document open), and a restore of a
// file that hands the document read to a callback and then destroys it.

#include "docmodel/core/document.h"
#include "docmodel/core/document_file.h"
#include "platform/appshell/session.h"
#include "platform/histkit/history_module.h"
#include "txnkit/manager.h"

namespace quillon::fuzz {

inline voQUI::Session& document_session()
{
  static voQUI::Session* session = [] {
    auto* made = new voQUI::Session;
    voHST::initialize();
    made->newDocument();
    return made;
  }();
  return *session;
}

// Restores file; when a document comes back, runs read(document, header).
template <class Read>
void with_restored(const zeString::IString& file, Read&& read)
{
  voTXN::Manager* manager = nullptr;
  voDMD::Document* document = nullptr;
  voPF::Header header;
  if (voDMD::restore(manager, document, header, file))
    read(*document, header);
  if (document)
    document->destroy();
  if (manager)
    manager->unref();
}

}  // namespace quillon::fuzz
