/*
 * Runs the client side of the undo engine over a tree in which states and transactions alternate.
 * extant_ is the state the objects are in; an open transaction is its last child and becomes a
 * finished step once it has a child state of its own. Start adds a transaction or a nested level,
 * commit closes the one or merges the other down, and abort builds on rollback. Commit, rollback,
 * abort and rollToState flush the pending deletes last.
 */
#include "txnkit/manager.h"

#include "txnkit/manager_private.h"

#include <cassert>
#include <cstdlib>

namespace voTXN {

Manager::Private::Private(Manager& manager)
    : manager(manager), factory(new SerializationFactory), checksumChannel("VO_TXN_CHECKSUM", true),
      misuseChannel("txn")
{
  if (std::getenv("VO_TXN_CHECKSUM")) checksums = std::make_unique<ze::ptr_hash_map<Object, ChecksumEntry>>();
}

Manager::Manager() { initialize(); }

Manager::~Manager() { uninitialize(); }

void Manager::initialize()
{
  private_ = std::make_unique<Private>(*this);
  root_ = extant_ = private_->allocState();
}

void Manager::uninitialize()
{
  private_->uninitialize();
  private_.reset();
}

// The new Private starts with a default factory and a mismatch count of 0, and VO_TXN_CHECKSUM is
// read again; enabled_ keeps its value.
void Manager::clear()
{
  uninitialize();
  initialize();
}

void Manager::enable(bool enabled)
{
  enabled_ = enabled;
  // Changes made while disabled are not recorded, so a mark left set would make the next refresh
  // count them as mismatches; with it cleared, that refresh only takes the new hash.
  if (!enabled && private_->checksums)
    for (auto& [object, entry] : *private_->checksums) entry.mark = false;
}

Transaction* Manager::getOpenTransaction() const
{
  if (!extant_ || extant_->children.empty()) return nullptr;
  Transaction* last = extant_->children.back().get();
  return last->child ? nullptr : last;
}

void Manager::startTransaction()
{
  if (!enabled_) return;
  private_->refreshChecksums();
  // A start while a transaction is open adds only a level: two starts give one Transaction with
  // one entry in nested.
  if (Transaction* open = getOpenTransaction())
    open->nested.emplace_back();
  else
    extant_->children.push_back(std::make_unique<Transaction>(extant_));
}

StateRef Manager::commitTransaction()
{
  if (!enabled_) return nullptr;
  Transaction* open = getOpenTransaction();
  assert(open && "commitTransaction with no transaction open");
  if (!open) return nullptr;
  StateRef result;
  if (!open->nested.empty()) {
    // Popped before the merge, so that current() names the level below: the base when this was the
    // only nested level.
    Level top = std::move(open->nested.back());
    open->nested.pop_back();
    private_->merge(top, open->current(), false);
  } else {
    StateImpl* state = private_->allocState();
    open->child = state;
    state->parentTxn = open;
    private_->setExtant(state);  // may fold `open` into the previous step
    result = extant_;
  }
  private_->refreshChecksums();
  private_->flushPendingDeletes();
  return result;
}

void Manager::rollbackTransaction()
{
  if (!enabled_) return;
  Transaction* open = getOpenTransaction();
  assert(open && "rollbackTransaction with no transaction open");
  if (!open) return;
  // While rolling_ is set, isTransacting() is false. The undo pass retires what this level
  // created; discard then empties the level and lets those objects go, as an open level is never
  // redone.
  rolling_ = true;
  private_->pass(open->current(), true);
  private_->discard(open->current(), BulletinKind::Created);
  rolling_ = false;
  private_->flushPendingDeletes();
}

void Manager::abortTransaction()
{
  if (!enabled_) return;
  Transaction* open = getOpenTransaction();
  assert(open && "abortTransaction with no transaction open");
  if (!open) return;
  const bool nested = !open->nested.empty();
  rollbackTransaction();
  if (nested) {
    Level top = std::move(open->nested.back());
    open->nested.pop_back();
    private_->merge(top, open->current(), false);
  } else {
    extant_->children.pop_back();
  }
  private_->refreshChecksums();
  private_->flushPendingDeletes();
}

void Manager::rollToState(StateRef state)
{
  assert(!getOpenTransaction() && "rollToState with a transaction open");
  auto* target = static_cast<StateImpl*>(state.get());
  assert(target && target->manager == this);
  if (!target || target->manager != this || getOpenTransaction()) return;
  private_->rollTo(target);
  state.reset();
  private_->flushPendingDeletes();
}

StateRef Manager::getCurrentState() const { return extant_; }

StateRef Manager::getPreviousState(const StateRef& state) const
{
  auto* s = static_cast<StateImpl*>(state.get());
  // The root has no parent transaction, so stepping back ends there with null.
  if (!s || !s->parentTxn) return nullptr;
  return s->parentTxn->parent;
}

bool Manager::isTransactionOpen() const { return enabled_ && getOpenTransaction(); }

bool Manager::isTransactionOpenAndEmpty() const
{
  Transaction* open = getOpenTransaction();
  return open && open->current().empty();
}

bool Manager::isPreviousTransactionEmpty(const StateRef& state) const
{
  auto* s = static_cast<StateImpl*>(state.get());
  return s && s->parentTxn && s->parentTxn->current().empty();
}

std::size_t Manager::getMemoryOverhead() const
{
  return private_->serializations.getTotal() + private_->nonExtantBytes;
}

zeString::CString Manager::debugString() const
{
  zeString::CString text;
  private_->debugText(root_, text);
  if (!text.isEmpty() && text[text.length() - 1] == ' ') text.erase(text.length() - 1);
  return text;
}

void Manager::setSerializationFactory(ze::Reference<SerializationFactory> factory)
{
  if (factory) private_->factory = std::move(factory);
}

std::size_t Manager::getChecksumMismatches() const noexcept { return private_->checksumMismatches; }

void Manager::onStateReleased(StateImpl* state)
{
  private_->prune(state);
  private_->flushPendingDeletes();
}

}  // namespace voTXN
