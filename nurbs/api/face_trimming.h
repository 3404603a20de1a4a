#pragma once
// Splitting and trimming a ring of faces by curves in the convenience
// interface: every face gets a surface of its own first, then is cut by
// the curves; the pieces join the ring. Nothing goes to the error hook but
// what the face splitting reports. Cost: one face split per face and
// curve pair.

struct nu_crvs_list;
struct nu_curve;
struct nu_face;

// Splits every face of the ring *holder by the 2-D curves of the list
// (mapped onto the first face's surface as curve pairs within the fitting
// tolerance; the list's curves are split at their tangent breaks in
// place). 0; -1 the curves could not be mapped; -2 no face was split.
int NUI_splitSurface(nu_face** holder, nu_crvs_list* curves);
// Splits every face of the ring *holder by the 3-D curve first and the
// parameter-space curve second (either may be null) within the object
// tolerance; *holder receives the ring of all resulting faces. 0; -1 when
// no face was split (the ring then holds its faces as before).
int NUI_trimSurface(nu_face** holder, nu_curve* first, nu_curve* second);
