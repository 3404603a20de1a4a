/*
 * Keeps attributes linked in instance rings, announces their changes and restores their state on
 * undo. A modification raises a count while it lives; its delivery goes through modified(), which
 * runs from the attribute itself out to later siblings, owner and document. Undo and redo take a
 * shorter path through onTxnModified() to the siblings and the owner. Ring links are transacted
 * state, so each attribute whose links change has to call transact() first.
 */
#include "docmodel/core/attribute.h"

#include "corekit/txn_base_types.h"
#include "docmodel/core/clone_info.h"
#include "docmodel/core/core_packets.h"
#include "docmodel/core/document.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"
#include "docmodel/core/txn_manager.h"
#include "packetio/packet_interfaces.h"

#include <algorithm>

namespace voDMD {

namespace {
inline constexpr const voTXN::MemberOps& objectPtrOps =
    voTXN::memberOps<voDMD::Object*, voTXN::write<voDMD::Object>, voTXN::read<voDMD::Object>>;
inline constexpr const voTXN::MemberOps& attributePtrOps =
    voTXN::memberOps<Attribute*, voTXN::write<Attribute>, voTXN::read<Attribute>>;
inline constexpr const voTXN::MemberOps& counterOps =
    voTXN::memberOps<std::uint64_t, voTXN::write<std::uint64_t>, voTXN::read<std::uint64_t>>;
}  // namespace

Attribute::Attribute(Creator&, voDMD::Object* owner)
    : voTXN::Object(currentTxnManager()), owner_(owner), next_(this), prev_(this)
{
}

// Takes only the owner from the info, so a clone starts alone in its ring rather than joining the
// original's.
Attribute::Attribute(Creator& creator, CloneInfo& info) : Attribute(creator, info.owner()) {}

Attribute::Attribute(voPF::ReadInterface& ri) : voTXN::Object(*ri.txnMgr()), owner_(nullptr), next_(this), prev_(this)
{
  // Nothing is noted when dmdInterface() gives null.
  if (ReadInterface* dmd = dmdInterface(ri)) dmd->noteRead(this);
}

Attribute::~Attribute() = default;

bool Attribute::isTransacted() const { return true; }

// --- instancing ------------------------------------------------------------

Attribute* Attribute::instance(Creator& creator, voDMD::Object* newOwner)
{
  Attribute* n = onInstance(creator, newOwner);
  Attribute* p = prev_;
  // All three get their undo record before any link changes. For an attribute A on its own, p is A
  // itself, and the four assignments below leave A and n pointing at each other both ways.
  n->transact();
  transact();
  p->transact();
  n->next_ = this;
  n->prev_ = p;
  prev_ = n;
  p->next_ = n;
  return n;
}

void Attribute::leaveRing()
{
  // Both neighbours are saved before the links are reset, since the last two lines need them. In a
  // ring of two, a and b are the same attribute, which ends up pointing to itself; when alone, all
  // the writes land on this attribute and change nothing.
  Attribute* a = next_;
  Attribute* b = prev_;
  transact();
  a->transact();
  b->transact();
  next_ = prev_ = this;
  b->next_ = a;
  a->prev_ = b;
}

Attribute* Attribute::clone(Creator& creator, CloneInfo& info) const
{
  info.setOriginal(this);
  return onClone(creator, info);
}

// --- delivering changes ------------------------------------------------------

template <class F>
void Attribute::forEachLaterSibling(F&& visit)
{
  if (!owner_) return;
  // The list may not change while a change is announced; a copy keeps the
  // walk sound if a hook adds or removes attributes anyway.
  const ze::vector<Attribute*> siblings = owner_->getAttributes();
  auto self = std::find(siblings.begin(), siblings.end(), this);
  // An attribute missing from its owner's list has no later siblings, and self + 1 would step past
  // the end.
  if (self == siblings.end()) return;
  for (auto it = self + 1; it != siblings.end(); ++it) visit(**it);
}

void Attribute::modCreated(const Modification&) { ++activeMods_; }

void Attribute::modDestroyed(const Modification&) { --activeMods_; }

void Attribute::modified(const Modification& modification)
{
  if (modification.empty()) return;
  // Comes before the count and the hooks, so that undo returns to the state before delivery.
  if (isTransacted()) transact();
  ++changes_;
  onModified(modification);
  forEachLaterSibling([&](Attribute& sibling) { sibling.siblingModified(modification); });
  if (!owner_) return;
  owner_->modified.emit(modification);
  if (Document* document = owner_->getDocument()) document->modified.emit(modification);
}

// --- transactions --------------------------------------------------------------

void Attribute::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  voTXN::Object::onTransact(serializer);
  serializer.member(&owner_, objectPtrOps);
  serializer.member(&next_, attributePtrOps);
  serializer.member(&prev_, attributePtrOps);
  // Matches the check in modified(): an attribute that records no undo there keeps its count out
  // of the transaction too.
  if (isTransacted()) serializer.member(&changes_, counterOps);
  serializer.endObject(this);
}

void Attribute::onTxnModified()
{
  voTXN::Object::onTxnModified();
  forEachLaterSibling([&](Attribute& sibling) { sibling.onSiblingTxnModified(this); });
  if (owner_) owner_->txnModified.emit(owner_);
}

void Attribute::onTxnDestroyed()
{
  voTXN::Object::onTxnDestroyed();
  leaveRing();
}

// --- base hooks ------------------------------------------------------------------

void Attribute::onWriteSubObject(voPF::WriteInterface&, const SubObject&) const {}
SubObject Attribute::onReadSubObject(voPF::ReadInterface&) { return SubObject(); }
void Attribute::onPostOwnerAdded() {}
void Attribute::onPreOwnerRemoved() {}
bool Attribute::onCanInstance() const { return false; }
Attribute* Attribute::onClone(Creator&, CloneInfo&) const { return nullptr; }
// A class whose onCanInstance() answers true must override this with a non-null result, as
// instance() links it without a check.
Attribute* Attribute::onInstance(Creator&, voDMD::Object*) const { return nullptr; }
bool Attribute::onCanCompare() const { return false; }
int Attribute::onCompare(const Attribute&) const { return 0; }
void Attribute::onMerge(MergeMap&) {}
void Attribute::onModified(const Modification&) {}
void Attribute::onSiblingModified(const Modification&) {}
void Attribute::onSiblingTxnModified(Attribute*) {}

}  // namespace voDMD
