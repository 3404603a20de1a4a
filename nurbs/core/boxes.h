#pragma once
// Operations on min/max boxes (core/box_record.h). The dimension always
// comes from the caller. These operations do not know the stale convention:
// they treat whatever the arrays hold as a box.

#include "nurbs/core/box_record.h"
#include "nurbs/core/object.h"

// 1 when the box is present and max[0] >= min[0] (a NaN gives 0).
int nu_q_box_valid(const nu_mmbox* box);
// Copies src into dst; nothing when either is missing.
void nu_box_copy(const nu_mmbox* src, nu_mmbox* dst, int dim);
// out = the box enlarged to hold the point (a missing box: both corners the
// point; a missing point: the box copied).
void nu_box_V_join(const nu_mmbox* box, const double* point, nu_mmbox* out, int dim);
// Union (with one box missing: a copy of the other); out may be a or b.
void nu_box_box_join(const nu_mmbox* a, const nu_mmbox* b, nu_mmbox* out, int dim);
// Intersection into out (may be null): 1 when the boxes meet (touching
// counts), else 0; 0 for a missing box, 1 for dim <= 0.
int nu_box_box_meet(const nu_mmbox* a, const nu_mmbox* b, nu_mmbox* out, int dim);
// Point in box, box in box (inclusive, no tolerance); 1 for dim 0.
int nu_box_Vin(const double* point, const nu_mmbox* box, int dim);
int nu_box_Xin(const nu_mmbox* inner, const nu_mmbox* outer, int dim);
// Overlap or a gap of at most tol on every axis; 1 for dim <= 0.
int nu_box_Xover(const nu_mmbox* a, const nu_mmbox* b, double tol, int dim);
// Both corners within tol (L1).
int nu_box_Xeq(const nu_mmbox* a, const nu_mmbox* b, double tol, int dim);
void nu_pt_mid_box(const nu_mmbox* box, double* out, int dim);
// The corner farthest from the point (dimensions 2 and 3).
void nu_box_vtx_pt_max(const nu_mmbox* box, const double* point, double* out, int dim);
// Squared distances: point to box, least and greatest between boxes.
double nu_box_Vld2(const nu_mmbox* box, const double* point, int dim);
double nu_box_Xld2(const nu_mmbox* a, const nu_mmbox* b, int dim);
double nu_box_Xgd2(const nu_mmbox* a, const nu_mmbox* b, int dim);
// 1 when the plane through point with the normal meets the box within tol
// (3-D).
int nu_q_box_x_pln(const double* point, const double* normal, const nu_mmbox* box, double tol);
// 1 when the segment p0 p1 meets the box widened by tol; 1 for dim <= 0.
int nu_q_box_line(const nu_mmbox* box, const double* p0, const double* p1, int dim, double tol);
// 0 valid or missing; 1 dim < 0; 2/3 dim 0 with a min/max array; 4/5 a
// missing min/max array; 6 a max coordinate below its min.
int nu_box_check(const nu_mmbox* box, int dim);
// 0 equal or not comparable; 3 dim < 0; 4 min corners differ, 5 max
// corners differ, beyond a hundredth of a's diagonal.
int nu_box_compare(const nu_mmbox* a, const nu_mmbox* b, int dim);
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
// For read slots, once the object ob is whole: the box *box that came from
// its file (of dimension dim, or null) is only what the writer had cached,
// so it is destroyed and, when there was one, the object's own box (nu_box)
// computed in its place: *box is then what the class's box operation leaves
// (null, or an empty box for an object with nothing to box, as for one
// built in memory). Cost: one box computation.
void nu__box_rebuild_read(nu_ob* ob, nu_mmbox** box, int dim);
