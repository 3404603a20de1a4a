#pragma once
// Small transacted objects for the txnkit tests: a plain object and a
// reference-counted one, each with an int member and (the counted one) a
// counted link, and a log of the hooks and destructors they ran.

#include "txnkit/manager.h"
#include "txnkit/object.h"
#include "txnkit/reference_member.h"
#include "txnkit/serialization.h"

#include <cstdint>

namespace txntest {

inline void writeInt(voTXN::Writer& w, const int& v) { w.writeData(&v, sizeof v); }
inline void readInt(voTXN::Reader& r, int& v) { r.readData(&v, sizeof v); }
inline constexpr voTXN::MemberOps intOps = voTXN::memberOps<int, writeInt, readInt>;

struct Log {
  int deleted = 0;
  int destroyedHooks = 0;
  int modifiedHooks = 0;
};

// A plain transacted object, deleted only by the manager.
class Node : public voTXN::Object {
public:
  Node(voTXN::Manager& m, Log* log = nullptr) : voTXN::Object(m), log_(log) {}

  int value() const { return value_; }
  void setValue(int v)
  {
    transact();
    value_ = v;
  }
  // A change that bypasses recording (what the checksums catch).
  void setValueUnrecorded(int v) { value_ = v; }

protected:
  ~Node() override
  {
    if (log_) ++log_->deleted;
  }
  void onTransact(voTXN::Serializer& s) override
  {
    s.beginObject(this, nullptr);
    voTXN::Object::onTransact(s);
    s.member(&value_, intOps);
    s.endObject(this);
  }
  void onTxnDestroyed() override
  {
    if (log_) ++log_->destroyedHooks;
    voTXN::Object::onTxnDestroyed();
  }
  void onTxnModified() override
  {
    if (log_) ++log_->modifiedHooks;
    voTXN::Object::onTxnModified();
  }

private:
  Log* log_;
  int value_ = 0;
};

// A reference-counted transacted object with a counted link to another.
class Thing : public voTXN::RefCountedObject {
public:
  Thing(voTXN::Manager& m, Log* log = nullptr) : voTXN::RefCountedObject(m), log_(log) {}

  int value() const { return value_; }
  void setValue(int v)
  {
    transact();
    value_ = v;
  }
  const ze::Reference<Thing>& link() const { return link_; }
  void setLink(Thing* t)
  {
    transact();
    link_ = t;
  }

protected:
  ~Thing() override
  {
    if (log_) ++log_->deleted;
  }
  void onTransact(voTXN::Serializer& s) override
  {
    s.beginObject(this, nullptr);
    voTXN::RefCountedObject::onTransact(s);
    s.member(&value_, intOps);
    s.member(&link_, voTXN::referenceOps<Thing>);
    s.endObject(this);
  }
  void onTxnDestroyed() override
  {
    if (log_) ++log_->destroyedHooks;
    voTXN::RefCountedObject::onTxnDestroyed();
  }

private:
  Log* log_;
  int value_ = 0;
  ze::Reference<Thing> link_;
};

// A node made in a step that nobody holds, so that it belongs to the root.
inline Node* makeNode(voTXN::Manager& m, Log* log = nullptr)
{
  m.startTransaction();
  Node* n = new Node(m, log);
  m.commitTransaction();
  return n;
}

// Ends an extant object the test made, as its owner would: unrecorded, so it
// goes now or, when history still refers to it, with that history.
inline void dispose(voTXN::Manager& m, voTXN::Object* o)
{
  const bool enabled = m.isEnabled();
  m.enable(false);
  o->txnDestroy();
  m.enable(enabled);
}

}  // namespace txntest
