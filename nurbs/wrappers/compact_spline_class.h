#pragma once
// Class 35 NU_COMPACT_SPLINE: a kernel record wrapping one compact spline,
// so that it travels through the kernel's generic machinery (object files,
// boxes, domains, evaluation). The record holds one reference on the
// compact spline (ref on storing, unref on delete) and owns its
// cached kernel box. In object files it is a presence flag followed by the
// equivalent kernel spline.

#include "nurbs/core/object.h"
#include "nurbs/wrappers/compact_spline.h"

struct nu_mmbox;

struct nu_compact_spline_rec {
  int id;  // NU_COMPACT_SPLINE_ID
  zeNU::nuCompactSpline* compact;
  nu_mmbox* box;
};
