#pragma once
// The fabrication materials of the assembly preview, read from the resource
// file "FabMaterials.lua" in the document model's resource folder (the
// locator's voRES::Loader) anew at every call: nothing is cached, so an
// edited file is seen at once.
//
// The file is a list of dictionaries: "name" (string), "face" and "edge"
// (each a dictionary whose "diffuse" is four numbers red, green, blue,
// alpha). Entries that are not dictionaries or have no string "name" are
// skipped by every function.
// - fabGetMaterialNames(): the names in file order.
// - fabGetMaterialIndex(name): the index (among the named entries) of the
//   first exact match; -1 when none.
// - fabGetMaterialByIndex(i): the name at i; empty outside 0..count-1.
// - fabGetMaterialColor(name, side, channel): the "diffuse" colour of the
//   "edge" (side 1) or "face" (any other side) dictionary; every channel
//   reads "diffuse". Starts from (0, 0, 0, 1), which is also the answer for
//   an unknown name or a missing dictionary or colour.
// A missing, unreadable or malformed file counts as a list of no materials.
// fabConvertColor(c): (0, 0, 1) for c exactly (0, 1, 0) or (0, 0, 1), else
// (1, 0, 0): the two colours of a cutting plan.

#include "kerfwork/base/vec.h"
#include "platform/basekit/color.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"

namespace voDMD {

enum FabMaterialSide : int { FabMaterialFace = 0, FabMaterialEdge = 1 };
enum FabMaterialChannel : int { FabMaterialDiffuse = 0 };

ze::vector<zeString::CString> fabGetMaterialNames();
int fabGetMaterialIndex(const zeString::CString& name);
zeString::CString fabGetMaterialByIndex(int index);
zeUtil::Color fabGetMaterialColor(const zeString::CString& name, FabMaterialSide side, FabMaterialChannel channel);

kerfwork::vec_t<3> fabConvertColor(const kerfwork::vec_t<3>& color);

}  // namespace voDMD
