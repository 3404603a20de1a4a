// The NU_SPLINE class: its record, and the object slots (create, delete,
// copy, navigation, sizes, boxes, moves).

#include "nurbs/classes/spline_class.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/matrices.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/spline_division.h"

#include <vector>

#include <cmath>
#include <cstring>

namespace {

// Supplies the slots through which the generic layer creates, deletes, copies, measures and moves
// splines, gathered in one class record that nu__register_SPLINE_ID puts into the class table. A
// spline is a member of a ring and owns a chain of nodes, whose control points start at node0. The
// moves first confirm that every control point exists, then clear the sub-structures and rewrite
// the points in place. Scaling and translation carry the box along, while mirroring and general
// transforms empty it and mark the form invalid.
nu_ob* createSpline(int)
{
  auto* bs = as<nu_spline>(nu_slot::newRecord<nu_spline>(NU_SPLINE_ID));
  // A new spline is a ring of one. Deletion later recognises this by next or prev pointing back at
  // the record.
  bs->next = bs->prev = bs;
  bs->form = -2;
  return O(bs);
}

// The box and the nodes go before the record, since their sizes come from its dim and width.
// Unlinking joins the two neighbours; from a ring of two, the survivor ends up pointing at itself.
int deleteSpline(nu_ob** ob)
{
  nu_spline* bs = as<nu_spline>(*ob);
  nu_db_mmbox(&bs->box, bs->dim);
  nu_sub_str_clr(&bs->sub);
  if (bs->next && bs->next != bs) bs->next->prev = bs->prev;
  if (bs->prev && bs->prev != bs) bs->prev->next = bs->next;
  nu_db_cnd_l(&bs->node0, nu_bs_width(bs));
  nu_slot::freeRecord<nu_spline>(ob);
  return 0;
}

nu_ob* copySpline(nu_ob* ob) { return O(nu_bs_copy(as<nu_spline>(ob), nullptr, nullptr)); }

nu_ob* divideSpline(nu_ob* ob, double t) { return O(nu_bs_div(as<nu_spline>(ob), t)); }

// The ring has no null end, so a walk has to stop when it is back at its start.
nu_ob* nextSpline(nu_ob* ob) { return O(as<nu_spline>(ob)->next); }
nu_ob* prevSpline(nu_ob* ob) { return O(as<nu_spline>(ob)->prev); }
int countSpline(nu_ob* ob) { return as<nu_spline>(ob)->n + as<nu_spline>(ob)->m; }

// Adds fixed byte counts, not sizeof values: 16 per node, 8 where the knot pointer changes, 8 per
// stored number. A non-rational cubic in 3D with one span and clamped ends gives 56 + 6 * 16 + 8 +
// 4 * 24 = 256, plus the box.
int sizeSpline(nu_ob* ob)
{
  nu_spline* bs = as<nu_spline>(ob);
  int size = 56;
  int width = nu_bs_width(bs);
  for (const nu_cnode* c = nu_cnd_bs_left_of(bs); c; c = c->next) {
    size += 16;
    if (c->prev && c->prev->t != c->t) size += 8;
    if (c->Pw) size += 8 * width;
  }
  return size + nu_box_size(bs->box, bs->dim);
}

int dimSpline(nu_ob* ob) { return as<nu_spline>(ob)->dim; }
int displaySpline(nu_ob* ob) { return nu_display_bs(as<nu_spline>(ob)); }

int boxdelSpline(nu_ob* ob)
{
  nu_spline* bs = as<nu_spline>(ob);
  if (bs->box) {
    // A minimum above the maximum marks the box as empty while its memory stays for reuse.
    bs->box->min[0] = 1.0;
    bs->box->max[0] = -1.0;
  }
  return 0;
}

// Copies the box as it stands, including the emptied 1, -1 state, so success does not mean that
// the bounds are valid. Either output may be null.
int boxGetSpline(nu_ob* ob, double* min, double* max)
{
  nu_spline* bs = as<nu_spline>(ob);
  if (!bs->box) return -1;
  if (min) nu_V_copy(bs->box->min, min, bs->dim);
  if (max) nu_V_copy(bs->box->max, max, bs->dim);
  return 0;
}

// Allocates the box on first use. A null min or max leaves that bound as it was.
int boxSetSpline(nu_ob* ob, const double* min, const double* max)
{
  nu_spline* bs = as<nu_spline>(ob);
  if (!bs->box) bs->box = nu_bld_mmbox(bs->dim);
  if (!bs->box) return -1;
  if (min) nu_V_copy(min, bs->box->min, bs->dim);
  if (max) nu_V_copy(max, bs->box->max, bs->dim);
  return 0;
}

// The n + m control points, or false when one is missing.
bool controlPointsPresent(const nu_spline* bs)
{
  // Without this test a count below one would skip the loop and pass as complete.
  if (bs->dim < 1 || bs->n + bs->m < 1) return false;
  const nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m; ++i, c = c ? c->next : nullptr)
    if (!c || !c->Pw) return false;
  return true;
}

// Does no null tests; callers must have had true from controlPointsPresent.
template <class Move>
void eachControlPoint(nu_spline* bs, Move move)
{
  nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m; ++i, c = c->next) move(c->Pw);
}

// Reflects in the plane through p with normal v, which must have unit length because nothing
// divides by v·v. With v = (0,0,1), p at z = 1 and a point at z = 3, f is 2 * (1 - 3) = -4 and z
// becomes -1.
int mirrorSpline(nu_ob* ob, const double* p, const double* v)
{
  nu_spline* bs = as<nu_spline>(ob);
  if (!controlPointsPresent(bs)) return -1;
  nu_sub_str_clr(&bs->sub);
  int d = bs->dim;
  double pv = nu_v_dot(p, v, d);
  eachControlPoint(bs, [&](double* x) {
    // Homogeneous coordinates are already multiplied by the weight, so p has to be scaled by it
    // too.
    double w = bs->rat == -1 ? x[d] : 1.0;
    double f = 2.0 * (w * pv - nu_v_dot(x, v, d));
    nu_V_peq(f, v, x, d);
  });
  nu_set_form_bs_invalid(bs);
  return boxdelSpline(ob);
}

// M has d + 1 rows and columns and acts on the point extended by its weight.
int transformSpline(nu_ob* ob, double** M)
{
  nu_spline* bs = as<nu_spline>(ob);
  if (!controlPointsPresent(bs)) return -1;
  nu_sub_str_clr(&bs->sub);
  int d = bs->dim;
  bool projective = false;
  for (int j = 0; j < d; ++j) projective = projective || M[d][j] != 0.0;
  // A non-zero entry in the last row makes weights vary from point to point, which needs a
  // rational spline.
  if (bs->rat == 0 && projective) nu_bs_make_rat(bs);
  if (bs->rat == 0 && M[d][d] == 0.0) return -1;
  // Weighted coordinates are needed for the product. The spline returns to real coordinates only
  // if all new weights are positive, as rat 1 demands; otherwise it stays homogeneous.
  bool wasReal = bs->rat == 1;
  nu_bs_to_hom(bs);
  bool positive = true;
  double x[64];
  std::vector<double> wide;
  double* point = x;
  if (d + 1 > 64) {
    wide.resize(static_cast<std::size_t>(d) + 1);
    point = wide.data();
  }
  eachControlPoint(bs, [&](double* pw) {
    // pw is overwritten by the product, yet the last row still needs the old values, hence the
    // copy.
    nu_V_copy(pw, point, d);
    point[d] = bs->rat ? pw[d] : 1.0;
    nu_M_apply(M, point, pw, d + 1, d);
    if (bs->rat) {
      pw[d] = nu_v_dot(M[d], point, d + 1);
      positive = positive && pw[d] > 0.0;
    } else {
      // The constant last entry is divided out: with M[d][d] = 2 all coordinates are halved.
      nu_V_aA(1.0 / M[d][d], pw, pw, d);
    }
  });
  if (wasReal && positive) nu_bs_to_real(bs);
  nu_set_form_bs_invalid(bs);
  return boxdelSpline(ob);
}

// Moves every control point x (with its weight w, 1 for real coordinates)
// and then the box.
template <class Move, class MoveBox>
int moveSpline(nu_ob* ob, Move move, MoveBox moveBox)
{
  nu_spline* bs = as<nu_spline>(ob);
  if (!controlPointsPresent(bs)) return -1;
  nu_sub_str_clr(&bs->sub);
  int d = bs->dim;
  eachControlPoint(bs, [&](double* x) { move(x, bs->rat == -1 ? x[d] : 1.0, d); });
  // Scaling and translation map a box to a box, so it is updated and not emptied.
  if (bs->box) moveBox(bs->box, d);
  return 0;
}

int scaleSpline(nu_ob* ob, const double* p, double s)
{
  return moveSpline(
      ob,
      [&](double* x, double w, int d) {
        // Scales about p in weighted coordinates. With s = 2, p = 1, x = 6 and w = 2 this gives 2
        // * (6 - 2) + 2 = 10, which is the real point 3 moved to 5.
        for (int i = 0; i < d; ++i) x[i] = s * (x[i] - w * p[i]) + w * p[i];
      },
      [&](nu_mmbox* box, int d) { nu_tr_box_scl(box, p, s, d); });
}

int translateSpline(nu_ob* ob, const double* v)
{
  return moveSpline(
      ob, [&](double* x, double w, int d) { nu_V_peq(w, v, x, d); },
      [&](nu_mmbox* box, int d) { nu_tr_box_trn(box, v, d); });
}

// Built at compile time, so it is complete before any run-time initialisation can register it.
constinit nu_class_record splineRecord = []() constexpr {
  nu_class_record r = nu__class_record("NU_SPLINE", static_cast<int>(sizeof(nu_spline)), &nu__spline_messages);
  r.check = nu__spline_check;
  r.check_print = nu__spline_check_print;
  r.compare = nu__spline_compare;
  r.copy = copySpline;
  r.create = createSpline;
  r.del = deleteSpline;
  r.print = nu__spline_print;
  r.read = nu__spline_read;
  r.write = nu__spline_write;
  r.next = nextSpline;
  r.prev = prevSpline;
  r.count = countSpline;
  r.size_of = sizeSpline;
  r.display = displaySpline;
  r.box = nu__spline_box;
  r.boxdel = boxdelSpline;
  r.box_get = boxGetSpline;
  r.box_set = boxSetSpline;
  r.dim = dimSpline;
  r.mirror = mirrorSpline;
  r.scale = scaleSpline;
  r.translate = translateSpline;
  r.transform = transformSpline;
  r.domain = nu__spline_domain;
  r.domain_dim = 1;
  r.active = nu__spline_active;
  r.point_on = nu__spline_point_on;
  r.close_point = nu__spline_close_point;
  r.eval1 = nu__spline_eval;
  r.span_count = nu__spline_span_count;
  r.span_vector = nu__spline_span_vector;
  r.divide = divideSpline;
  return r;
}();

}  // namespace

// Follows prev without a bound, so the chain must be free of cycles; the check counts the left
// nodes before calling it. Gives null when node0 is null.
const nu_cnode* nu_cnd_bs_left_of(const nu_spline* bs)
{
  const nu_cnode* c = bs->node0;
  while (c && c->prev) c = c->prev;
  return c;
}

// The table keeps a pointer to the static record, not a copy.
nu_class_record** nu__register_SPLINE_ID(nu_class_record** table)
{
  splineRecord.parent = NU_POB1_ID;
  table[NU_SPLINE_ID] = &splineRecord;
  return table;
}
