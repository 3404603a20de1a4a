#pragma once
// The decimation's queue: vertices by the priority of their chosen collapse,
// least first, with each vertex's place kept so that a changed priority is
// sifted in place.
//
// The sift rules are those of OpenMesh's HeapT, step for step (an entry
// going down passes a child of equal priority, one going up stops below a
// parent of equal priority; update and remove sift down, then up from the
// same place), so that among equal priorities the vertices come out in
// OpenMesh's order and the decimation makes OpenMesh's collapses. The
// priorities sit beside the vertices in the array, where OpenMesh reads them
// from a mesh property on every comparison.
//
// collapse_heap_t(n): an empty queue for vertices 0 .. n-1.
// insert(v, p): v not stored. update(v, p): v stored, now of priority p.
// remove(v): v stored. front(): the vertex of least priority; the queue not
// empty. pop_front(): takes it out. Cost: O(log size) for each but front,
// is_stored and empty (O(1)). Not thread-safe.

#include <cassert>
#include <cstddef>
#include <vector>

namespace kerfwork {

class collapse_heap_t {
public:
  explicit collapse_heap_t(std::size_t vertices) : position_(vertices, -1) { entries_.reserve(vertices); }

  bool empty() const { return entries_.empty(); }
  bool is_stored(int v) const { return position_[std::size_t(v)] != -1; }
  int front() const
  {
    assert(!empty());
    return entries_.front().vertex;
  }

  void insert(int v, float priority)
  {
    assert(!is_stored(v));
    entries_.push_back({priority, v});
    upheap(entries_.size() - 1);
  }

  void update(int v, float priority)
  {
    assert(is_stored(v));
    const std::size_t at = std::size_t(position_[std::size_t(v)]);
    entries_[at].priority = priority;
    downheap(at);
    upheap(at);
  }

  void pop_front()
  {
    assert(!empty());
    position_[std::size_t(entries_.front().vertex)] = -1;
    if (entries_.size() > 1) {
      place(0, entries_.back());
      entries_.pop_back();
      downheap(0);
    } else {
      entries_.pop_back();
    }
  }

  void remove(int v)
  {
    assert(is_stored(v));
    const std::size_t at = std::size_t(position_[std::size_t(v)]);
    position_[std::size_t(v)] = -1;
    if (at == entries_.size() - 1) {
      entries_.pop_back();
      return;
    }
    place(at, entries_.back());
    entries_.pop_back();
    downheap(at);
    upheap(at);
  }

private:
  struct entry_t {
    float priority;
    int vertex;
  };

  void place(std::size_t at, entry_t e)
  {
    entries_[at] = e;
    position_[std::size_t(e.vertex)] = int(at);
  }

  void upheap(std::size_t at)
  {
    const entry_t e = entries_[at];
    while (at > 0) {
      const std::size_t parent = (at - 1) >> 1;
      if (!(e.priority < entries_[parent].priority))
        break;
      place(at, entries_[parent]);
      at = parent;
    }
    place(at, e);
  }

  void downheap(std::size_t at)
  {
    const entry_t e = entries_[at];
    const std::size_t size = entries_.size();
    for (;;) {
      std::size_t child = 2 * at + 1;
      if (child >= size)
        break;
      if (child + 1 < size && entries_[child + 1].priority < entries_[child].priority)
        ++child;
      if (e.priority < entries_[child].priority)
        break;
      place(at, entries_[child]);
      at = child;
    }
    place(at, e);
  }

  std::vector<entry_t> entries_;
  std::vector<int> position_;
};

}  // namespace kerfwork
