#pragma once
// Transaction-manager holders: locator services that tell new transacted
// objects which voTXN::Manager they belong to.
//
// voDMD::TxnManager: the document model's. Every object and attribute made by
// a class or by cloning binds to the manager that the locator's holder
// returns at that moment (currentTxnManager()).
// voDMA::TxnManager: the algorithm module's (recompute driver, projectors,
// results made outside a document load). Same form, its own type, so the
// locator keeps the two apart.
//
// A holder keeps its manager alive (counted reference).

#include "platform/basekit/reference.h"
#include "txnkit/manager.h"

namespace voDMD {

class TxnManager {
public:
  explicit TxnManager(voTXN::Manager& manager) : manager_(&manager) {}
  TxnManager(const TxnManager&) = default;
  TxnManager& operator=(const TxnManager&) = default;
  virtual ~TxnManager() = default;

  voTXN::Manager& get() const noexcept { return *manager_; }

private:
  ze::Reference<voTXN::Manager> manager_;
};

// The manager of the locator's voDMD::TxnManager. Throws std::logic_error
// when no holder is registered (a set-up fault of the program, not of data).
voTXN::Manager& currentTxnManager();

}  // namespace voDMD

namespace voDMA {

class TxnManager : public voDMD::TxnManager {
public:
  using voDMD::TxnManager::TxnManager;
};

}  // namespace voDMA
