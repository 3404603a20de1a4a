#include "nurbs/brep/shell_containment.h"

#include "nurbs/brep/brep_queries.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/brep/tedge_face_intersection.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/lines.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kTries = 21;

// The crossings of the segment with the face as the tedge/face
// intersection finds them; a failure leaves the face uncrossed.
int teFaceCrossings(nu_tedge* segment, nu_face* face, double tol, std::vector<nu_seg_cross>* out)
{
  nu_tefxdp* pts = nullptr;
  int code = 0, status = 0;
  nu_x_te_face_eps(segment, face, tol, &pts, &code, &status);
  if (status || code) {
    nu_db_tefxdpl(&pts);
    return 1;
  }
  for (nu_tefxdp* p : nu_ring::members(pts)) {
    nu_seg_cross c{};
    nu_V_copy(p->P, c.P, 3);
    c.t = p->t;
    c.side_b = p->fxl->side_b;
    c.side_a = p->fxl->side_a;
    c.on_edge = p->fxl->bte != nullptr;
    out->push_back(c);
  }
  nu_db_tefxdpl(&pts);
  return 0;
}

nu_seg_face_x_fn segFaceHook = teFaceCrossings;

// The straight segment from A to B held by a tedge without face; null when
// the points coincide within NU_tol_dist.
class Segment {
public:
  Segment(const double* A, const double* B) { reset(A, B); }
  ~Segment() { nu_db_te(&te_); }
  Segment(const Segment&) = delete;
  Segment& operator=(const Segment&) = delete;

  void reset(const double* A, const double* B)
  {
    nu_db_te(&te_);
    nu_V_copy(A, a_, 3);
    nu_V_copy(B, b_, 3);
    nu_curve* line = nu_crv_line_t2pt(0, 1, A, B, 3);
    if (line) te_ = nu_bld_te(nullptr, nullptr, nullptr, O(line), 0.0, 0, -1, 0, nullptr, 0.0, nullptr);
  }
  nu_tedge* tedge() const { return te_; }
  // Whether the segment's box, widened by tol, meets the face's box.
  bool mayMeet(nu_face* face, double tol) const
  {
    return nu_q_box_line(nu_box(O(face)), a_, b_, 3, tol) != 0;
  }

private:
  nu_tedge* te_ = nullptr;
  double a_[3] = {}, b_[3] = {};
};

// The crossings of the segment with one face: false when the face could
// not be intersected (no hook, or the intersection failed).
bool crossFace(const Segment& seg, nu_face* face, double tol, std::vector<nu_seg_cross>* out, bool* undecided)
{
  out->clear();
  if (!seg.mayMeet(face, tol)) return true;
  if (!segFaceHook) {
    *undecided = true;
    return false;
  }
  return segFaceHook(seg.tedge(), face, tol, out) == 0;
}

nu_face* nearestBoxCentre(const std::vector<nu_face*>& faces, const double* X)
{
  nu_face* best = faces.front();
  double bestD = -1;
  for (nu_face* f : faces) {
    nu_mmbox* box = nu_box(O(f));
    if (!nu_q_box_valid(box)) continue;
    double c[3] = {};
    nu_pt_mid_box(box, c, 3);
    const double d = nu_v_dist2(c, X, 3);
    if (bestD < 0 || d < bestD) {
      best = f;
      bestD = d;
    }
  }
  return best;
}

std::size_t indexOf(const std::vector<nu_face*>& faces, nu_face* f)
{
  return static_cast<std::size_t>(std::find(faces.begin(), faces.end(), f) - faces.begin());
}

// From faces[*start] on, once round the ring: the first face with a point
// inside it; *start becomes its index, uv its parameters.
bool faceWithInsidePoint(const std::vector<nu_face*>& faces, std::size_t* start, double* uv)
{
  for (std::size_t k = 0; k < faces.size(); ++k) {
    const std::size_t i = (*start + k) % faces.size();
    int on = 0;
    if (faces[i]->srf && nu_uv_f_act(faces[i], &uv[0], &uv[1], 100 * NU_tol_knot2, &on)) {
      *start = i;
      return true;
    }
  }
  return false;
}

// Where the next try starts after one was abandoned at face i.
std::size_t restartAfter(std::size_t i, std::size_t start, std::size_t n) { return i == start ? (i + 1) % n : i; }

enum class SegmentAnswer { Inside, Outside, OnShell, Abandoned, Undecided };

// One segment from P to Q against every face: the side of the nearest
// crossing decides; *at the face of an ambiguous crossing.
SegmentAnswer castToPoint(const double* P, const double* Q, const std::vector<nu_face*>& faces, double tol,
                          std::size_t* at)
{
  Segment seg(P, Q);
  if (!seg.tedge()) return SegmentAnswer::OnShell;
  double best = nu_v_dist2(P, Q, 3) + 2 * tol;
  SegmentAnswer answer = SegmentAnswer::Outside;
  std::vector<nu_seg_cross> crossings;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    bool undecided = false;
    if (!crossFace(seg, faces[i], tol, &crossings, &undecided)) {
      if (undecided) return SegmentAnswer::Undecided;
      continue;
    }
    for (const nu_seg_cross& c : crossings) {
      const double d = nu_v_dist2(c.P, P, 3);
      if (d < NU_tol_dist2) return SegmentAnswer::OnShell;
      if (d >= best) continue;
      best = d;
      if (c.side_b > 2) {
        *at = i;
        return SegmentAnswer::Abandoned;
      }
      if (c.side_b == 1 || c.side_b == 2)
        answer = SegmentAnswer::Outside;
      else if (c.side_b < 0)
        answer = SegmentAnswer::Inside;
      seg.reset(P, c.P);
      if (!seg.tedge()) return SegmentAnswer::OnShell;
    }
  }
  return answer;
}

// The number of crossings of the segment from Q along the face's normal,
// or -1 when it must be abandoned (*at the face), -2 when undecided.
int countAlongNormal(const double* Q, const double* D, const std::vector<nu_face*>& faces, double tol,
                     std::size_t* at)
{
  double E[3];
  nu_V_ApB(Q, D, E, 3);
  Segment seg(Q, E);
  if (!seg.tedge()) return -2;
  int count = 0;
  std::vector<nu_seg_cross> crossings;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    bool undecided = false;
    if (!crossFace(seg, faces[i], tol, &crossings, &undecided)) {
      if (undecided) return -2;
      continue;
    }
    for (const nu_seg_cross& c : crossings) {
      if (c.side_b > 2 || c.side_a > 2 || c.on_edge) {
        *at = i;
        return -1;
      }
      ++count;
    }
  }
  return count;
}

double boxDiagonal(const nu_mmbox* box)
{
  double d[3];
  nu_V_AmB(box->max, box->min, d, 3);
  return nu_v_len(d, 3);
}

// A point of the shell: the start of the 3-D edge of the first tedge of
// its first face, else the surface point at the start of its pedge.
bool samplePoint(nu_shell* shell, double* X)
{
  nu_face* f = shell->face;
  nu_tedge* te = f && f->ob ? f->ob->te0 : nullptr;
  if (!te) return false;
  double d[2] = {};
  nu_ob* edge = nu_edge_of_te(te);
  if (edge) return nu_domain(edge, d) == 0 && nu_eval1_0(d[0], edge, X) >= 0;
  double c[2] = {};
  return te->pedge && f->srf && nu_domain(te->pedge, d) == 0 && nu_eval1_0(d[0], te->pedge, c) >= 0 &&
         nu_eval_srf_0(c[0], c[1], f->srf, X) >= 0;
}

}  // namespace

nu_seg_face_x_fn nu_seg_face_x_set(nu_seg_face_x_fn fn)
{
  nu_seg_face_x_fn before = segFaceHook;
  segFaceHook = fn ? fn : teFaceCrossings;
  return before;
}

int nu_q_pt_in_sh(const double* P, nu_shell* shell, double tol)
{
  if (!P || !shell) return 0;
  tol = std::max(tol, NU_tol_dist);
  nu_mmbox* box = nu_box(O(shell));
  if (!nu_q_box_valid(box) || !nu_box_pt_eps2(box, P, tol * tol, 3)) return 0;
  if (nu_n_sh_null_twin(shell, 1) > 0) return 0;
  std::vector<nu_face*> faces;
  if (!nu_ring::ringMembers(shell->face, faces) || faces.empty()) return 0;
  double dist = -1;
  if (nu_cls_pt_sh(shell, P, nullptr, nullptr, nullptr, &dist) && dist < NU_tol_dist) return -1;
  std::size_t start = indexOf(faces, nearestBoxCentre(faces, P));
  for (int attempt = 0; attempt < kTries; ++attempt) {
    double uv[2] = {}, Q[3] = {};
    if (!faceWithInsidePoint(faces, &start, uv)) return 0;
    if (nu_eval_srf_0(uv[0], uv[1], faces[start]->srf, Q) < 0) return 0;
    std::size_t at = start;
    switch (castToPoint(P, Q, faces, tol, &at)) {
      case SegmentAnswer::OnShell:
        return -1;
      case SegmentAnswer::Undecided:
        return 0;
      case SegmentAnswer::Inside:
        return shell->outer < 0 ? 0 : 1;
      case SegmentAnswer::Outside:
        return shell->outer < 0 ? 1 : 0;
      case SegmentAnswer::Abandoned:
        start = restartAfter(at, start, faces.size());
        break;
    }
  }
  return 0;
}

void nu_sh_set_outer(nu_shell* shell)
{
  if (!shell) return;
  std::vector<nu_face*> faces;
  if (!nu_ring::ringMembers(shell->face, faces) || faces.empty() || nu_n_sh_null_twin(shell, 1) > 0) {
    shell->outer = 0;
    return;
  }
  if (shell->outer != 0) return;
  nu_mmbox* box = nu_box(O(shell));
  if (!nu_q_box_valid(box)) return;
  const double tol = 10 * NU_tol_dist, length = 1.2 * boxDiagonal(box);
  std::size_t start = indexOf(faces, nearestBoxCentre(faces, box->max));
  for (int attempt = 0; attempt < kTries; ++attempt) {
    double uv[2] = {}, Q[3] = {}, N[3] = {};
    if (!faceWithInsidePoint(faces, &start, uv)) return;
    nu_face* f = faces[start];
    if (nu_eval_srf_0_n(uv[0], uv[1], f->srf, Q, N) < 0) return;
    nu_V_aA(f->flipnorm ? -length : length, N, N, 3);
    std::size_t at = start;
    const int count = countAlongNormal(Q, N, faces, tol, &at);
    if (count == -2) return;
    if (count >= 0) {
      shell->outer = count == 0 || count % 2 == 1 ? 1 : -1;
      return;
    }
    start = restartAfter(at, start, faces.size());
  }
  // Undecided after every try: left 0 so that a later call tries again.
}

int nu_q_sh_in_sh(nu_shell* a, nu_shell* b, double tol)
{
  if (!a || !b) return 0;
  nu_mmbox *boxA = nu_box(O(a)), *boxB = nu_box(O(b));
  if (!nu_q_box_valid(boxA) || !nu_q_box_valid(boxB) || !nu_box_Xover(boxA, boxB, 0, 3)) return 0;
  double X[3] = {};
  if (!samplePoint(a, X)) return 0;
  if (nu_q_pt_in_sh(X, b, tol) == 1) return 2;
  double Y[3] = {};
  if (samplePoint(b, Y) && nu_q_pt_in_sh(Y, a, tol) == 1) return 1;
  return 0;
}
