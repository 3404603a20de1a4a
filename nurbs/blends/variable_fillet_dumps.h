#pragma once
// Dump files of the inputs of the variable fillet and of its true-up, so
// that a failing case can be replayed: sequences of kernel objects in the
// object-file format (nu_write / nu_read). Numbers that are not objects
// travel as a one-point NU_CP_LIST whose coordinates are the numbers;
// integers are stored as doubles with 0.001 added (sides with 1.001), so
// that truncation gives them back.
//
// Fillet input: a header point (segment count, extend start, extend end,
// tol, angle tol, spare), the law, then per segment from the head a header
// point (side A, side B, pcurve A present, pcurve B present), obj A, obj B,
// the spine and the present pcurves. A side object that already occurred
// in the list (searched segment by segment, obj A before obj B) is written
// as a reference point (segment index, slot 0 for obj A or 1 for obj B) to
// its first occurrence, so shared objects are stored and read back once.
//
// True-up input: base, fillet 0, pcurve 0, rail 0, then a parameter point
// (t0, t1) followed by fillet 1, pcurve 1 and rail 1, or (t0) alone.
//
// Files are opened in binary mode and closed before returning. The readers
// are safe on untrusted files: wrong classes or dimensions, references to
// segments not yet read, out-of-range numbers and files that end early
// fail with -1, free everything read so far and leave the outputs null.
// Plain calls on the caller's thread.

struct nu_curve;
struct nu_ob;
struct wq_vfi_ve;

// Writes the fillet input file; for each side object of every segment the
// line "from ve_obj_index: venum = %d aorb = %d\n" with its first
// occurrence goes to the print hook. 0; -1 for a missing path, list or
// law, a file that cannot be opened or a failed write.
int wq_vfi_write_input_to_file(const char* path, wq_vfi_ve* ve_head, nu_ob* law, int extend_start, int extend_end,
                               double tol, double angle_tol, double spare);

// Reads a fillet input file. *ve_head is set to null first; the other
// outputs are written only on success. The segments are built in file
// order (the first is the head); objects and curves read belong to the
// list (destroy it with wq_vfi_db_ve_loop and delete objects set), the law
// to the caller. 0, or -1 (see above; also for a first object that is not
// a number point, and for missing output pointers).
int wq_vfi_read_input_from_file(const char* path, wq_vfi_ve** ve_head, nu_ob** law, int* extend_start,
                                int* extend_end, double* tol, double* angle_tol, double* spare);

// Writes the true-up input file (the second group only with fillet_1). 0;
// -1 for a missing path or first-group object, a file that cannot be
// opened or a failed write.
int wq_vfi_true_up_write_input(const char* path, nu_ob* fillet_0, nu_ob* fillet_1, nu_ob* base, nu_curve* pcurve_0,
                               nu_curve* pcurve_1, nu_curve* rail_0, nu_curve* rail_1, double t0, double t1);

// Reads a true-up input file: every output is set to null or 0 first and
// receives what was read on success (new objects, owned by the caller).
// 0, or -1 (see above; also for a base that is neither a face nor a
// surface, and for missing output pointers).
int wq_vfi_true_up_read_input(const char* path, nu_ob** fillet_0, nu_ob** fillet_1, nu_ob** base,
                              nu_curve** pcurve_0, nu_curve** pcurve_1, nu_curve** rail_0, nu_curve** rail_1,
                              double* t0, double* t1);
