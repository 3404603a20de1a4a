/*
 * Turns a region of half-edge faces into an indexed compact mesh, and writes face outlines as line
 * strips for inspection. The builder first marks the faces that cannot be in a strip, then grows
 * strips from the faces still free and hands them to the converter, which numbers the output
 * vertices and fills the mesh at the end. Progress lives in per-face flags (used for good, visited
 * for one attempt), while output numbers are stored in the region's own UV vertices. The converter
 * must be initialised before anything is added, and generate comes last.
 */
#include "tessellator/tri_strips.h"

#include "platform/geomkit/compact_mesh.h"

#include <memory>

namespace zeTess {

namespace {

// The first triangle takes three entries and each later one adds one, so n entries make n - 2
// triangles.
constexpr std::size_t kMaxStripEntries = 16;  // 14 triangles
// Depth counts from 0 and the limit itself still passes the test, which allows 57 steps.
constexpr int kMaxBackupDepth = 56;

// --- Edge rings -------------------------------------------------------------

// The edges of the face's ring from its first edge; empty when the ring is
// missing or broken.
ze::vector<const tessMeshEdge*> ringOf(const tessMeshFace* face)
{
  // The walk ends at the first edge or at a null next. A chain that stops early gives an empty
  // list, not a partial one, so callers can take any non-empty result as a closed ring.
  ze::vector<const tessMeshEdge*> ring;
  const tessMeshEdge* first = face ? face->firstEdge().get() : nullptr;
  for (const tessMeshEdge* e = first; e;) {
    ring.push_back(e);
    e = e->next().get();
    if (e == first) return ring;
  }
  return {};
}

bool isInAndValid(const tessMeshFace* face) { return face && face->isIn() && face->isValid(); }

// --- Face outlines ----------------------------------------------------------

zeLinear::PointFlt outlinePoint(const tessMeshVertex* vertex, const tessMeshVertexUV* uv, bool inUV)
{
  if (inUV) return uv ? zeLinear::PointFlt(zeLinear::Point(uv->point().x, uv->point().y, 0)) : zeLinear::PointFlt();
  return vertex ? zeLinear::PointFlt(vertex->point()) : zeLinear::PointFlt();
}

void appendOutline(const tessMeshFace* face, CurveData& data, bool inUV)
{
  const auto ring = ringOf(face);
  if (ring.empty()) return;
  auto strip = std::make_unique<CurveLineStrip>();
  const double m = static_cast<double>(ring.size());
  // The corner where the ring starts is written here and again as the end of the last edge, which
  // closes the strip. A triangle gives four vertices with parameters 3, 0, 1, 2.
  strip->vertices.push_back({outlinePoint(ring[0]->startVert().get(), ring[0]->startVertUV().get(), inUV), m});
  for (std::size_t k = 0; k < ring.size(); ++k)
    strip->vertices.push_back(
        {outlinePoint(ring[k]->endVert().get(), ring[k]->endVertUV().get(), inUV), static_cast<double>(k)});
  data.lineStrips.push_back(std::move(strip));
}

}  // namespace

// --- Converter --------------------------------------------------------------

void TessToCompactConverter::init(const tessMeshRegion* region, zeGeom::CompactMesh* mesh)
{
  // Clears what an earlier conversion collected but leaves useUV_ alone, so that flag may be set
  // before this call.
  region_ = region;
  mesh_ = mesh;
  vertices_.clear();
  triangles_.clear();
  strips_.clear();
  fans_.clear();
  std::size_t edges = 0;
  if (region)
    for (const auto& face : region->getFaces())
      for (const tessMeshEdge* e : ringOf(face.get())) {
        // In a closed ring each corner is the start of one edge, so this reaches the UV vertices
        // of all corners. A negative index fails the range test in enterVertex and so means not
        // yet entered.
        if (e->startVertUV()) e->startVertUV()->setCompactConvertIndex(-2);
        ++edges;
      }
  vertices_.reserve(edges);
  initialised_ = true;
}

int TessToCompactConverter::enterVertex(const tessMeshEdge* edge)
{
  const tessMeshVertexUV* uv = edge->endVertUV().get();
  // The stored index counts only if the vertex it names points back to this same UV vertex; the
  // range test must come first, as the index may be stale. An edge without a UV vertex has nowhere
  // to keep a number and gets a new output vertex at each call.
  if (uv) {
    // An index left by another conversion does not name this vertex.
    const int index = uv->getCompactConvertIndex();
    if (index >= 0 && static_cast<std::size_t>(index) < vertices_.size() &&
        vertices_[static_cast<std::size_t>(index)]->endVertUV().get() == uv)
      return index;
    uv->setCompactConvertIndex(static_cast<int>(vertices_.size()));
  }
  vertices_.push_back(edge);
  return static_cast<int>(vertices_.size()) - 1;
}

void TessToCompactConverter::newTriangle(const tessMeshEdge* a, const tessMeshEdge* b, const tessMeshEdge* c)
{
  if (!a || !b || !c) return;
  // A braced list is evaluated from left to right, so new vertices are numbered in the order a, b,
  // c.
  triangles_.push_back({enterVertex(a), enterVertex(b), enterVertex(c)});
}

ze::Reference<TessToCompactConverter::seq> TessToCompactConverter::makeSequence(
    const ze::vector<const tessMeshEdge*>& edges)
{
  ze::Reference<seq> sequence(new seq);
  sequence->indices.reserve(edges.size());
  // Null edges are not filtered here, unlike in newTriangle: each entry must be a real edge.
  for (const tessMeshEdge* e : edges) sequence->indices.push_back(enterVertex(e));
  return sequence;
}

void TessToCompactConverter::newTriStrip(const ze::vector<const tessMeshEdge*>& edges)
{
  strips_.push_back(makeSequence(edges));
}

void TessToCompactConverter::newTriFan(const ze::vector<const tessMeshEdge*>& edges)
{
  fans_.push_back(makeSequence(edges));
}

void TessToCompactConverter::generate()
{
  if (!initialised_ || !mesh_) return;
  const int n = static_cast<int>(vertices_.size());
  // The vertex count is set before the attribute arrays are requested and their pointers taken.
  mesh_->resizeVertexArray(n);
  zeGeom::NormalFlt* normals = mesh_->allocNormals();
  zeLinear::Point2Flt* uvs = mesh_->allocUVs();
  zeLinear::PointFlt* positions = mesh_->getVertices();
  for (std::size_t k = 0; k < vertices_.size(); ++k) {
    const tessMeshEdge* e = vertices_[k];
    const zeLinear::Point2 uv = e->endVertUV() ? e->endVertUV()->point() : zeLinear::Point2();
    // The 3-D branch reads the end vertex without a null test, so each entered edge must have one
    // unless useUV is on.
    positions[k] = useUV_ ? zeLinear::PointFlt(zeLinear::Point(uv.x, uv.y, 0)) : zeLinear::PointFlt(e->endVert()->point());
    normals[k] = e->endVertNormal() ? zeGeom::NormalFlt(e->endVertNormal()->normal()) : zeGeom::NormalFlt();
    uvs[k] = zeLinear::Point2Flt(uv);
  }

  zeGeom::MeshSequence& strips = mesh_->getTriStrips();
  strips.clear();
  // Sequences lie end to end in one index list and are told apart by their lengths: strips of 5
  // and 4 entries and one loose triangle give lengths 5, 4, 3 and 12 indices.
  for (const auto& s : strips_) {
    strips.lengths.push_back(static_cast<int>(s->indices.size()));
    strips.indices.insert(strips.indices.end(), s->indices.begin(), s->indices.end());
  }
  for (const auto& t : triangles_) {
    strips.lengths.push_back(3);
    strips.indices.insert(strips.indices.end(), t.begin(), t.end());
  }
  zeGeom::MeshSequence& fans = mesh_->getTriFans();
  fans.clear();
  for (const auto& f : fans_) {
    fans.lengths.push_back(static_cast<int>(f->indices.size()));
    fans.indices.insert(fans.indices.end(), f->indices.begin(), f->indices.end());
  }
  // Must follow the filling of both the strips and the fans, since the triangles are derived from
  // them.
  mesh_->fillTrianglesFromStrips();
}

// --- Strip builder ----------------------------------------------------------

void tessTriStripBuilder::build(tessMeshRegion* region, zeGeom::CompactMesh* mesh)
{
  region_ = region;
  // The converter goes first because init() already sends it loose triangles through verifyValid;
  // the other order would wipe them.
  converter_.init(region, mesh);
  init();
  greedyStrips();
  converter_.generate();
}

int tessTriStripBuilder::slot(const tessMeshFace* face) const
{
  if (!face || !region_) return -1;
  const int id = face->id();
  // The id is looked up again in the region, so a face of another region with the same id is
  // turned away.
  if (id < 0 || id >= region_->getFaceCount() || region_->face(id).get() != face) return -1;
  return id;
}

bool tessTriStripBuilder::isFree(const tessMeshFace* face, const ze::vector<bool>& visited) const
{
  const int i = slot(face);
  return i >= 0 && !used_[static_cast<std::size_t>(i)] && !visited[static_cast<std::size_t>(i)];
}

void tessTriStripBuilder::setVisited(const tessMeshFace* face, ze::vector<bool>& visited, bool flag) const
{
  const int i = slot(face);
  if (i >= 0) visited[static_cast<std::size_t>(i)] = flag;
}

void tessTriStripBuilder::init()
{
  const std::size_t n = region_ ? static_cast<std::size_t>(region_->getFaceCount()) : 0;
  used_.assign(n, false);
  for (auto& visited : visited_) visited.assign(n, false);
  for (auto& sequence : sequences_) sequence.clear();
  verifyValid();
}

void tessTriStripBuilder::verifyValid()
{
  for (std::size_t i = 0; i < used_.size(); ++i) {
    const tessMeshFace* face = region_->face(static_cast<int>(i)).get();
    if (!isInAndValid(face)) {
      // Marking a face as used keeps it from starting a strip and from being joined to one.
      used_[i] = true;
      continue;
    }
    const auto ring = ringOf(face);
    if (ring.size() == 3) continue;
    used_[i] = true;
    // Edges stand for their end vertices. In a quadrilateral a, b, c, d whose edge from b to c is
    // degenerate, the three edges end at a, c and d, which is the whole face once b and c
    // coincide.
    for (const tessMeshEdge* e : ring)
      if (e->isEdgeDegenerate() && e->prev() && e->prev()->prev())
        converter_.newTriangle(e->prev()->prev().get(), e, e->next().get());
  }
}

void tessTriStripBuilder::greedyStrips()
{
  // The same face is tried until it is used, because a strip that backed up far may fill up before
  // it reaches this face. The loop ends since each strip uses at least its own first face, which
  // was free.
  for (std::size_t i = 0; i < used_.size(); ++i)
    while (!used_[i]) growStripFromFace(region_->face(static_cast<int>(i)).get());
}

void tessTriStripBuilder::growStripFromFace(const tessMeshFace* face)
{
  const tessMeshEdge* e0 = face->firstEdge().get();
  const tessMeshEdge* starts[3] = {e0, e0->next().get(), e0->next()->next().get()};
  for (auto& sequence : sequences_) sequence.clear();
  // Each attempt has its own visited list, so the faces of one do not block the next. A full strip
  // cannot be beaten, which ends the search early.
  for (int a = 0; a < 3; ++a) {
    greedyStrip(starts[a], &sequences_[a], visited_[a]);
    if (sequences_[a].size() >= kMaxStripEntries) break;
  }
  int best = 0;
  for (int a = 0; a < 3; ++a) {
    // Visited lists must be clear again before the next start face. The strict comparison keeps
    // the earliest of equally long strips.
    markFacesUnvisited(&sequences_[a], visited_[a]);
    if (sequences_[a].size() > sequences_[best].size()) best = a;
  }
  commitTriStrip(&sequences_[best]);
}

void tessTriStripBuilder::greedyStrip(const tessMeshEdge* edge, seq* sequence, ze::vector<bool>& visited)
{
  // The start face is marked so that backing up cannot run through it, and released because the
  // strip will claim it on its way forward.
  setVisited(edge->face(), visited, true);
  const tessMeshEdge* s = greedyBackup(edge, 0, visited);
  setVisited(edge->face(), visited, false);
  // In the builder an entry stands for its start vertex: these three edges start at the triangle's
  // corners in turn. From the third entry on, each entry also belongs to the face it adds, which
  // the marking methods rely on.
  sequence->push_back(s);
  sequence->push_back(s->next().get());
  sequence->push_back(s->prev().get());
  setVisited(s->face(), visited, true);
  continueGreedyStrip(s->next()->twin().get(), false, sequence, visited);
}

const tessMeshEdge* tessTriStripBuilder::greedyBackup(const tessMeshEdge* edge, int depth, ze::vector<bool>& visited)
{
  // Steps back across this edge into g and then into h. Two faces at a time are needed because
  // triangles in a strip alternate their turn; an odd number would flip the start face.
  if (depth > kMaxBackupDepth || !continueAcrossEdge(edge)) return edge;
  const tessMeshEdge* t = edge->twin().get();
  const tessMeshFace* g = t->face();
  if (!isFree(g, visited)) return edge;
  // Marked before the second neighbour is tested, so that h cannot be g itself and the recursion
  // cannot circle back.
  setVisited(g, visited, true);
  const tessMeshEdge* u = t->next() ? t->next()->twin().get() : nullptr;
  if (!u || !continueAcrossEdge(t->next().get()) || !isFree(u->face(), visited)) {
    setVisited(g, visited, false);
    return edge;
  }
  const tessMeshFace* h = u->face();
  setVisited(h, visited, true);
  const tessMeshEdge* r = greedyBackup(u->prev().get(), depth + 1, visited);
  // The marks serve only the search; the forward pass must find these faces free.
  setVisited(g, visited, false);
  setVisited(h, visited, false);
  return r;
}

void tessTriStripBuilder::continueGreedyStrip(const tessMeshEdge* edge, bool flag, seq* sequence,
                                              ze::vector<bool>& visited)
{
  for (const tessMeshEdge* f = edge; f && sequence->size() < kMaxStripEntries;) {
    const tessMeshFace* g = f->face();
    if (!isFree(g, visited) || !continueAcrossEdge(f)) return;
    // The edge before the shared one starts at the corner opposite it, the one new vertex of this
    // triangle.
    sequence->push_back(f->prev().get());
    setVisited(g, visited, true);
    // The way out alternates between the previous and the next edge, so the strip zigzags; leaving
    // on the same side each time would turn it into a fan.
    f = (flag ? f->next() : f->prev())->twin().get();
    flag = !flag;
  }
}

bool tessTriStripBuilder::continueAcrossEdge(const tessMeshEdge* edge) const
{
  const tessMeshEdge* t = edge ? edge->twin().get() : nullptr;
  // Twins run in opposite directions, so the start of one is compared with the end of the other.
  return t && edge->startVertNormal() == t->endVertNormal() && edge->endVertNormal() == t->startVertNormal() &&
         edge->startVertUV() == t->endVertUV() && edge->endVertUV() == t->startVertUV();
}

void tessTriStripBuilder::markFacesUsed(seq* sequence)
{
  for (std::size_t k = 2; k < sequence->size(); ++k) {
    const int i = slot((*sequence)[k]->face());
    if (i >= 0) used_[static_cast<std::size_t>(i)] = true;
  }
}

void tessTriStripBuilder::markFacesUnvisited(seq* sequence, ze::vector<bool>& visited)
{
  for (std::size_t k = 2; k < sequence->size(); ++k) setVisited((*sequence)[k]->face(), visited, false);
}

void tessTriStripBuilder::adjustSequenceForConverter(seq* sequence)
{
  // Changes from start-vertex to end-vertex entries, as the converter expects: the previous edge
  // ends where this one starts. The faces of the entries stay the same.
  for (const tessMeshEdge*& e : *sequence) e = e->prev().get();
}

void tessTriStripBuilder::commitTriStrip(seq* sequence)
{
  markFacesUsed(sequence);
  adjustSequenceForConverter(sequence);
  converter_.newTriStrip(*sequence);
}

// --- Inspection output ------------------------------------------------------

void tessFacesToData(const ze::Reference<tessMeshRegion>& region, const ze::vector<int>& faceIndices, CurveData& data,
                     bool uv)
{
  if (!region) return;
  for (int index : faceIndices)
    if (index >= 0 && index < region->getFaceCount()) appendOutline(region->face(index).get(), data, uv);
}

void tessRegionToData(const ze::Reference<tessMeshRegion>& region, CurveData& data, bool uv)
{
  if (!region) return;
  for (const auto& face : region->getFaces())
    if (isInAndValid(face.get())) appendOutline(face.get(), data, uv);
}

void tessRegionUVRectanglesToData(const tessMeshRegion* region, zeGeom::CompactMesh* mesh, bool uv)
{
  TessToCompactConverter converter;
  converter.useUV(uv);
  converter.init(region, mesh);
  if (region)
    for (const auto& face : region->getFaces()) {
      if (!isInAndValid(face.get())) continue;
      // Edge k of the ring ends at corner k + 1, so d[3] ends at corner a and d[0] at b. Faces
      // left with any other number of edges than three or four give no output.
      ze::vector<const tessMeshEdge*> d;
      for (const tessMeshEdge* e : ringOf(face.get()))
        if (!e->isEdgeDegenerate()) d.push_back(e);
      // Corners a, b, c, d as the strip a, b, d, c: both triangles keep the
      // face's counter-clockwise turn.
      if (d.size() == 4) converter.newTriStrip({d[3], d[0], d[2], d[1]});
      if (d.size() == 3) converter.newTriangle(d[0], d[1], d[2]);
    }
  converter.generate();
}

}  // namespace zeTess
