// NU_TEDGE: a trimmed edge of a face boundary. It is parametrised like its
// pedge; its 3-D edge (its own or its twin's) is evaluated at the same
// parameter, or at its negative when revedge is 1.

#include "nurbs/brep/tedge_division.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/small_geometry.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/surfaces/point_objects.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using nu_slot::Report;

std::uintptr_t X(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// An entry's index is the number that walkTedgeCheck passes to r.fail, and interiorSamples returns
// 42 and 43 from the same table, so entries cannot be moved without changing those calls. Entry 0
// gives the count.
const char* const tedgeCheck[] = {
    "0: 43 (number of valid NU_TEDGE nu_check() messages)",
    "1: The NU_TEDGE class record is corrupt.",
    "2: tedge ->prev or ->next is NULL",
    "3: tedge ->prev->next or ->next->prev is not equal to tedge",
    "4: tedge has no face",
    "5: te equals te->twin",
    "6: tedge and tedge->twin both own a 3D edge",
    "7: neither tedge nor tedge->twin own a 3D edge",
    "8: tedge->twin has no face",
    "9: tedge and tedge's twin both go the same direction",
    "10: tedge's face has NULL surface",
    "11: tedge's surface is not 3 dimensional",
    "12: tedge->edge is NULL and nu_q_te_sing() returned FALSE",
    "13: nu_check() reported that the tedge's 3D edge is bad",
    "14: tedge's 3D edge is not 3 dimensional",
    "15: tedge has a NULL parameter space curve",
    "16: The tedge's parameter space curve is bad",
    "17: The tedge's parameter space curve is not 2 dimensional",
    "18: nu_domian() was unable to determine the pedge's domain",
    "19: nu_domian() was unable to determine the 3D edge's domain",
    "20: revedge is TRUE and (start edge param) != -(end pedge param)",
    "21: revedge is TRUE and (end edge param) != -(start pedge param)",
    "22: revedge is 0 and (start edge param) != (start pedge param)",
    "23: revedge is 0 and (end edge param) != (end pedge param)",
    "24: nu_eval1_0() unable to evaluate tedge at start",
    "25: nu_eval1_0() unable to evaluate tedge at end",
    "26: nu_eval1_0() unable to evaluate pedge at start",
    "27: nu_eval1_0() unable to evaluate pedge at end",
    "28: nu_eval2_0() unable to evaluate tedge's surface at start",
    "29: nu_eval2_0() unable to evaluate tedge's surface at end",
    "30: tedge and pedge not within tolerance at start",
    "31: tedge and pedge not within tolerance at end",
    "32: pedge is not contained within domain of face->srf",
    "33: tedge has no twin but gcon is set",
    "34: pedge is not G1",
    "35: edge is not G1",
    "36: tedge->mono != 1",
    "37: tedge->pedge has incorrect bounding box",
    "38: tedge->pedge has bspline with an incorrect bounding box",
    "39: ->gcon has illegal value(<-2 or > 2)",
    "40: ->revedge has illegal value(<0 or > 1)",
    "41: edge or pedge is not within tolerance on interior",
    "42: edge direction, pedge direction and revedge flag do not jibe",
    "43: unknown trouble with edge and pedge",
};
// Indexed by the return value of compareTedge.
const char* const tedgeCompare[] = {
    "0: 7 (number of valid NU_TEDGE nu_compare() messages)",
    "1: Different ->e_tol values",
    "2: Different ->pe_tol values",
    "3: Different ->revedge values",
    "4: Different ->gcon values",
    "5: Different ->mono values",
    "6: Different 3D edges.",
    "7: Different parameter space edges",
};
const nu_message_tables tedgeMessages = {tedgeCheck, tedgeCompare};

// The direction of a tedge: revedge, reversed once more on a flipped face.
int direction(const nu_tedge* te)
{
  // The two reversals cancel: revedge 1 on a flipped face gives 0, the same as revedge 0 on an
  // unflipped one. Without a face only revedge counts.
  const nu_face* f = nu_face_of_te(te);
  return (te->revedge != 0) != (f && f->flipnorm != 0) ? 1 : 0;
}

// The nu_check of an object with the spline G1 rule off during the call.
int checkWithoutG1(nu_ob* ob)
{
  nu_o_check_bs_G1_off();
  int r = nu_check(ob);
  nu_o_check_bs_G1_on();
  return r;
}

// Rule 9: a pedge spline whose valid box does not hold its end control
// points.
bool pedgeBoxesBad(nu_ob* pedge)
{
  for (nu_spline* bs : nu__splines_of(pedge)) {
    // Splines without a valid box or without end points are passed over, as there is nothing to
    // compare.
    if (!nu_q_box_valid(bs->box) || !bs->node0 || !bs->node0->Pw) continue;
    // The list of nodes can go on past noden, and the last control point sits on its last node,
    // hence the walk onward.
    nu_cnode* last = bs->noden;
    while (last && last->next) last = last->next;
    if (!last || !last->Pw) continue;
    for (int k = 0; k < bs->dim; ++k) {
      double a = bs->node0->Pw[k], b = last->Pw[k];
      // Homogeneous coordinates are divided by their weight first: 6 stored with weight 2 is
      // compared as 3.
      if (bs->rat == -1) {
        a /= bs->node0->Pw[bs->dim];
        b /= last->Pw[bs->dim];
      }
      const double lo = std::fmin(a, b), hi = std::fmax(a, b);
      // Ends at 1 and 3 against a box from 1 to 2.5 are bad, since 3 lies above 2.5 by more than
      // the tolerance.
      if (bs->box->min[k] > lo + NU_tol_mach || hi > bs->box->max[k] + NU_tol_mach) return true;
    }
  }
  return false;
}

// Rule 16: the interior samples; 42 for a degenerate edge domain, 43 when
// a sample cannot be computed, else 0.
int interiorSamples(nu_tedge* te, nu_ob* edge, double p0, double p1)
{
  // Follows the pedge to the surface and from there to the nearest point of the edge, at a
  // quarter, half and three quarters of p0 .. p1; a sample passes when every step yields a result.
  // The return value is an index into tedgeCheck.
  nu_face* face = nu_face_of_te(te);
  if (!face || !face->srf) return 43;
  for (double f : {0.25, 0.5, 0.75}) {
    double uv[3] = {}, S[4] = {}, E[4] = {};
    if (nu_eval1_0((1 - f) * p0 + f * p1, te->pedge, uv) < 0) return 43;
    // The search node is set back so that each sample starts from the same place, whatever the
    // previous evaluation left there.
    face->srf->node = face->srf->node0;
    if (nu_eval2_0(uv[0], uv[1], O(face->srf), S) < 0) return 43;
    double t = 0;
    if (jxw_clspt_crv(edge, S, 0, &t) != 0 || nu_eval1_0(t, edge, E) < 0) return 43;
  }
  double e[2];
  if (nu_domain(edge, e) != 0) return 43;
  // Taken in the tedge's direction the domain is [-e1, -e0] or [e0, e1]:
  // the same length either way.
  if (e[1] - e[0] <= NU_tol_knot) return 42;
  return 0;
}

// r.fail(n) reports message n and is true when the walk has to stop there. When it is false the
// walk goes on, so later steps must test again for pointers that an earlier rule found null. The
// topology rules come first, then the edge and pedge alone, then both against each other and the
// surface.
int walkTedgeCheck(nu_tedge* te, Report& r)
{
  const bool printing = r.print;
  if (nu_check_class_rec(te->id, NU_POB1_ID, "NU_TEDGE", static_cast<int>(sizeof(nu_tedge))) && r.fail(1))
    return r.result();
  if (!te->prev || !te->next) {
    if (r.fail(2)) return r.result();
  } else if ((te->prev->next != te || te->next->prev != te) && r.fail(3)) {
    return r.result();
  }
  nu_face* face = nu_face_of_te(te);
  if (!face && r.fail(4)) return r.result();
  // A twin pair owns one 3-D edge between them: with both set rule 6 fails, with none rule 7.
  // Directions are compared only when the twin has a face, since a flipped face changes the
  // answer.
  if (te->twin) {
    nu_tedge* tw = te->twin;
    if (tw == te) {
      if (r.fail(5)) return r.result();
    } else {
      if (te->edge && tw->edge && r.fail(6)) return r.result();
      if (!te->edge && !tw->edge && r.fail(7)) return r.result();
      if (!nu_face_of_te(tw)) {
        if (r.fail(8)) return r.result();
      } else if (direction(te) == direction(tw) && r.fail(9)) {
        return r.result();
      }
    }
  }
  nu_surface* srf = face ? face->srf : nullptr;
  if (face && !srf && r.fail(10)) return r.result();
  if (srf && srf->dim != 3 && r.fail(11)) return r.result();

  // The edge is the tedge's own or its twin's. Having none is accepted only for a singular tedge,
  // one that stays at a single point.
  nu_ob* edge = nu_edge_of_te(te);
  if (edge) {
    // With kinks allowed, a quiet check leaves out the spline G1 rule here and the G1 test below;
    // a printing check applies both.
    const bool kinks = nu_o_check_edge_kinks_allowed() != 0;
    const int c = printing || !kinks ? nu_check(edge) : checkWithoutG1(edge);
    if (c != 0 && r.fail(13)) return r.result();
    if (nu_dim(edge) != 3 && r.fail(14)) return r.result();
    if ((printing || !kinks) && !nu_q_G1(edge) && r.fail(35)) return r.result();
  } else if (!nu_q_te_sing(te, 0, nullptr) && r.fail(12)) {
    return r.result();
  }
  if (!te->pedge) {
    if (r.fail(15)) return r.result();
    return r.result();  // nothing below can be read without a pedge
  }
  // For the pedge the G1 rule counts only when printing; the setting for edge kinks plays no part.
  if ((printing ? nu_check(te->pedge) : checkWithoutG1(te->pedge)) != 0 && r.fail(16)) return r.result();
  if (nu_dim(te->pedge) != 2 && r.fail(17)) return r.result();
  if (te->mono != 1 && r.fail(36)) return r.result();
  if (pedgeBoxesBad(te->pedge) && r.fail(38)) return r.result();

  double p[2], e[2];
  // The return does not wait for r.fail: the end rules that follow all start from p, so without it
  // the walk ends.
  if (nu_domain(te->pedge, p) != 0) {
    r.fail(18);
    return r.result();
  }
  if (edge) {
    if (nu_domain(edge, e) != 0) {
      r.fail(19);
      return r.result();
    }
    // The tolerance grows with the length of the edge's domain.
    const double d = std::sqrt(NU_tol_mach) * (e[1] - e[0]);
    // A reversed edge runs over the negated interval: a pedge on [2, 5] needs an edge on [-5, -2],
    // where -5 + 5 and -2 + 2 are both 0.
    if (te->revedge == 1) {
      if (std::fabs(e[0] + p[1]) > d && r.fail(20)) return r.result();
      if (std::fabs(e[1] + p[0]) > d && r.fail(21)) return r.result();
    } else {
      if (std::fabs(e[0] - p[0]) > d && r.fail(22)) return r.result();
      if (std::fabs(e[1] - p[1]) > d && r.fail(23)) return r.result();
    }
  }
  const double tol = te->e_tol + te->pe_tol;
  double T0[4] = {}, T1[4] = {}, uv0[3] = {}, uv1[3] = {};
  // Turns false when one of the four end evaluations fails. The comparison with the surface is
  // then skipped, since it would take unset values for points.
  bool ends = true;
  if (nu_eval1_0(p[0], O(te), T0) < 0) {
    ends = false;
    if (r.fail(24)) return r.result();
  }
  if (nu_eval1_0(p[1], O(te), T1) < 0) {
    ends = false;
    if (r.fail(25)) return r.result();
  }
  if (nu_eval1_0(p[0], te->pedge, uv0) < 0) {
    ends = false;
    if (r.fail(26)) return r.result();
  }
  if (nu_eval1_0(p[1], te->pedge, uv1) < 0) {
    ends = false;
    if (r.fail(27)) return r.result();
  }
  if (srf && ends) {
    srf->node = srf->node0;
    double S0[4] = {}, S1[4] = {}, N0[3] = {}, N1[3] = {};
    bool surfacePoints = false;
    // Printing tries both ends even if the first fails, so that both are reported, and uses plain
    // points. A quiet check asks for normals as well, unless bad normals are allowed.
    if (printing) {
      surfacePoints = true;
      if (nu_eval2_0(uv0[0], uv0[1], O(srf), S0) < 0) {
        r.fail(28);
        surfacePoints = false;
      }
      if (nu_eval2_0(uv1[0], uv1[1], O(srf), S1) < 0) {
        r.fail(29);
        surfacePoints = false;
      }
    } else if (!nu_o_check_bad_normals_allowed()) {
      if (nu_eval2_0normal(uv0[0], uv0[1], O(srf), 1, S0, N0) < 0 && r.fail(28)) return r.result();
      if (nu_eval2_0normal(uv1[0], uv1[1], O(srf), 1, S1, N1) < 0 && r.fail(29)) return r.result();
      surfacePoints = true;
    }
    // With bad normals allowed the ends are compared by plain surface points.
    if (!surfacePoints && !printing) {
      surfacePoints = nu_eval2_0(uv0[0], uv0[1], O(srf), S0) >= 0 && nu_eval2_0(uv1[0], uv1[1], O(srf), S1) >= 0;
      N0[0] = N1[0] = 0;  // no normals: compare the points themselves
    }
    const bool toleranceTest = printing || nu_o_check_edge_srf_tolerance_allowed() != 0;
    if (surfacePoints && toleranceTest) {
      const double* Ts[2] = {T0, T1};
      const double* Ss[2] = {S0, S1};
      const double* Ns[2] = {N0, N1};
      // The gap at each end is measured by plain equality when the summed tolerance is no more
      // than NU_tol_mach, by squared distance when printing or without a normal (0.001 + 0.002
      // gives a limit of 0.000009), and otherwise with the help of the surface normal. Adding k
      // turns 30 for the start into 31 for the end.
      for (int k = 0; k < 2; ++k) {
        bool bad;
        if (tol <= NU_tol_mach) bad = !nu_q_V_equal(Ts[k], Ss[k], 3);
        else if (printing || Ns[k][0] * Ns[k][0] + Ns[k][1] * Ns[k][1] + Ns[k][2] * Ns[k][2] == 0.0)
          bad = !nu_q_dist2(Ts[k], Ss[k], tol * tol, 3);
        else bad = nu_V_proj_clspt_srf(Ts[k], Ss[k], Ns[k]) > tol;
        if (bad && r.fail(30 + k)) return r.result();
      }
    }
    double d[4];
    if (nu_domain(O(srf), d) != 0) {
      if (r.fail(32)) return r.result();
    } else if (printing || nu_o_check_pedge_outside_test() != 0) {
      const double g = NU_tol_knot;
      // The domain is ordered u min, v min, u max, v max, so uv[0] is held against d[0] and d[2],
      // and uv[1] against d[1] and d[3].
      auto outside = [&](const double* uv) {
        return uv[0] < d[0] - g || uv[0] > d[2] + g || uv[1] < d[1] - g || uv[1] > d[3] + g;
      };
      if ((outside(uv0) || outside(uv1)) && r.fail(32)) return r.result();
    }
  }
  // Without a twin gcon has to be negative; createTedge starts it at -1, and deleteTedge puts it
  // back to -1 on the twin it leaves behind.
  if (!te->twin && te->gcon >= 0 && r.fail(33)) return r.result();
  if ((te->gcon < -2 || te->gcon > 2) && r.fail(39)) return r.result();
  if ((te->revedge < 0 || te->revedge > 1) && r.fail(40)) return r.result();
  if (edge) {
    const int k = interiorSamples(te, edge, p[0], p[1]);
    if (k && r.fail(k)) return r.result();
  }
  return r.result();
}

// Returns the number of the first difference, 0 for none. Loop links, owner, twin and serial are
// not compared.
int compareTedge(nu_ob* a, nu_ob* b)
{
  nu_tedge* x = as<nu_tedge>(a);
  nu_tedge* y = as<nu_tedge>(b);
  if (!nu_q_V_equal(&x->e_tol, &y->e_tol, 1)) return 1;
  if (!nu_q_V_equal(&x->pe_tol, &y->pe_tol, 1)) return 2;
  if (x->revedge != y->revedge) return 3;
  // A gcon of -1 on either side matches any value: -1 against 2 is no difference, 0 against 2 is.
  if (x->gcon != y->gcon && x->gcon != -1 && y->gcon != -1) return 4;
  if (x->mono != y->mono) return 5;
  // Takes the own or the twin's edge, so a tedge that relies on its twin can equal one that owns
  // its edge.
  if (nu_compare(nu_edge_of_te(x), nu_edge_of_te(y)) != 0) return 6;
  if (nu_compare(x->pedge, y->pedge) != 0) return 7;
  return 0;
}

// The argument is not used. Every new tedge, copies included, draws its own serial.
nu_ob* createTedge(int)
{
  nu_ob* ob = nu_slot::newRecord<nu_tedge>(NU_TEDGE_ID);
  as<nu_tedge>(ob)->gcon = -1;
  as<nu_tedge>(ob)->serial = nu_next_serial();
  return ob;
}

// Copies the flags, the tolerances and the objects the tedge holds itself. prev, next, owner and
// twin are not carried over, so the copy stands outside the source's loop.
nu_ob* copyTedge(nu_ob* ob)
{
  nu_tedge* src = as<nu_tedge>(ob);
  nu_tedge* te = as<nu_tedge>(createTedge(NU_TEDGE_ID));
  te->gcon = src->gcon;
  te->revedge = src->revedge;
  te->mono = src->mono;
  te->e_tol = src->e_tol;
  te->pe_tol = src->pe_tol;
  // On failure the half-built tedge is deleted together with what it already holds.
  if (src->edge && !(te->edge = nu_copy(src->edge))) {
    nu_ob* built = O(te);
    nu_delete(&built);
    return nullptr;
  }
  if (src->pedge && !(te->pedge = nu_copy(src->pedge))) {
    nu_ob* built = O(te);
    nu_delete(&built);
    return nullptr;
  }
  return O(te);
}

int deleteTedge(nu_ob** ob)
{
  nu_tedge* te = as<nu_tedge>(*ob);
  // The surviving twin takes over the shared 3-D edge if it has none of its own. te->edge is then
  // set to null, or the delete below would destroy an edge the twin now holds.
  if (nu_tedge* tw = te->twin; tw && tw != te) {
    tw->twin = nullptr;
    tw->gcon = -1;
    if (!tw->edge) {
      tw->edge = te->edge;
      te->edge = nullptr;
    }
  }
  if (te->edge) nu_delete(&te->edge);
  if (te->pedge) nu_delete(&te->pedge);
  // Neighbours lose their link only if it still points here, and they are not joined to each
  // other; closing the loop is left to the caller.
  if (te->next && te->next != te && te->next->prev == te) te->next->prev = nullptr;
  if (te->prev && te->prev != te && te->prev->next == te) te->prev->next = nullptr;
  nu_slot::freeRecord<nu_tedge>(ob);
  return 0;
}

// Levels up to 1 stop after the fields; deeper ones hand level - 1 to the edge and the pedge.
int printTedge(nu_ob* ob, int level)
{
  nu_tedge* te = as<nu_tedge>(ob);
  nu_printf("tedge pointer: 0x%" PRIxPTR "\n", X(te));
  nu_printf("->next         0x%" PRIxPTR "\n", X(te->next));
  nu_printf("->prev         0x%" PRIxPTR "\n", X(te->prev));
  nu_printf("->owner        0x%" PRIxPTR "\n", X(te->owner));
  nu_printf("->edge         0x%" PRIxPTR "\n", X(te->edge));
  nu_printf("->pedge        0x%" PRIxPTR "\n", X(te->pedge));
  nu_printf("->e_tol        %f\n", te->e_tol);
  nu_printf("->pe_tol       %f\n", te->pe_tol);
  nu_printf("->revedge      %d\n", te->revedge);
  nu_printf("->gcon         %d\n", te->gcon);
  nu_printf("->mono         %d\n", te->mono);
  nu_printf("->twin         0x%" PRIxPTR "\n", X(te->twin));
  if (level <= 1) return 0;
  int result = 0;
  double P[3];
  if (te->edge) {
    if (nu_print(te->edge, level - 1) != 0) result = -1;
  } else if (nu_q_te_sing(te, 0, P)) {
    nu_printf("Singular twin edge at ( %g %g %g )\n", P[0], P[1], P[2]);
  }
  if (te->pedge && nu_print(te->pedge, level - 1) != 0) return -1;
  return result;
}

// An optional object: an int 1 and the object, or an int 0.
int writeOptional(nu_ob* ob, void* stream)
{
  const int has = ob ? 1 : 0;
  if (nu_fwrite_ints(&has, 1, stream) != 1) return -1;
  return ob ? nu_write(ob, stream) : 0;
}

// *out is written only for an accepted object, so it keeps its value for a flag of 0 as well as on
// failure.
int readOptional(void* stream, nu_ob** out)
{
  int has = 0;
  if (nu_fread_ints(&has, 1, stream) != 1 || (has != 0 && has != 1)) return -1;
  if (!has) return 0;
  nu_ob* ob = nu_read(stream);
  if (!ob) return -1;
  // The stream can name another class than an edge or pedge may have. Such an object has no owner
  // yet, so it is deleted here.
  if (!nu_child(ob->id, NU_POB1_ID)) {
    nu_delete(&ob);
    return -1;
  }
  *out = ob;
  return 0;
}

int writeTedge(nu_ob* ob, void* stream)
{
  // Only the tedge's own edge and pedge are written, then three ints and two doubles, in the order
  // readTedge expects. Loop links, owner and twin stay out.
  nu_tedge* te = as<nu_tedge>(ob);
  if (writeOptional(te->edge, stream) != 0 || writeOptional(te->pedge, stream) != 0) return -1;
  // mono goes out as 0 or 1, the values the reader accepts.
  const int ints[3] = {te->revedge, te->gcon, te->mono ? 1 : 0};
  const double tols[2] = {te->e_tol, te->pe_tol};
  if (nu_fwrite_ints(ints, 3, stream) != 3 || nu_fwrite_doubles(tols, 2, stream) != 2) return -1;
  return 0;
}

int readTedge(void* stream, nu_ob* ob)
{
  nu_tedge* te = as<nu_tedge>(ob);
  // Until it is put into a loop the tedge is a ring of one, so prev and next are not null and
  // rules 2 and 3 hold.
  te->next = te->prev = te;
  if (readOptional(stream, &te->edge) != 0 || readOptional(stream, &te->pedge) != 0) return -1;
  int ints[3];
  double tols[2];
  if (nu_fread_ints(ints, 3, stream) != 3) return -1;
  if (ints[1] < -2 || ints[1] > 2 || ints[2] < 0 || ints[2] > 1) return -1;
  // Tolerances are distances: finite and not negative.
  if (nu_fread_doubles(tols, 2, stream) != 2 || !(tols[0] >= 0) || !(tols[1] >= 0) || !std::isfinite(tols[0]) ||
      !std::isfinite(tols[1]))
    return -1;
  // Stored only after both arrays have passed, so refused numbers do not reach the record.
  te->revedge = ints[0];
  te->gcon = ints[1];
  te->mono = ints[2];
  te->e_tol = tols[0];
  te->pe_tol = tols[1];
  return 0;
}

nu_ob* nextTedge(nu_ob* ob) { return O(as<nu_tedge>(ob)->next); }
nu_ob* prevTedge(nu_ob* ob) { return O(as<nu_tedge>(ob)->prev); }
nu_ob* ownerTedge(nu_ob* ob) { return O(as<nu_tedge>(ob)->owner); }
nu_ob* indexTedge(nu_ob* ob, int k)
{
  // Index 2 leads to the twin although countTedge gives 2, so a walk over 0 and 1 visits the held
  // objects and does not cross to the twin.
  nu_tedge* te = as<nu_tedge>(ob);
  return k == 0 ? te->edge : k == 1 ? te->pedge : k == 2 ? O(te->twin) : nullptr;
}
int countTedge(nu_ob*) { return 2; }
int sizeTedge(nu_ob* ob)
{
  // Only held objects are added: an edge owned by the twin counts there, so a pair does not count
  // it twice.
  nu_tedge* te = as<nu_tedge>(ob);
  return 64 + (te->edge ? nu_size(te->edge) : 0) + (te->pedge ? nu_size(te->pedge) : 0);
}

// With no edge on either twin, the dimension comes from the face's surface.
int dimTedge(nu_ob* ob)
{
  if (nu_ob* edge = nu_edge_of_te(as<nu_tedge>(ob))) return nu_dim(edge);
  nu_face* face = nu_face_of_te(as<nu_tedge>(ob));
  return face && face->srf ? nu_dim(O(face->srf)) : -1;
}

int displayTedge(nu_ob* ob)
{
  nu_tedge* te = as<nu_tedge>(ob);
  const int dim = dimTedge(ob);
  if (dim < 1) return -1;
  if (nu_ob* edge = nu_edge_of_te(te)) return nu_display(edge);
  // A tedge without an edge is shown as one point, evaluated in the middle of its domain.
  double d[2], P[4] = {};
  if (nu_domain(ob, d) != 0 || nu_eval1_0(0.5 * (d[0] + d[1]), ob, P) < 0) return -1;
  nu_point* point = nu_bld_pt(dim, P);  // borrows P
  const int r = nu_display(O(point));
  // P lives on the stack; cutting it off the point keeps the delete from freeing it.
  point->array = nullptr;
  point->dim = 0;
  nu_ob* wrapper = O(point);
  nu_delete(&wrapper);
  return r;
}

// The box belongs to the 3-D edge and is only passed on. The tedge has none of its own, and its
// boxdel and box_set slots answer -1.
nu_mmbox* boxTedge(nu_ob* ob)
{
  nu_ob* edge = nu_edge_of_te(as<nu_tedge>(ob));
  return edge ? nu_box(edge) : nullptr;
}
int boxdelTedge(nu_ob*) { return -1; }
int boxGetTedge(nu_ob* ob, double* min, double* max)
{
  nu_ob* edge = nu_edge_of_te(as<nu_tedge>(ob));
  return edge ? nu_box_get(edge, min, max) : -1;
}

// The four moves act only on an edge the tedge itself holds and return 0 otherwise, so moving both
// twins moves the shared edge once. The pedge lies in the surface's (u, v) and is left alone.
int mirrorTedge(nu_ob* ob, const double* point, const double* normal)
{
  return as<nu_tedge>(ob)->edge ? nu_mirror(as<nu_tedge>(ob)->edge, point, normal) : 0;
}
int scaleTedge(nu_ob* ob, const double* point, double s)
{
  return as<nu_tedge>(ob)->edge ? nu_scale(as<nu_tedge>(ob)->edge, point, s) : 0;
}
int transformTedge(nu_ob* ob, double** rows)
{
  return as<nu_tedge>(ob)->edge ? nu_transform(as<nu_tedge>(ob)->edge, rows) : 0;
}
int translateTedge(nu_ob* ob, const double* v)
{
  return as<nu_tedge>(ob)->edge ? nu_translate(as<nu_tedge>(ob)->edge, v) : 0;
}

int closePointTedge(nu_ob* ob, const double* point, double* t)
{
  nu_tedge* te = as<nu_tedge>(ob);
  if (nu_ob* edge = nu_edge_of_te(te)) {
    const int r = nu_close_point(edge, point, t);
    // Edge parameter 4 is tedge parameter -4 when reversed.
    if (te->revedge == 1) *t = -*t;
    return r;
  }
  double d[2];
  // A singular tedge is a single point, so one parameter is as near as another and the start of
  // the pedge's domain is returned.
  if (nu_q_te_sing(te, 0, nullptr) && nu_domain(te->pedge, d) == 0) {
    *t = d[0];
    return 0;
  }
  return -1;
}

int domainTedge(nu_ob* ob, double* out)
{
  return as<nu_tedge>(ob)->pedge ? nu_domain(as<nu_tedge>(ob)->pedge, out) : -1;
}

int pointOnTedge(nu_ob* ob, const double* point, double eps, double* t)
{
  nu_tedge* te = as<nu_tedge>(ob);
  if (nu_ob* edge = nu_edge_of_te(te)) {
    const int r = nu_point_on(edge, point, eps, t);
    if (r == 1 && te->revedge == 1) *t = -*t;
    return r;
  }
  // The distance below is taken over three coordinates.
  if (dimTedge(ob) < 3) return -1;
  double P[3], d[2];
  if (!nu_q_te_sing(te, 0, P) || nu_domain(te->pedge, d) != 0) return -1;
  *t = d[0];
  double s = 0;
  for (int k = 0; k < 3; ++k) s += (point[k] - P[k]) * (point[k] - P[k]);
  return s <= eps * eps ? 1 : 0;
}

// The tedge's own parameter range: its edge's domain (negated and swapped
// when reversed), else its pedge's.
bool tedgeRange(nu_tedge* te, double* r)
{
  if (nu_ob* edge = nu_edge_of_te(te)) {
    double e[2];
    if (nu_domain(edge, e) != 0) return false;
    // An edge domain of [2, 5] gives [-5, -2]; the swap keeps the lower end first.
    r[0] = te->revedge == 1 ? -e[1] : e[0];
    r[1] = te->revedge == 1 ? -e[0] : e[1];
    return true;
  }
  return te->pedge && nu_domain(te->pedge, r) == 0;
}

// Answers 0 outside by more than e, 3 outside within e, 2 inside within e of an end, and 1 further
// in. On [0, 10] with an e of 0.01, -0.005 gives 3, 0.005 gives 2, 5 gives 1 and 10.02 gives 0.
// The test for 0 has to come first, as 3 covers what it leaves.
int activeTedge(nu_ob* ob, double t)
{
  double r[2];
  if (!tedgeRange(as<nu_tedge>(ob), r)) return -1;
  const double e = (r[1] - r[0]) * NU_tol_knot;
  if (t < r[0] - e || t > r[1] + e) return 0;
  if (t < r[0] || t > r[1]) return 3;
  if (t - r[0] <= e || r[1] - t <= e) return 2;
  return 1;
}

int evalTedge(double t, nu_ob* ob, int side, int n, double** out)
{
  nu_tedge* te = as<nu_tedge>(ob);
  if (nu_ob* edge = nu_edge_of_te(te)) {
    if (te->revedge != 1) return nu_eval1_n(t, edge, side, n, out);
    // Approaching t from one side means approaching -t from the other, so the side is turned
    // round; a side of 0 goes to the edge as -1.
    const int r = nu_eval1_n(-t, edge, side < 0 ? 1 : -1, n, out);
    // Each derivative of E(-t) brings a factor of -1, so orders 1, 3, 5 change sign and even
    // orders do not.
    for (int k = 1; k <= n; k += 2)
      if (out[k])
        for (int x = 0; x < 3; ++x) out[k][x] = -out[k][x];
    return r;
  }
  double P[3];
  // A fixed point has zero derivatives. out[0] is written without a test and must be given, while
  // the derivative slots may be null.
  if (!nu_q_te_sing(te, 0, P)) return -1;
  for (int x = 0; x < 3; ++x) out[0][x] = P[x];
  for (int k = 1; k <= n; ++k)
    if (out[k])
      for (int x = 0; x < 3; ++x) out[k][x] = 0.0;
  return 0;
}

int spanCountTedge(nu_ob* ob)
{
  nu_ob* edge = nu_edge_of_te(as<nu_tedge>(ob));
  return edge ? nu_span_count(edge) : 0;
}

int spanVectorTedge(nu_ob* ob, double* out)
{
  nu_tedge* te = as<nu_tedge>(ob);
  nu_ob* edge = nu_edge_of_te(te);
  if (!edge) return -1;
  const int r = nu_span_vector(edge, out);
  if (r < 0 || te->revedge != 1) return r;
  // There is one more break than spans. Swapping and then negating keeps the list rising: 0, 1, 3
  // becomes 3, 1, 0 and then -3, -1, 0.
  const int n = nu_span_count(edge) + 1;
  for (int i = 0, j = n - 1; i < j; ++i, --j) std::swap(out[i], out[j]);
  for (int i = 0; i < n; ++i) out[i] = -out[i];
  return r;
}

// Divides at tedge parameter t (the edge's -t when reversed): the new
// tedge, which lies before the tedge holding the part before t, or after a
// reversed tedge holding the part from t on (its pedge's part there); null
// when nothing was divided.
nu_ob* divideTedge(nu_ob* ob, double t)
{
  nu_tedge* te = as<nu_tedge>(ob);
  int status = 0;
  // The division works in the edge's parameter, so a reversed tedge passes -t.
  if (!nu_te_div_cof(te->revedge ? -t : t, te, &status)) return nullptr;
  return O(te->revedge ? te->next : te->prev);
}

// Built at compile time, so the record is complete before start-up code runs and registration does
// not depend on initialisation order. It is not const because nu__register_TEDGE_ID still sets its
// parent.
constinit nu_class_record tedgeRecord = []() constexpr {
  nu_class_record r = nu__class_record("NU_TEDGE", static_cast<int>(sizeof(nu_tedge)), &tedgeMessages);
  // Both check slots run the same walk; r.print tells it whether to print.
  r.check = nu_slot::checkSlot<nu_tedge, walkTedgeCheck>;
  r.check_print = nu_slot::checkPrintSlot<nu_tedge, walkTedgeCheck>;
  r.compare = compareTedge;
  r.copy = copyTedge;
  r.create = createTedge;
  r.del = deleteTedge;
  r.print = printTedge;
  r.read = readTedge;
  r.write = writeTedge;
  r.next = nextTedge;
  r.prev = prevTedge;
  r.owner = ownerTedge;
  r.index = indexTedge;
  r.count = countTedge;
  r.size_of = sizeTedge;
  r.display = displayTedge;
  r.box = boxTedge;
  r.boxdel = boxdelTedge;
  r.box_get = boxGetTedge;
  r.box_set = [](nu_ob*, const double*, const double*) { return -1; };
  r.dim = dimTedge;
  r.mirror = mirrorTedge;
  r.scale = scaleTedge;
  r.transform = transformTedge;
  r.translate = translateTedge;
  r.close_point = closePointTedge;
  r.domain = domainTedge;
  r.domain_dim = 1;
  r.point_on = pointOnTedge;
  r.active = activeTedge;
  r.eval1 = evalTedge;
  r.span_count = spanCountTedge;
  r.span_vector = spanVectorTedge;
  r.divide = divideTedge;
  return r;
}();

}  // namespace

// Enters the address of the one static record; the table is changed in place and handed back.
nu_class_record** nu__register_TEDGE_ID(nu_class_record** table)
{
  tedgeRecord.parent = NU_POB1_ID;
  table[NU_TEDGE_ID] = &tedgeRecord;
  return table;
}
