#pragma once
// The min/max box record. The dimension is not stored: the owner passes it.
// A box is valid when max[0] >= min[0]; a stale or new box has min[0] = 1
// and max[0] = -1.

struct nu_mmbox {
  double* min;
  double* max;
};

// An empty box of dimension dim (all min 1, all max -1); null for dim <= 0.
// Record and arrays come from the memory hooks.
nu_mmbox* nu_bld_mmbox(int dim);
// Frees both arrays and the record with their sizes and clears *box.
void nu_db_mmbox(nu_mmbox** box, int dim);
// An obsolete entry point: prints "Should NOT be calling nu_set_box_init"
// through the print hook and does nothing else.
void nu_set_box_init();
