#pragma once
// Kernel objects and their class records.
//
// Every kernel object is a record whose first field is its class identifier
// (1 to 63); the identifier selects one of the 64 entries of the process-wide
// class table. A class record names the class and its parent and holds the
// slots through which the generic operations (core/generic.h) reach the
// class's own code. A null slot means the class does not offer that
// operation; the generic layer then answers -1 or null.
//
// The table is filled once by nu_init (core/startup.h) and never changes
// afterwards, except through the slot setters of the object files.
// Nothing here allocates or reports to the error hook.

#include <cstdio>

struct nu_ob {
  int id;
};

// The generic object of a kernel record: every record starts with its class
// identifier, so a record pointer is an object pointer. Null stays null.
template <class Record>
nu_ob* O(Record* record)
{
  return reinterpret_cast<nu_ob*>(record);
}

// The record of a generic object, the reverse of O(): the caller knows the
// object's class (nothing is checked). Null stays null.
template <class Record>
Record* as(nu_ob* ob)
{
  return reinterpret_cast<Record*>(ob);
}
template <class Record>
const Record* as(const nu_ob* ob)
{
  return reinterpret_cast<const Record*>(ob);
}

struct nu_mmbox;

// The check and compare message tables of a class. Entry 0 of each reads
// "0: N (...)" with N the number of further entries; entry k starts "k: ".
struct nu_message_tables {
  const char* const* check;
  const char* const* compare;
};

struct nu_class_record {
  int parent = 0;
  const char* name = nullptr;
  int reserved0 = 0;
  int size = 0;
  const nu_message_tables* messages = nullptr;

  // Object slots.
  int (*check)(nu_ob* ob) = nullptr;
  int (*check_print)(nu_ob* ob, int indent) = nullptr;
  int (*compare)(nu_ob* a, nu_ob* b) = nullptr;
  nu_ob* (*copy)(nu_ob* ob) = nullptr;
  nu_ob* (*create)(int id) = nullptr;
  int (*del)(nu_ob** ob) = nullptr;
  int (*print)(nu_ob* ob, int level) = nullptr;
  int (*read)(void* stream, nu_ob* ob) = nullptr;
  int (*write)(nu_ob* ob, void* stream) = nullptr;
  nu_ob* (*next)(nu_ob* ob) = nullptr;
  nu_ob* (*prev)(nu_ob* ob) = nullptr;
  nu_ob* (*owner)(nu_ob* ob) = nullptr;
  nu_ob* (*index)(nu_ob* ob, int n) = nullptr;
  int (*count)(nu_ob* ob) = nullptr;
  int (*size_of)(nu_ob* ob) = nullptr;
  int (*display)(nu_ob* ob) = nullptr;
  void* reserved1[2] = {};

  // Geometric objects (below NU_GOB).
  nu_mmbox* (*box)(nu_ob* ob) = nullptr;
  int (*boxdel)(nu_ob* ob) = nullptr;
  int (*box_get)(nu_ob* ob, double* min, double* max) = nullptr;
  int (*box_set)(nu_ob* ob, const double* min, const double* max) = nullptr;
  int (*dim)(nu_ob* ob) = nullptr;
  int (*mirror)(nu_ob* ob, const double* point, const double* normal) = nullptr;
  int (*scale)(nu_ob* ob, const double* point, double factor) = nullptr;
  int (*transform)(nu_ob* ob, double** rows) = nullptr;
  int (*translate)(nu_ob* ob, const double* vector) = nullptr;
  void* reserved2[4] = {};

  // Parametric objects (below NU_POB).
  int (*close_point)(nu_ob* ob, const double* point, double* params) = nullptr;
  int (*domain)(nu_ob* ob, double* domain) = nullptr;
  int domain_dim = 0;
  int (*point_on)(nu_ob* ob, const double* point, double tol, double* params) = nullptr;
  void* reserved3[4] = {};

  // One- and two-parameter objects (below NU_POB1 or NU_POB2).
  // One-parameter classes use eval1, span_count, span_vector and divide;
  // two-parameter classes eval2, span2_count, span2_vector and onetwo.
  int (*active)(nu_ob* ob, double t) = nullptr;
  union {
    int (*eval1)(double t, nu_ob* ob, int side, int n, double** derivs) = nullptr;
    int (*eval2)(double u, double v, nu_ob* ob, int quadrant, int n, double** derivs);
  };
  union {
    int (*span_count)(nu_ob* ob) = nullptr;
    int (*span2_count)(nu_ob* ob, int* nu, int* nv);
  };
  union {
    int (*span_vector)(nu_ob* ob, double* values) = nullptr;
    int (*span2_vector)(nu_ob* ob, double* uvalues, double* vvalues);
  };
  void* reserved5 = nullptr;
  nu_ob* (*divide)(nu_ob* ob, double t) = nullptr;
  nu_ob* (*onetwo)(nu_ob* ob, double value, int direction) = nullptr;
  void* reserved4[2] = {};
};

enum {
  NU_OB_ID = 1,
  NU_GOB_ID = 2,
  NU_POB_ID = 3,
  NU_POB1_ID = 4,
  NU_POB2_ID = 5,
  NU_LIST_ID = 6,
  NU_POINT_ID = 7,
  NU_CP_LIST_ID = 8,
  NU_CPL_LIST_ID = 9,
  NU_SP_ARRAY_ID = 10,
  NU_SPLINE_ID = 11,
  NU_CURVE_ID = 12,
  NU_CRVS_LIST_ID = 13,
  NU_XCC_HEADER_ID = 14,
  NU_MESH_ID = 15,
  NU_MESHVERTEX_ID = 16,
  NU_MESHEDGE_ID = 17,
  NU_MESHFACE_ID = 18,
  NU_TRIBEZIER_ID = 19,
  NU_SURFACE_ID = 20,
  NU_SRFS_LIST_ID = 21,
  NU_XCS_HEADER_ID = 22,
  NU_XSS_3D_HEADER_ID = 23,
  NU_XSS_HEADER_ID = 24,
  NU_TEDGE_ID = 25,
  NU_BOUNDARY_ID = 26,
  NU_FACE_ID = 27,
  NU_SHELL_ID = 28,
  NU_PART_ID = 29,
  NU_ASSEMBLY_ID = 30,
  NU_XFF_HEADER_ID = 31,
  NU_PLATE_ID = 32,
  NU_TSS_MESH_ID = 33,
  NU_COMPACT_SURFACE_ID = 34,
  NU_COMPACT_SPLINE_ID = 35,
  NU_CLASS_TABLE_SIZE = 64,
};

using nu_class_table = nu_class_record* [NU_CLASS_TABLE_SIZE];

// The default record of a class: its name, record size and messages, with
// every slot null. The generic layer answers a null slot with the neutral
// value (null, 0 or -1), so a class sets only the slots it has.
constexpr nu_class_record nu__class_record(const char* name, int size, const nu_message_tables* messages)
{
  nu_class_record record{};
  record.name = name;
  record.size = size;
  record.messages = messages;
  return record;
}

// The class record of id, or null when id is negative, above 63 or empty.
nu_class_record* nu_get_class_record(int id);
// The identifier of the class named exactly name (case-sensitive); 0 for a
// null or unknown name.
int nu_id(const char* name);
// The class name of id; null for 0, 64 and above, and empty entries.
const char* nu_name(int id);
// 1 when ancestor is id itself or one of its ancestors, else 0 (also for
// ancestor 0 and for identifiers without a class record).
int nu_child(int id, int ancestor);
// The object's class identifier, 0 for a null object.
int nu_id_object(const nu_ob* ob);

// The text of check message number (below 500) or compare message number-500
// of ob's class. Formatted texts live in one static buffer that the next
// formatted result overwrites; table entries are returned as they are.
const char* nu_message(const nu_ob* ob, int number);
// Writes indent × two blanks, a tab and the message to standard output,
// adding a newline when the message lacks one.
void nu_print_message(const nu_ob* ob, int number, int indent);

// The class table, cleared and holding the five base classes.
nu_class_record** nu__init_object();
// Registration: stores the class's record at its identifier, sets its parent
// and returns the table.
nu_class_record** nu__register_LIST_ID(nu_class_record** table);
nu_class_record** nu__register_POINT_ID(nu_class_record** table);
nu_class_record** nu__register_CP_LIST_ID(nu_class_record** table);
nu_class_record** nu__register_CPL_LIST_ID(nu_class_record** table);
nu_class_record** nu__register_SP_ARRAY_ID(nu_class_record** table);
nu_class_record** nu__register_SPLINE_ID(nu_class_record** table);
nu_class_record** nu__register_CURVE_ID(nu_class_record** table);
nu_class_record** nu__register_CRVS_LIST_ID(nu_class_record** table);
nu_class_record** nu__register_XCC_HEADER_ID(nu_class_record** table);
nu_class_record** nu__register_MESH_ID(nu_class_record** table);
nu_class_record** nu__register_MESHVERTEX_ID(nu_class_record** table);
nu_class_record** nu__register_MESHEDGE_ID(nu_class_record** table);
nu_class_record** nu__register_MESHFACE_ID(nu_class_record** table);
nu_class_record** nu__register_TRIANGLE_ID(nu_class_record** table);
nu_class_record** nu__register_SURFACE_ID(nu_class_record** table);
nu_class_record** nu__register_COMPACT_SURFACE_ID(nu_class_record** table);
nu_class_record** nu__register_COMPACT_SPLINE_ID(nu_class_record** table);
nu_class_record** nu__register_SRFS_LIST_ID(nu_class_record** table);
nu_class_record** nu__register_XCS_HEADER_ID(nu_class_record** table);
nu_class_record** nu__register_XSS_3D_HEADER_ID(nu_class_record** table);
nu_class_record** nu__register_XSS_HEADER_ID(nu_class_record** table);
nu_class_record** nu__register_TEDGE_ID(nu_class_record** table);
nu_class_record** nu__register_BOUNDARY_ID(nu_class_record** table);
nu_class_record** nu__register_FACE_ID(nu_class_record** table);
nu_class_record** nu__register_SHELL_ID(nu_class_record** table);
nu_class_record** nu__register_PART_ID(nu_class_record** table);
nu_class_record** nu__register_ASSEMBLY_ID(nu_class_record** table);
nu_class_record** nu__register_XFF_HEADER_ID(nu_class_record** table);
nu_class_record** nu__register_PLATE_ID(nu_class_record** table);
nu_class_record** nu__register_TSS_MESH_ID(nu_class_record** table);

// Check-allow switches: counters that let some checks accept imperfect
// objects. allow(flag) adds 1 for a non-zero flag and takes 1 away for 0, but
// never below 0, so permissions nest and an unbalanced disallow cannot turn
// into a permission. A counter above 0 means allowed.
int nu_o_check_allow_srf_kinks(int flag);
int nu_o_check_srf_kinks_allowed();
// Surfaces: coincident control points, along an edge that does not
// collapse or inside, are not a flaw (rules 50 and 51 pass).
int nu_o_check_allow_coincident_points(int flag);
int nu_o_check_coincident_points_allowed();
int nu_o_check_allow_edge_kinks(int flag);
int nu_o_check_edge_kinks_allowed();
int nu_o_check_allow_pedge_kinks(int flag);
int nu_o_check_pedge_kinks_allowed();
int nu_o_check_allow_edge_srf_tolerance(int flag);
int nu_o_check_edge_srf_tolerance_allowed();
int nu_o_check_allow_empty_face_boundaries(int flag);
int nu_o_check_empty_face_boundaries_allowed();
int nu_o_check_allow_bad_normals(int flag);
int nu_o_check_bad_normals_allowed();
int nu_o_check_allow_bad_boundary_orientation(int flag);
int nu_o_check_bad_boundary_orientation_allowed();
int nu_o_check_allow_pedge_outside_test(int flag);
int nu_o_check_pedge_outside_test();
