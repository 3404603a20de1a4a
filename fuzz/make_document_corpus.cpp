// Writes the seed corpora of the document fuzz targets with the document's
// own writer: a plain (uncompressed) document holding a mesh, a Blinn
// material and the stamps over it. Usage: fuzz_make_document_corpus <corpus
// folder>; the targets' folders are made below it.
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
#include "packetio/tests/test_model.h"
#include "platform/appshell/session.h"
#include "platform/geomkit/compact_mesh.h"
#include "platform/histkit/history_module.h"
#include "platform/reskit/image_io.h"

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

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
    return 2;
  const fs::path root = argv[1];
  for (const char* target : {"document_read", "document_header"})
    fs::create_directories(root / target);
  write_document_seed(root / "document_read" / "mesh_and_materials.qdoc");
  fs::copy_file(root / "document_read" / "mesh_and_materials.qdoc", root / "document_header" / "mesh_and_materials.qdoc",
                fs::copy_options::overwrite_existing);
  return 0;
}
