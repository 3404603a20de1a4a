// The Bezier spline pool: free lists by degree (0 to 32) and control-point
// width (0 to 4), chained through each spline's next link.

#include "nurbs/core/box_record.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"

namespace {

constexpr int kDegrees = 33;
constexpr int kWidths = 5;
constexpr int kMaxPerList = 10;

// The flag tells whether the release callback is registered for the lists now held; the counts
// mirror the list lengths and enforce the cap.
struct BezierPool {
  bool initialised = false;
  nu_spline* head[kDegrees][kWidths] = {};
  int count[kDegrees][kWidths] = {};
};

BezierPool pool;

void lock()
{
  if (nu_lock) nu_lock();
}

void unlock()
{
  if (nu_unlock) nu_unlock();
}

// Degree 0 is refused, so row 0 of both tables stays empty.
bool poolable(int degree, int width) { return degree >= 1 && degree < kDegrees && width >= 0 && width < kWidths; }

int releaseBezierPool()
{
  lock();
  if (!pool.initialised) {
    unlock();
    return 0;
  }
  for (int m = 0; m < kDegrees; ++m)
    for (int w = 0; w < kWidths; ++w) {
      nu_spline* bs = pool.head[m][w];
      while (bs) {
        nu_spline* next = bs->next;
        // The successor is saved first, then the spline is linked to itself so that the delete
        // sees a lone spline and not the rest of the list.
        bs->next = bs->prev = bs;
        nu_db_bs(&bs);
        bs = next;
      }
      pool.head[m][w] = nullptr;
      pool.count[m][w] = 0;
    }
  pool.initialised = false;
  unlock();
  return 0;
}

// Call with the lock held. The callback is registered once per filling of the pool, and again
// after a release has cleared the flag.
void initialise()
{
  if (pool.initialised) return;
  pool = BezierPool{};
  pool.initialised = true;
  nu_ws_log(releaseBezierPool);
}

void setEndKnots(nu_spline* bs)
{
  if (!bs->node0 || !bs->noden) return;
  *bs->node0->t = 0.0;
  if (bs->m > 0) *bs->noden->t = 1.0;
  bs->node = bs->node0;
}

}  // namespace

nu_spline* nu_Bez_get(int degree, int rat, int ctype, int dim)
{
  // A rational spline stores a weight with each point: dim 3 gives width 4 and can be pooled, dim
  // 4 gives width 5 and is built afresh.
  int width = dim + (rat ? 1 : 0);
  nu_spline* bs = nullptr;
  if (nu_lock && poolable(degree, width)) {
    lock();
    if (pool.initialised && pool.head[degree][width]) {
      bs = pool.head[degree][width];
      pool.head[degree][width] = bs->next;
      --pool.count[degree][width];
    }
    unlock();
  }
  if (bs) {
    bs->next = bs->prev = bs;
    bs->rat = rat;
    bs->dim = dim;
    bs->ctype = ctype;
    bs->box = nu_get_box(dim);
    bs->sub = nullptr;
  } else {
    bs = nu_bld_bs_Bez(dim, ctype, degree, rat, 0);
  }
  setEndKnots(bs);
  return bs;
}

void nu_Bez_ret(nu_spline** bs)
{
  if (!bs || !*bs) return;
  nu_spline* s = *bs;
  int width = nu_bs_width(s);
  if (nu_lock && poolable(s->m, width)) {
    lock();
    initialise();
    // A full list falls through to an ordinary delete below.
    if (pool.count[s->m][width] < kMaxPerList) {
      nu_sub_str_clr(&s->sub);
      nu_mmbox* box = s->box;
      int dim = s->dim;
      s->box = nullptr;
      // The parked spline describes its storage by width alone: dim 3 with weights becomes dim 4,
      // rat 0. nu_Bez_get restores the real values.
      s->dim = width;
      s->rat = 0;
      s->ctype = 0;
      s->form = 0;
      s->prev = nullptr;
      s->next = pool.head[s->m][width];
      pool.head[s->m][width] = s;
      ++pool.count[s->m][width];
      unlock();
      // Done after unlocking because nu_ret_box takes the same lock itself. It needs the dimension
      // saved before dim was overwritten.
      nu_ret_box(&box, dim);
      *bs = nullptr;
      return;
    }
    unlock();
  }
  s->next = s->prev = s;
  nu_db_bs(bs);
}
