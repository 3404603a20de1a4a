// The document model's start-up, its core classes with their statistics and
// the create functions, against a session (which runs the start-up).

#include "docmodel/core/blinn_material.h"
#include "docmodel/core/camera.h"
#include "docmodel/core/class_registry.h"
#include "docmodel/core/core_class_names.h"
#include "docmodel/core/core_classes.h"
#include "docmodel/core/create_functions.h"
#include "docmodel/core/history.h"
#include "docmodel/core/image.h"
#include "docmodel/core/layered_material.h"
#include "docmodel/core/messages.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/mesh_bbox.h"
#include "docmodel/core/mesh_shading_data.h"
#include "docmodel/core/object.h"
#include "docmodel/core/planar_proj_material.h"
#include "docmodel/core/startup.h"
#include "docmodel/core/transform.h"
#include "packetio/packet_interfaces.h"
#include "platform/appshell/session.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

namespace names = voDMD::classNames;

// Runs against real sessions to check that start-up subscribes its message handlers once per
// broadcaster, that the core classes are registered with the right attributes, and that the create
// functions, the statistics and the new document message work. Handlers are counted by adding up
// the connections of the signals the broadcaster holds for a message type. The fixture opens a
// document and keeps a list of the free objects a test makes, through create or own, and destroys
// them in one transaction at the end.
template <class Msg>
std::size_t handlersOf(const voSupport::Broadcaster& b)
{
  std::size_t n = 0;
  // No signals for the message type means a null list and a count of 0. The list is looked up by
  // typeid(Msg), which is what makes the cast of its entries to Sig<Msg> valid.
  if (const auto* sigs = b.signalsOf(typeid(Msg)))
    for (const auto& sig : *sigs)
      n += static_cast<const voSupport::Broadcaster::Sig<Msg>&>(*sig).signal.numConnections();
  return n;
}

TEST(Startup, SubscribesOncePerBroadcaster)
{
  // The second round fails if initialize merely remembers that it has run, because the new
  // session's broadcaster would then get no core handlers.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);  // round 1 runs against a new broadcaster
    voQUI::Session session;  // runs initialize once
    const std::size_t classes = handlersOf<voDMD::RegisterClassesMsg>(session.broadcaster());
    const std::size_t packets = handlersOf<voPF::RegisterPacketsMsg>(session.broadcaster());
    // The core handler and the fabrication handler of each message, and
    // the history module's packet handler, which the session starts first.
    EXPECT_EQ(classes, 2u);
    EXPECT_EQ(packets, 3u);
    // The session has already run this for its broadcaster, so further calls must leave both
    // counts as they were.
    voDMD::initialize();
    voDMD::initialize();
    EXPECT_EQ(handlersOf<voDMD::RegisterClassesMsg>(session.broadcaster()), classes);
    EXPECT_EQ(handlersOf<voPF::RegisterPacketsMsg>(session.broadcaster()), packets);
  }
}

TEST(Startup, RegistersTheSevenCoreClasses)
{
  voQUI::Session session;
  std::vector<std::string> registered;
  // The fabrication classes are the fabrication module's.
  for (const auto& [name, cls] : session.classRegistry().getClasses())
    if (!std::string_view(name.asChar()).starts_with("krvn.vo.dmd.fab")) registered.emplace_back(name.asChar());
  // Listed alphabetically because the registry iterates in name order and the vectors are compared
  // position by position.
  const std::vector<std::string> expected{names::blinnMaterial, names::camera,
                                          names::history,       names::image,
                                          names::layeredMaterial, names::mesh,
                                          names::planarProjMaterial};
  EXPECT_EQ(registered, expected);
}

class CoreClassTest : public ::testing::Test {
protected:
  CoreClassTest() { session.newDocument(); }

  // The object is made by its class alone and not added to the document, so it is recorded for the
  // destructor to end.
  voDMD::Object* create(const char* className)
  {
    voDMD::Object* object = nullptr;
    session.transaction([&] { object = session.classRegistry().find(className)->create(); });
    made.push_back(object);
    return object;
  }
  // Hands the attribute back so that a create call can be wrapped in place. Use it once per
  // object: a second call would list the owner twice, and the destructor would destroy it twice.
  template <class A>
  A* own(A* attribute)
  {
    made.push_back(const_cast<voDMD::Object*>(attribute->owner()));
    return attribute;
  }
  // The body runs before the members are torn down, so the session can still carry the
  // transaction.
  ~CoreClassTest() override
  {
    session.transaction([&] {
      for (voDMD::Object* object : made) object->destroy();
    });
  }

  voQUI::Session session;
  std::vector<voDMD::Object*> made;
};

// Gives one flag per expected type, in order, and a last one for the number of attributes. The
// fold runs from left to right, and the bounds check comes before the element is read, so a
// missing attribute yields false. With four types and an object holding only the first three, the
// result is true, true, true, false, false. typeid looks at the dynamic type, so a derived
// attribute does not match.
template <class... A>
std::vector<bool> attributesAre(const voDMD::Object& object)
{
  std::vector<bool> ok;
  std::size_t i = 0;
  const auto& attributes = object.getAttributes();
  (ok.push_back(i < attributes.size() && typeid(*attributes[i++]) == typeid(A)), ...);
  // Catches additional attributes behind the expected ones, which the fold does not reach.
  ok.push_back(attributes.size() == sizeof...(A));
  return ok;
}

TEST_F(CoreClassTest, EachClassMakesItsAttributesInOrder)
{
  struct Case {
    const char* name;
    // A plain function pointer lets each row carry its own instance of the template.
    std::vector<bool> (*check)(const voDMD::Object&);
  };
  const Case cases[] = {
      {names::blinnMaterial, &attributesAre<voDMD::BlinnMaterial>},
      {names::image, &attributesAre<voDMD::Image>},
      {names::layeredMaterial, &attributesAre<voDMD::LayeredMaterial>},
      {names::planarProjMaterial, &attributesAre<voDMD::PlanarProjMaterial>},
      {names::camera, &attributesAre<voDMD::Camera>},
      {names::history, &attributesAre<voDMD::History>},
      {names::mesh, &attributesAre<voDMD::Mesh, voDMD::MeshTransform, voDMD::MeshBBox, voDMD::MeshShadingData>},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    voDMD::Object* object = create(c.name);
    EXPECT_EQ(object->getClass(), session.classRegistry().find(c.name));
    const std::vector<bool> ok = c.check(*object);
    // Comparing with an equally long list of true values makes a failure print which position was
    // wrong.
    EXPECT_EQ(ok, std::vector<bool>(ok.size(), true));
  }
}

TEST_F(CoreClassTest, CreateFunctionsReturnThePrimaryAttributeOfAFreeObject)
{
  ze::Reference<zeImage::Image> picture(new zeImage::TypedImage<zeImage::Byte4>(4, 2));
  session.transaction([&] {
    voDMD::Mesh* mesh = own(voDMD::createMesh());
    EXPECT_EQ(mesh->owner()->getDocument(), nullptr);
    // One side is a std::string, so the characters are compared and not two pointers.
    EXPECT_EQ(own(voDMD::createCamera())->owner()->getClass()->name().asChar(), std::string(names::camera));
    own(voDMD::createHistory());
    own(voDMD::createBlinnMaterial());
    own(voDMD::createLayeredMaterial());
    voDMD::Image* image = own(voDMD::createImage(picture));
    EXPECT_EQ(image->getImageData().get(), picture.get());
    EXPECT_EQ(own(voDMD::createPlanarProjMaterial(image))->getImage(), image);
  });
}

TEST_F(CoreClassTest, MeshStatisticsCountTriangles)
{
  voDMD::Object* object = create(names::mesh);
  auto* mesh = object->findAttribute<voDMD::Mesh>();
  session.transaction([&] {
    // One modification covers both sub-meshes and is sent once they are in place.
    voDMD::TypedMod<voDMD::Mesh> mod(mesh);
    for (int n : {10, 20}) {
      ze::Reference<zeGeom::CompactMesh> sub(new zeGeom::CompactMesh(3));
      // Only the number of triangles matters here, so their contents are not set: 10 + 20 gives
      // the 30 expected below.
      sub->resizeTriangles(n);
      mesh->addSubMesh(sub);
    }
    mod.send();
  });
  auto& cls = static_cast<voDMD::MeshClass&>(*session.classRegistry().find(names::mesh));
  // The totals live in the class and grow with each addStats call, so the count has to start from
  // zero.
  cls.clearStats();
  cls.addStats(object);
  testing::internal::CaptureStdout();
  cls.printStats();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "    numMeshTriangles: 30\n");
  cls.clearStats();
  EXPECT_EQ(cls.numMeshTriangles(), 0);
}

TEST_F(CoreClassTest, ImageStatisticsCountKilobytesTruncated)
{
  auto& cls = static_cast<voDMD::ImageClass&>(*session.classRegistry().find(names::image));
  cls.clearStats();
  // At four bytes a pixel, 256 pixels make a kilobyte. The larger picture has 40000 bytes, about
  // 39.06 kilobytes, and the smaller one has 400 bytes and adds nothing.
  for (int side : {100, 10}) {  // 10000 / 256 = 39, 100 / 256 = 0
    voDMD::Image* image = nullptr;
    session.transaction([&] {
      image = own(voDMD::createImage(ze::Reference<zeImage::Image>(
          new zeImage::TypedImage<zeImage::Byte4>(side, side))));
    });
    cls.addStats(const_cast<voDMD::Object*>(image->owner()));
  }
  cls.addStats(create(names::image));  // no picture: nothing
  testing::internal::CaptureStdout();
  cls.printStats();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "    numImageKBytes: 39\n");
}

TEST(Session, AnnouncesANewDocument)
{
  voQUI::Session session;
  voDMD::Document* announced = nullptr;
  // Connected before the document is made, since the message goes out during newDocument and a
  // later handler would miss it.
  session.broadcaster().connect<voDMD::NewDocumentMsg>(
      [&](voDMD::NewDocumentMsg& m) { announced = &m.document(); }, 0);
  voDMD::Document& document = session.newDocument();
  EXPECT_EQ(announced, &document);
}

}  // namespace
