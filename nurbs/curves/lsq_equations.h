#pragma once
// Equations of a constrained least-squares system (curves/lsq_system.h)
// and their solve. After nu_mvls_fix freezes the numbering the system holds
// one equation under construction, Σ coef·x = c0 + Σ E_s·s; callers add
// terms and submit it hard (kept exactly, through a Lagrange multiplier row)
// or soft with a weight w (w·(a·x - c0)² joins the energy). The solve writes
// the unknowns straight into the objects' control points.
//
// Submission statuses: 0 stored; 1 an empty equation (ignored); 2 an empty
// equation with a non-zero constant (inconsistent); 3 no room for another
// hard condition (at most n); 911 the host's abort test fired (the equation
// was stored). Soft submissions of two systems must not run at the same time
// (they share a sort scratch and a submission counter).

#include "nurbs/curves/lsq_system.h"

struct nu_smat;

struct nu_lseq {
  int vdim;
  int maxrows;  // 2n
  int nunk;     // n
  int rows;     // n plus the hard conditions stored
  nu_smat* A;   // lower triangle: rows 0..n-1 normal equations, n + h hard condition h
  int kind;     // A's assembly kind
  double** rhs; // maxrows pointers into rhs_block
  double* rhs_block;
  nu_smat* S;   // symbolic mode: right-hand side coefficients per symbolic variable
  int nsymcol;  // S's column capacity
  int nterm;
  int* pos;
  int* term;
  double* coef;
  double* c0;
  double* E;    // symbolic mode: the current equation's symbolic coefficients
  int soft_rows;  // 1 once a soft equation stored something in rows 0..n-1
  int consumed;   // 1 after a solve until the equations are emptied
};

// Numbers the variables and builds the equation record (symbolic mode too
// when symbolic variables were marked). *status 1 on a tie to a higher
// index, an allocation failure or no unknown at all. Cost O(raw variables).
void nu_mvls_fix(nu_mvls* ls, int* status);
// Switches symbolic mode on; *status 1 when it is on already.
void nu_mvls_sym(nu_mvls* ls, int* status);
// Empties every equation, keeping the numbering.
void nu_mvls_zero(nu_mvls* ls, int* status);
void nu_lseq_zero(nu_lseq* eq, int* status);
// Discards the current equation.
void nu_lseq_clear_cond(nu_lseq* eq, int* status);

// Terms of the current equation (nothing for a zero factor). Fixed
// variables move to the constant, symbolic ones to E.
void nu_mvls_peq_c0(nu_mvls* ls, double x);
void nu_mvls_peq_c1(nu_mvls* ls, const double* v);
void nu_mvls_peq_mxi(nu_mvls* ls, double x, int k, const int* mxi, int* status);
// x times raw variable r (trusted index).
void nu_mvls_peq_raw(nu_mvls* ls, double x, int r);
// x·s for symbolic variable s; *status 1 when s is beyond the record's columns.
void nu_mvls_peq_sym(nu_mvls* ls, double x, int s, int* status);
// Coordinate model: x·V·(control point mx); *status -1 in the point model.
void nu_mvls_peq_V_dot_mx(nu_mvls* ls, double x, const double* V, int k, const int* mx, int* status);
// x times the derivative of object k's point (orders signed per parameter,
// negative from the left) with respect to each control point, coordinate c
// (ignored in the point model). Rational splines and surfaces use their
// rational basis at the current weights.
void nu_mvls_peq_dPi(nu_mvls* ls, double x, int k, const double* t, const int* orders, int c, int* status);
// x·V·∂ᵒP(t) over the object's dimension.
void nu_mvls_peq_V_dot_D(nu_mvls* ls, double x, const double* V, int k, const double* t, const int* orders,
                         int* status);
// x·V·(Σ dir_i ∂P/∂t_i).
void nu_mvls_peq_V_dot_D1_dir(nu_mvls* ls, double x, const double* V, const double* dir, int k,
                              const double* t, int* status);

void nu_mvls_submit_hc(nu_mvls* ls, int* status);
void nu_lseq_submit_hc(nu_lseq* eq, int* status);
void nu_mvls_submit_sc(nu_mvls* ls, double w, int* status);
void nu_lseq_submit_sc(nu_lseq* eq, double w, int* status);

// Solves (with or without pivoting) and writes the unknowns into the
// objects; a singular system returns the solver's status and writes
// nothing. The equations are consumed either way: until nu_mvls_zero a
// further solve reports 1 and submissions are ignored with status 1. Cost:
// the sparse elimination's fill.
void nu_mvls_solve(nu_mvls* ls, int* status);
void nu_mvls_solve_nopivot(nu_mvls* ls, int* status);
// Hard conditions still possible / stored; -1 without system or record.
int nu_mvls_unused_hard_freedom(const nu_mvls* ls);
int nu_mvls_used_hard_freedom(const nu_mvls* ls);

// Destroys the system: the mvs it built (never a caller's), the equation
// record and the shared sort scratch; clears *ls. *status 1 when a clean-up
// failed.
void nu_mvls_db(nu_mvls** ls, int* status);
// Frees the state arrays and the equation record; forgets the mvs array.
void nu_mvls_clean(nu_mvls* ls, int* status);
void nu_lseq_clean(nu_lseq* eq, int* status);
void nu_lseq_db(nu_lseq** eq, int* status);

// Drops the box of every object with one or two parameters after its
// control points changed.
void nu_mvls_objects_changed(nu_mvls* ls);
// Copies solution rows into every numbered variable (vdim reals each).
void nu_mvls_write_unknowns(nu_mvls* ls, double* const* solution);
// Converts A to sorted rows and mirrors its lower triangle: the symmetric
// system with the multiplier rows.
void nu_lseq_symmetric(nu_lseq* eq);
