#pragma once
// Branches of a surface/surface intersection at a pole (an edge of the
// parameter domain collapsed to one point, as at a cone's tip or a sphere's
// poles): the directions in which intersection curves leave the point,
// where ordinary marching has no single tangent plane to follow.

struct nu_surface;

// One branch at a pole. The records of one call form a null-ended doubly
// linked list (not a ring).
struct nu_xss_sing_pt {
  double dir[3];   // unit 3-D direction of the branch leaving the pole
  double uvA[2];   // on A (on its pole side: the fixed parameter and the branch's side parameter)
  double uvB[2];   // on B
  double duvA[2];  // unit parameter-space direction of the branch on A
  double duvB[2];  // the same on B
  double auxA[3];  // one pole: A's unit binormal across its side; two poles: A's vector U
  double auxB[3];  // one pole: B's unit normal; two poles: B's vector U
  nu_xss_sing_pt* next;
  nu_xss_sing_pt* prev;
  int cross;       // 1 or -1 a transversal branch (sign of the change), 0 a touching one
  int kind;        // 1 one pole (nu_xss_at_singA), 2 two poles (nu_xss_at_singAB), 0 degenerate
  int degenerate;  // 1: the cross-boundary derivative vanishes, no direction
  int order;       // one pole: the root kind of the zero finder; two poles: 99
  int reserved;    // 99
  int signA_after, signA_before;  // signs of A's tangency function around the branch
  int signB_after, signB_before;  // the same for B (two poles), else 99
  int uflagA, vflagA;  // -2 first knot, -1 start of an inner span, 0 inside, 1 end of an inner span, 2 last knot
  int uflagB, vflagB;
};

// A new zeroed record linked between prev and next (either may be null);
// null when prev's next is not next or next's prev is not prev. The memory
// hook supplies it.
nu_xss_sing_pt* nu_bld_xss_sing_pt(nu_xss_sing_pt* prev, nu_xss_sing_pt* next);
// Unlinks *rec (its neighbours are joined), frees it and clears the
// pointer: 0; 1 for a null record (or pointer).
int nu_db_xss_sing_pt(nu_xss_sing_pt** rec);
// Frees every record of the list holding *list, from its first record,
// whichever record *list held; *list ends null. A null pointer is ignored.
void nu_db_xss_sing_pt_lst(nu_xss_sing_pt** list);

// The branches where B, regular at (u, v), leaves A's pole on side (0
// v-min, 1 u-max, 2 v-max, 3 u-min): the directions of A's tangent fan
// there that lie in B's tangent plane, one record (kind 1) per root of the
// tangency function along the side, in the zero finder's order (a root
// whose cross-boundary derivative vanishes gives a degenerate record, kind
// 0). B's current node must be the span holding (u, v). Returns the first
// record, or null. *err: 0 success (also without branches); 1 A's side is
// not singular; 3 B's normal vanishes at (u, v); 5 B's current span is
// missing, degenerate or does not hold (u, v). A's current node is
// restored. No pointer may be null but the surfaces (a null B gives 5, a
// null A 1). Cost: the zeros of one spline of the side's size.
nu_xss_sing_pt* nu_xss_at_singA(nu_surface* A, int side, nu_surface* B, double u, double v, int* err);

// The branches where two surfaces leave a pole they share: A's sideA and
// B's sideB (0 v-min, 1 u-max, 2 v-max, 3 u-min) both collapse to the same
// point, and the branches are the directions common to both tangent fans
// there. Returns the first record of the list (kind 2), or null when there
// is no common direction (also when the fans lie on opposite sides of a
// coordinate plane). A common direction on an inner knot of a side is
// recorded for the span ending there (flag 1) and for the one starting
// there (flag -1). *err: 0 success; 1 A's side is not singular; 2 B's side
// is not singular; 3 the intersection of the tangent fans failed (no
// records then). The current nodes of both surfaces are restored. No
// pointer may be null but the surfaces (a null surface gives *err 1 or 2).
// Cost: one curve/curve intersection of the side tangent splines.
nu_xss_sing_pt* nu_xss_at_singAB(nu_surface* A, int sideA, nu_surface* B, int sideB, int* err);
