#pragma once
// The two kinds of property and the value data their groups share.
//
// A group's value lives in up to two halves: TxdPropertyData (transacted:
// undo and redo restore its value holder, its member list and its link to
// the untransacted half) and UnTxdPropertyData (plain, reference-counted).
// TxdProperty members belong to the first, UnTxdProperty members to the
// second. When a group has both halves they are linked: the transacted half
// reaches the untransacted one through a small transacted TxdPropertyTwin
// (so undo of the link removes it again; the transacted side never owns the
// untransacted half), the untransacted half points back with a plain
// pointer. Every value change on either side is copied to the other,
// including the changes undo and redo make; setting an untransacted member
// of a mixed group therefore records undo in the transacted half, and needs
// a transaction open like any transacted change.
//
// Undo and redo of the transacted half: its transacted members get
// txnModifiedSignal; when the value item changed (by identity) and there is
// an untransacted half, each untransacted member gets PreModify, the half
// takes the restored item, then each gets Modify and PostModify.
//
// Creating a transacted property (createTxd, cloneTxd, join into a group
// without a transacted half) makes transacted objects, so a transaction must
// be open unless the manager is disabled.
//
// Lifetimes: a TxdProperty leaves its data's member list when the manager
// destroys it (onTxnDestroyed); an UnTxdProperty in its destructor. The
// destruction of an untransacted half clears every twin that points at it,
// and a transacted half that is destroyed, retired by undo or deleted stops
// being the back-link of its untransacted half (a restore links them again),
// so neither side is ever left pointing at freed memory.
//
// Costs: a transacted set makes one value holder; an untransacted set
// replaces a reference; group walks are linear in the group's size.

#include "corekit/plist_item.h"
#include "corekit/property.h"
#include "corekit/txn_sizes.h"
#include "txnkit/immutable.h"
#include "txnkit/manager.h"
#include "txnkit/object.h"

namespace voSupport {

class TxdProperty;
class UnTxdProperty;
class UnTxdPropertyData;

class TxdPropertyTwin : public voTXN::RefCountedObject {
public:
  TxdPropertyTwin(voTXN::Manager& manager, UnTxdPropertyData* data);

  UnTxdPropertyData* data() const noexcept { return data_; }
  void clear() noexcept;

protected:
  ~TxdPropertyTwin() override;

private:
  friend class UnTxdPropertyData;

  UnTxdPropertyData* data_;
};

class TxdPropertyData : public voTXN::RefCountedObject {
public:
  using Holder = voTXN::ImmutableReference<const voPLST::Item>;

  explicit TxdPropertyData(voTXN::Manager& manager) : voTXN::RefCountedObject(manager) {}

  ze::Reference<const voPLST::Item> value() const;
  void setValue(ze::Reference<const voPLST::Item> item, bool mirror);
  void addProperty(TxdProperty* property);
  void removeProperty(TxdProperty* property);
  void setTwin(UnTxdPropertyData* data);
  UnTxdPropertyData* twinData() const noexcept { return twin_ ? twin_->data() : nullptr; }
  const ze::vector<TxdProperty*>& members() const noexcept { return members_; }

protected:
  ~TxdPropertyData() override;
  void onTransact(voTXN::Serializer& serializer) override;
  void onTxnModified() override;
  void onTxnDestroyed() override;
  void onTxnExtant() override;

private:
  friend class TxdProperty;
  friend class UnTxdPropertyData;

  static void restore(voTXN::Object& object, voTXN::Restorer& restorer);
  void relink(UnTxdPropertyData* before);
  void unlinkBackLink();

  ze::vector<TxdProperty*> members_;
  ze::Reference<Holder> holder_;
  ze::Reference<TxdPropertyTwin> twin_;
  // The untransacted half whose back-link points here (not transacted: kept
  // in step with that back-link).
  UnTxdPropertyData* backLinked_ = nullptr;
};

class UnTxdPropertyData : public ze::ReferenceCount {
public:
  UnTxdPropertyData() = default;
  ~UnTxdPropertyData() override;

  const ze::Reference<const voPLST::Item>& value() const noexcept { return value_; }
  void setValue(ze::Reference<const voPLST::Item> item, bool mirror);
  void addProperty(UnTxdProperty* property) { members_.push_back(property); }
  void removeProperty(UnTxdProperty* property);
  void setTxdData(TxdPropertyData* data);
  TxdPropertyData* txdData() const noexcept { return txdData_; }
  const ze::vector<UnTxdProperty*>& members() const noexcept { return members_; }

private:
  friend class TxdPropertyTwin;

  ze::vector<UnTxdProperty*> members_;
  ze::Reference<const voPLST::Item> value_;
  TxdPropertyData* txdData_ = nullptr;
  // Every twin that points here, cleared when this half goes.
  ze::vector<TxdPropertyTwin*> twins_;
};

class TxdProperty : public Property, public voTXN::RefCountedObject {
public:
  TxdProperty(voTXN::Manager& manager, const zeString::CString& name);
  TxdProperty(voTXN::Manager& manager, const zeString::CString& name, ItemRef value);
  TxdProperty(voTXN::Manager& manager, const zeString::CString& name, TxdPropertyData* data);

  bool isTxd() const override { return true; }
  bool setValue(ItemRef value, PropertyModType phase) override;
  bool setValue(ItemRef value) override;
  ItemRef value() const override;
  void ref() const override { voTXN::RefCountedObject::ref(); }
  void unref() const override { voTXN::RefCountedObject::unref(); }
  TxnModifiedSignal* txnModifiedSignal() override { return &txnModified_; }

  TxdPropertyData* data() const noexcept { return data_.get(); }
  // Moves the property to `data` (the caller sends the phases).
  void moveTo(TxdPropertyData* data);

protected:
  ~TxdProperty() override;
  void onTransact(voTXN::Serializer& serializer) override;
  void onTxnModified() override;
  void onTxnDestroyed() override;

private:
  void store(const ItemRef& value) { data_->setValue(value, true); }

  ze::Reference<TxdPropertyData> data_;
  TxnModifiedSignal txnModified_;
};

class UnTxdProperty : public Property {
public:
  explicit UnTxdProperty(const zeString::CString& name);
  UnTxdProperty(const zeString::CString& name, ItemRef value);
  UnTxdProperty(const zeString::CString& name, UnTxdPropertyData* data);

  bool isTxd() const override { return false; }
  bool setValue(ItemRef value, PropertyModType phase) override;
  bool setValue(ItemRef value) override;
  ItemRef value() const override { return data_->value(); }
  void ref() const override { ++count_; }
  void unref() const override;
  TxnModifiedSignal* txnModifiedSignal() override { return nullptr; }

  UnTxdPropertyData* data() const noexcept { return data_.get(); }
  void moveTo(UnTxdPropertyData* data);

protected:
  ~UnTxdProperty() override;

private:
  void store(const ItemRef& value) { data_->setValue(value, true); }

  mutable int count_ = 0;
  ze::Reference<UnTxdPropertyData> data_;
};

}  // namespace voSupport
