// Saving, restoring and importing whole documents, and files that are
// damaged in the ways a user's disk or an older program may damage them.

#include "docmodel/core/blinn_material.h"
#include "docmodel/core/camera.h"
#include "docmodel/core/core_classes.h"
#include "docmodel/core/create_functions.h"
#include "docmodel/core/document_file.h"
#include "docmodel/core/history.h"
#include "docmodel/core/image.h"
#include "docmodel/core/layered_material.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/material_data.h"
#include "docmodel/core/mesh_bbox.h"
#include "docmodel/core/mesh_shading_data.h"
#include "docmodel/core/planar_proj_material.h"
#include "docmodel/core/transform.h"
#include "packetio/packet_file.h"
#include "corekit/call_info.h"
#include "platform/histkit/history_module.h"
#include "platform/reskit/image_io.h"
#include "testing/document_test_support.h"
#include "testing/source_tree.h"
#include "testing/temp_folder.h"
#include "testing/test_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace names = voDMD::classNames;

std::string readBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::string& path, const std::string& bytes)
{
  std::ofstream(path, std::ios::binary) << bytes;
}

// Writes no packet at all.
class EmptyWriter : public voPF::Writer {
public:
  void onWrite(voPF::WriteInterface&) override {}
};

// A restored document and its manager, ended with the test.
struct Restored {
  ~Restored()
  {
    if (document) document->destroy();
    if (manager) manager->unref();
  }
  voTXN::Manager* manager = nullptr;
  voDMD::Document* document = nullptr;
};

class DocumentFileTest : public ::testing::Test {
protected:
  DocumentFileTest()
  {
    voHST::initialize();
    session.newDocument();
  }
  ~DocumentFileTest() override
  {
    session.closeDocument();
  }

  voDMD::Document& doc() { return *session.document(); }

  voDMD::Object* addMesh(int triangles, double shift)
  {
    voDMD::Object* object = nullptr;
    session.transaction([&] {
      object = session.classRegistry().find(names::mesh)->create();
      doc().addObject(object);
      auto* mesh = object->findAttribute<voDMD::Mesh>();
      voDMD::TypedMod<voDMD::Mesh> mod(mesh);
      ze::Reference<zeGeom::CompactMesh> sub(new zeGeom::CompactMesh(3));
      sub->getVertices()[1] = zeLinear::PointFlt(1, 0, 0);
      sub->getVertices()[2] = zeLinear::PointFlt(0, 1, 0);
      sub->resizeTriangles(triangles);
      mesh->addSubMesh(sub);
      mod.send();
      auto* transform = object->findAttribute<voDMD::MeshTransform>();
      voDMD::TypedMod<voDMD::MeshTransform> move(transform);
      transform->assign(zeLinear::AffineMatrix().translate(shift, 0, 0));
      move.send();
    });
    return object;
  }

  // A document worth saving: two meshes, a moved camera, a history item.
  void fill()
  {
    first = addMesh(1, 2.0);
    addMesh(3, -1.0);
    session.transaction([&] {
      ze::Reference<zeImage::Image> picture(new zeImage::TypedImage<zeImage::Byte4>(2, 3));
      picture->getBytes()[7] = 99;
      voDMD::Image* image = voDMD::createImage(picture);
      voDMD::TypedMod<voDMD::Image> mod(image);
      image->setName(zeString::IString("wood"));
      mod.send();
      doc().addObject(const_cast<voDMD::Object*>(image->owner()));
    });
    zeGeom::Camera view = doc().camera().get();
    view.setViewport(zeGeom::Viewport(0, 0, 320, 200));
    voDMD::TypedMod<voDMD::Camera> moveCamera(&doc().camera());
    doc().camera().setCamera(view);
    moveCamera.send();
    session.transaction([&] {
      voDMD::History* history = doc().getHistory();
      voDMD::TypedMod<voDMD::History> mod(history);
      key = history->allocKey(std::int32_t{42});
      mod.send();
    });
  }

  // The active material (a Blinn material) and the stamps over it, listed
  // after what is there.
  void addMaterials()
  {
    session.transaction([&] {
      voDMD::BlinnMaterial* blinn = voDMD::createBlinnMaterial();
      voDMD::LayeredMaterial* stamps = voDMD::createLayeredMaterial();
      doc().addObject(blinn->owner());
      doc().addObject(stamps->owner());
      voDMD::TypedMod<voDMD::LayeredMaterial> mod(stamps);
      stamps->addLayer(blinn);
      stamps->setName(zeString::IString("stamps"));
      mod.send();
      doc().setStamps(stamps);
      doc().setActiveMaterial(blinn);
    });
  }

  // Headers encode their preview through the locator's image io, which a
  // new document's services do not keep.
  voPF::Header header(bool plain = false)
  {
    if (!voSupport::ci().find<voRES::ImageIO>()) session.callInfo().add<voRES::ImageIO>(imageIO.get());
    return plain ? pftest::plainHeader() : pftest::savingHeader();
  }
  bool save() { return voDMD::save(doc(), header(), file()); }
  // Saves the document and restores it into `back`; the restored objects
  // in list order (none when either step failed).
  std::vector<voDMD::Object*> saveAndRestore(Restored& back)
  {
    if (!save() || !restore(back) || !back.document) return {};
    return {back.document->getObjects().begin(), back.document->getObjects().end()};
  }
  bool saveAndImportIntoANewDocument()
  {
    if (!save()) return false;
    session.newDocument();
    voPF::Header header;
    bool imported = false;
    session.transaction([&] { imported = voDMD::import(session.txnManager(), doc(), header, file()); });
    return imported;
  }
  bool restore(Restored& out)
  {
    voPF::Header header;
    return voDMD::restore(out.manager, out.document, header, file());
  }
  zeString::IString file() const { return zeString::IString(path.c_str()); }

  voQUI::Session session;
  std::unique_ptr<voRES::ImageIO> imageIO = std::make_unique<voRES::ImageIO>();
  const quillon::test::TempFolder folder;
  const std::string path = (folder / "document.qdoc").string();
  voDMD::Object* first = nullptr;
  voDMD::History::Key key = 0;
};

std::vector<std::string> classNamesOf(const voDMD::Document& document)
{
  std::vector<std::string> out;
  for (const voDMD::Object* object : document.getObjects())
    out.emplace_back(object->getClass() ? object->getClass()->name().asChar() : "(none)");
  return out;
}

// Objects belong to the document and attributes to their objects, instance
// rings close among them, and every reference a material, record or the
// document holds is to an attribute of a listed object (compared by address
// before anything is followed).
bool holdsTogether(const voDMD::Document& d)
{
  std::vector<const voDMD::Attribute*> held;
  for (const voDMD::Object* object : d.getObjects()) {
    if (!object || object->getDocument() != &d || !object->getClass()) return false;
    for (const voDMD::Attribute* attribute : object->getAttributes()) {
      if (!attribute || attribute->owner() != object) return false;
      held.push_back(attribute);
    }
  }
  const auto isHeld = [&](const voDMD::Attribute* a) {
    return !a || std::find(held.begin(), held.end(), a) != held.end();
  };
  const auto recordHeld = [&](const voDMD::MaterialData* data) {
    return !data || (isHeld(data->getBase()) && isHeld(data->getStamps()));
  };
  if (!isHeld(d.getStamps()) || !isHeld(d.getActiveMaterial())) return false;
  for (const voDMD::Attribute* attribute : held) {
    // Instance rings close and stay among held attributes.
    const voDMD::Attribute* next = attribute->nextInstance();
    const voDMD::Attribute* previous = attribute->previousInstance();
    if (!next || !previous || !isHeld(next) || !isHeld(previous) || next->previousInstance() != attribute ||
        previous->nextInstance() != attribute)
      return false;
    if (const auto* layered = dynamic_cast<const voDMD::LayeredMaterial*>(attribute))
      for (const voDMD::Material* layer : layered->getMaterials())
        if (!layer || !isHeld(layer)) return false;
    if (const auto* blinn = dynamic_cast<const voDMD::BlinnMaterial*>(attribute))
      if (!isHeld(blinn->getTexture()) || !isHeld(blinn->getReflection())) return false;
    if (const auto* projection = dynamic_cast<const voDMD::PlanarProjMaterial*>(attribute))
      if (!isHeld(projection->getImage())) return false;
    if (const auto* shading = dynamic_cast<const voDMD::MeshShadingData*>(attribute)) {
      if (!recordHeld(shading->getDefault())) return false;
      for (const auto& entry : shading->entries())
        if (!recordHeld(entry.second)) return false;
    }
  }
  return true;
}

TEST_F(DocumentFileTest, SaveThenRestoreKeepsTheDocument)
{
  fill();
  ASSERT_TRUE(save());
  Restored back;
  ASSERT_TRUE(restore(back));
  ASSERT_NE(back.document, nullptr);
  ASSERT_NE(back.manager, nullptr);
  EXPECT_FALSE(back.manager->isEnabled());
  const voDMD::Document& d = *back.document;

  // Same objects in the same order: the history keeps its place.
  EXPECT_EQ(classNamesOf(d), classNamesOf(doc()));
  const std::vector<voDMD::Object*> objects(d.getObjects().begin(), d.getObjects().end());
  ASSERT_EQ(objects.size(), 5u);
  EXPECT_EQ(d.getCameraObject(), objects[0]);
  EXPECT_EQ(d.getHistoryObject(), objects[1]);
  EXPECT_EQ(d.getToleranceTable().g0Tol(), doc().getToleranceTable().g0Tol());
  EXPECT_EQ(d.getToleranceTable().g1Tol(), doc().getToleranceTable().g1Tol());
  EXPECT_TRUE(d.camera().get() == doc().camera().get());

  for (voDMD::Object* object : objects) {
    EXPECT_EQ(object->getDocument(), &d);
    for (voDMD::Attribute* attribute : object->getAttributes()) {
      EXPECT_EQ(attribute->owner(), object);
      EXPECT_FALSE(attribute->isInstanced());
      EXPECT_EQ(&attribute->getTxnManager(), back.manager);
    }
  }
  auto* mesh = objects[2]->findAttribute<voDMD::Mesh>();
  ASSERT_EQ(mesh->numSubMeshes(), 1);
  EXPECT_EQ(mesh->getSubMesh(0)->numTriangles(), 1);
  EXPECT_EQ(mesh->getSubMesh(0)->getVertices()[1].x, 1.0f);
  EXPECT_EQ(objects[3]->findAttribute<voDMD::Mesh>()->getSubMesh(0)->numTriangles(), 3);
  EXPECT_EQ(objects[2]->findAttribute<voDMD::MeshTransform>()->getObjToWorld()[9], 2.0);

  const auto* image = objects[4]->findAttribute<voDMD::Image>();
  const auto* original = doc().getObjects().back()->findAttribute<voDMD::Image>();
  ASSERT_NE(image->getImageData(), nullptr);
  EXPECT_EQ(image->getImageData()->getBytes()[7], 99);
  EXPECT_EQ(image->getImageData()->getHeight(), 3);
  EXPECT_EQ(image->getName(), original->getName());
  EXPECT_EQ(image->getUuid(), original->getUuid());
  EXPECT_TRUE(image->getImage());

  const voDMD::History* history = d.getHistory();
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->getItemMap(), doc().getHistory()->getItemMap());
  EXPECT_EQ(history->getItemMap().count(key), 1u);
  ASSERT_NE(history->getManager(), nullptr);
  EXPECT_EQ(history->getManager()->keys(), doc().getHistory()->getManager()->keys());
}

// A real mesh object keeps its shading data: the default record and the
// records of its sub-meshes, each bound to the restored attribute.
TEST_F(DocumentFileTest, MeshShadingDataSurvivesSaveAndRestore)
{
  fill();
  auto* shading = first->findAttribute<voDMD::MeshShadingData>();
  ASSERT_NE(shading, nullptr);
  const voDMD::SubObject sub = first->findAttribute<voDMD::Mesh>()->subObject(0);
  session.transaction([&] {
    voDMD::TypedMod<voDMD::ShadingData> mod(shading);
    shading->createData(sub);
    mod.send();
  });
  Restored back;
  const std::vector<voDMD::Object*> objects = saveAndRestore(back);
  ASSERT_EQ(objects.size(), 5u);
  for (int at : {2, 3}) {
    const auto* read = objects[at]->findAttribute<voDMD::MeshShadingData>();
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->getDefault(), nullptr);
    EXPECT_EQ(read->getDefault()->getShadingData(), read);
    EXPECT_EQ(&read->getDefault()->getTxnManager(), back.manager);
    EXPECT_TRUE(read->getDefault()->asLayeredMaterial());
  }
  const auto* read = objects[2]->findAttribute<voDMD::MeshShadingData>();
  ASSERT_EQ(read->entries().size(), 1u);
  const voDMD::MaterialData* data = read->entries().begin()->second;
  EXPECT_EQ(read->entries().begin()->first, 0);
  EXPECT_EQ(data->getShadingData(), read);
  EXPECT_NE(data, read->getDefault());
  EXPECT_EQ(read->getData(objects[2]->findAttribute<voDMD::Mesh>()->subObject(0)), data);
  EXPECT_TRUE(objects[3]->findAttribute<voDMD::MeshShadingData>()->entries().empty());
}

// The active Blinn material keeps its colours, flag and texture, and a mesh
// made under it keeps it as its base.
TEST_F(DocumentFileTest, BlinnMaterialSurvivesSaveAndRestore)
{
  fill();
  const zeUtil::Color color(0.25f, 0.5f, 0.75f, 1.0f);
  voDMD::BlinnMaterial* blinn = nullptr;
  voDMD::Image* image = doc().getObjects().back()->findAttribute<voDMD::Image>();
  session.transaction([&] {
    blinn = voDMD::createBlinnMaterial();
    doc().addObject(blinn->owner());
    voDMD::TypedMod<voDMD::BlinnMaterial> mod(blinn);
    blinn->setName(zeString::IString("oak"));
    blinn->setColor(color);
    blinn->setColorUV(zeLinear::Point2(0.125, 0.5));
    blinn->setTextureUV(zeLinear::Point2(0.75, 0.25));
    blinn->setTextureActive(true);
    blinn->setTexture(image);
    mod.send();
    doc().setActiveMaterial(blinn);
  });
  addMesh(2, 0.0);
  ASSERT_EQ(doc().getObjects().back()->findAttribute<voDMD::MeshShadingData>()->getDefault()->getBase(), blinn);
  Restored back;
  const std::vector<voDMD::Object*> objects = saveAndRestore(back);
  ASSERT_EQ(objects.size(), 7u);
  const auto* read = objects[5]->findAttribute<voDMD::BlinnMaterial>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(back.document->getActiveMaterial(), read);
  EXPECT_EQ(read->getName(), blinn->getName());
  EXPECT_EQ(read->getSecondaryColor().r, blinn->getSecondaryColor().r);
  EXPECT_EQ(read->getColor().b, color.b);
  EXPECT_EQ(read->getColorUV().x, 0.125);
  EXPECT_EQ(read->getTextureUV().y, 0.25);
  EXPECT_TRUE(read->getTextureActive());
  EXPECT_EQ(read->getTexture(), objects[4]->findAttribute<voDMD::Image>());
  EXPECT_EQ(read->getReflection(), nullptr);
  const voDMD::MaterialData* data = objects[6]->findAttribute<voDMD::MeshShadingData>()->getDefault();
  EXPECT_EQ(data->getBase(), read);
  EXPECT_EQ(data->asLayeredMaterial()->getLayers().size(), 1u);
}

// The stamps (a layered material over the active Blinn material) and the
// active material come back as the restored attributes, and a mesh made under
// them draws both.
TEST_F(DocumentFileTest, StampsAndActiveMaterialSurviveSaveAndRestore)
{
  fill();
  addMaterials();
  addMesh(2, 0.0);
  Restored back;
  const std::vector<voDMD::Object*> objects = saveAndRestore(back);
  ASSERT_EQ(objects.size(), 8u);
  const voDMD::Document& d = *back.document;
  const auto* blinn = objects[5]->findAttribute<voDMD::BlinnMaterial>();
  const auto* stamps = objects[6]->findAttribute<voDMD::LayeredMaterial>();
  ASSERT_NE(blinn, nullptr);
  ASSERT_NE(stamps, nullptr);
  EXPECT_EQ(d.getActiveMaterial(), blinn);
  EXPECT_EQ(d.getStamps(), stamps);
  EXPECT_EQ(stamps->getName(), doc().getStamps()->getName());
  ASSERT_EQ(stamps->getMaterials().size(), 1u);
  EXPECT_EQ(stamps->getMaterials().front(), blinn);
  const auto* library = dynamic_cast<const voMAT::Layered*>(stamps->constMaterial().get());
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->getLayers().size(), 1u);
  const voDMD::MaterialData* data = objects[7]->findAttribute<voDMD::MeshShadingData>()->getDefault();
  EXPECT_EQ(data->getBase(), blinn);
  EXPECT_EQ(data->getStamps(), stamps);
  EXPECT_EQ(data->asLayeredMaterial()->getLayers().size(), 2u);
}

// A planar projection keeps its image, frame, scale, rotation and z
// translation, and projects the same way once restored.
TEST_F(DocumentFileTest, PlanarProjectionSurvivesSaveAndRestore)
{
  fill();
  voDMD::Image* image = doc().getObjects().back()->findAttribute<voDMD::Image>();
  voDMD::PlanarProjMaterial* projection = nullptr;
  session.transaction([&] {
    projection = voDMD::createPlanarProjMaterial(image);
    doc().addObject(projection->owner());
    voDMD::TypedMod<voDMD::PlanarProjMaterial> mod(projection);
    projection->setFrame(zeLinear::Point(1, 2, 3), zeLinear::Vector(0, 1, 0), zeLinear::Vector(-1, 0, 0),
                         zeLinear::Vector(0, 0, 1));
    projection->scale(zeLinear::Vector(2, 3, 1));
    projection->rotate(30);
    projection->translateZ(0.25);
    mod.send();
  });
  Restored back;
  const std::vector<voDMD::Object*> objects = saveAndRestore(back);
  ASSERT_EQ(objects.size(), 6u);
  const auto* read = objects[5]->findAttribute<voDMD::PlanarProjMaterial>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getImage(), objects[4]->findAttribute<voDMD::Image>());
  EXPECT_EQ(read->getScale().y, projection->getScale().y);
  EXPECT_EQ(read->getRotate(), projection->getRotate());
  EXPECT_EQ(read->getTranslateZ(), projection->getTranslateZ());
  zeLinear::Point origin, expectedOrigin;
  zeLinear::Vector x, y, z, ex, ey, ez;
  read->getFrame(origin, x, y, z);
  projection->getFrame(expectedOrigin, ex, ey, ez);
  EXPECT_EQ(origin.y, expectedOrigin.y);
  EXPECT_EQ(x.y, ex.y);
  zeLinear::AffineMatrix worldToEye, expected;
  read->getWorldToEye(worldToEye);
  projection->getWorldToEye(expected);
  for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(worldToEye[i], expected[i]) << i;
}

TEST_F(DocumentFileTest, SavingWithAnUninitialisedHeaderLeavesTheFileAlone)
{
  writeBytes(path, "keep me");
  EXPECT_FALSE(voDMD::save(doc(), voPF::Header(), file()));
  EXPECT_EQ(readBytes(path), "keep me");
}

TEST_F(DocumentFileTest, ReadHeaderReadsTheHeaderAlone)
{
  fill();
  ASSERT_TRUE(save());
  voPF::Header header;
  EXPECT_TRUE(voDMD::readHeader(header, file()));
  EXPECT_TRUE(header.isInitialized());
  voPF::Header missing;
  EXPECT_FALSE(voDMD::readHeader(missing, zeString::IString((path + ".missing").c_str())));
}

TEST_F(DocumentFileTest, ImportMovesTheObjectsOver)
{
  fill();
  ASSERT_TRUE(saveAndImportIntoANewDocument());
  EXPECT_EQ(classNamesOf(doc()),
            (std::vector<std::string>{names::camera, names::history, names::mesh, names::mesh, names::image}));
}

// Materials come along: the stamps' layers and the mesh records' bases are
// the imported attributes.
TEST_F(DocumentFileTest, ImportBringsTheMaterials)
{
  fill();
  addMaterials();
  addMesh(2, 0.0);
  ASSERT_TRUE(saveAndImportIntoANewDocument());
  const voDMD::Object* mesh = doc().getObjects().back();
  ASSERT_EQ(mesh->getDocument(), &doc());
  const voDMD::MaterialData* data = mesh->findAttribute<voDMD::MeshShadingData>()->getDefault();
  ASSERT_NE(data->getBase(), nullptr);
  EXPECT_EQ(data->getBase()->owner()->getDocument(), &doc());
}

// An older or damaged file whose document has no history (nor stamps)
// imports as if it had empty ones.
TEST_F(DocumentFileTest, ImportWithoutHistoryOrStampsCountsThemAsEmpty)
{
  fill();
  session.transaction([&] { doc().deleteObject(doc().getHistoryObject()); });
  ASSERT_EQ(doc().getHistoryObject(), nullptr);
  ASSERT_TRUE(save());
  {
    Restored back;
    ASSERT_TRUE(restore(back));
    EXPECT_EQ(back.document->getHistoryObject(), nullptr);
    EXPECT_EQ(back.document->getStamps(), nullptr);
  }
  session.newDocument();
  voPF::Header header;
  bool imported = false;
  session.transaction([&] { imported = voDMD::import(session.txnManager(), doc(), header, file()); });
  EXPECT_TRUE(imported);
  EXPECT_EQ(doc().getObjects().size(), 5u);
}

// Files that must fail to restore and import, with nothing left behind.
TEST_F(DocumentFileTest, DamagedFilesFailWithoutCrashOrLeak)
{
  fill();
  ASSERT_TRUE(voDMD::save(doc(), header(true), file()));
  const std::string good = readBytes(path);

  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string bytes = good;
    const auto at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    return bytes;
  };
  // Swaps the first occurrences (the type table) of two names of one length.
  auto swapped = [&](const std::string& a, const std::string& b) {
    std::string bytes = good;
    const auto at = bytes.find(a), bt = bytes.find(b);
    EXPECT_TRUE(at != std::string::npos && bt != std::string::npos && a.size() == b.size());
    if (at != std::string::npos && bt != std::string::npos) {
      bytes.replace(at, a.size(), b);
      bytes.replace(bt, b.size(), a);
    }
    return bytes;
  };
  // The document's object list: its count (an Int32, zigzag varint) right
  // before the references, the tolerances right after. The count is raised
  // to 2^31-1 in the bytes of the count and the first two references, so
  // every length around it still holds and only the count is wrong.
  auto countRaised = [&] {
    const std::size_t n = doc().getObjects().size();
    const std::string tolerances("\x02\x12\x00\x00\x00", 5);
    std::string bytes = good;
    for (std::size_t at = 0; at + 2 * n + 2 + tolerances.size() <= bytes.size(); ++at) {
      bool match = bytes[at] == 0x04 && std::size_t(static_cast<unsigned char>(bytes[at + 1])) == 2 * n &&
                   bytes.compare(at + 2 * n + 2, tolerances.size(), tolerances) == 0;
      for (std::size_t k = 0; match && k < n; ++k) match = bytes[at + 2 + 2 * k] == 0x0A;
      if (match) return bytes.replace(at + 1, 5, std::string("\xFE\xFF\xFF\xFF\x0F", 5));
    }
    ADD_FAILURE() << "no object list found";
    return bytes;
  };
  std::string noDocument;
  {
    pftest::ByteSink sink;
    ioBufferedStreamOutput out;
    out.open(sink);
    EmptyWriter writer;
    voPF::write(out, header(true), writer, true);
    out.close();
    noDocument = sink.bytes;
  }
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"header only", good.substr(0, good.size() - good.size() / 3 * 2)},
      {"refused header", "not a document"},
      {"object count raised to 2^31-1", countRaised()},
      {"unknown class name", replaced(names::mesh, "krvn.vo.dmd.meshClasz")},
      // Camera packets then read as objects and objects as cameras, so
      // references find objects of the wrong kind.
      {"packet types swapped", swapped("krvn.vo.dmd.camera", "krvn.vo.dmd.object")},
      {"no document packet", noDocument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path, c.bytes);
    Restored back;
    EXPECT_FALSE(restore(back));
    EXPECT_EQ(back.document, nullptr);
    EXPECT_EQ(back.manager, nullptr);

    const std::size_t before = doc().getObjects().size();
    voPF::Header header;
    bool imported = true;
    session.transaction([&] { imported = voDMD::import(session.txnManager(), doc(), header, file()); });
    EXPECT_FALSE(imported);
    EXPECT_EQ(doc().getObjects().size(), before);
  }
}

// A document with every kind of packet (meshes with a shading record, an
// image, Blinn and planar materials, stamps, history), damaged at random in
// many seeded ways: each restore and import either fails cleanly or gives a
// document whose objects and attributes hold together; ASan watches the rest.
TEST_F(DocumentFileTest, RandomlyDamagedFilesNeverBreakTheProgram)
{
  fill();
  voDMD::Image* image = doc().getObjects().back()->findAttribute<voDMD::Image>();
  addMaterials();
  voDMD::Object* mesh = addMesh(2, 0.0);
  session.transaction([&] {
    auto* shading = mesh->findAttribute<voDMD::MeshShadingData>();
    voDMD::TypedMod<voDMD::ShadingData> mod(shading);
    shading->createData(mesh->findAttribute<voDMD::Mesh>()->subObject(0));
    mod.send();
    voDMD::PlanarProjMaterial* projection = voDMD::createPlanarProjMaterial(image);
    doc().addObject(projection->owner());
  });
  ASSERT_TRUE(voDMD::save(doc(), header(true), file()));
  const std::string good = readBytes(path);

  std::mt19937 random(20261216);
  auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  for (int round = 0; round < 300; ++round) {
    std::string bytes = good;
    switch (round % 4) {
    case 0:  // a few bytes changed
      for (int k = 0; k < 1 + round % 3; ++k) bytes[below(bytes.size())] = static_cast<char>(below(256));
      break;
    case 1:  // a run of bytes maxed out (lengths, counts, ids)
      bytes.replace(below(bytes.size() - 4), 4, "\xFF\xFF\xFF\x7F");
      break;
    case 2:  // cut short
      bytes.resize(below(bytes.size()));
      break;
    case 3:  // a stretch repeated elsewhere
    {
      const std::size_t from = below(bytes.size()), length = 1 + below(std::min<std::size_t>(64, bytes.size() - from));
      bytes.insert(below(bytes.size()), good.substr(from, length));
      break;
    }
    }
    SCOPED_TRACE(round);
    writeBytes(path, bytes);
    {
      Restored back;
      if (restore(back)) {
        ASSERT_NE(back.document, nullptr);
        EXPECT_TRUE(holdsTogether(*back.document));
      } else {
        EXPECT_EQ(back.document, nullptr);
      }
    }
    const std::size_t before = doc().getObjects().size();
    voPF::Header header;
    bool imported = false;
    session.transaction([&] { imported = voDMD::import(session.txnManager(), doc(), header, file()); });
    EXPECT_TRUE(holdsTogether(doc()));
    // An import is one undo step; a failed one changed nothing.
    if (imported) {
      ASSERT_TRUE(session.undo());
    }
    EXPECT_EQ(doc().getObjects().size(), before);
  }
}

// Files damaged by a byte or two that once crashed the program: a restore
// left the document, its stamps, a record or a Blinn material referring to
// attributes the read had ended, so the save or an import then used them.
// Each now restores and saves, or fails, and imports or fails, cleanly.
TEST_F(DocumentFileTest, FilesThatOnceLeftDanglingReferencesRestoreSaveAndImportCleanly)
{
  for (const char* name : {"doc_uaf_min.qdoc", "doc_uaf2_materialdata.qdoc", "doc_uaf3_blinn_texture.qdoc",
                           "doc_uaf4_stamps_import.qdoc"}) {
    SCOPED_TRACE(name);
    const std::string damaged = quillon::test::sourcePath(std::string("docmodel/core/tests/data/") + name);
    {
      Restored back;
      voPF::Header header;
      if (voDMD::restore(back.manager, back.document, header, zeString::IString(damaged.c_str()))) {
        ASSERT_NE(back.document, nullptr);
        EXPECT_TRUE(holdsTogether(*back.document));
        EXPECT_TRUE(voDMD::save(*back.document, this->header(true), file()));
      }
    }
    session.newDocument();
    const std::size_t before = doc().getObjects().size();
    voPF::Header header;
    bool imported = false;
    session.transaction(
        [&] { imported = voDMD::import(session.txnManager(), doc(), header, zeString::IString(damaged.c_str())); });
    EXPECT_TRUE(holdsTogether(doc()));
    if (!imported) {
      EXPECT_EQ(doc().getObjects().size(), before);
    }
  }
}

}  // namespace
