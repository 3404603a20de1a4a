#include "docmodel/core/create_functions.h"

#include "corekit/call_info.h"
#include "docmodel/core/blinn_material.h"
#include "docmodel/core/camera.h"
#include "docmodel/core/class_registry.h"
#include "docmodel/core/core_class_names.h"
#include "docmodel/core/history.h"
#include "docmodel/core/image.h"
#include "docmodel/core/layered_material.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"
#include "docmodel/core/planar_proj_material.h"

#include <stdexcept>
#include <string>

namespace voDMD {

namespace {

// The primary attribute of a new object of the class named `name`.
template <class A>
A* createPrimary(const char* name)
{
  auto* registry = voSupport::ci().find<ClassRegistry>();
  Class* cls = registry ? registry->find(name) : nullptr;
  if (!cls) throw std::logic_error(std::string("class not registered: ") + name);
  return static_cast<A*>(cls->create()->getPrimaryAttribute());
}

}  // namespace

Camera* createCamera() { return createPrimary<Camera>(classNames::camera); }
Mesh* createMesh() { return createPrimary<Mesh>(classNames::mesh); }
History* createHistory() { return createPrimary<History>(classNames::history); }
BlinnMaterial* createBlinnMaterial() { return createPrimary<BlinnMaterial>(classNames::blinnMaterial); }
LayeredMaterial* createLayeredMaterial() { return createPrimary<LayeredMaterial>(classNames::layeredMaterial); }

PlanarProjMaterial* createPlanarProjMaterial(Image* image)
{
  auto* material = createPrimary<PlanarProjMaterial>(classNames::planarProjMaterial);
  TypedMod<PlanarProjMaterial> mod(material);
  material->setImage(image);
  mod.send();
  return material;
}

Image* createImage(ze::Reference<zeImage::Image> picture)
{
  auto* image = createPrimary<Image>(classNames::image);
  TypedMod<Image> mod(image);
  image->setImage(std::move(picture));
  mod.send();
  return image;
}

}  // namespace voDMD
