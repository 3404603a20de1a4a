#include "platform/appshell/session.h"

#include "corekit/broadcaster.h"
#include "corekit/cache_manager.h"
#include "corekit/call_info.h"
#include "docmodel/alg/startup.h"
#include "docmodel/core/attribute.h"
#include "docmodel/core/class_registry.h"
#include "docmodel/core/document.h"
#include "docmodel/core/document_file.h"
#include "docmodel/core/messages.h"
#include "docmodel/core/object.h"
#include "docmodel/core/startup.h"
#include "docmodel/core/txn_manager.h"
#include "platform/reskit/image_io.h"
#include "platform/reskit/resource_loader.h"

#include <filesystem>
#include <typeinfo>

namespace voQUI {

namespace {

zeString::IString pageFolderOr(const zeString::IString& folder)
{
  if (!folder.isEmpty()) return folder;
  return zeString::IString(std::filesystem::temp_directory_path().string().c_str());
}

}  // namespace

Session::Session(const zeString::IString& pageFileFolder)
    : callInfo_(std::make_unique<voSupport::CallInfo>()),
      broadcaster_(std::make_unique<voSupport::Broadcaster>()),
      cache_(std::make_unique<zeKRCache::Manager>(pageFolderOr(pageFileFolder))),
      manager_(new voTXN::Manager),
      dmdTxnManager_(std::make_unique<voDMD::TxnManager>(*manager_)),
      dmaTxnManager_(std::make_unique<voDMA::TxnManager>(*manager_)),
      registry_(std::make_unique<voDMD::ClassRegistry>()),
      imageIO_(std::make_unique<voRES::ImageIO>()),
      loader_(std::make_unique<voRES::Loader>())
{
  voSupport::setCallInfoFunc([info = callInfo_.get()]() -> const voSupport::CallInfo& { return *info; });
  zeKRCache::setCacheManagerFunc([cache = cache_.get()] { return cache; });
  registerServices();
  // The algorithm module starts the history module and the document model
  // before itself, and subscribes to the document messages.
  voDMA::initialize();
  voDMD::RegisterClassesMsg registerClasses(*registry_);
  broadcaster_->broadcast(registerClasses);
  voRES::ReadResourceFilesMsg readResources(*loader_);
  broadcaster_->broadcast(readResources);
  resetHistory();
}

Session::~Session()
{
  closeDocument();
  steps_.clear();
  manager_->clear();
  zeKRCache::setCacheManagerFunc({});
  voSupport::setCallInfoFunc({});
}

void Session::registerServices()
{
  voSupport::CallInfo& ci = *callInfo_;
  ci.clearInterfaces();
  ci.add(broadcaster_.get());
  ci.add(registry_.get());
  ci.add(dmdTxnManager_.get());
  ci.add(dmaTxnManager_.get());
  ci.add(imageIO_.get());
  ci.add(loader_.get());
  if (!document_) return;
  ci.add(document_);
  // The camera attribute is offered under its own type, which only the
  // camera class knows.
  voDMD::Object* camera = document_->getCameraObject();
  if (camera && !camera->getAttributes().empty()) {
    voDMD::Attribute* attribute = camera->getPrimaryAttribute();
    ci.addInterface(typeid(*attribute), dynamic_cast<void*>(attribute));
  }
}

void Session::resetHistory()
{
  steps_.clear();
  steps_.push_back(manager_->getCurrentState());
  at_ = 0;
}

voDMD::Document& Session::newDocument()
{
  closeDocument();
  transaction([this] { document_ = voDMD::Document::create(*manager_); });
  resetHistory();
  registerServices();
  voDMD::NewDocumentMsg announce(*document_);
  broadcaster_->broadcast(announce);
  return *document_;
}

bool Session::openDocument(const zeString::IString& fileName)
{
  voTXN::Manager* restoredManager = nullptr;
  voDMD::Document* restored = nullptr;
  voPF::Header header;
  if (!voDMD::restore(restoredManager, restored, header, fileName)) return false;
  closeDocument();
  adoptManager(*restoredManager);
  restoredManager->unref();  // restore's reference; the session holds its own now
  manager_->enable(true);
  document_ = restored;
  resetHistory();
  registerServices();
  // Handlers may complete the restored document (a pipeline recomputes its
  // results); that belongs to the restore, so the undo history starts after it.
  voDMD::DocumentRestoredMsg announce(*document_);
  transaction([&] { broadcaster_->broadcast(announce); });
  resetHistory();
  return true;
}

// The holders in the locator tell new objects which manager they belong
// to, so they follow the manager.
void Session::adoptManager(voTXN::Manager& manager)
{
  manager_ = ze::Reference<voTXN::Manager>(&manager);
  dmdTxnManager_ = std::make_unique<voDMD::TxnManager>(manager);
  dmaTxnManager_ = std::make_unique<voDMA::TxnManager>(manager);
}

void Session::closeDocument()
{
  while (manager_->isTransactionOpen()) manager_->abortTransaction();
  if (document_) {
    manager_->startTransaction();
    document_->destroy();
    manager_->commitTransaction();
    document_ = nullptr;
  }
  // Nothing of the closed document may come back: the manager lets go of it.
  steps_.clear();
  manager_->clear();
  resetHistory();
  registerServices();
}

void Session::startTransaction() { manager_->startTransaction(); }

void Session::commitTransaction()
{
  voTXN::StateRef state = manager_->commitTransaction();
  if (!state) return;  // a nested level, or recording is off
  steps_.resize(at_ + 1);
  steps_.push_back(std::move(state));
  at_ = steps_.size() - 1;
}

void Session::abortTransaction() { manager_->abortTransaction(); }

bool Session::undo()
{
  if (!canUndo()) return false;
  manager_->rollToState(steps_[--at_]);
  return true;
}

bool Session::redo()
{
  if (!canRedo()) return false;
  manager_->rollToState(steps_[++at_]);
  return true;
}

}  // namespace voQUI
