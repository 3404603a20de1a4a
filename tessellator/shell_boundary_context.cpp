/*
 * Builds the face, loop and edge tessellations of a shell in ring order, has the faces check them,
 * and then brings edge ends that share a vertex to one point. The stages in compute depend on
 * their order: welding reads the validity and twin links left by the earlier stages, and loop
 * points are gathered only after the ends have moved. Welding keeps its state in trees of
 * EdgeVertexGroup, where only a root's lists of starting and ending edges count.
 * retessellateBoundary repeats the checks and the gathering for one face and the loops twinned
 * with it, but does not weld again.
 */
#include "tessellator/shell_boundary_context.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "tessellator/boundary_loop.h"
#include "tessellator/edge_tessellation.h"
#include "tessellator/pushed_forward_curves.h"

#include <cstdio>
#include <map>
#include <set>

namespace zeTess {
namespace {

// The size hint of the face workspace's tree allocator.
constexpr std::size_t workspaceSizeHint = 1000;

// Climbs the parent links to the group that stands for the whole tree; a group without a parent is
// its own root, and null gives null.
EdgeVertexGroup* rootOf(EdgeVertexGroup* g)
{
  while (g && g->parent) g = g->parent;
  return g;
}

// Joins b's tree into a's: b's root hangs under a's root and hands over its
// starts and ends.
void mergeGroups(EdgeVertexGroup* a, EdgeVertexGroup* b)
{
  EdgeVertexGroup* ra = rootOf(a);
  EdgeVertexGroup* rb = rootOf(b);
  // Equal roots must stop here: hanging a root under itself would make rootOf loop forever.
  if (!ra || !rb || ra == rb) return;
  rb->parent = ra;
  // splice moves the entries instead of copying them, so rb's lists end up empty and an edge end
  // is not counted twice in the mean.
  ra->starts.splice(ra->starts.end(), rb->starts);
  ra->ends.splice(ra->ends.end(), rb->ends);
}

// One point for a root group: the mean of its valid edges' end samples.
void weldGroup(EdgeVertexGroup* g)
{
  // weldVertices passes in the groups of every valid edge, merged ones included. Those with a
  // parent have already handed over their lists, so the root alone does the work.
  if (!g || g->parent) return;
  zeLinear::Point sum(0, 0, 0);
  int n = 0;
  auto add = [&](const BoundaryUVPoint* s) {
    if (!s || !s->getVertex()) return;
    const zeLinear::Point& p = s->getPoint();
    sum = zeLinear::Point(sum.x + p.x, sum.y + p.y, sum.z + p.z);
    ++n;
  };
  for (ShellEdgeTesselation* e : g->starts)
    if (e->isValid()) add(e->firstSample());
  for (ShellEdgeTesselation* e : g->ends)
    if (e->isValid()) add(e->lastSample());
  // Without a usable end sample there is nothing to average; returning here avoids a division by
  // zero and leaves the ends as they are.
  if (n == 0) return;
  // Every end weighs the same: ends at x = 1.0, 1.0 and 1.3 all move to 1.1.
  const zeLinear::Point P(sum.x / n, sum.y / n, sum.z / n);
  for (ShellEdgeTesselation* e : g->starts)
    if (e->isValid()) e->setStartPoint(P);
  for (ShellEdgeTesselation* e : g->ends)
    if (e->isValid()) e->setEndPoint(P);
}

bool inValidLoop(const ShellEdgeTesselation* e) { return e && e->getBoundary() && e->getBoundary()->isValid(); }

}  // namespace

SurfaceQuadAllocator& FaceWorkspace::getAllocator()
{
  if (!allocator) allocator = std::make_unique<SurfaceQuadAllocator>(workspaceSizeHint);
  return *allocator;
}

ShellTesselationContext::ShellTesselationContext(nu_shell* shell, const TessellationProperties& settings)
    : settings_(new TessellationProperties(settings)), shell_(shell),
      overlapping_(std::make_unique<OverlappingBoundaries>())
{
}

// Members are destroyed in reverse order of declaration, so without this body record_, declared
// after faces_, would be gone before the edges that read it.
ShellTesselationContext::~ShellTesselationContext()
{
  // The faces' edges read the settings and the record: they go first.
  faces_.clear();
}

ShellFaceTesselation* ShellTesselationContext::getFace(int i) const
{
  return i >= 0 && i < getFaceCount() ? faces_[std::size_t(i)].get() : nullptr;
}

// ---- building ----------------------------------------------------------------------

void ShellTesselationContext::buildFaces()
{
  // Cleared before the null test, so a context without a shell or faces ends up with no face
  // tessellations.
  faces_.clear();
  if (!shell_ || !shell_->face) return;
  std::map<nu_tedge*, ShellEdgeTesselation*> edgeOf;
  std::vector<nu_tedge*> order;
  for (nu_face* f : nu_ring::members(shell_->face)) {
    // Added before the test for boundaries, so a face without any still takes its place and
    // getFace(i) stays in step with the face ring.
    faces_.push_back(ShellFaceTesselationRef(new ShellFaceTesselation(this, f)));
    ShellFaceTesselation* face = faces_.back().get();
    if (!f->ob) continue;
    for (nu_boundary* b : nu_ring::members(f->ob)) {
      auto* loop = new ShellBoundaryTesselation(face, b);
      face->addLoop(loop);
      if (!b->te0) continue;
      for (nu_tedge* te : nu_ring::members(b->te0)) {
        // This writes to the kernel shell itself, and does so before the edge tessellation is made
        // from the tedge.
        if (!te->twin && !te->edge) te->revedge = 0;
        auto* edge = new ShellEdgeTesselation(loop, te);
        loop->addEdge(edge);
        edgeOf[te] = edge;
        order.push_back(te);
      }
    }
  }
  // Twins are linked in a second pass because a twin may belong to a loop or face that the first
  // pass reaches later. A twin that is not in this shell is not found in the map, and no link is
  // set.
  for (nu_tedge* te : order) {
    if (!te->twin) continue;
    auto twin = edgeOf.find(te->twin);
    if (twin != edgeOf.end()) edgeOf[te]->setTwin(twin->second);
  }
}

void ShellTesselationContext::classifyFaces()
{
  for (const auto& face : faces_) face->classifyLoops();
  // On a first run the classification comes before this switch; a repeated compute classifies with
  // adaptive sampling already on.
  if (!isSurface_) settings_->setIsAdaptive(true);
}

void ShellTesselationContext::checkFaces()
{
  const int n = getFaceCount();
  for (int i = 0; i < n; ++i) faces_[std::size_t(i)]->checkLoops(i, n);
}

void ShellTesselationContext::unlinkInvalidLoops(ShellFaceTesselation& face)
{
  for (int k = 0; k < face.getLoopCount(); ++k) {
    ShellBoundaryTesselation& loop = *face.getLoop(k);
    // The decision is made per loop: an invalid edge inside a valid loop keeps the links of its
    // samples.
    if (loop.isValid()) continue;
    for (int j = 0; j < loop.getEdgeCount(); ++j) {
      ShellEdgeTesselation& edge = *loop.getEdge(j);
      if (!edge.isValid()) continue;
      for (const auto& s : edge.getSamples()) {
        s->setStitch(nullptr);
        s->setTwin(nullptr);
      }
    }
  }
}

// ---- welding -----------------------------------------------------------------------

void ShellTesselationContext::weldVertices()
{
  // Each pass below must finish over all loops before the next begins: register the starts, set
  // the end groups, merge across twins and poles, then move the points.
  std::vector<ShellBoundaryTesselation*> loops;
  for (const auto& face : faces_)
    for (int k = 0; k < face->getLoopCount(); ++k)
      if (face->getLoop(k)->isValid()) loops.push_back(face->getLoop(k));

  for (ShellBoundaryTesselation* loop : loops)
    for (int j = 0; j < loop->getEdgeCount(); ++j) {
      ShellEdgeTesselation* e = loop->getEdge(j);
      // Invalid edges are entered too; weldGroup leaves them out of both the mean and the move.
      e->getStartGroup()->starts.push_back(e);
    }
  for (ShellBoundaryTesselation* loop : loops)
    for (int j = 0; j < loop->getEdgeCount(); ++j) {
      ShellEdgeTesselation* e = loop->getEdge(j);
      // The end of an edge is the start group of the edge after it, the very same object, so
      // consecutive edges of a loop need no merging.
      EdgeVertexGroup* end = loop->getEdge(loop->nextEdgeIndex(j))->getStartGroup();
      e->setEndGroup(end);
      end->ends.push_back(e);
    }
  for (ShellBoundaryTesselation* loop : loops)
    for (int j = 0; j < loop->getEdgeCount(); ++j) {
      ShellEdgeTesselation* e = loop->getEdge(j);
      ShellEdgeTesselation* twin = e->getTwin();
      // Loops that are not valid were left out of the passes above, so a twin in one of them has
      // no end group from there and must not be merged.
      if (!e->isValid() || !twin || !twin->isValid() || !inValidLoop(twin)) continue;
      // Twins running in opposite directions meet start to end. This visit joins one pair of ends;
      // the other pair is joined when the loop reaches the twin, if that links back.
      mergeGroups(e->getStartGroup(), e->runsOppositeToTwin() ? twin->getEndGroup() : twin->getStartGroup());
    }
  // Both ends of a pole edge are the pole: one vertex, whatever the edges
  // that reach it from either side (without this the two ends are welded
  // apart and differ in the last bits, leaving the mesh open there).
  for (ShellBoundaryTesselation* loop : loops)
    for (int j = 0; j < loop->getEdgeCount(); ++j) {
      ShellEdgeTesselation* e = loop->getEdge(j);
      if (e->isValid() && e->isPole()) mergeGroups(e->getStartGroup(), e->getEndGroup());
    }
  // Welding has to wait for the last merge: a mean taken earlier would cover only some of the ends
  // that meet at the vertex.
  for (ShellBoundaryTesselation* loop : loops)
    for (int j = 0; j < loop->getEdgeCount(); ++j) {
      ShellEdgeTesselation* e = loop->getEdge(j);
      if (!e->isValid()) continue;
      weldGroup(e->getStartGroup());
      weldGroup(e->getEndGroup());
    }
}

void ShellTesselationContext::assembleLoops()
{
  for (const auto& face : faces_)
    for (int k = 0; k < face->getLoopCount(); ++k)
      if (face->getLoop(k)->isValid()) face->getLoop(k)->getPoints();
}

void ShellTesselationContext::compute()
{
  buildFaces();
  classifyFaces();
  checkFaces();
  for (const auto& face : faces_) unlinkInvalidLoops(*face);
  weldVertices();
  assembleLoops();
}

void ShellTesselationContext::retessellateBoundary(int i)
{
  ShellFaceTesselation* face = getFace(i);
  if (!face) return;
  face->checkLoops(i, getFaceCount());
  unlinkInvalidLoops(*face);
  // A set, because a neighbouring loop may share several edges with this face, or a loop may hold
  // its own twins; it is reassembled once either way.
  std::set<ShellBoundaryTesselation*> loops;
  for (int k = 0; k < face->getLoopCount(); ++k) {
    ShellBoundaryTesselation* loop = face->getLoop(k);
    loops.insert(loop);
    for (int j = 0; j < loop->getEdgeCount(); ++j)
      if (ShellEdgeTesselation* twin = loop->getEdge(j)->getTwin(); twin && twin->getBoundary())
        loops.insert(twin->getBoundary());
  }
  for (ShellBoundaryTesselation* loop : loops) {
    // Every collected loop is invalidated, but only those that isValid accepts afterwards gather
    // their points again.
    loop->invalidate();
    if (loop->isValid()) loop->getPoints();
  }
}

// ---- debug files -------------------------------------------------------------------

void ShellTesselationContext::writeDebugFiles()
{
  std::set<nu_tedge*> twinsWritten;
  for (int i = 0; i < getFaceCount(); ++i) {
    writeFaceDebugFiles(i);
    ShellFaceTesselation& face = *faces_[std::size_t(i)];
    nu_face* f = face.getFace();
    if (!f) continue;
    // Rewritten for every face, with the pairs met so far.
    std::FILE* twins = std::fopen("tess_face_twins.nu", "wb");
    if (!twins) continue;
    for (int k = 0; k < face.getLoopCount(); ++k) {
      ShellBoundaryTesselation& loop = *face.getLoop(k);
      for (int j = 0; j < loop.getEdgeCount(); ++j) {
        nu_tedge* te = loop.getEdge(j)->getTedge();
        if (!te || !te->twin || twinsWritten.count(te) || twinsWritten.count(te->twin)) continue;
        twinsWritten.insert(te);
        nu_tedge* other = te->twin;
        // The twin is pushed through the surface of its own face, reached by way of its boundary;
        // the surface is null when either owner link is missing.
        nu_surface* otherSurface = other->owner && other->owner->owner ? other->owner->owner->srf : nullptr;
        writePushedForward(te, f->srf, twins);
        writePushedForward(other, otherSurface, twins);
      }
    }
    std::fclose(twins);
  }
}

void ShellTesselationContext::writeFaceDebugFiles(int i)
{
  ShellFaceTesselation& face = *faces_[std::size_t(i)];
  // The longest name, with an eleven-character int, takes 31 characters and the terminator. The
  // buffer is reused, so it holds only the name opened last.
  char name[64];
  auto open = [&](const char* pattern, const char* mode) {
    std::snprintf(name, sizeof name, pattern, i);
    return std::fopen(name, mode);
  };
  if (std::FILE* file = open("tess_boundary_%d_2d.tt", "w")) {
    face.writeTT(file, true);
    std::fclose(file);
  }
  if (std::FILE* file = open("tess_boundary_%d_3d.tt", "w")) {
    face.writeTT(file, false);
    std::fclose(file);
  }
  if (std::FILE* file = open("tess_boundary_%d_2d.nu", "wb")) {
    face.writeEdgeCurves(file, true);
    std::fclose(file);
  }
  nu_face* f = face.getFace();
  // A tessellation without a kernel face still gets the three boundary files above; the files
  // below need the face record.
  if (!f) return;
  if (std::FILE* file = open("tess_face_%d_3d.nu", "wb")) {
    nu_write(O(f), file);
    face.writeEdgeCurves(file, false);
    std::fclose(file);
  }
  if (std::FILE* file = open("tess_face_%d_2d.nu", "wb")) {
    nu_write(O(f), file);
    for (int k = 0; k < face.getLoopCount(); ++k) {
      ShellBoundaryTesselation& loop = *face.getLoop(k);
      for (int j = 0; j < loop.getEdgeCount(); ++j) {
        nu_tedge* te = loop.getEdge(j)->getTedge();
        // Tedges without an edge are left out of this file.
        if (te && te->edge) writePushedForward(te, f->srf, file);
      }
    }
    std::fclose(file);
  }
}

}  // namespace zeTess
