/*
 * Connects the fabrication draws to the broadcaster, whose messages then lead to registering draw
 * factories and loading a Lua file, and supplies the colours and label font the draws share.
 * Colours take two steps, a file read into a dictionary and a lookup by key. The lookup accepts a
 * null dictionary, so constructors pass the first result on without testing it.
 */
#include "docview/fab/fab_module.h"

#include "docmodel/core/once_per_broadcaster.h"
#include "docmodel/fab/fab_classes.h"
#include "docview/draw/document_draw.h"
#include "docview/fab/fab_mesh_draws.h"
#include "docview/fab/fab_panels_draw.h"
#include "docview/fab/fab_slices_draw.h"
#include "platform/reskit/plist_script.h"
#include "platform/reskit/resource_loader.h"

#include "corekit/call_info.h"
#include "corekit/plist_convert.h"

#include <typeinfo>

namespace voDMG {

namespace {

// Set again by the broadcaster when it ends.
bool fabModuleFirstTime = true;

// Gives the draw classes creation functions of one signature, so that their addresses can serve as
// factories. The object is newly allocated and its ownership is left to the caller.
template <class D>
ObjectDraw* makeDraw(DocumentDraw* documentDraw, voDMD::Object* object)
{
  return new D(documentDraw, object);
}

// An array whose first four elements are numbers.
bool isColorArray(const ze::Reference<const voPLST::Array>& array)
{
  // The size test comes first so that indexes 0 to 3 exist in the loop: an array of three numbers
  // fails here, one of five passes.
  if (!array || array->size() < 4) return false;
  for (int i = 0; i < 4; ++i)
    if (!voPLST::asDouble((*array)[i])) return false;
  return true;
}

}  // namespace

void initFabModule()
{
  voDMD::subscribeOncePerBroadcaster(fabModuleFirstTime, [](voSupport::Broadcaster& broadcaster) {
    broadcaster.connect(&onRegisterFabDraws, 0);
    broadcaster.connect(&readFabResources, 0);
  });
}

void onRegisterFabDraws(RegisterObjectDrawMsg& message)
{
  DocumentDraw& documentDraw = message.documentDraw();
  documentDraw.setDrawFactory(typeid(voDMD::FabSlicesClass), &makeDraw<FabSlicesDraw>);
  documentDraw.setDrawFactory(typeid(voDMD::FabPanelsClass), &makeDraw<FabPanelsDraw>);
  documentDraw.setDrawFactory(typeid(voDMD::FabPrepMeshClass), &makeDraw<FabPrepMeshDraw>);
}

void readFabResources(voRES::ReadResourceFilesMsg& message)
{
  voRES::Loader& loader = message.loader();
  loader.parseLuaFile(loader.getDocviewImageResourcePath().file("FabDMG.lua"));
}

ze::Reference<const voPLST::Dictionary> readFabColorFile()
{
  const voRES::Loader* loader = voSupport::ci().find<voRES::Loader>();
  if (!loader) return {};
  const ze::Reference<const voPLST::Item> file =
      voRES::readPListProperties(loader->getDocviewImageResourcePath().file("Fab.lua"));
  return voPLST::asDictionary(file);
}

zeUtil::Color readFabColor(const ze::Reference<const voPLST::Dictionary>& dictionary, const char* key)
{
  zeUtil::Color color(0, 0, 0, 1);
  if (!dictionary) return color;
  const ze::Reference<const voPLST::Array> array = voPLST::asArray(dictionary->find(key));
  // Converting only a checked array keeps the result whole: one bad element leaves opaque black,
  // not a half-filled colour.
  if (isColorArray(array)) voPLST::convert(color, array);
  return color;
}

const voGR::Font& fabLabelFont()
{
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const voGR::Font font("Helvetica", 42.0);
  return font;
}

}  // namespace voDMG
