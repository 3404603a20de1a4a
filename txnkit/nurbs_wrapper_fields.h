#pragma once
// The two NURBS class-layer types that the undo size estimates read: the
// compact spline (its spans, degree and values per control vertex) and
// the shared handle of a kernel object.

#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/shared_objects.h"
