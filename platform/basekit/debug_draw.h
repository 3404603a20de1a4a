#pragma once
// Debug-draw interfaces: a library that can show its objects while it is
// being debugged looks its drawing interface up once by name. A host that
// draws registers an interface under that name; without a host nothing is
// registered and every lookup answers null, so the library's draw calls
// do nothing.
//
// BaseIFace: its first operation is the virtual destructor; then come the
// NURBS kernel's twelve draw operations, each taking a const pointer to a
// kernel record (null allowed). The defaults do nothing, so a host
// overrides only what it draws.

struct nu_spline;
struct nu_surface;
struct nu_face;
struct nu_shell;

namespace zeDebugDraw {

class BaseIFace {
public:
  virtual ~BaseIFace();

  virtual void drawSpline(const nu_spline*) {}
  virtual void drawAddSpline(const nu_spline*) {}
  virtual void drawAddSplinePtr(const nu_spline*) {}
  virtual void drawSurface(const nu_surface*) {}
  virtual void drawAddSurface(const nu_surface*) {}
  virtual void drawAddSurfacePtr(const nu_surface*) {}
  virtual void drawFace(const nu_face*) {}
  virtual void drawAddFace(const nu_face*) {}
  virtual void drawAddFacePtr(const nu_face*) {}
  virtual void drawShell(const nu_shell*) {}
  virtual void drawAddShell(const nu_shell*) {}
  virtual void drawAddShellPtr(const nu_shell*) {}
};

// The interface registered under name (case-sensitive), or null: for a
// null name, an unknown one, or before any host registered it. Safe from
// several threads.
BaseIFace* loadIFace(const char* name);

// Host side: makes iface (null withdraws it) the answer for name. The
// interface must outlive every user that looked it up: users keep the
// pointer they found.
void registerIFace(const char* name, BaseIFace* iface);

}  // namespace zeDebugDraw
