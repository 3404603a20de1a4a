#pragma once
// The drag surface of the high-level interface: one or more cross-section
// curves swept along one or two rail curves.
//
// Between two consecutive sections the surface starts as the Coons patch
// of its four boundaries (the two rails, the two sections) and is then
// fitted by least squares, its boundary control points kept, to the first
// section carried along by the moving frame of the rails and blended
// towards the second. With one rail the missing second section (the first
// one carried to the rail's end) and the missing second rail (the rail
// carried through the sections' far points) are made up from the data; a
// closed rail with a closed section needs no second rail, a closed rail
// with an open section gets one fitted to the frame of the rail.
//
// Rails, sections and every intermediate curve are copies; the caller's
// objects are never changed. No result check runs. Nothing persists
// between calls; meant for one thread at a time.

#include "nurbs/core/object.h"

// The largest number of sections one call sweeps.
constexpr int kNuDragMaxSections = 100;

// rail1, rail2: splines, curves or trimmed edges; either may be null, not
// both. sections: count (1 to kNuDragMaxSections) section objects of the
// same classes, none null. *result receives the surface, or a shell of its
// tangent-continuous faces when the merged surface is not G1.
// 0 the whole surface; 1 several sections and a piece failed: the pieces
// before it are the result (0 again when that result had to become a
// shell); -1 result address null, a rail misses a section, or a sweep
// frame failed while fitting; -2 sections null, count out of range, a
// section null, a rail overlapping a section instead of crossing it, a
// section that does not convert, a closed rail with two sections, or no
// end section could be made; -3 both rails null, a rail that does not
// convert, the plane of a closed rail not found, or no second rail could
// be made; -4 a rail does not meet the sections at their ends, or the
// frames at the rail's ends fail; -5 the Coons patch or the least-squares
// fit failed, or no shell could be built.
// Cost per piece: a curve/curve intersection per rail and section, one
// least-squares solve over the Coons patch's control points with
// (degree + 1)^2 points per bispan.
int Nu_constr_srf_drag(nu_ob* rail1, nu_ob* rail2, int count, nu_ob** sections, nu_ob** result);
