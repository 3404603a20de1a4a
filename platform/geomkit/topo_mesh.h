#pragma once
// zeGeom::TopoMesh: a half-edge mesh of polygon faces.
//
// A vertex holds its point and one outgoing half-edge; a half-edge its origin,
// next and previous half-edges around its face, its twin (null on the mesh
// border) and its face; a face one of its half-edges. Vertices and faces are
// kept in lists (firstVertex()/next, firstFace()/next) in order of creation.
// Elements are pooled and owned by the mesh; destroying the mesh frees them.
// Handles stay valid until the element is removed by an operation below.
//
// The operations keep the mesh consistent; their preconditions (stated per
// call) are asserted and answered with null or false where a caller could
// reach them with bad topology. The mesh is topological: nothing here looks
// at the points. numEdges() counts half-edges. Every element carries a free
// integer tag for its user. Not thread safe.

#include "platform/basekit/linear/point.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace zeGeom {

class TopoMesh;
class TopoMeshEdge;
class TopoMeshFace;

class TopoMeshVertex {
public:
  const zeLinear::Point& point() const noexcept { return point_; }
  // One outgoing half-edge, null for an isolated vertex.
  TopoMeshEdge* edge() const noexcept { return edge_; }
  TopoMeshVertex* next() const noexcept { return next_; }
  // A free integer for the mesh's user; 0 when made.
  int tag() const noexcept { return tag_; }
  void setTag(int t) noexcept { tag_ = t; }

private:
  friend class TopoMesh;
  int tag_ = 0;
  zeLinear::Point point_;
  TopoMeshEdge* edge_ = nullptr;
  TopoMeshVertex *next_ = nullptr, *prev_ = nullptr;
};

class TopoMeshEdge {
public:
  TopoMeshVertex* origin() const noexcept { return origin_; }
  TopoMeshVertex* destination() const noexcept { return next_->origin_; }
  TopoMeshEdge* next() const noexcept { return next_; }
  TopoMeshEdge* prev() const noexcept { return prev_; }
  TopoMeshEdge* twin() const noexcept { return twin_; }
  TopoMeshFace* face() const noexcept { return face_; }
  // A free integer for the mesh's user; 0 when made (kept through swapEdge).
  int tag() const noexcept { return tag_; }
  void setTag(int t) noexcept { tag_ = t; }

private:
  friend class TopoMesh;
  int tag_ = 0;
  TopoMeshVertex* origin_ = nullptr;
  TopoMeshEdge *next_ = nullptr, *prev_ = nullptr, *twin_ = nullptr;
  TopoMeshFace* face_ = nullptr;
};

class TopoMeshFace {
public:
  TopoMeshEdge* edge() const noexcept { return edge_; }
  TopoMeshFace* next() const noexcept { return next_; }
  int numVertices() const noexcept;
  // The face's half-edge leaving v, or null when v is not a corner.
  TopoMeshEdge* adjacent(const TopoMeshVertex* v) const noexcept;
  // A free integer for the mesh's user; 0 when made.
  int tag() const noexcept { return tag_; }
  void setTag(int t) noexcept { tag_ = t; }

private:
  friend class TopoMesh;
  int tag_ = 0;
  TopoMeshEdge* edge_ = nullptr;
  TopoMeshFace *next_ = nullptr, *prev_ = nullptr;
};

class TopoMesh {
public:
  TopoMesh();
  TopoMesh(const TopoMesh&) = delete;
  TopoMesh& operator=(const TopoMesh&) = delete;
  virtual ~TopoMesh();

  TopoMeshVertex* allocVertex(const zeLinear::Point& p);
  // A face with half-edges a->b, b->c, c->a; twinned with existing border
  // half-edges running the other way.
  TopoMeshFace* allocTriangle(TopoMeshVertex* a, TopoMeshVertex* b, TopoMeshVertex* c);

  // A new vertex at p joined to every corner of the face: a k-gon becomes k
  // triangles of the same orientation. Returns the new vertex.
  TopoMeshVertex* subdivideFace(TopoMeshFace* face, const zeLinear::Point& p);
  // Splits the face by a new half-edge from -> to (two distinct, non-adjacent
  // corners). The half-edge lies in the part whose border runs on from `to`
  // back to `from` (it keeps the old face); its twin in the other, new face.
  // Null when the corners are not both on the face, equal or adjacent.
  TopoMeshEdge* subdivideFace(TopoMeshFace* face, TopoMeshVertex* from, TopoMeshVertex* to);
  // Replaces the diagonal shared by two triangles by the other diagonal; the
  // record then runs from the twin's opposite corner to the edge's opposite
  // corner. False (nothing changed) when the edge has no twin or a side is
  // not a triangle.
  bool swapEdge(TopoMeshEdge* e);
  // Removes the edge and its twin, merging the two faces into the face of e.
  // False when e has no twin or both sides are one face.
  bool deleteEdge(TopoMeshEdge* e);
  // Removes the face and its half-edges; neighbours become border.
  void deleteFace(TopoMeshFace* face);

  // The half-edge from -> to, or null.
  static TopoMeshEdge* findEdge(const TopoMeshVertex* from, const TopoMeshVertex* to);

  std::size_t numFaces() const noexcept { return numFaces_; }
  std::size_t numEdges() const noexcept { return numEdges_; }
  std::size_t numVertices() const noexcept { return numVertices_; }
  TopoMeshFace* firstFace() const noexcept { return firstFace_; }
  TopoMeshVertex* firstVertex() const noexcept { return firstVertex_; }

private:
  TopoMeshEdge* newEdge(TopoMeshVertex* origin, TopoMeshFace* face);
  TopoMeshFace* newFace();
  void freeEdge(TopoMeshEdge* e);
  void freeFace(TopoMeshFace* f);
  static void link(TopoMeshEdge* a, TopoMeshEdge* b) noexcept;
  static void pair(TopoMeshEdge* a, TopoMeshEdge* b) noexcept;

  template <class T>
  struct Pool {
    std::vector<std::unique_ptr<T[]>> blocks;
    std::size_t used = 0;  // in the last block
    std::vector<T*> freeList;
    T* alloc();
    void release(T* t) { freeList.push_back(t); }
  };
  Pool<TopoMeshVertex> vertexPool_;
  Pool<TopoMeshEdge> edgePool_;
  Pool<TopoMeshFace> facePool_;

  TopoMeshVertex *firstVertex_ = nullptr, *lastVertex_ = nullptr;
  TopoMeshFace *firstFace_ = nullptr, *lastFace_ = nullptr;
  std::size_t numFaces_ = 0, numEdges_ = 0, numVertices_ = 0;
};

// The half-edges leaving a vertex, turning with the face orientation
// (counter-clockwise for counter-clockwise faces); on the border it starts
// at the outgoing half-edge that has no face before it.
class TopoMeshEdgeVertexIterator {
public:
  TopoMeshEdgeVertexIterator(const TopoMeshVertex* v, bool reverse = false);
  TopoMeshEdge* current() const noexcept { return current_; }
  bool done() const noexcept { return current_ == nullptr; }
  void next() noexcept;

private:
  TopoMeshEdge *first_ = nullptr, *current_ = nullptr;
  bool reverse_ = false;
};

}  // namespace zeGeom
