#pragma once
// Where a surface point stands in a bi-span cell, as used by the walk of a
// 3-D spline through the cells: per parameter direction, on the low side,
// on the high side or inside. Pure arithmetic, any thread.

// The position codes of (u, v) in the cell [ua, ub] x [va, vb] (cell:
// ua, ub, va, vb). onSide[k] tells whether the point already counts as on
// a side by distance (k: 0 the u = ua side, 1 u = ub, 2 v = va, 3 v = vb);
// the ua side wins over ub and va over vb. codes[0] (u) and codes[1] (v):
// -2 on the low side, 2 on the high side, else 0. When neither direction
// has a side, the side within a tenth of the cell's width (per direction)
// is taken instead, the nearer one relative to its width when a u side and
// a v side both qualify, so a point located just short of a side counts as
// on it. A cell of zero width in a direction has no near side there.
void nu_bsxbi_side_codes(const double* uv, const double* cell, const bool* onSide, int* codes);
