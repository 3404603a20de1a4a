// The box pool: five free lists by dimension, chained through the storage
// of each box's min array.

#include "nurbs/core/box_record.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/startup.h"

#include <cstring>

namespace {

constexpr int kDims = 5;
constexpr int kMaxPerList = 660;

struct BoxPool {
  bool initialised = false;
  nu_mmbox* head[kDims] = {};
  int count[kDims] = {};
};

BoxPool pool;

// The link is copied as bytes because min is storage for doubles; memcpy avoids reading it through
// an incompatible pointer type.
nu_mmbox* nextOf(nu_mmbox* box)
{
  nu_mmbox* next;
  std::memcpy(&next, box->min, sizeof next);
  return next;
}

void setNext(nu_mmbox* box, nu_mmbox* next) { std::memcpy(box->min, &next, sizeof next); }

// Holds the hook lock for a scope, so early returns release it too.
struct Lock {
  Lock()
  {
    if (nu_lock) nu_lock();
  }
  ~Lock()
  {
    if (nu_unlock) nu_unlock();
  }
};

int releaseBoxPool()
{
  Lock lock;
  if (!pool.initialised) return 0;
  for (int dim = 0; dim < kDims; ++dim) {
    nu_mmbox* box = pool.head[dim];
    while (box) {
      // Read before the box is freed, since the link lives in the min array.
      nu_mmbox* next = nextOf(box);
      nu_db_mmbox(&box, dim);
      box = next;
    }
    pool.head[dim] = nullptr;
    pool.count[dim] = 0;
  }
  pool.initialised = false;
  return 0;
}

// Must run under the lock; it registers the release callback only when the pool is not already
// active.
void initialise()
{
  if (pool.initialised) return;
  std::memset(pool.head, 0, sizeof pool.head);
  std::memset(pool.count, 0, sizeof pool.count);
  pool.initialised = true;
  nu_ws_log(releaseBoxPool);
}

}  // namespace

nu_mmbox* nu_get_box(int dim)
{
  nu_mmbox* box = nullptr;
  if (nu_lock) {
    Lock lock;
    if (dim >= 0 && dim < kDims && pool.initialised && pool.head[dim]) {
      box = pool.head[dim];
      pool.head[dim] = nextOf(box);
      --pool.count[dim];
      box->min[0] = 0.0;
    }
  }
  // Covers an empty list, a dimension outside the pool and an absent lock hook. For dim <= 0 the
  // result stays null.
  if (!box) box = nu_bld_mmbox(dim);
  if (box) {
    // Resetting the first coordinate is enough to mark the box empty. On a reused box the others
    // keep old values, so callers must not rely on them.
    box->min[0] = 1.0;
    box->max[0] = -1.0;
  }
  return box;
}

void nu_ret_box(nu_mmbox** box, int dim)
{
  if (!box || !*box) return;
  if (!nu_lock) {
    nu_db_mmbox(box, dim);
    return;
  }
  // Stays held to the end of the function, including the plain free when the list is full.
  Lock lock;
  initialise();
  // A box of dimension 0 has no room for the chain link.
  if (dim >= 1 && dim < kDims && pool.count[dim] < kMaxPerList && (*box)->min && (*box)->max) {
    setNext(*box, pool.head[dim]);
    pool.head[dim] = *box;
    ++pool.count[dim];
    *box = nullptr;
    return;
  }
  nu_db_mmbox(box, dim);
}
