/*
 * Exercises image keys against the fixture's cache manager. Generators defined here are wrapped
 * into ProceduralImageKeyData by proceduralKey, and opening an ImageKeyAccessor on such a key
 * builds the image, which in turn opens an accessor on the first input key. The tests watch this
 * through shims (equal keys share one), the run counter and the manager's byte and key counts.
 */
#include "platform/reskit/external_resource.h"
#include "platform/reskit/image_generator.h"
#include "platform/reskit/image_key_accessor.h"
#include "platform/reskit/procedural_image_key_data.h"
#include "testing/image_cache_fixture.h"

#include <gtest/gtest.h>

namespace {

using imagetest::ImageCacheTest;
using voRES::ImageKey;

// Makes a w × h image of its input's first pixel (or grey without input) and
// counts its runs.
class CopyCornerGenerator : public voRES::ImageGenerator0 {
public:
  CopyCornerGenerator(int w, int h) : w_(w), h_(h) {}

  ze::Reference<zeImage::Image> onGenerate(const Inputs& inputs) const override
  {
    // Counted before the early return, so a run that yields no image counts too.
    ++runs;
    zeImage::Byte4 colour{128, 128, 128, 255};
    if (!inputs.empty()) {
      voRES::ImageKeyAccessor source(inputs[0]);
      const auto* bytes = zeImage::asTyped<zeImage::Byte4>(source.getImage().get());
      // Without pixels there is no corner to copy; the null result becomes a resource without an
      // image.
      if (!bytes || bytes->getWidth() == 0) return {};
      colour = bytes->at(0, 0);
    }
    return imagetest::solidImage(w_, h_, colour);
  }

  mutable int runs = 0;

private:
  int w_, h_;
};

class PredictingGenerator : public CopyCornerGenerator {
public:
  using CopyCornerGenerator::CopyCornerGenerator;
  bool hasPredeterminedSize(const Inputs&) const override { return true; }
  // The input count is added so that a test can tell the inputs were passed: one input gives 101.
  std::uint32_t getPredeterminedSize(const Inputs& inputs) const override { return 100 + std::uint32_t(inputs.size()); }
};

ImageKey proceduralKey(zeKRCache::Manager& manager, const ze::Reference<voRES::ImageGenerator>& generator,
                       voRES::ImageGenerator::Inputs inputs = {})
{
  // Cached makes equal key data share one shim, which the identity checks below compare.
  return ImageKey(manager, new voRES::ProceduralImageKeyData(generator, std::move(inputs)), zeKRCache::Shim::Cached);
}

using ImageKeys = ImageCacheTest;

TEST_F(ImageKeys, CompareOrdersEmptyKeysFirst)
{
  const ImageKey a = pictureKey(imagetest::solidImage(1, 1, {}));
  const ImageKey b = pictureKey(imagetest::solidImage(1, 1, {}));
  ImageKey gone = pictureKey(imagetest::solidImage(1, 1, {}));
  // Removal takes the key data away while gone still holds its shim.
  manager().removeResource(gone.shim());

  struct Case {
    const char* name;
    const ImageKey& lhs;
    const ImageKey& rhs;
    int expected;  // sign
  };
  const ImageKey empty;
  const Case cases[] = {
      {"both empty", empty, empty, 0},        {"empty before present", empty, a, -1},
      {"present after empty", a, empty, 1},   {"same key", a, a, 0},
      {"a left key counts as empty", gone, empty, 0}, {"a left key before a present one", gone, a, -1},
  };
  for (const Case& c : cases) {
    const int got = voRES::compareImageKeys(c.lhs, c.rhs);
    // Only the sign is specified, so 7 and 1 both reduce to 1, and -7 to -1.
    EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.name;
  }
  // Which of two present keys comes first is left open; the order must only be strict and reverse
  // when the arguments do.
  const int ab = voRES::compareImageKeys(a, b), ba = voRES::compareImageKeys(b, a);
  EXPECT_NE(ab, 0);
  EXPECT_EQ(ab > 0, ba < 0);
}

TEST_F(ImageKeys, DistinctGeneratorObjectsNeverMakeOneKey)
{
  ze::Reference<voRES::ImageGenerator> first = new CopyCornerGenerator(2, 2);
  ze::Reference<voRES::ImageGenerator> second = new CopyCornerGenerator(2, 2);
  EXPECT_NE(first->onCompare(*second), 0);
  EXPECT_EQ(first->onCompare(*second), -second->onCompare(*first));
  EXPECT_EQ(first->onCompare(*first), 0);

  // Without inputs, identity by type alone would make one image of both.
  const ImageKey a = proceduralKey(manager(), first);
  const ImageKey b = proceduralKey(manager(), second);
  EXPECT_NE(a.shim(), b.shim());
  EXPECT_EQ(proceduralKey(manager(), first).shim(), a.shim());

  const ImageKey texture = pictureKey(imagetest::solidImage(1, 1, {}));
  // The input list is part of the identity: equal lists meet in one shim, while one input against
  // none does not.
  EXPECT_EQ(proceduralKey(manager(), first, {texture}).shim(), proceduralKey(manager(), first, {texture}).shim());
  EXPECT_NE(proceduralKey(manager(), first, {texture}).shim(), a.shim());
}

TEST_F(ImageKeys, BuildingRunsTheGeneratorOnItsInputs)
{
  const ImageKey texture = pictureKey(imagetest::solidImage(3, 3, {10, 20, 30, 255}));
  ze::Reference<CopyCornerGenerator> generator = new CopyCornerGenerator(4, 2);
  const ImageKey key = proceduralKey(manager(), generator, {texture});

  {
    voRES::ImageKeyAccessor access(key);
    EXPECT_EQ(access.xSize(), 4);
    EXPECT_EQ(access.ySize(), 2);
    const auto* bytes = zeImage::asTyped<zeImage::Byte4>(access.getImage().get());
    ASSERT_NE(bytes, nullptr);
    // (3, 1) is the last pixel of the 4 × 2 result; it holds the texture's colour, not the grey
    // used without input.
    EXPECT_EQ(bytes->at(3, 1), (zeImage::Byte4{10, 20, 30, 255}));
  }
  { voRES::ImageKeyAccessor again(key); }
  // The first accessor is gone by now, yet the built image stayed cached, so the second did not
  // run the generator.
  EXPECT_EQ(generator->runs, 1);
  // Both images are held at 4 bytes a pixel: 36 for the texture and 32 for the result, 68
  // together.
  EXPECT_EQ(manager().getMemoryUsed(), 3u * 3 * 4 + 4u * 2 * 4);
}

TEST_F(ImageKeys, SizePredictionIsTheGenerators)
{
  const ImageKey texture = pictureKey(imagetest::solidImage(1, 1, {}));
  const ImageKey predicted = proceduralKey(manager(), new PredictingGenerator(1, 1), {texture});
  EXPECT_EQ(predicted.shim()->sizeInBytes(), 101u);
  // Without a prediction the size is 0 as long as no image has been built.
  EXPECT_EQ(proceduralKey(manager(), new CopyCornerGenerator(1, 1)).shim()->sizeInBytes(), 0u);
}

TEST_F(ImageKeys, RemovingAnInputRemovesWhatWasMadeFromIt)
{
  ImageKey texture = pictureKey(imagetest::solidImage(2, 2, {}));
  const ImageKey made = proceduralKey(manager(), new CopyCornerGenerator(1, 1), {texture});
  ASSERT_EQ(made.shim()->subKeys().size(), 1u);
  EXPECT_EQ(made.shim()->subKeys()[0], texture.shim().get());

  manager().removeResource(texture.shim());
  EXPECT_TRUE(made.keyData().isNull());
  // The count falls to 0 because the made key goes along with its input.
  EXPECT_EQ(manager().numKeys(), 0);
}

TEST_F(ImageKeys, AnInputWithoutImageGivesNoImage)
{
  // The 0 × 0 source makes onGenerate return null through its width check.
  const ImageKey source = pictureKey(new zeImage::TypedImage<zeImage::Byte4>(0, 0));
  const ImageKey made = proceduralKey(manager(), new CopyCornerGenerator(1, 1), {source});
  voRES::ImageKeyAccessor access(made);
  EXPECT_TRUE(access.getImage().isNull());
  EXPECT_EQ(access.xSize(), 0);
  EXPECT_EQ(access.ySize(), 0);
}

TEST_F(ImageKeys, AccessorPinsTheImageWhileItLives)
{
  const ImageKey key = pictureKey(imagetest::solidImage(2, 2, {}));
  {
    voRES::ImageKeyAccessor access(key);
    EXPECT_TRUE(key.shim()->isResourceLocked());
    // clear passes over a locked resource; once the accessor is gone the same call frees it.
    manager().clear();
    EXPECT_TRUE(key.shim()->isResourceAllocated());
  }
  EXPECT_FALSE(key.shim()->isResourceLocked());
  manager().clear();
  EXPECT_FALSE(key.shim()->isResourceAllocated());

  voRES::ImageKeyAccessor none{ImageKey()};
  EXPECT_TRUE(none.getImage().isNull());
  EXPECT_EQ(none.xSize(), 0);
}

TEST_F(ImageKeys, ProxyImageResourcesCountNoBytes)
{
  const voRES::ImageResource owned(imagetest::solidImage(2, 3, {}));
  const voRES::ImageResource proxy(imagetest::solidImage(2, 3, {}), true);
  const voRES::ImageResource nothing(nullptr);
  EXPECT_EQ(owned.getSizeInBytes(), 24u);
  EXPECT_EQ(proxy.getSizeInBytes(), 0u);
  EXPECT_EQ(nothing.getSizeInBytes(), 0u);
}

TEST_F(ImageKeys, ExternalResourcesLowerTheLimitWhileTheyLive)
{
  manager().setMemoryLimit(10000);
  {
    const voRES::ExternalResource buffer(4000);
    // 10000 - 4000 leaves 6000, and the nested 1000 leaves 5000; each destructor gives its own
    // share back.
    EXPECT_EQ(manager().getMemoryLimit(), 6000u);
    {
      const voRES::ExternalResource nested(1000);
      EXPECT_EQ(manager().getMemoryLimit(), 5000u);
    }
    EXPECT_EQ(manager().getMemoryLimit(), 6000u);
  }
  EXPECT_EQ(manager().getMemoryLimit(), 10000u);

  manager().setMemoryLimit(0);
  { const voRES::ExternalResource unlimited(4000); }
  // A limit of 0 must come out as 0, not raised by the 4000 handed back.
  EXPECT_EQ(manager().getMemoryLimit(), 0u);
}

}  // namespace
