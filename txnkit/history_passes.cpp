// The passes over the levels of the history: undo and redo of one level,
// discarding a level for good, and merging a later level into an earlier one.

#include "txnkit/manager_private.h"

#include <algorithm>
#include <utility>

namespace voTXN {

namespace {

// Restore hooks may release or take references, which must not disturb the
// walk over the level: walk a copy of its entries.
ze::vector<Bulletin*> entriesOf(Level& level)
{
  ze::vector<Bulletin*> entries;
  entries.reserve(level.size());
  for (auto& [object, bulletin] : level) entries.push_back(bulletin.get());
  return entries;
}

}  // namespace

// The three moves of a pass. Undo retires what a level created and revives
// what it destroyed; redo does the reverse; both swap a modified object's
// state with the bulletin's capture.
void Manager::Private::pass(Level& level, bool undo)
{
  ze::vector<Object*> restored;
  for (Bulletin* b : entriesOf(level)) {
    Object* object = b->object;
    const bool leaves = b->kind == (undo ? BulletinKind::Created : BulletinKind::Destroyed);
    if (b->kind == BulletinKind::Modified) {
      std::unique_ptr<Serialization> current = capture(object);
      restore(object, *b->serialization);
      b->serialization = std::move(current);
      restored.push_back(object);
    } else if (leaves) {
      b->serialization = capture(object);
      clearMembers(object);
      retire(object);
    } else {
      restore(object, *b->serialization);
      b->serialization.reset();
      revive(object);
      restored.push_back(object);
    }
  }
  notifyRestored(restored);
}

void Manager::Private::notifyRestored(ze::vector<Object*>& restored)
{
  std::sort(restored.begin(), restored.end());
  restored.erase(std::unique(restored.begin(), restored.end()), restored.end());
  for (Object* object : restored) {
    callHook(object, Object::ModifiedMark, "onTxnModified", [&] { object->onTxnModified(); });
    resetChecksumMark(object);
  }
  restored.clear();
}

void Manager::Private::undoTransaction(Transaction& t)
{
  t.undone = true;
  pass(t.current(), true);
}

void Manager::Private::redoTransaction(Transaction& t)
{
  t.undone = false;
  pass(t.current(), false);
}

void Manager::Private::discard(Level& level, BulletinKind mode)
{
  ze::vector<Object*> batch;
  for (auto& [object, bulletin] : level)
    if (bulletin->kind == mode) batch.push_back(object);
  std::sort(batch.begin(), batch.end());
  // Locked before the bulletins go, so that neither their going nor the
  // deletions below (which may release others of the batch) dispose of a
  // batch member behind the loop's back.
  for (Object* object : batch) object->locked_ = true;
  Level dropped = std::move(level);
  level.clear();
  dropped.clear();
  for (Object* object : batch) deleteObject(object);
}

void Manager::Private::merge(Level& inner, Level& outer, bool undoneTable)
{
  using K = BulletinKind;
  ze::vector<Object*> doomed;
  for (auto& [object, b] : inner) {
    auto it = outer.find(object);
    if (it == outer.end()) {
      outer.emplace(object, std::move(b));
      continue;
    }
    Bulletin& a = *it->second;
    if (a.kind == K::Created && b->kind == K::Destroyed) {
      // Made and destroyed within the merged span: nothing can bring it back.
      object->locked_ = true;
      outer.erase(it);
      doomed.push_back(object);
    } else if (!undoneTable) {
      if (a.kind == K::Modified && b->kind == K::Destroyed) {
        b->serialization = std::move(a.serialization);
        it->second = std::move(b);
      }
    } else if (a.kind == K::Created && b->kind == K::Modified) {
      a.serialization = std::move(b->serialization);
    } else if (a.kind == K::Modified && (b->kind == K::Modified || b->kind == K::Destroyed)) {
      it->second = std::move(b);
    }
  }
  inner.clear();
  std::sort(doomed.begin(), doomed.end());
  for (Object* object : doomed) deleteObject(object);
}

}  // namespace voTXN
