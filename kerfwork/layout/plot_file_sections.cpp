#include "kerfwork/layout/plot_file_sections.h"

#include "kerfwork/layout/c_printf.h"
#include "kerfwork/layout/dxf_plotter.h"

#include <cmath>
#include <iterator>

namespace kerfwork {

namespace {

vec_t<2> page_extent(const vec_t<2>& size, const vec_t<2>& margin, double scale)
{
  return {scale * size.x() + 2 * scale * margin.x(), scale * size.y() + 2 * scale * margin.y()};
}

// The tail both headers share: optional clip, line width, and the page's
// graphics state with its origin at the inner corner of the margin.
void open_page(std::FILE* file, const vec_t<2>& extent, const vec_t<2>& margin, double scale,
               double line_width, bool clip)
{
  if (clip) {
    c_fprintf(file, "0 0 %g %g setbbox\n", extent.x(), extent.y());
    c_fprintf(file, "0 0 %g %g rectclip\n", extent.x(), extent.y());
  }
  c_fprintf(file, "%f setlinewidth\n", line_width);
  c_fprintf(file, "gsave\n");
  c_fprintf(file, "%f %f translate\n", scale * margin.x(), scale * margin.y());
}

}  // namespace

void write_eps_header(std::FILE* file, const vec_t<2>& size, const vec_t<2>& margin, double scale,
                      double line_width, bool clip)
{
  const vec_t<2> e = page_extent(size, margin, scale);
  // The standard comments first; the page's own comment group carries one
  // percent sign, so readers see it as plain comments.
  c_fprintf(file, "%%!PS-Adobe-2.0 EPSF-1.2\n");
  c_fprintf(file, "%%%%Pages: 1\n");
  // The document structuring conventions want whole points in the bounding
  // box: rounded outwards, so the page never clips; the exact box follows.
  c_fprintf(file, "%%%%BoundingBox: 0 0 %.0f %.0f\n", std::ceil(e.x()), std::ceil(e.y()));
  c_fprintf(file, "%%%%HiResBoundingBox: 0 0 %g %g\n", e.x(), e.y());
  c_fprintf(file, "%%%%EndComments\n\n");
  c_fprintf(file, "%%%%BeginProlog\n");
  c_fprintf(file, "save countdictstack mark newpath /showpage {} def /setpagedevice /pop load def\n");
  c_fprintf(file, "%%%%EndProlog\n");
  c_fprintf(file, "%%%%Page 1 1\n");
  c_fprintf(file, "%%BoundingBox: 0 0 %g %g\n", e.x(), e.y());
  c_fprintf(file, "%%PageSize: %g %g\n", e.x(), e.y());
  c_fprintf(file, "%%Creator: slicer by tallowmere\n");
  c_fprintf(file, "%%BeginProlog\n");
  c_fprintf(file, "%%EndProlog\n");
  open_page(file, e, margin, scale, line_width, clip);
}

void write_ps_header(std::FILE* file, const vec_t<2>& size, const vec_t<2>& margin, double scale,
                     double line_width, bool clip)
{
  const vec_t<2> e = page_extent(size, margin, scale);
  c_fprintf(file, "%%!PS-Adobe-2.0\n");
  c_fprintf(file, "%%BoundingBox: 0 0 %g %g\n", e.x(), e.y());
  c_fprintf(file, "%%PageSize: %g %g\n", e.x(), e.y());
  c_fprintf(file, "%%Creator: kerfwork\n");
  c_fprintf(file, "%%%%EndComments\n");
  c_fprintf(file, "%%BeginProlog\n");
  c_fprintf(file, "%%EndProlog\n");
  open_page(file, e, margin, scale, line_width, clip);
}

void write_eps_footer(std::FILE* file)
{
  c_fprintf(file, "grestore\n");
  c_fprintf(file, "showpage\n");
}

void write_dxf_header(std::FILE* file)
{
  // Release 12 needs no entity handles. Its coordinates are inches
  // ($INSUNITS 1), imperial drawing ($MEASUREMENT 0), whatever the unit the
  // lengths were given in.
  c_fprintf(file, "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$INSUNITS\n70\n1\n9\n$MEASUREMENT\n70\n0\n"
                  "0\nENDSEC\n");
  // The layers reference the continuous line type, so it is declared too.
  c_fprintf(file, "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n70\n1\n0\nLTYPE\n2\nCONTINUOUS\n70\n0\n3\nSolid line\n"
                  "72\n65\n73\n0\n40\n0.0\n0\nENDTAB\n");
  c_fprintf(file, "0\nTABLE\n2\nLAYER\n70\n%d\n", static_cast<int>(std::size(dxf_layers)));
  for (const dxf_layer_t& layer : dxf_layers)
    c_fprintf(file, "0\nLAYER\n2\n%s\n70\n0\n62\n%d\n6\nCONTINUOUS\n", layer.name, layer.color);
  c_fprintf(file, "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n");
}

void write_dxf_footer(std::FILE* file) { c_fprintf(file, "0\nENDSEC\n0\nEOF\n"); }

void write_ps_color(std::FILE* file, const vec_t<3>& color)
{
  c_fprintf(file, "%f %f %f setrgbcolor\n", color.x(), color.y(), color.z());
}

void write_ps_polyline(std::FILE* file, const poly_t& polyline, double scale, const vec_t<2>& origin)
{
  c_fprintf(file, "newpath\n");
  for (std::size_t i = 0; i < polyline.size(); ++i)
    c_fprintf(file, "%f %f %s\n", scale * (polyline[i].x() - origin.x()),
              scale * (polyline[i].y() - origin.y()), i == 0 ? "moveto" : "lineto");
  c_fprintf(file, "stroke\n");
}

}  // namespace kerfwork
