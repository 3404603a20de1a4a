#pragma once
// voDMD::Class: a named factory of document objects.
//
// create() asks the concrete class's onCreate for an object that already
// holds the class's standard attributes, then appends one attribute per
// registered factory, in registration order (factories of other modules thus
// follow the standard attributes). clone() makes an empty object of the class
// (no onCreate, no factory) and appends a clone of every attribute of the
// source, in order, through one voDMD::CloneInfo. New objects belong to no
// document until the caller adds them.
//
// compare(lhs, rhs): three-way order of two objects of this class for the
// merge of documents. When some attribute of either object cannot compare,
// the objects order by address; otherwise the first non-zero comparison of attributes at
// the same index decides, and 0 means equal. Both objects must be of this
// class (same attribute types at the same indices).
//
// The statistics hooks (clearStats, addStats, printStats) do nothing here;
// classes that count something for voDMD::DocumentStats override them.
// Costs: linear in the number of attributes. Single-threaded.

#include "docmodel/core/creator.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"

#include <functional>

namespace voDMD {

class Attribute;
class MergeMap;
class Object;

class Class {
public:
  // Makes one attribute for the new object (which it must own).
  using AttrFactory = std::function<Attribute*(Creator&, Object*)>;

  explicit Class(zeString::CString name);
  Class(const Class&) = default;
  Class& operator=(const Class&) = default;
  virtual ~Class();

  virtual void clearStats();
  virtual void addStats(Object* object);
  virtual void printStats() const;

  const zeString::CString& name() const noexcept { return name_; }
  void registerAttrFactory(AttrFactory factory);
  std::size_t numAttrFactories() const noexcept { return factories_.size(); }

  Object* create() const;
  Object* clone(const Object& source) const;
  // No class of the system makes instances: always null.
  Object* instance(const Object& source) const;

  void postObjectAdded(Object& object) const;
  void preObjectRemoved(Object& object) const;
  void merge(Object& object, MergeMap& map) const;
  int compare(const Object& lhs, const Object& rhs) const;

protected:
  // A new object of this class (voDMD::Object::create) with its standard
  // attributes appended in their fixed order.
  virtual Object* onCreate(Creator& creator) const = 0;

private:
  bool isComparable(const Object& object) const;

  zeString::CString name_;
  ze::vector<AttrFactory> factories_;
};

}  // namespace voDMD
