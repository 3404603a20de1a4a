#pragma once
// Splitting a shell into its connected components (faces joined through
// twin tedges) and ordering a ring of closed shells and voids by nesting.
// Caller's thread; records owned by the caller; nothing goes to the error
// hook.

struct nu_shell;

// How shells are classified while components are split and nested: side
// gives a closed shell its outer (1 outward, -1 a void) and leaves an open
// one 0; inside answers 2 when a lies inside b, 1 when b lies inside a, 0
// otherwise, within tol. Either may be null: without side a split shell
// only learns whether it is open (outer 0) and a closed one keeps 0;
// without inside no nesting is done.
struct nu_shell_classes {
  void (*side)(nu_shell* shell);
  int (*inside)(nu_shell* a, nu_shell* b, double tol);
};

// Splits off the faces not connected to the first face through twins: 1
// when every face is connected (or there are none; nothing changes), else
// 0 with the unconnected faces moved into a new shell inserted in the
// shell ring right after this one, with the same owner; both shells get
// their outer afresh and lose their box. A face's flipnorm carries a
// transient mark (+2) that is removed before returning. Null: 1.
// O(faces + tedges).
int nu_sh_conn_f0(nu_shell* shell);
int nu_sh_conn_f0_by(nu_shell* shell, const nu_shell_classes& classes);
// Splits the shell into its connected components, each a shell in the ring
// after it; the number of components (0 for a null shell or one without
// faces). When the ring then holds two or more shells they are ordered by
// nesting: shells with outer 1 gather after the first of them, r; a closed
// shell inside another gets outer 2 and follows a shell that contains it;
// a void follows a closed shell that contains it, or gets outer -2 and
// goes to the end of the ring. The plain forms classify with
// nu_sh_set_outer and nu_q_sh_in_sh (shell_containment.h, tolerance
// 10 NU_tol_dist): while no segment/face intersection is installed the
// split shells keep outer 0, so they are split and counted, nothing nested.
// Cost: the splitting plus O(shells^2) containment tests.
int nu_sh_conn_comp(nu_shell* shell);
int nu_sh_conn_comp_by(nu_shell* shell, const nu_shell_classes& classes);
