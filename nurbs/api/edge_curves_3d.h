#pragma once
// The 3-D edge curves of the trimming edges of a ring of faces in the
// convenience interface: deleting them all, and making them again from the
// pedges. A pedge along a side of the surface's domain gets the exact
// piece of that side's boundary curve (edge tolerance 0); any other pedge
// is pushed forward onto the surface (jxw_pushforward, subdivision depth
// 15) within T = max(fitting tolerance, NU_tol_dist). Each new curve is a
// one-spline curve oriented so that it runs with its tedge's pedge, or
// against it for a reversed tedge. Nothing goes to the error hook. Cost:
// one fit or one boundary-curve trim per tedge.

struct nu_face;

// Deletes the 3-D curve each tedge holds or, when it holds none and has a
// twin, its twin's. 0; 1 for null.
int NUI_deleteAll3dBoundaries(nu_face* first);
// Remakes the 3-D curve of every tedge that has no twin or whose twin holds
// none: along a domain side the edge tolerance becomes 0; otherwise it is
// clamped into [NU_tol_dist, T] and used as the fitting tolerance. The new
// curve replaces the tedge's own, else goes to the twin when there is one,
// else to the tedge. Returns the number of tedges for which no curve was
// made (0 for null).
int NUI_update3dBoundaries(nu_face* first);
// Makes a 3-D curve, within T and leaving the edge tolerance as it is, for
// every tedge whose own and twin's curves are both missing or empty; it
// goes to the twin when there is one, else to the tedge. Tedges that have
// a curve are not touched. Returns the number of tedges for which no curve
// was made.
int NUI_updateNull3dBoundaries(nu_face* first);
