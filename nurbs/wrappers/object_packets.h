#pragma once
// Kernel objects and compact objects in packet files.
//
// WriteInterface writes splines, curves, surfaces, compact splines and
// surfaces, tedges, boundaries, faces, shells and shared owners as typed
// packets through a packet write context; ReadInterface, with its packet
// types registered by registerPackets, rebuilds them while the context
// reads. The packet types, in registration order: "ze.nu.spline",
// "ze.nu.curve", "ze.nu.surface", "ze.nu.compact_surface",
// "ze.nu.compact_spline", "ze.nu.tEdge", "ze.nu.boundary", "ze.nu.face",
// "ze.nu.shell", "ze.nu.shared".
//
// Writing: each writer first writes the objects its packet refers to
// downward (a curve's splines, a tedge's curves, a boundary's tedges, a
// face's surface and boundaries, a shell's faces), then its own packet;
// references sideways (next, previous, owner, twin) may point forward. A
// null object, or one whose packet this file holds already, writes
// nothing. Rings are walked from their first member along next and end at
// the first member, at a missing link or where the walk would repeat a
// member. A spline or surface whose node lists do not match its degree and
// span counts is written without control points and knots. Writers answer
// the context's status.
//
// Reading: each reader builds its object with the kernel's builders,
// declares it as the packet's object (filling the references that waited
// for it) and keeps note of it. Downward references must name packets read
// before. A packet is refused, ending the read as failed, when a degree
// lies outside 1 .. 32, a span count is below 1, a kernel dimension outside
// 1 .. 4 (a compact object's outside what it can hold), a count of stored
// values exceeds the bytes left (checked before anything is allocated), a
// flag is out of range, knots are not finite or decrease, a curve's splines
// do not form a ring of its count, a downward reference names an object of
// another kind, or an object would get a second owner (a second curve,
// tedge, boundary, face, shell or shared owner; one NUShared per kernel
// object). A spline or surface packet without control points and knots
// gets at most maxUnbackedNodes nodes (per spline, per surface grid).
// Stored NaN control values read as 1.0 (compact objects: infinities too).
//
// Ownership: kernel records read belong to the caller (who reaches them by
// the references of its own packets); those taken by a shared owner belong
// to it. The interface keeps one count on every compact object and shared
// owner it read, so those nobody took end with it. After a failed read (or
// when the caller keeps nothing read), discardObjectsRead() detaches and
// deletes every kernel record read; the caller then deletes none of them.
// Costs: linear in the objects' sizes (hash sets over the records read).

#include "nurbs/core/object.h"
#include "nurbs/wrappers/compact_packets.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/io/context.h"
#include "platform/basekit/io/packet_registry.h"
#include "platform/basekit/io/read_context.h"
#include "platform/basekit/io/write_context.h"
#include "platform/basekit/reference.h"
#include "platform/basekit/signals.h"

struct nu_spline;
struct nu_curve;
struct nu_surface;
struct nu_tedge;
struct nu_boundary;
struct nu_face;
struct nu_shell;

namespace zeNU {

class nuCompactSpline;
class nuCompactSurface;
class NUShared;

inline constexpr const char* splinePacketType = "ze.nu.spline";
inline constexpr const char* curvePacketType = "ze.nu.curve";
inline constexpr const char* surfacePacketType = "ze.nu.surface";
inline constexpr const char* compactSurfacePacketType = "ze.nu.compact_surface";
inline constexpr const char* compactSplinePacketType = "ze.nu.compact_spline";
inline constexpr const char* tedgePacketType = "ze.nu.tEdge";
inline constexpr const char* boundaryPacketType = "ze.nu.boundary";
inline constexpr const char* facePacketType = "ze.nu.face";
inline constexpr const char* shellPacketType = "ze.nu.shell";
inline constexpr const char* sharedPacketType = "ze.nu.shared";

class WriteInterface : public ioClientWriteContext {
public:
  explicit WriteInterface(ioWriteContext& context);
  ~WriteInterface() override;

  // Emitted after a spline (written with notify), a surface (likewise) or
  // a face was written.
  zeRTB::Signal1<nu_spline*> splineWritten;
  zeRTB::Signal1<nu_surface*> surfaceWritten;
  zeRTB::Signal1<nu_face*> faceWritten;

  // Options, all true after construction: a tedge's 3-D edge curve
  // written and referenced; tedge twins, face next / previous and face
  // owners referenced (else null references).
  void write3DTrimCurves(bool on) { write3DTrimCurves_ = on; }
  void writeTEdgeTwinReferences(bool on) { writeTEdgeTwinReferences_ = on; }
  void writeFaceListReferences(bool on) { writeFaceListReferences_ = on; }
  void writeFaceOwnerReferences(bool on) { writeFaceOwnerReferences_ = on; }

  bool writeNUSpline(nu_spline* bs, bool notify);
  bool writeNUCurve(nu_curve* crv);
  bool writeNUSurface(nu_surface* srf, bool notify);
  bool writeNUCompactSpline(const nuCompactSpline* cs);
  bool writeNUCompactSurface(const nuCompactSurface* cs);
  // The object's packet unless written already, then a reference to it.
  bool writeNUCompactSplineHandle(ze::Reference<nuCompactSpline> cs);
  bool writeNUCompactSurfaceHandle(ze::Reference<nuCompactSurface> cs);
  bool writeNUTEdge(nu_tedge* te);
  bool writeNUBoundary(nu_boundary* b);
  // The surface first (unless written already) when withSurface; the
  // face-written signal follows every face packet.
  bool writeNUFace(nu_face* f, bool surfaceNotify, bool withSurface);
  // Every face of the ring from f.
  bool writeNUFaceList(nu_face* f, bool surfaceNotify, bool withSurface);
  bool writeNUShell(nu_shell* s);

private:
  // A tedge's curve: a curve packet, or a spline packet for a spline.
  void writeEdgeObject(nu_ob* ob);

  bool write3DTrimCurves_ = true;
  bool writeTEdgeTwinReferences_ = true;
  bool writeFaceListReferences_ = true;
  bool writeFaceOwnerReferences_ = true;
};

// A shared owner: its packet holds the owned spline's own packet (other
// objects must have been written before) and a reference to the object.
bool writePF(NUShared* pf, WriteInterface& wi);

class ReadInterface : public ioClientReadContext {
public:
  explicit ReadInterface(ioReadContext& context);
  ~ReadInterface() override;

  void readNUSpline();
  void readNUCurve();
  void readNUSurface();
  void readNUCompactSpline();
  void readNUCompactSurface();
  void readNUTEdge();
  void readNUBoundary();
  void readNUFace();
  void readNUShell();
  void readNUShared();

  // One reference inside a client's packet to a compact object read
  // before; empty for null or a failed read.
  ze::Reference<nuCompactSpline> readNUCompactSplineHandle();
  ze::Reference<nuCompactSurface> readNUCompactSurfaceHandle();

  // Detaches every kernel record read from the others and deletes it
  // (records owned by shared owners are detached and left to their owners);
  // drops the counts held on compact objects and shared owners.
  void discardObjectsRead();

private:
  // Notes a record built by this interface.
  void made(nu_ob* ob);
  // The class of a record this interface built, 0 for anything else.
  int kindOf(const void* object) const;
  // Takes ob for one owner; false (the read refused) when it has one.
  bool claim(const void* ob);
  // Claims every member of the ring from first; false for a ring that runs
  // back into itself short of first, or a member with an owner.
  template <class T>
  bool claimRing(T* first, ze::vector<T*>* members = nullptr);
  // A tedge's curve slot: a curve or a spline read before, or null.
  bool readEdgeObject(nu_ob*& slot, int dim);
  // Gathers the faces that name s as their owner into its face ring.
  bool gatherShellFaces(nu_shell* s);

  ze::vector<nu_ob*> made_;
  ze::hash_map<const void*, int> kinds_;
  ze::hash_set<const void*> claimed_;
  ze::vector<ze::Reference<NUShared>> shared_;
  ze::vector<ze::Reference<nuCompactSpline>> compactSplines_;
  ze::vector<ze::Reference<nuCompactSurface>> compactSurfaces_;
};

// Registers the ten packet types with the registry, bound to ri's readers
// (with a null ri the types are only named, as a writing registry needs).
void registerPackets(ReadInterface* ri, ioPacketRegistry& registry);

}  // namespace zeNU
