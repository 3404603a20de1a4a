#pragma once
// Debug drawing of kernel objects: each forwarder hands its record (null
// allowed) to the matching operation of the host's debug-draw interface,
// looked up under "getNUIFace". The interface found first is kept for the
// life of the process; while none is registered the forwarders do nothing
// and look again at their next call. Safe from several threads (the
// interface itself decides what drawing from two threads means). Cost: one
// registry lookup per call until an interface is found, then one virtual
// call.

struct nu_spline;
struct nu_surface;
struct nu_face;
struct nu_shell;

namespace zeDebugDraw {

void drawSpline(const nu_spline* bs);
void drawAddSpline(const nu_spline* bs);
void drawAddSplinePtr(const nu_spline* bs);
void drawSurface(const nu_surface* srf);
void drawAddSurface(const nu_surface* srf);
void drawAddSurfacePtr(const nu_surface* srf);
void drawFace(const nu_face* face);
void drawAddFace(const nu_face* face);
void drawAddFacePtr(const nu_face* face);
void drawShell(const nu_shell* shell);
void drawAddShell(const nu_shell* shell);
void drawAddShellPtr(const nu_shell* shell);

}  // namespace zeDebugDraw
