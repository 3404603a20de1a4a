#pragma once
// Whether two surfaces meet at all, found as cheaply as possible: a direct
// point iteration from the middles of the two domains, then from the
// middle of the first span pair the bispan trees paired, then the stages
// of the general intersection (edge crossings, common normals, crossing
// points, resolution), stopping as soon as the answer is known.
//
// Witness mode also reports a pair of parameters: the closest pair found
// when the surfaces do not meet, or a common-normal pair inside a closed
// intersection loop. All working records are made and freed inside the
// call. Surfaces are borrowed; their boxes and current nodes may change
// (not thread-safe for a shared surface).

struct nu_surface;

// 1 when A and B intersect within tol (every stage runs with NU_tol_dist),
// 0 when they do not, -1 when the bispan trees cannot be built or a later
// stage fails (*err its status). uvA, uvB receive the parameters of the
// first intersection point met. With witness non-zero, *found tells
// whether wuvA and wuvB hold a witness pair; with witness 0 they may be
// null and *found stays 0. Cost: constant for the direct tries, else that
// of the general stages up to the first evidence found.
int nu_xss_intf_chk(nu_surface* A, nu_surface* B, double tol, int witness, int* found, double* uvA, double* uvB,
                    double* wuvA, double* wuvB, int* err);
