/*
 * Reduces an environment to its irradiance. Both overloads end in irradianceOf; the cube map one
 * first assembles its faces into a cross-shaped image, converting them one at a time through a
 * single shared buffer.
 */
#include "matkit/irradiance.h"

#include "platform/imagekit/cross_map.h"
#include "platform/imagekit/environment_map.h"
#include "platform/imagekit/image_convert.h"
#include "platform/imagekit/irradiance_alg.h"
#include "platform/reskit/external_resource.h"
#include "platform/reskit/image_key_accessor.h"

#include <memory>

namespace voMAT {

namespace {

using Float3Image = zeImage::TypedImage<zeImage::FloatPixel3<float>>;

// Cube faces are display bytes; this brings them to the range of light.
constexpr float faceGain = 2.5f;

// A null map, from an image that gives no environment, yields the default irradiance.
zeImage::Irradiance irradianceOf(const zeImage::EnvironmentMap* map)
{
  zeImage::Irradiance irradiance;
  if (!map) return irradiance;
  zeImage::IrradianceAlg alg;
  alg.accumulate(*map);
  alg.getIrradiance(irradiance);
  return irradiance;
}

// Works in place without clamping, so 1.0 becomes 2.5. The gain does not build up from face to
// face, because pasteFace converts a new face into the buffer each time.
void brighten(Float3Image& face)
{
  const std::size_t count = std::size_t(face.getWidth()) * face.getHeight();
  zeImage::FloatPixel3<float>* pixels = face.getPixels();
  for (std::size_t i = 0; i < count; ++i) {
    pixels[i].r *= faceGain;
    pixels[i].g *= faceGain;
    pixels[i].b *= faceGain;
  }
}

// Converts face `number` into `buffer` and pastes it; a face that does not
// fit the buffer is left out.
void pasteFace(const CubeMap& cubeMap, int number, Float3Image& buffer, zeImage::CrossMap& cross)
{
  const voRES::ImageKeyAccessor face(cubeMap.getImage(number));
  if (!face.getImage() || !zeImage::imageConvert(*face.getImage(), buffer)) return;
  brighten(buffer);
  cross.pasteFace(buffer, number);
}

}  // namespace

zeImage::Irradiance computeIrradiance(const ze::Reference<zeImage::Image>& image)
{
  return irradianceOf(zeImage::newEnvironmentMap(image).get());
}

zeImage::Irradiance computeIrradiance(const ze::Reference<CubeMap>& cubeMap)
{
  int w = 0, h = 0;
  {
    // The cube map must not be null. The inner scope ends the access to face 0 once its size is
    // known, before the large buffers are made.
    const voRES::ImageKeyAccessor face0(cubeMap->getImage(CubeMap::PositiveX));
    w = face0.xSize();
    h = face0.ySize();
  }
  if (w == 0 || w != h) return {};

  const std::size_t pixels = std::size_t(w) * h;
  // 12 bytes are three floats, one pixel. The cross has 3 * 4 cells of face size, hence 12 * 12 =
  // 144 bytes per face pixel: faces of 256 x 256 announce 786432 and 9437184 bytes.
  ze::Reference<voRES::ExternalResource> faceBytes = new voRES::ExternalResource(pixels * 12);
  auto buffer = std::make_unique<Float3Image>(w, h);
  const ze::Reference<voRES::ExternalResource> crossBytes = new voRES::ExternalResource(pixels * 144);
  const ze::Reference<zeImage::Image> crossImage = new Float3Image(3 * w, 4 * h);
  const ze::Reference<zeImage::EnvironmentMap> map = zeImage::newEnvironmentMap(crossImage);
  // Only a CrossMap can take pasted faces, so any other kind of map ends in the default result.
  auto* cross = dynamic_cast<zeImage::CrossMap*>(map.get());
  if (!cross) return {};

  for (int i = 0; i < CubeMap::numPositions; ++i) pasteFace(*cubeMap, i, *buffer, *cross);
  // The integration reads only the cross, so the face buffer goes first, and its announcement
  // after it.
  buffer.reset();
  faceBytes.reset();
  return irradianceOf(map.get());
}

}  // namespace voMAT
