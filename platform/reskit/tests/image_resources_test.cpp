// Image resources by name: their files, pixel sizes and image keys.

#include "platform/reskit/image_resources.h"

#include "platform/reskit/image_io.h"
#include "platform/reskit/image_key_accessor.h"
#include "testing/image_cache_fixture.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Only the mapping is tested, so /res need not exist. One or two slashes after the folder name are
// accepted, and a variant goes between the name and .png.
TEST(ImageResources, NamesMapToPngFilesOfTheirFolder)
{
  const voRES::Loader loader("/res");
  const auto dmd = [&](const char* file) { return loader.getDMDResourcePath().file(file).path(); };
  const auto dmg = [&](const char* file) { return loader.getDocviewImageResourcePath().file(file).path(); };
  EXPECT_EQ(loader.getDocviewImageResourcePath().path(), std::filesystem::path("/res/dmg"));
  EXPECT_EQ(voRES::imageResourcePath(loader, "DMD//CardboardSide"), dmd("CardboardSide.png"));
  EXPECT_EQ(voRES::imageResourcePath(loader, "DMG//FabModelingPlane"), dmg("FabModelingPlane.png"));
  EXPECT_EQ(voRES::imageResourcePath(loader, "DMG/PointSnapResult"), dmg("PointSnapResult.png"));
  EXPECT_EQ(voRES::imageResourcePath(loader, "DMG/PointSnapResult", "highlight"), dmg("PointSnapResult.highlight.png"));
  // These names have no known folder, no file name, or a file part with a slash or a parent step.
  // An absolute part such as /etc/passwd would replace the whole root, since operator/ of
  // std::filesystem::path then drops its left side.
  for (const char* bad : {"CardboardSide", "XYZ//CardboardSide", "DMD//", "DMD//../secret", "DMD//a/b", "DMD//..",
                          "DMG///etc/passwd", "DMG/", "/DMG/x"})
    EXPECT_TRUE(voRES::imageResourcePath(loader, bad).empty()) << bad;
  // Variants are held to the same rule, as they too become part of the file name.
  for (const char* bad : {"../x", "a/b", "..", "."})
    EXPECT_TRUE(voRES::imageResourcePath(loader, "DMG/PointSnapResult", bad).empty()) << bad;
}

TEST(ImageResources, TheShippedImagesHaveTheirSizesAndOtherFilesHaveNone)
{
  const voRES::Loader loader;
  for (const char* name : {"DMD//CardboardSurface", "DMD//CardboardSide", "DMD//PlywoodSurface", "DMD//PlywoodSide",
                           "DMG//FabModelingPlane"})
    EXPECT_TRUE(voRES::imagePixelSize(voRES::imageResourcePath(loader, name))) << name;
  // Five names in three variants: fifteen files, each exactly 16 × 16.
  for (const char* name : {"DMG/PointSnapResult", "DMG/SurfaceSnapResult", "DMG/AxisSnapResult", "DMG/CenterSnapResult",
                           "DMG/CenterSnapCandidate"})
    for (const char* variant : {"default", "highlight", "selected"})
      EXPECT_EQ(voRES::imagePixelSize(voRES::imageResourcePath(loader, name, variant)), std::make_pair(16, 16))
          << name << " " << variant;
  EXPECT_EQ(voRES::imagePixelSize(voRES::imageResourcePath(loader, "DMD//CardboardSide")), std::make_pair(256, 64));
  // This file exists but is no PNG; the next path does not exist. Both give no size rather than an
  // exception.
  EXPECT_FALSE(voRES::imagePixelSize(loader.getDMDResourcePath().file("FabMaterials.lua").path()));
  EXPECT_FALSE(voRES::imagePixelSize("/nonexistent/x.png"));
}

// A resource tree in a scratch folder with one image and one variant.
class ImageKeysByName : public imagetest::ImageCacheTest {
protected:
  ImageKeysByName() : loader(tree.path())
  {
    // A std::ofstream makes no folders, so dmg must exist before the images are written.
    std::filesystem::create_directories(tree.path() / "dmg");
    writeImage("dmg/Marker.png", 3, 2, {10, 20, 30, 255});
    writeImage("dmg/Marker.highlight.png", 5, 4, {200, 0, 0, 255});
  }
  void writeImage(const char* file, int w, int h, zeImage::Byte4 colour)
  {
    const auto png = voRES::ImageIO().encodePNG(*imagetest::solidImage(w, h, colour));
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // writeImage returns.
    std::ofstream(tree.path() / file, std::ios::binary).write(reinterpret_cast<const char*>(png.bytes.get()),
                                                                std::streamsize(png.length));
  }

  // Declared before loader, whose construction reads tree.path(); the reverse order would read an
  // unbuilt folder.
  quillon::test::TempFolder tree;
  voRES::Loader loader;
};

TEST_F(ImageKeysByName, AFileGivesAKeyOfItsImageAndNoFileAnInvalidKey)
{
  const voRES::ImageKey plain = loader.createImageKey("DMG//Marker", 0);
  ASSERT_TRUE(plain.keyData());
  EXPECT_TRUE(plain.keyData()->hasPredeterminedSize());
  // The size is known before any accessor has built the image: 3 × 2 pixels of 4 bytes give 24.
  EXPECT_EQ(plain.keyData()->getPredeterminedSize(), 3u * 2u * 4u);
  {
    const voRES::ImageKeyAccessor image(plain);
    ASSERT_TRUE(image.getImage());
    EXPECT_EQ(image.xSize(), 3);
    EXPECT_EQ(image.ySize(), 2);
    EXPECT_EQ(zeImage::asTyped<zeImage::Byte4>(image.getImage().get())->at(2, 1).g, 20);
  }
  const voRES::ImageKey highlight = loader.createImageKey("DMG/Marker", "highlight", 0);
  EXPECT_EQ(voRES::ImageKeyAccessor(highlight).xSize(), 5);
  EXPECT_NE(highlight.shim(), plain.shim());
  // Four ways to miss: a variant without a file, a name without a file, a refused name, and a name
  // without a folder.
  for (const auto& missing : {loader.createImageKey("DMG/Marker", "selected", 0), loader.createImageKey("DMG//Nothing", 0),
                              loader.createImageKey("DMG//../Marker", 0), loader.createImageKey("Marker", 0)}) {
    EXPECT_FALSE(missing.keyData());
    EXPECT_EQ(voRES::ImageKeyAccessor(missing).xSize(), 0);
  }
}

TEST_F(ImageKeysByName, AKnownNameIsAnsweredWithoutTheDisk)
{
  const voRES::ImageKey first = loader.createImageKey("DMG//Marker", 0);
  // With the files gone, an equal shim below can only come from the loader's memory.
  std::filesystem::remove_all(tree.path() / "dmg");
  EXPECT_EQ(loader.createImageKey("DMG//Marker", 0).shim(), first.shim());
  EXPECT_FALSE(loader.createImageKey("DMG/Marker", "highlight", 0).keyData());  // never asked: looked up, gone
  // A file that has gone since gives a key without an image, not a failure.
  EXPECT_FALSE(voRES::ImageKeyAccessor(first).getImage());
  // A new root forgets the answers.
  loader.setRoot(tree.path() / "elsewhere");
  // The remembered key would still have key data, so its absence shows the memo was emptied.
  EXPECT_FALSE(loader.createImageKey("DMG//Marker", 0).keyData());
}

TEST_F(ImageKeysByName, ADamagedFileGivesNoImage)
{
  // A valid header over a body cut short: the size is known, the pixels are not.
  const auto png = voRES::ImageIO().encodePNG(*imagetest::solidImage(8, 8, {1, 2, 3, 4}));
  // 40 bytes hold the 8-byte PNG signature, the 25-byte header chunk (33 together) and 7 bytes of
  // what follows.
  std::ofstream(tree.path() / "dmg" / "Cut.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.bytes.get()), 40);
  const voRES::ImageKey key = loader.createImageKey("DMG//Cut", 0);
  ASSERT_TRUE(key.keyData());
  EXPECT_FALSE(voRES::ImageKeyAccessor(key).getImage());
}

TEST(ImageKeysWithoutCache, AreEmpty)
{
  // This test has no fixture to set up a cache manager; the image is a shipped one, so the empty
  // key is due to the manager alone.
  voRES::Loader loader;
  EXPECT_TRUE(loader.createImageKey("DMG//FabModelingPlane", 0).isEmpty());
}

}  // namespace
