#pragma once
// In-place ascending heap sorts (not stable). O(n log n), no allocation.
// Fewer than two elements are left as they are.

void nu_heap_sort_d(double* values, int n);
void nu_heap_sort_i(int* values, int n);
// index receives 0 .. n-1 sorted by keys[index[i]]; keys stay untouched.
void nu_heap_sort_dk(const double* keys, int* index, int n);
void nu_heap_sort_ik(const int* keys, int* index, int n);
// Any collection addressed by position: greater(i, j) non-zero when element
// i is strictly greater than element j; swap(i, j) exchanges them.
void nu_heap_sort(void (*swap)(int, int), int (*greater)(int, int), int n);
void nu_heap_sort_dat(void (*swap)(int, int, void*), int (*greater)(int, int, void*), int n,
                      void* data);
