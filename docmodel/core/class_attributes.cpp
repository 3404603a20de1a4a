#include "docmodel/core/class_attributes.h"

#include "docmodel/core/object.h"

namespace voDMD::classAttributes {

Object* withAttributes(Creator& creator, const Class& cls, std::initializer_list<Make> makes)
{
  Object* object = Object::create(creator, cls);
  for (Make m : makes) object->addAttribute(creator, m(creator, object));
  return object;
}

}  // namespace voDMD::classAttributes
