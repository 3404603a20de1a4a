#pragma once
// Fixtures of the packet-file tests: a locator with a broadcaster and the
// PNG service, a small object model with its packet types, and streams in
// memory.

#include "corekit/broadcaster.h"
#include "corekit/call_info.h"
#include "packetio/packet_file.h"
#include "packetio/packet_registry.h"
#include "platform/reskit/image_io.h"
#include "testing/io_test_support.h"
#include "txnkit/manager.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>


namespace pftest {

using iotest::ByteSink;
using iotest::ByteSource;

// Installs a locator holding a broadcaster and a PNG service for one test.
class Locator {
public:
  Locator()
  {
    info.add<voSupport::Broadcaster>(&broadcaster);
    info.add<voRES::ImageIO>(imageIO.get());
    voSupport::setCallInfoFunc([this]() -> const voSupport::CallInfo& { return info; });
  }
  ~Locator() { voSupport::setCallInfoFunc(nullptr); }

  voSupport::CallInfo info;
  voSupport::Broadcaster broadcaster;
  std::unique_ptr<voRES::ImageIO> imageIO = std::make_unique<voRES::ImageIO>();
};

inline ze::Reference<zeImage::Image> testImage(int width, int height)
{
  ze::Reference<zeImage::TypedImage<zeImage::Byte4>> image(new zeImage::TypedImage<zeImage::Byte4>(width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image->at(x, y) = {std::uint8_t(x * 40), std::uint8_t(y * 50), std::uint8_t(x + y), 255};
  return image;
}

}  // namespace pftest
