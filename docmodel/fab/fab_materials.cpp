/*
 * Looks up fabrication materials by name or position and picks the two colours of a cutting plan.
 * The name, index and colour lookups all rest on one reader, which passes on just the usable
 * entries, so an index counts those and not the raw list. As each call reads the list again, an
 * index holds only while the file stays unchanged between calls. The cutting plan colour needs no
 * file.
 */
#include "docmodel/fab/fab_materials.h"

#include "corekit/call_info.h"
#include "corekit/plist_convert.h"
#include "corekit/plist_item.h"
#include "platform/reskit/plist_script.h"
#include "platform/reskit/resource_loader.h"

namespace voDMD {

namespace {

using Material = ze::Reference<voPLST::Dictionary>;

// The named material dictionaries of the file, in order.
ze::vector<Material> readMaterials()
{
  ze::vector<Material> materials;
  const voRES::Loader* loader = voSupport::ci().find<voRES::Loader>();
  if (!loader) return materials;
  const auto list = voPLST::asArray(voRES::readPListProperties(loader->getDMDResourcePath().file("FabMaterials.lua")));
  if (!list) return materials;
  for (const auto& element : list->array()) {
    Material material = voPLST::asDictionary(element);
    if (material && voPLST::asString(material->find("name"))) materials.push_back(material);
  }
  return materials;
}

// Dereferences the name without a test, so it may be given only entries that readMaterials() let
// through.
zeString::CString nameOf(const Material& material) { return voPLST::asString(material->find("name"))->value(); }

}  // namespace

ze::vector<zeString::CString> fabGetMaterialNames()
{
  ze::vector<zeString::CString> names;
  for (const Material& material : readMaterials()) names.push_back(nameOf(material));
  return names;
}

int fabGetMaterialIndex(const zeString::CString& name)
{
  const ze::vector<zeString::CString> names = fabGetMaterialNames();
  // Skipped entries take no index: with "A", an entry without a name, then "B", the answer for "B"
  // is 1.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i].view() == name.view()) return static_cast<int>(i);
  return -1;
}

zeString::CString fabGetMaterialByIndex(int index)
{
  const ze::vector<zeString::CString> names = fabGetMaterialNames();
  return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)]
                                                              : zeString::CString();
}

zeUtil::Color fabGetMaterialColor(const zeString::CString& name, FabMaterialSide side, FabMaterialChannel)
{
  zeUtil::Color color(0, 0, 0, 1);
  for (const Material& material : readMaterials()) {
    if (nameOf(material).view() != name.view()) continue;
    const auto sideColors = voPLST::asDictionary(material->find(side == FabMaterialEdge ? "edge" : "face"));
    if (sideColors) voPLST::convert(color, ze::Reference<const voPLST::Item>(sideColors->find("diffuse")));
    // The first match ends the search even when it has no colour; a later entry of the same name
    // is not consulted.
    break;
  }
  return color;
}

kerfwork::vec_t<3> fabConvertColor(const kerfwork::vec_t<3>& color)
{
  const bool cut = color == kerfwork::vec_t<3>(0.0, 1.0, 0.0) || color == kerfwork::vec_t<3>(0.0, 0.0, 1.0);
  return cut ? kerfwork::vec_t<3>(0.0, 0.0, 1.0) : kerfwork::vec_t<3>(1.0, 0.0, 0.0);
}

}  // namespace voDMD
