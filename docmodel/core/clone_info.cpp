#include "docmodel/core/clone_info.h"

namespace voDMD {

CloneInfo::~CloneInfo()
{
  for (auto& record : records_) record.reset();
}

void CloneInfo::add(std::unique_ptr<AttrCloneInfo> record) { records_.push_back(std::move(record)); }

}  // namespace voDMD
