#pragma once
// The pieces of the PostScript, EPS and DXF files around the drawing commands,
// and two direct PostScript writers for code that writes without a plotter.
//
// All take an open output stream owned by the caller (a null stream writes
// nothing), write fixed text in the "C" locale, ignore write errors and
// return nothing.
//
// Page headers: the page is `size` plus `margin` on every side, in inches,
// times `scale` (points per inch): W = scale * (size.x + 2 margin.x), likewise
// H. The header declares the bounding box 0 0 W H, optionally clips to it,
// sets `line_width`, opens a gsave and moves the origin to the inner corner of
// the margin. The EPS prolog turns showpage into a no-op for the importing
// program; write_eps_footer closes the page of both headers.
// A DXF file (release 12) is write_dxf_header, the LINE entities,
// write_dxf_footer: a HEADER stating that coordinates are inches ($INSUNITS
// 1, $MEASUREMENT 0), TABLES declaring the continuous line type and the
// layers of dxf_layers (dxf_plotter.h) with their colours, then the ENTITIES
// section that the footer closes. No BLOCKS section.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/poly.h"

#include <cstdio>

namespace kerfwork {

void write_eps_header(std::FILE* file, const vec_t<2>& size, const vec_t<2>& margin, double scale,
                      double line_width, bool clip);
void write_ps_header(std::FILE* file, const vec_t<2>& size, const vec_t<2>& margin, double scale,
                     double line_width, bool clip);
// "grestore", "showpage".
void write_eps_footer(std::FILE* file);

void write_dxf_header(std::FILE* file);
void write_dxf_footer(std::FILE* file);

// "r g b setrgbcolor", unclamped.
void write_ps_color(std::FILE* file, const vec_t<3>& color);
// One stroked open path through the points, each written as
// scale * (p - origin); an empty polyline writes "newpath" and "stroke" only.
void write_ps_polyline(std::FILE* file, const poly_t& polyline, double scale, const vec_t<2>& origin);

}  // namespace kerfwork
