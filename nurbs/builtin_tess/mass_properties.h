#pragma once
// Mass properties over trimmed faces: the area of a face, and the moment
// integrand from which face or surface integration gives the ten standard
// volume moments of the solid a closed shell bounds (principal axes from
// those moments: principal_axes.h). Nothing goes to the error hook.

struct nu_face;

// The area of the face (|Su x Sv| integrated over its trimmed domain, sign
// flag 0) into *area with its error estimate in *err: the status of
// nu_integ_face (0, 1 or 2).
int nu_mp_area_fac(nu_face* face, double abstol, double reltol, double* area, double* err);

// The moment integrand at (u, v): data is a nu_srf_ref_data (areas_volumes.h,
// the surface and the reference point O); with J = (P - O) . (Su x Sv) and
// (x, y, z) = P - O, out receives J, J x, J y, J z, J x², J y², J z², J y z,
// J x z, J x y. Summed over the faces of a closed shell with outward Su x Sv
// these are 3 M, 4 Mx, 4 My, 4 Mz and 5 times each second moment of the
// enclosed solid about O (unit density); the factors are the caller's to
// divide out. 0; an evaluation failure gives ten zeros.
int nu_mp_stdmmt_vol_fn(const double* uv, void* data, double* out);
