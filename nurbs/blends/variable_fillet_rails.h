#pragma once
// The rails of a variable-radius fillet and its trimming. A fillet surface
// runs along the spine in u and across the fillet in v, from the contact
// on side A (v = vmin) to the contact on side B (v = vmax). Its two long
// edges become rails: the pieces of each edge that lie on the side
// objects, each with its image in the object's surface parameters. A
// fillet that was extended beyond the spine is cut back to the span of its
// rails and becomes a face. Plain calls on the caller's thread; nothing
// goes to the error hook.

struct nu_face;
struct nu_surface;
struct wq_vfi_rail_rec;
struct wq_vfi_ve;

// The rails of one edge of the fillet surface: side 0 the v = vmin edge
// against the segments' obj A, else the v = vmax edge against obj B. The
// edge is laid on each side object of the segment list from the head in
// turn (a segment whose object is the previous segment's is passed over,
// so an object shared along the list gives its rails once; a bare surface
// stands as a face bounded by its whole domain). A piece is kept when its
// middle lies within 5 tol of the fillet. Each rail holds the object
// (shared), the edge piece on [s0, s1] in the fillet's u (owned), the same
// piece in the object's parameters over [s0, s1] (owned) and its sense (1
// when the pcurve's left normal (-dv, du) leads away from the fillet). The
// first rail of the new list, or null when no piece was kept (also for a
// null surface or list); *status (may be null) is set to 0. The segments
// and their objects are not changed, except that a bare side surface with
// unclamped ends is clamped (its shape kept) to lend it a face. Cost: one curve-onto-face projection
// per distinct object, two or three surface closest points per piece.
wq_vfi_rail_rec* wq_vfi_rail(int side, nu_surface* surface, wq_vfi_ve* head, double tol, int* status);

// The face on the fillet surface bounded by one outer ring of four tedges:
// side A along v = vmin forwards over [a0, a1], the end from (a1, vmin) to
// (b1, vmax), side B along v = vmax backwards over [b1, b0], the start from
// (b0, vmax) to (a0, vmin); [a0, a1] and [b0, b1] are the unions of the
// rails' parameter ranges of each side. The side edges are the surface's
// iso-curves (cut only where a range stops short of the domain by more
// than NU_tol_knot), the cross edges pushed forward within tol. The face
// takes over the surface; the rails stay the caller's. Null with *status
// -1 for a missing surface or rail list, an empty range on either side, or
// a cross edge that cannot be pushed forward (the surface then stays the
// caller's); *status 0 with the face otherwise. Cost: two pushforwards.
nu_face* wq_vfi_trim(nu_surface* surface, wq_vfi_rail_rec* rails_a, wq_vfi_rail_rec* rails_b, double tol,
                     int* status);
