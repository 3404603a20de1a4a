#pragma once
// Re-pointing the ends of new tedge segments at the refined boundary
// tedges. A segment end records the old boundary tedge it leaves from or
// arrives at; once that tedge has been divided at the intersection points
// (each point naming the piece that meets it), the end must name the piece
// at its own point instead. Plain calls on the caller's thread; nothing is
// allocated.

struct nu_ftes;
struct nu_tefxdh;

// For every per-face record of the ring *lists (ring order; null does
// nothing), every segment of it and every tedge-list record of the
// segment, re-points te_start, then te_end, when not null: the entry of
// that tedge in head (nu_tefxde_find: the twin's when the tedge holds no
// edge of its own but has a twin) gives, among its points that name a
// refined piece, the one whose t lies nearest the record's t_start
// (t_end), the first of equal distances; the end then names that piece,
// or the piece's twin when the tedge holds no edge but has a twin (the
// piece lies on the other face). The edge parameters are kept. Status 0;
// a tedge without an entry reports routine 6358, step 2, and an entry
// without such a point step 1 (kind 904, severity 2) through nu_error and
// ends the walk; the ends already re-pointed stay so. Linear in the
// records times the entry and point counts.
void nu_te_segs_upd_rte(nu_tefxdh* head, nu_ftes** lists, int* status);
