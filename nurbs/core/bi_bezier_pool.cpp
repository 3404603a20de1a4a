// The bi-Bezier surface pool: free lists by u degree, v degree (0 to 32)
// and control-point width (0 to 4), chained through each surface's box
// field.

#include "nurbs/core/box_record.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/surface.h"

namespace {

constexpr int kDegrees = 33;
constexpr int kWidths = 5;
constexpr int kMaxPerList = 10;

// A list exists for each pair of degrees and width, 33 x 33 x 5 = 5445 in all, each capped
// separately.
struct BiBezierPool {
  bool initialised = false;
  nu_surface* head[kDegrees][kDegrees][kWidths] = {};
  int count[kDegrees][kDegrees][kWidths] = {};
};

BiBezierPool pool;

void lock()
{
  if (nu_lock) nu_lock();
}

void unlock()
{
  if (nu_unlock) nu_unlock();
}

// Both degrees must be 1 to 32; a surface failing on either one bypasses the pool on the way in
// and out.
bool poolable(int mu, int mv, int width)
{
  return mu >= 1 && mu < kDegrees && mv >= 1 && mv < kDegrees && width >= 0 && width < kWidths;
}

// Drops the heads without freeing anything, so the lists must already be empty or not yet in use.
// Callers hold the lock.
void clearPool()
{
  for (auto& plane : pool.head)
    for (auto& line : plane)
      for (nu_surface*& head : line) head = nullptr;
  for (auto& plane : pool.count)
    for (auto& line : plane)
      for (int& count : line) count = 0;
}

// While a surface is parked its box field holds the next surface, not a box. It must not be read
// as a box until the field has been replaced.
nu_surface* nextOf(nu_surface* s) { return reinterpret_cast<nu_surface*>(s->box); }

int releaseBiBezierPool()
{
  lock();
  if (!pool.initialised) {
    unlock();
    return 0;
  }
  for (auto& plane : pool.head)
    for (auto& line : plane)
      for (nu_surface*& head : line) {
        while (head) {
          nu_surface* s = head;
          head = nextOf(s);
          // The link is removed before the delete, which would otherwise find a surface where it
          // expects a box.
          s->box = nullptr;
          nu_db_srf(&s);
        }
      }
  clearPool();
  pool.initialised = false;
  unlock();
  return 0;
}

}  // namespace

nu_surface* nu_get_bi_Bez(int mu, int mv, int ratu, int ratv, int dim)
{
  // The two rational flags share one weight: dim 3 gives width 4 whether one or both are set.
  const int width = dim + (ratu || ratv ? 1 : 0);
  nu_surface* s = nullptr;
  if (nu_lock && poolable(mu, mv, width)) {
    lock();
    nu_surface*& head = pool.head[mu][mv][width];
    if (pool.initialised && head) {
      s = head;
      head = nextOf(s);
      --pool.count[mu][mv][width];
    }
    unlock();
  }
  if (s) {
    // Overwrites the chain link, which was read when the surface was unhooked. The box is sized by
    // dim, without the weight.
    s->box = nu_get_box(dim);
    s->ratu = ratu;
    s->ratv = ratv;
    s->dim = dim;
    s->sub = nullptr;
  } else {
    s = nu_bld_srf_Bez(dim, 0, mu, mv, ratu, ratv, 0, 0);
    if (!s) return nullptr;
  }
  *s->node0->u = 0.0;
  *s->node0->v = 0.0;
  *s->noden->u = 1.0;
  *s->noden->v = 1.0;
  s->node = s->node0;
  return s;
}

void nu_ret_bi_Bez(nu_surface** srf)
{
  if (!srf || !*srf) return;
  nu_surface* s = *srf;
  const int width = nu_srf_width(s);
  if (nu_lock && poolable(s->mu, s->mv, width)) {
    lock();
    if (!pool.initialised) {
      clearPool();
      pool.initialised = true;
      nu_ws_log(releaseBiBezierPool);
    }
    nu_surface*& head = pool.head[s->mu][s->mv][width];
    int& count = pool.count[s->mu][s->mv][width];
    if (count < kMaxPerList) {
      nu_sub_str_clr(&s->sub);
      nu_mmbox* box = s->box;
      const int dim = s->dim;
      // The real box was saved above, since its field now becomes the link to the old head.
      s->box = reinterpret_cast<nu_mmbox*>(head);
      // Width stands in for dim while both rational flags are 0, so the parked record still states
      // its full point width.
      s->dim = width;
      s->ratu = s->ratv = 0;
      s->stype = 0;
      s->formu = s->formv = 0;
      s->poleu = s->polev = 0;
      head = s;
      ++count;
      unlock();
      // Waits until the lock is released, because the box pool locks through the same hook.
      nu_ret_box(&box, dim);
      *srf = nullptr;
      return;
    }
    unlock();
  }
  // Reached when there is no lock hook, a degree or width is out of range, or the list is full.
  nu_db_srf(srf);
}
