/*
 * Makes a text item by editing a snapshot of the draw, never the draw itself, and records it.
 */
#include "platform/gfxkit/text.h"

namespace voGR {

void drawText(Draw& draw, const zeString::IString& text, const Font& font, const TextLayout& layout)
{
  DrawItem item = draw.snapshot();
  item.mesh.reset();
  item.meshFlag = false;
  item.imageKey.reset();
  item.text = TextPayload{text, font, layout};
  draw.record(std::move(item));
}

}  // namespace voGR
