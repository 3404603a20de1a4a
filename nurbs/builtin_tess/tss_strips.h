#pragma once
// Triangle strips of a tessellation mesh. The strip sort reorders the
// mesh's polygon list into strips that run towards growing u, zig-zagging
// between lower and upper neighbours, ordered by their lowest v; only the
// list order, the first edge of each triangle's loop and the flags change.
//
// After sorting, the triangles of one strip carry consecutive flags k, k +
// 1, ..., k + n - 1 in list order and the next strip starts at k + n + 1
// (the first at 1). Within a strip a triangle's first loop edge is the one
// it shares with the previous triangle; the first triangle's second loop
// edge is the one it shares with the second; the n-th triangle (from 1)
// leads on through its loop edge 2 when n is even, 1 when n is odd.

#include "nurbs/builtin_tess/tss_mesh.h"

// Sorts the mesh into strips of at most max_len triangles (below 1 counts
// as 1), then joins single triangles onto the end of a neighbouring strip
// where the shared edge allows. Neighbours are twins that meet in uv at
// both ends and do not lie on a tedge. Returns the number of strips; 0 for
// an empty mesh; -1 (nothing changed) when a polygon is not a triangle.
// O(n²) in the number of triangles.
int nu_tss_tri_strip_sort(nu_tss_mesh* mesh, int max_len);
// With *first null, the strip that begins at the mesh's first polygon;
// otherwise the strip that follows *last (its first polygon flagged *last's
// flag + 2). Sets *first and *last to the strip's end polygons and returns
// its length; 0 (pointers unchanged) when there is no further strip.
int nu_tss_get_next_strip(const nu_tss_mesh* mesh, nu_tss_poly** first, nu_tss_poly** last);
