#pragma once
// voDMD::DocumentStats: a census of the current document (the locator's
// voDMD::Document), per class name, taken at construction: every registered
// class's statistics are cleared, then each object of the document, in list
// order, counts one for its class's name and is handed to its class's
// addStats. A snapshot: later changes of the document are not followed.
//
// print() writes to standard output:
//   "Document(%p):\n", "  numObjects: %d\n", "  objects by type:\n", one
//   "    %s: %d objects\n" per class name with a non-zero count (name order),
//   then every registered class's printStats (name order).
// Both the document and the class registry must be in the locator.

#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"

namespace voDMD {

class Document;

class DocumentStats {
public:
  using Counts = ze::map<zeString::CString, int, zeString::less>;

  DocumentStats();
  DocumentStats(const DocumentStats&) = default;
  DocumentStats& operator=(const DocumentStats&) = default;

  const Counts& counts() const noexcept { return counts_; }
  int numObjects() const noexcept { return numObjects_; }
  void print() const;

private:
  Counts counts_;
  int numObjects_ = 0;
  const Document* document_ = nullptr;
};

}  // namespace voDMD
