#pragma once
// The slots of the NU_SPLINE class record, one topic per file: checks and
// comparison (spline_check.cpp), print and object-file fields
// (spline_file.cpp), box and parametric slots (spline_slots.cpp), the rest
// in spline_class.cpp. Reached through the generic layer.

#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"

extern const nu_message_tables nu__spline_messages;

int nu__spline_check(nu_ob* ob);
int nu__spline_check_print(nu_ob* ob, int indent);
int nu__spline_compare(nu_ob* a, nu_ob* b);
int nu__spline_print(nu_ob* ob, int level);
int nu__spline_read(void* stream, nu_ob* ob);
int nu__spline_write(nu_ob* ob, void* stream);
nu_mmbox* nu__spline_box(nu_ob* ob);
int nu__spline_domain(nu_ob* ob, double* domain);
int nu__spline_active(nu_ob* ob, double t);
int nu__spline_eval(double t, nu_ob* ob, int side, int n, double** derivs);
// 1 when point lies within eps of the spline (a Bezier span decides with
// NU_tol_dist), its parameter in *params; 0 not; -1 without a box.
int nu__spline_point_on(nu_ob* ob, const double* point, double eps, double* params);
// The curve: 0 outside its box grown by eps, else the first non-zero
// answer of its splines in ring order; -1 without splines.
int nu__curve_point_on(nu_ob* ob, const double* point, double eps, double* params);
// The nearest point's parameter: 0, or -1 when none was found.
int nu__spline_close_point(nu_ob* ob, const double* point, double* params);
int nu__curve_close_point(nu_ob* ob, const double* point, double* params);
int nu__spline_span_count(nu_ob* ob);
int nu__spline_span_vector(nu_ob* ob, double* values);

// The texts that follow "->rat %d (" and "->form %d  (" in prints (forms
// 0 to 2 and -2; anything else "Illegal value)").
const char* nu__rat_name(int rat);
const char* nu__form_name(int form);

// The first node of the chain.
const nu_cnode* nu_cnd_bs_left_of(const nu_spline* bs);
