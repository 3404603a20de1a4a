#pragma once
// voMAT::CubeMap: six image keys, one per cube face, for environments.
// Counted by reference; not a material and without signals. Copies share
// the keys. Positions outside 0..5 read as an empty key and are ignored
// when set.

#include "platform/basekit/reference.h"
#include "platform/reskit/image_key.h"

#include <array>

namespace voMAT {

class CubeMap : public ze::ReferenceCount {
public:
  // The face order of zeImage::CrossMap.
  enum CubePosition : int { PositiveX = 0, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };
  static constexpr int numPositions = 6;

  CubeMap() = default;
  CubeMap(const CubeMap& other) = default;
  CubeMap& operator=(const CubeMap& other) = default;
  ~CubeMap() override;

  voRES::ImageKey getImage(int position) const;
  void setImage(int position, const voRES::ImageKey& image);

private:
  static bool isPosition(int position) noexcept { return position >= 0 && position < numPositions; }

  std::array<voRES::ImageKey, numPositions> images_;
};

}  // namespace voMAT
