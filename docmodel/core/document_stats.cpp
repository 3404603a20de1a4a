/*
 * Counts the objects of the document found through the locator by class name and prints the
 * result. The constructor fills the counts kept here and also the statistics kept inside the
 * registered classes. print() joins the two, so its class part shows what the classes hold at that
 * moment, which may come from a census built later.
 */
#include "docmodel/core/document_stats.h"

#include "corekit/call_info.h"
#include "docmodel/core/class.h"
#include "docmodel/core/class_registry.h"
#include "docmodel/core/document.h"
#include "docmodel/core/object.h"

#include <cstdio>

namespace voDMD {

DocumentStats::DocumentStats()
{
  const voSupport::CallInfo& ci = voSupport::ci();
  document_ = ci.find<Document>();
  const ClassRegistry& registry = *ci.find<ClassRegistry>();
  for (const auto& [name, cls] : registry.getClasses()) cls->clearStats();
  numObjects_ = static_cast<int>(document_->getObjects().size());
  for (Object* object : document_->getObjects()) {
    const Class* own = object->getClass();
    // Still included in numObjects_, so 5 objects with one classless give counts that add up to 4.
    if (!own) continue;
    ++counts_[own->name()];
    // The registry holds the classes mutably; a class replaced under its name
    // no longer counts.
    Class* registered = registry.find(own->name());
    if (registered == own) registered->addStats(object);
  }
}

void DocumentStats::print() const
{
  std::printf("Document(%p):\n", static_cast<const void*>(document_));
  std::printf("  numObjects: %d\n", numObjects_);
  std::printf("  objects by type:\n");
  for (const auto& [name, count] : counts_)
    if (count != 0) std::printf("    %s: %d objects\n", name.asChar(), count);
  for (const auto& [name, cls] : voSupport::ci().find<ClassRegistry>()->getClasses()) cls->printStats();
}

}  // namespace voDMD
