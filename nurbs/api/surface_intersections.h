#pragma once
// Surface/surface and face/face intersections of the convenience
// interface, handed back as three lists of single splines: the curves in
// the parameter space of the first object, in that of the second, and in
// model space; and a yes/no interference test. The lists (NU_LIST, owning
// their splines) belong to the caller; every output is cleared first and
// stays null on failure. Nothing goes to the error hook. Cost: one kernel
// surface/surface intersection per pair of faces.

struct nu_face;
struct nu_list;
struct nu_ob;
struct nu_surface;

// The intersection curves of two surfaces (segments of the kernel's
// intersection with the object tolerance as eps and the fitting tolerance
// as fitting tolerance). 0; -1 the intersection failed or found no
// segment; -2 no model-space curve.
int NUI_intersectSurfaces(nu_surface* A, nu_surface* B, nu_list** pa, nu_list** pb, nu_list** c);
// The pieces of the intersection curves of every face of ring A with every
// face of ring B that lie outside neither face (within the fitting
// tolerance). 0; -1 no curve.
int NUI_intersectTrimmedSurfaces(nu_face* A, nu_face* B, nu_list** pa, nu_list** pb, nu_list** c);
// Surfaces or faces in any mix: two surfaces as NUI_intersectSurfaces, a
// face with anything as NUI_intersectTrimmedSurfaces (a surface taken as a
// face over a copy of its whole domain). The called function's result; -1
// X neither; -2 X a face and Y neither; -4 X a surface and Y neither.
int NUI_intersectSurfaceWithSurface(nu_ob* X, nu_ob* Y, nu_list** pa, nu_list** pb, nu_list** c);
// Whether A (a surface, or a face's surface) and the surface B meet within
// the object tolerance: 1 yes, 0 no, the kernel test's -1 on its failure;
// -1 for a null argument.
int NUI_doSurfacesIntersect(nu_ob* A, nu_surface* B);
