#pragma once
// Small services of the algorithm module on the current document (the
// locator's voDMD::Document). Those that change the document run inside the
// caller's transaction. Each throws std::logic_error when the locator holds
// no document (a set-up fault), and what voSupport::ci() throws without a
// locator.
//
// - currentDocument(): the locator's document.
// - firstDocumentAttribute<T>(document): the first attribute of type T (or
//   derived) of the document's objects, objects in document order and
//   attributes in order; null when none is. O(objects x attributes).
// - createDefaultMaterial(): a layered material made the document's stamps,
//   then a Blinn material of grey 0.585227, alpha 1, colour UV
//   (0.190184, 0.20122), named "Default" (one sent modification), made the
//   active material. Both objects are added to the document.
// - deleteObjects(objects): deletes each from the document in list order
//   (undo brings them back), then empties the list.
// - duplicateObjects(objects, copies): clones each through its class, adds
//   the clone to the document and appends it to copies (which is not
//   emptied first).
// - findImage(id): the first voDMD::Image attribute of each object, objects
//   in document order, whose identifier equals id; an object's further image
//   attributes are not looked at. Null when none matches.

#include "docmodel/core/document.h"
#include "docmodel/core/object.h"
#include "platform/basekit/containers.h"

namespace zeOS {
class Uuid;
}

namespace voDMD {
class Image;
}

namespace voDMA {

voDMD::Document& currentDocument();

template <class T>
T* firstDocumentAttribute(const voDMD::Document& document)
{
  for (voDMD::Object* object : document.getObjects())
    if (T* found = object->findAttribute<T>()) return found;
  return nullptr;
}

void createDefaultMaterial();
void deleteObjects(ze::vector<voDMD::Object*>& objects);
void duplicateObjects(const ze::vector<voDMD::Object*>& objects, ze::vector<voDMD::Object*>& copies);
voDMD::Image* findImage(const zeOS::Uuid& id);

}  // namespace voDMA
