#pragma once
// The point segments of a general face pair: the surface/surface
// intersection of the two whole surfaces ends in point segments (chains of
// intersection points resolved per bispan); here the face pair's own
// intersection points (where the curve crosses a boundary tedge) are
// merged into those chains, the chains are cut into the pieces inside both
// faces, segments running along a domain edge get their edge numbers
// checked, and every remaining chain is fitted into one pair of new tedges.
//
// Position codes of the points (s_e_i): -3..-1 a start, 1..3 an end, 0
// inside a chain; +-3 marks a crossing of a face boundary, +-2 a point of
// an ordinary end. The segment header, the bispan header and the tedge-list
// rings belong to the caller. Plain calls on the caller's thread; memory
// from the hooks; nothing goes to the error hook here (the stages called
// report their own failures through the status).

struct nu_face;
struct nu_ffxd;
struct nu_fAfBxd;
struct nu_Hspsp;
struct nu_tedl;
struct nu_xss_header;
struct nu_xss_ptseg;
struct nu_xssd;

// A new intersection point (a ring of one, no bispan) for the face pair
// point f: vertex id vid_a, contact ptype, position code kind, P, dir and
// on each surface uv, the span node holding it (the node nearest when uv
// lies just outside) and duv. Code, dir and both duv are negated when the
// two faces' flipnorm flags differ. Null for a null argument or a face
// without surface.
nu_xssd* nu_xff_ff_to_ss(nu_face* A, nu_face* B, const nu_ffxd* f);

// Looks for a point of the segments equal to x: position code -2..2 with
// x's side (nu_q_xssd_soe), unit tangents whose dot product exceeds
// 0.99999 and within NU_tol_dist: 1 with the first such point in ring
// order. Otherwise the first point of code +-3 of the opposite side that
// matches in tangent and place the same way: -1. Otherwise 0. *seg and
// *existing name the segment and the point found (both null for 0).
int nu_xff_f_eq_xssd(nu_xss_header* segs, nu_xssd* x, nu_xss_ptseg** seg, nu_xssd** existing);

// Merges the single point *x into the segments: an equal point takes its
// vertex id and becomes a boundary crossing (+-3; *x freed and replaced by
// it); at an opposite crossing x is put next to it; else x goes between
// the two consecutive points whose Bezier arc (end tangents, a third of
// the chord) crosses x's normal plane closest to x, within twice the arc's
// deviation from the surfaces there (at least tol), and is moved into the
// bispan of its new neighbour (H's trees); else the nearest point closer
// than 1.0 with code -2..2, x's side and a tangent within 0.999 takes x's
// data (*x freed and replaced). Returns 1 when merged, 0 when no place was
// found (x still the caller's). *status from placing x in its bispan.
int nu_xff_mrg_xssd(nu_xss_header* segs, nu_Hspsp* H, nu_xssd** x, double tol, int* status);

// Converts and merges every intersection point of the pair, cuts the
// segments to the pieces inside both faces and, for a segment that runs
// along a domain edge, puts it on the edge nearest to the matching face
// pair point when that edge has the parity of the one reported. Points
// that find no place are freed. Returns 0 when the segments are ready to
// be fitted (also when none is left), 1 when a point cannot be converted,
// 3 when *status is set or the cut failed.
int nu_xff_psegs(nu_fAfBxd* pair, nu_xss_header* segs, nu_Hspsp* H, double tol, int* status);

// The next piece of seg inside both faces from *cursor on (included),
// without passing seg's first point again: it starts at the first point of
// code -3, or of code -2 with a contact code and inside both faces
// (nu_act_pt_face at NU_tol_dist, codes 2 and above), and ends at the next
// point of code 3, or of code 2 with a contact code and inside. Returns 1
// with *start and *end, *cursor on the point after the end (null when the
// end is seg's last point); 0 when there is no start or no end. *status
// is not changed (the classification reports no failure).
int nu_xff_find_pseg(nu_face* A, nu_face* B, nu_xss_ptseg* seg, nu_xssd** cursor, nu_xssd** start, nu_xssd** end,
                     int* status);

// Replaces the header's segments by their pieces inside both faces. A
// closed loop (ends of code -1 and 1 with contact 0 and one vertex id)
// first turns to start at its first crossing of code -3. A segment without
// a piece survives whole when it has no crossing inside it and its middle
// (its middle point; for two points, the middle found on both surfaces from
// the end tangents) lies inside both faces; otherwise it is dropped.
// Returns 1; 0 when *status is set (the header keeps the segments).
int nu_xff_psegs_cut(nu_face* A, nu_face* B, nu_xss_header* segs, int* status);

// Fits every segment, bispan run by bispan run (nu_xff_fit_piece over the
// whole surfaces, else over the two span patches, at the header's ftol),
// into one piece: a tedge on face A holding the 3-D curve (e_tol its
// error, pe_tol the error of the pcurve on A) and its twin on face B
// without edge; revedge, gcon and mono 0; records with the end points'
// vertex ids and contact codes, sides 1, -1 on A and -1, 1 on B, appended
// to *ringA and *ringB. A segment that has a run of one point (a point
// whose bispan is that of neither neighbour) or a run that cannot be
// fitted gives nothing. Periodic surface directions count as closed while
// fitting; the forms are restored. Returns the number of pieces made.
int nu_xff_te_psegs(nu_face* A, nu_face* B, nu_Hspsp* H, nu_xss_header* segs, nu_tedl** ringA, nu_tedl** ringB,
                    int* status);
