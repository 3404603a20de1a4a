#pragma once
// The result headers of a surface/surface intersection and the moves
// between them: the 3-D header (curves, isolated points, overlap curves as
// kernel lists) and the segment header (curve segments carrying their
// parameter-space curves, point segments, reference points), and the local
// bispan and segment headers one pipeline run fills.
//
// Surfaces are borrowed by every header; lists and rings are owned. Memory
// comes from the hooks; nothing here reports to the error hook.

#include "nurbs/core/intersection_headers.h"

struct nu_Hspsp;

// A new NU_XSS_3D_HEADER holding the surfaces, the lists (taken over) and
// ftol. A missing curve list is made empty; a missing point list is made
// empty of dimension 3, or of the larger surface dimension when both
// surfaces are given. Never null.
nu_xss_3d_header* nu_bld_ssxh(nu_ob* srfA, nu_ob* srfB, nu_ob* x_crvs, nu_ob* x_pts, nu_ob* x_crvs_ov,
                              double ftol);
// Deletes the header through its class (its lists, never its surfaces)
// and clears *header; null accepted. The class delete's result.
int nu_db_ssxh(nu_xss_3d_header** header);

// A new NU_XSS_HEADER with those fields (the rings taken over, any null).
nu_xss_header* nu_bld_xss_Hsegs(nu_ob* srfA, nu_ob* srfB, double eps, double ftol, nu_xss_ptseg* pseg0,
                                nu_xss_crvseg* cseg0, nu_xss_refpt* refpt0);

// Fills the caller's local bispan header and segment header for a run on
// the 3-D header's surfaces: both get srfA, srfB, eps and h's ftol, every
// ring, tree and list pointer null (the segment header's id is
// NU_XSS_HEADER_ID, but it is not a kernel object: free it with
// nu_db_Hsegs_contents only).
void nu_init_Hspsp_Hsegs(const nu_xss_3d_header* h, double eps, nu_Hspsp* Hspsp, nu_xss_header* Hsegs);

// Moves the results of the segment header into the 3-D header: each curve
// segment's 3-D curve (a copy with copy non-zero, else the segment's own,
// whose pointer is then cleared) goes to x_crvs_ov when any of its four
// sides is 10 or -10 (an overlap curve), else to x_crvs; a missing list is
// made. When the segment header has reference points, x_pts is replaced by
// a 3-D point list of their Va in ring order. Null arguments do nothing.
void nu_xss_extr_seg_cvs_pts(nu_xss_3d_header* h, nu_xss_header* segs, int copy);
