// Writing kernel objects and compact objects as packets.

#include "nurbs/wrappers/object_packets.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/packet_rings.h"
#include "nurbs/wrappers/shared_objects.h"

#include <cstdint>

namespace zeNU {

namespace {

// The first node of a spline's node chain, walking back from node0 at most
// the degree's worth of nodes.
nu_cnode* firstNode(const nu_spline* bs)
{
  // A null node0 gives null. The step limit ends the walk on a looped prev chain, so the node
  // returned can still have a prev, which splineNodesMatch takes as a refusal.
  nu_cnode* c = bs->node0;
  for (int k = 0; c && c->prev && k < bs->m; ++k) c = c->prev;
  return c;
}

// Whether the node list from its first node holds exactly n + 2m - 1 nodes,
// each with its knot, the n + m from node0 on with their control points,
// and noden n nodes after node0.
bool splineNodesMatch(const nu_spline* bs)
{
  // The sum is formed in 64 bits so that large n and m cannot overflow. With n = 2 and m = 3 it is
  // 7 nodes: 2 ahead of node0 and 5 from node0 on.
  const std::int64_t expected = std::int64_t(bs->n) + 2 * std::int64_t(bs->m) - 1;
  nu_cnode* c = firstNode(bs);
  if (!c || c->prev || bs->m < 1 || bs->n < 1) return false;
  std::int64_t count = 0, fromNode0 = -1;
  for (; c; c = c->next, ++count) {
    // Stopping at the expected count also ends the walk on a next chain that loops.
    if (count >= expected || !c->t) return false;
    // fromNode0 stays -1 until node0 is met and then holds the distance from it, so nodes ahead of
    // node0 need a knot but no control point.
    if (c == bs->node0) fromNode0 = 0;
    if (fromNode0 >= 0) {
      if (fromNode0 < std::int64_t(bs->n) + bs->m && !c->Pw) return false;
      if (fromNode0 == bs->n && c != bs->noden) return false;
      ++fromNode0;
    }
  }
  // Both totals together leave exactly m - 1 nodes ahead of node0.
  return count == expected && fromNode0 == std::int64_t(bs->n) + bs->m;
}

// Whether the corner row and column hold nu + 2mu - 1 and nv + 2mv - 1
// nodes with their knots and every control point is there.
bool surfaceNodesMatch(const nu_surface* srf)
{
  if (srf->mu < 1 || srf->mv < 1 || srf->nu < 1 || srf->nv < 1) return false;
  nu_snode* corner = nu_srf_first_node(srf);
  if (!corner) return false;
  // The walk gives up one node past the limit, so a looped chain answers limit + 1 and a missing
  // knot answers -1. Neither equals the wanted count, and the caller needs just one comparison.
  auto count = [](nu_snode* n, bool u, std::int64_t limit) {
    std::int64_t k = 0;
    for (; n && k <= limit; n = nu_snode_next(n, u), ++k)
      if (!nu_snode_knot(n, u)) return std::int64_t(-1);
    return k;
  };
  const std::int64_t columns = std::int64_t(srf->nu) + 2 * std::int64_t(srf->mu) - 1;
  const std::int64_t rows = std::int64_t(srf->nv) + 2 * std::int64_t(srf->mv) - 1;
  if (count(corner, true, columns) != columns || count(corner, false, rows) != rows) return false;
  // The control points are checked on the grid of mu + nu by mv + nv nodes from node0, the same
  // walk writeNUSurface later makes without null checks.
  nu_snode* row = srf->node0;
  for (int j = 0; j < srf->mv + srf->nv; ++j, row = row->vnext) {
    if (!row) return false;
    nu_snode* n = row;
    for (int i = 0; i < srf->mu + srf->nu; ++i, n = n->unext)
      if (!n || !n->Pw) return false;
  }
  return true;
}

// The first and last knots are written twice, so 7 nodes give 9 values, which for degree 3 is the
// usual count for 5 control points (5 + 3 + 1). The list must not be empty; callers ensure that by
// coming here only after the node check has passed.
void writeKnotSection(ioWriteContext& w, const ze::vector<const double*>& knots)
{
  w.startSubPacket();
  w.writeDouble(*knots.front());
  for (const double* t : knots) w.writeDouble(*t);
  w.writeDouble(*knots.back());
  w.endSubPacket();
}

}  // namespace

WriteInterface::WriteInterface(ioWriteContext& context) : ioClientWriteContext(context) {}

WriteInterface::~WriteInterface() = default;

bool WriteInterface::writeNUSpline(nu_spline* bs, bool notify)
{
  ioWriteContext& w = context();
  if (!bs || w.isReferenceDefined(bs)) return w.isOK();
  // Decided once, before the packet opens, because both section flags and the two unchecked node
  // walks below depend on the same answer.
  const bool whole = splineNodesMatch(bs);
  w.startPacket(splinePacketType, bs);
  for (int v : {bs->ctype, bs->dim, bs->m, bs->n, bs->rat, bs->form}) w.writeInt32(v);
  w.writeReference(bs->next);
  w.writeReference(bs->prev);
  // Control points and knots each have a flag in front of their own section, so a refused spline
  // still writes its header values and references, followed by two false flags.
  w.writeBool(whole);
  if (whole) {
    w.startSubPacket();
    const int width = nu_bs_width(bs);
    nu_cnode* c = bs->node0;
    // Following next without a null test relies on splineNodesMatch having found n + m nodes with
    // control points from node0 on.
    for (int k = 0; k < bs->n + bs->m; ++k, c = c->next) w.writeDoubles(c->Pw, std::size_t(width));
    w.endSubPacket();
  }
  w.writeBool(whole);
  if (whole) {
    ze::vector<const double*> knots;
    // Knots start at the first node of the chain, m - 1 nodes before the one where the control
    // points start.
    for (nu_cnode* c = firstNode(bs); c; c = c->next) knots.push_back(c->t);
    writeKnotSection(w, knots);
  }
  w.endPacket();
  // A spline written without its nodes is not announced, even when notify is set.
  if (whole && notify && w.isOK()) splineWritten.emit(bs);
  return w.isOK();
}

bool WriteInterface::writeNUCurve(nu_curve* crv)
{
  ioWriteContext& w = context();
  if (!crv || w.isReferenceDefined(crv)) return w.isOK();
  ze::vector<nu_spline*> splines;
  // The ring is gathered first because its size goes into the curve packet, and the spline packets
  // must be finished before that packet opens. Their results can be dropped, since the context
  // keeps the status returned at the end.
  ringMembers(crv->bs0, splines);
  for (nu_spline* bs : splines) writeNUSpline(bs, false);
  w.startPacket(curvePacketType, crv);
  w.writeInt32(crv->dim);
  w.writeInt32(std::int32_t(splines.size()));
  w.writeInt32(crv->form);
  w.writeReference(crv->bs0);
  w.endPacket();
  return w.isOK();
}

bool WriteInterface::writeNUSurface(nu_surface* srf, bool notify)
{
  ioWriteContext& w = context();
  if (!srf || w.isReferenceDefined(srf)) return w.isOK();
  const bool whole = surfaceNodesMatch(srf);
  w.startPacket(surfacePacketType, srf);
  for (int v : {srf->dim, srf->stype, srf->mu, srf->mv, srf->nu, srf->nv, srf->ratu, srf->ratv, srf->formu,
                srf->formv, srf->poleu, srf->polev})
    w.writeInt32(v);
  w.writeBool(whole);
  if (whole) {
    w.startSubPacket();
    const int width = nu_srf_width(srf);
    nu_snode* row = srf->node0;
    // Points go out row by row with u running fastest. With mu = mv = 3, nu = 2 and nv = 1 that is
    // 4 rows of 5 points.
    for (int j = 0; j < srf->mv + srf->nv; ++j, row = row->vnext) {
      nu_snode* n = row;
      for (int i = 0; i < srf->mu + srf->nu; ++i, n = n->unext) w.writeDoubles(n->Pw, std::size_t(width));
    }
    w.endSubPacket();
  }
  nu_snode* corner = whole ? nu_srf_first_node(srf) : nullptr;
  // The u knots come before the v knots, each behind its own flag. When the nodes were refused the
  // loop still runs twice, so the packet carries three false flags in all, counting the one for
  // the control points.
  for (bool u : {true, false}) {
    w.writeBool(whole);
    if (!whole) continue;
    ze::vector<const double*> knots;
    for (nu_snode* n = corner; n; n = nu_snode_next(n, u)) knots.push_back(nu_snode_knot(n, u));
    writeKnotSection(w, knots);
  }
  w.endPacket();
  if (whole && notify && w.isOK()) surfaceWritten.emit(srf);
  return w.isOK();
}

bool WriteInterface::writeNUCompactSpline(const nuCompactSpline* cs)
{
  ioWriteContext& w = context();
  if (!cs || w.isReferenceDefined(cs)) return w.isOK();
  // The packet is keyed by the compact object's address, which is what later handles refer to; the
  // body's layout is left to writeCompactSpline.
  w.startPacket(compactSplinePacketType, cs);
  writeCompactSpline(w, *cs);
  w.endPacket();
  return w.isOK();
}

bool WriteInterface::writeNUCompactSurface(const nuCompactSurface* cs)
{
  ioWriteContext& w = context();
  if (!cs || w.isReferenceDefined(cs)) return w.isOK();
  w.startPacket(compactSurfacePacketType, cs);
  writeCompactSurface(w, *cs);
  w.endPacket();
  return w.isOK();
}

// Null writes no object packet but still writes a null reference, so the handle takes up its place
// in the caller's data either way.
bool WriteInterface::writeNUCompactSplineHandle(ze::Reference<nuCompactSpline> cs)
{
  writeNUCompactSpline(cs.get());
  return context().writeReference(cs.get());
}

bool WriteInterface::writeNUCompactSurfaceHandle(ze::Reference<nuCompactSurface> cs)
{
  writeNUCompactSurface(cs.get());
  return context().writeReference(cs.get());
}

// The id decides which record the pointer is cast to, and any other id writes nothing. Splines
// written here are not announced through splineWritten.
void WriteInterface::writeEdgeObject(nu_ob* ob)
{
  if (!ob) return;
  if (ob->id == NU_SPLINE_ID)
    writeNUSpline(reinterpret_cast<nu_spline*>(ob), false);
  else if (ob->id == NU_CURVE_ID)
    writeNUCurve(reinterpret_cast<nu_curve*>(ob));
}

bool WriteInterface::writeNUTEdge(nu_tedge* te)
{
  ioWriteContext& w = context();
  if (!te || w.isReferenceDefined(te)) return w.isOK();
  // Only curves and splines have packets of their own.
  auto writable = [](nu_ob* ob) { return ob && (ob->id == NU_CURVE_ID || ob->id == NU_SPLINE_ID) ? ob : nullptr; };
  // The filtered pointers serve both for writing and for the references below, so an object of
  // another class becomes a null reference and not one to a packet that is never written. The
  // option drops only edge; pedge is written regardless.
  nu_ob* edge = write3DTrimCurves_ ? writable(te->edge) : nullptr;
  nu_ob* pedge = writable(te->pedge);
  writeEdgeObject(edge);
  writeEdgeObject(pedge);
  w.startPacket(tedgePacketType, te);
  w.writeReference(te->next);
  w.writeReference(te->prev);
  w.writeReference(te->owner);
  w.writeReference(edge);
  // The tolerance and flags are written even when edge was left out, which keeps the packet's
  // layout the same for every option.
  w.writeDouble(te->e_tol);
  w.writeInt32(te->revedge);
  w.writeInt32(te->gcon);
  w.writeReference(pedge);
  w.writeInt32(te->mono);
  w.writeDouble(te->pe_tol);
  w.writeReference(writeTEdgeTwinReferences_ ? te->twin : nullptr);
  // The last value is a constant and takes nothing from the tedge.
  w.writeInt32(0);
  w.endPacket();
  return w.isOK();
}

bool WriteInterface::writeNUBoundary(nu_boundary* b)
{
  ioWriteContext& w = context();
  if (!b || w.isReferenceDefined(b)) return w.isOK();
  ze::vector<nu_tedge*> tedges;
  // The tedges get their packets before the boundary's opens, so the te0 reference below points
  // back to one already written.
  ringMembers(b->te0, tedges);
  for (nu_tedge* te : tedges) writeNUTEdge(te);
  w.startPacket(boundaryPacketType, b);
  w.writeReference(b->next);
  w.writeReference(b->prev);
  w.writeReference(b->owner);
  w.writeInt32(b->btype);
  w.writeReference(b->te0);
  w.endPacket();
  return w.isOK();
}

bool WriteInterface::writeNUFace(nu_face* f, bool surfaceNotify, bool withSurface)
{
  ioWriteContext& w = context();
  if (!f || w.isReferenceDefined(f)) return w.isOK();
  // Without withSurface the surface is neither written nor referenced: the same flag must govern
  // this call and the reference in the packet.
  if (withSurface) writeNUSurface(f->srf, surfaceNotify);
  ze::vector<nu_boundary*> boundaries;
  ringMembers(f->ob, boundaries);
  for (nu_boundary* b : boundaries) writeNUBoundary(b);
  w.startPacket(facePacketType, f);
  // Switched-off links are written as null and not skipped, so the number of values in a face
  // packet does not change.
  w.writeReference(writeFaceListReferences_ ? f->next : nullptr);
  w.writeReference(writeFaceListReferences_ ? f->prev : nullptr);
  w.writeReference(writeFaceOwnerReferences_ ? f->owner : nullptr);
  w.writeReference(withSurface ? f->srf : nullptr);
  w.writeInt32(f->flipnorm);
  w.writeInt32(f->ftype);
  w.writeReference(f->ob);
  w.endPacket();
  // This does not depend on surfaceNotify, which concerns the surface alone. A face that was
  // already written returns early and is not announced again.
  if (w.isOK()) faceWritten.emit(f);
  return w.isOK();
}

bool WriteInterface::writeNUFaceList(nu_face* f, bool surfaceNotify, bool withSurface)
{
  ze::vector<nu_face*> faces;
  ringMembers(f, faces);
  for (nu_face* face : faces) writeNUFace(face, surfaceNotify, withSurface);
  return context().isOK();
}

bool WriteInterface::writeNUShell(nu_shell* s)
{
  ioWriteContext& w = context();
  if (!s || w.isReferenceDefined(s)) return w.isOK();
  // Surfaces are written silently here, but faceWritten is still emitted for each new face, before
  // the shell's own packet exists.
  writeNUFaceList(s->face, false, true);
  w.startPacket(shellPacketType, s);
  w.writeReference(s->next);
  w.writeReference(s->prev);
  w.writeReference(s->owner);
  w.writeInt32(s->outer);
  w.writeReference(s->face);
  w.endPacket();
  return w.isOK();
}

bool writePF(NUShared* pf, WriteInterface& wi)
{
  ioWriteContext& w = wi.context();
  if (!pf || w.isReferenceDefined(pf)) return w.isOK();
  w.startPacket(sharedPacketType, pf);
  // Unlike the other writers, this one writes the spline after opening its own packet, so the
  // spline's packet is nested inside. If the spline was written earlier the call adds nothing and
  // only the reference follows.
  if (pf->isSpline()) wi.writeNUSpline(reinterpret_cast<nu_spline*>(pf->get()), false);
  w.writeReference(pf->get());
  w.endPacket();
  return w.isOK();
}

}  // namespace zeNU
