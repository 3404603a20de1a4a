#pragma once
// voSupport::Property: a named, observable, validatable value whose content
// is a read-only property-list item. Properties joined into one group share
// one value; setting one of them notifies the others.
//
// Group order: the transacted members in the order they joined the
// transacted data, then the untransacted members in the order they joined
// the untransacted data (see property_data.h for both kinds and joining).
//
// setValue(value): validate; broadcast PreModify; store; broadcast Modify;
// broadcast PostModify; returns the validation result. setValue(value,
// phase): validate, store and broadcast that one phase; FullModify instead
// runs setValue(value) with the validated value (validating it again).
// Validation walks the group and runs the validators of the first member
// that has any (every validator of that member, in connection order; each may
// replace the candidate); false when the candidate was replaced, and the
// replacement is what gets stored. A broadcast reaches every other member of
// the group, never the property that broadcasts: a property's own callbacks
// run when another member is set, when it is moved by a join, and (when
// untransacted) when undo or redo changes the group's value. Transacted
// members hear of undo and redo through txnModifiedSignal instead.
//
// basename(): the text after the last '.', the whole name without one.
// Properties live as long as a reference holds them; there is no way to
// remove a callback. Single-threaded.
//
// voSupport::PropertySet: properties by name (bytewise order); insert
// replaces (and releases) a property of the same name.
// voSupport::PropertyTBase: a value-type handle on one property, the base of
// typed property handles.

#include "corekit/plist_item.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/reference.h"
#include "platform/basekit/signals.h"

namespace voTXN {
class Manager;
}

namespace voSupport {

enum PropertyModType : int { PreModify = 0, Modify = 1, PostModify = 2, FullModify = 3 };

class Property {
public:
  using ConstRef = ze::Reference<const Property>;
  using ItemRef = ze::Reference<const voPLST::Item>;
  using ModificationFunction = void (*)(ConstRef property, PropertyModType phase);
  using ValidationFunction = void (*)(ConstRef property, ItemRef& candidate);
  using ModificationSignal = zeRTB::Signal2<ConstRef, PropertyModType>;
  using ValidationSignal = zeRTB::Signal2<ConstRef, ItemRef&>;
  using TxnModifiedSignal = zeRTB::Signal1<ConstRef>;

  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;

  virtual bool isTxd() const = 0;
  virtual bool setValue(ItemRef value, PropertyModType phase) = 0;
  virtual bool setValue(ItemRef value) = 0;
  // The group's item; null while none was set.
  virtual ItemRef value() const = 0;
  virtual void ref() const = 0;
  virtual void unref() const = 0;
  // Fired when undo or redo changes a transacted property; null for an
  // untransacted one.
  virtual TxnModifiedSignal* txnModifiedSignal() = 0;

  const zeString::CString& name() const noexcept { return name_; }
  zeString::CString basename() const;

  void connect(ModificationFunction callback);
  void connectValidation(ValidationFunction callback);

  // Merges this property's whole group into `other`'s group.
  void join(ConstRef other);
  ze::Reference<Property> cloneTxd(voTXN::Manager& manager) const;
  ze::Reference<Property> cloneUnTxd() const;

  static ze::Reference<Property> createTxd(voTXN::Manager& manager, const zeString::CString& name);
  static ze::Reference<Property> createTxd(voTXN::Manager& manager, const zeString::CString& name, ItemRef value);
  static ze::Reference<Property> createUnTxd(const zeString::CString& name);
  static ze::Reference<Property> createUnTxd(const zeString::CString& name, ItemRef value);

protected:
  explicit Property(zeString::CString name) : name_(std::move(name)) {}
  virtual ~Property() = default;

  bool validate(ItemRef& candidate);
  // This property's own modification callbacks.
  void send(PropertyModType phase);
  // The modification callbacks of every other member, in group order.
  void broadcast(PropertyModType phase);

  // The common shape of both kinds' setValue; `store` puts the validated
  // value into the group's data.
  template <class Store>
  bool setInPhases(ItemRef value, PropertyModType phase, Store store)
  {
    const bool valid = validate(value);
    if (phase == FullModify) {
      setValue(value);
      return valid;
    }
    store(value);
    broadcast(phase);
    return valid;
  }
  template <class Store>
  bool setInPhases(ItemRef value, Store store)
  {
    const bool valid = validate(value);
    broadcast(PreModify);
    store(value);
    broadcast(Modify);
    broadcast(PostModify);
    return valid;
  }

private:
  friend class PropertyGroup;

  const zeString::CString name_;
  ValidationSignal validation_;
  ModificationSignal modification_;
};

class PropertySet : public ze::ReferenceCount {
public:
  using Map = ze::map<zeString::CString, ze::Reference<Property>, zeString::less>;

  PropertySet() = default;
  ~PropertySet() override = default;

  void insert(ze::Reference<Property> property);
  ze::Reference<Property> find(const zeString::CString& name) const;
  const Map& getMap() const noexcept { return map_; }

private:
  Map map_;
};

class PropertyTBase {
public:
  PropertyTBase() = default;
  explicit PropertyTBase(ze::Reference<Property> property) : property_(std::move(property)) {}

  ze::Reference<Property> pty() const { return property_; }
  void reset(ze::Reference<Property> property) { property_ = std::move(property); }
  void allocateTxd(voTXN::Manager& manager, const zeString::CString& name);
  void allocateUnTxd(const zeString::CString& name);

private:
  ze::Reference<Property> property_;
};

}  // namespace voSupport
