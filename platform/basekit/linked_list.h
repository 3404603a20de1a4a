#pragma once
// zeUtil::LinkedListNode<T>: an intrusive, circular, doubly linked list. A T
// derives from LinkedListNode<T>; the list's head is a plain
// LinkedListNode<T> that is linked to itself when the list is empty. An
// unlinked node is also linked to itself. Every operation is O(1); nodes are
// not owned by the list, and a node unlinks itself when destroyed.
//
//   zeUtil::LinkedListNode<Shim> lru;                 // head
//   shim->linkAfter(lru);                              // to the front
//   for (auto* n = lru.next(); n != &lru; n = n->next()) n->object()->...

namespace zeUtil {

template <class T>
class LinkedListNode {
public:
  LinkedListNode() noexcept = default;
  LinkedListNode(const LinkedListNode&) = delete;
  LinkedListNode& operator=(const LinkedListNode&) = delete;
  ~LinkedListNode() { unlink(); }

  // For an element: whether it is in a list. For a head: whether the list
  // has elements.
  bool isLinked() const noexcept { return next_ != this; }
  bool isEmpty() const noexcept { return next_ == this; }

  LinkedListNode* next() const noexcept { return next_; }
  LinkedListNode* prev() const noexcept { return prev_; }

  // The element this node is part of; not to be called on a head.
  T* object() noexcept { return static_cast<T*>(this); }
  const T* object() const noexcept { return static_cast<const T*>(this); }

  // Moves this node (out of any list it is in) to just after / before `at`.
  void linkAfter(LinkedListNode& at) noexcept { insertBetween(&at, at.next_); }
  void linkBefore(LinkedListNode& at) noexcept { insertBetween(at.prev_, &at); }

  void unlink() noexcept
  {
    prev_->next_ = next_;
    next_->prev_ = prev_;
    prev_ = next_ = this;
  }

private:
  void insertBetween(LinkedListNode* before, LinkedListNode* after) noexcept
  {
    if (before == this || after == this) return;  // already there
    unlink();
    prev_ = before;
    next_ = after;
    before->next_ = this;
    after->prev_ = this;
  }

  LinkedListNode* prev_ = this;
  LinkedListNode* next_ = this;
};

}  // namespace zeUtil
