#pragma once
// The document camera as a property list, for the shell's camera file.
//
// getCameraAsJSON(): a dictionary built from the locator's document camera
// (the voDMD::Camera the shell offers):
//   "version" 1
//   "camera"  { "eye": eye location, "view": view vector, "up": up vector,
//               "fov": angle of view of the frustum, radians }
//   "world"   { "up": [0, 0, 1], "front": [0, -1, 0] }
// Every vector is an array of three numbers. Throws std::logic_error when
// the locator offers no document camera.
//
// writeCameraAsJSONFile(path): writes that dictionary with
// voPLST::outputJSON; false when the file cannot be written.

#include "corekit/plist_item.h"
#include "platform/basekit/istring.h"
#include "platform/basekit/reference.h"

namespace voDMA {

ze::Reference<voPLST::Dictionary> getCameraAsJSON();
bool writeCameraAsJSONFile(const zeString::IString& path);

}  // namespace voDMA
