#pragma once
// A k-d tree over the points of a point list (NU_CP_LIST, first three
// coordinates of each point), for the neighbourhood gathering of the
// point-set constructions on large clouds. A query answers exactly what the
// linear walk of the gathering answers: the points within a radius in
// ascending distance, equal distances in the order of the list, at most a
// given number of them. The tree copies the coordinates it sorts and keeps
// pointers to the list's own coordinate arrays for its answers, so it is
// valid while the list lives unchanged. Records and arrays come from the
// memory hooks; queries allocate nothing and may run on several threads at
// once.

struct nu_cp_list;

struct pset_kd {
  int n;             // points held
  int* order;        // n positions in the list, in tree order
  double* xyz;       // 3 n coordinates in tree order
  signed char* axis; // n split axes, by median slot (-1 in leaf ranges)
  double** pts;      // n coordinate arrays of the list, by position
};

// The tree of the first list->n points of a list of dimension at least 3
// (a chain shorter than its count gives the points it has). Null for a
// null list, a dimension below 3, no points, a coordinate that is not
// finite, or when memory runs out.
// Costs O(n log n) time and O(n) memory.
pset_kd* pset_kd_bld(const nu_cp_list* list);
// Frees the tree and clears *tree; a null tree does nothing.
void pset_kd_db(pset_kd** tree);

// The distance used by the gathering, computed the same way everywhere so
// that the tree and the walk order equal distances alike.
double pset_kd_dist(const double* a, const double* b);

// The at most k (1 .. 100) points nearest the centre whose distance is at
// most radius, in ascending distance, equal distances by list position:
// their coordinate arrays into out and (when dist is not null) their
// distances into dist; returns the count (0 for a null tree or centre).
// Costs about O(log n + k log k) on spread clouds.
int pset_kd_near(const pset_kd* tree, const double* centre, double radius, int k, double** out, double* dist);
