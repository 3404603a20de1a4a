#pragma once
// Which refusals of the trusted-path rule (trusted_path.h) are about who
// may change an entry, as against an entry that is missing, of another
// kind or unreadable, which the callers report in their own words.

#include "setup/framework/trusted_path.h"

// Whether `refusal` says that someone other than root or the running user
// could change the entry or a folder above it: a link, another user's
// entry, one others may write to, or a file in a folder open to all.
inline bool zecOthersCouldChange(const TrustRefusal& refusal)
{
  switch (refusal.fault) {
  case TrustFault::link:
  case TrustFault::otherOwner:
  case TrustFault::othersMayWrite:
  case TrustFault::openFolder: return true;
  default: return false;
  }
}
