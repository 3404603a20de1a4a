/*
 * Keeps running totals and peaks of locked, external and recently touched bytes, fed by the cache
 * manager as resources change. Between startInteraction and endInteraction an accessed shim is
 * flagged hot and entered in hotSet_, so repeated accesses count once. The set holds plain
 * pointers, so resourceCleared has to take a shim out before it goes away. External bytes enter
 * the locked and hot figures as well.
 */
#include "corekit/cache_accountant.h"

#include "corekit/cache_bytes.h"
#include "corekit/cache_debug_channel.h"
#include "corekit/cache_shim.h"

#include <algorithm>

namespace zeKRCache {

void Accountant::addHot(std::uint32_t bytes)
{
  hot_ = saturatingAdd(hot_, bytes);
  maxHot_ = std::max(maxHot_, hot_);
}

void Accountant::addLocked(std::uint32_t bytes)
{
  locked_ = saturatingAdd(locked_, bytes);
  if (locked_ > maxLocked_) {
    maxLocked_ = locked_;
    debugChannel().print("Maximum locked size is %.02fMB (%.02f external)\n", megabytes(maxLocked_),
                         megabytes(external_));
  }
}

void Accountant::startInteraction()
{
  inInteraction_ = true;
  hot_ = 0;
  maxHot_ = 0;
}

void Accountant::endInteraction()
{
  inInteraction_ = false;
  if (maxHot_ > maxWorkingSet_) {
    maxWorkingSet_ = maxHot_;
    debugChannel().print("Maximum working set is %.02fMB (%.02f external)\n", megabytes(maxWorkingSet_),
                         megabytes(external_));
  }
  // The flag lives in the shim, so it is lowered here; otherwise the next interaction would skip
  // the shim as already counted.
  for (Shim* shim : hotSet_) shim->hot_ = false;
  hotSet_.clear();
}

void Accountant::resourceAccessed(Shim* shim)
{
  if (!inInteraction_ || shim->hot_) return;
  shim->hot_ = true;
  hotSet_.insert(shim);
  addHot(shim->size_);
}

void Accountant::resourceCreated(Shim* shim)
{
  if (shim->isResourceLocked()) addLocked(shim->size_);
}

void Accountant::resourceCleared(Shim* shim)
{
  if (shim->isResourceLocked()) locked_ = saturatingSub(locked_, shim->size_);
  // Only the current figure shrinks: maxHot_ keeps the peak, and a rebuilt resource counts again
  // on its next access.
  if (shim->hot_) {
    if (inInteraction_) hot_ = saturatingSub(hot_, shim->size_);
    hotSet_.erase(shim);
    shim->hot_ = false;
  }
}

void Accountant::resourceLocked(Shim* shim)
{
  addLocked(shim->size_);
}

void Accountant::resourceUnlocked(Shim* shim)
{
  locked_ = saturatingSub(locked_, shim->size_);
}

void Accountant::addExternal(std::uint32_t bytes)
{
  debugChannel().print("Creating a %.02fMB external resource.\n", megabytes(bytes));
  external_ = saturatingAdd(external_, bytes);
  addHot(bytes);
  addLocked(bytes);
}

void Accountant::removeExternal(std::uint32_t bytes)
{
  debugChannel().print("Destroyed a %.02fMB external resource.\n", megabytes(bytes));
  external_ = saturatingSub(external_, bytes);
  hot_ = saturatingSub(hot_, bytes);
  locked_ = saturatingSub(locked_, bytes);
}

}  // namespace zeKRCache
