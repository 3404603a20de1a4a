// Triangulation of a sampled quad tree: number the samples, match the two
// sides of a seam, triangulate each leaf (two triangles, or the polygon
// through the samples of finer neighbours), drop degenerate pole triangles.
#include "tessellator/quad_tree_triangulation.h"

#include "tessellator/constrained_triangulation.h"

#include "nurbs/wrappers/compact_surface.h"
#include "platform/geomkit/compact_mesh.h"
#include "platform/geomkit/mesh_adjacency.h"
#include "platform/geomkit/mesh_strips.h"

#include <cstddef>

namespace zeTess {

// ---- workspace and collector -------------------------------------------------

void compactMeshWorkSpace::init()
{
  positions.clear();
  uvs.clear();
  normals.clear();
  triangles.clear();
}

// The three arrays grow together, so the returned index is valid in each of them and is the vertex
// number in the mesh.
int compactMeshWorkSpace::addVertex(const SurfaceSample& s)
{
  positions.push_back(s.getPosition());
  uvs.push_back(s.getUV());
  normals.push_back(s.getNormal().vector());
  return static_cast<int>(positions.size()) - 1;
}

// Narrows the working doubles to the mesh's float types and packs each run of three indices into
// one triangle.
void compactMeshWorkSpace::toCompactMesh(zeGeom::CompactMesh& mesh) const
{
  const int n = static_cast<int>(positions.size());
  mesh.resizeVertexArray(n);
  zeLinear::PointFlt* vertices = mesh.getVertices();
  zeLinear::Point2Flt* meshUVs = mesh.allocUVs();
  zeGeom::NormalFlt* meshNormals = mesh.allocNormals();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    vertices[i] = zeLinear::PointFlt(positions[i]);
    meshUVs[i] = zeLinear::Point2Flt(uvs[i]);
    meshNormals[i] = zeGeom::NormalFlt(normals[i]);
  }
  mesh.resizeTriangles(static_cast<int>(triangles.size() / 3));
  zeGeom::MeshTri* tris = mesh.getTriangles();
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
    tris[t / 3] = zeGeom::MeshTri(triangles[t], triangles[t + 1], triangles[t + 2]);
}

// count is the next free vertex index and runs on from the caller's value, so it must equal the
// number of vertices already in ws. The result is only the number added by this call.
int TessQuadTreeSampleCollector::collectSamples(SurfaceQuad* root, compactMeshWorkSpace& ws, int& count)
{
  const int before = count;
  if (root) getSamples(root, ws, count);
  return count - before;
}

void TessQuadTreeSampleCollector::getSamples(SurfaceQuad* quad, compactMeshWorkSpace& ws, int& count)
{
  // Corners are numbered 0 lower left, 1 lower right, 2 upper left and 3 upper right, and the four
  // sub-quads lie in the same pattern; corner 3 of k0 is therefore the centre of a quad split both
  // ways.
  SurfaceQuad* const k0 = quad->getSubQuad(0);
  SurfaceQuad* const k1 = quad->getSubQuad(1);
  SurfaceQuad* const k2 = quad->getSubQuad(2);
  SurfaceQuad* const k3 = quad->getSubQuad(3);
  auto offer = [&](SurfaceQuad* q, int corner) { addSample(q->getSample(corner), ws, count); };
  if (quad->isLeafQuad()) {
    for (int corner : {0, 1, 3, 2}) offer(quad, corner);
  } else if (k0 && k1 && k2 && k3) {
    // centre, the middles of bottom, right, top and left, then the corners
    offer(k0, 3), offer(k0, 1), offer(k1, 3), offer(k2, 3), offer(k0, 2);
    offer(k0, 0), offer(k1, 1), offer(k3, 3), offer(k2, 2);
  } else if (k0 && k1 && !k2 && !k3) {  // split in u
    offer(k0, 3), offer(k0, 1), offer(k1, 1), offer(k1, 3), offer(k0, 2), offer(k0, 0);
  } else if (k0 && k2 && !k1 && !k3) {  // split in v
    offer(k0, 2), offer(k0, 3), offer(k0, 1), offer(k0, 0), offer(k2, 2), offer(k2, 3);
  }
  // The children offer the shared corners again; the visited mark makes addSample number each
  // sample once.
  for (SurfaceQuad* child : {k0, k1, k2, k3})
    if (child) getSamples(child, ws, count);
}

void TessQuadTreeSampleCollector::addSample(SurfaceSample* s, compactMeshWorkSpace& ws, int& count)
{
  if (!s || s->isVisited()) return;
  // With mode_ set, only unclassified samples are taken. The ring samples that numberRing has
  // classified as boundary are passed over and keep the indices they got there.
  if (mode_ ? s->getClassification() != SurfaceSample::classNotClassified : !s->isInside()) return;
  s->setIndex(count);
  load(*s, ws);
  s->setVisited(true);
  ++count;
}

int TessQuadTreeSampleCollector::load(const SurfaceSample& s, compactMeshWorkSpace& ws) { return ws.addVertex(s); }

// ---- the triangulation ---------------------------------------------------------

namespace {

// The samples around a quad, counter-clockwise from c0, each once: along the
// row from c0 to c1, up the column to c3, back along the row to c2 and down
// to c0. False when a link runs out before its corner (a tree whose links
// were not made by setQuadSampleNeighbours).
bool walkRing(const SurfaceQuad& q, ze::vector<SurfaceSample*>& ring)
{
  ring.clear();
  struct Leg {
    int from, to;
    SurfaceSample* (SurfaceSample::*step)() const;
  };
  // Each leg adds its start but not its end, so every corner appears once. A quad whose right
  // neighbour is split once gives c0, c1, the middle of the right side, c3, c2.
  static constexpr Leg legs[4] = {{0, 1, &SurfaceSample::getRight},
                                  {1, 3, &SurfaceSample::getAbove},
                                  {3, 2, &SurfaceSample::getLeft},
                                  {2, 0, &SurfaceSample::getBelow}};
  for (const Leg& leg : legs) {
    SurfaceSample* const end = q.getSample(leg.to);
    for (SurfaceSample* s = q.getSample(leg.from); s != end; s = (s->*leg.step)()) {
      if (!s) return false;
      ring.push_back(s);
    }
  }
  return true;
}

// Turns one linked sample tree into workspace vertices and triangles. The polygon and loop arrays
// are scratch space reused from leaf to leaf.
class SurfaceQuadTriangulator {
public:
  SurfaceQuadTriangulator(bool dropPoleTriangles, SurfaceQuad* root, SurfaceQuadAllocator& allocator,
                          compactMeshWorkSpace& workspace)
      : workspace_(workspace), root_(root), allocator_(allocator), dropPoleTriangles_(dropPoleTriangles)
  {
  }

  bool triangulate();

private:
  void numberRing(int& count);
  void insertSeamSamples();
  template <bool alongU>
  void matchSeam(SurfaceSample* a0, SurfaceSample* a1, SurfaceSample* b0, SurfaceSample* b1);
  void triangulateLeaf(const SurfaceQuad& leaf);
  void addTriangle(int i0, int i1, int i2);
  void removeSeamSamples();

  compactMeshWorkSpace& workspace_;
  SurfaceQuad* root_;
  SurfaceQuadAllocator& allocator_;
  Tess2dConstrainedTriangulate cdt_;
  ze::vector<SurfaceSample*> polygon_;
  ze::vector<zeLinear::Point2> polygonUVs_;
  ze::vector<int> polygonTriangles_;
  ze::vector<int> loopSizes_;
  ze::vector<int> loopIndices_;
  // ring_[i] is the sample of vertex i; empty when pole triangles are kept or the ring could not
  // be walked.
  ze::vector<SurfaceSample*> ring_;
  // Samples added by matchSeam, held until removeSeamSamples gives them back to the allocator.
  ze::vector<SurfaceSample*> seamSamples_;
  bool dropPoleTriangles_;
};

// The order matters: the links come first because the ring and leaf walks follow them, the ring is
// numbered before the other samples so that its indices start at 0, and seam samples take the
// indices after those. They can leave the tree only when the leaves have used them. False when no
// triangle was made.
bool SurfaceQuadTriangulator::triangulate()
{
  setQuadSampleNeighbours(root_);
  root_->resetVisited();  // marks left by an earlier walk would hide samples
  int count = 0;
  if (dropPoleTriangles_) numberRing(count);
  TessQuadTreeSampleCollector(true).collectSamples(root_, workspace_, count);
  insertSeamSamples();
  SurfaceQuadLeafIterator leaves;
  for (leaves.sampleFrom(root_); leaves.valid(); leaves.next()) triangulateLeaf(*leaves.getQuad());
  removeSeamSamples();
  return !workspace_.triangles.empty();
}

// The root's boundary ring becomes vertices 0 .. ring size - 1, so that pole
// samples are told by their index.
void SurfaceQuadTriangulator::numberRing(int& count)
{
  // With an empty ring no vertex is looked up as a pole sample, so addTriangle drops nothing on
  // that account.
  if (!walkRing(*root_, ring_)) ring_.clear();
  for (SurfaceSample* s : ring_) {
    s->setClassification(SurfaceSample::classOnBoundary);
    s->setIndex(count++);
    workspace_.addVertex(*s);
  }
}

void SurfaceQuadTriangulator::insertSeamSamples()
{
  // Only the root of a whole tree is matched; a quad with a parent is left alone.
  if (root_->getParent()) return;
  SurfaceSample* const c0 = root_->getSample(0);
  SurfaceSample* const c1 = root_->getSample(1);
  SurfaceSample* const c2 = root_->getSample(2);
  SurfaceSample* const c3 = root_->getSample(3);
  // The second call gives the first side what it lacks, so both end with the same parameters. With
  // v = 0, 0.5, 1 on one side and 0, 0.25, 1 on the other, each ends with 0, 0.25, 0.5, 1.
  if (c0->isUSeam() && c1->isUSeam()) {
    matchSeam<true>(c0, c2, c1, c3);
    matchSeam<true>(c1, c3, c0, c2);
  }
  if (c0->isVSeam() && c2->isVSeam()) {
    matchSeam<false>(c0, c1, c2, c3);
    matchSeam<false>(c2, c3, c0, c1);
  }
  // Numbering goes on after the collected vertices. The two sides of a seam stay separate
  // vertices, since their UVs differ.
  int index = static_cast<int>(workspace_.positions.size());
  for (SurfaceSample* s : seamSamples_) {
    s->setIndex(index++);
    workspace_.addVertex(*s);
  }
}

// Walks side A (a0 to a1) and side B (b0 to b1) of a seam together and puts
// into B a copy of every sample of A whose parameter along the seam B lacks.
// alongU: the seam is a pair of columns (closed in u), else a pair of rows.
template <bool alongU>
void SurfaceQuadTriangulator::matchSeam(SurfaceSample* a0, SurfaceSample* a1, SurfaceSample* b0, SurfaceSample* b1)
{
  auto along = [](const SurfaceSample* s) { return alongU ? s->getV() : s->getU(); };
  auto forward = [](const SurfaceSample* s) { return alongU ? s->getAbove() : s->getRight(); };
  SurfaceSample* t = b0;
  for (SurfaceSample* s = a0; s && s != a1; s = forward(s)) {
    // Moves t to the first sample of B that is not below s. Both sides run in rising order, so t
    // never has to go back.
    while (t != b1 && along(t) < along(s)) {
      SurfaceSample* const n = forward(t);
      if (!n) return;  // B's links end early: leave the seam as it is
      t = n;
    }
    // An equal parameter means B already has this sample; the comparison is exact.
    if (!(along(t) > along(s))) continue;
    // Takes the parameter along the seam from A and the one across it from B, so the copy lies on
    // B's side of the parameter rectangle.
    SurfaceSample* const x = allocator_.sampleAt(alongU ? zeLinear::Point2(t->getU(), s->getV())
                                                        : zeLinear::Point2(s->getU(), t->getV()));
    // Copied from A and not evaluated again, so that the two sides coincide in space and the seam
    // shows no gap.
    x->setPosition(s->getPosition());
    x->setNormal(s->getNormal());
    if (alongU) {
      x->setUSeam();
      // Links x between t and its former neighbour in both directions. The leaf next to it then no
      // longer has a direct link between its corners and is triangulated as a polygon that
      // includes x.
      SurfaceSample* const below = t->getBelow();
      x->setAbove(t);
      x->setBelow(below);
      if (below) below->setAbove(x);
      t->setBelow(x);
    } else {
      x->setVSeam();
      SurfaceSample* const left = t->getLeft();
      x->setRight(t);
      x->setLeft(left);
      if (left) left->setRight(x);
      t->setLeft(x);
    }
    seamSamples_.push_back(x);
    t = x;
  }
}

void SurfaceQuadTriangulator::triangulateLeaf(const SurfaceQuad& leaf)
{
  SurfaceSample* const c0 = leaf.getSample(0);
  SurfaceSample* const c1 = leaf.getSample(1);
  SurfaceSample* const c2 = leaf.getSample(2);
  SurfaceSample* const c3 = leaf.getSample(3);
  // Direct links between all four corners mean that no finer neighbour or seam sample lies on a
  // side, so two triangles along the diagonal c0 to c3 are enough.
  if (c0->getRight() == c1 && c0->getAbove() == c2 && c2->getRight() == c3 && c1->getAbove() == c3) {
    addTriangle(c0->getIndex(), c1->getIndex(), c3->getIndex());
    addTriangle(c3->getIndex(), c2->getIndex(), c0->getIndex());
    return;
  }
  if (!walkRing(leaf, polygon_)) return;
  const int k = static_cast<int>(polygon_.size());
  polygonUVs_.clear();
  loopIndices_.clear();
  for (int i = 0; i < k; ++i) {
    polygonUVs_.push_back(polygon_[static_cast<std::size_t>(i)]->getUV());
    loopIndices_.push_back(i);
  }
  // The loop is closed by repeating its first index: five samples give the indices 0, 1, 2, 3, 4,
  // 0 and the loop size 6.
  loopIndices_.push_back(0);
  loopSizes_.assign(1, k + 1);
  if (!cdt_.triangulate(polygonUVs_, k, loopIndices_, loopSizes_, true, polygonTriangles_)) return;
  // The triangulation answers with positions in polygon_; this turns them into mesh vertex
  // numbers.
  auto vertex = [&](std::size_t i) { return polygon_[static_cast<std::size_t>(polygonTriangles_[i])]->getIndex(); };
  for (std::size_t t = 0; t + 2 < polygonTriangles_.size(); t += 3) addTriangle(vertex(t), vertex(t + 1), vertex(t + 2));
}

void SurfaceQuadTriangulator::addTriangle(int i0, int i1, int i2)
{
  if (i0 < 0 || i1 < 0 || i2 < 0) return;  // a sample that was never numbered
  if (dropPoleTriangles_) {
    int onPole = 0;
    for (int i : {i0, i1, i2}) {
      // Only the first ring_.size() vertices are ring samples; a higher index has no entry to look
      // up.
      if (i >= static_cast<int>(ring_.size())) continue;
      const SurfaceSample* s = ring_[static_cast<std::size_t>(i)];
      if (s->isUPole() || s->isVPole()) ++onPole;
    }
    // Corners at one pole are the same point in space, so a triangle with two of them has no area.
    // One with a single pole corner is kept.
    if (onPole >= 2) return;
  }
  workspace_.triangles.insert(workspace_.triangles.end(), {i0, i1, i2});
}

// Takes the added samples out of the links again, so the tree is as it was before matching. The
// links are read afresh for each sample, so neighbouring added samples can go one after the other.
// Their vertices stay in the workspace.
void SurfaceQuadTriangulator::removeSeamSamples()
{
  for (SurfaceSample* s : seamSamples_) {
    SurfaceSample *above = s->getAbove(), *below = s->getBelow(), *left = s->getLeft(), *right = s->getRight();
    if (above && below) {
      above->setBelow(below);
      below->setAbove(above);
    } else if (left && right) {
      left->setRight(right);
      right->setLeft(left);
    } else {
      continue;  // not linked both ways: left in place
    }
    allocator_.releaseSample(s);
  }
  seamSamples_.clear();
}

}  // namespace

// The mesh is written only on success; with a null root or mesh, or when no triangle results, it
// is left as it was.
bool triangulateQuadTree(bool dropPoleTriangles, SurfaceQuad* root, SurfaceQuadAllocator& allocator,
                         zeGeom::CompactMesh* mesh)
{
  if (!root || !mesh) return false;
  compactMeshWorkSpace workspace;
  SurfaceQuadTriangulator triangulator(dropPoleTriangles, root, allocator, workspace);
  const bool ok = triangulator.triangulate();
  if (ok) workspace.toCompactMesh(*mesh);
  return ok;
}

// Pole triangles are dropped as soon as the surface has a pole flag in either direction.
bool triangulateQuadTree(const zeNU::nuCompactSurface& surface, SurfaceQuad* root, SurfaceQuadAllocator& allocator,
                         zeGeom::CompactMesh* mesh)
{
  return triangulateQuadTree(surface.getPoleU() != 0 || surface.getPoleV() != 0, root, allocator, mesh);
}

bool buildTriangleStrips(zeGeom::CompactMesh* mesh)
{
  if (!mesh) return false;
  // The strips are computed from the neighbours of each triangle, so the adjacency is built first
  // from the finished mesh.
  const zeGeom::MeshAdjTris adjacency = zeGeom::meshAdjTris(*mesh);
  zeGeom::MeshTriStrip(*mesh, adjacency).computeStrips(16, false);
  return true;
}

}  // namespace zeTess
