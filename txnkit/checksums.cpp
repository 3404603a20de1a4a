// Checksums of captured object states (only with VO_TXN_CHECKSUM set): a
// guard against members changed without transact(). An object whose mark is
// still set at a refresh was not recorded since the previous one, so its
// capture must hash the same; a different hash is counted and reported.

#include "txnkit/manager_private.h"

#include "platform/basekit/hasher.h"

namespace voTXN {

void Manager::Private::addChecksumEntry(Object* object)
{
  if (checksums) (*checksums)[object] = ChecksumEntry{};
}

void Manager::Private::resetChecksumMark(Object* object)
{
  if (checksums) (*checksums)[object].mark = false;
}

void Manager::Private::refreshChecksums()
{
  if (!checksums) return;
  ze::vector<Object*> objects;
  objects.reserve(checksums->size());
  for (auto& [object, entry] : *checksums) objects.push_back(object);
  for (Object* object : objects) {
    std::unique_ptr<Serialization> s = capture(object);
    s->lock();
    const std::uint32_t hash = ze::hashBytes(s->getMemberData(), s->getMemberDataLength());
    s->unlock();
    s.reset();
    auto it = checksums->find(object);
    if (it == checksums->end()) continue;
    ChecksumEntry& entry = it->second;
    if (entry.mark && entry.hash != hash) {
      ++checksumMismatches;
      checksumChannel.print("VO_TXN_CHECKSUM: object %p changed without transact()\n", static_cast<void*>(object));
    }
    entry.hash = hash;
    entry.mark = true;
  }
}

}  // namespace voTXN
