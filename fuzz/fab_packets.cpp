// Fabrication documents from outside: the file read through the packet layer
// (pipeline, prepared mesh, slices, panels, layouts, assembly and the
// parameter packets), every pipeline's parameters turned into the engine's
// properties as a run does, and the document saved again.
#include "docmodel/core/object.h"
#include "docmodel/fab/fab_panel_params.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_slice_params.h"
#include "fuzz/document_input.h"
#include "fuzz/fuzz_input.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/prop_manager.h"

namespace {

// The engine's properties of one pipeline's parameters; values the engine
// refuses end in its data_error.
void engine_properties(const voDMD::Object& object)
{
  const auto* general = object.findAttribute<voDMD::FabParams>();
  if (!general)
    return;
  try {
    if (const auto* slices = object.findAttribute<voDMD::FabSliceParams>())
      slices->addProperties(general->createPropManager());
    if (const auto* panels = object.findAttribute<voDMD::FabPanelParams>())
      panels->addProperties(general->createPropManager());
  } catch (const kerfwork::data_error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  quillon::fuzz::document_session();
  const zeString::IString file(quillon::fuzz::input_file(data, size, ".qdoc").c_str());
  const zeString::IString copy(quillon::fuzz::input_file(nullptr, 0, ".copy.qdoc").c_str());
  quillon::fuzz::with_restored(file, [&](voDMD::Document& document, const voPF::Header& header) {
    for (const voDMD::Object* object : document.getObjects())
      engine_properties(*object);
    voDMD::save(document, header, copy);
  });
  return 0;
}
