#pragma once
// voMAT::Ramp: a colour ramp and the image generated from it (a strip 1
// pixel wide, read from top to bottom). Counted by reference; not a material.
//
// A new ramp holds the entries (0, first colour) and (1, last colour).
// addEntry (position, colour) adds a stop; positions are fractions of the
// strip's height, clamped into 0..1, and a position already taken keeps its
// earlier colour.
//
// generateImage (size) returns the ramp's image key, a Cached procedural key
// made on the first call with that size (at least 1; a smaller size gives an
// empty key and makes nothing). Later calls return the same key whatever
// size they ask for, and entries added later show when the cache next
// generates the image.
//
// A copy shares the description (entries, generator) and the key made so
// far; the description lives as long as the last ramp referring to it.

#include "platform/basekit/color.h"
#include "platform/basekit/reference.h"
#include "platform/reskit/image_key.h"

#include <memory>

namespace voMAT {

class RampImpl;

class Ramp : public ze::ReferenceCount {
public:
  Ramp(const zeUtil::Color& first, const zeUtil::Color& last);
  Ramp(const Ramp& other);
  Ramp& operator=(const Ramp& other);
  ~Ramp() override;

  void addEntry(double position, const zeUtil::Color& color);
  voRES::ImageKey generateImage(int size);

private:
  voRES::ImageKey image_;
  std::shared_ptr<RampImpl> impl_;
};

}  // namespace voMAT
