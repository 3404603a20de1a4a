#pragma once
// Debug output of the tessellator's shell tools: a tedge's pcurve pushed
// forward onto its surface (the 3-D image of its parameter-space curve)
// and written to a kernel object file, so that a viewer shows where the
// pcurve really runs next to the tedge's 3-D edge.
//
// writePushedForward: the image over the pcurve's whole domain (fit
// tolerance 0.01), boxed, written with nu_write and deleted; nothing is
// written when it cannot be made (no pcurve, no surface, a failed fit).

#include <cstdio>

struct nu_surface;
struct nu_tedge;

namespace zeTess {

void writePushedForward(nu_tedge* te, nu_surface* srf, std::FILE* file);

}  // namespace zeTess
