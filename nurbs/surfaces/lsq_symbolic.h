#pragma once
// Symbolic solve of a constrained least-squares system: the symbolic
// variables stay on the right-hand side, the solve returns the solution for
// all of them 0 and, as a modification record, the sensitivity of every
// unknown to each of them. Moving a row of the record later moves the
// dependent control points at once, without another solve. The record owns
// its arrays; its pointers point into the objects, which must outlive it.

#include "nurbs/curves/lsq_equations.h"

struct nu_mvls_mod {
  int model;      // the system's model, -1 for a new record
  int nsym;       // symbolic variables covered
  int* count;     // dependents per symbolic variable
  double** coef;  // per symbolic variable: the sensitivities
  double*** dep;  // per symbolic variable: the dependent values (coordinates or points)
  int nval;
  double* val;    // current symbolic values
  int nrow;       // rows set by nu_mvls_mod_init_vdim, else 0
  int* rdim;
  int* roff;
  int len;        // default row length: the first object's dimension
};

// Solves in symbolic mode (nu_mvls_sym must be on): writes the solution for
// all symbolic values 0 into the objects, sets the marked symbolic
// variables to 0 and stores in *mod a new record (null when no equation
// mentions a symbolic variable). A singular system returns the solver's
// status, writes nothing and leaves *mod alone; *status 1 outside symbolic
// mode.
void nu_mvls_solve_sym(nu_mvls* ls, nu_mvls_mod** mod, int* status);
// A new empty record (model -1), null when memory runs out.
nu_mvls_mod* nu_mvls_mod_al();
// Row length (0 keeps len; another length than len in the point model:
// *status 1, nothing changed) and zeroed values; returns the length.
int nu_mvls_mod_init(nu_mvls_mod* mod, int length, int* status);
// Coordinate model only (*status 1 otherwise): rows of the given lengths
// over consecutive symbolic variables, zeroed values.
void nu_mvls_mod_init_vdim(nu_mvls_mod* mod, int rows, const int* lengths, int* status);
// Copies row r's current values; *status 1 (nothing copied) for a row
// outside the record.
void nu_mvls_mod_get(const nu_mvls_mod* mod, int r, double* out, int* status);
// Adds inc to row r's values and moves every dependent by its sensitivity;
// nothing on a record of no model.
void nu_mvls_mod_inc(nu_mvls_mod* mod, int r, const double* inc, int* status);
// Row r's values become v (moving the dependents); v is left holding them.
void nu_mvls_mod_set(nu_mvls_mod* mod, int r, double* v, int* status);
// Frees the record and clears the pointer.
void nu_mvls_mod_delete(nu_mvls_mod** mod, int* status);
// Frees count per-variable lists and the three arrays.
void nu_mvls_db_sym(int count, int** counts, double**** dep, double*** coef, int* status);
