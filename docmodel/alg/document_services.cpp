/*
 * Looks up the current document through the service locator on each call and then reads or changes
 * its objects. Nothing is kept between calls, and a missing document throws before any change is
 * made.
 */
#include "docmodel/alg/document_services.h"

#include "corekit/call_info.h"
#include "docmodel/core/blinn_material.h"
#include "docmodel/core/class.h"
#include "docmodel/core/create_functions.h"
#include "docmodel/core/image.h"
#include "docmodel/core/layered_material.h"
#include "docmodel/core/modification.h"
#include "platform/basekit/color.h"
#include "platform/basekit/istring.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/uuid.h"

#include <stdexcept>

namespace voDMA {

voDMD::Document& currentDocument()
{
  voDMD::Document* document = voSupport::ci().find<voDMD::Document>();
  if (!document) throw std::logic_error("no current document");
  return *document;
}

void createDefaultMaterial()
{
  voDMD::Document& document = currentDocument();
  voDMD::LayeredMaterial* stamps = voDMD::createLayeredMaterial();
  // The document holds objects, not attributes, so owner() is what gets added, while setStamps()
  // takes the attribute itself.
  document.addObject(stamps->owner());
  document.setStamps(stamps);

  voDMD::BlinnMaterial* blinn = voDMD::createBlinnMaterial();
  {
    // The setters run between opening the modification and send(), so colour, UV and name go out
    // as one change, before the object joins the document.
    voDMD::TypedMod<voDMD::Material> mod(blinn);
    const float grey = 0.585227f;
    blinn->setColor(zeUtil::Color(grey, grey, grey, 1.0f));
    blinn->setColorUV(zeLinear::Point2(0.190184, 0.20122));
    blinn->setName(zeString::IString("Default"));
    mod.send();
  }
  document.addObject(blinn->owner());
  document.setActiveMaterial(blinn);
}

void deleteObjects(ze::vector<voDMD::Object*>& objects)
{
  voDMD::Document& document = currentDocument();
  for (voDMD::Object* object : objects) document.deleteObject(object);
  objects.clear();
}

void duplicateObjects(const ze::vector<voDMD::Object*>& objects, ze::vector<voDMD::Object*>& copies)
{
  voDMD::Document& document = currentDocument();
  // The two lists must be distinct vectors: push_back may reallocate the list being iterated.
  for (voDMD::Object* object : objects) {
    voDMD::Object* copy = object->getClass()->clone(*object);
    document.addObject(copy);
    copies.push_back(copy);
  }
}

voDMD::Image* findImage(const zeOS::Uuid& id)
{
  for (voDMD::Object* object : currentDocument().getObjects()) {
    voDMD::Image* image = object->findAttribute<voDMD::Image>();
    // compare() answers 0 for equal identifiers; objects without an image are passed over.
    if (image && image->getUuid().compare(id) == 0) return image;
  }
  return nullptr;
}

}  // namespace voDMA
