#pragma once
// The two top levels of the boundary representation: a part (NU_PART) is a
// ring of shells, an assembly (NU_ASSEMBLY) a ring of parts with a
// three-dimensional box. Each owns what it holds; both take part in the
// generic interface (core/generic.h), and their object-file readers accept
// only members of the expected class.

#include "nurbs/core/box_record.h"

struct nu_face;
struct nu_part;
struct nu_assembly;

// A shell: a ring of faces, open or closed, inside a part's ring of shells.
struct nu_shell {
  int id;  // NU_SHELL_ID
  nu_shell* next;
  nu_shell* prev;
  nu_part* owner;
  int outer;  // 1 closed seen from outside, -1 closed around a void, 0 open;
              // 2 closed and nested in another, -2 a void no shell contains
  nu_face* face;
  nu_mmbox* box;  // three-dimensional
};

struct nu_part {
  int id;  // NU_PART_ID
  nu_part* next;
  nu_part* prev;
  nu_assembly* owner;
  nu_shell* oshell;
};

struct nu_assembly {
  int id;  // NU_ASSEMBLY_ID
  nu_part* part0;
  nu_mmbox* box;  // three-dimensional
};

// A part between next and prev (either null: a ring of one) owned by the
// assembly, holding the shell ring (each shell gets the part as owner).
nu_part* nu_bld_part(nu_part* next, nu_part* prev, nu_assembly* owner, nu_shell* shells);
// Appends the part to the assembly's ring with the assembly as owner.
void nu_assy_app_part(nu_assembly* assembly, nu_part* part);
// Appends the shell to the part's ring with the part as owner.
void nu_part_app_sh(nu_part* part, nu_shell* shell);
// Recomputes the assembly's box from the first shell of each part; nothing
// when the assembly, its parts or its box are missing.
void nu_set_box_assy(nu_assembly* assembly);
