/*
 * Builds and edits a mesh of directed edges: each face is a closed loop of them, and a side shared
 * by two faces is a pair of twins running opposite ways. New edges pass through createEdge, which
 * enters them in their start vertex's list; createFace finds twins through those lists, so merges
 * and removals must take dropped edges out again. The face and triangle splits read the old
 * corners, create and pair edges, relink the loops, and only then call claimLoop, which walks the
 * finished links. mergeFaces claims first, while the loop it absorbs is still whole.
 */
#include "tessellator/mesh_region.h"

#include "tessellator/tt_dump.h"

#include <algorithm>
#include <cmath>

namespace zeTess {

namespace {

// Links a -> b both ways.
void link(tessMeshEdge* a, tessMeshEdge* b)
{
  a->setNext(b);
  b->setPrev(a);
}

// Overwrites whatever next and prev the three edges had, so the triangle splits can put an old
// edge straight into a new loop without cutting it out first.
void loop3(tessMeshEdge* x, tessMeshEdge* y, tessMeshEdge* z)
{
  link(x, y);
  link(y, z);
  link(z, x);
}

void pair(tessMeshEdge* a, tessMeshEdge* b)
{
  a->setTwin(b);
  b->setTwin(a);
}

// Sets the face of every edge of the loop through first.
void claimLoop(tessMeshEdge* first, tessMeshFace* face)
{
  // The walk ends back at first or at a null next, so an open chain is claimed only from first
  // onward and a null first does nothing. The links must be final before the call: a chain that
  // enters a cycle without first in it would never end.
  for (tessMeshEdge* e = first; e;) {
    e->setFace(face);
    e = e->next().get();
    if (e == first) break;
  }
}

// A loop of exactly three edges that the triangle test accepts: the splits
// of triangles rebuild three loops from its three edges.
bool isPlainTriangle(tessMeshFace* face) { return face && face->isFaceTriangle() && face->getNumEdges() == 3; }

// Drops an edge out of its loop: face cleared, next, prev and twin released.
void cut(tessMeshEdge* e)
{
  e->unlinkFromFace();
  e->unlinkFromEdges();
}

}  // namespace

tessMeshRegion::~tessMeshRegion()
{
  // Scratch references go first and the faces last, the same order in which the members would be
  // destroyed by themselves. Elements that a copied region or a caller still references live on.
  workspace_ = meshRegionTriangulationWorkspace();
  normals_.clear();
  uvVertices_.clear();
  vertices_.clear();
  faces_.clear();
}

// ---- creation -------------------------------------------------------------------

tessMeshVertex* tessMeshRegion::createVertex(const zeLinear::Point& point, tessMeshVertexType type)
{
  // The id is the list size before the append, so the first vertex gets 0 and an id equals its
  // index. The list holds the reference; the caller gets a plain pointer.
  vertices_.emplace_back(new tessMeshVertex(getVertexCount(), point, type));
  return vertices_.back().get();
}

tessMeshVertexUV* tessMeshRegion::createUVVertex(const zeLinear::Point2& point)
{
  uvVertices_.emplace_back(new tessMeshVertexUV(point));
  return uvVertices_.back().get();
}

tessMeshVertexNormal* tessMeshRegion::createVertexNormal(const zeLinear::Vector& normal)
{
  normals_.emplace_back(new tessMeshVertexNormal(normal));
  return normals_.back().get();
}

tessMeshEdgeRef tessMeshRegion::createEdge(tessMeshVertex* start, tessMeshVertex* end, tessMeshFace* face)
{
  // Takes the next id from the running counter and leaves the edge without next, prev or twin; the
  // caller has to link it.
  tessMeshEdgeRef e(new tessMeshEdge(edgeCount_++, start, end, face));
  // Vertices list the edges that start at them, not those that end there. This is why moving only
  // an edge's end vertex, as the edge splits do, needs no change to the lists.
  if (start) start->addEdge(e.get());
  return e;
}

tessMeshEdgeRef tessMeshRegion::createEdge(tessMeshVertex* start, tessMeshVertex* end, tessMeshFace* face,
                                           tessMeshVertexUV* uvStart, tessMeshVertexUV* uvEnd,
                                           tessMeshVertexNormal* nStart, tessMeshVertexNormal* nEnd)
{
  tessMeshEdgeRef e = createEdge(start, end, face);
  e->setVertexUV(uvStart, uvEnd);
  e->setVertexNormal(nStart, nEnd);
  return e;
}

tessMeshFaceRef tessMeshRegion::newFace()
{
  // The face must be pushed right after its id is taken, or the id would no longer match its
  // index. It has no edge yet; callers follow up with setEdge and claimLoop.
  tessMeshFaceRef f(new tessMeshFace(getFaceCount()));
  faces_.push_back(f);
  return f;
}

tessMeshFaceRef tessMeshRegion::createFace(const ze::vector<tessMeshVertex*>& vertices,
                                           const ze::vector<tessMeshVertexUV*>& uvVertices)
{
  // Null normals in matching number pass the size check of the full overload.
  return createFace(vertices, uvVertices, ze::vector<tessMeshVertexNormal*>(vertices.size(), nullptr));
}

tessMeshFaceRef tessMeshRegion::createFace(const ze::vector<tessMeshVertex*>& vertices,
                                           const ze::vector<tessMeshVertexUV*>& uvVertices,
                                           const ze::vector<tessMeshVertexNormal*>& normals)
{
  const std::size_t n = vertices.size();
  // Checked before anything is created, so a refused call uses up no edge ids and leaves no
  // half-built face behind.
  if (n < 2 || uvVertices.size() != n || normals.size() != n) return {};
  tessMeshFaceRef face(new tessMeshFace(getFaceCount()));
  tessMeshEdgeRef first, last;
  for (std::size_t i = 0; i < n; ++i) {
    // Wraps the last corner to the first: with n = 3 the edges run 0-1, 1-2 and 2-0.
    const std::size_t j = (i + 1) % n;
    tessMeshEdgeRef e =
        createEdge(vertices[i], vertices[j], face.get(), uvVertices[i], uvVertices[j], normals[i], normals[j]);
    // The new edge is already in its start vertex's list, so for an edge whose two ends are the
    // same vertex the lookup could return the edge itself; the test keeps it from becoming its own
    // twin. Otherwise an edge running the other way between the same vertices becomes the twin. In
    // a two-vertex face this can be the first edge of that same face.
    if (vertices[i] != vertices[j])
      if (tessMeshEdge* t = vertices[j]->edgeTo(vertices[i])) pair(e.get(), t);
    if (last) link(last.get(), e.get());
    if (!first) first = e;
    last = e;
  }
  // Closes the loop; last and first are set here because n is at least 2.
  link(last.get(), first.get());
  face->setEdge(first.get());
  faces_.push_back(face);
  return face;
}

tessMeshFaceRef tessMeshRegion::createTriangle(tessMeshVertex* a, tessMeshVertexUV* uvA, tessMeshVertex* b,
                                               tessMeshVertexUV* uvB, tessMeshVertex* c, tessMeshVertexUV* uvC)
{
  return createFace({a, b, c}, {uvA, uvB, uvC});
}

tessMeshFaceRef tessMeshRegion::createTriangle(tessMeshVertex* a, tessMeshVertexUV* uvA, tessMeshVertexNormal* nA,
                                               tessMeshVertex* b, tessMeshVertexUV* uvB, tessMeshVertexNormal* nB,
                                               tessMeshVertex* c, tessMeshVertexUV* uvC, tessMeshVertexNormal* nC)
{
  return createFace({a, b, c}, {uvA, uvB, uvC}, {nA, nB, nC});
}

tessMeshFaceRef tessMeshRegion::createQuad(tessMeshVertex* a, tessMeshVertexUV* uvA, tessMeshVertex* b,
                                           tessMeshVertexUV* uvB, tessMeshVertex* c, tessMeshVertexUV* uvC,
                                           tessMeshVertex* d, tessMeshVertexUV* uvD)
{
  return createFace({a, b, c, d}, {uvA, uvB, uvC, uvD});
}

tessMeshFaceRef tessMeshRegion::createQuad(tessMeshVertex* a, tessMeshVertexUV* uvA, tessMeshVertexNormal* nA,
                                           tessMeshVertex* b, tessMeshVertexUV* uvB, tessMeshVertexNormal* nB,
                                           tessMeshVertex* c, tessMeshVertexUV* uvC, tessMeshVertexNormal* nC,
                                           tessMeshVertex* d, tessMeshVertexUV* uvD, tessMeshVertexNormal* nD)
{
  return createFace({a, b, c, d}, {uvA, uvB, uvC, uvD}, {nA, nB, nC, nD});
}

// ---- edge splits -----------------------------------------------------------------

tessMeshEdgeRef tessMeshRegion::splitNonSeamEdge(tessMeshEdge* edge, tessMeshVertex* vertex, tessMeshVertexUV* uv,
                                                 tessMeshVertexNormal* normal)
{
  if (!edge || !vertex) return {};
  const tessMeshEdgeRef e(edge);
  // The old end, its UV vertex and its normal are held before the edge is shortened, since the
  // setters below replace them and the second half needs them.
  const tessMeshVertexRef a = e->startVert(), b = e->endVert();
  const tessMeshVertexUVRef keptUV = e->endVertUV();
  const tessMeshVertexNormalRef keptNormal = e->endVertNormal();
  e->setEndVert(vertex), e->setEndVertUV(uv), e->setEndVertNormal(normal);
  // With edge a->b and new vertex v, edge becomes a->v and this one is v->b, in the same face. Its
  // link to the old next edge must be made before edge's own next is overwritten.
  tessMeshEdgeRef after = createEdge(vertex, b.get(), e->face(), uv, keptUV.get(), normal, keptNormal.get());
  const tessMeshEdgeRef oldNext = e->next();
  if (oldNext) link(after.get(), oldNext.get());
  link(e.get(), after.get());

  if (const tessMeshEdgeRef t = e->twin()) {
    const tessMeshVertexUVRef twinKeptUV = t->endVertUV();
    const tessMeshVertexNormalRef twinKeptNormal = t->endVertNormal();
    t->setEndVert(vertex), t->setEndVertUV(uv), t->setEndVertNormal(normal);
    // The twin b->a was cut to b->v, and this edge supplies v->a. An edge without a twin skips the
    // whole block and only its own loop gains an edge.
    tessMeshEdgeRef twinAfter =
        createEdge(vertex, a.get(), t->face(), uv, twinKeptUV.get(), normal, twinKeptNormal.get());
    const tessMeshEdgeRef twinOldNext = t->next();
    if (twinOldNext) link(twinAfter.get(), twinOldNext.get());
    link(t.get(), twinAfter.get());
    // The partners change over: v->b now faces the old twin b->v, and a->v faces the new v->a.
    // Keeping the old pairing would join a->v with b->v, which do not cover the same side.
    pair(after.get(), t.get());
    pair(twinAfter.get(), e.get());
  }
  return after;
}

tessMeshEdgeRef tessMeshRegion::splitNonSeamEdge(tessMeshEdge* edge, tessMeshVertex* vertex, tessMeshVertexUV* uv)
{
  return splitNonSeamEdge(edge, vertex, uv, nullptr);
}

tessMeshEdgeRef tessMeshRegion::splitNonSeamEdge(tessMeshEdge* edge, tessMeshVertex* vertex, double u, double v)
{
  const tessMeshVertexUVRef uv(new tessMeshVertexUV(u, v));
  return splitNonSeamEdge(edge, vertex, uv.get());
}

tessMeshEdgeRef tessMeshRegion::splitSeamEdge(tessMeshEdge* edge, tessMeshVertex* vertex, tessMeshVertexUV* uv,
                                              tessMeshVertexUV* twinUV, tessMeshVertexNormal* normal,
                                              tessMeshVertexNormal* twinNormal)
{
  // The plain split gives both sides the same UV vertex and normal at the new vertex; the steps
  // below replace them on the twin side only.
  tessMeshEdgeRef after = splitNonSeamEdge(edge, vertex, uv, normal);
  if (!after) return after;
  // After the split the twin of the second half is the old twin, which now ends at the new vertex,
  // and the twin of edge is the new one, which starts there. So one needs its end replaced and the
  // other its start.
  if (const tessMeshEdgeRef& oldTwin = after->twin()) {
    oldTwin->setEndVertUV(twinUV);
    oldTwin->setEndVertNormal(twinNormal);
  }
  if (const tessMeshEdgeRef& newTwin = edge->twin()) {
    newTwin->setStartVertUV(twinUV);
    newTwin->setStartVertNormal(twinNormal);
  }
  return after;
}

tessMeshEdgeRef tessMeshRegion::splitSeamEdge(tessMeshEdge* edge, tessMeshVertex* vertex, tessMeshVertexUV* uv,
                                              tessMeshVertexUV* twinUV)
{
  return splitSeamEdge(edge, vertex, uv, twinUV, nullptr, nullptr);
}

tessMeshEdgeRef tessMeshRegion::splitEdge(tessMeshEdge* edge, tessMeshVertex* vertex, tessMeshVertexUV* uv,
                                          tessMeshVertexNormal* normal)
{
  if (!edge || !uv) return {};
  if (!edge->isOnSeam()) return splitNonSeamEdge(edge, vertex, uv, normal);
  // The twin's UV vertex keeps the coordinate that is constant along the twin and takes the
  // running one from uv. For an edge from (0, 0) to (0, 1) whose twin lies at x = 6, alongV is
  // true, and a split at (0, 0.5) gives the twin (6, 0.5). An edge whose ends differ in x by 1e-6
  // or more is treated as running along x, so y comes from the twin.
  const zeLinear::Point2& far = edge->twin()->endVertUV()->point();
  const bool alongV = std::fabs(edge->startVertUV()->point().x - edge->endVertUV()->point().x) < 1e-6;
  const zeLinear::Point2 p = alongV ? zeLinear::Point2(far.x, uv->point().y) : zeLinear::Point2(uv->point().x, far.y);
  return splitSeamEdge(edge, vertex, uv, createUVVertex(p), normal, normal);
}

tessMeshEdgeRef tessMeshRegion::splitEdge(tessMeshEdge* edge, tessMeshVertex* vertex, tessMeshVertexUV* uv)
{
  return splitEdge(edge, vertex, uv, nullptr);
}

// ---- face splits -------------------------------------------------------------------

tessMeshFaceRef tessMeshRegion::splitFace(tessMeshFace* face, const ze::vector<tessMeshVertex*>& vertices,
                                          const ze::vector<tessMeshVertexUV*>& uvVertices)
{
  return splitFace(face, vertices, uvVertices, ze::vector<tessMeshVertexNormal*>(vertices.size(), nullptr));
}

tessMeshFaceRef tessMeshRegion::splitFace(tessMeshFace* face, const ze::vector<tessMeshVertex*>& c,
                                          const ze::vector<tessMeshVertexUV*>& uv,
                                          const ze::vector<tessMeshVertexNormal*>& n)
{
  const std::size_t k = c.size();
  if (!face || k < 2 || uv.size() != k || n.size() != k) return {};
  // Finds the edge arriving at a chain end by stepping back from the one that leaves it. Comparing
  // UV vertices rather than 3-D ones tells two corners apart when a face meets the same 3-D vertex
  // on both sides of a seam.
  auto endingAt = [face](const tessMeshVertexUV* at) -> tessMeshEdge* {
    tessMeshEdge* e = face->edgeFrom(at);
    return e && e->prev() && e->prev()->endVertUV().get() == at ? e->prev().get() : nullptr;
  };
  // All four neighbours are looked up before any link changes. Both chain ends must be on the face
  // with consistent links, otherwise the split is refused with nothing altered.
  tessMeshEdgeRef out0(face->edgeFrom(uv[0])), in0(endingAt(uv[0]));
  tessMeshEdgeRef outK(face->edgeFrom(uv[k - 1])), inK(endingAt(uv[k - 1]));
  if (!out0 || !in0 || !outK || !inK || in0->next() != out0 || inK->next() != outK) return {};

  // The forward chain grows from the edge arriving at the first chain vertex. The backward chain
  // is built from its tail, so each new backward edge is linked in front of the one made before
  // it.
  tessMeshEdgeRef lastForward = in0, lastBackward = out0;
  for (std::size_t j = 0; j + 1 < k; ++j) {
    tessMeshEdgeRef g = createEdge(c[j], c[j + 1], face, uv[j], uv[j + 1], n[j], n[j + 1]);
    tessMeshEdgeRef b = createEdge(c[j + 1], c[j], face, uv[j + 1], uv[j], n[j + 1], n[j]);
    pair(g.get(), b.get());
    link(lastForward.get(), g.get());
    link(b.get(), lastBackward.get());
    lastForward = g;
    lastBackward = b;
  }
  // For a quad A B C D and the chain A, C, the old face keeps A->C, C->D, D->A, and the new face
  // gets A->B, B->C, C->A.
  link(lastForward.get(), outK.get());
  link(inK.get(), lastBackward.get());

  tessMeshFaceRef split = newFace();
  split->setEdge(lastBackward.get());
  // The backward edges were created with the old face, and the old edges of this half still carry
  // it too; the walk moves them all to the new face.
  claimLoop(lastBackward.get(), split.get());
  // The old face's first edge may now belong to the new face, so it is set to an edge that surely
  // stayed.
  face->setEdge(lastForward.get());
  return split;
}

tessMeshFaceRef tessMeshRegion::splitFace(tessMeshFace* face, tessMeshVertex* from, tessMeshVertex* to,
                                          tessMeshVertexUV* uvFrom, tessMeshVertexUV* uvTo)
{
  return splitFace(face, {from, to}, {uvFrom, uvTo});
}

tessMeshFaceRef tessMeshRegion::splitFace(tessMeshFace* face, tessMeshVertex* from, tessMeshVertex* to,
                                          tessMeshVertexUV* uvFrom, tessMeshVertexUV* uvTo,
                                          tessMeshVertexNormal* normalFrom, tessMeshVertexNormal* normalTo)
{
  return splitFace(face, {from, to}, {uvFrom, uvTo}, {normalFrom, normalTo});
}

bool tessMeshRegion::splitTriangularFace(tessMeshFace* face, tessMeshVertex* v, tessMeshVertexUV* uv,
                                         tessMeshVertexNormal* n)
{
  if (!isPlainTriangle(face)) return false;
  // The edges are a->b, b->p and p->a. Each corner's UV vertex and normal are read from the edge
  // that ends there.
  const tessMeshEdgeRef e0 = face->firstEdge(), e1 = e0->next(), e2 = e1->next();
  tessMeshVertex *a = e0->startVert().get(), *b = e1->startVert().get(), *p = e2->startVert().get();
  tessMeshVertexUV *uvA = e2->endVertUV().get(), *uvB = e0->endVertUV().get(), *uvP = e1->endVertUV().get();
  tessMeshVertexNormal *nA = e2->endVertNormal().get(), *nB = e0->endVertNormal().get(),
                       *nP = e1->endVertNormal().get();

  // Each corner gets a pair of spokes to and from v, six edges in all. The three old edges keep
  // their ends and outer twins, so neighbouring faces need no update.
  const tessMeshEdgeRef bv = createEdge(b, v, face, uvB, uv, nB, n);
  const tessMeshEdgeRef pv = createEdge(p, v, face, uvP, uv, nP, n);
  const tessMeshEdgeRef av = createEdge(a, v, face, uvA, uv, nA, n);
  const tessMeshEdgeRef vb = createEdge(v, b, face, uv, uvB, n, nB);
  const tessMeshEdgeRef vp = createEdge(v, p, face, uv, uvP, n, nP);
  const tessMeshEdgeRef va = createEdge(v, a, face, uv, uvA, n, nA);
  pair(bv.get(), vb.get());
  pair(pv.get(), vp.get());
  pair(av.get(), va.get());
  // The loops are a-b-v, b-p-v and p-a-v. The first two go to new faces and the old face keeps the
  // third, so the face count grows by two.
  loop3(e0.get(), bv.get(), va.get());
  loop3(e1.get(), pv.get(), vb.get());
  loop3(e2.get(), av.get(), vp.get());

  const tessMeshFaceRef first = newFace();
  first->setEdge(bv.get());
  claimLoop(bv.get(), first.get());
  const tessMeshFaceRef second = newFace();
  second->setEdge(pv.get());
  claimLoop(pv.get(), second.get());
  face->setEdge(av.get());
  return true;
}

bool tessMeshRegion::splitTriangularEdge(tessMeshEdge* edge, tessMeshVertex* v, tessMeshVertexUV* uv,
                                         tessMeshVertexNormal* n)
{
  if (!edge || !edge->twin()) return false;
  const tessMeshEdgeRef e(edge), t = edge->twin();
  // The twin must join the same two 3-D vertices in reverse, because the code below takes its ends
  // as b and a. A boundary edge has been refused already.
  if (t->startVert() != e->endVert() || t->endVert() != e->startVert()) return false;
  tessMeshFace *f = e->face(), *g = t->face();
  if (!isPlainTriangle(f) || !isPlainTriangle(g)) return false;
  // With e = a->b, its face is a, b, p and the twin's face is b, a, q. These four outer edges are
  // kept before the loops are rebuilt and each ends up in a triangle of its own.
  const tessMeshEdgeRef bp = e->next(), pa = e->prev(), aq = t->next(), qb = t->prev();
  tessMeshVertex *a = e->startVert().get(), *b = e->endVert().get();
  tessMeshVertex *p = bp->endVert().get(), *q = aq->endVert().get();

  const tessMeshEdgeRef pv = createEdge(p, v, f, bp->endVertUV().get(), uv, bp->endVertNormal().get(), n);
  // Both old edges are shortened to end at v: e becomes a->v and t becomes b->v. Their start
  // vertices stay the same, so the vertices' edge lists remain right.
  e->setEndVert(v), e->setEndVertUV(uv), e->setEndVertNormal(n);
  const tessMeshEdgeRef qv = createEdge(q, v, g, aq->endVertUV().get(), uv, aq->endVertNormal().get(), n);
  t->setEndVert(v), t->setEndVertUV(uv), t->setEndVertNormal(n);
  // Each new edge takes the far ends as its own face sees them, so the loops
  // stay closed in UV also across a seam.
  const tessMeshEdgeRef vb = createEdge(v, b, f, uv, bp->startVertUV().get(), n, bp->startVertNormal().get());
  const tessMeshEdgeRef vp = createEdge(v, p, f, uv, bp->endVertUV().get(), n, bp->endVertNormal().get());
  const tessMeshEdgeRef va = createEdge(v, a, g, uv, aq->startVertUV().get(), n, aq->startVertNormal().get());
  const tessMeshEdgeRef vq = createEdge(v, q, g, uv, aq->endVertUV().get(), n, aq->endVertNormal().get());
  pair(pv.get(), vp.get());
  // e and t stop being each other's twins: a->v pairs with the new v->a, and b->v with the new
  // v->b.
  pair(e.get(), va.get());
  pair(qv.get(), vq.get());
  pair(t.get(), vb.get());

  // The four triangles are b-p-v, p-a-v, a-q-v and q-b-v. The old faces keep the first and third;
  // the second and fourth, which hold e and t, become new faces.
  loop3(bp.get(), pv.get(), vb.get());
  loop3(pa.get(), e.get(), vp.get());
  loop3(aq.get(), qv.get(), va.get());
  loop3(qb.get(), t.get(), vq.get());
  f->setEdge(pv.get());
  claimLoop(pv.get(), f);
  g->setEdge(qv.get());
  claimLoop(qv.get(), g);
  const tessMeshFaceRef first = newFace();
  first->setEdge(e.get());
  claimLoop(e.get(), first.get());
  const tessMeshFaceRef second = newFace();
  second->setEdge(t.get());
  claimLoop(t.get(), second.get());
  return true;
}

// ---- merges and removals ---------------------------------------------------------

bool tessMeshRegion::mergeFaces(tessMeshEdge* edge)
{
  if (!edge || !edge->twin()) return false;
  const tessMeshEdgeRef e(edge), t = edge->twin();
  tessMeshFace *f = e->face(), *g = t->face();
  // An edge with the same face on both sides is refused, as there is no second loop to absorb.
  if (!f || !g || f == g || !f->isValid() || !g->isValid()) return false;
  // Holds the absorbed face while its edges are moved to the other one, since it is still written
  // to at the end.
  const tessMeshFaceRef keepG(g);
  // Both edges leave their start vertices' lists, so later twin lookups and vertex queries no
  // longer meet them.
  e->startVert()->removeEdge(e.get());
  t->startVert()->removeEdge(t.get());
  // Must come before the relinking, while the walk from t still covers exactly the absorbed loop.
  claimLoop(t.get(), f);
  const tessMeshEdgeRef en = e->next(), ep = e->prev(), tn = t->next(), tp = t->prev();
  // For e = a->b with triangles a, b, p and b, a, q, this joins q->b to b->p and p->a to a->q,
  // leaving one loop of four edges.
  link(tp.get(), en.get());
  link(ep.get(), tn.get());
  cut(e.get());
  cut(t.get());
  // The surviving face may have had e as its first edge, so it is pointed at one that remains. The
  // absorbed face keeps its place in the list, without an edge and marked invalid.
  f->setEdge(en.get());
  g->setEdge(nullptr);
  g->setIsValid(false);
  return true;
}

bool tessMeshRegion::removeBoundaryVertex(tessMeshVertex* vertex)
{
  if (!vertex) return false;
  // A copy is needed because mergeFaces takes edges out of the vertex's own list during the loop
  // below.
  const ze::vector<tessMeshEdgeRef> edges(vertex->getEdges().begin(), vertex->getEdges().end());
  // At least one outgoing edge must lack a twin. A vertex without edges is refused as well, since
  // all_of is true for an empty range.
  if (std::all_of(edges.begin(), edges.end(), [](const tessMeshEdgeRef& e) { return bool(e->twin()); }))
    return false;
  // Merges across each outgoing edge that has a twin, which gathers the faces around the vertex
  // into fewer ones; calls on edges without a twin are refused and have no effect.
  for (const tessMeshEdgeRef& e : edges) mergeFaces(e.get());

  ze::vector<tessMeshFace*> faces;
  // The list is read afresh, after the merges. The vertex can go only if a single face is left
  // with more than three edges, so that at least three remain.
  for (tessMeshEdge* e : vertex->getEdges())
    if (std::find(faces.begin(), faces.end(), e->face()) == faces.end()) faces.push_back(e->face());
  if (faces.size() != 1 || !faces[0] || faces[0]->getNumEdges() <= 3) return false;
  tessMeshFace* face = faces[0];
  const tessMeshEdgeRef out(face->edgeFrom(vertex)), in(face->edgeTo(vertex));
  if (!out || !in || out == in) return false;
  // The arriving edge is stretched over the leaving one: in a loop a, b, c, d, removing b turns
  // a->b into a->c and drops b->c. The vertex itself stays in the region's list, so vertex ids
  // still match their indices.
  in->setEndVert(out->endVert().get());
  in->setEndVertUV(out->endVertUV().get());
  in->setEndVertNormal(out->endVertNormal().get());
  const tessMeshEdgeRef after = out->next();
  link(in.get(), after.get());
  cut(out.get());
  vertex->removeEdge(out.get());
  // The face's first edge may have been the one just cut out.
  face->setEdge(in.get());
  return true;
}

int tessMeshRegion::removeInvalidFaces()
{
  int count = 0;
  for (const tessMeshFaceRef& f : faces_)
    if (!f->isValid()) {
      // The face is only detached, not erased, so the loop over the list is undisturbed. The count
      // covers every face found invalid in this call, with or without edges.
      f->unlink();
      ++count;
    }
  return count;
}

void tessMeshRegion::reverse()
{
  // Faces without an edge, such as those absorbed by a merge, have no loop to turn. The rest are
  // turned together so that twins go on running opposite ways.
  for (const tessMeshFaceRef& f : faces_)
    if (f->firstEdge()) f->reverse();
}

// ---- queries, workspaces, dumps ------------------------------------------------------

void tessMeshRegion::getVertexFaces(const tessMeshVertex* vertex, ze::vector<tessMeshFace*>& faces) const
{
  // One entry per outgoing edge, so a face that meets the vertex at two corners is appended twice.
  for (tessMeshEdge* e : vertex->getEdges()) faces.push_back(e->face());
}

void tessMeshRegion::getVertexFaces(const tessMeshVertex* vertex, const zeLinear::Point2& point,
                                    ze::vector<tessMeshFace*>& faces, double tol) const
{
  // Matches the UV point of each corner at the vertex, which picks the faces on one side of a seam
  // where the 3-D vertex is the same on both. Edges without a start UV vertex are passed over.
  for (tessMeshEdge* e : vertex->getEdges())
    if (e->startVertUV() && zeLinear::equivalent(e->startVertUV()->point(), point, tol)) faces.push_back(e->face());
}

void tessMeshRegion::getCommonFaces(const tessMeshVertex* first, const tessMeshVertex* second,
                                    ze::vector<tessMeshFace*>& faces) const
{
  // Compares every pair of outgoing edges, so a face is appended once per matching pair and can
  // appear more than once if it meets either vertex repeatedly.
  for (tessMeshEdge* a : first->getEdges())
    for (tessMeshEdge* b : second->getEdges())
      if (a->face() == b->face()) faces.push_back(a->face());
}

meshRegionWorkspace& tessMeshRegion::regionWorkSpace(bool clear)
{
  // Clears only the nested lists; the other triangulation lists keep their content.
  if (clear) workspace_.region = meshRegionWorkspace();
  return workspace_.region;
}

meshRegionTriangulationWorkspace& tessMeshRegion::triangulationWorkSpace(bool clear)
{
  // Also empties the nested region workspace, so a caller still using the result of
  // regionWorkSpace finds its lists empty, though the reference itself stays valid.
  if (clear) workspace_ = meshRegionTriangulationWorkspace();
  return workspace_;
}

void tessMeshRegion::dumpTesselation(std::FILE* file, bool uvSpace) const
{
  for (const tessMeshFaceRef& f : faces_) {
    // Faces that lost their edges stay in the list but have no outline to write.
    if (!f->firstEdge()) continue;
    CurveData data;
    if (uvSpace) {
      f->getUVPointsAsLine(data);
    } else {
      ze::vector<zeLinear::Point> points;
      f->getPoints(points);
      // The first point is repeated at the end to close the outline; the check avoids calling
      // front on an empty list.
      if (!points.empty()) points.push_back(points.front());
      pointsToData(points, data);
    }
    write_sorvik_tt_curve_tess(file, data);
  }
}

}  // namespace zeTess
