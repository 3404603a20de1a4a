#pragma once
// Vector arithmetic on plain arrays of doubles whose dimension n travels as a
// separate argument. Inputs come before outputs; an output may be the same
// array as an input (each coordinate is read before it is written; nu_V_AxB
// reads all six inputs first). Nothing here allocates or keeps state, and
// only nu_V_unit1 reports through the error hook. n = 0 yields 0 for the
// products; a dimension below 1 elsewhere is outside the contract.
//
// A control point with a weight holds n + 1 doubles, the weight last; the
// rational flag says how: 0 no weight, 1 real coordinates then the weight,
// -1 homogeneous coordinates (already multiplied by the weight) then it.

// Scalar products and norms.
double nu_v_dist(const double* x, const double* y, int n);
double nu_v_dist1(const double* x, const double* y, int n);
double nu_v_dist2(const double* x, const double* y, int n);
double nu_v_dot(const double* x, const double* y, int n);
double nu_v_difdot(const double* x, const double* y, const double* z, int n);  // (x-y).z
double nu_v_len(const double* x, int n);
double nu_v_len1(const double* x, int n);
double nu_v_len2(const double* x, int n);
double nu_v_sum(const double* x, int n);
double nu_v_trip(const double* x, const double* y, const double* z);  // x.(y × z)
double nu_v_wedge(const double* x, const double* y);                  // x0 y1 - x1 y0
// dim 2: wedge of y and z; otherwise the triple product of x, y, z.
double nu_v_gwedge(const double* x, const double* y, const double* z, int dim);
double nu_v_xnorm2(const double* x, const double* y);
double nu_v_xnorm(const double* x, const double* y);
// Angle in radians; 0 when either vector is shorter than NU_tol_mach10.
double nu_v_ang2(const double* x, const double* y, int n);

// Element-wise operations, named after the formula (upper case: vectors in
// order, lower case: their scalar factors).
void nu_V_AmB(const double* x, const double* y, double* out, int n);
void nu_V_ApB(const double* x, const double* y, double* out, int n);
void nu_V_AmbB(const double* x, double b, const double* y, double* out, int n);
void nu_V_ApbB(const double* x, double b, const double* y, double* out, int n);
void nu_V_aA(double a, const double* x, double* out, int n);
void nu_V_apA(double a, const double* x, double* out, int n);
void nu_V_aApbB(double a, const double* x, double b, const double* y, double* out, int n);
void nu_V_aAmbB(double a, const double* x, double b, const double* y, double* out, int n);
void nu_V_aAmB(double a, const double* x, const double* y, double* out, int n);
void nu_V_aApB(double a, const double* x, const double* y, double* out, int n);
void nu_V_ApbBpcC(const double* x, double b, const double* y, double c, const double* z,
                  double* out, int n);
void nu_V_aApbBpcC(double a, const double* x, double b, const double* y, double c,
                   const double* z, double* out, int n);
void nu_V_aApbBpC(double a, const double* x, double b, const double* y, const double* z,
                  double* out, int n);
void nu_V_aApbBmC(double a, const double* x, double b, const double* y, const double* z,
                  double* out, int n);
void nu_V_ApaBmA(const double* x, double a, const double* y, double* out, int n);
void nu_V_aA_4sum(double a, const double* x, double b, const double* y, double c,
                  const double* z, double d, const double* w, double* out, int n);
void nu_V_peq(double a, const double* x, double* y, int n);  // y += a x
void nu_V_meq(double a, const double* x, double* y, int n);  // y -= a x
void nu_V_mid(const double* x, const double* y, double* out, int n);
void nu_V_neg(const double* x, double* out, int n);
void nu_V_copy(const double* x, double* out, int n);
void nu_V_swap(double* x, double* y, int n);
int nu_V_con(double* x, double v, int n);  // returns n
int nu_V_zero(double* x, int n);           // returns 0
double* nu_V_set2(double* x, double a, double b);
double* nu_V_set3(double* x, double a, double b, double c);
double* nu_V_set4(double* x, double a, double b, double c, double d);
void nu_V_AB(const double* x, const double* y, double* out, int n);
void nu_V_aAB(double a, const double* x, const double* y, double* out, int n);
double* nu_V_AxB(const double* x, const double* y, double* out);
void nu_V_true_up(const double* x, double* out, int n);
void nu_V_Pw_to_real(const double* x, double* out, int n);
void nu_V_Pw_to_hom(const double* x, double* out, int n);

// Normalisation and frames.
// Squared length below NU_tol_mach2: x becomes 0 and the result is 0;
// otherwise x is made unit and the result is 1.
int nu_V_norm(double* x, int n);
// Length below eps or NU_tol_mach: out = x, 0; otherwise out = x/|x|, 1.
int nu_V_unit_eps(const double* x, double* out, int n, double eps);
// As nu_V_norm into out; a vector too short gives out = (0, ..., 0, 1) and
// *flag = -1 (else 0). n < 1 gives 0.
int nu_V_unit(const double* x, double* out, int n, int* flag);
// out = x / (sum of |x_i|). A sum of 0 leaves out alone and reports error
// 902 (routine 7122, sub-code 1, severity 2) through nu_error with status;
// returns 0 on success, else what the hook returned.
int nu_V_unit1(const double* x, double* out, int n, int* status);
// out = x × y; bit 1 when |x| <= NU_tol_mach10 |y|, bit 2 when
// |y| <= NU_tol_mach10 |x|; else 4 when |out| <= |x||y| NU_tol_machsqrt.
int nu_V_AxB_ok(const double* x, const double* y, double* out);
void nu_V_prp(const double* x, int flag, const double* y, double* out, int dim);
void nu_V_Pw_copy(const double* x, int ratx, double* out, int ratout, int n);
// Orthonormal frame (u, v, w) from direction d; returns w, or null when d
// cannot be normalised.
double* nu_V_basis_3d(const double* d, double* u, double* v, double* w);
// p rotated by angle (radians) about the unit axis through the origin.
double* nu_V_rotate_3d(const double* p, double angle, const double* axis, double* out);
