#pragma once
// Plain-text dumps of the working data of a surface/surface intersection,
// for debugging: the point segments of a segment header, its unfinished
// point segments, the bispan header with its span records, the candidate
// lists of the bispan trees with their edge crossings, and the vertex/edge
// data with a memory summary. Everything goes through the kernel's print
// hook (nu_printf); addresses print as 0x followed by hex digits. Nothing
// in the intersection calls these. They change nothing, except that
// nu_pr_xss_treecs makes the span pair of every leaf/candidate pair it
// visits when missing (it belongs to the header). Null records print
// their null lines; none of these fails.

struct nu_Hspsp;
struct nu_xss_header;
struct nu_xss_ve;

// "Surface/surface inters. segment data for <title>" and the point
// segments with all their points.
void nu_pr_xss_segs(const char* title, const nu_xss_header* hs);
// The point segments that neither close on themselves nor run from a
// domain-edge start to a domain-edge end, and their count.
void nu_pr_xss_unfin(const nu_xss_header* hs);
// The undistributed points, the global common normals and every span
// record with its span pairs' points, common normals and inactive points.
void nu_pr_xss_ph(const char* title, const nu_Hspsp* H);
// The leaves of both trees with their candidates and the edge crossings
// of each leaf/candidate pair.
void nu_pr_xss_treecs(nu_Hspsp* H);
// With print non-zero, every record of the vertex/edge data level by
// level; always the summary of the records visited and their bytes.
void nu_xss_pr_ve(const nu_xss_ve* ve, int print);
