#pragma once
// Cheap screenings before an exact intersection of the edge spans and
// patches of two bispan trees: box overlap first, then the distance of the
// bounding caps (curve spans) and cakes (patches), all within a tolerance d.
// Each returns 1 ("may meet") at once when a service (a cap or cake tree)
// sets *status, so the caller sees the status before trusting the answer.
// The trees are built on first demand and kept with their records. One
// thread per record.

struct nu_biply;
struct nu_ply;

// The edge span may come within d of the patch: their boxes overlap within
// d and the span's cap comes within d of the patch's cake. 0 for a null
// record or one without form. Cost: the two roots of the trees.
int nu_q_ply_biply_near(nu_biply* patch, nu_ply* ply, double d, int* status);

// Two edge spans may come within d of each other: both records and their
// forms exist, the boxes overlap within d and the caps come within d.
int nu_q_ply_ply_near(nu_ply* a, nu_ply* b, double d, int* status);

// Point P (3-D) may lie on the patch within d: inside the patch's box
// widened by d, and on its cake within d. 0 for a null record or one
// without form.
int nu_q_pt_biply_near(const double* P, nu_biply* patch, double d, int* status);

// Point P may lie on the edge span within d: the record and its form
// exist, P lies inside the span's box widened by d and on its cap within d.
int nu_q_pt_ply_near(const double* P, nu_ply* ply, double d, int* status);
