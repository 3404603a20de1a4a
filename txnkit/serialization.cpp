/*
 * Moves captured records and bytes into an object that charges its fixed size to the shared set
 * from construction to destruction.
 */
#include "txnkit/serialization.h"

namespace voTXN {

// records_ is declared before size_, so the count comes from the filled member, not the emptied
// parameter: 12 data bytes and 3 records give 12 + 3 * sizeof(Record).
Serialization::Serialization(SerializationSet& set, ze::vector<Record>& records,
                             std::unique_ptr<unsigned char[]> data, std::size_t length)
    : records_(std::move(records)), data_(std::move(data)), length_(length), set_(set),
      size_(length + records_.size() * sizeof(Record))
{
  records.clear();
  set_.add(size_);
}

Serialization::~Serialization() { set_.subtract(size_); }

// Locks do not nest: one unlock clears the flag however often lock ran.
void Serialization::lock() const
{
  locked_ = true;
  onLocked();
}

void Serialization::unlock() const
{
  locked_ = false;
  onUnlocked();
}

std::unique_ptr<Serialization> SerializationFactory::onCreate(SerializationSet& set,
                                                              ze::vector<Record>& records,
                                                              std::unique_ptr<unsigned char[]> data,
                                                              std::size_t length)
{
  return std::unique_ptr<Serialization>(new Serialization(set, records, std::move(data), length));
}

}  // namespace voTXN
