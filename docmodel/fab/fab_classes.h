#pragma once
// The four classes of fabrication objects and their creation functions.
//
// | class                    | registry name                   | attributes, in order                        |
// | FabPipelineClass         | krvn.vo.dmd.fabPipelineClass     | FabPipeline, FabPrepParams, FabSliceParams,  |
// |                          |                                  | FabPanelParams, FabParams                    |
// | FabPrepMeshClass         | krvn.vo.dmd.fabPrepMeshClass     | Mesh, MeshTransform, MeshBBox,               |
// |                          |                                  | MeshShadingData, FabMesh                     |
// | FabSlicesClass           | krvn.vo.dmd.fabSlicesClass       | FabSlices, FabSlicesBBox, FabLayout,         |
// |                          |                                  | FabAssembly                                  |
// | FabPanelsClass           | krvn.vo.dmd.fabPanelsClass       | FabPanels, FabPanelsBBox, FabLayout          |
// The order is the order in which a change of one attribute notifies the
// others (later siblings).
//
// - createFabPipeline, createFabPrepMesh, createFabSlices, createFabPanels:
//   a new object of the class from the locator's class registry, in no
//   document (the caller adds it); its FabPipeline, Mesh, FabSlices or
//   FabPanels. The classes must be registered (registerFabClasses).
// - addNewAttribs(pipelineObject): appends a new FabPanelParams and a new
//   FabParams (defaults) to a pipeline object read from a file written
//   before they existed. Inside a transaction; the appending itself is not
//   undone (it completes what the file lacked).
// - registerFabClasses(message): adds the four classes to the message's
//   registry, in the order of the table.

#include "docmodel/core/class.h"

namespace voDMD {

class FabPanels;
class FabPipeline;
class FabSlices;
class Mesh;
class Object;
class RegisterClassesMsg;

namespace fabClassNames {
inline constexpr const char* pipeline = "krvn.vo.dmd.fabPipelineClass";
inline constexpr const char* prepMesh = "krvn.vo.dmd.fabPrepMeshClass";
inline constexpr const char* slices = "krvn.vo.dmd.fabSlicesClass";
inline constexpr const char* panels = "krvn.vo.dmd.fabPanelsClass";
}  // namespace fabClassNames

class FabPipelineClass : public Class {
public:
  FabPipelineClass();
  ~FabPipelineClass() override;

protected:
  Object* onCreate(Creator& creator) const override;
};

class FabPrepMeshClass : public Class {
public:
  FabPrepMeshClass();
  ~FabPrepMeshClass() override;

protected:
  Object* onCreate(Creator& creator) const override;
};

class FabSlicesClass : public Class {
public:
  FabSlicesClass();
  ~FabSlicesClass() override;

protected:
  Object* onCreate(Creator& creator) const override;
};

class FabPanelsClass : public Class {
public:
  FabPanelsClass();
  ~FabPanelsClass() override;

protected:
  Object* onCreate(Creator& creator) const override;
};

FabPipeline* createFabPipeline();
Mesh* createFabPrepMesh();
FabSlices* createFabSlices();
FabPanels* createFabPanels();
void addNewAttribs(Object* pipelineObject);

void registerFabClasses(RegisterClassesMsg& message);

}  // namespace voDMD
