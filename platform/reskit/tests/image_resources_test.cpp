// Image resources by name: their files and pixel sizes.

#include "platform/reskit/image_resources.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageResources, NamesMapToPngFilesOfTheDmdFolderOnly)
{
  const voRES::Loader loader("/res");
  EXPECT_EQ(voRES::imageResourcePath(loader, "DMD//CardboardSide"), loader.getDMDResourcePath().file("CardboardSide.png").path());
  for (const char* bad : {"CardboardSide", "XYZ//CardboardSide", "DMD//", "DMD//../secret", "DMD//a/b", "DMD//.."})
    EXPECT_TRUE(voRES::imageResourcePath(loader, bad).empty()) << bad;
}

TEST(ImageResources, TheMaterialImagesHaveTheirSizesAndOtherFilesHaveNone)
{
  const voRES::Loader loader;
  for (const char* name : {"DMD//CardboardSurface", "DMD//CardboardSide", "DMD//PlywoodSurface", "DMD//PlywoodSide"})
    EXPECT_TRUE(voRES::imagePixelSize(voRES::imageResourcePath(loader, name))) << name;
  EXPECT_EQ(voRES::imagePixelSize(voRES::imageResourcePath(loader, "DMD//CardboardSide")), std::make_pair(256, 64));
  EXPECT_FALSE(voRES::imagePixelSize(loader.getDMDResourcePath().file("FabMaterials.lua").path()));
  EXPECT_FALSE(voRES::imagePixelSize("/nonexistent/x.png"));
}

}  // namespace
