#include "platform/geomkit/topo_mesh.h"

#include <boost/container/small_vector.hpp>

namespace zeGeom {

namespace {

constexpr std::size_t blockSize = 1024;

// Faces are mostly triangles: their edges fit without touching the heap.
using EdgeList = boost::container::small_vector<TopoMeshEdge*, 8>;

EdgeList faceEdges(const TopoMeshFace* face)
{
  EdgeList edges;
  TopoMeshEdge* e = face->edge();
  do {
    edges.push_back(e);
    e = e->next();
  } while (e != face->edge());
  return edges;
}

}  // namespace

template <class T>
T* TopoMesh::Pool<T>::alloc()
{
  if (!freeList.empty()) {
    T* t = freeList.back();
    freeList.pop_back();
    *t = T();
    return t;
  }
  if (blocks.empty() || used == blockSize) {
    blocks.push_back(std::make_unique<T[]>(blockSize));
    used = 0;
  }
  return &blocks.back()[used++];
}

int TopoMeshFace::numVertices() const noexcept
{
  int n = 0;
  const TopoMeshEdge* e = edge_;
  do {
    ++n;
    e = e->next();
  } while (e != edge_);
  return n;
}

TopoMeshEdge* TopoMeshFace::adjacent(const TopoMeshVertex* v) const noexcept
{
  TopoMeshEdge* e = edge_;
  do {
    if (e->origin() == v) return e;
    e = e->next();
  } while (e != edge_);
  return nullptr;
}

TopoMesh::TopoMesh() = default;
TopoMesh::~TopoMesh() = default;

void TopoMesh::link(TopoMeshEdge* a, TopoMeshEdge* b) noexcept
{
  a->next_ = b;
  b->prev_ = a;
}

void TopoMesh::pair(TopoMeshEdge* a, TopoMeshEdge* b) noexcept
{
  a->twin_ = b;
  b->twin_ = a;
}

TopoMeshVertex* TopoMesh::allocVertex(const zeLinear::Point& p)
{
  TopoMeshVertex* v = vertexPool_.alloc();
  v->point_ = p;
  v->prev_ = lastVertex_;
  (lastVertex_ ? lastVertex_->next_ : firstVertex_) = v;
  lastVertex_ = v;
  ++numVertices_;
  return v;
}

TopoMeshFace* TopoMesh::newFace()
{
  TopoMeshFace* f = facePool_.alloc();
  f->prev_ = lastFace_;
  (lastFace_ ? lastFace_->next_ : firstFace_) = f;
  lastFace_ = f;
  ++numFaces_;
  return f;
}

void TopoMesh::freeFace(TopoMeshFace* f)
{
  (f->prev_ ? f->prev_->next_ : firstFace_) = f->next_;
  (f->next_ ? f->next_->prev_ : lastFace_) = f->prev_;
  --numFaces_;
  facePool_.release(f);
}

TopoMeshEdge* TopoMesh::newEdge(TopoMeshVertex* origin, TopoMeshFace* face)
{
  TopoMeshEdge* e = edgePool_.alloc();
  e->origin_ = origin;
  e->face_ = face;
  if (!origin->edge_) origin->edge_ = e;
  ++numEdges_;
  return e;
}

void TopoMesh::freeEdge(TopoMeshEdge* e)
{
  --numEdges_;
  edgePool_.release(e);
}

TopoMeshFace* TopoMesh::allocTriangle(TopoMeshVertex* a, TopoMeshVertex* b, TopoMeshVertex* c)
{
  TopoMeshFace* f = newFace();
  TopoMeshVertex* corners[3] = {a, b, c};
  // The border half-edges running the other way, looked up before this
  // face's own half-edges exist.
  TopoMeshEdge *back[3], *edges[3];
  for (int i = 0; i < 3; ++i) back[i] = findEdge(corners[(i + 1) % 3], corners[i]);
  for (int i = 0; i < 3; ++i) edges[i] = newEdge(corners[i], f);
  for (int i = 0; i < 3; ++i) {
    link(edges[i], edges[(i + 1) % 3]);
    if (back[i] && !back[i]->twin_) pair(edges[i], back[i]);
  }
  f->edge_ = edges[0];
  return f;
}

TopoMeshVertex* TopoMesh::subdivideFace(TopoMeshFace* face, const zeLinear::Point& p)
{
  TopoMeshVertex* v = allocVertex(p);
  const EdgeList border = faceEdges(face);
  // Per border edge a -> b the triangle a, b, v: half-edges b -> v and v -> a,
  // b -> v twinned with the next triangle's v -> b.
  TopoMeshEdge *firstFromV = nullptr, *lastToV = nullptr;
  for (std::size_t i = 0; i < border.size(); ++i) {
    TopoMeshFace* f = i == 0 ? face : newFace();
    TopoMeshEdge* side = border[i];
    TopoMeshEdge* toV = newEdge(side->next_->origin_, f);
    TopoMeshEdge* fromV = newEdge(v, f);
    side->face_ = f;
    f->edge_ = side;
    link(side, toV);
    link(toV, fromV);
    link(fromV, side);
    if (lastToV) pair(lastToV, fromV);
    else firstFromV = fromV;
    lastToV = toV;
  }
  pair(lastToV, firstFromV);
  v->edge_ = firstFromV;
  return v;
}

TopoMeshEdge* TopoMesh::subdivideFace(TopoMeshFace* face, TopoMeshVertex* from, TopoMeshVertex* to)
{
  TopoMeshEdge* ef = face->adjacent(from);
  TopoMeshEdge* et = face->adjacent(to);
  if (!ef || !et || from == to || ef->next_ == et || et->next_ == ef) return nullptr;
  TopoMeshFace* other = newFace();
  TopoMeshEdge* h = newEdge(from, face);
  TopoMeshEdge* ht = newEdge(to, other);
  pair(h, ht);
  TopoMeshEdge* beforeFrom = ef->prev_;
  TopoMeshEdge* beforeTo = et->prev_;
  link(beforeFrom, h);
  link(h, et);
  link(beforeTo, ht);
  link(ht, ef);
  for (TopoMeshEdge* e = ef; e != ht; e = e->next_) e->face_ = other;
  face->edge_ = h;
  other->edge_ = ht;
  return h;
}

bool TopoMesh::swapEdge(TopoMeshEdge* e)
{
  TopoMeshEdge* t = e ? e->twin_ : nullptr;
  if (!t || e->face_ == t->face_ || e->next_->next_->next_ != e || t->next_->next_->next_ != t)
    return false;
  // Faces (a, b, c) = e, e1, e2 and (b, a, d) = t, t1, t2 become (c, a, d)
  // and (d, b, c) with e = d->c and t = c->d.
  TopoMeshEdge *e1 = e->next_, *e2 = e1->next_, *t1 = t->next_, *t2 = t1->next_;
  TopoMeshVertex *a = e->origin_, *b = t->origin_, *c = e2->origin_, *d = t2->origin_;
  if (c == d) return false;
  TopoMeshFace *f1 = e->face_, *f2 = t->face_;
  e->origin_ = d;
  t->origin_ = c;
  link(e2, t1);
  link(t1, e);
  link(e, e2);
  link(t2, e1);
  link(e1, t);
  link(t, t2);
  t1->face_ = f1;
  e1->face_ = f2;
  f1->edge_ = e;
  f2->edge_ = t;
  a->edge_ = t1;
  b->edge_ = e1;
  return true;
}

bool TopoMesh::deleteEdge(TopoMeshEdge* e)
{
  TopoMeshEdge* t = e ? e->twin_ : nullptr;
  if (!t || e->face_ == t->face_) return false;
  TopoMeshFace *keep = e->face_, *gone = t->face_;
  for (TopoMeshEdge* x = t->next_; x != t; x = x->next_) x->face_ = keep;
  TopoMeshVertex *a = e->origin_, *b = t->origin_;
  if (a->edge_ == e) a->edge_ = t->next_;
  if (b->edge_ == t) b->edge_ = e->next_;
  link(e->prev_, t->next_);
  link(t->prev_, e->next_);
  keep->edge_ = e->prev_;
  freeEdge(e);
  freeEdge(t);
  freeFace(gone);
  return true;
}

void TopoMesh::deleteFace(TopoMeshFace* face)
{
  const EdgeList edges = faceEdges(face);
  // Corners that named a half-edge of this face take one leaving them in a
  // neighbouring face, found while the twins are still set.
  for (TopoMeshEdge* x : edges) {
    TopoMeshVertex* v = x->origin_;
    if (v->edge_ != x) continue;
    v->edge_ = x->prev_->twin_ ? x->prev_->twin_ : (x->twin_ ? x->twin_->next_ : nullptr);
  }
  for (TopoMeshEdge* x : edges)
    if (x->twin_) x->twin_->twin_ = nullptr;
  for (TopoMeshEdge* x : edges) freeEdge(x);
  freeFace(face);
}

namespace {

// Turning with the face orientation, and against it; null on the border.
TopoMeshEdge* turnForward(const TopoMeshEdge* e) { return e->prev()->twin(); }
TopoMeshEdge* turnBack(const TopoMeshEdge* e) { return e->twin() ? e->twin()->next() : nullptr; }

}  // namespace

TopoMeshEdge* TopoMesh::findEdge(const TopoMeshVertex* from, const TopoMeshVertex* to)
{
  if (!from || !to || !from->edge()) return nullptr;
  // Round the fan against the face orientation, which reads one half-edge
  // record (the twin) per step; on the border the rest of the fan lies the
  // other way round.
  TopoMeshEdge* const start = from->edge();
  TopoMeshEdge* e = start;
  for (const TopoMeshEdge* t = e->twin(); t; t = e->twin()) {
    if (t->origin() == to) return e;
    e = t->next();
    if (e == start) return nullptr;
  }
  if (e->destination() == to) return e;
  for (e = turnForward(start); e; e = turnForward(e))
    if (e->destination() == to) return e;
  return nullptr;
}

TopoMeshEdgeVertexIterator::TopoMeshEdgeVertexIterator(const TopoMeshVertex* v, bool reverse)
    : reverse_(reverse)
{
  TopoMeshEdge* e = v->edge();
  if (!e) return;
  // Rewind to the border (or once round) so that a border fan is listed whole.
  const TopoMeshEdge* start = e;
  for (;;) {
    TopoMeshEdge* back = reverse ? turnForward(e) : turnBack(e);
    if (!back || back == start) break;
    e = back;
  }
  first_ = current_ = e;
}

void TopoMeshEdgeVertexIterator::next() noexcept
{
  TopoMeshEdge* n = reverse_ ? turnBack(current_) : turnForward(current_);
  current_ = (n == first_) ? nullptr : n;
}

}  // namespace zeGeom
