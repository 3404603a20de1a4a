#pragma once
// Principal axes and principal moments of inertia from the ten standard
// moments of a body (or of a point set: the plane fitters of the kernel
// pass centred second moments and take the axis of least spread as the
// plane normal).
//
// Standard moments, about an origin O1: M, Mx, My, Mz, Mxx, Myy, Mzz, Myz,
// Mxz, Mxy (integrals of 1, x, y, z, x², y², z², yz, xz, xy with (x, y, z)
// measured from O1).

// The inertia tensor about the centre O2 is diagonalised by Jacobi
// rotations (largest off-diagonal entry at most tol, at most 100 sweeps);
// the eigenvectors are permuted and signed into the right-handed frame
// nearest the coordinate axes: axis i (3 doubles) is the one assigned to
// coordinate axis i, moment i its principal moment. *status 0, or 1 when
// the rotations did not converge (the outputs then hold the last
// rotation's). No input may be null; O1 may equal O2. Constant time;
// nothing is allocated; nothing goes to the error hook.
void nu_mmt_prax3_std(const double* moments, const double* O1, const double* O2, double tol, double* axis1,
                      double* axis2, double* axis3, double* moment1, double* moment2, double* moment3,
                      int* status);
