#pragma once
// Shared pools of recycled kernel items (each take and give-back runs
// between nu_lock and nu_unlock; pooling is on while nu_lock is not null).
// A pool initialises itself at its first give-back and puts its release on
// the clean-up list; nu_cleanup empties it.

struct nu_mmbox;
struct nu_spline;

// An empty box (min[0] = 1, max[0] = -1) of dimension dim, from the pool
// when one of that dimension (at most 4) is there, else newly built.
nu_mmbox* nu_get_box(int dim);
// Gives a box back: pooled (and *box cleared) while fewer than 660 boxes of
// that dimension are pooled, otherwise destroyed. Null does nothing.
void nu_ret_box(nu_mmbox** box, int dim);

// A one-span spline of the degree with knots 0 and 1, a fresh empty box and
// no sub-structures, from the pool (degree up to 32, dim plus the weight up
// to 4 doubles) or newly built; its control points are whatever the last
// user left (zero when new). rat is -1, 0 or 1.
nu_spline* nu_Bez_get(int degree, int rat, int ctype, int dim);
// Gives it back: pooled (and *bs cleared) while fewer than 10 of its degree
// and width are pooled, otherwise destroyed. Null does nothing.
void nu_Bez_ret(nu_spline** bs);

struct nu_surface;

// A one-span by one-span surface with knots 0 and 1 in both directions, a
// fresh empty box and no sub-structures, from the pool (degrees up to 32,
// dim plus the weight up to 4 doubles) or newly built; its control points
// are whatever the last user left (zero when new).
nu_surface* nu_get_bi_Bez(int mu, int mv, int ratu, int ratv, int dim);
// Gives it back: pooled (and *srf cleared) while fewer than 10 of its
// degrees and width are pooled, otherwise destroyed. Null does nothing.
void nu_ret_bi_Bez(nu_surface** srf);
