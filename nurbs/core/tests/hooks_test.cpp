/*
 * Tests the services the kernel shares: progress ticks, the error and lock hooks, scratch memory,
 * the box and Bezier pools, lists of attached data, and heap sorting. Much of this is process-wide
 * state, so tests install a hook, use it and put the earlier state back. Whether a returned object
 * was pooled or destroyed is read from the test allocator's set of live blocks, taken before and
 * after the return.
 */
#include "nurbs/core/box_record.h"
#include "nurbs/core/heap_sort.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/sub_structures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using nurbs_test::allocations;
using HooksTest = nurbs_test::KernelTest;

// Every call of the tick hook in order, as (step, total).
std::vector<std::pair<int, int>> ticks;
// The step at which recordTick asks to stop; -1 matches no step.
int stopAt = -1;
int recordTick(int step, int total)
{
  ticks.emplace_back(step, total);
  return step == stopAt ? 1 : 0;
}

TEST_F(HooksTest, ProgressRuns)
{
  ticks.clear();
  stopAt = -1;
  // With no hook registered a run still begins with 0, and each step says 1, to go on.
  nu_register_tick_function(nullptr);
  EXPECT_EQ(nu_tick_begin(6188, 12), 0);
  EXPECT_EQ(nu_tick_step(6188), 1);

  nu_register_tick_function(recordTick);
  // A zero id or a zero total is refused, and the hook is not called: the expected list below has
  // no entry for either.
  EXPECT_EQ(nu_tick_begin(0, 12), -1);
  EXPECT_EQ(nu_tick_begin(5, 0), -1);
  EXPECT_EQ(nu_tick_begin(6188, 12), 0);
  EXPECT_EQ(nu_tick_step(6188), 1);
  EXPECT_EQ(nu_tick_step(0), 1);  // polls without counting
  EXPECT_EQ(nu_tick_step(6188), 1);
  nu_tick_end(6188);
  // In order: begin (0, 12), first step (1, 12), the poll with id 0 repeating (1, 12), second step
  // (2, 12), and the end as (0, 0).
  EXPECT_EQ(ticks, (std::vector<std::pair<int, int>>{{0, 12}, {1, 12}, {1, 12}, {2, 12}, {0, 0}}));

  // A nested run cancels the outer one's ticks.
  ticks.clear();
  EXPECT_EQ(nu_tick_begin(7, 3), 0);
  EXPECT_EQ(nu_tick_begin(8, 3), 0);
  EXPECT_EQ(nu_tick_step(7), 1);
  // One tick for all three calls: after run 8 has begun, a step of run 7 still answers 1 but no
  // longer reaches the hook.
  EXPECT_EQ(ticks.size(), 1u);

  // The hook asks to stop: the step says so and the run ends.
  ticks.clear();
  // Step 1 goes on. At step 2 the hook returns 1, so nu_tick_step gives 0. The run is then over,
  // and a further step answers 1 as it does without a run.
  stopAt = 2;
  EXPECT_EQ(nu_tick_begin(9, 4), 0);
  EXPECT_EQ(nu_tick_step(9), 1);
  EXPECT_EQ(nu_tick_step(9), 0);
  EXPECT_EQ(nu_tick_step(9), 1);
  nu_register_tick_function(nullptr);
}

TEST_F(HooksTest, ErrorDefaultStoresTheRoutineCode)
{
  int status = 0;
  EXPECT_EQ(nu_error_default(6189, 3, 904, 2, &status), 6189);
  EXPECT_EQ(status, 6189);
  // A code of 0 is turned into 1, so both the result and the status are non-zero whenever the
  // error routine has run.
  EXPECT_EQ(nu_error_default(0, 3, 904, 2, &status), 1);
  EXPECT_EQ(status, 1);
}

TEST_F(HooksTest, HookInstallersFallBackToDefaults)
{
  // The hooks work only as a pair: with the lock missing, the given unlock is dropped too and both
  // pointers are null.
  EXPECT_EQ(nu_lock_init_func(nullptr, nurbs_test::countUnlock), nullptr);
  EXPECT_EQ(nu_lock, nullptr);
  EXPECT_EQ(nu_unlock, nullptr);
  // Puts the counting pair back, since the hooks outlive this call.
  EXPECT_EQ(nu_lock_init_func(nurbs_test::countLock, nurbs_test::countUnlock),
            nurbs_test::countUnlock);
  nu_dal_mem(nullptr, 8);  // nothing to release
  void* none = nullptr;
  nu_dal_mem(&none, 8);
  EXPECT_EQ(nu_al_dbl(0), nullptr);
  EXPECT_EQ(nu_check_abort(), 0);
}

TEST_F(HooksTest, ScratchChainReleasesEverything)
{
  void* head = nullptr;
  for (int i = 1; i <= 3; ++i) {
    auto* block = static_cast<char*>(nu_alloca(&head, 70000 * i));
    // Touches the last byte, so a block shorter than asked for would be caught under the
    // sanitizer. The sizes grow from 70000 to 210000 bytes, and all the blocks hang on the one
    // head.
    block[70000 * i - 1] = 1;
  }
  nu_alloca_end(&head);
  EXPECT_EQ(head, nullptr);  // leaks would show under the sanitizer run
}

TEST_F(HooksTest, BoxPoolRecyclesUpToItsLimit)
{
  nu_mmbox* box = nu_get_box(3);
  // A box is empty when its minimum lies above its maximum, here 1 and -1.
  EXPECT_EQ(box->min[0], 1.0);
  EXPECT_EQ(box->max[0], -1.0);
  nu_mmbox* kept = box;
  // Made non-empty on purpose: the next nu_get_box must hand out the same record, reset to empty.
  box->min[0] = 0.0;
  box->max[0] = 5.0;
  nu_ret_box(&box, 3);
  EXPECT_EQ(box, nullptr);
  box = nu_get_box(3);
  EXPECT_EQ(box, kept);  // the same record, empty again
  EXPECT_EQ(box->min[0], 1.0);
  EXPECT_EQ(box->max[0], -1.0);
  nu_ret_box(&box, 3);

  // 660 boxes are kept; the 661st given back is destroyed.
  std::vector<nu_mmbox*> boxes(661);
  for (auto& b : boxes) b = nu_get_box(3);
  // Taken while all 661 boxes are out. The pool is then empty, as the first of these requests used
  // up the box returned above, so 660 returns fit and free nothing.
  std::size_t liveBefore = allocations().live.size();
  for (int i = 0; i < 660; ++i) nu_ret_box(&boxes[i], 3);
  EXPECT_EQ(allocations().live.size(), liveBefore);  // all kept
  nu_ret_box(&boxes[660], 3);
  EXPECT_EQ(boxes[660], nullptr);
  EXPECT_EQ(allocations().live.size(), liveBefore - 3);  // record and two corners
  // The pool's release runs from nu_cleanup (the fixture checks nothing is left).
}

TEST_F(HooksTest, WithoutLockHooksBoxesAreBuiltAndDestroyed)
{
  nu_lock_init_func(nullptr, nullptr);
  nu_mmbox* box = nu_get_box(2);
  nu_ret_box(&box, 2);
  EXPECT_EQ(box, nullptr);
  // Without locks the pool is bypassed: the returned box is freed at once and nothing stays live.
  EXPECT_TRUE(allocations().live.empty());
  box = nu_get_box(2);
  EXPECT_NE(box, nullptr);
  nu_ret_box(&box, 2);
  EXPECT_EQ(nu_bld_mmbox(0), nullptr);
  // Later code in this process expects the counting hooks again.
  nu_lock_init_func(nurbs_test::countLock, nurbs_test::countUnlock);
}

void* block(int bytes) { return nu_al_mem(bytes); }

int destroyedKind40 = 0;
// A destroyer owns the data it is given and must free it; the count shows when the list called it.
void destroyKind40(void** data, int size)
{
  ++destroyedKind40;
  nu_dal_mem(data, size);
}

// The last argument decides what happens if the kind is already in the list: mode 1 keeps the old
// data, mode 2 replaces it. A result of 1 means the list has taken the data; with 0 it still
// belongs to the caller.
TEST_F(HooksTest, SubStructureModes)
{
  nu__sub_str_set_destroyer(40, destroyKind40);
  destroyedKind40 = 0;
  nu_sub_str* head = nullptr;
  void* first = block(16);
  EXPECT_EQ(nu_sub_str_add(&head, first, 40, 16, 0), 1);

  void* second = block(16);
  EXPECT_EQ(nu_sub_str_add(&head, second, 40, 16, 1), 0);  // mode 1 keeps the old data
  EXPECT_EQ(nu_sub_str_get(&head, 40), first);
  // The list refused this block, so the test has to free it.
  nu_dal_mem(&second, 16);

  void* plain = block(24);
  EXPECT_EQ(nu_sub_str_add(&head, plain, 7, 24, 3), 1);
  EXPECT_EQ(head->kind, 7);  // newest first

  void* replacement = block(16);
  EXPECT_EQ(nu_sub_str_add(&head, replacement, 40, 16, 2), 1);  // old data destroyed
  EXPECT_EQ(destroyedKind40, 1);
  EXPECT_EQ(nu_sub_str_get(&head, 40), replacement);

  // Removal hands the data back without destroying it, so the caller frees it below. Removing the
  // same kind again gives null.
  void* removed = nu_sub_str_rem(&head, 7);
  EXPECT_EQ(removed, plain);
  EXPECT_EQ(nu_sub_str_get(&head, 7), nullptr);
  EXPECT_EQ(nu_sub_str_rem(&head, 7), nullptr);
  nu_dal_mem(&removed, 24);

  nu_sub_str_clr(&head);
  EXPECT_EQ(head, nullptr);
  // One call came from the replacement and one from clearing the list.
  EXPECT_EQ(destroyedKind40, 2);
  // The destroyer table is global too, so the entry for this kind is taken out again.
  nu__sub_str_set_destroyer(40, nullptr);
}

// The general sort sees only positions, through its swap and greater callbacks, so the values must
// sit where both can reach them.
std::vector<int> items;
void swapItems(int i, int j) { std::swap(items[i], items[j]); }
int greaterItem(int i, int j) { return items[i] > items[j]; }

TEST(HeapSort, SortsValuesAndIndices)
{
  const double keys[3] = {3, 1, 2};
  int index[3];
  nu_heap_sort_dk(keys, index, 3);
  // index[k] is the position of the k-th smallest key: 1 is at position 1, 2 at position 2, 3 at
  // position 0. The keys themselves are not moved.
  EXPECT_EQ(std::vector<int>(index, index + 3), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(keys[0], 3);

  std::vector<double> d = {5, -1, 3, 3, 0, 9, -7, 2};
  nu_heap_sort_d(d.data(), static_cast<int>(d.size()));
  EXPECT_EQ(d, (std::vector<double>{-7, -1, 0, 2, 3, 3, 5, 9}));

  const int ikeys[5] = {4, 4, 1, 0, 2};
  int iindex[5];
  nu_heap_sort_ik(ikeys, iindex, 5);
  // The key 4 occurs twice and the order of equal keys is not fixed, so only the rising order is
  // checked, not the exact indices.
  for (int i = 1; i < 5; ++i) EXPECT_LE(ikeys[iindex[i - 1]], ikeys[iindex[i]]);

  items = {3, 8, 1, 1, 6};
  nu_heap_sort(swapItems, greaterItem, 5);
  EXPECT_EQ(items, (std::vector<int>{1, 1, 3, 6, 8}));

  int single = 4;
  nu_heap_sort_i(&single, 1);
  // Length 0 is allowed with a null array, and a single value is left as it is.
  nu_heap_sort_i(nullptr, 0);
  EXPECT_EQ(single, 4);
}

}  // namespace

namespace {

TEST_F(HooksTest, BezierPoolRecyclesSplines)
{
  nu_spline* bs = nu_Bez_get(3, 0, 0, 3);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(*bs->node0->t, 0.0);
  EXPECT_EQ(*bs->noden->t, 1.0);
  // Compares pointers, not values: the node before node0 shares its knot, so a write through one
  // is seen through both.
  EXPECT_EQ(bs->node0->prev->t, bs->node0->t);
  nu_spline* kept = bs;
  *bs->node0->t = 5.0;
  // The knot was just overwritten with 5, so the next request shows that a recycled spline gets
  // its knots reset.
  nu_Bez_ret(&bs);
  EXPECT_EQ(bs, nullptr);
  bs = nu_Bez_get(3, 0, 0, 3);
  EXPECT_EQ(bs, kept);  // the same record, knots reset, a fresh empty box
  EXPECT_EQ(*bs->node0->t, 0.0);
  ASSERT_NE(bs->box, nullptr);
  EXPECT_EQ(bs->box->min[0], 1.0);
  EXPECT_EQ(bs->box->max[0], -1.0);
  // Linked to itself, the spline is a list of its own with no neighbours.
  EXPECT_EQ(bs->next, bs);
  nu_Bez_ret(&bs);

  // A rational spline of width 5 is destroyed; an 11th of one kind too.
  nu_spline* wide = nu_Bez_get(2, -1, 0, 4);
  // Counted while the spline is still out: a smaller number afterwards means its blocks were freed
  // and not pooled.
  std::size_t live = allocations().live.size();
  nu_Bez_ret(&wide);
  EXPECT_EQ(wide, nullptr);
  EXPECT_LT(allocations().live.size(), live);
  std::vector<nu_spline*> many(11);
  for (auto& s : many) s = nu_Bez_get(2, 1, 0, 2);
  for (int i = 0; i < 10; ++i) nu_Bez_ret(&many[static_cast<std::size_t>(i)]);
  // Read again after ten returns, so the drop checked below comes from the eleventh alone.
  live = allocations().live.size();
  nu_Bez_ret(&many[10]);
  EXPECT_EQ(many[10], nullptr);
  EXPECT_LT(allocations().live.size(), live);
  // nu_cleanup releases the pool (the fixture checks nothing is left).
}

}  // namespace
