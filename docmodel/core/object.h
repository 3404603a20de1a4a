#pragma once
// voDMD::Object: a document object, an instance of a voDMD::Class that owns
// an ordered list of attributes. Element 0 is the primary attribute; a change
// of an attribute is announced to the attributes after it, never to those
// before it (voDMD::Modification).
//
// - create(creator, class): a new object without attributes, bound to the
//   locator's voDMD::TxnManager. Only classes (and their clone) use it.
// - addAttribute: appends without recording undo, while the object is being
//   built and before it joins a document.
// - destroy(): the document deletes the object when it is in one; otherwise
//   the object goes to its transaction manager (undo can revive it). Objects
//   are never deleted directly.
// - findAttribute<T>(): the first attribute that is, or derives from, T; null
//   when none is. O(number of attributes).
// - Signals: modified (a delivered modification of one of its attributes)
//   and txnModified (undo or redo touched the object or an attribute).
//
// Undo restores the attribute vector and the document pointer. Destroying
// the object through the manager destroys its attributes, last to first.
// Single-threaded.

#include "platform/basekit/containers.h"
#include "platform/basekit/signals.h"
#include "txnkit/object.h"

namespace voPF {
class ReadInterface;
class WriteInterface;
}  // namespace voPF

namespace voDMD {

class Attribute;
class Class;
class Creator;
class Document;
class Modification;

class Object : public voTXN::Object {
public:
  using ModifiedSignal = zeRTB::Signal1<const Modification&>;
  using TxnModifiedSignal = zeRTB::Signal1<Object*>;

  ModifiedSignal modified;
  TxnModifiedSignal txnModified;

  static Object* create(Creator& creator, const Class& cls);
  // Reading constructor (document files, core_packets.h): no class until
  // readPF reads its name; an unknown name refuses the file.
  explicit Object(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);
  // After a file read: keeps the attributes this object owns, once each.
  void settleAfterRead();

  const Class* getClass() const noexcept { return class_; }
  Document* getDocument() const noexcept { return document_; }
  const ze::vector<Attribute*>& getAttributes() const noexcept { return attributes_; }
  // The object must hold at least one attribute.
  Attribute* getPrimaryAttribute() const noexcept { return attributes_.front(); }

  void addAttribute(Creator& creator, Attribute* attribute);
  void destroy();

  template <class T>
  T* findAttribute() const
  {
    for (Attribute* attribute : attributes_)
      if (T* found = dynamic_cast<T*>(attribute)) return found;
    return nullptr;
  }

protected:
  ~Object() override;

  void onTransact(voTXN::Serializer& serializer) override;
  void onTxnModified() override;
  void onTxnDestroyed() override;

private:
  friend class Document;

  Object(voTXN::Manager& manager, const Class* cls);
  // Records undo, then stores the pointer.
  void setDocument(Document* document);

  const Class* class_;
  ze::vector<Attribute*> attributes_;
  Document* document_ = nullptr;
};

}  // namespace voDMD
