/*
 * Keeps a ramp's stops sorted and paints them into a strip one pixel wide, segment by segment
 * between neighbouring stops. With stops at 0 and 1, as Ramp enters them, the segments cover the
 * strip from end to end.
 */
#include "matkit/ramp_generator.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace voMAT {

namespace {

std::uint8_t channelByte(double a, double b, double m)
{
  return std::uint8_t(std::clamp((a * (1 - m) + b * m) * 255, 0.0, 255.0));
}

// The first strip index of a position: truncated, clipped to 0..n.
int stripIndex(double position, int n)
{
  return int(std::clamp(position * n, 0.0, double(n)));
}

void fillSegment(const RampEntry& from, const RampEntry& to, std::vector<zeImage::Byte4>& strip)
{
  const int n = int(strip.size());
  const int s = stripIndex(from.position, n), k = stripIndex(to.position, n) - s;
  for (int i = 0; i < k; ++i) {
    // A segment of one pixel takes its first colour, since i / (k - 1) would be 0 / 0. Black to
    // white over 4 pixels gives m = 0, 1/3, 2/3, 1 and bytes 0, 85, 170, 255.
    const double m = k == 1 ? 0.0 : double(i) / (k - 1);
    strip[s + i] = {channelByte(from.color.r, to.color.r, m), channelByte(from.color.g, to.color.g, m),
                    channelByte(from.color.b, to.color.b, m), channelByte(from.color.a, to.color.a, m)};
  }
}

}  // namespace

RampGenerator::~RampGenerator() = default;

void RampGenerator::addEntry(double position, const zeUtil::Color& color)
{
  // NaN has no place in the set's ordering, and clamping would not remove it.
  if (std::isnan(position)) return;
  entries_.insert({std::clamp(position, 0.0, 1.0), color});
}

ze::Reference<zeImage::Image> RampGenerator::onGenerate(const Inputs&) const
{
  if (size_ < 1) return {};
  std::vector<zeImage::Byte4> strip(static_cast<std::size_t>(size_));
  for (auto from = entries_.begin(), to = std::next(from); from != entries_.end() && to != entries_.end();
       ++from, ++to)
    fillSegment(*from, *to, strip);
  return new zeImage::TypedImage<zeImage::Byte4>(std::move(strip), 1, size_);
}

}  // namespace voMAT
