/*
 * Finds or registers shims by key data, builds or reads back their resources on access, and drops
 * the oldest unlocked ones when the limit is passed. A resource in memory is counted in used_ and,
 * unless locked, linked in lru_; a written-out one is in neither but keeps its object and a
 * page-file entry. The functions that move a resource between these states must change accounts,
 * list and entry together. Removing a key severs its links in both directions and then removes its
 * dependents recursively.
 */
#include "corekit/cache_manager.h"

#include "corekit/cache_bytes.h"
#include "corekit/cache_debug_channel.h"
#include "platform/basekit/filename.h"
#include "platform/basekit/hasher.h"

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

namespace zeKRCache {

namespace {

std::function<Manager*()>& managerAccessor()
{
  static std::function<Manager*()> accessor;
  return accessor;
}

constexpr std::uint32_t slack = 1048576;          // diagnostics tolerate 1 MiB over the limit
constexpr std::uint32_t largeResource = 0x80000;  // size mispredictions matter above 512 KiB
constexpr std::int32_t sizeTolerance = 1023;

// Removes one occurrence only. A key listed twice has two entries on each side, and
// disconnectRelatives calls this once per entry.
void eraseFirst(std::vector<Shim*>& shims, Shim* shim)
{
  auto it = std::find(shims.begin(), shims.end(), shim);
  if (it != shims.end()) shims.erase(it);
}

}  // namespace

void setCacheManagerFunc(std::function<Manager*()> accessor)
{
  managerAccessor() = std::move(accessor);
}

// Needs an installed accessor that returns a manager; findKeyResourceManager is the form for
// callers that cannot count on that.
Manager& getKeyResourceManager()
{
  return *managerAccessor()();
}

Manager* findKeyResourceManager() noexcept
{
  return managerAccessor() ? managerAccessor()() : nullptr;
}

// Collects the sub-key shims a key data reports, holding each.
class Manager::Visitor : public KeyVisitor {
public:
  void visit(Shim* subKey) override { shims.emplace_back(subKey); }
  std::vector<ze::Reference<Shim>> shims;
};

Manager::Manager(const zeString::IString& pageFileFolder)
    : pageFile_(std::make_unique<PageFile>(zeOS::Filename::join(pageFileFolder, pageFileName).asIString())),
      accountant_(std::make_unique<Accountant>())
{
}

Manager::~Manager()
{
  // Dependents first: a key becomes a root once its last dependent is gone.
  ze::set<ze::Reference<Shim>> roots;
  // If A and B both depend on C, removing A finds C with two dependents and leaves it; removing B
  // finds one and queues C. The sub-keys are queued before the removal, which empties subKeys_.
  for (const auto& [data, shim] : table_)
    if (shim->dependents_.empty()) roots.emplace(shim);
  while (!roots.empty()) {
    ze::Reference<Shim> root = *roots.begin();
    roots.erase(roots.begin());
    for (Shim* sub : root->subKeys_)
      if (sub->dependents_.size() == 1) roots.emplace(sub);
    removeResource(root);
  }
  // A key listed twice under one dependent is not reached above.
  while (!table_.empty()) removeResource(ze::Reference<Shim>(table_.begin()->second));
  // Reset only after the removals, which still use the accountant and free page-file entries.
  accountant_.reset();
  pageFile_.reset();
  while (lru_.isLinked()) lru_.next()->unlink();
}

// ------------------------------------------------------------------- keys

ze::Reference<Shim> Manager::findShim(const ze::Reference<KeyData>& data) const
{
  // The table stores plain pointers, so an entry does not keep its shim alive; the returned
  // reference does.
  auto it = table_.find(data);
  return it == table_.end() ? ze::Reference<Shim>() : ze::Reference<Shim>(it->second);
}

ze::Reference<Shim> Manager::getShim(const ze::Reference<KeyData>& data, Shim::KeyType type)
{
  if (ze::Reference<Shim> found = findShim(data)) return found;
  return createShim(data, type);
}

ze::Reference<Shim> Manager::createShim(const ze::Reference<KeyData>& data, Shim::KeyType type)
{
  // Held before the visitor lets go of the sub-keys: that may take a sub-key,
  // and with it the new key, out of the cache.
  ze::Reference<Shim> shim(new Shim(this, data, type));
  table_.emplace(data, shim.get());
  Visitor visitor;
  data->visitSubKeys(visitor);
  for (const ze::Reference<Shim>& sub : visitor.shims) {
    // Links are recorded on both sides, with one weakRef on the sub-key per entry;
    // disconnectRelatives gives back exactly as many.
    sub->dependents_.push_back(shim.get());
    shim->subKeys_.push_back(sub.get());
    sub->weakRef();
  }
  return shim;
}

void Manager::onLastUnref(Shim* shim)
{
  removeValidatedResource(shim);
}

// ----------------------------------------------------------------- access

ze::Reference<Resource> Manager::accessResource(const ze::Reference<Shim>& shim)
{
  if (!owns(shim.get())) return {};
  Shim* s = shim.get();
  // Tested first because a written-out resource still has a non-null resource_ and would otherwise
  // be handed out without its content.
  if (s->isResourceSerialized())
    deserializeResource(s);
  else if (!s->resource_)
    createResource(s);
  else if (!s->isResourceLocked())
    s->linkBefore(lru_);
  // Comes after the build, when size_ holds the measured size that the accountant adds.
  accountant_->resourceAccessed(s);
  return s->resource_;
}

void Manager::createResource(Shim* shim)
{
  // The resource keeps its Cached key alive.
  if (shim->keyType_ == Shim::Cached) shim->ref();
  makeSpaceForResource(shim);
  shim->resource_ = shim->keyData_->createResource();
  // Linked before the accounting, whose limit check must find the new resource at the recent end
  // of the list; an empty list there would be reported as locked resources exceeding the limit.
  link(shim);
  accountForCreatingResource(shim);
}

void Manager::deserializeResource(Shim* shim)
{
  makeSpaceForResource(shim);
  // The failure stands unless a stream is opened and closes without error.
  zeUtil::Error result(zeUtil::Error::IOFailure);
  if (FileStream* stream = pageFile_->openStream(shim->pageFileEntry_, true)) {
    shim->resource_->onDeserialize(*stream);
    result = pageFile_->closeStream();
  }
  // The page-file entry is given up on both outcomes, so the shim no longer counts as written out
  // when it is linked or rebuilt.
  cleanUpSerialization(shim);
  if (result.failed()) {
    // The content is lost: build the resource anew.
    resourceCleared(shim);
    createResource(shim);
    return;
  }
  link(shim);
  accountForCreatingResource(shim);
}

// Writes the resource out; false when that failed, the resource then being
// out of the accounts and the list but still held.
bool Manager::serializeResource(Shim* shim)
{
  // The bytes and the list position go first, so after a failure the caller needs only
  // resourceCleared; clearAllocatedResource would subtract the bytes twice.
  accountForClearingResource(shim);
  unlink(shim);
  PageFileEntry* entry = pageFile_->allocate(shim->size_);
  if (!entry) return false;
  FileStream* stream = pageFile_->openStream(entry, false);
  shim->resource_->onSerialize(*stream);
  if (pageFile_->closeStream().failed()) {
    pageFile_->free(entry);
    return false;
  }
  shim->pageFileEntry_ = entry;
  return true;
}

// Charges the expected size for the length of one limit check, so that older resources leave
// before the new one is built. With a limit of 100, 90 in use and a size of 30, the check sees
// 120; dropping a resource of 25 gives 95, and 65 remain once the charge is taken back. A size of
// 0 reserves nothing and leaves the matter to the check after the build.
void Manager::makeSpaceForResource(Shim* shim)
{
  if (shim->size_ == 0) return;
  used_ = saturatingAdd(used_, shim->size_);
  enforceMemoryLimit(shim);
  used_ = saturatingSub(used_, shim->size_);
}

void Manager::accountForCreatingResource(Shim* shim)
{
  std::uint32_t n = shim->resource_->getSizeInBytes();
  used_ = saturatingAdd(used_, n);
  // The unsigned difference wraps and the cast restores its sign: 1000000 measured against 1002000
  // expected gives -2000, which is outside the tolerance.
  std::int32_t misprediction = std::int32_t(n - shim->size_);
  if (n > largeResource && (misprediction < -sizeTolerance || misprediction > sizeTolerance))
    debugChannel().print("Unanticipated %.02fMB resource!\n", megabytes(n));
  // Must precede resourceCreated, which reads size_. The value outlasts the resource and becomes
  // the expected size of the next build.
  shim->size_ = n;
  accountant_->resourceCreated(shim);
  shim->keyData_->initializeResource(shim->resource_);
  enforceMemoryLimit(shim);
}

void Manager::accountForClearingResource(Shim* shim)
{
  used_ = saturatingSub(used_, shim->resource_->getSizeInBytes());
  accountant_->resourceCleared(shim);
}

void Manager::cleanUpSerialization(Shim* shim)
{
  pageFile_->free(shim->pageFileEntry_);
  shim->pageFileEntry_ = nullptr;
}

void Manager::link(Shim* shim)
{
  // Locked resources stay out of the list, which is what keeps the limit check from dropping them.
  if (!shim->isResourceLocked()) shim->linkBefore(lru_);
}

void Manager::unlink(Shim* shim)
{
  if (!shim->isResourceLocked()) shim->unlink();
}

// --------------------------------------------------------------- dropping

void Manager::clearResource(const ze::Reference<Shim>& shim)
{
  if (owns(shim.get())) clearResource(shim.get(), false);
}

void Manager::clearResource(Shim* shim, bool force)
{
  if (!shim->resource_) return;
  if ((shim->isResourceLocked() || shim->isResourceSerialized()) && !force) return;
  // A written-out resource already left the accounts and the list, so only its file entry and
  // object remain to be released.
  if (shim->isResourceSerialized())
    clearSerializedResource(shim);
  else if (shim->serializable_ && !force) {
    // A resource that cannot be written out is freed; it can be built again.
    if (!serializeResource(shim)) resourceCleared(shim);
  } else
    clearAllocatedResource(shim);
}

void Manager::clearSerializedResource(Shim* shim)
{
  cleanUpSerialization(shim);
  resourceCleared(shim);
}

void Manager::clearAllocatedResource(Shim* shim)
{
  // Reads the resource's size, so it has to run before resourceCleared releases the object.
  accountForClearingResource(shim);
  unlink(shim);
  resourceCleared(shim);
}

void Manager::resourceCleared(Shim* shim)
{
  // Held locally because the unref below may be the last one and take the key out, which resets
  // keyData_; after it the shim must not be touched. The resource is released before that, so a
  // nested clearResource finds nothing left to do.
  ze::Reference<KeyData> data = shim->keyData_;
  shim->resource_.reset();
  if (shim->keyType_ == Shim::Cached) shim->unref();
  if (data) data->resourceCleared();
}

void Manager::clear()
{
  // The counted copies keep the shims alive through the loop and put off the removal of Cached
  // keys that only their resource kept, so table_ is not changed under an iterator. Ownership is
  // asked again for each shim because clearing runs key hooks.
  std::vector<ze::Reference<Shim>> shims;
  shims.reserve(table_.size());
  for (const auto& [data, shim] : table_) shims.emplace_back(shim);
  for (const ze::Reference<Shim>& shim : shims)
    if (owns(shim.get())) clearResource(shim.get(), false);
  debugChannel().print("Resources cleared.\n");
}

void Manager::setSerializable(const ze::Reference<Shim>& shim)
{
  if (owns(shim.get())) shim->serializable_ = true;
}

// ---------------------------------------------------------------- removal

void Manager::removeResource(const ze::Reference<Shim>& shim)
{
  if (owns(shim.get())) removeValidatedResource(shim.get());
}

void Manager::removeValidatedResource(Shim* shim)
{
  // Keeps the shim alive while clearing its resource and removing its dependents give up
  // references to it.
  ze::Reference<Shim> hold(shim);
  clearResource(shim, true);
  // A dependent listed twice arrives here a second time with manager_ already null, and skips the
  // work.
  if (shim->manager_) {
    disconnectRelatives(shim);
    auto it = table_.find(shim->keyData_);
    if (it != table_.end() && it->second == shim) table_.erase(it);
    if (shim->manager_) shim->keyData_->keyRemoved();
  }
  // From here on owns() rejects handles that still point to this shim.
  shim->manager_ = nullptr;
  shim->keyData_.reset();
}

void Manager::disconnectRelatives(Shim* shim)
{
  // Both lists are copied with counted references, since the loops below edit the originals and
  // release weak references.
  std::vector<ze::Reference<Shim>> subKeys(shim->subKeys_.begin(), shim->subKeys_.end());
  std::vector<ze::Reference<Shim>> dependents(shim->dependents_.begin(), shim->dependents_.end());
  for (const auto& sub : subKeys) eraseFirst(sub->dependents_, shim);
  shim->subKeys_.clear();
  for (const auto& dependent : dependents) eraseFirst(dependent->subKeys_, shim);
  shim->dependents_.clear();
  for (const auto& sub : subKeys) sub->weakUnref(1);
  shim->weakUnref(std::int32_t(dependents.size()));
  // Comes last, when the links are cut on both sides, so the recursion cannot come back to this
  // shim.
  for (const auto& dependent : dependents) removeValidatedResource(dependent.get());
}

// ------------------------------------------------------------------ limit

void Manager::enforceMemoryLimit()
{
  enforceMemoryLimit(nullptr);
}

// Drops the least recently used resources until the bytes in use fit, but
// never `keep`, the resource being handed to a caller.
void Manager::enforceMemoryLimit(const Shim* keep)
{
  if (limit_ == 0) return;
  while (lru_.isLinked() && used_ > limit_) {
    // The head of the list is the oldest entry. Clearing it, whether by writing out or freeing,
    // unlinks it, so the loop advances; the reference keeps the shim alive meanwhile.
    ze::Reference<Shim> oldest(lru_.next()->object());
    // A resource just built sits at the recent end, so meeting it means nothing older is left; it
    // stays even when it alone exceeds the limit.
    if (oldest.get() == keep) break;
    clearResource(oldest.get(), false);
  }
  if (used_ > limit_ && lru_.isEmpty()) {
    debugChannel().print("Locked resources exceed memory limit by (%.02fMB)\n", megabytes(used_ - limit_));
    logUsageByType();
  }
}

void Manager::setMemoryLimit(std::uint32_t bytes)
{
  debugChannel().print("Memory limit set to %.02fMB\n", megabytes(bytes));
  limit_ = bytes;
  enforceMemoryLimit();
}

void Manager::allocatingExternalResource(std::uint32_t bytes)
{
  // Down to 1 byte at most: 0 would mean no limit at all.
  std::uint32_t taken = limit_ == 0 ? 0 : std::min(bytes, limit_ - 1);
  // With a limit of 100 and 150 external bytes, 99 are taken, the limit becomes 1 and 51 are noted
  // as shortfall. Deleting the 150 repays the 51 first and adds 99, giving 100 again. With no
  // limit, the whole amount goes to the shortfall and the limit stays 0.
  externalShortfall_ = saturatingAdd(externalShortfall_, bytes - taken);
  setMemoryLimit(limit_ - taken);
  accountant_->addExternal(bytes);
}

void Manager::deletedExternalResource(std::uint32_t bytes)
{
  accountant_->removeExternal(bytes);
  std::uint32_t repaid = std::min(bytes, externalShortfall_);
  externalShortfall_ -= repaid;
  setMemoryLimit(saturatingAdd(limit_, bytes - repaid));
}

// ---------------------------------------------------------------- locking

void Manager::lockResource(const ze::Reference<Shim>& shim)
{
  if (!owns(shim.get())) return;
  Shim* s = shim.get();
  // A lock on a resource that is not in memory is only counted; when it is built or read back,
  // link() leaves it out of the list and the accountant adds it as locked.
  if (++s->lockCount_ != 1 || !s->isResourceAllocated()) return;
  s->unlink();
  accountant_->resourceLocked(s);
  if (saturatingAdd(accountant_->maxLockedSize(), slack) > limit_)
    reportUsage("Locked resources too large for size limit!\n");
}

void Manager::unlockResource(const ze::Reference<Shim>& shim)
{
  if (!owns(shim.get())) return;
  Shim* s = shim.get();
  if (--s->lockCount_ > 0 || !s->isResourceAllocated()) return;
  // Nested unlocks past 0 leave it in the list, where it already is.
  if (s->isLinked()) return;
  s->linkBefore(lru_);
  accountant_->resourceUnlocked(s);
  // The resource re-enters as the most recent, but nothing is exempt from this check, so it can be
  // dropped at once if the limit still does not hold.
  enforceMemoryLimit();
}

// ------------------------------------------------------------ diagnostics

void Manager::startInteraction()
{
  accountant_->startInteraction();
}

void Manager::endInteraction()
{
  // Has to run first, as it folds this interaction's peak into the maximum compared below.
  accountant_->endInteraction();
  if (saturatingAdd(accountant_->maxWorkingSet(), slack) > limit_)
    reportUsage("Working set too large for size limit!\n");
}

void Manager::reportUsage(const char* problem) const
{
  debugChannel().print("%s", problem);
  logUsageByType();
}

void Manager::logUsageByType() const
{
  // Spares the walk over the whole table when nothing would be printed.
  if (!debugChannel().isEnabled()) return;
  debugChannel().print("\nTotal resource memory: %0.02f MB\n", megabytes(used_));
  ze::map<ze::TypeInfo, std::uint32_t> byType;
  for (const auto& [data, shim] : table_)
    if (shim->isResourceAllocated()) {
      // The reference's operator* is a call, which typeid would evaluate
      // inside its operand; the object is named first.
      const KeyData& key = *data;
      std::uint32_t& sum = byType[ze::TypeInfo(typeid(key))];
      sum = saturatingAdd(sum, shim->resource_->getSizeInBytes());
    }
  for (const auto& [type, bytes] : byType)
    debugChannel().print("Resource type %s: %0.02f MB\n", type.name(), megabytes(bytes));
}

}  // namespace zeKRCache
