#pragma once
// Layout printing: the pipeline's sheet layout (voDMD::FabLayout) written as
// cutting plans, through the engine's line-plotter interface.

#include "docmodel/fab/fab_layout.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/layout/plotter.h"
#include "platform/basekit/istring.h"

#include <string>

#include <vector>

namespace voDMA {

class FabPipeline;

// The layout's sheets as EPS (DXF) cutting plans:
// - Nothing printable (isPrintableMode false) or no sheets: false, no file.
// - One sheet: written under the file name itself, whatever its extension;
//   except that with the zip flag and a name ending in ".zip" the archive
//   holds the one sheet as <base>.eps (.dxf).
// - Several sheets, zip flag clear: <dir>/<base>-0.eps, <base>-1.eps, ...
//   (the file name itself is not written); zip flag set: one archive under
//   the file name with the entries <base>-0.eps, ... in sheet order, the
//   page files made in the temporary folder and removed.
// - A page file or an archive step (open, add, close) that fails: false with
//   a line on the Fabrication channel; a broken archive and temporary page
//   files are removed. A standard exception while drawing (a missing key):
//   false, the sheets finished before stay written (and archived).
// Every colour of the parts goes through voDMD::fabConvertColor: blue (engine
// green and blue) or red (the others); in DXF the layers "tool_path" and
// "annotation". The sheet's own outline keeps the frame colour (magenta,
// kerfwork::sheet_frame_color): never cut, in DXF the layer "sheet_outline".
// A DXF plan declares its unit (inches) and its layers in its header.
// A page that would carry a number that is not finite (NaN, an infinity) is
// refused: false, with a line on the Fabrication channel, the page's file
// removed (and the archive with it); pages finished before stay written.
// On false, `why` (when not null) receives the reason in words where one is
// known (the file step that failed, or what stopped the drawing: a part the
// plotters refuse as "part NAME on sheet N: " and the engine's text, sheets
// counted from 1), else it is left as it was.
bool fabPrintLayoutEPS(FabPipeline* driver, const zeString::IString& fileName, bool zip, std::string* why = nullptr);
bool fabPrintLayoutDXF(FabPipeline* driver, const zeString::IString& fileName, bool zip, std::string* why = nullptr);
// One PDF document, one page per sheet of stock x unit_conversion points, line
// width 0; rotated parts are turned as in EPS and DXF. False, with no file,
// when nothing is printable, there are no sheets, drawing throws a standard
// exception, a number of the plan is not finite in single precision, or
// libharu reports an error ("HPDF error(%d) detail(%d)" on the
// Fabrication channel); a save that fails leaves no partial file. libharu's
// errors are recorded and stop the drawing by a C++ exception, so everything
// unwinds normally and the document is freed once. `why` as for the EPS
// plans (libharu's first error as "libharu reported an error: HPDF ...").
bool fabPrintLayoutPDF(FabPipeline* driver, const zeString::IString& fileName, std::string* why = nullptr);
// Why the PDF of the driver's sheets cannot be made, said before it is
// tried: a PDF page is 3 to 14,400 points on a side (the format's and
// libharu's bounds, 200 inches at 72 points an inch), and each page is the
// stock times "unit_conversion" points (the engine options applied). Empty
// when every side is within them or there is no general parameter; otherwise
// "a PDF page is at most M U on a side (14400 points), and the stock is W x H
// U" ("at least"), lengths times `perInch` in `unit`.
std::string fabPdfPageRefusal(FabPipeline* driver, double perInch, const std::string& unit);
// Why no plan of the driver's sheets can be drawn in any format: the plans
// are drawn in points, and a stock side in points, doubled for centring the
// page on it, past the largest double has no finite outline. Empty
// otherwise; else "the stock, W x H U, is too large to draw: its sides in
// points (P an inch) are past the largest number; use smaller stock".
std::string fabSheetTooLargeToDraw(FabPipeline* driver, double perInch, const std::string& unit);
// True when the layout holds two or more sheets.
bool fabIsMultiPageLayout(const FabPipeline* driver);

// Reads stock_width, stock_height, page_width, page_height (both -1: the
// stock), unit_conversion and is_label_parts from the fabrication parameters'
// property manager, with the shell's engine options applied (engine_options.h),
// and draws every sheet through printLayoutSheets with all engine colours and
// line width 0. False when a standard exception was caught (its message is
// printed on the Fabrication channel and, when `why` is not null, stored
// there); other exceptions pass through.
bool printLayout(FabPipeline* driver, kerfwork::plotter_t& plotter, std::string* why = nullptr);
// The page is centred on the stock (margin = half the difference); per sheet,
// begin (index, count, stock, no margin, scale, line width), every part by
// part_t::print_at at its position plus the margin (red left out of the filter
// when labels are off), the stock border in the frame colour (drawSheetBorder),
// end. A standard exception from print_at comes out as std::runtime_error
// "part NAME on sheet N: " followed by its text (N counted from 1).
// Cost: linear in the points drawn.
void printLayoutSheets(const voDMD::LayoutSheets& sheets, const kerfwork::vec_t<2>& page,
                       const kerfwork::vec_t<2>& stock, kerfwork::plotter_t& plotter,
                       const std::vector<kerfwork::vec_t<3>>& colors, double lineWidth, bool labels, double scale);
void drawSheetBorder(const kerfwork::vec_t<2>& stock, kerfwork::plotter_t& plotter, double scale);

}  // namespace voDMA
