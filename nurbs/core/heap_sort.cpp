// Heap sort with the classic array heap (children of i at 2i+1 and 2i+2).
// Sifting takes the right child only when strictly greater than the left,
// and swaps only with a child strictly greater than the parent.

#include "nurbs/core/heap_sort.h"

#include <utility>

namespace {

// Precondition: both subtrees of root are already heaps, so only the path followed down from root
// can be out of order. The walk ends at a leaf or at the first parent that no child exceeds.
template <class Greater, class Swap>
void siftDown(int root, int size, Greater greater, Swap swap)
{
  for (;;) {
    int child = 2 * root + 1;
    if (child >= size) return;
    // The last parent may have a left child only, so the right one is compared only when it lies
    // inside size.
    if (child + 1 < size && greater(child + 1, child)) ++child;
    if (!greater(child, root)) return;
    swap(root, child);
    root = child;
  }
}

template <class Greater, class Swap>
void heapSort(int n, Greater greater, Swap swap)
{
  if (n < 2) return;
  // (n - 2) / 2 is the last position with a child: for n = 5 it is 1, with children 3 and 4. Going
  // down to 0 meets the precondition of siftDown at every step.
  for (int i = (n - 2) / 2; i >= 0; --i) siftDown(i, n, greater, swap);
  for (int size = n; size > 1; --size) {
    // The largest remaining element moves to its final place, and the shrinking size keeps later
    // sifts from touching it.
    swap(0, size - 1);
    siftDown(0, size - 1, greater, swap);
  }
}

template <class T>
void sortValues(T* values, int n)
{
  heapSort(
      n, [values](int i, int j) { return values[i] > values[j]; },
      [values](int i, int j) { std::swap(values[i], values[j]); });
}

template <class T>
void sortIndex(const T* keys, int* index, int n)
{
  for (int i = 0; i < n; ++i) index[i] = i;
  // Only the index entries move, so the comparison has to look keys up through the entry now at
  // each position.
  heapSort(
      n, [keys, index](int i, int j) { return keys[index[i]] > keys[index[j]]; },
      [index](int i, int j) { std::swap(index[i], index[j]); });
}

}  // namespace

void nu_heap_sort_d(double* values, int n) { sortValues(values, n); }
void nu_heap_sort_i(int* values, int n) { sortValues(values, n); }
void nu_heap_sort_dk(const double* keys, int* index, int n) { sortIndex(keys, index, n); }
void nu_heap_sort_ik(const int* keys, int* index, int n) { sortIndex(keys, index, n); }

void nu_heap_sort(void (*swap)(int, int), int (*greater)(int, int), int n)
{
  heapSort(
      n, [greater](int i, int j) { return greater(i, j) != 0; },
      [swap](int i, int j) { swap(i, j); });
}

void nu_heap_sort_dat(void (*swap)(int, int, void*), int (*greater)(int, int, void*), int n,
                      void* data)
{
  heapSort(
      n, [greater, data](int i, int j) { return greater(i, j, data) != 0; },
      [swap, data](int i, int j) { swap(i, j, data); });
}
