#pragma once
// Shells swept by cross-section curves (ribs) along one rail or between
// two rails. Each rib is attached where it meets the rail(s); between two
// ribs the section blends them (cos² weights) in a frame moving with the
// rails: with two rails it is stretched and turned so that its contacts
// ride on both rails, with one rail it keeps its size and turns with a
// rotation-minimising normal. One surface per (rail piece, rib piece) is
// fitted to the sections by least squares with the sections at the piece
// ends kept exactly; the faces form a grid whose inner edges are twins,
// closed around a closed rail and around closed ribs.
//
// The sweep is not reentrant in spirit (one sweep at a time, like the rest
// of the kernel); records are owned by the caller; nothing goes to the
// error hook.

struct nu_curve;
struct nu_shell;

// The shell swept by the n ribs along rail1 (and rail2 when not null).
// Ribs are attached where they meet a rail within 100 NU_tol_dist at a
// knot or an end of the rail or the rib, and sorted by their rail
// parameter; the caller's array is not reordered, but a closed rib that
// turns the wrong way about rail 1 is reversed in place. *err 0, or: 1
// when exactly one rail is closed; 2 when a rib does not meet rail 2; 3
// when the rails run nearly perpendicular at the first rib (|cos| <=
// 0.01); null then. Null with *err 0 for every other failure: a rib that
// meets a rail only away from knots and ends, missing input, ribs both
// open and closed, ribs that cannot be made compatible, a degenerate
// frame, a failed fit. The rails are not changed. Cost: per rib a
// curve/curve intersection; per face a least-squares fit over samples of
// its rail piece.
nu_shell* nu_sh_ribs_2rail(nu_curve* rail1, nu_curve* rail2, int n, nu_curve** ribs, int* err);
