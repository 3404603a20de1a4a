#pragma once
// Broadcaster messages of the document model.
//
// voDMD::RegisterClassesMsg: sent by the shell once per class registry; its
// handlers add their classes to registry().
// voDMD::NewDocumentMsg: sent by the shell after it made a document.
// voDMD::DocumentRestoredMsg: sent by the shell after a document was
// restored from a file.
// All are values built by the sender for one broadcast.

#include "corekit/broadcaster.h"

namespace voDMD {

class ClassRegistry;
class Document;

class RegisterClassesMsg : public voSupport::Broadcaster::Message {
public:
  explicit RegisterClassesMsg(ClassRegistry& registry) : registry_(&registry) {}
  RegisterClassesMsg(const RegisterClassesMsg&) = default;
  ~RegisterClassesMsg() override = default;

  ClassRegistry& registry() const noexcept { return *registry_; }

private:
  ClassRegistry* registry_;
};

// The two document announcements share their form; the tag keeps their
// types (and so their subscribers) apart.
template <class Tag>
class DocumentMsg : public voSupport::Broadcaster::Message {
public:
  explicit DocumentMsg(Document& document) : document_(&document) {}
  DocumentMsg(const DocumentMsg&) = default;
  ~DocumentMsg() override = default;

  Document& document() const noexcept { return *document_; }

private:
  Document* document_;
};

using NewDocumentMsg = DocumentMsg<struct NewDocumentTag>;
using DocumentRestoredMsg = DocumentMsg<struct DocumentRestoredTag>;

}  // namespace voDMD
