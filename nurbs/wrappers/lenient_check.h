#pragma once
// The class layer's lenient consistency check of kernel objects: the
// kernel's own check (nu_check) with the defects the rest of the system
// tolerates forgiven. It is what a compact object asks of the kernel
// object it is made from, and what a shell is held to after reading.
//
// Every overload runs the kernel's check with the surface, edge and pedge
// kink, empty-boundary and bad-normal allowances raised and the
// edge-to-surface tolerance test lowered, and puts the allowances back.
// Result: 0 sound; otherwise the kernel's check message number (negative
// for a null object or a bad class record, never forgiven). Nothing goes
// to the error hook. Safe on untrusted records (the check follows no
// missing link); cost: that of the kernel's check, plus the lenient checks
// of the parts for a forgiven boundary, face or shell.
//
// Report: with info given and no report collecting yet, info collects the
// path to the first failing object (check_report.h) until the overload
// returns; an overload called meanwhile adds to that report. The
// allowances and the report are process-wide: one thread at a time.

struct nu_spline;
struct nu_curve;
struct nu_surface;
struct nu_tedge;
struct nu_boundary;
struct nu_face;
struct nu_shell;

namespace zeNU {

class nuCheckInfo;

// Forgives 31 (not G1, degree 2 or more), and 27 (a wrong form flag) when
// the form is 0, or 1 with the box's corners closer than NU_tol_dist.
int nu_check(nu_spline* bs, nuCheckInfo* info = nullptr);
// Forgives nothing more; the splines' G1 rule is off during the check (and
// on afterwards).
int nu_check(nu_curve* crv, nuCheckInfo* info = nullptr);
// Forgives 51 (coincident inner control points) and 55 (not G1).
int nu_check(nu_surface* s, nuCheckInfo* info = nullptr);
// Forgives 35 (edge not G1) when the 3-D edge (own or twin's) is made of
// degree-1 splines only: a polyline has its kinks by design.
int nu_check(nu_tedge* te, nuCheckInfo* info = nullptr);
// Forgives 2 (a bad tedge) when every tedge passes its lenient check.
int nu_check(nu_boundary* b, nuCheckInfo* info = nullptr);
// Forgives 2 (a bad boundary) when every boundary passes its lenient
// check, 11 (a bad surface) when the surface passes its lenient check, and
// 14 (not G1).
int nu_check(nu_face* f, nuCheckInfo* info = nullptr);
// Forgives 2 (a bad face) and 16 (a boundary with a bad tedge) when every
// face passes its lenient check, and 12 (an open shell without unpaired
// tedges).
int nu_check(nu_shell* s, nuCheckInfo* info = nullptr);

}  // namespace zeNU
