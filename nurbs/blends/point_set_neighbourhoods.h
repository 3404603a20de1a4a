#pragma once
// Neighbourhoods of the point-set constructions: the points of a cloud
// (NU_CP_LIST, first three coordinates of each point read) near a point,
// a curve or a ray, at most PSET_NEAR_MAX of them, in ascending distance,
// equal distances in the order of the set. The neighbourhood holds
// pointers to the set's coordinate arrays (nothing is copied), so it is
// valid while the set lives. Sets of a dimension below 3 hold no points
// here. Walks are linear in the set; nothing is allocated.

struct nu_cp_list;
struct nu_curve;
struct pset_kd;

constexpr int PSET_NEAR_MAX = 100;

// Points within radius of the centre (a point at exactly the radius
// counts). When fewer than 25 are found and the set's nearest point lies
// farther than 0.2 radius from the centre, the gathering is done again
// around that nearest point (the first of equally near points), which
// therefore always yields at least that point. With a tree of the same set
// (blends/point_set_tree.h) the answer is the same, found without the walk.
// Returns the count written to nbhd (PSET_NEAR_MAX entries), 0 for an
// empty set or missing arguments.
int pset_pts_near_pt(const nu_cp_list* set, const double* centre, double radius, double** nbhd,
                     const pset_kd* tree = nullptr);
// Points within radius of the curve: inside the radius of its box, with a
// foot of the perpendicular on it (nu_cls_nrm_crv, the foot nearest the
// curve's end point), measured to the curve's point at the foot. Costs a
// foot search per point near the box.
int pset_pts_near_crv(const nu_cp_list* set, double** nbhd, nu_curve* crv, double radius);
// Points within radius of the line through origin along the unit
// direction.
int pset_pts_near_ray(const double* dir, const nu_cp_list* set, const double* origin, double radius,
                      double** nbhd);
