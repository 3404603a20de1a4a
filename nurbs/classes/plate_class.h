#pragma once
// NU_PLATE beyond its record (core/plate_record.h): the 3-D curves of its
// boundary components, built from line and arc splines of the curve area.

#include "nurbs/core/curve.h"
#include "nurbs/core/plate_record.h"

// A new 3-D curve of component i of the plate, owned by the caller: one
// spline per segment on the unit parameter intervals [0, 1], [1, 2], ...
// (an arc whose three points cannot make a circle becomes two lines through
// its stored centre), form 1 for a closed loop and 0 for an open chain. The
// points lie on the frame moved by -shift N. Null when the component is
// missing or its types cannot be walked (core/plate_record.h), the normal
// fails, or a line's ends lie within NU_tol_dist. Allocates through the
// memory hooks; cost linear in the component's size.
nu_curve* nu_get_plate_boundary_curve(const nu_plate* plate, int i);

// The slots of the NU_PLATE class record, reached through the generic
// layer: object-file fields and print (plate_file.cpp), box and moves
// (plate_moves.cpp), the rest in plate_class.cpp.
int nu__plate_print(nu_ob* ob, int level);
int nu__plate_read(void* stream, nu_ob* ob);
int nu__plate_write(nu_ob* ob, void* stream);
int nu__plate_box_get(nu_ob* ob, double* min, double* max);
int nu__plate_mirror(nu_ob* ob, const double* point, const double* normal);
int nu__plate_scale(nu_ob* ob, const double* point, double factor);
int nu__plate_transform(nu_ob* ob, double** rows);
int nu__plate_translate(nu_ob* ob, const double* vector);
// Frees every component (last to first) and the array; the plate is left
// without boundaries.
void nu__plate_free_boundaries(nu_plate* plate);
