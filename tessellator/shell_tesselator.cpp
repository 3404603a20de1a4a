/*
 * Tessellates a shell face by face and keeps the resulting face meshes, edge polylines and derived
 * face records. compute builds the context that samples the boundaries, wraps each of its faces in
 * a tessellator, then processes them so that a face is triangulated after its neighbours have had
 * their turn to imprint the shared edges. Neighbours tessellated on the way wait in a list,
 * cheapest first, which limits how many quad trees are alive together. recompute repeats these
 * steps for one face and its neighbours, and relies on the context and tessellators left by
 * compute.
 */
#include "tessellator/shell_tesselator.h"

#include "tessellator/boundary_loop.h"
#include "tessellator/edge_tessellation.h"
#include "tessellator/face_boundary_checks.h"
#include "tessellator/quad_tree_triangulation.h"
#include "tessellator/shell_boundary_context.h"
#include "tessellator/tesselate_shell.h"
#include "tessellator/tesselation_metrics.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/vectors.h"
#include "nurbs/wrappers/face_cleanup.h"
#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/ostream.h"
#include "platform/basekit/stop_watch.h"

#include <cinttypes>
#include <cstdint>

namespace zeTess {
namespace {

// The deviation of a shell tessellated without one: this share of its box
// diagonal; and the normal tolerance, in degrees.
constexpr double defaultDeviationShare = 0.01;
constexpr double defaultNormalTolerance = 45.0;
// The first smallest cost any face beats.
constexpr int noCost = 999999999;

// Every edge of every loop of the face, with its loop and position.
template <class Visit>
void forEachEdge(ShellFaceTesselation* face, const Visit& visit)
{
  if (!face) return;
  for (int k = 0; k < face->getLoopCount(); ++k) {
    ShellBoundaryTesselation* loop = face->getLoop(k);
    for (int j = 0; j < loop->getEdgeCount(); ++j) visit(*loop->getEdge(j));
  }
}

// The polyline of an edge's samples: vertex k at sample k's point with UV
// (its edge parameter, 0), one line strip through all of them.
void fillEdgeMesh(const ShellEdgeTesselation& edge, zeGeom::CompactMesh& mesh)
{
  const ze::vector<BoundaryUVPointRef>& samples = edge.getSamples();
  const int n = static_cast<int>(samples.size());
  mesh.resizeVertexArray(n);
  zeLinear::PointFlt* vertices = mesh.getVertices();
  zeLinear::Point2Flt* uvs = mesh.allocUVs();
  zeGeom::MeshSequence& strip = mesh.getLineStrips();
  strip.clear();
  strip.lengths.push_back(n);
  for (int k = 0; k < n; ++k) {
    const BoundaryUVPoint& s = *samples[std::size_t(k)];
    vertices[k] = zeLinear::PointFlt(s.getPoint());
    uvs[k] = zeLinear::Point2Flt(static_cast<float>(s.getParameter()), 0.0f);
    strip.indices.push_back(k);
  }
}

// The welded end points of an edge's samples.
struct WeldedEnds {
  // The points are copies, so they outlast the samples, which recompute clears before it puts
  // these ends back.
  ShellEdgeTesselation* edge;
  zeLinear::Point start, end;
};

// Those of every sampled edge of the face and of their twins.
ze::vector<WeldedEnds> weldedEnds(ShellFaceTesselation* face)
{
  ze::vector<WeldedEnds> ends;
  auto add = [&ends](ShellEdgeTesselation* e) {
    if (e && e->firstSample()) ends.push_back({e, e->firstSample()->getPoint(), e->lastSample()->getPoint()});
  };
  forEachEdge(face, [&add](ShellEdgeTesselation& e) {
    add(&e);
    add(e.getTwin());
  });
  return ends;
}

}  // namespace

// ---- tessShellImpl -----------------------------------------------------------------

tessShellImpl::tessShellImpl(TesselateShell& owner, const nu_shell* shell)
    : owner_(&owner), settings_(new TessellationProperties(owner)), shell_(shell)
{
}

tessShellImpl::~tessShellImpl() = default;

void tessShellImpl::growTables(int face)
{
  // The mesh and record tables keep equal length, so an index valid in one is valid in the other.
  // Reserving ahead spares regrowth when faces arrive in order: face 0 reserves 10 slots, and
  // faces 1 to 9 then only resize.
  const std::size_t size = std::size_t(face) + 1;
  if (faceMeshes_.size() >= size) return;
  if (faceMeshes_.capacity() < size) {
    faceMeshes_.reserve(std::size_t(face) + 10);
    faceData_.reserve(std::size_t(face) + 10);
  }
  faceMeshes_.resize(size);
  faceData_.resize(size);
}

ze::Reference<zeGeom::CompactMesh> tessShellImpl::getMesh(int face, bool create)
{
  if (face < 0) return {};
  if (create) {
    growTables(face);
    ze::Reference<zeGeom::CompactMesh>& slot = faceMeshes_[std::size_t(face)];
    if (!slot) slot = new zeGeom::CompactMesh;
  }
  if (std::size_t(face) >= faceMeshes_.size()) return {};
  return faceMeshes_[std::size_t(face)];
}

ze::Reference<zeGeom::CompactMesh> tessShellImpl::getMesh(const nu_tedge* tedge, bool create)
{
  if (create) {
    ze::Reference<zeGeom::CompactMesh>* slot = edgeMeshes_.getValuePtr(tedge);
    if (!*slot) *slot = new zeGeom::CompactMesh;
    return *slot;
  }
  ze::Reference<zeGeom::CompactMesh>* slot = edgeMeshes_.find(tedge);
  return slot ? *slot : ze::Reference<zeGeom::CompactMesh>();
}

ze::Reference<zeGeom::CompactMesh> tessShellImpl::replaceMesh(int face)
{
  if (face < 0) return {};
  growTables(face);
  faceMeshes_[std::size_t(face)] = new zeGeom::CompactMesh;
  // The record was made from the old mesh, so it goes with it; getFaceData makes a new one when
  // next asked. A reference to the old mesh held elsewhere keeps that mesh unchanged.
  dropFaceData(face);
  return faceMeshes_[std::size_t(face)];
}

const FaceData* tessShellImpl::getFaceData(int face)
{
  const ze::Reference<zeGeom::CompactMesh> mesh = getMesh(face, false);
  if (!mesh) return nullptr;
  // A mesh was found, so the index is within faceData_ too. The record is made on first request
  // and kept until dropFaceData, replaceMesh or clearMeshes drops it.
  std::unique_ptr<FaceData>& record = faceData_[std::size_t(face)];
  if (!record) record.reset(createFaceData(mesh.get()));
  return record.get();
}

void tessShellImpl::clearMeshes()
{
  faceData_.clear();
  faceMeshes_.clear();
  edgeMeshes_.clear();
}

void tessShellImpl::dropEdgeMesh(const nu_tedge* tedge)
{
  if (ze::Reference<zeGeom::CompactMesh>* slot = edgeMeshes_.find(tedge)) *slot = nullptr;
}

void tessShellImpl::dropFaceData(int face)
{
  if (face >= 0 && std::size_t(face) < faceData_.size()) faceData_[std::size_t(face)].reset();
}

// ---- tessShellVelta: set-up --------------------------------------------------------

tessShellVelta::tessShellVelta(TesselateShell& owner, nu_shell* shell) : tessShellImpl(owner, shell), kernelShell_(shell)
{
  zeNU::nuCleanupShell(shell);
}

tessShellVelta::~tessShellVelta()
{
  // The face tessellators refer to the context's face tessellations.
  faces_.clear();
  context_.reset();
}

tessFaceTesselator* tessShellVelta::getFaceTesselator(int i) const
{
  return i >= 0 && std::size_t(i) < faces_.size() ? faces_[std::size_t(i)].get() : nullptr;
}

void tessShellVelta::initializeTolerances()
{
  TessellationProperties& settings = getTessProperties();
  if (settings.getChordalDeviation() <= 0) {
    double min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
    // The shell's box is made from its faces' when it is not there.
    if (kernelShell_ && nu_box(O(kernelShell_))) nu_box_get(O(kernelShell_), min, max);
    // A box with sides 3, 4 and 0 has the diagonal 5, which gives a deviation of 0.05. The value
    // is written into the settings, so a later compute finds it positive and keeps it.
    settings.setChordalDeviation(defaultDeviationShare * nu_v_dist(min, max, 3));
  }
  if (settings.getNormalTolerance() <= 0) settings.setNormalTolerance(defaultNormalTolerance);
}

int tessShellVelta::faceIndex(const nu_face* face) const
{
  if (!face || !kernelShell_) return -1;
  int i = 0;
  // The result is the position in the shell's face ring; recompute uses it as an index into the
  // context's faces, so both must have the same order.
  for (nu_face* f : nu_ring::members(kernelShell_->face)) {
    if (f == face) return i;
    ++i;
  }
  return -1;
}

int tessShellVelta::twinFace(int i, int k, int j) const
{
  ShellFaceTesselation* face = context_ ? context_->getFace(i) : nullptr;
  if (!face) return -1;
  // k and j must be valid for face i, as they are in the loops that call this. The result depends
  // on compute having given each face its index.
  const ShellEdgeTesselation* twin = face->getLoop(k)->getEdge(j)->getTwin();
  if (!twin || !twin->getBoundary() || !twin->getBoundary()->getFace()) return -1;
  return twin->getBoundary()->getFace()->getIndex();
}

bool tessShellVelta::connectedFaces(int i, std::set<int>& faces) const
{
  faces.clear();
  ShellFaceTesselation* face = context_ ? context_->getFace(i) : nullptr;
  if (!face) return false;
  // The set holds a neighbour once however many edges are shared. A face joined to itself along a
  // seam lists itself, which recompute allows for.
  for (int k = 0; k < face->getLoopCount(); ++k)
    for (int j = 0; j < face->getLoop(k)->getEdgeCount(); ++j)
      if (const int t = twinFace(i, k, j); t >= 0) faces.insert(t);
  return !faces.empty();
}

// ---- compute -----------------------------------------------------------------------

bool tessShellVelta::compute()
{
  zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
  TesselationMetrics& metrics = TesselationMetrics::getInstance();
  faces_.clear();
  context_.reset();
  // A computation starts afresh: meshes of an earlier one would be stale.
  clearMeshes();
  initializeTolerances();

  out.print(2, "\n--------------------\n");
  metrics.reset();
  metrics.start(timerTotalShell);
  const int n = kernelShell_ ? nu_count(O(kernelShell_)) : 0;
  out.print(2, "Tessellating shell 0x%" PRIxPTR " with %d face%s\n", reinterpret_cast<std::uintptr_t>(kernelShell_), n,
            zeOS::AppOutputStream::plural(n));

  zeOS::AppOutputStatusTab tab(0);
  metrics.start(timerBoundary);
  context_ = std::make_unique<ShellTesselationContext>(kernelShell_, getTessProperties());
  if (isSurface_) context_->markSurface();
  context_->compute();
  metrics.stop(timerBoundary, 2);

  tessellatedCount_ = activeCount_ = processedCount_ = 0;
  const int faceCount = context_->getFaceCount();
  // All indices and tessellators must exist before the first face is processed, since processing
  // reaches through twins to faces further on.
  for (int i = 0; i < faceCount; ++i) {
    context_->getFace(i)->setIndex(i);
    faces_.push_back(tessFaceTesselatorRef(new tessFaceTesselator(context_->getFace(i), getTessProperties(), tag_)));
  }
  // Each face serves as a start, but one already processed through its neighbours returns early
  // and leaves an empty waiting list.
  for (int i = 0; i < faceCount; ++i) processFace(i, faceCount);

  metrics.start(timerTriStripFace);
  meshToDisplayFormat(getTessProperties().getGenerateStrips());
  metrics.stop(timerTriStripFace, 2);
  metrics.stop(timerTotalShell, 2);
  metrics.report();
  return true;
}

void tessShellVelta::processFace(int face, int faceCount)
{
  ze::list<int> waiting;
  processSingleFace(face, faceCount, waiting);
  processConnectedFaces(faceCount, waiting);
}

void tessShellVelta::processSingleFace(int b, int n, ze::list<int>& waiting)
{
  zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
  getMesh(b, true);
  tessFaceTesselator& face = *faces_[std::size_t(b)];
  if (!context_->getFace(b)->isValid()) {
    face.setProcessed();
    --activeCount_;
    ++processedCount_;
    out.print(2, "Tessellation of face %d failed, as it has a bad outer boundary\n", b + 1);
  }
  if (face.isProcessed()) return;
  if (face.tesselateFaceAndImprint(b, n)) {
    ++tessellatedCount_;
    ++activeCount_;
  }
  // Neighbours imprint first: the triangulation and the edge polylines use the edge samples, which
  // may still gain points until each face across an edge has had its turn. The quad tree can go
  // only after the triangulation.
  tesselateNeighborsAndImprint(b, n, waiting);
  face.computeFaceTriangulation(b, n, *getMesh(b, true), triangulator_);
  gatherFaceEdgeTessellations(b);
  face.freeQuadTree();
  face.setProcessed();
  --activeCount_;
  ++processedCount_;
  out.print(2, "Processed face %d.  %d of %d processed. %d faces active\n", b + 1, processedCount_, n, activeCount_);
}

void tessShellVelta::tesselateNeighborsAndImprint(int b, int n, ze::list<int>& waiting)
{
  ShellFaceTesselation* face = context_->getFace(b);
  for (int k = 0; k < face->getLoopCount(); ++k)
    for (int j = 0; j < face->getLoop(k)->getEdgeCount(); ++j) {
      const int t = twinFace(b, k, j);
      if (t < 0) continue;
      // Only a neighbour for which this returns true is queued and counted; it stays active until
      // its own triangulation is done.
      if (faces_[std::size_t(t)]->tesselateFaceAndImprint(t, n)) {
        ++tessellatedCount_;
        ++activeCount_;
        waiting.push_back(t);
      }
    }
}

void tessShellVelta::calculateFaceCost(int i)
{
  // A new stamp makes the marks of earlier counts stale without visiting the faces to clear them.
  // The cost is the number of different neighbours not tessellated yet: twins on faces 2, 2, 5 and
  // 7, with 7 already tessellated, give 2.
  ++costStamp_;
  int c = 0;
  ShellFaceTesselation* face = context_->getFace(i);
  for (int k = 0; k < face->getLoopCount(); ++k)
    for (int j = 0; j < face->getLoop(k)->getEdgeCount(); ++j) {
      const int t = twinFace(i, k, j);
      if (t < 0) continue;
      tessFaceTesselator& other = *faces_[std::size_t(t)];
      if (other.isTesselated() || other.getCostStamp() == costStamp_) continue;
      other.setCostStamp(costStamp_);
      ++c;
    }
  faces_[std::size_t(i)]->setCost(c);
}

void tessShellVelta::calculateFaceCosts(ze::list<int>& waiting)
{
  for (int i : waiting) calculateFaceCost(i);
}

void tessShellVelta::processConnectedFaces(int n, ze::list<int>& waiting)
{
  zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
  while (!waiting.empty()) {
    calculateFaceCosts(waiting);
    // Faces appended while walking are met further on in the same walk.
    for (auto it = waiting.begin(); it != waiting.end();) {
      const int i = *it;
      // Cost 0 means every neighbour was found tessellated, so finishing this face needs no new
      // one and frees a quad tree. Those go first.
      if (faces_[std::size_t(i)]->getCost() != 0) {
        ++it;
        continue;
      }
      out.print(2, "Processing face %d with cost %d\n", i + 1, 0);
      processSingleFace(i, n, waiting);
      it = waiting.erase(it);
    }
    if (waiting.empty()) break;
    auto best = waiting.end();
    int cost = noCost;
    // With no free face left, the one that forces the fewest new tessellations is taken. The
    // strict comparison lets the earliest win a tie, so costs 3, 1, 1 pick the second. Costs are
    // counted afresh in the next round, because this step can tessellate more neighbours.
    for (auto it = waiting.begin(); it != waiting.end(); ++it)
      if (faces_[std::size_t(*it)]->getCost() < cost) {
        cost = faces_[std::size_t(*it)]->getCost();
        best = it;
      }
    if (best == waiting.end()) best = waiting.begin();
    const int i = *best;
    out.print(2, "Processing face %d with cost %d\n", i + 1, faces_[std::size_t(i)]->getCost());
    processSingleFace(i, n, waiting);
    waiting.erase(best);
  }
}

void tessShellVelta::gatherFaceEdgeTessellations(int b)
{
  forEachEdge(context_->getFace(b), [this](ShellEdgeTesselation& edge) {
    ze::Reference<zeGeom::CompactMesh> mesh = getMesh(edge.getTedge(), true);
    if (edge.isValid()) fillEdgeMesh(edge, *mesh);
  });
}

void tessShellVelta::meshToDisplayFormat(bool strips)
{
  zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
  const int n = static_cast<int>(faces_.size());
  for (int i = 0; i < n; ++i) {
    ze::Reference<zeGeom::CompactMesh> mesh = getMesh(i, false);
    zeOS::StopWatch watch;
    watch.start();
    if (strips) buildTriangleStrips(mesh.get());
    watch.stop();
    out.print(2, "Tri-strip face %d of %d has %d vertices and %d strips: %s\n", i + 1, n,
              mesh ? mesh->numVertices() : 0, mesh ? mesh->getTriStrips().numSequences() : 0,
              zeOS::AppOutputStream::elapsed(watch.seconds()).c_str());
  }
}

// ---- recompute ---------------------------------------------------------------------

void tessShellVelta::setFaceEdgeImprintable(int f, bool value, bool edgesOnly)
{
  forEachEdge(context_->getFace(f), [=](ShellEdgeTesselation& edge) {
    edge.setImprintable(value);
    // With edgesOnly the twins are left alone, which lets recompute switch a neighbour's edges
    // without touching the faces beyond it.
    if (!edgesOnly && edge.getTwin()) edge.getTwin()->setImprintable(value);
  });
}

void tessShellVelta::clearFaceBoundaryTessellation(int i)
{
  ShellFaceTesselation* face = context_->getFace(i);
  if (!face) return;
  for (int k = 0; k < face->getLoopCount(); ++k) {
    ShellBoundaryTesselation* loop = face->getLoop(k);
    // The twin's samples are dropped as well, since both sides of a pair share their sampling and
    // must keep matching points.
    for (int j = 0; j < loop->getEdgeCount(); ++j)
      if (ShellEdgeTesselation* twin = loop->getEdge(j)->getTwin()) twin->clearSamples();
    loop->clearTessellation();
  }
}

void tessShellVelta::retesselateBoundary(int i) { context_->retessellateBoundary(i); }

void tessShellVelta::refreshFaceRecords(int i)
{
  dropFaceData(i);
  // Dropping first makes getMesh create new polylines, so one still held elsewhere is not
  // rewritten in place.
  forEachEdge(context_->getFace(i), [this](ShellEdgeTesselation& edge) { dropEdgeMesh(edge.getTedge()); });
  gatherFaceEdgeTessellations(i);
}

bool tessShellVelta::recompute(const nu_face* face, const TessellationProperties& settings,
                               ze::vector<int>& changedFaces)
{
  changedFaces.clear();
  const int i = faceIndex(face);
  // Needs an earlier compute: without its context, or for a face outside the shell, nothing is
  // redone and the result is false.
  if (i < 0 || !context_ || i >= context_->getFaceCount()) return false;
  const int n = context_->getFaceCount();
  std::set<int> neighbours;
  connectedFaces(i, neighbours);

  // The order matters: the neighbours' edges are all switched off, then the face's own edges and
  // their twins on. Neighbours can then take imprints only along the edges shared with this face,
  // and their other borders keep matching faces that are not redone. The other way round, the
  // shared twins would end up off.
  for (int k : neighbours) setFaceEdgeImprintable(k, false, true);
  setFaceEdgeImprintable(i, true, false);
  // Sampling again gives each edge its own ends; the shell vertices keep
  // the points they were welded to, which the untouched edges still have.
  const ze::vector<WeldedEnds> welded = weldedEnds(context_->getFace(i));
  clearFaceBoundaryTessellation(i);
  retesselateBoundary(i);
  for (const WeldedEnds& w : welded)
    if (w.edge->isValid() && w.edge->sampleCount() > 0) {
      w.edge->setStartPoint(w.start);
      w.edge->setEndPoint(w.end);
    }

  tessFaceTesselator& self = *faces_[std::size_t(i)];
  // The new settings go to this face alone; neighbours are redone with the ones they have. It
  // imprints before them, as in compute.
  self.replace(settings);
  self.enableTesselateAndImprint();
  self.tesselateFaceAndImprint(i, n);

  for (int k : neighbours) {
    // changedFaces receives the neighbours; the face itself is in it only when it has a seam.
    changedFaces.push_back(k);
    // A face across its own seam is done below, once, with its own tree.
    if (k == i) continue;
    tessFaceTesselator& other = *faces_[std::size_t(k)];
    other.enableTesselateAndImprint();
    other.tesselateFaceAndImprint(k, n);
    other.computeFaceTriangulation(k, n, *replaceMesh(k), triangulator_);
    other.freeQuadTree();
  }
  // Left to last so that the imprints of all neighbours are in the edge samples that bound this
  // mesh.
  self.computeFaceTriangulation(i, n, *replaceMesh(i), triangulator_);
  self.freeQuadTree();

  // Restores the neighbours' edges for later calls; those of the face and their twins were already
  // on.
  for (int k : neighbours) setFaceEdgeImprintable(k, true, true);
  // The boundary of the face and of its neighbours was sampled again: their
  // edge polylines and cached records follow the new meshes.
  refreshFaceRecords(i);
  for (int k : neighbours) refreshFaceRecords(k);
  return true;
}

}  // namespace zeTess
