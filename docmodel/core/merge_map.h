#pragma once
// voDMD::MergeMap: built for one merge of documents. It maps each object of
// the document being merged in (the source) that has an equal in the
// receiving document to that equal, ordered by address. Every attribute's
// merge hook gets it, to redirect references to source objects. O(log n)
// look-ups.

#include "platform/basekit/containers.h"

namespace voDMD {

class Document;
class Object;

class MergeMap {
public:
  explicit MergeMap(Document* source = nullptr) : source_(source) {}

  Document* source() const noexcept { return source_; }

  // A source object already mapped keeps its first mapping.
  void add(Object* incoming, Object* receiving) { entries_.emplace(incoming, receiving); }
  bool contains(const Object* incoming) const { return entries_.count(const_cast<Object*>(incoming)) != 0; }
  // The receiving object that stands for `incoming`, or null.
  Object* find(const Object* incoming) const
  {
    auto it = entries_.find(const_cast<Object*>(incoming));
    return it == entries_.end() ? nullptr : it->second;
  }
  const ze::map<Object*, Object*>& entries() const noexcept { return entries_; }

private:
  Document* source_;
  ze::map<Object*, Object*> entries_;
};

}  // namespace voDMD
