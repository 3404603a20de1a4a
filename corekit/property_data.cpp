/*
 * Carries out validation, notification, cloning and joining over a whole group, and links the
 * transacted and untransacted halves that hold its value. A set on either kind of property runs
 * through setInPhases() to its half's setValue(), which forwards the item once to the linked half.
 * Links run both ways, so code that changes one direction must keep the other in step. Undo and
 * redo enter through TxdPropertyData::restore(), which repairs the links before it passes a
 * changed item to the untransacted members.
 */
#include "corekit/property_data.h"

#include "txnkit/reference_member.h"

#include <algorithm>
#include <cstdint>

namespace voSupport {

using ItemRef = ze::Reference<const voPLST::Item>;

// Group walks for Property, which knows its group only through the kind of
// property it is.
class PropertyGroup {
public:
  // Borrowed pointers to the two halves of one group; either is null when the group lacks that
  // half. A caller that runs callbacks must hold what it still needs afterwards.
  struct Halves {
    TxdPropertyData* txd = nullptr;
    UnTxdPropertyData* untxd = nullptr;
  };

  static Halves halvesOf(const Property& property)
  {
    // The property's own half comes from its data, the other one through the link: the twin from
    // the transacted side, the plain back pointer from the untransacted side.
    Halves h;
    if (auto* t = dynamic_cast<const TxdProperty*>(&property)) {
      h.txd = t->data();
      h.untxd = h.txd ? h.txd->twinData() : nullptr;
    } else if (auto* u = dynamic_cast<const UnTxdProperty*>(&property)) {
      h.untxd = u->data();
      h.txd = h.untxd ? h.untxd->txdData() : nullptr;
    }
    return h;
  }

  // Group order, each member held while the caller walks (a callback may
  // release one).
  static ze::vector<ze::Reference<Property>> members(const Halves& h)
  {
    ze::vector<ze::Reference<Property>> all;
    if (h.txd)
      for (TxdProperty* p : h.txd->members()) all.emplace_back(p);
    if (h.untxd)
      for (UnTxdProperty* p : h.untxd->members()) all.emplace_back(p);
    return all;
  }

  static void send(Property& property, PropertyModType phase) { property.send(phase); }
  static void sendAll(const ze::vector<ze::Reference<Property>>& members, PropertyModType phase)
  {
    for (const auto& m : members) send(*m, phase);
  }

  // Both phases that follow a change.
  static void sendAfter(Property& property)
  {
    send(property, Modify);
    send(property, PostModify);
  }

  static bool hasValidators(const Property& property) { return property.validation_.hasConnections(); }
  static void runValidators(Property& property, ItemRef& candidate)
  {
    property.validation_.emit(Property::ConstRef(&property), candidate);
  }

  // Links two halves of one group.
  static void link(TxdPropertyData* txd, UnTxdPropertyData* untxd)
  {
    // Both directions are needed: the twin carries changes to the untransacted half, the back
    // pointer carries them the other way. setTwin() is a transacted change, while setTxdData() is
    // not and also detaches earlier partners.
    txd->setTwin(untxd);
    untxd->setTxdData(txd);
  }
};

namespace {

// The member list's undo record: a 4-byte count, then the pointers.
void writeMemberList(voTXN::Writer& writer, const ze::vector<TxdProperty*>& list)
{
  const auto n = static_cast<std::uint32_t>(list.size());
  writer.writeData(&n, sizeof n);
  for (TxdProperty* p : list) writer.writePtr(p);
}

void readMemberList(voTXN::Reader& reader, ze::vector<TxdProperty*>& list)
{
  list.clear();
  std::uint32_t n = 0;
  reader.readData(&n, sizeof n);
  // Besides the count, the bytes left bound the loop, so a record shorter than its count says ends
  // the list early instead of being read past its end.
  for (std::uint32_t i = 0; i < n && reader.remaining() >= sizeof(void*); ++i)
    list.push_back(static_cast<TxdProperty*>(reader.readPtr()));
}

void clearMemberList(const voTXN::Clear&, ze::vector<TxdProperty*>& list) { list.clear(); }

constexpr const voTXN::MemberOps& memberListOps =
    voTXN::memberOps<ze::vector<TxdProperty*>, writeMemberList, readMemberList, clearMemberList>;

template <class T>
void eraseOne(ze::vector<T*>& list, T* entry)
{
  // A missing entry is no error, so a property already taken off its list can be removed again, as
  // happens when a destructor follows onTxnDestroyed().
  auto it = std::find(list.begin(), list.end(), entry);
  if (it != list.end()) list.erase(it);
}

}  // namespace

// --- Property: validation, notification and the group operations --------------

bool Property::validate(ItemRef& candidate)
{
  for (const auto& member : PropertyGroup::members(PropertyGroup::halvesOf(*this))) {
    if (!PropertyGroup::hasValidators(*member)) continue;
    // Holding the original keeps its address from being reused while validators run, so the
    // comparison below is reliable. It compares references: an equal but distinct item counts as a
    // replacement.
    const ItemRef original = candidate;
    PropertyGroup::runValidators(*member, candidate);
    // Returning from inside the loop makes the first member with validators the only one asked;
    // later members' validators do not run.
    return candidate == original;
  }
  return true;
}

void Property::broadcast(PropertyModType phase)
{
  // members() returns a copy of the lists, so a callback that joins or releases properties does
  // not disturb this walk.
  for (const auto& member : PropertyGroup::members(PropertyGroup::halvesOf(*this)))
    if (member.get() != this) member->send(phase);
}

ze::Reference<Property> Property::createTxd(voTXN::Manager& manager, const zeString::CString& name)
{
  return ze::Reference<Property>(new TxdProperty(manager, name));
}

ze::Reference<Property> Property::createTxd(voTXN::Manager& manager, const zeString::CString& name, ItemRef value)
{
  return ze::Reference<Property>(new TxdProperty(manager, name, std::move(value)));
}

ze::Reference<Property> Property::createUnTxd(const zeString::CString& name)
{
  return ze::Reference<Property>(new UnTxdProperty(name));
}

ze::Reference<Property> Property::createUnTxd(const zeString::CString& name, ItemRef value)
{
  return ze::Reference<Property>(new UnTxdProperty(name, std::move(value)));
}

ze::Reference<Property> Property::cloneTxd(voTXN::Manager& manager) const
{
  const auto h = PropertyGroup::halvesOf(*this);
  // With a transacted half present the clone simply becomes another member of it, and no value
  // needs copying.
  if (h.txd) return ze::Reference<Property>(new TxdProperty(manager, name_, h.txd));
  // The clone's constructor stores the value before the halves are linked, so that store finds no
  // twin and does not write back into the untransacted half.
  ze::Reference<TxdProperty> clone(new TxdProperty(manager, name_, value()));
  PropertyGroup::link(clone->data(), h.untxd);
  return clone;
}

ze::Reference<Property> Property::cloneUnTxd() const
{
  const auto h = PropertyGroup::halvesOf(*this);
  if (h.untxd) return ze::Reference<Property>(new UnTxdProperty(name_, h.untxd));
  // Storing the value before linking keeps it from being mirrored into the transacted half, which
  // would record a needless new holder. The link itself still records undo through setTwin().
  ze::Reference<UnTxdProperty> clone(new UnTxdProperty(name_, value()));
  PropertyGroup::link(h.txd, clone->data());
  return clone;
}

// Works from lists gathered up front, since every move edits the member lists and every phase may
// run callbacks. Joining a property of the same group moves each member to the end in turn, which
// keeps the order but still sends the phases.
void Property::join(ConstRef other)
{
  if (!other) return;
  const auto from = PropertyGroup::halvesOf(*this);
  // The old halves stay alive until every member has left them.
  const ze::Reference<TxdPropertyData> oldTxd(from.txd);
  const ze::Reference<UnTxdPropertyData> oldUnTxd(from.untxd);
  // Counted references keep members alive even if a callback drops the last outside reference to
  // one still waiting to move.
  ze::vector<ze::Reference<TxdProperty>> txdMembers;
  ze::vector<ze::Reference<UnTxdProperty>> untxdMembers;
  if (from.txd)
    for (TxdProperty* p : from.txd->members()) txdMembers.emplace_back(p);
  if (from.untxd)
    for (UnTxdProperty* p : from.untxd->members()) untxdMembers.emplace_back(p);

  const auto to = PropertyGroup::halvesOf(*other);
  ze::Reference<TxdPropertyData> txd(to.txd);
  ze::Reference<UnTxdPropertyData> untxd(to.untxd);
  if (other->isTxd() && !untxd && !untxdMembers.empty()) {
    untxd = new UnTxdPropertyData;
    PropertyGroup::link(txd.get(), untxd.get());
  } else if (!other->isTxd() && !txd && !txdMembers.empty()) {
    txd = new TxdPropertyData(from.txd->getTxnManager());
    PropertyGroup::link(txd.get(), untxd.get());
  }

  for (const auto& m : txdMembers) {
    // PreModify goes out before the move, while value() still reads the old group's item; the two
    // phases after the move read from the new one.
    m->send(PreModify);
    m->moveTo(txd.get());
    PropertyGroup::sendAfter(*m);
  }
  for (const auto& m : untxdMembers) {
    m->send(PreModify);
    m->moveTo(untxd.get());
    PropertyGroup::sendAfter(*m);
  }
}

// --- TxdPropertyTwin ------------------------------------------------------------

TxdPropertyTwin::TxdPropertyTwin(voTXN::Manager& manager, UnTxdPropertyData* data)
    : voTXN::RefCountedObject(manager), data_(data)
{
  // Registering here lets the untransacted half reset data_ when it is destroyed; the twin itself
  // holds no reference to it.
  if (data_) data_->twins_.push_back(this);
}

TxdPropertyTwin::~TxdPropertyTwin() { clear(); }

void TxdPropertyTwin::clear() noexcept
{
  if (data_) eraseOne(data_->twins_, this);
  data_ = nullptr;
}

// --- TxdPropertyData --------------------------------------------------------------

TxdPropertyData::~TxdPropertyData() { unlinkBackLink(); }

ItemRef TxdPropertyData::value() const { return holder_ ? holder_->get() : nullptr; }

void TxdPropertyData::setValue(ItemRef item, bool mirror)
{
  // transact() comes before the change, as in the other mutators here, so that undo has the
  // earlier state to return to.
  transact();
  holder_ = new Holder(getTxnManager(), item);
  // Passing false stops the forwarding after one step; with true the two halves would call each
  // other without end.
  if (UnTxdPropertyData* untxd = mirror ? twinData() : nullptr) untxd->setValue(std::move(item), false);
}

void TxdPropertyData::addProperty(TxdProperty* property)
{
  transact();
  members_.push_back(property);
}

void TxdPropertyData::removeProperty(TxdProperty* property)
{
  transact();
  eraseOne(members_, property);
}

void TxdPropertyData::setTwin(UnTxdPropertyData* data)
{
  transact();
  // Sets only the forward direction. A null data drops the twin; the back pointer is left to the
  // caller, as link() shows.
  twin_ = data ? new TxdPropertyTwin(getTxnManager(), data) : nullptr;
}

void TxdPropertyData::onTransact(voTXN::Serializer& serializer)
{
  // Names restore() as the function to run on undo and redo. backLinked_ is not among the members
  // recorded below, so relink() has to bring it into line after a restore.
  serializer.beginObject(this, &TxdPropertyData::restore);
  voTXN::RefCountedObject::onTransact(serializer);
  serializer.member(&members_, memberListOps);
  serializer.member(&holder_, voTXN::referenceOps<Holder>);
  serializer.member(&twin_, voTXN::referenceOps<TxdPropertyTwin>);
  serializer.endObject(this);
}

// Undo and redo: replay the members, keep the untransacted half linked and,
// when the value item changed, hand it over with the three phases.
void TxdPropertyData::restore(voTXN::Object& object, voTXN::Restorer& restorer)
{
  auto& data = static_cast<TxdPropertyData&>(object);
  // Held as a reference so that the old item survives the restore and its address stays comparable
  // with the new one.
  const ItemRef before = data.value();
  // Read before the restore, because afterwards twin_ may name another half or none, and relink()
  // needs the earlier one to clear its back pointer.
  UnTxdPropertyData* untxdBefore = data.twinData();
  restorer.restoreMembers(object);
  data.relink(untxdBefore);

  UnTxdPropertyData* untxd = data.twinData();
  const ItemRef after = data.value();
  if (!untxd || after == before) return;
  // A callback may release the last property of this half, which must outlast the walk.
  const ze::Reference<UnTxdPropertyData> keep(untxd);
  const auto members = PropertyGroup::members({nullptr, untxd});
  PropertyGroup::sendAll(members, PreModify);
  // The item came from this transacted half, so mirroring it back would make a new holder in the
  // middle of undo or redo.
  untxd->setValue(after, false);
  for (const auto& m : members) PropertyGroup::sendAfter(*m);
}

// The back-link follows the restored twin.
void TxdPropertyData::relink(UnTxdPropertyData* before)
{
  UnTxdPropertyData* now = twinData();
  // The old half is cleared only if it still points here; it may have been linked to another
  // transacted half since.
  if (before && before != now && before->txdData() == this) before->setTxdData(nullptr);
  if (now && now->txdData() != this) now->setTxdData(this);
}

void TxdPropertyData::unlinkBackLink()
{
  // setTxdData(nullptr) also resets backLinked_, so a second call does nothing.
  if (backLinked_) backLinked_->setTxdData(nullptr);
}

void TxdPropertyData::onTxnModified()
{
  voTXN::RefCountedObject::onTxnModified();
  // Copied because a callback may move properties in or out of members_ during the walk.
  const ze::vector<TxdProperty*> members = members_;
  for (TxdProperty* p : members) p->txnModifiedSignal()->emit(Property::ConstRef(p));
}

void TxdPropertyData::onTxnDestroyed()
{
  voTXN::RefCountedObject::onTxnDestroyed();
  // Recorded before twin_ is dropped, so undoing the destruction brings the twin back and
  // restore() can link the halves again.
  transact();
  unlinkBackLink();
  twin_ = nullptr;
}

// Undo of its creation retires it without destroying it: the untransacted
// half must stop mirroring into it.
void TxdPropertyData::onTxnExtant()
{
  voTXN::RefCountedObject::onTxnExtant();
  if (!isTxnExtant()) unlinkBackLink();
}

// --- UnTxdPropertyData ------------------------------------------------------------

UnTxdPropertyData::~UnTxdPropertyData()
{
  // Sets data_ directly, since the twin's clear() would erase from twins_ while this loop is
  // walking it.
  for (TxdPropertyTwin* twin : twins_) twin->data_ = nullptr;
  twins_.clear();
  setTxdData(nullptr);
}

void UnTxdPropertyData::setValue(ItemRef item, bool mirror)
{
  value_ = item;
  if (mirror && txdData_) txdData_->setValue(std::move(item), false);
}

void UnTxdPropertyData::removeProperty(UnTxdProperty* property) { eraseOne(members_, property); }

// Keeps the back link one to one: a half's txdData_ names a transacted half exactly when that
// one's backLinked_ names it. If A points to X and B to Y, A.setTxdData(Y) clears X's backLinked_
// and B's txdData_, then ties A and Y together.
void UnTxdPropertyData::setTxdData(TxdPropertyData* data)
{
  if (txdData_ == data) return;
  if (txdData_) txdData_->backLinked_ = nullptr;
  txdData_ = data;
  if (!data) return;
  if (data->backLinked_) data->backLinked_->txdData_ = nullptr;
  data->backLinked_ = this;
}

// --- TxdProperty --------------------------------------------------------------------

TxdProperty::TxdProperty(voTXN::Manager& manager, const zeString::CString& name)
    : TxdProperty(manager, name, new TxdPropertyData(manager))
{
}

TxdProperty::TxdProperty(voTXN::Manager& manager, const zeString::CString& name, ItemRef value)
    : TxdProperty(manager, name)
{
  data_->setValue(std::move(value), true);
}

// Joins existing data, which must not be null. The data keeps a plain pointer to the property,
// while the property holds a counted reference to the data.
TxdProperty::TxdProperty(voTXN::Manager& manager, const zeString::CString& name, TxdPropertyData* data)
    : Property(name), voTXN::RefCountedObject(manager), data_(data)
{
  data_->addProperty(this);
}

// Normally gone from the list since onTxnDestroyed; a property deleted
// without being destroyed (released with no transaction open) must not stay
// there as a dangling pointer.
TxdProperty::~TxdProperty()
{
  // Edits the list directly, because removeProperty() would call transact() and there may be no
  // transaction open here.
  if (data_) eraseOne(data_->members_, this);
}

bool TxdProperty::setValue(ItemRef value, PropertyModType phase)
{
  return setInPhases(std::move(value), phase, [this](const ItemRef& v) { store(v); });
}

bool TxdProperty::setValue(ItemRef value)
{
  return setInPhases(std::move(value), [this](const ItemRef& v) { store(v); });
}

Property::ItemRef TxdProperty::value() const { return data_ ? data_->value() : nullptr; }

void TxdProperty::moveTo(TxdPropertyData* data)
{
  transact();
  // Keeps the old data alive until the move is complete, even when this was its last member.
  const ze::Reference<TxdPropertyData> old = data_;
  old->removeProperty(this);
  data_ = data;
  data->addProperty(this);
}

void TxdProperty::onTransact(voTXN::Serializer& serializer)
{
  // No restore function is given: data_ is replayed as it was, and the member lists are restored
  // by the data objects themselves.
  serializer.beginObject(this, nullptr);
  voTXN::RefCountedObject::onTransact(serializer);
  serializer.member(&data_, voTXN::referenceOps<TxdPropertyData>);
  serializer.endObject(this);
}

void TxdProperty::onTxnModified()
{
  voTXN::RefCountedObject::onTxnModified();
  // Covers changes to the property itself, such as an undone move. Changes to the shared data
  // arrive through TxdPropertyData::onTxnModified(), so one undo can fire this signal more than
  // once.
  txnModified_.emit(ConstRef(this));
}

void TxdProperty::onTxnDestroyed()
{
  voTXN::RefCountedObject::onTxnDestroyed();
  // The removal is recorded, so undoing the destruction lists the property again; data_ stays set
  // for that case.
  if (data_) data_->removeProperty(this);
}

// --- UnTxdProperty ---------------------------------------------------------------------

UnTxdProperty::UnTxdProperty(const zeString::CString& name) : UnTxdProperty(name, new UnTxdPropertyData) {}

UnTxdProperty::UnTxdProperty(const zeString::CString& name, ItemRef value) : UnTxdProperty(name)
{
  // Fresh data has no transacted half, so nothing is mirrored and no transaction is needed.
  data_->setValue(std::move(value), true);
}

// The data must not be null here or in moveTo(); value() and the destructor use data_ unchecked.
UnTxdProperty::UnTxdProperty(const zeString::CString& name, UnTxdPropertyData* data) : Property(name), data_(data)
{
  data_->addProperty(this);
}

UnTxdProperty::~UnTxdProperty() { data_->removeProperty(this); }

void UnTxdProperty::unref() const
{
  // The count starts at 0 and is a plain int, so the first reference makes it 1 and dropping the
  // last one deletes the property, which then leaves its group.
  if (--count_ == 0) delete this;
}

bool UnTxdProperty::setValue(ItemRef value, PropertyModType phase)
{
  return setInPhases(std::move(value), phase, [this](const ItemRef& v) { store(v); });
}

bool UnTxdProperty::setValue(ItemRef value)
{
  return setInPhases(std::move(value), [this](const ItemRef& v) { store(v); });
}

void UnTxdProperty::moveTo(UnTxdPropertyData* data)
{
  const ze::Reference<UnTxdPropertyData> old = data_;
  old->removeProperty(this);
  data_ = data;
  data->addProperty(this);
}

}  // namespace voSupport
