#pragma once
// A grid of records over the bi-spans of a surface in which callers keep,
// per bi-span, its Bezier patches and the curve/curve intersection rings
// of its four edges (0 the low v edge, 1 the high u edge, 2 the high v
// edge, 3 the low u edge). The grid is built and released here and filled
// by its users. Records come from the memory hooks, patches from the
// bi-Bezier pool.

struct nu_ccxd;
struct nu_snode;
struct nu_surface;

struct nu_bsxbi {
  nu_bsxbi* unext;  // neighbours in the grid, null at its border
  nu_bsxbi* vnext;
  nu_bsxbi* uprev;
  nu_bsxbi* vprev;
  nu_snode* node;           // the surface node that opens the bi-span
  nu_surface* patch[2];     // pooled, null until a user makes them
  int own[4];               // 1: this record owns ring[i] (a shared ring has one owner)
  nu_ccxd* ring[4];
};

// One record per bi-span of non-zero length each way, linked along u and
// v; returns the record of the lowest u and v span, null for a null
// surface or one without a u span (or v span). O(number of nodes).
nu_bsxbi* nu_bld_bsxbi(nu_surface* srf);

// Mode 0: returns every patch to the pool, frees every owned ring, frees
// the records and clears *first. Mode 1: frees the owned rings and clears
// every ring and flag, the borrowed ones included (they are their owner's
// and gone with it). Mode 2: returns the patches only. Null accepted.
void nu_db_bsxbi(int mode, nu_bsxbi** first);
