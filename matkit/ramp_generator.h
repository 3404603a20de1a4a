#pragma once
// voMAT::RampGenerator (private to matkit): the colour strip of a ramp, a
// Byte4 image 1 pixel wide and `size` pixels high.
//
// Entries (position 0 to 1, colour) are kept ordered by position, one per
// position; positions outside 0..1 are clamped into it (and a position not a
// number is refused). For each pair of consecutive entries the pixels from
// position × size (truncated) up to the next entry's are blended from the
// first colour to the second, the last of them exactly the second; each
// channel becomes the byte of 255 × value, truncated, clamped to 0..255.
// Indices are clipped to the strip, so no entry can write outside it.
//
// The size is set by the ramp before the first generation; sizes below 1
// generate no image (null). The entries may change later: the next
// generation shows them. O(size + entries).

#include "platform/basekit/color.h"
#include "platform/basekit/containers.h"
#include "platform/reskit/image_generator.h"

namespace voMAT {

struct RampEntry {
  double position;
  zeUtil::Color color;
  friend bool operator<(const RampEntry& a, const RampEntry& b) { return a.position < b.position; }
};

class RampGenerator : public voRES::ImageGenerator0 {
public:
  ~RampGenerator() override;

  // Inserts unless an entry at that (clamped) position is already there.
  void addEntry(double position, const zeUtil::Color& color);
  const ze::set<RampEntry>& getEntries() const noexcept { return entries_; }
  void setSize(int size) noexcept { size_ = size; }
  int getSize() const noexcept { return size_; }

  ze::Reference<zeImage::Image> onGenerate(const Inputs& inputs) const override;

private:
  ze::set<RampEntry> entries_;
  int size_ = 0;
};

}  // namespace voMAT
