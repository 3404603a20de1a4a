#pragma once
// The one shape of a class's onCreate: a new object of the class holding the
// attributes the class gives it, in order. Shared by the core classes and
// the modules' classes.

#include <initializer_list>

namespace voDMD {

class Attribute;
class Class;
class Creator;
class Object;

namespace classAttributes {

// Makes one attribute of the object being created.
using Make = Attribute* (*)(Creator&, Object*);

// The Make of attribute type A: A::create(creator, owner).
template <class A>
Attribute* make(Creator& creator, Object* owner)
{
  return A::create(creator, owner);
}

// withAttributes(creator, cls, makes): an object of `cls` holding the
// attributes `makes` make, in order. Returns the new object; passes on what
// creating it or an attribute throws. Cost: one creation per attribute.
Object* withAttributes(Creator& creator, const Class& cls, std::initializer_list<Make> makes);

}  // namespace classAttributes

}  // namespace voDMD
