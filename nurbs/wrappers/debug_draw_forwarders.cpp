/*
 * Turns free draw calls into virtual calls on one shared interface: each draw function names a
 * BaseIFace member, and forward invokes it on whatever findInterface returns, dropping the call
 * when that is null.
 */
#include "nurbs/wrappers/debug_draw_forwarders.h"

#include "platform/basekit/debug_draw.h"

#include <atomic>

namespace zeDebugDraw {

namespace {

// Changes at most once, from null to an interface, so a pointer read from it stays the current
// one.
std::atomic<BaseIFace*> kernelInterface{nullptr};

// The kernel's interface, looked up until the host has registered one.
BaseIFace* findInterface()
{
  // Acquire pairs with the release in the exchange below: a thread that sees the pointer also sees
  // what the storing thread wrote before it.
  BaseIFace* iface = kernelInterface.load(std::memory_order_acquire);
  if (iface) return iface;
  iface = loadIFace("getNUIFace");
  if (!iface) return nullptr;
  // Must be null for the exchange to store; on failure the exchange overwrites it with the pointer
  // already stored, which the losing thread then returns.
  BaseIFace* expected = nullptr;
  // Two first calls may race: the one stored first stays.
  if (!kernelInterface.compare_exchange_strong(expected, iface, std::memory_order_acq_rel)) return expected;
  return iface;
}

// Record is deduced from both arguments, so pairing a face operation with a shell record does not
// compile.
template <class Record>
void forward(void (BaseIFace::*draw)(const Record*), const Record* record)
{
  if (BaseIFace* iface = findInterface()) (iface->*draw)(record);
}

}  // namespace

void drawSpline(const nu_spline* bs) { forward(&BaseIFace::drawSpline, bs); }
void drawAddSpline(const nu_spline* bs) { forward(&BaseIFace::drawAddSpline, bs); }
void drawAddSplinePtr(const nu_spline* bs) { forward(&BaseIFace::drawAddSplinePtr, bs); }
void drawSurface(const nu_surface* srf) { forward(&BaseIFace::drawSurface, srf); }
void drawAddSurface(const nu_surface* srf) { forward(&BaseIFace::drawAddSurface, srf); }
void drawAddSurfacePtr(const nu_surface* srf) { forward(&BaseIFace::drawAddSurfacePtr, srf); }
void drawFace(const nu_face* face) { forward(&BaseIFace::drawFace, face); }
void drawAddFace(const nu_face* face) { forward(&BaseIFace::drawAddFace, face); }
void drawAddFacePtr(const nu_face* face) { forward(&BaseIFace::drawAddFacePtr, face); }
void drawShell(const nu_shell* shell) { forward(&BaseIFace::drawShell, shell); }
void drawAddShell(const nu_shell* shell) { forward(&BaseIFace::drawAddShell, shell); }
void drawAddShellPtr(const nu_shell* shell) { forward(&BaseIFace::drawAddShellPtr, shell); }

}  // namespace zeDebugDraw
