#pragma once
// The new tedges of a Boolean, chained per face into segments: every face
// of one shell is intersected with every face of the other whose box
// meets its own, and the pieces each face receives are chained end to
// start at unique vertices into segments, ready to be attached to the old
// boundaries. Plain calls on the caller's thread; records from the memory
// hooks; destroyers accept null references and clear them.

struct nu_face;
struct nu_ffxdh;
struct nu_shell;
struct nu_tedl;

// One segment: a chain of tedge-list records (linked through their next
// and prev, null at both ends) whose new tedges are linked through their
// own next and prev in the same order. It is closed exactly when first's
// vid_start equals last's vid_end; the closing link is not stored.
struct nu_tesegl {
  nu_tesegl* next;  // the face's segment list, null-terminated
  nu_tesegl* prev;
  nu_tedl* first;
  nu_tedl* last;
};

// The new segments of one face; the records of one shell form a ring.
struct nu_ftes {
  nu_ftes* next;
  nu_ftes* prev;
  nu_face* face;
  nu_tesegl* segs;  // first segment, or null
};

// Intersects every face of A with every face of B whose boxes overlap
// within 2 NU_tol_dist (nu_xff_tedls with *counter and tol on the pair of
// ff, made when missing) and chains each face's pieces into segments:
// *outA and *outB (set null first) get one record per face of A and of B
// that received pieces. After each pair the tick mechanism is asked
// whether to go on (nu_tick_step(0)); a stop sets *status to 1. A status
// of the face/face intersection ends the run. On every early end what was
// collected stays in the outputs (as one unchained segment per face) for
// the caller to free with nu_db_ftes. Cost: one face/face intersection per
// pair of faces whose boxes meet; chaining is quadratic in a face's pieces.
void nu_b_new_te_segs(nu_shell* A, nu_shell* B, nu_ffxdh* ff, int* counter, double tol, nu_ftes** outA,
                      nu_ftes** outB, int* status);

// Chains the records of *pending (a null-terminated chain of tedge-list
// records, taken over) into the segment list *segs (which must start
// empty): a record joins the segment ending where it starts, or starting
// where it ends, when that vertex is unique (at most one other end meets
// there) and neither end there lies on the face's boundary; a chain whose
// ends meet closes without a stored closing link.
void nu_tes_chain(nu_tedl* pending, nu_tesegl** segs);

// Unlinks the segment from its list, frees its records (first deleting
// each record's tedge with free_tedges nonzero) and the segment; clears
// *seg. Returns null.
nu_tesegl* nu_db_tesegl(nu_tesegl** seg, int free_tedges);

// Frees every per-face record of the ring with all its segments as
// nu_db_tesegl does with the same flag; clears *ring.
void nu_db_ftes(nu_ftes** ring, int free_tedges);
