/*
 * Builds fabrication objects by class name and makes their classes known to the registry.
 * Registration has to come first: the creation functions look a class up by name, have it create
 * an object and hand back that object's leading attribute. The attribute lists in the onCreate
 * overrides fix both what an object contains and the order in which its attributes hear of
 * changes.
 */
#include "docmodel/fab/fab_classes.h"

#include "corekit/call_info.h"
#include "docmodel/core/class_attributes.h"
#include "docmodel/core/class_registry.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/mesh_bbox.h"
#include "docmodel/core/mesh_shading_data.h"
#include "docmodel/core/messages.h"
#include "docmodel/core/object.h"
#include "docmodel/core/transform.h"
#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_layout.h"
#include "docmodel/fab/fab_mesh.h"
#include "docmodel/fab/fab_panel_params.h"
#include "docmodel/fab/fab_panels.h"
#include "docmodel/fab/fab_panels_bbox.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_prep_params.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/fab_slices.h"
#include "docmodel/fab/fab_slices_bbox.h"

#include <memory>

namespace voDMD {

using classAttributes::make;
using classAttributes::withAttributes;

namespace {

// Neither lookup result is checked, so the locator must hold a ClassRegistry and the class must be
// registered. Only the attribute is returned; the caller reaches the new object through it.
template <class A>
A* createIn(const char* className)
{
  Object* object = voSupport::ci().find<ClassRegistry>()->find(className)->create();
  return object->findAttribute<A>();
}

}  // namespace

// The constructor and createFabPipeline take the name from the same constant, which keeps
// registration and lookup in step.
FabPipelineClass::FabPipelineClass() : Class(fabClassNames::pipeline) {}
FabPipelineClass::~FabPipelineClass() = default;
Object* FabPipelineClass::onCreate(Creator& creator) const
{
  // FabPanelParams and FabParams stay last, in this order, because addNewAttribs appends them the
  // same way to objects read from older files.
  return withAttributes(creator, *this,
                        {&make<FabPipeline>, &make<FabPrepParams>, &make<FabSliceParams>, &make<FabPanelParams>,
                         &make<FabParams>});
}

FabPrepMeshClass::FabPrepMeshClass() : Class(fabClassNames::prepMesh) {}
FabPrepMeshClass::~FabPrepMeshClass() = default;
Object* FabPrepMeshClass::onCreate(Creator& creator) const
{
  // Mesh comes first so that the transform, bounding box, shading data and FabMesh, as later
  // siblings, are notified when it changes.
  return withAttributes(creator, *this,
                        {&make<Mesh>, &make<MeshTransform>, &make<MeshBBox>, &make<MeshShadingData>, &make<FabMesh>});
}

FabSlicesClass::FabSlicesClass() : Class(fabClassNames::slices) {}
FabSlicesClass::~FabSlicesClass() = default;
Object* FabSlicesClass::onCreate(Creator& creator) const
{
  // FabLayout and FabAssembly follow FabSlices, so a change of the slices reaches both; a change
  // of the assembly has no later sibling to notify.
  return withAttributes(creator, *this,
                        {&make<FabSlices>, &make<FabSlicesBBox>, &make<FabLayout>, &make<FabAssembly>});
}

FabPanelsClass::FabPanelsClass() : Class(fabClassNames::panels) {}
FabPanelsClass::~FabPanelsClass() = default;
Object* FabPanelsClass::onCreate(Creator& creator) const
{
  // Panels use the same FabLayout type as slices but have no assembly order.
  return withAttributes(creator, *this, {&make<FabPanels>, &make<FabPanelsBBox>, &make<FabLayout>});
}

// The template argument must be an attribute that the named class lists in its onCreate; the
// compiler does not check that the two match.
FabPipeline* createFabPipeline() { return createIn<FabPipeline>(fabClassNames::pipeline); }
Mesh* createFabPrepMesh() { return createIn<Mesh>(fabClassNames::prepMesh); }
FabSlices* createFabSlices() { return createIn<FabSlices>(fabClassNames::slices); }
FabPanels* createFabPanels() { return createIn<FabPanels>(fabClassNames::panels); }

// Does not look for existing attributes, so the caller must pass an object that lacks both.
void addNewAttribs(Object* pipelineObject)
{
  Creator creator;
  pipelineObject->addAttribute(creator, FabPanelParams::create(creator, pipelineObject));
  pipelineObject->addAttribute(creator, FabParams::create(creator, pipelineObject));
}

void registerFabClasses(RegisterClassesMsg& message)
{
  ClassRegistry& registry = message.registry();
  // The registry receives ownership of the class objects through the unique_ptr.
  registry.add(std::make_unique<FabPipelineClass>());
  registry.add(std::make_unique<FabPrepMeshClass>());
  registry.add(std::make_unique<FabSlicesClass>());
  registry.add(std::make_unique<FabPanelsClass>());
}

}  // namespace voDMD
