/*
 * Each construction is a chain of steps that stops at the first failure with that step's negative
 * code. The four-point patch first looks for a corner order without a fold; the swept and ruled
 * constructions first turn their curves into temporary splines, which are deleted whether or not a
 * surface comes out. The ruled shell grows pair by pair: convertMembers aligns the directions,
 * ruledPiece makes one strip and ruledShell stitches it on. The finished object goes into *result
 * before nu__hl_check_result has the last word.
 */
#include "nurbs/api/high_level_surfaces.h"

#include "nurbs/api/high_level_conversions.h"
#include "nurbs/api/high_level_frame.h"
#include "nurbs/api/high_level_queries.h"
#include "nurbs/brep/shell_topology.h"
#include "nurbs/brep/tangent_faces.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/knot_compatibility.h"
#include "nurbs/curves/setup_helpers.h"
#include "nurbs/surfaces/primitive_surfaces.h"
#include "nurbs/surfaces/ruled_surfaces.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

// --- four points -----------------------------------------------------------

bool coincide(const double* a, const double* b) { return nu_q_dist(a, b, NU_tol_dist, 3) != 0; }

bool threeCoincide(const double* const P[4])
{
  for (int skip = 0; skip < 4; ++skip) {
    std::array<const double*, 3> t{};
    for (int k = 0, j = 0; k < 4; ++k)
      if (k != skip) t[j++] = P[k];
    if (coincide(t[0], t[1]) && coincide(t[1], t[2]) && coincide(t[0], t[2])) return true;
  }
  return false;
}

// Negative when the triangles abc and def face opposite ways, which is how cornerOrder recognises
// a fold along the diagonal they share.
double normalsDot(const double* a, const double* b, const double* c, const double* d, const double* e,
                  const double* f)
{
  double n1[3], n2[3];
  nu_set_nrm_3pt(a, b, c, n1);
  nu_set_nrm_3pt(d, e, f, n2);
  return n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2];
}

// The corners in cyclic order and whether the patch is then transposed;
// false when every order folds.
bool cornerOrder(const double* const P[4], std::array<const double*, 4>& corners, bool* transpose)
{
  *transpose = false;
  if (normalsDot(P[0], P[1], P[2], P[2], P[3], P[0]) >= 0) {
    corners = {P[0], P[1], P[2], P[3]};
  } else if (normalsDot(P[0], P[1], P[3], P[3], P[2], P[0]) >= 0) {
    // The corners (0,0), (1,0), (0,1), (1,1) end up here: in the given order the two triangles
    // have normals +z and -z (product -1), while P1 P2 P4 and P4 P3 P1 both face +z.
    corners = {P[0], P[1], P[3], P[2]};
  } else if (normalsDot(P[0], P[2], P[1], P[1], P[3], P[0]) >= 0) {
    corners = {P[0], P[2], P[1], P[3]};
    *transpose = true;
  } else {
    return false;
  }
  return true;
}

// --- ruled surfaces ------------------------------------------------------------

// Lists of up to this many members keep their converted splines on the
// stack.
constexpr int kLocalMembers = 128;

// The pointers are borrowed: the members still belong to the list, so callers must not delete
// them.
std::vector<nu_ob*> membersOf(nu_ob* ob)
{
  std::vector<nu_ob*> out;
  if (ob->id == NU_LIST_ID) {
    nu_list* list = as<nu_list>(ob);
    nu_link* k = list->link0;
    for (int i = 0; k && i < list->length; ++i, k = k->next) out.push_back(k->object);
  } else {
    nu_crvs_list* list = as<nu_crvs_list>(ob);
    nu_crvs* node = list->crvs0;
    for (int i = 0; node && i < list->n; ++i, node = node->next) {
      out.push_back(O(node->crv));
      // The nodes form a ring, so a count larger than the ring must not collect members twice.
      if (node->next == list->crvs0) break;
    }
  }
  return out;
}

// The converted splines, each running the way of its predecessor; false
// (the table's splines deleted) when a member does not convert.
bool convertMembers(const std::vector<nu_ob*>& members, nu_ob** table)
{
  const int n = static_cast<int>(members.size());
  for (int k = 0; k < n; ++k) {
    table[k] = nullptr;
    if (Nu_convert_to_bs(members[k], &table[k]) < 0 || !table[k]) {
      for (int j = 0; j < k; ++j) nu_delete(&table[j]);
      return false;
    }
    // The predecessor may itself have been flipped already, so the first member's direction
    // carries through the whole list. Only a definite 0 (opposite) flips; an undecided or failed
    // comparison leaves the member as it is.
    if (k > 0 && Nu_crvs_have_same_dir(table[k - 1], table[k]) == 0) Nu_flip_direction(&table[k]);
  }
  return true;
}

// The shell of the ruled surface from a to b, ruled over [k, k + 1]; null
// when any step fails.
nu_shell* ruledPiece(nu_ob* a, nu_ob* b, int k)
{
  // An inner spline borders two strips, so the compatibility step works on copies and the table's
  // splines stay unchanged for the next pair.
  nu_ob* ca = nu_copy(a);
  nu_ob* cb = nu_copy(b);
  nu_surface* srf = nullptr;
  if (ca && cb && nu_bs_compat(as<nu_spline>(ca), as<nu_spline>(cb)) == 0)
    srf = nu_srf_rule(as<nu_spline>(ca), as<nu_spline>(cb), k, k + 1.0, 0);
  nu_delete(&ca);
  nu_delete(&cb);
  return srf ? nu_shell_srf(&srf) : nullptr;
}

nu_shell* ruledShell(nu_ob* const* splines, int n)
{
  const double tol = nu__hl_object_tolerance();
  nu_shell* shell = nullptr;
  for (int k = 0; k + 1 < n; ++k) {
    nu_shell* piece = ruledPiece(splines[k], splines[k + 1], k);
    if (!shell) {
      shell = piece;
      continue;
    }
    if (!piece) continue;
    // The join does not dispose of the piece, so it is deleted here after each stitch.
    nu_sh_join_sh(shell, piece, tol, nullptr);
    nu_ob* rest = O(piece);
    nu_delete(&rest);
  }
  return shell;
}

}  // namespace

nu_ob* nu__hl_srf_or_G1_shell(nu_surface* srf)
{
  if (nu_q_G1(O(srf))) return O(srf);
  nu_shell* sh = nu_shell_srf(&srf);
  // nu_shell_srf gets the address of srf, so after a failure the surface is deleted only if the
  // pointer is still set.
  if (!sh && srf) nu_db_srf(&srf);
  return O(sh);
}

int Nu_constr_srf_4pt(const double* P1, const double* P2, const double* P3, const double* P4, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!P1 || !P2 || !P3 || !P4) return -2;
  const double* const P[4] = {P1, P2, P3, P4};
  if (threeCoincide(P)) return -3;
  std::array<const double*, 4> c{};
  bool transpose = false;
  if (!cornerOrder(P, c, &transpose)) return -4;
  nu_surface* srf = nu_srf_4pt(c[0], c[1], c[2], c[3]);
  if (!srf) return -5;
  if (transpose) nu_srf_trns(srf);
  *result = O(srf);
  return nu__hl_check_result(result);
}

int Nu_constr_srf_tabcyl(nu_ob* curve, const double* direction, double length, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!curve || !direction) return -2;
  if (nu_dim(curve) != 3) return -3;
  if (std::fabs(length) <= NU_tol_dist) return -4;
  double unit[3];
  int flag = 0;
  // Normalising makes length the real sweep distance: direction (0,0,2) with length 5 sweeps 5
  // units, not 10.
  nu_V_unit(direction, unit, 3, &flag);
  if (flag != 0) return -5;
  nu_ob* bs = nullptr;
  if (Nu_convert_to_bs(curve, &bs) < 0 || !bs) return -6;
  nu_surface* srf = nu_srf_extr_bs(as<nu_spline>(bs), unit, length, 0, 1);
  // Deleted before srf is tested, so the failure return below does not leak the spline.
  nu_delete(&bs);
  if (!srf) return -7;
  *result = nu__hl_srf_or_G1_shell(srf);
  if (!*result) return -8;
  return nu__hl_check_result(result);
}

int Nu_constr_srf_ruled(nu_ob* list, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!list) return -2;
  if (list->id != NU_LIST_ID && list->id != NU_CRVS_LIST_ID) return -3;
  const std::vector<nu_ob*> members = membersOf(list);
  const int n = static_cast<int>(members.size());
  if (n < 2) return -4;
  std::array<nu_ob*, kLocalMembers> local{};
  std::vector<nu_ob*> heap;
  nu_ob** splines = local.data();
  // A list of 128 members still uses the local array; 129 moves the table to the heap. Both tables
  // start out null.
  if (n > kLocalMembers) {
    heap.resize(static_cast<std::size_t>(n));
    splines = heap.data();
  }
  if (!convertMembers(members, splines)) return -5;
  nu_shell* shell = ruledShell(splines, n);
  for (int k = 0; k < n; ++k) nu_delete(&splines[k]);
  // A shell that could not be built shares code -5 with a failed conversion. The splines are
  // already released at this point.
  if (!shell) return -5;
  *result = O(shell);
  return nu__hl_check_result(result);
}
