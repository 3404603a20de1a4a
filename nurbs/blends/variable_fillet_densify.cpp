// Densification of variable-fillet cross-sections: uniform, adaptive and
// proportional rules.

#include "nurbs/blends/variable_fillet_densify.h"

#include "nurbs/blends/variable_fillet_records.h"
#include "nurbs/blends/variable_fillet_sections.h"
#include "nurbs/blends/vec3_ops.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"

#include <vector>

namespace {

using wq_v3::V;
using namespace wq_v3;

// Solves the section at u and links it after prev; false when it does not
// solve.
bool insertAt(wq_vfi_ve* head, nu_ob* law, double u, wq_vfi_xse* prev, wq_vfi_xse** made)
{
  wq_vfi_xse x{};
  // The section is solved into a stack record first, so a failed solve leaves the ring untouched.
  if (!wq_vfi_xse_calc_u(head, law, u, &x)) return false;
  *made = wq_vfi_bld_xse_from_xse(prev, &x);
  return *made != nullptr;
}

// Distance of p from the segment a-b; false when its projection falls
// outside the segment.
bool nearChord(const V& a, const V& b, const V& p, double tol, bool& outside)
{
  const V d = b - a;
  const double l2 = dot(d, d);
  // A chord of zero length takes t = 0, which makes the test the plain distance from p to a.
  double t = l2 > 0 ? dot(p - a, d) / l2 : 0;
  if (t < 0 || t > 1) {
    outside = true;
    return false;
  }
  return len(a + t * d - p) <= tol;
}

// Aims at n - 1 evenly spaced parameters between the first and last section: over [0, 1] with n =
// 4 these are 0.25, 0.5 and 0.75. With n below 2 nothing is added.
int uniformRule(wq_vfi_ve* head, nu_ob* law, wq_vfi_xse* first, int n)
{
  const double u0 = first->u, u1 = first->prev->u;
  int added = 0;
  for (int i = 1; i < n; ++i) {
    const double u = u0 + i * (u1 - u0) / n;
    for (wq_vfi_xse* s = first; s->next != first; s = s->next) {
      // A target within NU_tol_knot of an existing section is skipped, so no near-duplicates
      // arise. The walk restarts at first for each target and therefore also sees sections
      // inserted earlier.
      if (u > s->u + NU_tol_knot && u < s->next->u - NU_tol_knot) {
        wq_vfi_xse* made = nullptr;
        if (insertAt(head, law, u, s, &made)) ++added;
        break;
      }
    }
  }
  return added;
}

// Halves the interval s0-s1 until both contacts and the centre at the middle lie within tol of
// their chords. A failed solve or a projection beyond a chord also ends the branch. Depth starts
// at 1, so one interval gains at most 2^n - 1 sections, 7 for n = 3.
int refine(wq_vfi_ve* head, nu_ob* law, wq_vfi_xse* s0, wq_vfi_xse* s1, double tol, int depth, int n)
{
  if (depth > n) return 0;
  wq_vfi_xse x{};
  if (!wq_vfi_xse_calc_u(head, law, 0.5 * (s0->u + s1->u), &x)) return 0;
  bool outside = false;
  const bool flat = nearChord(of(s0->contact_a), of(s1->contact_a), of(x.contact_a), tol, outside) &&
                    nearChord(of(s0->contact_b), of(s1->contact_b), of(x.contact_b), tol, outside) &&
                    nearChord(of(s0->center), of(s1->center), of(x.center), tol, outside);
  if (flat || outside) return 0;
  wq_vfi_xse* m = wq_vfi_bld_xse_from_xse(s0, &x);
  if (!m) return 0;
  return 1 + refine(head, law, s0, m, tol, depth + 1, n) + refine(head, law, m, s1, tol, depth + 1, n);
}

int adaptiveRule(wq_vfi_ve* head, nu_ob* law, wq_vfi_xse* first, double tol, int n)
{
  // The entry sections are copied out first because refine links new ones into the same ring.
  const std::vector<wq_vfi_xse*> entry = nu_ring::members(first);
  int added = 0;
  for (std::size_t k = 0; k + 1 < entry.size(); ++k) added += refine(head, law, entry[k], entry[k + 1], tol, 1, n);
  return added;
}

int proportionalRule(wq_vfi_ve* head, nu_ob* law, wq_vfi_xse* first, int n)
{
  const double span = first->prev->u - first->u;
  if (span < NU_tol_knot || n < 1) return 0;
  const double step = span / n;
  const std::vector<wq_vfi_xse*> entry = nu_ring::members(first);
  int added = 0;
  for (std::size_t k = 0; k + 1 < entry.size(); ++k) {
    const double u0 = entry[k]->u, u1 = entry[k + 1]->u;
    // The number of parts grows with the gap: for a step of 2, a gap of 5 gives int(3.5) = 3 parts
    // and two new sections, while a gap of 1 gives one part and none.
    const int t = static_cast<int>((u1 - u0) / step + 1);
    wq_vfi_xse* prev = entry[k];
    for (int i = 1; i < t; ++i) {
      wq_vfi_xse* made = nullptr;
      if (insertAt(head, law, u0 + i * (u1 - u0) / t, prev, &made)) {
        // Advancing only after a success keeps the ring ordered by u when a section in between
        // fails.
        prev = made;
        ++added;
      }
    }
  }
  return added;
}

}  // namespace

int wq_vfi_xse_densify(wq_vfi_ve* head, nu_ob* law, int* count, wq_vfi_xse** sections, int rule, double tol, int n)
{
  if (!head || !law || !sections || !*sections) return 0;
  int added = 0;
  if (rule == 1) added = uniformRule(head, law, *sections, n);
  else if (rule == 2) added = adaptiveRule(head, law, *sections, tol, n);
  else if (rule == 3) added = proportionalRule(head, law, *sections, n);
  // The total is added to *count, so the caller must initialise it; an unknown rule adds 0.
  if (count) *count += added;
  return added;
}
