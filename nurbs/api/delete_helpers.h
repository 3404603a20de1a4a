#pragma once
// Delete helpers of the convenience interface with its ownership rules:
// a list together with every object it holds, a curve record without its
// splines, and a ring of faces with or without the first face's surface.
// Each takes the address of the caller's pointer and clears it. Nothing
// goes to the error hook. Cost: linear in what is freed.

struct nu_list;
struct nu_curve;
struct nu_face;
struct nu_surface;

// Deletes every object of the list, owned or not, then the list. 0; -1 for
// a null holder or list.
int NUI_deleteListAndObjects(nu_list** holder);
// Deletes the curve record alone: its splines stay alive (still linked in
// their ring) for whoever else holds them. 0, also for a null holder.
int NUI_deleteCurveNotBs(nu_curve** holder);
// Deletes every face of the ring (with boundaries and tedges) but no
// surface: each face's surface pointer and owner are cleared first. Returns
// the first face's surface, null for an empty holder.
nu_surface* NUI_deleteFaceLoopKeepSurface(nu_face** holder);
// The same, then deletes the first face's surface; surfaces of the other
// faces that are other objects are left to their other holders. 0.
int NUI_deleteFaceLoop(nu_face** holder);
