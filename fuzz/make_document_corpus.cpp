// Writes the seed corpora of the document fuzz targets with the document's
// own writer, as plain (uncompressed, unchecksummed) documents: one holding a
// mesh, a Blinn material and the stamps over it; and for the fabrication
// packets one holding a pipeline with its prepared mesh, slices (with an
// assembly) and panels, every kind of parameter set away from its default.
// Usage: fuzz_make_document_corpus <corpus folder>; the targets' folders are
// made below it.
#include "docmodel/core/blinn_material.h"
#include "docmodel/core/core_class_names.h"
#include "docmodel/core/class_registry.h"
#include "docmodel/core/create_functions.h"
#include "docmodel/core/document.h"
#include "docmodel/core/document_file.h"
#include "docmodel/core/layered_material.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"
#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_classes.h"
#include "docmodel/fab/fab_panel_params.h"
#include "docmodel/fab/fab_panels.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/fab_slices.h"
#include "platform/appshell/session.h"
#include "platform/geomkit/compact_mesh.h"
#include "platform/histkit/history_module.h"
#include "platform/reskit/image_io.h"
#include "testing/test_model.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

void write_document_seed(const fs::path& path)
{
  voQUI::Session session;
  voHST::initialize();
  voRES::ImageIO imageIO;
  session.callInfo().add<voRES::ImageIO>(&imageIO);
  voDMD::Document& doc = session.newDocument();
  session.transaction([&] {
    voDMD::Object* object = session.classRegistry().find(voDMD::classNames::mesh)->create();
    doc.addObject(object);
    auto* mesh = object->findAttribute<voDMD::Mesh>();
    voDMD::TypedMod<voDMD::Mesh> mod(mesh);
    ze::Reference<zeGeom::CompactMesh> sub(new zeGeom::CompactMesh(3));
    sub->getVertices()[1] = zeLinear::PointFlt(1, 0, 0);
    sub->getVertices()[2] = zeLinear::PointFlt(0, 1, 0);
    sub->resizeTriangles(1);
    mesh->addSubMesh(sub);
    mod.send();
  });
  session.transaction([&] {
    voDMD::BlinnMaterial* blinn = voDMD::createBlinnMaterial();
    voDMD::LayeredMaterial* stamps = voDMD::createLayeredMaterial();
    doc.addObject(blinn->owner());
    doc.addObject(stamps->owner());
    voDMD::TypedMod<voDMD::LayeredMaterial> mod(stamps);
    stamps->addLayer(blinn);
    mod.send();
    doc.setStamps(stamps);
    doc.setActiveMaterial(blinn);
  });
  voDMD::save(doc, pftest::plainHeader(), zeString::IString(path.string().c_str()));
  session.closeDocument();
}

// Every fabrication attribute with values away from its defaults.
void write_fab_seed(const fs::path& path)
{
  using namespace voDMD;
  voQUI::Session session;
  voHST::initialize();
  voRES::ImageIO imageIO;
  session.callInfo().add<voRES::ImageIO>(&imageIO);
  Document& doc = session.newDocument();
  session.transaction([&] {
    FabPipeline* pipeline = createFabPipeline();
    Mesh* prepared = createFabPrepMesh();
    FabSlices* slices = createFabSlices();
    FabPanels* panels = createFabPanels();
    Mesh* model = session.classRegistry().find(classNames::mesh)->create()->findAttribute<Mesh>();
    for (Attribute* a : std::initializer_list<Attribute*>{pipeline, prepared, slices, panels, model})
      doc.addObject(a->owner());
    {
      TypedMod<FabPipeline> mod(pipeline);
      pipeline->setOriginalMesh(model);
      pipeline->setPreppedMesh(prepared);
      pipeline->setSlices(slices);
      pipeline->setPanels(panels);
      pipeline->setParentAssetID("asset");
      pipeline->setOriginalSize(3, 4, 5);
      mod.send();
    }
    auto* general = pipeline->owner()->findAttribute<FabParams>();
    TypedMod<FabParams> g(general);
    general->units.set("mm", &g);
    general->kerf.set(0.2, &g);
    general->stockWidth.set(600, &g);
    general->stockHeight.set(400, &g);
    general->stockDepth.set(3, &g);
    g.send();
    auto* s = pipeline->owner()->findAttribute<FabSliceParams>();
    TypedMod<FabSliceParams> sm(s);
    s->primaryDepths.set({3, 1, 2}, &sm);
    s->secondaryDepths.set({-1.5, 0.5}, &sm);
    s->splinePoints.set({{0, 1}, {2, 3}, {4, 5}}, &sm);
    s->setMode(FabSliceParams::SplinePath);
    sm.send();
    auto* pp = pipeline->owner()->findAttribute<FabPanelParams>();
    TypedMod<FabPanelParams> pm(pp);
    pp->jointType.set(FabPanelParams::Tongue, &pm);
    pp->perforate.set(true, &pm);
    pm.send();
    slices->initialize(s);
    panels->initialize(pp);
    auto* assembly = slices->owner()->findAttribute<FabAssembly>();
    FabAssembly::Parts parts;
    for (int i = 0; i < 3; ++i) parts.push_back(AssembledPart::create(0, i, nullptr, nullptr, 0));
    TypedMod<FabAssembly> am(assembly, 1 | 2 | 4);
    assembly->reset(parts);
    assembly->setStep(1.5);
    assembly->setMaterialName("Plywood");
    am.send();
  });
  voDMD::save(doc, pftest::plainHeader(), zeString::IString(path.string().c_str()));
  session.closeDocument();
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
    return 2;
  const fs::path root = argv[1];
  for (const char* target : {"document_read", "document_header", "fab_packets"})
    fs::create_directories(root / target);
  write_document_seed(root / "document_read" / "mesh_and_materials.qdoc");
  fs::copy_file(root / "document_read" / "mesh_and_materials.qdoc", root / "document_header" / "mesh_and_materials.qdoc",
                fs::copy_options::overwrite_existing);
  write_fab_seed(root / "fab_packets" / "pipeline.qdoc");
  return 0;
}
