#pragma once
// Small attributes, classes and a session fixture for the document model
// tests. Every hook an attribute runs is written to one event log
// ("modified:a", "sibling:b", ...), so tests compare orders as text.

#include "docmodel/core/attribute.h"
#include "docmodel/core/class.h"
#include "docmodel/core/class_registry.h"
#include "docmodel/core/clone_info.h"
#include "docmodel/core/core_class_names.h"
#include "docmodel/core/document.h"
#include "docmodel/core/merge_map.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"
#include "docmodel/core/value.h"
#include "platform/appshell/session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace dmtest {

using Log = std::vector<std::string>;

inline Log& events()
{
  static Log log;
  return log;
}

inline void writeInt(voTXN::Writer& w, const int& v) { w.writeData(&v, sizeof v); }
inline void readInt(voTXN::Reader& r, int& v) { r.readData(&v, sizeof v); }

// A test attribute: two value members, a key set under a modification, and a
// log line for every hook.
class Probe : public voDMD::Attribute {
public:
  Probe(voDMD::Creator& creator, voDMD::Object* owner, std::string name)
      : voDMD::Attribute(creator, owner), name_(std::move(name))
  {
    initValues();
  }
  Probe(voDMD::Creator& creator, voDMD::CloneInfo& info) : voDMD::Attribute(creator, info)
  {
    const auto& original = static_cast<const Probe&>(*info.getOriginal());
    name_ = original.name_;
    key_ = original.key_;
    comparable_ = original.comparable_;
    number = original.number;
    samples = original.samples;
    initValues();
  }

  voDMD::Value<int> number;
  voDMD::Value<std::vector<double>> samples;

  const std::string& name() const { return name_; }
  int key() const { return key_; }
  // A setter of the usual form: only inside a modification.
  void setKey(int key)
  {
    EXPECT_TRUE(assertModCount()) << "setKey outside a modification";
    transact();
    key_ = key;
  }
  void setComparable(bool comparable) { comparable_ = comparable; }
  bool hasLiveModification() const { return assertModCount(); }

protected:
  void onTransact(voTXN::Serializer& s) override
  {
    s.beginObject(this, nullptr);
    voDMD::Attribute::onTransact(s);
    number.declare(s);
    samples.declare(s);
    s.member(&key_, voTXN::memberOps<int, writeInt, readInt>);
    s.endObject(this);
  }
  void onModified(const voDMD::Modification&) override { events().push_back("modified:" + name_); }
  void onSiblingModified(const voDMD::Modification& m) override
  {
    events().push_back("sibling:" + name_ + "<" + static_cast<Probe*>(m.getAttribute())->name_);
  }
  void onSiblingTxnModified(voDMD::Attribute*) override { events().push_back("siblingTxn:" + name_); }
  void onPostOwnerAdded() override { events().push_back("added:" + name_); }
  void onPreOwnerRemoved() override { events().push_back("removing:" + name_); }
  Attribute* onClone(voDMD::Creator& creator, voDMD::CloneInfo& info) const override
  {
    return new Probe(creator, info);
  }
  bool onCanInstance() const override { return true; }
  Attribute* onInstance(voDMD::Creator& creator, voDMD::Object* newOwner) const override
  {
    return new Probe(creator, newOwner, name_);
  }
  bool onCanCompare() const override { return comparable_; }
  int onCompare(const Attribute& other) const override
  {
    const int b = static_cast<const Probe&>(other).key_;
    return (key_ > b) - (key_ < b);
  }

private:
  void initValues()
  {
    number.init(this, &voDMD::makeTypedMod<Probe>);
    samples.init(this, &voDMD::makeTypedMod<Probe>);
  }

  std::string name_;
  int key_ = 0;
  bool comparable_ = false;
};

// Like the camera: changes notify but are not undone.
class UntransactedProbe : public Probe {
public:
  using Probe::Probe;
  bool isTransacted() const override { return false; }
};

// A derived attribute type, for the typed look-up.
class DerivedProbe : public Probe {
public:
  using Probe::Probe;
};

// Refers to another object and follows it through a merge.
class LinkProbe : public Probe {
public:
  using Probe::Probe;
  voDMD::Object* target() const { return target_; }
  void setTarget(voDMD::Object* target)
  {
    transact();
    target_ = target;
  }

protected:
  void onTransact(voTXN::Serializer& s) override
  {
    s.beginObject(this, nullptr);
    Probe::onTransact(s);
    s.member(&target_, voTXN::memberOps<voDMD::Object*, voTXN::write<voDMD::Object>, voTXN::read<voDMD::Object>>);
    s.endObject(this);
  }
  void onMerge(voDMD::MergeMap& map) override
  {
    if (voDMD::Object* equal = map.find(target_)) setTarget(equal);
  }

private:
  voDMD::Object* target_ = nullptr;
};

template <class A>
voDMD::Class::AttrFactory factory(std::string name)
{
  return [name](voDMD::Creator& c, voDMD::Object* owner) -> voDMD::Attribute* { return new A(c, owner, name); };
}

// A class whose standard attributes are made by the given factories; it
// counts the objects handed to addStats.
class TestClass : public voDMD::Class {
public:
  TestClass(const char* name, std::vector<AttrFactory> standard)
      : voDMD::Class(name), standard_(std::move(standard))
  {
  }
  void clearStats() override { counted_ = 0; }
  void addStats(voDMD::Object*) override { ++counted_; }
  void printStats() const override { std::printf("    counted(%s): %d\n", name().asChar(), counted_); }

protected:
  voDMD::Object* onCreate(voDMD::Creator& creator) const override
  {
    voDMD::Object* object = voDMD::Object::create(creator, *this);
    for (const AttrFactory& make : standard_) object->addAttribute(creator, make(creator, object));
    return object;
  }

private:
  std::vector<AttrFactory> standard_;
  int counted_ = 0;
};

inline constexpr const char* probeClassName = "test.probeClass";
inline constexpr const char* pairClassName = "test.pairClass";

inline Probe* probe(voDMD::Object* object, std::size_t index)
{
  return static_cast<Probe*>(object->getAttributes().at(index));
}

// A modification that keeps its attribute typed.
using ProbeMod = voDMD::TypedMod<Probe>;

// A session with a document, the camera and history classes and two test
// classes: "test.probeClass" (attributes a, b, c) and "test.pairClass"
// (comparable attribute k, link l).
class SessionTest : public ::testing::Test {
public:  // reached from the tables of changes
  SessionTest()
  {
    voDMD::ClassRegistry& registry = session.classRegistry();
    registry.add(std::make_unique<TestClass>(voDMD::classNames::camera,
                                             std::vector{factory<UntransactedProbe>("camera")}));
    registry.add(std::make_unique<TestClass>(voDMD::classNames::history, std::vector{factory<Probe>("history")}));
    registry.add(std::make_unique<TestClass>(
        probeClassName, std::vector{factory<Probe>("a"), factory<Probe>("b"), factory<Probe>("c")}));
    registry.add(std::make_unique<TestClass>(pairClassName,
                                             std::vector{factory<Probe>("k"), factory<LinkProbe>("l")}));
    session.newDocument();
    events().clear();
  }
  ~SessionTest() override { events().clear(); }

  voDMD::Document& doc() { return *session.document(); }
  voDMD::Class& cls(const char* name) { return *session.classRegistry().find(name); }

  // A new object of the class, made and (when `add`) added in one step.
  voDMD::Object* make(const char* className, bool add = true, voDMD::Document* into = nullptr)
  {
    voDMD::Object* object = nullptr;
    session.transaction([&] {
      object = cls(className).create();
      if (add) (into ? into : &doc())->addObject(object);
    });
    return object;
  }

  // A pair object whose attributes all compare, with key `key`.
  voDMD::Object* makePair(int key, voDMD::Document* into = nullptr)
  {
    voDMD::Object* object = make(pairClassName, true, into);
    session.transaction([&] {
      Probe* k = probe(object, 0);
      k->setComparable(true);
      probe(object, 1)->setComparable(true);
      ProbeMod mod(k);
      k->setKey(key);
      mod.send();
    });
    return object;
  }

  voQUI::Session session;
};

// The observable state of a document, for comparing before and after undo.
struct AttributeState {
  const voDMD::Attribute* attribute;
  const voDMD::Object* owner;
  const voDMD::Attribute* next;
  const voDMD::Attribute* previous;
  std::uint64_t changes;
  int number;
  std::vector<double> samples;
  int key;
  const voDMD::Object* target;
  bool operator==(const AttributeState&) const = default;
};

struct ObjectState {
  const voDMD::Object* object;
  const voDMD::Document* document;
  bool extant;
  std::vector<AttributeState> attributes;
  bool operator==(const ObjectState&) const = default;
};

// Readable failure messages.
inline void PrintTo(const AttributeState& a, std::ostream* os)
{
  *os << "{attr " << a.attribute << " owner " << a.owner << " ring " << a.previous << "<>" << a.next << " changes "
      << a.changes << " number " << a.number << " samples " << a.samples.size() << " key " << a.key << " target "
      << a.target << "}";
}
inline void PrintTo(const ObjectState& o, std::ostream* os)
{
  *os << "\n  {object " << o.object << " document " << o.document << (o.extant ? " extant" : " gone");
  for (const AttributeState& a : o.attributes) {
    *os << "\n    ";
    PrintTo(a, os);
  }
  *os << "}";
}

inline ObjectState objectState(voDMD::Object* object)
{
  ObjectState o{object, object->getDocument(), object->isTxnExtant(), {}};
  for (voDMD::Attribute* a : object->getAttributes()) {
    auto* p = dynamic_cast<Probe*>(a);
    auto* link = dynamic_cast<LinkProbe*>(a);
    o.attributes.push_back({a, a->owner(), a->nextInstance(), a->previousInstance(), a->changeCounter(),
                            p ? p->number.get() : 0, p ? p->samples.get() : std::vector<double>{},
                            p ? p->key() : 0, link ? link->target() : nullptr});
  }
  return o;
}

inline std::vector<ObjectState> snapshot(const voDMD::Document& document)
{
  std::vector<ObjectState> state;
  for (voDMD::Object* object : document.getObjects()) state.push_back(objectState(object));
  return state;
}

}  // namespace dmtest
