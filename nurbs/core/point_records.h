#pragma once
// Point objects: a single point (NU_POINT), an open chain of points
// (NU_CP_LIST), a chain of such lists (NU_CPL_LIST) and a rectangular grid
// of points (NU_SP_ARRAY), with the builders and destroyers of their plain
// records. Records, coordinates and boxes come from the memory hooks; every
// destroyer accepts a null pointer or a null record. The four classes take
// part in the generic interface (core/generic.h); their object-file readers
// read a point's coordinates before anything is allocated for it, so a
// count that the bytes do not back fails cleanly.

#include "nurbs/core/box_record.h"
#include "nurbs/core/point_chain.h"

struct nu_point {
  int id;  // NU_POINT_ID
  int dim;
  nu_mmbox* box;  // min and max both point at array, or null
  double* array;  // dim doubles, null for dim 0
};

struct nu_cp_list {
  int id;  // NU_CP_LIST_ID
  nu_cp_list* next;
  nu_cp_list* prev;
  int dim;
  int n;
  nu_cpoint* cp1;
  nu_cpoint* cpn;
  nu_mmbox* box;
};

struct nu_cpl_list {
  int id;  // NU_CPL_LIST_ID
  int n;
  nu_cp_list* cpl1;
  nu_cp_list* cpln;
  nu_mmbox* box;  // three-dimensional
};

struct nu_spt {
  nu_spt* unext;
  nu_spt* uprev;
  nu_spt* vnext;
  nu_spt* vprev;
  double* P;
};

struct nu_sp_array {
  int id;  // NU_SP_ARRAY_ID
  int dim;
  int nu;  // columns (points per row)
  int nv;  // rows
  nu_spt* sp1;  // bottom left
  nu_spt* spn;  // top right
  nu_mmbox* box;
};

// Control points: every coordinate 999.0 (no coordinates for dim <= 0),
// linked between prev and next.
nu_cpoint* nu_bld_cpt(nu_cpoint* next, nu_cpoint* prev, int dim);
// A chain of count new points between prev and next, returned from its
// first point; with count <= 0 prev and next are linked directly (null).
nu_cpoint* nu_bld_cpts(nu_cpoint* next, nu_cpoint* prev, int count, int dim);
// Unlinks the point, frees it and clears *point.
void nu_db_cpt(nu_cpoint** point, int dim);
// Frees the whole chain or ring holding the point (also the points before
// it) and clears *point.
void nu_db_cpts(nu_cpoint** point, int dim);

// A list of count points, every coordinate 999.0, between the neighbouring
// lists prev and next (linked to it); no box.
nu_cp_list* nu_bld_cpl(nu_cp_list* next, nu_cp_list* prev, int count, int dim);
nu_cpl_list* nu_bld_cpl_l(int count, nu_cp_list* first, nu_cp_list* last);
// A grid of nu × nv zeroed points with its first and last point; no box.
nu_sp_array* nu_bld_sp_ary(int nu, int nv, int dim);
nu_spt* nu_bld_spt(nu_spt* unext, nu_spt* uprev, nu_spt* vnext, nu_spt* vprev, double* P);
// nu × nv zeroed points, row by row, each row linked along u and to the row
// below along v; the first point (null when either count is below 1).
nu_spt* nu_bld_spt_n(int nu, int nv, int dim);
void nu_db_spt(nu_spt** point, int dim);
// Frees the whole grid whose bottom-left point is *first.
void nu_db_spt_blk(nu_spt** first, int dim);
void nu_db_cpl(nu_cp_list** list);
void nu_db_cpl_l(nu_cpl_list** list);
void nu_db_sp_ary(nu_sp_array** grid);

// Appends cpl to the list of lists (nothing for a null argument) and marks
// its box stale.
void nu_cpll_app_cpl(nu_cpl_list* cpll, nu_cp_list* cpl);
// Appends a copy of the point (dim coordinates of the list) after the last.
void nu_cpl_app_pt(nu_cp_list* list, const double* point);
// A list around an existing chain (dim coordinates per point): its own
// links point to itself, the count runs along next to a null link.
nu_cp_list* nu_cpl_cpt(nu_cpoint* chain, int dim);
// Appends a chain (counted along next up to a null link or its first point
// again) after the last point; a circular chain keeps the list circular.
void nu_cpl_app_cpt(nu_cp_list* list, nu_cpoint* chain);
// Copies every point of source into target (a new list of the same count
// when target is null): min(source dim, dim) coordinates, the rest zeroed;
// target's box is marked stale. Returns the target.
nu_cp_list* nu_cpl_copy(const nu_cp_list* source, nu_cp_list* target, int dim);
// Appends a chain of point lists to the list of lists, counting them.
void nu_cpl_l_app_cpl(nu_cpl_list* cpll, nu_cp_list* chain);
// Unlinks and deletes *cpl from the list of lists: 0; 2 when it is not a
// member; 1 for null arguments.
int nu_cpl_l_rem_cpl(nu_cpl_list* cpll, nu_cp_list** cpl);
// Recounts the points along next (up to a null link or the first point
// again) and sets the last; the count.
int nu_cpl_set_n(nu_cp_list* list);
// Removes every point within NU_tol_dist of the previous point kept; the
// number removed.
int nu_cpl_rem_dup(nu_cp_list* list);
// Takes the points two by two (an even count of at least 2) and returns
// through a and b the pair farthest apart: 1 when that pair's squared
// distance is at least limit2, else 0 (also for a null list or an odd
// count).
int nu_cpl_max_rng(const nu_cp_list* list, double** a, double** b, double limit2);

using nu_point_display_fn = int (*)(double x, double y, double z, double w);
// Installs the point display hook; returns the previous one.
nu_point_display_fn nu__set_point_display(nu_point_display_fn fn);
