#pragma once
// Operations of the convenience interface on a ring of faces (nu_face
// records linked by next and prev): counting them, giving them one shared
// surface or a surface each, replacing the surface, merging faces that lie
// on one surface and shrinking the surface to the faces. Plain calls on the
// caller's thread; nothing goes to the error hook. Cost: linear in the
// faces (the merge repeats whole passes until nothing changes).

struct nu_face;
struct nu_surface;

// The faces of the ring from first along next until the walk returns or
// ends; 0 for null.
int NUI_getNumberFacesinList(nu_face* first);
// Every other face whose surface is another object has that surface
// deleted and takes the first face's. 0.
int NUI_shareSameSurface(nu_face* first);
// Every face after the first gets its own copy of the first face's surface
// (the pointers they held are dropped, not deleted). 0; -1 for a null
// holder or face.
int NUI_copyEachSurface(nu_face** holder);
// Every face of the ring takes srf and drops its box. The first face's old
// surface is deleted when del is set (null returned), else returned to the
// caller; null for a null face.
nu_surface* NUI_replaceSurface(nu_face* first, nu_surface* srf, int del);
// Repeats passes over every tedge with a twin until a pass changes
// nothing: a slit (a tedge and its twin in one boundary, nu_q_te_slot) is
// removed, a boundary made only of the slit is destroyed (its face too when
// it was the face's outer boundary, keeping the surface, except for the
// first face of the ring); a slit splitting a loop into two leaves two
// loops; a twin in another face whose tedge runs along no side of the
// surface's domain merges that face into this one (nu_f_merge_f_srf). 0;
// -1 for null.
int NUI_mergeFacesOnSurface(nu_face* first);
// Trims the first face's surface (nu_srf_sub_trim) to the union of the
// parameter boxes of every face's first boundary. 0 (also when there is
// nothing to trim).
int NUI_shrinkFaces(nu_face* first);
