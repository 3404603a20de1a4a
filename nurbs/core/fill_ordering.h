#pragma once
// A fill-reducing order of the unknowns for sparse elimination: the
// multiple minimum degree ordering (George and Liu, "The evolution of the
// minimum degree ordering algorithm", SIAM Review 31, 1989) of the graph of
// A + Aᵀ, from boost's graph library.

#include <vector>

// The new position of each of the n unknowns (result[old] = new, a
// permutation of 0 .. n - 1), from the pattern of a square matrix given as
// the column indices of row i's entries at columns[rowStart[i] ..
// rowStart[i + 1]) (rowStart holds n + 1 offsets). The diagonal, columns
// outside 0 .. n - 1 and repeated entries are ignored; the pattern need not
// be symmetric. Empty for n <= 0. Cost: about O(entries · log n) time and
// O(entries) memory in practice; throws only std::bad_alloc.
std::vector<int> nu__fill_reducing_order(int n, const std::vector<int>& rowStart, const std::vector<int>& columns);
