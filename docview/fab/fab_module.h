#pragma once
// The fabrication draw module: the drawing library's start-up module and the
// resources its draws share.
//
// - initFabModule(): subscribes, once per broadcaster (the voSupport::
//   Broadcaster service; again after that broadcaster has gone),
//   onRegisterFabDraws to voDMG::RegisterObjectDrawMsg and readFabResources
//   to voRES::ReadResourceFilesMsg, both at priority 0. Without a broadcaster
//   it does nothing.
// - onRegisterFabDraws(message): gives the announced document draw the draw
//   factories of the slices (FabSlicesDraw), panels (FabPanelsDraw) and
//   prepared-mesh (FabPrepMeshDraw) classes. The offset-mesh and assembly
//   draws have no factory: the shell installs them.
// - readFabResources(message): the message's loader parses "FabDMG.lua" of
//   the drawing library's image folder (getDocviewImageResourcePath).
// - readFabColorFile(): the dictionary of "Fab.lua" in that folder, read
//   afresh (the draws read it at every construction); null without a loader
//   or when the file cannot be read or is not a dictionary.
// - readFabColor(dictionary, key): the colour stored under `key`, an array
//   whose first four elements are numbers (red, green, blue, alpha, each
//   kept as a float); opaque black for a null dictionary, a missing key, an
//   array shorter than four or one with a non-number among its first four.
// - fabLabelFont(): the font panel numbers are written in ("Helvetica", 42).
// Shell thread only: the module state is process-wide and unguarded.

#include "corekit/plist_item.h"
#include "platform/basekit/color.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/reference.h"
#include "platform/gfxkit/font.h"

namespace voRES {
class ReadResourceFilesMsg;
}

namespace voDMG {

class RegisterObjectDrawMsg;

void initFabModule();
void onRegisterFabDraws(RegisterObjectDrawMsg& message);
void readFabResources(voRES::ReadResourceFilesMsg& message);

ze::Reference<const voPLST::Dictionary> readFabColorFile();
zeUtil::Color readFabColor(const ze::Reference<const voPLST::Dictionary>& dictionary, const char* key);

const voGR::Font& fabLabelFont();

}  // namespace voDMG
