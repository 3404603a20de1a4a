#pragma once
// Projecting a 3-D spline onto a trimmed face (or a whole surface), along a
// direction or normally, as a list of projected segments: one spline on the
// surface for every stretch of the projection that falls inside the face,
// and point segments where such a stretch shrinks to (almost) a point.
//
// The spline is sampled per span, the samples are refined where the curve
// bends, where neighbouring projections lie far apart on the surface, where
// the surface bends between them and where the projection crosses the
// face's boundary; every maximal run of samples inside the face is then
// fitted by a constrained least-squares spline through the run's end points,
// knots being added until the fit is within tolerance or a span budget is
// spent. Closed surfaces wrap in the parameter-step tests whether or not
// their control data are periodic, and no two samples closer than
// NU_tol_knot in the spline's parameter are split further. Records come
// from the kernel's memory hooks; nothing goes to the error hook. Plain
// calls on the caller's thread.

struct nu_ob;
struct nu_spline;

// One projected segment, in curve order. A spline segment holds the fit
// (crv) and the largest distance found between it and the projected samples
// of its run (dev); a point segment has a null crv, dev 0 and in pt the
// midpoint of the projections of its run's first and last samples.
struct nu_proj_seg {
  nu_proj_seg* next;
  nu_spline* crv;
  double dev;
  double pt[3];
};

// Projects the 3-D spline bs onto face_or_surface (a face, whose boundaries
// decide what is inside, or a surface, on which every successful projection
// is inside): along dir (any non-zero length; the whole line through each
// curve point, the hit nearest the point taken) or, with a null dir,
// normally (the closest surface point, accepted only where the offset lies
// along the surface normal there).
// fit_mode 0: the fits of degree `degree` are parametrised by chord length,
// knots go first to the turning points, then to the worst samples; 1: the
// fits take bs's parameter, knots are copied from bs near the worst samples
// (else put inside the worst span); 2: every fit is bs itself cut to its run
// and fitted once, with a budget of bs's span count + 20 instead of
// max_spans. tol is the largest accepted deviation of a fit and the length
// below which a run counts as a point. max_spans bounds the spans of all
// segments together.
// Returns -1 (nothing written) when face_or_surface is neither a face nor a
// surface, bs is not a 3-D spline, segs is null, dir is zero, fit_mode is
// outside 0 .. 2, or modes 0 and 1 get a degree below 1 or a domain not
// longer than NU_tol_knot; -2 when a direction projection meets the surface
// obliquely on both sides of a jump, a jump is met inside a run being
// fitted, or the fit cannot be set up (*segs null, *max_dev not written);
// otherwise a sum of flags: 1 a run holding a jump was skipped, 2 the span
// budget ran out while runs were left, 4 a point segment was recorded. Then
// *segs receives the list (null when nothing projected into the face) and
// *max_dev (may be null) the largest dev of its segments (0 for none). The
// caller owns the list (nu_delete_proj_seg_list). Cost: samples × (one
// projection + one classification) plus per run and refinement step one
// least-squares solve and one closest point per sample.
int nu_proj_bs_face(nu_ob* face_or_surface, nu_spline* bs, double* dir, int degree, int fit_mode, double tol,
                    int max_spans, nu_proj_seg** segs, double* max_dev);

// Deletes every segment's spline and node and clears *segs; a null segs or
// an empty list is accepted. Returns 0.
int nu_delete_proj_seg_list(nu_proj_seg** segs);
