/*
 * Builds a property list from the camera found through the locator and can pass it on to the JSON
 * writer. The inner dictionaries are filled first and then placed in the result, with small
 * helpers wrapping numbers and vectors as reference-counted items.
 */
#include "docmodel/alg/camera_json.h"

#include "corekit/call_info.h"
#include "corekit/plist_json.h"
#include "docmodel/core/camera.h"
#include "platform/geomkit/view_angle.h"

#include <stdexcept>

namespace voDMA {

namespace {

ze::Reference<voPLST::Item> number(double value) { return ze::Reference<voPLST::Item>(new voPLST::Double(value)); }

// A reader can tell the components apart only by position, so the x, y, z order matters.
ze::Reference<voPLST::Item> triple(double x, double y, double z)
{
  ze::Reference<voPLST::Array> array(new voPLST::Array);
  for (double v : {x, y, z}) array->insert(number(v));
  return array;
}

template <class V>
ze::Reference<voPLST::Item> triple(const V& v)
{
  return triple(v.x, v.y, v.z);
}

}  // namespace

ze::Reference<voPLST::Dictionary> getCameraAsJSON()
{
  const voDMD::Camera* attribute = voSupport::ci().find<voDMD::Camera>();
  if (!attribute) throw std::logic_error("no document camera");
  const zeGeom::Camera& camera = attribute->get();
  zeGeom::AngleAspect frustum;
  camera.getFrustum(frustum);

  ze::Reference<voPLST::Dictionary> view(new voPLST::Dictionary);
  view->insert("eye", triple(camera.getEyeLocation()));
  view->insert("view", triple(camera.getViewVector()));
  view->insert("up", triple(camera.getUpVector()));
  view->insert("fov", number(frustum.getAngleOfViewRad()));

  ze::Reference<voPLST::Dictionary> world(new voPLST::Dictionary);
  // These axes are constants and do not depend on the camera: z points up and the front direction
  // is negative y.
  world->insert("up", triple(0, 0, 1));
  world->insert("front", triple(0, -1, 0));

  ze::Reference<voPLST::Dictionary> result(new voPLST::Dictionary);
  result->insert("version", number(1));
  result->insert("camera", view);
  result->insert("world", world);
  return result;
}

// A missing camera throws before outputJSON is called, so it is not reported as false.
bool writeCameraAsJSONFile(const zeString::IString& path) { return voPLST::outputJSON(path, getCameraAsJSON()); }

}  // namespace voDMA
