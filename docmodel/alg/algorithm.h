#pragma once
// voDMA::Algorithm: the base of algorithm objects kept in a document's undo
// history. The constructor binds the object to the algorithm module's
// transaction manager (algorithmTxnManager()); the object is counted
// (voTXN::RefCountedObject), declares no members of its own, and is
// exported for the shell (no class of this library derives from it).
//
// algorithmTxnManager(): the manager of the locator's voDMA::TxnManager
// holder. Throws std::logic_error when no holder is registered (a set-up
// fault of the shell), and what voSupport::ci() throws without a locator.

#include "txnkit/object.h"

namespace voTXN {
class Manager;
}

namespace voDMA {

voTXN::Manager& algorithmTxnManager();

class Algorithm : public voTXN::RefCountedObject {
protected:
  Algorithm();
  ~Algorithm() override;

  void onTransact(voTXN::Serializer& serializer) override;
};

}  // namespace voDMA
