#pragma once
// Records of the variable-radius fillet: spine segments, cross-sections and
// rails, each kept in a circular doubly linked list held by a pointer to its
// head (a one-record list points to itself both ways), and the small queries
// every stage of the fillet shares: the spine's range and its point at a
// parameter, the radius at a parameter, the surface and effective side of a
// side object, and whether a parameter point lies on a face.
//
// Records are allocated and released through the kernel's memory hooks with
// their size. A builder given an existing record inserts the new one right
// after it; given null it makes a one-record list. Builders return null only
// when the allocation fails. Nothing here reports to the error hook.

struct nu_ob;
struct nu_curve;
struct nu_face;
struct nu_surface;

// A piece of the spine with the objects on both sides of the fillet. The
// segment owns its spine and pcurves; the side objects are shared and are
// destroyed only when a destroyer is asked to.
struct wq_vfi_ve {
  wq_vfi_ve* next;
  wq_vfi_ve* prev;
  nu_ob* obj_a;       // face or surface on side A
  nu_ob* obj_b;       // face or surface on side B
  int side_a;         // +1 / -1: the side of obj_a's normal the fillet lies on (0 counts as -1 for a surface)
  int side_b;
  nu_curve* spine;    // 3-D; the segments' ranges follow each other along the list
  nu_curve* pcrv_a;   // the spine in obj_a's surface parameters (2-D), a start guess; may be null
  nu_curve* pcrv_b;
};

// The ball's position at one spine parameter. A section owns nothing; its
// objects belong to the spine segments.
struct wq_vfi_xse {
  wq_vfi_xse* next;
  wq_vfi_xse* prev;    // the list runs in increasing u
  double u;            // spine parameter
  double r;            // ball radius at u
  double dr;           // d r / d u (0 until wq_vfi_xse_set_derivs)
  nu_ob* obj_a;
  nu_ob* obj_b;
  int side_a, side_b;  // as on the spine segments
  double uv_a[2], uv_b[2];             // contact parameters on the side surfaces
  double contact_a[3], contact_b[3];
  double center[3];
  double duv_a[2], duv_b[2];           // motion of the contact parameters along the spine
  double dcontact_a[3], dcontact_b[3]; // motion of the contact points
  double dcenter[3];                   // motion of the center (0 until wq_vfi_xse_set_derivs)
};

// A contact edge of the fillet over one side object.
struct wq_vfi_rail_rec {
  wq_vfi_rail_rec* next;
  wq_vfi_rail_rec* prev;
  nu_ob* obj;          // shared
  nu_curve* edge;      // 3-D, parametrised by the fillet's u (owned)
  nu_curve* pcurve;    // the edge in obj's surface parameters, same range (owned)
  int sense;           // 1 when the pcurve's left normal (-dv, du) points away from the fillet
};

// Spine segments ---------------------------------------------------------

wq_vfi_ve* wq_vfi_ve_bld(wq_vfi_ve* prev, nu_ob* obj_a, nu_ob* obj_b, int side_a, int side_b, nu_curve* spine,
                         nu_curve* pcrv_a, nu_curve* pcrv_b);
// Unlinks *ve from the list whose head is *head (the head moves on when it
// was *ve, and becomes null when *ve was alone), destroys obj_a and obj_b
// when delete_objects != 0, always destroys the spine and both pcurves,
// frees the record and clears *ve. Null ve or *ve: nothing happens.
void wq_vfi_db_ve(wq_vfi_ve** head, wq_vfi_ve** ve, int delete_objects);
// Destroys the whole list; *head becomes null. With delete_objects != 0
// every side object is destroyed exactly once even when segments share
// them or a segment has one object on both sides. Cost: quadratic in the
// number of segments.
void wq_vfi_db_ve_loop(wq_vfi_ve** head, int delete_objects);

// Rails ------------------------------------------------------------------

wq_vfi_rail_rec* wq_vfi_rail_bld(wq_vfi_rail_rec* prev, nu_ob* obj, nu_curve* edge, nu_curve* pcurve, int sense);
// Unlinks as wq_vfi_db_ve, destroys edge and pcurve, frees the record.
void wq_vfi_db_rail(wq_vfi_rail_rec** head, wq_vfi_rail_rec** rail);
void wq_vfi_db_rail_loop(wq_vfi_rail_rec** head);

// Cross-sections ---------------------------------------------------------

// Null vector arguments store zeros. dr and dcenter start at 0.
wq_vfi_xse* wq_vfi_bld_xse(wq_vfi_xse* prev, double u, double r, nu_ob* obj_a, nu_ob* obj_b, int side_a,
                           int side_b, const double* uv_a, const double* uv_b, const double* contact_a,
                           const double* contact_b, const double* center, const double* duv_a,
                           const double* duv_b, const double* dcontact_a, const double* dcontact_b);
// A section with the values of section (dr and dcenter 0), after prev.
wq_vfi_xse* wq_vfi_bld_xse_from_xse(wq_vfi_xse* prev, const wq_vfi_xse* section);
void wq_vfi_db_xse(wq_vfi_xse** head, wq_vfi_xse** section);
void wq_vfi_db_xse_loop(wq_vfi_xse** head);
// Copies every value of from into to, keeping to's links.
void wq_vfi_xse_copy_values(wq_vfi_xse* to, const wq_vfi_xse* from);

// Queries ----------------------------------------------------------------

// t0 = start of ve's spine domain; t1 = its end, or with whole != 0 the end
// of the predecessor's spine (for the head: the last segment), so that the
// pair spans the whole list. 0, or -1 when a domain cannot be read (t0 and
// t1 untouched then).
int wq_vfi_get_ve_range(wq_vfi_ve* ve, int whole, double* t0, double* t1);
// The segment covering spine parameter u (the first from the head whose
// domain end + NU_tol_knot >= u, else the last one), with the spine's point,
// first and second derivative at u (any output may be null; 3 doubles
// each). Outside the chosen segment's domain the spine is extended along
// its end tangent with a zero second derivative. Null when an evaluation
// fails or a domain cannot be read.
wq_vfi_ve* wq_vfi_find_ve_u(wq_vfi_ve* head, double u, double* point, double* d1, double* d2);
// Radius r and its derivative dr at u from the one-dimensional law
// (extended linearly beyond the law's ends). 0, or -1 when an evaluation
// fails or the radius is negative; r and dr start at 0.
int wq_vfi_get_r(double u, nu_ob* law, double* r, double* dr);
// The face and surface of a side object with the effective side: for a
// surface, -1 when side <= 0, else 1; for a face, with c = -1 when its
// flipnorm is set (else 1), -c for side -1 and c otherwise. Any other object
// (or null) gives null pointers and 0. face and surface may be null.
int wq_vfi_obj_get_fsrf(nu_ob* obj, int side, nu_face** face, nu_surface** surface);
// 1 when the surface point at uv belongs to the face within tol: anything
// but outside away from all edges or not evaluable; else 0.
int wq_vfi_f_uv_act(nu_face* face, const double* uv, double tol);
