#include "nurbs/brep/shell_booleans.h"

#include "nurbs/brep/boolean_trimming.h"
#include "nurbs/brep/face_orientation.h"
#include "nurbs/brep/new_tedge_segments.h"
#include "nurbs/brep/pole_loops.h"
#include "nurbs/brep/seam_clearance.h"
#include "nurbs/brep/segment_combining.h"
#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/brep/tedge_face_lookup.h"
#include "nurbs/brep/tedge_face_sweep.h"
#include "nurbs/brep/tedge_face_to_face_face.h"
#include "nurbs/brep/tedge_refinement.h"
#include "nurbs/brep/tedge_segment_routing.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/tedge_face_records.h"

#include <algorithm>

namespace {

constexpr int kTickRun = 6188;
constexpr int kTickSteps = 12;
constexpr int kUnionRoutine = 6189;
constexpr int kFrontHalfRoutine = 7720;
constexpr int kTrimStage = 7;

bool boxesOverlap(nu_shell* A, nu_shell* B)
{
  return nu_box_Xover(nu_box(O(A)), nu_box(O(B)), 2 * NU_tol_dist, 3) != 0;
}

// ---- working data -------------------------------------------------------------

// What a union or its front half holds between stages; everything still
// held is freed when it goes out of scope.
struct Work {
  nu_tefxdh* HA = nu_bld_tefxdh(nullptr);
  nu_tefxdh* HB = nu_bld_tefxdh(nullptr);
  nu_ffxdh* FF = nullptr;
  nu_ftes* SA = nullptr;
  nu_ftes* SB = nullptr;
  int counter = 0;
  // Failures free the new tedges with their records. Once the trimming has
  // begun this still holds: a spliced segment's records have given their
  // tedges to the operands' boundaries, so only tedges that were never
  // spliced go (the faces not reached yet, the other shell's).
  int freeTedges = 1;

  void dropIntersections()
  {
    nu_db_tefxdh(&HA);
    nu_db_tefxdh(&HB);
  }
  void dropFaceFace() { nu_db_ffxdh(&FF); }
  void dropSegments()
  {
    nu_db_ftes(&SA, freeTedges);
    nu_db_ftes(&SB, freeTedges);
  }
  ~Work()
  {
    dropIntersections();
    dropFaceFace();
    dropSegments();
  }
};

bool holdsPoints(const nu_tefxdh* H) { return H && H->first; }

// ---- stages of the union ---------------------------------------------------

// The stage counter of one union: each call is checked (status) and
// followed by a progress step; false from the first failure on.
struct Stages {
  int* status;
  int failed = 0;

  bool step(int stage, bool checkStatus = true)
  {
    if (failed) return false;
    if ((checkStatus && *status != 0) || nu_tick_step(kTickRun) == 0) {
      failed = stage;
      return false;
    }
    return true;
  }
};

nu_shell* unite(nu_shell* A, nu_shell* B, int flag, double tol, int* status)
{
  Work w;
  Stages s{status};
  nu_shell* result = nullptr;
  // A seam running along the other shell leaves the intersection on the
  // face's own boundary: the seam is moved to another knot line first.
  const double seamTol = std::max(tol, NU_tol_dist10);
  nu_sh_clear_seam(A, B, seamTol);
  nu_sh_clear_seam(B, A, seamTol);
  nu_x_te_faces_eps(O(A), O(B), 0, 0, w.HA, status);
  if (s.step(1)) nu_x_te_faces_eps(O(B), O(A), 0, 0, w.HB, status);
  if (s.step(1)) {
    nu_tefxhs_consistent(w.HA, w.HB);
    w.FF = nu_bld_ffxdh(nullptr);
    nu_tef_to_ff(w.HA, w.HB, &w.counter, w.FF, 1);
  }
  if (s.step(2, false)) nu_b_new_te_segs(A, B, w.FF, &w.counter, tol, &w.SA, &w.SB, status);
  if (s.step(3)) {
    w.dropFaceFace();
    nu_te_refine(w.HA, status);
  }
  if (s.step(4)) nu_te_refine(w.HB, status);
  if (s.step(4)) nu_te_segs_upd_rte(w.HA, &w.SA, status);
  if (s.step(5)) nu_te_segs_upd_rte(w.HB, &w.SB, status);
  int count = 0;
  if (s.step(5)) {
    w.dropIntersections();
    nu_te_segs_comb(&w.SA, &count, status);
  }
  if (s.step(6)) nu_te_segs_comb(&w.SB, &count, status);
  if (s.step(6)) result = nu_sh_new_te_t(A, B, &w.SA, &w.SB, flag, status);
  if (s.step(kTrimStage)) {
    w.freeTedges = 0;
    w.dropSegments();
    // A trimming curve through a pole leaves a hole touching the outer
    // loop there: made a notch of the outer loop.
    nu_sh_merge_pole_holes(result);
    nu_tick_end(kTickRun);
    return result;
  }
  if (result) {
    nu_ob* ob = O(result);
    nu_delete(&ob);
  }
  if (*status == 0) *status = 1;
  nu_error(kUnionRoutine, s.failed, 904, 2, status);
  nu_tick_end(kTickRun);
  return nullptr;
}

// The result of a union of flipped operands: flipped back when there is
// one; the operands flipped back when there is none and nothing failed.
nu_shell* flippedBack(nu_shell* result, nu_shell* A, nu_shell* B, int* status)
{
  if (*status != 0) return nullptr;
  if (result) {
    nu_sh_flipnrm(result);
    return result;
  }
  nu_sh_flipnrm(A);
  if (B) nu_sh_flipnrm(B);
  return nullptr;
}

}  // namespace

nu_shell* nu_sh_union_t(nu_shell* A, nu_shell* B, int flag, double tol, int* status)
{
  if (!A || !B) return nullptr;
  if (!boxesOverlap(A, B)) return nullptr;
  nu_tick_begin(kTickRun, kTickSteps);
  return unite(A, B, flag, tol, status);
}

nu_shell* nu_sh_intsect_t(nu_shell* A, nu_shell* B, int flag, double tol, int* status)
{
  if (!A || !B) return nullptr;
  nu_sh_flipnrm(A);
  nu_sh_flipnrm(B);
  return flippedBack(nu_sh_union_t(A, B, flag, tol, status), A, B, status);
}

nu_shell* nu_sh_diff_t(nu_shell* A, nu_shell* B, int flag, double tol, int* status)
{
  if (!A || !B) return nullptr;
  nu_sh_flipnrm(A);
  return flippedBack(nu_sh_union_t(A, B, flag, tol, status), A, nullptr, status);
}

nu_shell* nu_sh_union(nu_shell* A, nu_shell* B, double tol, int* status)
{
  return nu_sh_union_t(A, B, 1, tol, status);
}
nu_shell* nu_sh_intsect(nu_shell* A, nu_shell* B, double tol, int* status)
{
  return nu_sh_intsect_t(A, B, 1, tol, status);
}
nu_shell* nu_sh_diff(nu_shell* A, nu_shell* B, double tol, int* status)
{
  return nu_sh_diff_t(A, B, 1, tol, status);
}

void nu_x_shsh(nu_shell* A, nu_shell* B, double tol, nu_ftes** SA, nu_ftes** SB, int* result)
{
  if (result) *result = 0;
  if (!A || !B || !SA || !SB || !result || *SA || *SB || !boxesOverlap(A, B)) return;
  Work w;
  int status = 0;
  int failed = 0;
  nu_x_te_faces_eps(O(A), O(B), 0, 0, w.HA, &status);
  if (status == 0) nu_x_te_faces_eps(O(B), O(A), 0, 0, w.HB, &status);
  if (status != 0) failed = 1;
  if (!failed) {
    nu_tefxhs_consistent(w.HA, w.HB);
    w.FF = nu_bld_ffxdh(nullptr);
    nu_tef_to_ff(w.HA, w.HB, &w.counter, w.FF, 1);
    if ((holdsPoints(w.HA) || holdsPoints(w.HB)) && !w.FF->first) *result = 1;
    w.dropIntersections();
    nu_b_new_te_segs(A, B, w.FF, &w.counter, tol, &w.SA, &w.SB, &status);
    if (status != 0) failed = 3;
    w.dropFaceFace();
  }
  int count = 1;
  if (!failed) nu_te_segs_comb(&w.SA, &count, &status);
  if (!failed && status == 0) {
    count = 1;
    nu_te_segs_comb(&w.SB, &count, &status);
  }
  if (!failed && status != 0) failed = 4;
  if (failed) {
    *result = -failed;
    nu_error(kFrontHalfRoutine, failed, 904, 2, &status);
    return;
  }
  *SA = w.SA;
  *SB = w.SB;
  w.SA = w.SB = nullptr;
}
