#pragma once
// Fixtures of the image-key tests: a process cache manager in a scratch
// folder for the length of one test, and image keys over images built in
// code.

#include "corekit/cache_manager.h"
#include "platform/basekit/hasher.h"
#include "platform/imagekit/image.h"
#include "platform/reskit/image_key.h"
#include "platform/reskit/image_resource.h"
#include "testing/cache_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace imagetest {

// A key that stands for one image object (identity by address), like the
// document's picture keys.
class PictureKeyData : public voRES::ImageKeyData {
public:
  explicit PictureKeyData(ze::Reference<zeImage::Image> image) : image_(std::move(image)) {}

  int onCompare(const zeKRCache::KeyData& other) const override
  {
    const auto* theirs = static_cast<const PictureKeyData&>(other).image_.get();
    return std::less<const zeImage::Image*>{}(image_.get(), theirs) ? -1 : image_.get() == theirs ? 0 : 1;
  }
  std::uint32_t onHash() const override
  {
    return ze::Hasher().add(getTypeHash()).add(static_cast<const void*>(image_.get())).getHash();
  }
  ze::Reference<zeKRCache::Resource> onCreateResource() const override { return new voRES::ImageResource(image_); }

private:
  ze::Reference<zeImage::Image> image_;
};

// A w × h image of one colour.
inline ze::Reference<zeImage::TypedImage<zeImage::Byte4>> solidImage(int w, int h, zeImage::Byte4 colour)
{
  ze::Reference<zeImage::TypedImage<zeImage::Byte4>> image = new zeImage::TypedImage<zeImage::Byte4>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image->at(x, y) = colour;
  return image;
}

// Installs a fresh process cache manager for each test.
class ImageCacheTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    manager_ = std::make_unique<zeKRCache::Manager>(zeString::IString(folder_.path().string().c_str()));
    zeKRCache::setCacheManagerFunc([m = manager_.get()] { return m; });
  }
  void TearDown() override
  {
    manager_.reset();
    zeKRCache::setCacheManagerFunc({});
  }

  zeKRCache::Manager& manager() { return *manager_; }

  // A Referenced key over `image`, as documents make them.
  voRES::ImageKey pictureKey(ze::Reference<zeImage::Image> image)
  {
    return voRES::ImageKey(*manager_, new PictureKeyData(std::move(image)), zeKRCache::Shim::Referenced);
  }

private:
  cachetest::TempFolder folder_;
  std::unique_ptr<zeKRCache::Manager> manager_;
};

}  // namespace imagetest
