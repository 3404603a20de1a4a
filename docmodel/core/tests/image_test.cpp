// Image attributes: pictures, identities, the cache key and undo.

#include "corekit/txn_sizes.h"
#include "docmodel/core/tests/attr_fixture.h"
#include "platform/reskit/image_resource.h"

#include <gtest/gtest.h>

namespace dmtest {
namespace {

class ImageTest : public AttrTest {
protected:
  ImageTest() : image(makeAttr<voDMD::Image>(voDMD::classNames::image)) {}

  // Each call is an undo step of its own, so a single undo in the tests takes back just the last
  // picture.
  void setImage(ze::Reference<zeImage::Image> p)
  {
    modify(image, [&](voDMD::Image& a) { a.setImage(p); });
  }
  // The picture the cache hands out for the attribute's key.
  ze::Reference<zeImage::Image> cached() const
  {
    // Resolves the key anew on every call, so the result follows changes and undo. A key without a
    // resource gives null, which the tests can tell apart from an empty picture.
    auto* resource = static_cast<voRES::ImageResource*>(image->getImage().resource().get());
    return resource ? resource->getImage() : nullptr;
  }

  voDMD::Image* image;
};

TEST_F(ImageTest, EachPictureGetsANewIdentityUnderTheSameKey)
{
  const zeOS::Uuid none = image->getUuid();
  const ze::Reference<zeImage::Image> first = picture(2, 3), second = picture(4, 5);
  setImage(first);
  const zeOS::Uuid firstId = image->getUuid();
  const voRES::ImageKey key = image->getImage();
  EXPECT_NE(firstId, none);
  EXPECT_EQ(cached(), first);

  setImage(second);
  EXPECT_NE(image->getUuid(), firstId);
  // The key stays the same while the identity changes, so a holder of the old key reaches the new
  // picture without being given another key.
  EXPECT_EQ(image->getImage().shim(), key.shim());
  EXPECT_EQ(cached(), second);
  EXPECT_EQ(image->getImageData(), second);

  ASSERT_TRUE(session.undo());
  EXPECT_EQ(image->getUuid(), firstId);
  EXPECT_EQ(cached(), first);
  ASSERT_TRUE(session.redo());
  EXPECT_EQ(cached(), second);
}

// An attribute without a picture (as one read with persist off) still
// answers the cache, with an empty picture.
TEST_F(ImageTest, WithoutPictureTheResourceIsAnEmptyImage)
{
  setImage(nullptr);
  EXPECT_FALSE(image->getImageData());
  // cached() returns null when the key has no resource, so the non-null check shows that the key
  // still resolves. The picture behind it measures 0 by 0.
  const ze::Reference<zeImage::Image> empty = cached();
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->getWidth(), 0);
  EXPECT_EQ(empty->getHeight(), 0);
}

TEST_F(ImageTest, NamePersistAndIdentityAreUndone)
{
  setImage(picture(1, 1));
  const zeOS::Uuid id = image->getUuid();
  const zeOS::Uuid other = zeOS::Uuid::generate();
  // All three setters run in one modification, so the single undo below has to restore name,
  // persist flag and identity together.
  modify(image, [&](voDMD::Image& a) {
    a.setName("wood");
    a.setImagePersist(false);
    a.setUuid(other);
  });
  EXPECT_EQ(image->getName(), zeString::IString("wood"));
  EXPECT_FALSE(image->getImagePersist());
  EXPECT_EQ(image->getUuid(), other);
  ASSERT_TRUE(session.undo());
  EXPECT_TRUE(image->getName().isEmpty());
  EXPECT_TRUE(image->getImagePersist());
  EXPECT_EQ(image->getUuid(), id);
}

TEST_F(ImageTest, ImagesCompareByIdentity)
{
  auto* twin = makeAttr<voDMD::Image>(voDMD::classNames::image);
  setImage(picture(1, 1));
  modify(twin, [&](voDMD::Image& a) { a.setImage(picture(8, 8)); });
  EXPECT_TRUE(image->canCompare());
  EXPECT_NE(image->compare(*twin), 0);
  // Swapping the operands must flip the sign, or an ordering built on compare would contradict
  // itself.
  EXPECT_EQ(image->compare(*twin), -twin->compare(*image));
  // The pictures stay different, 1 by 1 against 8 by 8, so the zero result below comes from the
  // shared identity alone.
  modify(twin, [&](voDMD::Image& a) { a.setUuid(image->getUuid()); });
  EXPECT_EQ(image->compare(*twin), 0);
}

TEST_F(ImageTest, APictureCountsItsBytesForUndo)
{
  const ze::Reference<zeImage::Image> p = picture(10, 20);
  // Four bytes are counted per pixel: 10 * 20 * 4 = 800. The wrapper adds its own object size to
  // that.
  EXPECT_EQ(voTXN::getSize(*p), 10u * 20u * 4u);
  ze::Reference<voDMD::Image::PictureObject> wrapped;
  session.transaction([&] { wrapped = new voDMD::Image::PictureObject(session.txnManager(), p); });
  EXPECT_EQ(wrapped->txnGetSize(), sizeof(voDMD::Image::PictureObject) + 800u);
}

TEST_F(ImageTest, TheKeyLeavesTheCacheWithTheAttribute)
{
  setImage(picture(2, 2));
  // A local copy of the key outlives the attribute. After the document closes the test looks only
  // at this copy, and the assertion before closing shows that it had data to lose.
  const voRES::ImageKey key = image->getImage();
  ASSERT_TRUE(key.keyData());
  session.closeDocument();
  EXPECT_FALSE(key.keyData());
  EXPECT_FALSE(key.resource());
}

TEST_F(ImageTest, ACopiedObjectLeavesItsImageOut)
{
  voDMD::Object* source = image->owner();
  voDMD::Object* copy = cloneObject(source);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->findAttribute<voDMD::Image>(), nullptr);
  // The image must be left out entirely, not kept as a null entry, so the copy's list is exactly
  // one shorter than the source's.
  for (const voDMD::Attribute* attribute : copy->getAttributes())
    EXPECT_NE(attribute, nullptr);
  EXPECT_EQ(copy->getAttributes().size() + 1, source->getAttributes().size());
}

}  // namespace
}  // namespace dmtest
