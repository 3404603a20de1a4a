// The algorithm module's document services: the default material, deleting
// and duplicating objects, finding images, and the camera as JSON.

#include "corekit/plist_json.h"
#include "docmodel/alg/camera_json.h"
#include "docmodel/alg/document_services.h"
#include "docmodel/core/blinn_material.h"
#include "docmodel/core/camera.h"
#include "docmodel/core/image.h"
#include "docmodel/core/layered_material.h"
#include "testing/document_test_support.h"
#include "testing/temp_folder.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace algtest {
namespace {

using ObjectList = ze::vector<voDMD::Object*>;

class ServicesTest : public ::testing::Test {
public:
  // The extra class gives its objects two image attributes, which the image search test needs to
  // tell an object's first image from its second. It is registered here so that make() can find it
  // by name.
  ServicesTest()
  {
    using F = voDMD::Class::AttrFactory;
    session.classRegistry().add(std::make_unique<dmtest::TestClass>(
        "test.twoImages", std::vector<F>{&voDMD::Image::create, &voDMD::Image::create}));
    session.newDocument();
  }

  voDMD::Document& doc() { return *session.document(); }

  // Creates an object and adds it to the document in a single transaction. The class name must be
  // registered, because the result of the lookup is used at once.
  voDMD::Object* make(const char* className)
  {
    voDMD::Object* object = nullptr;
    session.transaction([&] {
      object = session.classRegistry().find(className)->create();
      doc().addObject(object);
    });
    return object;
  }

  // Wraps the change in a modification that is sent inside the transaction, the same pattern the
  // camera test uses for its own edit.
  void setUuid(voDMD::Image* image, const zeOS::Uuid& id)
  {
    session.transaction([&] {
      voDMD::TypedMod<voDMD::Image> mod(image);
      image->setUuid(id);
      mod.send();
    });
  }

  bool listed(voDMD::Object* object) { return doc().contains(object); }

  voQUI::Session session;
};

TEST_F(ServicesTest, TheDefaultMaterialIsAGreyBlinnMadeActiveWithLayeredStamps)
{
  // The function takes no document, yet its result shows up in this one: it works on the session's
  // current document, within the transaction the caller has opened.
  session.transaction([] { voDMA::createDefaultMaterial(); });
  // The cast gives null for an active material of another type as well as for none, so the
  // assertion below covers both before the pointer is used.
  auto* blinn = dynamic_cast<voDMD::BlinnMaterial*>(doc().getActiveMaterial());
  ASSERT_NE(blinn, nullptr);
  EXPECT_TRUE(listed(blinn->owner()));
  const zeUtil::Color& c = blinn->getColor();
  EXPECT_EQ(c.r, 0.585227f);
  EXPECT_EQ(c.g, 0.585227f);
  EXPECT_EQ(c.b, 0.585227f);
  EXPECT_EQ(c.a, 1.0f);
  EXPECT_DOUBLE_EQ(blinn->getColorUV().x, 0.190184);
  EXPECT_DOUBLE_EQ(blinn->getColorUV().y, 0.20122);
  EXPECT_EQ(blinn->getName(), zeString::IString("Default"));
  ASSERT_NE(doc().getStamps(), nullptr);
  EXPECT_TRUE(listed(doc().getStamps()->owner()));
}

TEST_F(ServicesTest, DeletedObjectsLeaveTheDocumentUntilUndo)
{
  const std::size_t before = doc().getObjects().size();
  ObjectList none;
  session.transaction([&] { voDMA::deleteObjects(none); });
  EXPECT_EQ(doc().getObjects().size(), before);

  ObjectList three;
  for (int i = 0; i < 3; ++i) three.push_back(make(voDMD::classNames::mesh));
  // deleteObjects empties the list it is given, so the pointers are copied first for the checks
  // that follow.
  const ObjectList kept = three;
  session.transaction([&] { voDMA::deleteObjects(three); });
  EXPECT_TRUE(three.empty());
  for (voDMD::Object* o : kept) EXPECT_FALSE(listed(o));
  // The three objects were deleted in one transaction, so one undo brings all of them back. The
  // same pointers are listed again, which means that undo restores the objects themselves and not
  // copies of them.
  ASSERT_TRUE(session.undo());
  for (voDMD::Object* o : kept) EXPECT_TRUE(listed(o));
}

TEST_F(ServicesTest, DuplicatesAreAppendedToTheGivenList)
{
  voDMD::Object* a = make(voDMD::classNames::mesh);
  voDMD::Object* b = make(voDMD::classNames::mesh);
  voDMD::Object* earlier = make(voDMD::classNames::mesh);
  // The list starts with an unrelated object, to tell appending from overwriting: it must stay at
  // index 0, with the copies of a and b at 1 and 2.
  ObjectList copies{earlier};
  session.transaction([&] { voDMA::duplicateObjects({a, b}, copies); });
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_EQ(copies[0], earlier);
  for (int i : {1, 2}) {
    voDMD::Object* original = i == 1 ? a : b;
    EXPECT_NE(copies[i], original);
    EXPECT_EQ(copies[i]->getClass(), original->getClass());
    EXPECT_TRUE(listed(copies[i]));
  }
}

TEST_F(ServicesTest, ImagesAreFoundThroughTheFirstImageOfEachObjectInDocumentOrder)
{
  const zeOS::Uuid shared(1, 2, 3, 4), second(5, 6, 7, 8);
  voDMD::Object* first = make("test.twoImages");
  voDMD::Object* later = make(voDMD::classNames::image);
  auto* firstImage = first->findAttribute<voDMD::Image>();
  // findAttribute gave the first image, at index 0; this one sits at index 1 of the same object.
  auto* hidden = dynamic_cast<voDMD::Image*>(first->getAttributes()[1]);
  setUuid(firstImage, shared);
  setUuid(hidden, second);
  // Two objects now hold the shared id, and the one added to the document first must win.
  setUuid(later->findAttribute<voDMD::Image>(), shared);
  EXPECT_EQ(voDMA::findImage(shared), firstImage);
  // An image with this id does exist, but as the second one of its object, where the search does
  // not look. The id in the next check belongs to no image at all.
  EXPECT_EQ(voDMA::findImage(second), nullptr);
  EXPECT_EQ(voDMA::findImage(zeOS::Uuid(9, 9, 9, 9)), nullptr);
}

TEST_F(ServicesTest, TheCameraIsWrittenAsJSONWithSortedKeys)
{
  voDMD::Camera& camera = doc().camera();
  session.transaction([&] {
    voDMD::TypedMod<voDMD::Camera> mod(&camera);
    // The second point is the eye. From (0, -10, 0) towards the origin the unit view direction is
    // (0, 1, 0), and "front" is its opposite, (0, -1, 0).
    camera.setWorldToEye(zeLinear::Point(0, 0, 0), zeLinear::Point(0, -10, 0), zeLinear::Normal(0, 0, 1));
    mod.send();
  });
  const std::string text = voPLST::asJSON(voDMA::getCameraAsJSON()).str();
  // Positions of first occurrences stand for the order of the keys in the text. A missing piece
  // gives npos, which is larger than any real position.
  const auto at = [&](const char* piece) { return text.find(piece); };
  for (const char* piece : {"\"eye\": [0, -10, 0]", "\"view\": [0, 1, 0]", "\"up\": [0, 0, 1]",
                            "\"front\": [0, -1, 0]", "\"version\": 1", "\"fov\": "})
    EXPECT_NE(at(piece), std::string::npos) << piece << " in\n" << text;
  EXPECT_LT(at("\"camera\""), at("\"version\""));
  EXPECT_LT(at("\"version\""), at("\"world\""));
  EXPECT_LT(at("\"eye\""), at("\"fov\""));
  EXPECT_LT(at("\"fov\""), at("\"up\""));
  EXPECT_LT(at("\"up\""), at("\"view\""));

  const quillon::test::TempFolder folder;
  const std::string path = (folder / "camera.json").string();
  ASSERT_TRUE(voDMA::writeCameraAsJSONFile(zeString::IString(path.c_str())));
  std::ostringstream written;
  // The temporary stream lives until the end of this statement, so its buffer is still valid while
  // it is copied.
  written << std::ifstream(path).rdbuf();
  EXPECT_EQ(written.str(), text);
  // The folder "missing" was not created, so the file cannot be opened; the failure comes back as
  // false and not as an exception.
  EXPECT_FALSE(voDMA::writeCameraAsJSONFile(zeString::IString((folder / "missing" / "camera.json").string().c_str())));
}

}  // namespace
}  // namespace algtest
