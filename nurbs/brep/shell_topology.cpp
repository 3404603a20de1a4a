// Stitching faces into shells above the face matcher.

#include "nurbs/brep/shell_topology.h"

#include "nurbs/brep/face_copy.h"
#include "nurbs/brep/face_joining.h"
#include "nurbs/brep/shell_containment.h"
#include "nurbs/brep/surface_boundary.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/project/seam_closest_points.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const nu_match_callbacks noCallbacks{};

int matchFaces(nu_face* a, nu_face* b, double tol, double tol2, int mode, int samples, int testOnly, double* gap,
               const nu_match_callbacks& cb)
{
  return jxw_join_face_face(a, b, tol, tol2, mode, samples, testOnly, gap, cb.pre, cb.post, cb.before_split, cb.user);
}

// The orientation in which a face fits a shell best.
struct Orientation {
  int flipnorm = 0;
  int matches = 0;
  double gap = 0;
};

// Counts the matches of face against every face of the shell with its
// flipnorm as it is, and the largest gap among them.
Orientation countMatches(nu_shell* shell, nu_face* face, double tol, double tol2, int mode, int samples,
                         const nu_match_callbacks& cb)
{
  Orientation o;
  o.flipnorm = face->flipnorm;
  for (nu_face* f : nu_ring::members(shell->face)) {
    if (f == face) continue;
    double gap = 0;
    const int n = matchFaces(face, f, tol, tol2, mode, samples, 1, &gap, cb);
    if (n <= 0) continue;
    o.matches += n;
    o.gap = std::max(o.gap, gap);
  }
  return o;
}

// Tries both orientations of the face against the shell; the face's
// flipnorm is as on entry afterwards. False when neither matched. Where
// both match, equal counts or gaps of very different size let the smaller
// gap decide, else the larger count.
bool testOrientation(nu_shell* shell, nu_face* face, double tol, double tol2, int mode, int samples,
                     const nu_match_callbacks& cb, Orientation* chosen)
{
  const int entry = face->flipnorm;
  const Orientation same = countMatches(shell, face, tol, tol2, mode, samples, cb);
  face->flipnorm = entry ? 0 : 1;
  const Orientation reversed = countMatches(shell, face, tol, tol2, mode, samples, cb);
  face->flipnorm = entry;
  if (same.matches == 0 && reversed.matches == 0) return false;
  bool takeReversed = same.matches == 0;
  if (!takeReversed && reversed.matches != 0) {
    const double lo = std::min(same.gap, reversed.gap), hi = std::max(same.gap, reversed.gap);
    const bool bothTiny = same.gap < NU_tol_dist && reversed.gap < NU_tol_dist;
    const bool farApart = !bothTiny && lo <= 0.001 * hi;
    takeReversed = same.matches == reversed.matches || farApart ? reversed.gap < same.gap
                                                                : same.matches < reversed.matches;
  }
  *chosen = takeReversed ? reversed : same;
  return true;
}

// Links the face in at the end of the shell's ring with the shell as owner.
void appendFace(nu_shell* shell, nu_face* face)
{
  nu_ring::appendToRing(shell->face, face);
  face->owner = shell;
  nu_boxdel(O(shell));
}

// Matches the face against every face of the shell in joining mode and
// links it in when anything matched; an empty shell takes it as its only
// face (-1). A shell that took the face has its outer flag recomputed.
int addFace(nu_shell* shell, nu_face* face, double tol, double tol2, int mode, int samples,
            const nu_match_callbacks& cb)
{
  if (!shell->face) {
    face->next = face->prev = face;
    face->owner = shell;
    shell->face = face;
    nu_boxdel(O(shell));
    nu_sh_set_outer(shell);
    return -1;
  }
  int sum = 0;
  for (nu_face* f : nu_ring::members(shell->face)) {
    if (f == face) continue;
    const int n = matchFaces(face, f, tol, tol2, mode, samples, 0, nullptr, cb);
    if (n > 0) sum += n;
  }
  if (sum > 0) {
    appendFace(shell, face);
    nu_sh_set_outer(shell);
  }
  return sum;
}

bool boxesMeet(nu_ob* a, nu_ob* b, double tol)
{
  nu_mmbox* A = nu_box(a);
  nu_mmbox* B = nu_box(b);
  return A && B && nu_box_Xover(A, B, tol, 3) != 0;
}

template <class T>
nu_ob* ob(T* record)
{
  return O(record);
}

// A face over the whole domain of the surface.
nu_face* faceOverSurface(nu_surface* srf)
{
  nu_boundary* b = nu_bld_srf_bnd(srf, 1);
  return b ? nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, b) : nullptr;
}

// Lets go of the face's surface (the caller's), first releasing the box
// whose size follows the surface's dimension.
void releaseSurface(nu_face* face)
{
  nu_db_mmbox(&face->box, nu_dim(ob(face->srf)));
  face->srf = nullptr;
}

// ---- growing shells ----

struct WorkRecord {
  nu_face* face = nullptr;
  bool placed = false;
  bool fromSurface = false;
  int tries = 0;
  int entryFlip = 0;
};

struct Growth {
  std::vector<WorkRecord>& work;
  int orient;
  double tol, tol2;
  int mode, samples;
  const nu_match_callbacks& cb;
  int* shellIndex;
  int* flipped;
  int* abort;
  nu_topology_abort_fn abortQuery;
  nu_topology_progress_fn progress;
  int placedCount = 0;
  bool aborted = false;

  bool anyUnplaced() const
  {
    return std::any_of(work.begin(), work.end(), [](const WorkRecord& w) { return !w.placed; });
  }

  void place(int k, int shell)
  {
    WorkRecord& w = work[k];
    w.placed = true;
    ++placedCount;
    shellIndex[k] = w.face ? shell : -1;
    flipped[k] = w.face && w.face->flipnorm != w.entryFlip ? 1 : 0;
    if (progress) progress(k, placedCount, w.face);
  }

  // The unplaced objects of the smallest try count, in index order.
  std::vector<int> candidates() const
  {
    int least = -1;
    for (const WorkRecord& w : work)
      if (!w.placed && (least < 0 || w.tries < least)) least = w.tries;
    std::vector<int> out;
    for (int k = 0; k < static_cast<int>(work.size()); ++k)
      if (!work[k].placed && work[k].tries == least) out.push_back(k);
    return out;
  }

  // The candidate to join next (-1 for none) and, with orient, the
  // orientation it fits in.
  int chooseCandidate(nu_shell* shell, const std::vector<int>& cands, Orientation* best)
  {
    int chosen = -1;
    for (int k : cands) {
      WorkRecord& w = work[k];
      if (!w.face) {
        place(k, -1);
        continue;
      }
      if (abortQuery && abortQuery()) {
        aborted = true;
        if (abort) *abort = 1;
        return -1;
      }
      if (!boxesMeet(ob(w.face), ob(shell), tol)) continue;
      if (!orient) return k;
      if (chosen >= 0 && !boxesMeet(ob(w.face), ob(work[chosen].face), tol)) continue;
      Orientation o;
      const bool custom = cb.pre != nullptr;
      if (!testOrientation(shell, w.face, tol, tol2, custom ? mode : 0, custom ? samples : 5, cb, &o)) continue;
      if (chosen < 0 || o.gap < best->gap) {
        chosen = k;
        *best = o;
      }
    }
    return chosen;
  }

  // Grows the shell; true when it placed at least one face.
  bool grow(nu_shell*& shell, int i)
  {
    int placedHere = 0;
    if (!shell) {
      int seed = -1;
      for (int k = 0; k < static_cast<int>(work.size()) && seed < 0; ++k)
        if (!work[k].placed && work[k].face) seed = k;
      if (seed < 0) return false;
      shell = nu_bld_sh(nullptr, nullptr, nullptr, 0, work[seed].face);
      // A face closed on its own (a sphere twinned across its seam) is a
      // closed shell already.
      nu_sh_set_outer(shell);
      place(seed, i);
      ++placedHere;
    }
    int level = -1, levelCount = 0;
    while (anyUnplaced()) {
      const std::vector<int> cands = candidates();
      const int tries = work[cands.front()].tries;
      if (tries != level) {
        // A whole round at the previous level placed nothing: give up.
        if (level >= 0 && static_cast<int>(cands.size()) == levelCount) break;
        level = tries;
        levelCount = static_cast<int>(cands.size());
      }
      Orientation o;
      const int k = chooseCandidate(shell, cands, &o);
      if (aborted || k < 0) break;
      nu_face* face = work[k].face;
      int joined;
      if (orient) {
        face->flipnorm = o.flipnorm;
        joined = addFace(shell, face, tol, tol2, mode, samples, cb);
      } else {
        joined = nu_sh_join_face_e(shell, face, tol, tol2, mode, samples, nullptr);
      }
      ++work[k].tries;
      if (joined != 0) {
        nu_boxdel(ob(shell));
        place(k, i);
        ++placedHere;
      }
    }
    return placedHere > 0;
  }
};

// ---- connected sets ----

// The angle between the faces' normals at the point P, each normal taken
// as the face shows it.
bool normalAngle(nu_face* a, nu_face* b, const double* P, double* angle)
{
  double N[2][3];
  nu_face* faces[2] = {a, b};
  for (int s = 0; s < 2; ++s) {
    double uv[2] = {0, 0}, Q[3];
    if (jxw_clspt_srf(faces[s]->srf, P, 0, uv) < 0) return false;
    if (nu_eval2_0normal(uv[0], uv[1], ob(faces[s]->srf), 0, Q, N[s]) < 0) return false;
    if (faces[s]->flipnorm)
      for (double& x : N[s]) x = -x;
  }
  const double cross[3] = {N[0][1] * N[1][2] - N[0][2] * N[1][1], N[0][2] * N[1][0] - N[0][0] * N[1][2],
                           N[0][0] * N[1][1] - N[0][1] * N[1][0]};
  const double dot = N[0][0] * N[1][0] + N[0][1] * N[1][1] + N[0][2] * N[1][2];
  *angle = std::atan2(std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]), dot);
  return true;
}

// Whether the faces meet along the pair's edge at no more than angleTol,
// at 11 points evenly spaced over the edge's domain.
bool pairWithinAngle(nu_tedge* te, double angleTol)
{
  nu_ob* edge = nu_edge_of_te(te);
  nu_face* a = nu_face_of_te(te);
  nu_face* b = nu_face_of_te(te->twin);
  double d[2];
  if (!edge || !a || !b || nu_domain(edge, d) != 0) return false;
  for (int s = 0; s <= 10; ++s) {
    double P[3], angle;
    if (nu_eval1_0(d[0] + (d[1] - d[0]) * s / 10.0, edge, P) < 0 || !normalAngle(a, b, P, &angle)) return false;
    if (angle > angleTol) return false;
  }
  return true;
}

// Takes the pair apart: each tedge keeps (a copy of) the edge.
void undoPair(nu_tedge* te)
{
  nu_tedge* twin = te->twin;
  if (!te->edge) te->edge = nu_copy(twin->edge);
  if (!twin->edge) twin->edge = nu_copy(te->edge);
  te->twin = twin->twin = nullptr;
  te->gcon = twin->gcon = -1;
}

// The tedges of the face twinned with tedges of other faces.
std::vector<nu_tedge*> outsidePairs(nu_face* face)
{
  std::vector<nu_tedge*> out;
  for (nu_boundary* b : nu_ring::members(face->ob))
    for (nu_tedge* te : nu_ring::members(b->te0))
      if (te->twin && nu_face_of_te(te->twin) != face && (te->edge || te->twin->edge)) out.push_back(te);
  return out;
}

int matchAgainstShell(nu_shell* shell, nu_face* face, double tol)
{
  int sum = 0;
  for (nu_face* f : nu_ring::members(shell->face)) {
    const int n = matchFaces(face, f, tol, tol, 0, 10, 0, nullptr, noCallbacks);
    if (n > 0) sum += n;
  }
  return sum;
}

// Joins a work face to the set's shell; false when it stays out.
bool joinToSet(nu_shell* shell, nu_face* face, double tol, int checkAngle, double angleTol)
{
  const int entry = face->flipnorm;
  const std::vector<nu_tedge*> before = outsidePairs(face);
  int n = matchAgainstShell(shell, face, tol);
  if (n == 0) {
    face->flipnorm = entry ? 0 : 1;
    n = matchAgainstShell(shell, face, tol);
    if (n == 0) face->flipnorm = entry;
  }
  if (n == 0) {
    for (nu_face* f : nu_ring::members(shell->face))
      if (f->srf == face->srf) {
        face->flipnorm = f->flipnorm;
        appendFace(shell, face);
        return true;
      }
    return false;
  }
  if (checkAngle) {
    int kept = 0, tested = 0;
    for (nu_tedge* te : outsidePairs(face)) {
      if (std::find(before.begin(), before.end(), te) != before.end()) continue;
      ++tested;
      if (pairWithinAngle(te, angleTol)) ++kept;
      else undoPair(te);
    }
    if (tested > 0 && kept == 0) {
      face->flipnorm = entry;
      return false;
    }
  }
  appendFace(shell, face);
  return true;
}

// A work face for the object: over the surface's domain, or a copy of the
// face on the face's own surface (no owner either way); null for others.
nu_face* workFace(nu_ob* object)
{
  const int id = nu_id_object(object);
  if (id == NU_SURFACE_ID) return faceOverSurface(reinterpret_cast<nu_surface*>(object));
  if (id != NU_FACE_ID) return nullptr;
  nu_face* source = reinterpret_cast<nu_face*>(object);
  nu_face* copy = nu_face_copy(source, 1);
  if (!copy) return nullptr;
  nu_ob* own = ob(copy->srf);
  nu_delete(&own);
  copy->srf = source->srf;
  copy->next = copy->prev = copy;
  copy->owner = nullptr;
  return copy;
}

}  // namespace

int nu_n_face_null_twin(nu_face* face, int stop)
{
  if (!face) return 0;
  int n = 0;
  for (nu_boundary* b : nu_ring::members(face->ob))
    for (nu_tedge* te : nu_ring::members(b->te0)) {
      if (!te->edge || te->twin || nu_q_te_sing(te, 0, nullptr)) continue;
      ++n;
      if (stop) return 1;
    }
  return n;
}

int nu_sh_join_face_e(nu_shell* shell, nu_face* face, double tol, double tol2, int mode, int samples,
                      nu_ob** out)
{
  if (out) *out = nullptr;
  if (!shell || !face) return 0;
  Orientation o;
  if (shell->face && testOrientation(shell, face, tol, tol2, 0, 5, noCallbacks, &o)) face->flipnorm = o.flipnorm;
  return addFace(shell, face, tol, tol2, mode, samples, noCallbacks);
}

int nu_sh_edge_notwin(nu_shell* shell, nu_face** first, nu_face** last)
{
  if (first) *first = nullptr;
  if (last) *last = nullptr;
  if (!shell) return 0;
  int count = 0;
  nu_face* firstFound = nullptr;
  for (nu_face* f : nu_ring::members(shell->face)) {
    if (nu_n_face_null_twin(f, 1) == 0) continue;
    ++count;
    if (!firstFound) firstFound = f;
    if (f == shell->face) continue;
    nu_ring::leaveRing(f, &shell->face);
    nu_ring::appendToRing(shell->face, f);
    shell->face = f;
  }
  if (first) *first = count ? shell->face : nullptr;
  if (last) *last = firstFound;
  return count;
}

int nu_sh_join_sh(nu_shell* a, nu_shell* b, double tol, nu_ob** out)
{
  if (out) *out = nullptr;
  if (!a || !b || a == b) return 0;
  const double d = std::max(tol, NU_tol_dist);
  if (!boxesMeet(ob(a), ob(b), d)) return 0;
  const int openA = nu_sh_edge_notwin(a, nullptr, nullptr);
  if (openA == 0) return 0;
  const int openB = nu_sh_edge_notwin(b, nullptr, nullptr);
  if (openB == 0) return 0;
  std::vector<nu_face*> facesA = nu_ring::members(a->face), facesB = nu_ring::members(b->face);
  facesA.resize(openA);
  facesB.resize(openB);
  int total = 0;
  for (nu_face* fa : facesA) {
    if (!boxesMeet(ob(fa), ob(b), d)) continue;
    for (nu_face* fb : facesB) {
      if (!boxesMeet(ob(fb), ob(fa), d)) continue;
      const int n = matchFaces(fa, fb, d, d, 0, 10, 0, nullptr, noCallbacks);
      if (n > 0) total += n;
    }
  }
  if (total <= 0) return total;
  nu_mmbox* boxA = nu_box(ob(a));
  nu_mmbox* boxB = nu_box(ob(b));
  nu_mmbox* joined = nu_bld_mmbox(3);
  const bool haveBoxes = boxA && boxB && joined;
  if (haveBoxes) nu_box_box_join(boxA, boxB, joined, 3);
  for (nu_face* f : nu_ring::members(b->face)) f->owner = a;
  nu_face* lastA = a->face->prev;
  nu_face* lastB = b->face->prev;
  lastA->next = b->face;
  b->face->prev = lastA;
  lastB->next = a->face;
  a->face->prev = lastB;
  b->face = nullptr;
  nu_boxdel(ob(b));
  if (haveBoxes) nu_box_copy(joined, nu_box(ob(a)), 3);
  nu_db_mmbox(&joined, 3);
  nu_sh_set_outer(a);
  return total;
}

int nu_sh_topology_create(int n, nu_ob** objects, int orient, double tol, double tol2, int mode, int samples,
                          int one_shell, nu_shell** shells, int* shell_status, int* shell_index, int* flipped,
                          int* abort, nu_topology_abort_fn abort_query, nu_topology_progress_fn progress,
                          const nu_match_callbacks* callbacks)
{
  if (abort) *abort = 0;
  if (n < 1 || !objects || !shells || !shell_status || !shell_index || !flipped) return 0;
  std::vector<WorkRecord> work(n);
  for (int k = 0; k < n; ++k) {
    shell_index[k] = -1;
    flipped[k] = 0;
    const int id = nu_id_object(objects[k]);
    WorkRecord& w = work[k];
    if (id == NU_SURFACE_ID) {
      w.face = faceOverSurface(reinterpret_cast<nu_surface*>(objects[k]));
      w.fromSurface = true;
    } else if (id == NU_FACE_ID) {
      w.face = reinterpret_cast<nu_face*>(objects[k]);
    } else {
      w.placed = true;
    }
    if (w.face) w.entryFlip = w.face->flipnorm;
  }
  Growth g{work, orient, tol, tol2, mode, samples, callbacks ? *callbacks : noCallbacks,
           shell_index, flipped, abort, abort_query, progress};
  int result = 0;
  for (int i = 0; i < n && g.anyUnplaced() && !g.aborted; ++i) {
    const bool given = shells[i] != nullptr;
    const bool grown = g.grow(shells[i], i);
    shell_status[i] = grown ? (given ? 1 : 2) : 0;
    if (grown) result = 1;
    if (!shells[i] || one_shell) break;
  }
  // A face made here that joined no shell goes; the caller keeps the surface.
  for (WorkRecord& w : work)
    if (w.fromSurface && w.face && !w.face->owner) {
      releaseSurface(w.face);
      nu_ob* f = ob(w.face);
      nu_delete(&f);
    }
  return result;
}

int nu_srfobjs_to_connected_sets(int n, nu_ob** objects, double tol, int check_angle, double angle_tol, int* flipped,
                                 int* set)
{
  if (n < 1 || !objects || !flipped || !set) return 0;
  std::vector<nu_face*> work(n);
  for (int k = 0; k < n; ++k) {
    work[k] = workFace(objects[k]);
    set[k] = 0;
    flipped[k] = work[k] ? work[k]->flipnorm : 0;
  }
  std::vector<nu_shell*> shells;
  auto unassigned = [&](int from) {
    for (int k = from; k < n; ++k)
      if (work[k] && set[k] == 0) return k;
    return -1;
  };
  int seed = unassigned(0);
  while (seed >= 0) {
    // A new set starts from the first object not yet in one.
    nu_shell* shell = nu_bld_sh(nullptr, nullptr, nullptr, 0, work[seed]);
    shells.push_back(shell);
    const int current = static_cast<int>(shells.size());
    set[seed] = current;
    flipped[seed] = 0;
    int from = seed + 1;
    for (;;) {
      bool joined = false;
      for (int k = from; k < n; ++k) {
        if (!work[k] || set[k] != 0) continue;
        const int entry = flipped[k];
        if (!joinToSet(shell, work[k], tol, check_angle, angle_tol)) continue;
        set[k] = current;
        flipped[k] = work[k]->flipnorm != entry ? 1 : 0;
        joined = true;
      }
      from = unassigned(0);
      if (!joined || from < 0) break;
    }
    seed = unassigned(0);
  }
  for (nu_face* f : work)
    if (f) releaseSurface(f);
  for (nu_shell* s : shells) {
    nu_ob* o = ob(s);
    nu_delete(&o);
  }
  return static_cast<int>(shells.size());
}
