// The history tree: states and their tags, making a state current, folding
// away states nobody holds, the path between two states, tearing the tree
// down, and its text form.

#include "txnkit/manager_private.h"

#include <algorithm>
#include <cassert>

namespace voTXN {

namespace {

// Null when `t` is not one of the state's children (a broken tree).
std::unique_ptr<Transaction> takeChild(StateImpl* state, Transaction* t)
{
  auto& list = state->children;
  auto it = std::find_if(list.begin(), list.end(), [t](const auto& c) { return c.get() == t; });
  assert(it != list.end());
  if (it == list.end()) return nullptr;
  std::unique_ptr<Transaction> owned = std::move(*it);
  list.erase(it);
  return owned;
}

}  // namespace

// While the state belongs to a tree, zero references does not delete it: the manager decides, as
// it may still be the root, the current state or a link between others.
void StateImpl::unref()
{
  if (--refs_ != 0) return;
  if (manager)
    manager->onStateReleased(this);
  else
    delete this;
}

StateImpl* Manager::Private::allocState()
{
  int tag;
  if (!releasedTags.empty()) {
    tag = releasedTags.back();
    releasedTags.pop_back();
  } else {
    tag = nextTag++;
  }
  return new StateImpl(&manager, tag);
}

// Nulling the manager turns a state that is still referenced into a standalone one, which its last
// unref deletes.
void Manager::Private::releaseState(StateImpl* state)
{
  releasedTags.push_back(state->getTag());
  state->manager = nullptr;
  state->parentTxn = nullptr;
  if (state->refs() == 0) delete state;
}

void Manager::Private::setExtant(StateImpl* state)
{
  StateImpl* previous = manager.extant_;
  manager.extant_ = state;
  // Prune only after extant_ has moved, because prune never folds the current state.
  if (previous && previous != state && previous->refs() == 0) prune(previous);
}

void Manager::Private::prune(StateImpl* s)
{
  // Upward: fold each state nobody can return to into its neighbours.
  while (s && s != manager.root_ && s != manager.extant_ && isDeletable(s)) {
    // A fork stays even when nobody holds it: its branches need a common state to part from.
    if (s->children.size() >= 2) break;
    Transaction* t = s->parentTxn;
    StateImpl* parent = t->parent;
    if (s->children.empty()) {
      std::unique_ptr<Transaction> owned = takeChild(parent, t);
      if (!owned) break;  // a broken tree is left as it is
      discardTransaction(*owned);
      owned.reset();
      releaseState(s);
      // Losing this leaf may leave the parent without a purpose, so the walk goes on there.
      s = parent;
    } else {
      std::unique_ptr<Transaction> x = std::move(s->children.front());
      s->children.clear();
      // With one child left, parent -t-> s -x-> child becomes parent -t-> child, and t takes in
      // the changes of x.
      merge(x->current(), t->current(), t->undone);
      t->child = x->child;
      // The child still points at x, so it must be linked to t before x is destroyed.
      t->child->parentTxn = t;
      x.reset();
      releaseState(s);
      s = t->parent;
    }
  }
  // From the root: a root nobody holds follows the history forward, and the
  // oldest transactions are dropped for good.
  StateImpl*& root = manager.root_;
  // With 0 -> 1 -> 2, state 2 current and only 1 held, state 0 is dropped and the loop stops with
  // 1 as the root.
  while (root != manager.extant_ && isDeletable(root) && root->children.size() == 1) {
    std::unique_ptr<Transaction> x = std::move(root->children.front());
    root->children.clear();
    discardTransaction(*x);
    StateImpl* next = x->child;
    x.reset();
    releaseState(root);
    // root is a reference to manager.root_, so this replaces the released state in the manager
    // itself.
    root = next;
    root->parentTxn = nullptr;
  }
}

void Manager::Private::uninitialize()
{
  StateImpl* extant = manager.extant_;
  if (Transaction* open = manager.getOpenTransaction()) {
    while (!open->nested.empty()) {
      // Take the level off the stack before merging, so that current() names the next level out.
      Level top = std::move(open->nested.back());
      open->nested.pop_back();
      merge(top, open->current(), false);
    }
    if (std::unique_ptr<Transaction> owned = takeChild(extant, open))
      discard(owned->current(), BulletinKind::Destroyed);
  }

  ze::vector<StateImpl*> stack;
  manager.root_->ref();
  stack.push_back(manager.root_);
  while (!stack.empty()) {
    StateImpl* s = stack.back();
    stack.pop_back();
    // Queue the children before s is handled, since s may be deleted below. The extra reference
    // keeps each one in memory until its turn, even if a prune releases it first.
    for (auto& t : s->children) {
      if (!t->child) continue;
      t->child->ref();
      stack.push_back(t->child);
    }
    s->detached = true;
    // Read this before unref, while the walk's reference still holds s. A state already released
    // has no parent transaction and must not be pruned again.
    const bool attached = s->manager != nullptr;
    if (s->refs() == 1) {
      s->unref();  // prunes from it, or deletes it once released
    } else {
      s->unref();
      if (attached) prune(s);
    }
  }

  assert(manager.root_ == manager.extant_);
  if (manager.extant_ != manager.root_) releaseState(manager.extant_);
  releaseState(manager.root_);
  manager.root_ = manager.extant_ = nullptr;
  // Flush last: tearing down the history drops bulletins, which can queue objects for deletion.
  flushPendingDeletes();
}

// State 0 with one leaf child 1 prints "0( 1()1 )0 ". If the last transaction has no child state,
// its nested level count follows the bracket: "0(0 )0 ".
void Manager::Private::debugText(const StateImpl* s, zeString::CString& out) const
{
  zeString::CString word;
  const int tag = s->getTag();
  if (s->children.empty()) {
    out += word.format("%d()%d ", tag, tag);
    return;
  }
  const Transaction& last = *s->children.back();
  if (last.child)
    out += word.format("%d( ", tag);
  else
    out += word.format("%d(%d ", tag, static_cast<int>(last.nested.size()));
  for (const auto& t : s->children)
    if (t->child) debugText(t->child, out);
  out += word.format(")%d ", tag);
}

void Manager::Private::rollTo(StateImpl* target)
{
  StateImpl* e = manager.extant_;
  ze::vector<Transaction*> undo, redo;
  auto parentOf = [](StateImpl* s) { return s->parentTxn ? s->parentTxn->parent : nullptr; };

  if (target == e) {
  } else if (parentOf(e) == target) {
    undo.push_back(e->parentTxn);
  } else if (parentOf(target) == e) {
    redo.push_back(target->parentTxn);
  } else {
    // Both ends are seeded, so a walker that reaches the other's starting state finds the ancestor
    // there.
    ze::ptr_hash_set<StateImpl> visited{e, target};
    StateImpl* a = e;
    StateImpl* b = target;
    StateImpl* ancestor = nullptr;
    // One step of a walker: up to its parent state, noting the transaction.
    auto step = [&](StateImpl*& walker, ze::vector<Transaction*>& list) {
      if (!walker->parentTxn) return false;
      list.push_back(walker->parentTxn);
      walker = walker->parentTxn->parent;
      if (!visited.insert(walker).second) ancestor = walker;
      return true;
    };
    // The other walker may have climbed past the ancestor. Take 0 -> 1, with 1 -> 2 current and 1
    // -> 3 -> 4 -> 5 the target: undo holds the transactions into 2 and 1 when redo reaches 1, and
    // the one into 1 is cut. If it did not climb past, find returns end and nothing is cut.
    auto trim = [&](ze::vector<Transaction*>& list) {
      auto it = std::find(list.begin(), list.end(), ancestor->parentTxn);
      list.erase(it, list.end());
    };
    while (!ancestor) {
      const bool movedA = step(a, undo);
      if (ancestor) {
        trim(redo);
        break;
      }
      const bool movedB = step(b, redo);
      if (ancestor) {
        trim(undo);
        break;
      }
      assert((movedA || movedB) && "rollToState to a state of another tree");
      // Both walkers are at a root without meeting; leave before any state has changed.
      if (!movedA && !movedB) return;
    }
    // redo was gathered from the target upward, but must run from the ancestor down.
    std::reverse(redo.begin(), redo.end());
  }

  // While this is set, onCreated and onTransact record nothing, onFinalUnref leaves objects alone
  // and queued deletes wait. It also covers setExtant, whose pruning can discard history.
  manager.rolling_ = true;
  for (Transaction* t : undo) undoTransaction(*t);
  for (Transaction* t : redo) redoTransaction(*t);
  setExtant(target);
  manager.rolling_ = false;
}

}  // namespace voTXN
