#pragma once
// The generic object interface: every kernel object is checked, compared,
// copied, created, deleted, navigated, measured and moved through the slots
// of its class record, never through its layout.
//
// Misuse (null object, a class outside the branch the operation needs, a
// missing argument, too small a dimension) answers -1 or null without
// calling the error hook. None of these is safe on a pointer that is not a
// kernel object: the first word selects the class.

#include "nurbs/core/object.h"

#include <cstdio>

using nu_check_pre_fn = void (*)(nu_ob* ob);
using nu_check_post_fn = void (*)(nu_ob* ob, int result);

// 0 when consistent; a positive check message number; -1 null object; -2
// identifier 0; -3 an identifier whose name does not map back to it; -4 no
// class record or no check slot. The pre- and post-check callbacks (when
// installed) see every call and its result.
int nu_check(nu_ob* ob);
// Installs both callbacks (either may be null); returns pre.
nu_check_pre_fn nu_check_set_callbacks(nu_check_pre_fn pre, nu_check_post_fn post);
// Prints every failing check message at the indent; 0 or 100.
int nu_check_debug(nu_ob* ob, int indent);
// 0 when the record under id has exactly this parent, size and name; 4 no
// record, 1 parent differs, 3 size differs, 2 name differs or is missing.
int nu_check_class_rec(int id, int parent, const char* name, int size);
// 0 equal (also for two nulls); -1 only a null; -2 only b null; -3 no class
// record for a; -4 different classes; else the class's result, a positive
// compare message k returned as k + 500.
int nu_compare(nu_ob* a, nu_ob* b);
nu_ob* nu_copy(nu_ob* ob);
nu_ob* nu_create(int id);
// Always 0. Runs the class's delete slot and clears *ob; a null pointer, a
// null object or a class without record or delete slot change nothing.
int nu_delete(nu_ob** ob);
nu_ob* nu_next(nu_ob* ob);
nu_ob* nu_prev(nu_ob* ob);
nu_ob* nu_owner(nu_ob* ob);
nu_ob* nu_index(nu_ob* ob, int n);
int nu_count(nu_ob* ob);
int nu_size(nu_ob* ob);
int nu_display(nu_ob* ob);

// Geometric objects (below NU_GOB); otherwise null or -1.
nu_mmbox* nu_box(nu_ob* ob);
int nu_boxdel(nu_ob* ob);
int nu_box_get(nu_ob* ob, double* min, double* max);
int nu_box_set(nu_ob* ob, const double* min, const double* max);
int nu_dim(nu_ob* ob);
int nu_mirror(nu_ob* ob, const double* point, const double* normal);  // dim >= 2
int nu_scale(nu_ob* ob, const double* point, double factor);          // dim >= 1
int nu_translate(nu_ob* ob, const double* vector);                    // dim >= 1
// rows: n + 1 row pointers of n + 1 doubles, all present.
int nu_transform(nu_ob* ob, double** rows);
// m: a 4×4 row-major matrix, translation in the last column; dim 1 to 3.
int nu_transform_4x4(nu_ob* ob, const double m[4][4]);
// Rotation about the axis through point by angle degrees; dim 2 or 3 (a
// planar object turns counter-clockwise about the point; its axis is not
// read). An angle of exactly 0 returns 0 without touching the object.
int nu_rotate(nu_ob* ob, const double* point, const double* axis, double angle);
// Projection x -> x - v (v.(x - p)) onto the plane through p with normal v.
int nu_project(nu_ob* ob, const double* point, const double* normal);

// 0 when nu_check finds ob consistent; else 1 after writing a report of the
// failing objects of its tree to file (standard output when null).
int jxw_check(nu_ob* ob, std::FILE* file);
