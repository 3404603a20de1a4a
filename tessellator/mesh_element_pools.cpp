// The five element pools of the tessellation mesh, made when the library is
// loaded in the order edge, face, vertex, UV vertex, normal and destroyed in
// the reverse order at unload.
#include "tessellator/mesh_elements.h"

#include "platform/basekit/block_allocator.h"
#include "platform/basekit/thread_mutex.h"

#include <new>

namespace zeTess {

namespace {

// Fixed-size blocks for one element class behind a mutex, so elements can be made and deleted from
// several threads.
struct tessMeshElementPool {
  explicit tessMeshElementPool(std::size_t size) : allocator(size, 100), mutex(true) {}

  void* allocate()
  {
    zeThread::MutexOp op(mutex, true);
    void* p = allocator.alloc();
    // A class operator new that may throw must not return null, so an exhausted allocator is
    // turned into the standard exception.
    if (!p) throw std::bad_alloc();
    return p;
  }

  void release(void* p, std::size_t size, std::size_t classSize)
  {
    // Objects of a derived class have another size and came from the global heap, so they must go
    // back there; the block allocator would take them for its own.
    if (size != classSize) {
      ::operator delete(p);
      return;
    }
    zeThread::MutexOp op(mutex, true);
    allocator.free(p);
  }

  ze::BlockAllocator allocator;
  zeThread::Mutex mutex;
};

tessMeshElementPool edgePool(sizeof(tessMeshEdge));
tessMeshElementPool facePool(sizeof(tessMeshFace));
tessMeshElementPool vertexPool(sizeof(tessMeshVertex));
tessMeshElementPool uvPool(sizeof(tessMeshVertexUV));
tessMeshElementPool normalPool(sizeof(tessMeshVertexNormal));

}  // namespace

// The size test in operator new and the one in release have to stay matched, as together they
// decide which heap owns an object.
#define ZE_TESS_POOL_OPERATORS(Class, pool)                                                             \
  void* Class::operator new(std::size_t size)                                                         \
  {                                                                                                   \
    return size == sizeof(Class) ? pool.allocate() : ::operator new(size);                        \
  }                                                                                                   \
  void Class::operator delete(void* p, std::size_t size) { pool.release(p, size, sizeof(Class)); }  \
  std::size_t Class::numAllocated() { return pool.allocator.numAllocated(); }

ZE_TESS_POOL_OPERATORS(tessMeshEdge, edgePool)
ZE_TESS_POOL_OPERATORS(tessMeshFace, facePool)
ZE_TESS_POOL_OPERATORS(tessMeshVertex, vertexPool)
ZE_TESS_POOL_OPERATORS(tessMeshVertexUV, uvPool)
ZE_TESS_POOL_OPERATORS(tessMeshVertexNormal, normalPool)

#undef ZE_TESS_POOL_OPERATORS

}  // namespace zeTess
