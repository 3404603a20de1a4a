/*
 * Looks the holder up in the locator on every call and caches nothing between calls.
 */
#include "docmodel/core/txn_manager.h"

#include "corekit/call_info.h"

#include <stdexcept>

namespace voDMD {

voTXN::Manager& currentTxnManager()
{
  const TxnManager* holder = voSupport::ci().find<TxnManager>();
  if (!holder) throw std::logic_error("voDMD: no transaction manager registered in the locator");
  return holder->get();
}

}  // namespace voDMD
