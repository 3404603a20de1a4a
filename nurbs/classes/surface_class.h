#pragma once
// The slots of the NU_SURFACE class record, one topic per file: checks and
// comparison (surface_check.cpp), print and object-file fields
// (surface_file.cpp), boxes and moves (surface_moves.cpp), the parametric
// slots (surface_slots.cpp), the rest in surface_class.cpp. Reached through
// the generic layer.

#include "nurbs/core/object.h"
#include "nurbs/core/surface.h"

extern const nu_message_tables nu__surface_messages;

int nu__surface_check(nu_ob* ob);
int nu__surface_check_print(nu_ob* ob, int indent);
int nu__surface_compare(nu_ob* a, nu_ob* b);
int nu__surface_print(nu_ob* ob, int level);
int nu__surface_read(void* stream, nu_ob* ob);
int nu__surface_write(nu_ob* ob, void* stream);
nu_mmbox* nu__surface_box(nu_ob* ob);
int nu__surface_boxdel(nu_ob* ob);
int nu__surface_box_get(nu_ob* ob, double* min, double* max);
int nu__surface_box_set(nu_ob* ob, const double* min, const double* max);
int nu__surface_mirror(nu_ob* ob, const double* point, const double* normal);
int nu__surface_scale(nu_ob* ob, const double* point, double factor);
int nu__surface_transform(nu_ob* ob, double** rows);
int nu__surface_translate(nu_ob* ob, const double* vector);
int nu__surface_domain(nu_ob* ob, double* domain);
// (u, v) of the nearest point: 0, or -1 when none was found.
int nu__surface_close_point(nu_ob* ob, const double* point, double* params);
// 1 when point lies on the surface within eps ((u, v) in params), 0 not,
// -1 without a box or when a called routine fails.
int nu__surface_point_on(nu_ob* ob, const double* point, double eps, double* params);
int nu__surface_eval(double u, double v, nu_ob* ob, int quadrant, int n, double** out);
int nu__surface_span_count(nu_ob* ob, int* nu, int* nv);
int nu__surface_span_vector(nu_ob* ob, double* uvalues, double* vvalues);
