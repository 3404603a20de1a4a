#pragma once
// Filling in cross-sections of the variable-radius fillet between the ones
// already solved, by three rules. Plain calls; nothing goes to the error
// hook.

struct nu_ob;
struct wq_vfi_ve;
struct wq_vfi_xse;

// Adds sections to the list *head (in increasing u, between its head and
// its last section) and returns how many were added; *count grows by the
// same amount. rule 1: uniform, at u_first + i (u_last - u_first) / n for
// i = 1 .. n - 1; rule 2: adaptive, each interval of the list halved while
// the middle section's contacts or center lie farther than tol from the
// chords of its neighbours', at most n levels deep; rule 3: proportional,
// each interval split into pieces no longer than (u_last - u_first) / n.
// Parameters that do not solve, or that coincide with an existing section
// (within NU_tol_knot), are passed over. Cost: one section solve per
// parameter tried.
int wq_vfi_xse_densify(wq_vfi_ve* head, nu_ob* law, int* count, wq_vfi_xse** sections, int rule, double tol, int n);
