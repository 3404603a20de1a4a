#pragma once
// Operations on min/max boxes (core/box_record.h). The dimension always
// comes from the caller. These operations do not know the stale convention:
// they treat whatever the arrays hold as a box.

#include "nurbs/core/box_record.h"

// 1 when the box is present and max[0] >= min[0] (a NaN gives 0).
int nu_q_box_valid(const nu_mmbox* box);
// Copies src into dst; nothing when either is missing.
void nu_box_copy(const nu_mmbox* src, nu_mmbox* dst, int dim);
// out = the box enlarged to hold the point (a missing box: both corners the
// point; a missing point: the box copied).
void nu_box_V_join(const nu_mmbox* box, const double* point, nu_mmbox* out, int dim);
// 1 when the squared distance from the point to the box is at most eps2.
int nu_box_pt_eps2(const nu_mmbox* box, const double* point, double eps2, int dim);
// Moves / scales both corners; 0, or -1 for missing data or dim < 1.
int nu_tr_box_trn(nu_mmbox* box, const double* vector, int dim);
int nu_tr_box_scl(nu_mmbox* box, const double* centre, double s, int dim);
// Storage size: the record plus dim doubles per present corner; 0 for none.
int nu_box_size(const nu_mmbox* box, int dim);
// Text dump through the print hook; 0.
int nu_box_print(const nu_mmbox* box, int dim);
// dim (0 for a missing box), then min and max; 0 or -1.
int nu_box_write(const nu_mmbox* box, int dim, void* stream);
// A new box, or null: *dim is its dimension, 0 for a box written as missing,
// -1 for a short read (dim may be null).
nu_mmbox* nu_box_read(void* stream, int* dim);
