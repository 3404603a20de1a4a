#pragma once
// voGR::DrawItem: what one emit records, and what hit filters and tests see.
// Every field is a snapshot of the draw's state at the emit (the mesh,
// material, shader, transformer and scene by counted reference), with the
// identifier of the draw context, the owner of the draw and the emission
// number, which orders items across the whole draw system. Text items carry
// their text, font and layout and no mesh.

#include "platform/basekit/color.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/istring.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"
#include "platform/gfxkit/font.h"
#include "platform/gfxkit/scene.h"
#include "platform/gfxkit/shaders.h"
#include "platform/reskit/image_key.h"

#include <cstdint>
#include <optional>

namespace voGR {

struct TextPayload {
  zeString::IString text;
  Font font;
  TextLayout layout;
};

struct DrawItem {
  int id = -1;
  const void* owner = nullptr;
  bool drawFlag = false;  // the flag the draw was opened with
  int label = 0;
  zeString::CString debugString;
  int type = 0;
  int depthInteraction = 0;
  bool drawable = true;
  bool pickable = false;
  bool subItem = false;
  bool active = false;
  zeUtil::Color color{1, 1, 1, 1};
  ze::Reference<const ze::ReferenceCount> material;
  ze::Reference<const zeGeom::CompactMesh> mesh;
  bool meshFlag = false;
  voRES::ImageKey imageKey;
  ze::Reference<Shader> shader;
  ze::Reference<Transformer> transformer;
  int space = 0;
  zeLinear::AffineMatrix matrix;
  ze::Reference<Scene> scene;
  std::uint64_t sequence = 0;
  std::optional<TextPayload> text;

  // Where the item sits: its transformer's placement when it has one, else
  // the matrix recorded at the emit.
  zeLinear::AffineMatrix worldMatrix() const { return transformer ? transformer->evaluate() : matrix; }
};

}  // namespace voGR
