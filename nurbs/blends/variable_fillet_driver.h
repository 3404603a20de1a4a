#pragma once
// The variable-radius fillet from end to end: along a chain of spine
// segments (wq_vfi) or between two surfaces or faces along their first
// intersection curve (wq_vfi_srf_srf). Plain calls on the caller's thread;
// nothing goes to the error hook.

struct nu_ob;
struct wq_vfi_ve;
struct wq_vfi_rail_rec;

// Status of wq_vfi when the cross-sections were found but no surface could
// be fitted through them.
inline constexpr int WQ_VFI_FIT_FAILED = -2;

// The fillet along the segment list with radius law (a one-dimensional
// object over the spine's parameters). *surface, *rail_a and *rail_b start
// null and receive the fillet surface (or a face on it when it was
// extended and trimmed back) and the rail lists of both sides; the caller
// owns them. extend_start / extend_end: 0 none, 1 planar extensions where a
// contact reaches its face's boundary, 2 as 1 after extra sections one
// radius beyond spine ends whose contacts stay inside their faces. method 1:
// Hermite patches, other values the least-squares fit (0 also densifies
// adaptively). tol: distance tolerance; angle_tol: bound on the sine of
// normal deviations; spare: no effect. The segments and their objects are
// unchanged on return. Returns 0; -1 when no first or no last
// cross-section exists; WQ_VFI_FIT_FAILED when the fit failed (null
// surface and rails). Cost: dominated by the section solves of the end
// searches and the densification and by the fit.
int wq_vfi(wq_vfi_ve* head, nu_ob* law, int extend_start, int extend_end, int method, double tol, double angle_tol,
           double spare, nu_ob** surface, wq_vfi_rail_rec** rail_a, wq_vfi_rail_rec** rail_b);

// The fillet between obj_a and obj_b (faces or surfaces, seen from side_a
// and side_b) along their first intersection curve, with a radius changing
// linearly from r0 at the curve's start to r1 at its end; extend_start 0,
// the other arguments as wq_vfi. Returns 0 (nothing made when the objects
// do not meet, or wq_vfi's failure, with null outputs); the objects stay
// the caller's.
int wq_vfi_srf_srf(nu_ob* obj_a, int side_a, nu_ob* obj_b, int side_b, double r0, double r1, int extend_end,
                   int method, double tol, double angle_tol, double spare, nu_ob** surface,
                   wq_vfi_rail_rec** rail_a, wq_vfi_rail_rec** rail_b);
