/*
 * Binds each algorithm object to the transaction manager found through the locator, and serializes
 * it as an object record around the base class's data.
 */
#include "docmodel/alg/algorithm.h"

#include "corekit/call_info.h"
#include "docmodel/core/txn_manager.h"
#include "txnkit/serialization.h"

#include <stdexcept>

namespace voDMA {

voTXN::Manager& algorithmTxnManager()
{
  const TxnManager* holder = voSupport::ci().find<TxnManager>();
  if (!holder) throw std::logic_error("no algorithm transaction manager is registered");
  return holder->get();
}

// The lookup runs before the base is constructed, so if it throws, no object comes into being.
Algorithm::Algorithm() : voTXN::RefCountedObject(algorithmTxnManager()) {}

Algorithm::~Algorithm() = default;

void Algorithm::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  voTXN::RefCountedObject::onTransact(serializer);
  serializer.endObject(this);
}

}  // namespace voDMA
