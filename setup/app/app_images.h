#pragma once
// The installer window's images: "zec.png" (34 x 34 with alpha, the window
// icon) and "defsidebar.png" (162 x 312, the default side-bar picture),
// compiled in and offered to the image collection by name (decoded only
// when asked for). Interface thread only.

// Adds the window's images to the image collection; a second call does
// nothing.
void zecInitApplicationImages();
