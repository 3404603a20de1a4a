#pragma once
// voGR::drawText: emits one text item on a draw: the draw's state as an emit
// would record it (transform, transformer, colour, label ...), without a
// mesh or image, carrying the text, the font and the layout. The draw's own
// state is left as it was. Text items are never hit.

#include "platform/basekit/istring.h"
#include "platform/gfxkit/draw.h"
#include "platform/gfxkit/font.h"

namespace voGR {

void drawText(Draw& draw, const zeString::IString& text, const Font& font, const TextLayout& layout);

}  // namespace voGR
