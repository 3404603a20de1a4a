/*
 * Runs the image generators on small images with known pixels and checks results, size predictions
 * and identity. A source is wrapped in a procedural image key, which is handed to a generator as
 * its input; generate() calls the generator directly, so the outcome does not come from a cached
 * result. Comparison and hashing are checked as well, because they decide whether two generators
 * count as the same.
 */
#include "docview/draw/image_generators.h"

#include "platform/appshell/session.h"
#include "platform/reskit/image_key_accessor.h"
#include "platform/reskit/procedural_image_key_data.h"

#include <gtest/gtest.h>

namespace {

using Byte4Image = zeImage::TypedImage<zeImage::Byte4>;

// A source key whose image is a given one.
class FixedImage : public voRES::ImageGenerator0 {
public:
  // A null image is accepted and then returned as it is, which one test uses to stand for a source
  // without an image.
  explicit FixedImage(ze::Reference<zeImage::Image> image) : image_(std::move(image)) {}
  ze::Reference<zeImage::Image> onGenerate(const Inputs&) const override { return image_; }

private:
  ze::Reference<zeImage::Image> image_;
};

class GeneratorTest : public testing::Test {
protected:
  // The inputs are keys themselves, so generators can be chained by passing one key as the input
  // of another.
  voRES::ImageKey keyOf(ze::Reference<const voRES::ImageGenerator> generator, voRES::ImageGenerator::Inputs inputs = {})
  {
    return voRES::ImageKey(session.cacheManager(), new voRES::ProceduralImageKeyData(std::move(generator), std::move(inputs)),
                           zeKRCache::Shim::Cached);
  }
  voRES::ImageKey filled(int w, int h, zeImage::Byte4 pixel)
  {
    ze::Reference<Byte4Image> image = new Byte4Image(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image->at(x, y) = pixel;
    return keyOf(new FixedImage(image));
  }
  ze::Reference<Byte4Image> generate(const voRES::ImageGenerator& g, const voRES::ImageKey& source)
  {
    // The result is null when no image was made or when it has another pixel type. The new
    // reference takes hold before the temporary one from onGenerate() ends, so the image survives
    // the statement.
    return ze::Reference<Byte4Image>(dynamic_cast<Byte4Image*>(g.onGenerate({source}).get()));
  }

  voQUI::Session session;
};

TEST_F(GeneratorTest, PixelsAsTheTableSays)
{
  struct Case {
    const char* name;
    ze::Reference<voRES::ImageGenerator> generator;
    zeImage::Byte4 in, out;
  };
  // Colour factors are cut to whole bytes and alpha stays as it was: 0.5 x 255 = 127.5 becomes
  // 127, 200 x 2 = 400 is held at 255, and a factor of 0 for alpha still leaves 60. Premultiplying
  // scales by alpha: 128 x 128 / 255 = 64.25 becomes 64.
  const Case cases[] = {
      {"replace", new voDMG::ReplaceColorGenerator({1, 0, 0.5f, 1}), {10, 20, 30, 40}, {255, 0, 127, 40}},
      {"multiply", new voDMG::MultColorGenerator({0.5f, 1, 2, 0}), {200, 100, 100, 60}, {100, 100, 200, 60}},
      {"multiply clamps", new voDMG::MultColorGenerator({2, 1, 1, 1}), {200, 7, 255, 9}, {255, 7, 255, 9}},
      {"premultiply", new voDMG::PremultAlphaGenerator(), {255, 128, 0, 128}, {128, 64, 0, 128}},
  };
  for (const Case& c : cases) {
    const voRES::ImageKey source = filled(3, 2, c.in);
    const ze::Reference<Byte4Image> out = generate(*c.generator, source);
    ASSERT_TRUE(out) << c.name;
    EXPECT_EQ(out->getWidth(), 3);
    EXPECT_EQ(out->at(2, 1), c.out) << c.name;
    // The generator must write into a new image, since the source image is shared through its key.
    EXPECT_EQ(voRES::ImageKeyAccessor(source).getImage().get() != out.get(), true) << c.name;  // the source stays
  }
  const ze::Reference<Byte4Image> solid = generate(voDMG::SolidColorGenerator({0, 0, 1, 0.5f}, 4, 2), {});
  ASSERT_TRUE(solid);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(solid->at(x, y), (zeImage::Byte4{0, 0, 255, 127}));
  // 4 x 2 pixels of four bytes each.
  EXPECT_EQ(voDMG::SolidColorGenerator({0, 0, 1, 0.5f}, 4, 2).getPredeterminedSize({}), 32u);

  // Blue 11 is greater than alpha 10, which a colour multiplied by its alpha cannot be.
  EXPECT_FALSE(voDMG::hasPremultAlpha(filled(1, 1, {10, 10, 11, 10})));
  EXPECT_TRUE(voDMG::hasPremultAlpha(keyOf(new voDMG::PremultAlphaGenerator(), {filled(2, 2, {255, 128, 0, 128})})));
}

TEST_F(GeneratorTest, ResamplingSizesPredictionsAndIdentity)
{
  struct Case {
    int n, w, h, width, height;
  };
  // The longer side becomes n, upwards as well as downwards, and the other side follows with its
  // fraction dropped: 100 x 64 / 300 = 21.3 gives 21, and 3 x 5 / 10 = 1.5 gives 1.
  const Case cases[] = {{64, 200, 100, 64, 32}, {64, 100, 300, 21, 64}, {5, 3, 2, 5, 3}, {5, 10, 3, 5, 1}, {8, 4, 4, 8, 8}};
  for (const Case& c : cases) {
    const voRES::ImageKey source = filled(c.w, c.h, {1, 2, 3, 4});
    const voDMG::ResampleGenerator resample(c.n);
    const ze::Reference<Byte4Image> out = generate(resample, source);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->getWidth(), c.width) << c.w << "x" << c.h;
    EXPECT_EQ(out->getHeight(), c.height) << c.w << "x" << c.h;
    EXPECT_EQ(out->at(0, 0), (zeImage::Byte4{1, 2, 3, 4}));
    // The prediction is the size of the image made.
    EXPECT_TRUE(resample.hasPredeterminedSize({source}));
    // The prediction is made from the source's size alone and must match the real image to the
    // byte.
    EXPECT_EQ(resample.getPredeterminedSize({source}), out->getSizeInBytes());
  }
  // A source of another pixel layout gives no image; a missing image, no prediction.
  const voRES::ImageKey floats = keyOf(new FixedImage(new zeImage::TypedImage<float>(4, 4)));
  // A float pixel takes four bytes, just like Byte4, so the pixel type has to be told apart and
  // not merely its size.
  EXPECT_FALSE(voDMG::ResampleGenerator(8).onGenerate({floats}));
  EXPECT_FALSE(voDMG::MultColorGenerator({1, 1, 1, 1}).onGenerate({floats}));
  EXPECT_FALSE(voDMG::ResampleGenerator(8).hasPredeterminedSize({keyOf(new FixedImage(nullptr))}));

  const voDMG::ResampleGenerator a(64), b(64), small(32);
  EXPECT_EQ(a.onCompare(b), 0);
  // Generators that compare equal must hash equal, or a lookup by hash would miss the match.
  EXPECT_EQ(a.onHash(), b.onHash());
  EXPECT_EQ(small.onCompare(a), -1);
  EXPECT_EQ(a.onCompare(small), 1);
  // These two differ only in height, so the size has to enter both the order and the hash.
  const voDMG::SolidColorGenerator s1({1, 0, 0, 1}, 4, 2), s2({1, 0, 0, 1}, 4, 3);
  EXPECT_EQ(s1.onCompare(s2), -1);
  EXPECT_NE(s1.onHash(), s2.onHash());
}

}  // namespace
