// nu_init: tolerances, binomial table, class table, object-file hooks; and
// the clean-up list.

#include "nurbs/core/startup.h"

#include "nurbs/core/class_table_internal.h"
#include "nurbs/core/file_hooks.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/scalars.h"

#include <cmath>

double NU_tol_mach;
double NU_tol_mach2;
double NU_tol_mach10;
double NU_tol_machsqrt;
double NU_tol_dist;
double NU_tol_dist2;
double NU_tol_dist10;
double NU_tol_ortho;
double NU_tol_parall;
double NU_tol_ortho2;
double NU_tol_knot;
double NU_tol_knot2;
double NU_tol_cfit;

double* NU_binom[66];

namespace {

// Holds one triangle of 1 + 2 + ... + 66 = 2211 entries, row k having k + 1 of them.
double binomialBlock[66 * 67 / 2];

void fillBinomialTable()
{
  for (int k = 0; k < 66; ++k) {
    // The rows before k take 1 + 2 + ... + k entries, so row 3 starts at index 6 and ends at index
    // 9.
    double* row = binomialBlock + k * (k + 1) / 2;
    NU_binom[k] = row;
    row[0] = 1.0;
    row[k] = 1.0;
    // Needs row k - 1 complete, hence the ascending k. Entry 2 of row 4 is 3 + 3 = 6. Rows 0 and 1
    // consist of the ones set above and skip this loop.
    for (int i = 1; i < k; ++i) row[i] = NU_binom[k - 1][i - 1] + NU_binom[k - 1][i];
  }
}

// The squares and multiples are computed once from the values set here. Changing NU_tol_dist later
// leaves NU_tol_dist2 and NU_tol_dist10 as they were, so a caller has to update those too.
void setTolerances()
{
  NU_tol_mach = std::ldexp(1.0, -52);
  NU_tol_mach2 = NU_tol_mach * NU_tol_mach;
  NU_tol_mach10 = 10.0 * NU_tol_mach;
  NU_tol_machsqrt = std::sqrt(NU_tol_mach);
  NU_tol_dist = 1e-6;
  NU_tol_dist2 = NU_tol_dist * NU_tol_dist;
  NU_tol_dist10 = 10.0 * NU_tol_dist;
  // In radians. The sine, about 0.0087, is a bound near 0, while the cosine, about 0.99996, is a
  // bound near 1.
  double halfDegree = 0.008726646259971648;
  NU_tol_ortho = std::sin(halfDegree);
  NU_tol_parall = std::cos(halfDegree);
  NU_tol_ortho2 = NU_tol_ortho * NU_tol_ortho;
  NU_tol_knot = 1e-10;
  NU_tol_knot2 = NU_tol_knot * NU_tol_knot;
  NU_tol_cfit = 0.01;
}

bool started = false;

void registerClasses()
{
  nu_class_record** table = nu__init_object();
  nu__register_LIST_ID(table);
  nu__register_POINT_ID(table);
  nu__register_CP_LIST_ID(table);
  nu__register_CPL_LIST_ID(table);
  nu__register_SP_ARRAY_ID(table);
  nu__register_SPLINE_ID(table);
  nu__register_CURVE_ID(table);
  nu__register_CRVS_LIST_ID(table);
  nu__register_XCC_HEADER_ID(table);
  nu__register_MESH_ID(table);
  nu__register_MESHVERTEX_ID(table);
  nu__register_MESHEDGE_ID(table);
  nu__register_MESHFACE_ID(table);
  nu__register_TRIANGLE_ID(table);
  nu__register_SURFACE_ID(table);
  nu__register_COMPACT_SURFACE_ID(table);
  nu__register_COMPACT_SPLINE_ID(table);
  nu__register_SRFS_LIST_ID(table);
  nu__register_XCS_HEADER_ID(table);
  nu__register_XSS_3D_HEADER_ID(table);
  nu__register_XSS_HEADER_ID(table);
  nu__register_TEDGE_ID(table);
  nu__register_BOUNDARY_ID(table);
  nu__register_FACE_ID(table);
  nu__register_SHELL_ID(table);
  nu__register_PART_ID(table);
  nu__register_ASSEMBLY_ID(table);
  nu__register_XFF_HEADER_ID(table);
  nu__register_PLATE_ID(table);
  nu__register_TSS_MESH_ID(table);
}

struct CleanupNode {
  nu_cleanup_fn fn;
  CleanupNode* next;
};

CleanupNode* cleanupHead = nullptr;

}  // namespace

// Has no started check of its own, so a direct call puts every tolerance back to its default.
void nu_init_glob()
{
  fillBinomialTable();
  nu_binom_cache_fill();
  setTolerances();
}

int nu_init()
{
  if (started) return 0;
  // Set before the work, so a nested call of nu_init from one of the steps below returns at once
  // instead of starting over.
  started = true;
  nu_init_glob();
  registerClasses();
  nu_install_default_file_hooks();
  return 0;
}

int nu_ws_log(nu_cleanup_fn fn)
{
  auto* node = static_cast<CleanupNode*>(nu_al_mem(sizeof(CleanupNode)));
  node->fn = fn;
  node->next = nullptr;
  // Following the address of the link rather than the node makes the empty list and the append one
  // case. Duplicates are not looked for: a function logged twice runs twice.
  CleanupNode** tail = &cleanupHead;
  while (*tail) tail = &(*tail)->next;
  *tail = node;
  return 0;
}

int nu_cleanup()
{
  // A release function may register again (its cache is rebuilt at next
  // use), so the list is detached before it is walked.
  CleanupNode* node = cleanupHead;
  // Functions logged during the walk land on a new list, which waits for the next nu_cleanup.
  cleanupHead = nullptr;
  while (node) {
    if (node->fn) node->fn();
    CleanupNode* next = node->next;
    void* block = node;
    nu_dal_mem(&block, sizeof(CleanupNode));
    node = next;
  }
  return 0;
}
