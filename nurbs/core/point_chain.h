#pragma once
// Point-record chains: records of three words (next, prev, coordinate
// pointer) that carry a point and its derivatives as output slots; record k
// receives derivative k. A null coordinate pointer marks an unwanted output.

struct nu_cpoint {
  nu_cpoint* next;
  nu_cpoint* prev;
  double* P;
};

// Link 2, 3 or 4 records in order with the given coordinate pointers;
// return the first.
nu_cpoint* nu_set_cp1(nu_cpoint* a, nu_cpoint* b, double* pa, double* pb);
nu_cpoint* nu_set_cp2(nu_cpoint* a, nu_cpoint* b, nu_cpoint* c, double* pa, double* pb, double* pc);
nu_cpoint* nu_set_cp3(nu_cpoint* a, nu_cpoint* b, nu_cpoint* c, nu_cpoint* d, double* pa,
                      double* pb, double* pc, double* pd);
// Links r + 1 consecutive records over coordinates stride doubles apart.
nu_cpoint* nu_set_cpn(nu_cpoint* records, double* coordinates, int r, int stride);
// nu_set_cpn, then advances both pointers past what it used.
nu_cpoint* nu_set_cpn_inc(nu_cpoint** records, double** coordinates, int r, int stride);

struct nu_cp_list;

// Reverses the list in place: next and prev of every point (along next up
// to a null link or the first point again, so a circular list stays
// circular) and then the first and last point are swapped. Count and box
// are kept. A null list is left alone.
void nu_cpl_rev(nu_cp_list* list);
