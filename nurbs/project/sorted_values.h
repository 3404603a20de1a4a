#pragma once
// A sorted list of parameter values: a point list of dimension 1 whose
// values stay in ascending order. O(length) per insertion; each value is
// one point record from the memory hooks.

struct nu_cp_list;

// Inserts t before the first value after the first node that is not below
// it (a value equal to the first goes after the first node), or at the end;
// t below the first value becomes the new first. An empty list gets one
// node. list must not be null and of dimension 1.
void nu_cpl_ins(double t, nu_cp_list* list);
// As nu_cpl_ins into *list, building an empty list of dimension 1 there
// first when it holds none; a null reference does nothing.
void nu_cpl_bld_ins(double t, nu_cp_list** list);
