#pragma once
// Every tedge of one face or shell against every face of another: the
// tedge/face intersections of a Boolean gathered into one data set.

struct nu_ob;
struct nu_tefxdh;

// Intersects every tedge of every boundary of the faces of A (a face or a
// shell) with every face of B (a face or a shell) whose boxes come within
// 2 NU_tol_dist, tedge by tedge in order, at tolerance tol, and enters each
// non-empty result into set with nu_tefxd_add under the tedge holding the
// 3-D edge. A tedge's curve is its edge, else (with twin_edges set) its
// twin's edge when the twin lies in another face; its box must come within
// the largest of its and its twin's e_tol and 2 NU_tol_dist of the face's
// box; a tedge without curve takes part only when singular, its pole
// within 2 NU_tol_dist of the face's box. Nothing when *status is set on
// entry; -1 when A or B is neither a face nor a shell (or set is null);
// stops at the first status a callee sets.
void nu_x_te_faces_eps(nu_ob* A, nu_ob* B, double tol, int twin_edges, nu_tefxdh* set, int* status);
