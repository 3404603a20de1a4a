#pragma once
// voQUI::Session: what the shell sets up for the libraries, as one object.
// The command-line shell runs inside one, and library tests use it as their
// fixture.

#include "platform/basekit/containers.h"
#include "platform/basekit/istring.h"
#include "platform/basekit/reference.h"
#include "txnkit/manager.h"

#include <cstddef>
#include <memory>
#include <utility>

namespace voSupport {
class Broadcaster;
class CallInfo;
}  // namespace voSupport
namespace voRES {
class ImageIO;
class Loader;
}  // namespace voRES
namespace voDMD {
class ClassRegistry;
class Document;
class TxnManager;
}  // namespace voDMD
namespace voDMA {
class TxnManager;
}
namespace zeKRCache {
class Manager;
}

namespace voQUI {

// Only one session may exist at a time (the getters are process-wide).
// Single-threaded.
class Session {
public:
  // Makes the process's voSupport::CallInfo and installs its getter, makes the
  // broadcaster, the class registry, the transaction manager with its two
  // holders (voDMD::TxnManager, voDMA::TxnManager) and the key/resource cache
  // manager (whose getter it installs) and the PNG image codec
  // (voRES::ImageIO), and registers them in the locator, starts the algorithm
  // module (voDMA::initialize, which starts the history module and the
  // document model first and subscribes to voDMD::DocumentRestoredMsg), and
  // broadcasts voDMD::RegisterClassesMsg with its registry, which then holds
  // the core classes (tests may replace them by name); then it broadcasts
  // voRES::ReadResourceFilesMsg with its resource loader (voRES::Loader, also
  // in the locator, reading the default resource tree; resourceLoader() points
  // it elsewhere). The cache pages out into `pageFileFolder` (the system's
  // temporary folder when empty).
  explicit Session(const zeString::IString& pageFileFolder = zeString::IString());
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  // Closes the document, lets go of the undo history and uninstalls both
  // getters.
  ~Session();

  voSupport::CallInfo& callInfo() noexcept { return *callInfo_; }
  voSupport::Broadcaster& broadcaster() noexcept { return *broadcaster_; }
  voDMD::ClassRegistry& classRegistry() noexcept { return *registry_; }
  voTXN::Manager& txnManager() noexcept { return *manager_; }
  zeKRCache::Manager& cacheManager() noexcept { return *cache_; }
  voRES::Loader& resourceLoader() noexcept { return *loader_; }

  // The current document, or null.
  voDMD::Document* document() const noexcept { return document_; }
  // Closes the current one and makes a new one (its classes, camera and
  // history, must be registered), which the locator then offers as
  // voDMD::Document, together with the document camera: the camera object's
  // primary attribute, under its own dynamic type. Making a document is not
  // undoable: the undo history starts after it. Announces the document with
  // voDMD::NewDocumentMsg.
  voDMD::Document& newDocument();
  // Restores a saved document (voDMD::restore): on success it closes the
  // current one, takes over the restored document and the transaction manager
  // it was read into (recording switched on, history starting after it),
  // offers both as above and announces the document with
  // voDMD::DocumentRestoredMsg (inside a transaction, so its handlers may
  // change the document; the undo history starts after them).
  // On failure (missing or damaged file) it returns false and the current
  // document stays as it was.
  bool openDocument(const zeString::IString& fileName);
  // Destroys the document and clears the undo history.
  void closeDocument();

  // Transactions: the libraries never open one; the session does. Every
  // outermost commit becomes an undo step; undo() and redo() move along them,
  // and a commit after an undo drops the steps that could have been redone.
  // The session holds the states of its steps, so they decide how far undo
  // reaches.
  void startTransaction();
  void commitTransaction();
  void abortTransaction();
  // Commits after f, or aborts when f throws (and rethrows).
  template <class F>
  void transaction(F&& change)
  {
    startTransaction();
    try {
      std::forward<F>(change)();
    } catch (...) {
      abortTransaction();
      throw;
    }
    commitTransaction();
  }

  bool canUndo() const noexcept { return at_ > 0; }
  bool canRedo() const noexcept { return at_ + 1 < steps_.size(); }
  // False (and nothing happens) when there is no step to move along.
  bool undo();
  bool redo();

private:
  void registerServices();
  void resetHistory();
  void adoptManager(voTXN::Manager& manager);

  std::unique_ptr<voSupport::CallInfo> callInfo_;
  std::unique_ptr<voSupport::Broadcaster> broadcaster_;
  std::unique_ptr<zeKRCache::Manager> cache_;
  ze::Reference<voTXN::Manager> manager_;
  std::unique_ptr<voDMD::TxnManager> dmdTxnManager_;
  std::unique_ptr<voDMA::TxnManager> dmaTxnManager_;
  std::unique_ptr<voDMD::ClassRegistry> registry_;
  std::unique_ptr<voRES::ImageIO> imageIO_;
  std::unique_ptr<voRES::Loader> loader_;
  voDMD::Document* document_ = nullptr;
  // The state before the first step, then one state per committed step.
  ze::vector<voTXN::StateRef> steps_;
  std::size_t at_ = 0;
};

}  // namespace voQUI
