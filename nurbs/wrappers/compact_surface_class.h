#pragma once
// Class 34 NU_COMPACT_SURFACE: a kernel record wrapping one compact
// surface, so that it travels through the kernel's generic machinery
// (object files, boxes, domains, evaluation). The record holds one
// reference on the compact surface and owns its cached kernel box; in
// object files it is a presence flag followed by the equivalent kernel
// surface.

#include "nurbs/core/object.h"
#include "nurbs/wrappers/compact_surface.h"

struct nu_mmbox;

struct nu_compact_surface_rec {
  int id;  // NU_COMPACT_SURFACE_ID
  zeNU::nuCompactSurface* compact;
  nu_mmbox* box;
};
