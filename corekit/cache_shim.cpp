#include "corekit/cache_shim.h"

#include "corekit/cache_manager.h"

namespace zeKRCache {

Shim::Shim(Manager* manager, const ze::Reference<KeyData>& keyData, KeyType type)
    : manager_(manager), keyData_(keyData), keyType_(type)
{
  if (keyData_->hasPredeterminedSize()) size_ = keyData_->getPredeterminedSize();
}

Shim::~Shim() = default;

void Shim::unref()
{
  --strongCount_;
  if (strongCount_ == weakCount_ && manager_) {
    // Held up while the manager takes the key out, so it is deleted once, below.
    ++strongCount_;
    manager_->onLastUnref(this);
    --strongCount_;
  }
  if (strongCount_ == 0) delete this;
}

void Shim::weakRef() noexcept
{
  if (keyType_ == Referenced) ++weakCount_;
}

void Shim::weakUnref(std::int32_t n) noexcept
{
  if (keyType_ == Referenced) weakCount_ -= n;
}

}  // namespace zeKRCache
