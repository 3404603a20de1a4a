#pragma once
// Combining the new segments of a Boolean at their vertices: once the new
// tedges of each face are chained into segments (new_tedge_segments.h) and
// their end records point at the refined old boundary tedges (te_start
// with t_start: the boundary tedge holding the start vertex; te_end with
// t_end: the one holding the end vertex), every vertex where segment ends
// meet is settled. A single end is attached to the face's old boundary: a
// start records the boundary tedge arriving at the vertex (te_start), an
// end the one leaving it (te_end). Several ends at one vertex are put in
// angular order around it (nu_eA_betw_eB0_eB1 on the pcurves) and paired,
// an arriving segment joined to the next leaving one. Afterwards each
// segment of a face either closes on itself (its closing link stored:
// last's tedge next is first's tedge) or starts and ends on the old
// boundary with both boundary tedges recorded; the shell trimming then
// cuts the faces.
//
// Where the surface is singular at the vertex (a boundary tedge without a
// 3-D edge) the ends are grouped by the boundary pair their own records
// name; where it is closed or periodic and the vertex lies on the seam,
// by the side of the seam their pcurves reach.
//
// Failures go through nu_error with kind 904 and severity 2 (the first
// report sets *status); the outermost routine 7732 is reported last with
// its step: 1 a segment without first or last record, 2 gathering at a
// vertex failed, 3 the singular strategy failed, 4 a single end without a
// boundary pair while dangling ends are not tolerated, 5 the seam strategy
// failed, 6 the general strategy failed. Inner routines: 7745 gathering;
// 7734 general strategy (1 count mismatch, 2 ordering, 3 pairing, 4 no
// partner at an inner vertex); 7735 seam strategy (2 ordering, 3 pairing);
// 7733, 7790, 7792, 7793 singular strategy; 7737, 7740, 7741 ordering;
// 7738 pairing (not an end followed by a start).

struct nu_ftes;

// Combines the segments of every face of the ring *faces (per-face records
// of one shell). *count on entry: positive tolerates segment ends that
// cannot be attached to a boundary (they are left unattached and counted),
// 0 makes them an error; on return it holds how many were left. A joined
// segment record that is no longer needed is freed and unlinked from its
// face's list; records and tedges stay owned by the segments. Stops at the
// first failure with *status set (see above); the segments are then partly
// combined and still freed by nu_db_ftes. Returns 0. A null ring does
// nothing. Cost: per vertex quadratic in the ends meeting there, each
// comparison three curve evaluations; the scan for ends is linear in the
// face's segments per vertex.
int nu_te_segs_comb(nu_ftes** faces, int* count, int* status);
