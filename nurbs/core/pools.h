#pragma once
// Shared pools of recycled kernel items (each take and give-back runs
// between nu_lock and nu_unlock; pooling is on while nu_lock is not null).
// A pool initialises itself at its first give-back and puts its release on
// the clean-up list; nu_cleanup empties it.

struct nu_mmbox;

// An empty box (min[0] = 1, max[0] = -1) of dimension dim, from the pool
// when one of that dimension (at most 4) is there, else newly built.
nu_mmbox* nu_get_box(int dim);
// Gives a box back: pooled (and *box cleared) while fewer than 660 boxes of
// that dimension are pooled, otherwise destroyed. Null does nothing.
void nu_ret_box(nu_mmbox** box, int dim);
