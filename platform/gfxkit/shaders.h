#pragma once
// voGR shaders, transformers and draw policies: counted records that draws
// hand to the graphics library by reference. Callers set their public members
// directly; the library keeps them as set and reads them at drawing time, so
// a shader changed after an emit changes every item that uses it.
//
// - Shader: the common base (colour, white unless set).
// - LambertShader: diffuse, with clipping planes kept in the order added.
// - PlasticShader: colour, two axes and a scalar.
// - TexturedSurfaceShader: an image sampler, a texture matrix, two axes and
//   a scalar. SolidTextureShader: a sampler and a texture matrix.
// - DashedShader: colour and the dash pattern's phase.
// - FabShader: colour and two axes.
// setAxes(z, y) stores the two axis vectors as given.
// - Transformer: places an item in the world instead of the draw's matrix;
//   evaluate() is asked whenever the item's placement is needed.
// - DrawPolicy: an opaque counted token handed through to draws.

#include "platform/basekit/color.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/plane.h"
#include "platform/basekit/linear/vector.h"
#include "platform/basekit/reference.h"
#include "platform/reskit/image_key.h"

namespace voGR {

class Shader : public ze::ReferenceCount {
public:
  zeUtil::Color color{1, 1, 1, 1};
};

class ClippingPlanes {
public:
  void add(const zeLinear::Plane& plane) { planes_.push_back(plane); }
  const ze::vector<zeLinear::Plane>& planes() const noexcept { return planes_; }

private:
  ze::vector<zeLinear::Plane> planes_;
};

class Sampler2DUniform {
public:
  void setImageKey(const voRES::ImageKey& key, bool flag)
  {
    key_ = key;
    flag_ = flag;
  }
  const voRES::ImageKey& getImageKey() const noexcept { return key_; }
  bool getFlag() const noexcept { return flag_; }

private:
  voRES::ImageKey key_;
  bool flag_ = false;
};

// Two axis vectors, as the shaders that orient their pattern by them take.
struct ShaderAxes {
  zeLinear::Vector z, y;

  void setAxes(const zeLinear::Vector& zAxis, const zeLinear::Vector& yAxis)
  {
    z = zAxis;
    y = yAxis;
  }
};

class LambertShader : public Shader {
public:
  ClippingPlanes clippingPlanes;
};

class PlasticShader : public Shader, public ShaderAxes {
public:
  float scalar = 0;
};

class TexturedSurfaceShader : public Shader, public ShaderAxes {
public:
  Sampler2DUniform sampler;
  zeLinear::AffineMatrix textureMatrix;
  float scalar = 0;
};

class SolidTextureShader : public Shader {
public:
  Sampler2DUniform sampler;
  zeLinear::AffineMatrix textureMatrix;
};

class DashedShader : public Shader {
public:
  float patternOffset = 0;  // the dash pattern's phase, in pattern lengths
};

class FabShader : public Shader, public ShaderAxes {};

class Transformer : public ze::ReferenceCount {
public:
  virtual zeLinear::AffineMatrix evaluate() = 0;
};

class DrawPolicy : public ze::ReferenceCount {};

}  // namespace voGR
