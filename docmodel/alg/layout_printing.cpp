#include "docmodel/alg/layout_printing.h"

#include "corekit/debug.h"
#include "docmodel/alg/engine_options.h"
#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/fab/fab_materials.h"
#include "docmodel/fab/fab_params.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/colors.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/layout/dxf_plotter.h"
#include "kerfwork/layout/plot_file_sections.h"
#include "kerfwork/layout/plot_shapes.h"
#include "kerfwork/layout/ps_plotter.h"
#include "platform/basekit/file.h"
#include "platform/zip/zip_writer.h"

#include <hpdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <strings.h>

namespace voDMA {

using kerfwork::vec_t;

namespace {

// The printing plotters show every colour as the plan does (fabConvertColor:
// cut blue or annotation red), except while the sheet's own outline is
// drawn: it keeps the frame colour, and so its own layer, whatever colours
// the parts carry.
class PlanColors {
public:
  virtual ~PlanColors() = default;
  void drawingSheetOutline(bool on) { outline_ = on; }

protected:
  vec_t<3> planColor(const vec_t<3>& color) const { return outline_ ? color : voDMD::fabConvertColor(color); }

private:
  bool outline_ = false;
};

struct EpsFormat {
  static constexpr const char* extension = "eps";
  static void header(std::FILE* f, const vec_t<2>& size, const vec_t<2>& margin, double scale, double lineWidth)
  {
    kerfwork::write_eps_header(f, size, margin, scale, lineWidth, false);
  }
  static void footer(std::FILE* f) { kerfwork::write_eps_footer(f); }
};

struct DxfFormat {
  static constexpr const char* extension = "dxf";
  static void header(std::FILE* f, const vec_t<2>&, const vec_t<2>&, double, double) { kerfwork::write_dxf_header(f); }
  static void footer(std::FILE* f) { kerfwork::write_dxf_footer(f); }
};

// One file per sheet (named after the output name) or every sheet in one zip
// archive. A page file or archive step that fails throws std::runtime_error,
// which stops the drawing; finish() closes the archive and tells whether it
// was written whole.
template <class Base, class Format>
class PageFilePlotter : public Base, public PlanColors {
public:
  PageFilePlotter(const zeString::IString& output, bool zip) : output_(output), zip_(zip) {}
  ~PageFilePlotter() override
  {
    closePageFile();
    if (writer_ && (broken_ || !writer_->closeZipFile()))
      writer_->abandon();
  }

  bool finish()
  {
    if (!writer_)
      return !broken_;
    const bool closed = !broken_ && writer_->closeZipFile();
    if (!closed)
      writer_->abandon();
    writer_.reset();
    if (!closed && !broken_)
      error_ = "cannot write the archive " + std::string(output_.asUTF8());
    return closed;
  }
  const std::string& error() const { return error_; }

  void begin(int page, int pageCount, const vec_t<2>& size, const vec_t<2>& margin, double scale,
             double lineWidth) override
  {
    if (pageCount > 1)
      pageIndex_ = page;
    if (page == 0 && zip_ && (pageCount > 1 || isZipName())) {
      writer_ = std::make_unique<zeZip::Writer>();
      if (!writer_->openZipFile(output_))
        fail("cannot create the archive " + std::string(output_.asUTF8()));
    }
    if (writer_) {
      pagePath_ = zeOS::createTmpFilename("", "");
      temporary_ = true;
      if (pagePath_.isEmpty())
        fail("cannot create a temporary page file");
    } else if (zip_ || pageIndex_ == -1) {
      pagePath_ = output_;
    } else {
      pagePath_ = output_.dirname().join(numberedName().c_str());
    }
    file_ = std::fopen(pagePath_.asMultibyte().asChar(), "w");
    if (!file_)
      fail("cannot open the page file " + std::string(pagePath_.asUTF8()));
    Base::set_file(file_);
    Base::clear_non_finite();
    for (const double v : {size.x(), size.y(), margin.x(), margin.y(), scale, lineWidth})
      if (!std::isfinite(v))
        refusePage();
    Format::header(file_, size, margin, scale, lineWidth);
  }

  void end(const vec_t<2>&, double) override
  {
    // The last word on every number of the page: none that is not finite
    // reaches a plan.
    if (Base::non_finite())
      refusePage();
    Format::footer(file_);
    Base::set_file(nullptr);
    const bool written = std::fclose(std::exchange(file_, nullptr)) == 0;
    if (!written)
      fail("cannot write the page file " + std::string(pagePath_.asUTF8()));
    if (writer_) {
      temporary_ = false;
      const std::string entry = pageIndex_ == -1 ? trunk() + "." + Format::extension : numberedName();
      if (!writer_->addFile(entry.c_str(), pagePath_, true))
        fail("cannot add " + entry + " to the archive " + std::string(output_.asUTF8()));
    }
    pageIndex_ = -1;
  }

  void set_color(const vec_t<3>& color) override { Base::set_color(planColor(color)); }

private:
  std::string trunk() const { return output_.baseTrunk().asUTF8(); }
  std::string numberedName() const
  {
    return trunk() + "-" + std::to_string(pageIndex_) + "." + Format::extension;
  }
  bool isZipName() const { return strcasecmp(output_.baseSuffix().asUTF8(), "zip") == 0; }

  [[noreturn]] void fail(const std::string& message)
  {
    broken_ = true;
    error_ = message;
    throw std::runtime_error(message);
  }

  // A page with a number that is not finite is not kept, whatever the file.
  [[noreturn]] void refusePage()
  {
    Base::set_file(nullptr);
    if (file_)
      std::fclose(std::exchange(file_, nullptr));
    zeOS::fileDelete(pagePath_);
    temporary_ = false;
    fail("a number on the page " + std::string(pagePath_.asUTF8()) + " is not finite");
  }

  // An open page file is closed; a temporary one (never archived) removed,
  // and so is a page still under way: its drawing stopped part way, and a
  // plan cut short is no plan.
  void closePageFile()
  {
    Base::set_file(nullptr);
    const bool underWay = file_ != nullptr;
    if (file_)
      std::fclose(std::exchange(file_, nullptr));
    if ((temporary_ || underWay) && !pagePath_.isEmpty())
      zeOS::fileDelete(pagePath_);
    temporary_ = false;
  }

  zeOS::Filename output_;
  zeOS::Filename pagePath_;
  int pageIndex_ = -1;
  std::unique_ptr<zeZip::Writer> writer_;
  bool zip_;
  std::FILE* file_ = nullptr;
  bool temporary_ = false;
  bool broken_ = false;
  std::string error_;
};

template <class Base, class Format>
bool printPageFiles(FabPipeline* driver, const zeString::IString& fileName, bool zip, const char* function,
                    const char* format, std::string* why)
{
  voSupport::DebugPrint print(function, voSupport::DebugCode::Fabrication);
  print("fabPrintLayout %s", format);
  if (!isPrintableMode(driver) || !hasSheets(driver))
    return false;
  PageFilePlotter<Base, Format> plotter(fileName, zip);
  std::string stopped;
  const bool drawn = printLayout(driver, plotter, &stopped);
  const bool archived = plotter.finish();
  if (!plotter.error().empty())
    print("fabPrintLayout %s failed: %s", format, plotter.error().c_str());
  // A file step that failed stopped the drawing too: it is the cause.
  if (why && !(drawn && archived))
    *why = plotter.error().empty() ? stopped : plotter.error();
  return drawn && archived;
}

// The context of one PDF print: libharu's error handler records the first
// error here instead of leaving the C++ frames.
struct OutputPDF {
  // Called from inside libharu: nothing may leave it by an exception.
  static void errorHandler(HPDF_STATUS error, HPDF_STATUS detail, void* data) noexcept
  {
    OutputPDF& context = *static_cast<OutputPDF*>(data);
    char text[64];
    std::snprintf(text, sizeof text, "HPDF error(%d) detail(%d)", static_cast<int>(error), static_cast<int>(detail));
    try {
      if (!context.failed)
        context.error = std::string("libharu reported an error: ") + text;
      voSupport::DebugPrint print("voDMA::OutputPDF::errorHandler", voSupport::DebugCode::Fabrication);
      print("%s", text);
    } catch (...) {
    }
    context.failed = true;
  }

  // Throws once an error was recorded, so drawing stops and unwinds.
  void check() const
  {
    if (failed)
      throw std::runtime_error(error);
  }

  bool failed = false;
  // The first error recorded, in words.
  std::string error;
};

// The plotter interface on the pages of one libharu document.
class PDFPlotter : public kerfwork::plotter_t, public PlanColors {
public:
  PDFPlotter(HPDF_Doc doc, const OutputPDF& context) : doc_(doc), context_(context) {}
  // A page left open by an error: its path is ended and its saved states
  // restored, since freeing the document does not free them.
  ~PDFPlotter() override
  {
    if (!page_)
      return;
    HPDF_ResetError(doc_);
    if (HPDF_Page_GetGMode(page_) == HPDF_GMODE_PATH_OBJECT)
      HPDF_Page_EndPath(page_);
    for (; saved_ > 0; --saved_)
      HPDF_Page_GRestore(page_);
  }

  void begin(int, int, const vec_t<2>& size, const vec_t<2>& margin, double scale, double lineWidth) override
  {
    context_.check();
    page_ = HPDF_AddPage(doc_);
    context_.check();
    call(HPDF_Page_SetHeight(page_, f(scale * (size.y() + 2 * margin.y()))));
    call(HPDF_Page_SetWidth(page_, f(scale * (size.x() + 2 * margin.x()))));
    call(HPDF_Page_SetLineWidth(page_, f(lineWidth)));
    save();
    call(HPDF_Page_Concat(page_, 1, 0, 0, 1, f(margin.x() * scale), f(margin.y() * scale)));
  }
  void end(const vec_t<2>&, double) override
  {
    restore();
    page_ = nullptr;
  }
  void push() override { save(); }
  void pop() override { restore(); }
  void set_line_width(int width) override { call(HPDF_Page_SetLineWidth(page_, f(width))); }
  void set_color(const vec_t<3>& color) override
  {
    const vec_t<3> c = planColor(color);
    call(HPDF_Page_SetRGBStroke(page_, f(c[0]), f(c[1]), f(c[2])));
  }
  void rotate(double degrees) override
  {
    const double a = degrees * std::numbers::pi / 180.0;
    call(HPDF_Page_Concat(page_, f(std::cos(a)), f(std::sin(a)), f(-std::sin(a)), f(std::cos(a)), 0, 0));
  }
  void translate(const vec_t<2>& offset) override
  {
    call(HPDF_Page_Concat(page_, 1, 0, 0, 1, f(offset.x()), f(offset.y())));
  }
  void new_path(const kerfwork::poly_t&) override { newPath_ = true; }
  void point(const vec_t<2>& p) override
  {
    context_.check();
    if (newPath_) {
      newPath_ = false;
      call(HPDF_Page_MoveTo(page_, f(p.x()), f(p.y())));
    } else {
      call(HPDF_Page_LineTo(page_, f(p.x()), f(p.y())));
    }
  }
  void stroke() override { call(HPDF_Page_Stroke(page_)); }

private:
  // Every number goes to libharu through here: one that is not finite in its
  // single precision stops the drawing, and no page with it is saved.
  static HPDF_REAL f(double v)
  {
    const HPDF_REAL single = static_cast<HPDF_REAL>(v);
    if (!std::isfinite(single))
      throw std::runtime_error("a number of the plan is not finite");
    return single;
  }
  void save()
  {
    context_.check();
    if (HPDF_Page_GSave(page_) == HPDF_OK)
      ++saved_;
    context_.check();
  }
  void restore()
  {
    context_.check();
    if (HPDF_Page_GRestore(page_) == HPDF_OK)
      --saved_;
    context_.check();
  }
  // After a libharu call: stop once an error was recorded. No call is made
  // in that state (libharu goes on changing the page after an error).
  void call(HPDF_STATUS) const { context_.check(); }

  HPDF_Doc doc_;
  HPDF_Page page_ = nullptr;
  bool newPath_ = true;
  int saved_ = 0;
  const OutputPDF& context_;
};

}  // namespace

namespace {

// The stock (inches) and the points an inch the plans are drawn at, the
// engine options applied; nothing without general parameters.
struct SheetInPoints {
  double width, height, points;
  std::string told(double perInch, const std::string& unit) const
  {
    char text[120];
    std::snprintf(text, sizeof text, "%g x %g %s", width * perInch, height * perInch, unit.c_str());
    return text;
  }
};

std::optional<SheetInPoints> sheetInPoints(FabPipeline* driver)
{
  if (!driver->fabParams()) return std::nullopt;
  std::shared_ptr<kerfwork::prop_manager> props = driver->fabParams()->createPropManager();
  fabApplyEngineOptions(*props);
  return SheetInPoints{props->get<double>("stock_width"), props->get<double>("stock_height"),
                       props->get<double>("unit_conversion")};
}

}  // namespace

std::string fabPdfPageRefusal(FabPipeline* driver, double perInch, const std::string& unit)
{
  const std::optional<SheetInPoints> sheet = sheetInPoints(driver);
  if (!sheet) return "";
  const double least = std::min(sheet->width, sheet->height) * sheet->points;
  const double most = std::max(sheet->width, sheet->height) * sheet->points;
  const bool small = least < HPDF_MIN_PAGE_SIZE;
  if (!small && most <= HPDF_MAX_PAGE_SIZE) return "";
  char text[300];
  std::snprintf(text, sizeof text, "a PDF page is %s %g %s on a side (%d points), and the stock is %s",
                small ? "at least" : "at most",
                (small ? HPDF_MIN_PAGE_SIZE : HPDF_MAX_PAGE_SIZE) / sheet->points * perInch, unit.c_str(),
                small ? HPDF_MIN_PAGE_SIZE : HPDF_MAX_PAGE_SIZE, sheet->told(perInch, unit).c_str());
  return text;
}

std::string fabSheetTooLargeToDraw(FabPipeline* driver, double perInch, const std::string& unit)
{
  const std::optional<SheetInPoints> sheet = sheetInPoints(driver);
  if (!sheet || std::isfinite(2 * std::max(sheet->width, sheet->height) * sheet->points)) return "";
  char points[32];
  std::snprintf(points, sizeof points, "%g", sheet->points);
  return "the stock, " + sheet->told(perInch, unit) + ", is too large to draw: its sides in points (" + points +
         " an inch) are past the largest number; use smaller stock";
}

bool fabPrintLayoutPDF(FabPipeline* driver, const zeString::IString& fileName, std::string* why)
{
  voSupport::DebugPrint print("voDMA::fabPrintLayoutPDF", voSupport::DebugCode::Fabrication);
  print("fabPrintLayout pdf");
  if (!isPrintableMode(driver) || !hasSheets(driver))
    return false;
  OutputPDF context;
  std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, void (*)(HPDF_Doc)> doc(
    HPDF_New(&OutputPDF::errorHandler, &context), &HPDF_Free);
  if (!doc)
    return false;
  PDFPlotter plotter(doc.get(), context);
  const auto refused = [&](const std::string& reason) {
    if (why)
      *why = reason;
    return false;
  };
  std::string stopped;
  if (!printLayout(driver, plotter, &stopped) || context.failed)
    return refused(context.failed ? context.error : stopped);
  const zeOS::Filename path(fileName);
  std::error_code ignored;
  const bool existed = std::filesystem::exists(path.asMultibyte().asChar(), ignored);
  if (HPDF_SaveToFile(doc.get(), path.asMultibyte().asChar()) != HPDF_OK || context.failed) {
    if (!existed)
      std::remove(path.asMultibyte().asChar());
    const std::string told = context.failed ? " (" + context.error + ")" : "";
    return refused("cannot save the file " + std::string(path.asUTF8()) + told);
  }
  return true;
}

bool fabPrintLayoutEPS(FabPipeline* driver, const zeString::IString& fileName, bool zip, std::string* why)
{
  return printPageFiles<kerfwork::ps_plotter_t, EpsFormat>(driver, fileName, zip, "voDMA::fabPrintLayoutEPS", "eps",
                                                            why);
}

bool fabPrintLayoutDXF(FabPipeline* driver, const zeString::IString& fileName, bool zip, std::string* why)
{
  return printPageFiles<kerfwork::dxf_plotter_t, DxfFormat>(driver, fileName, zip, "voDMA::fabPrintLayoutDXF",
                                                             "dxf", why);
}

bool fabIsMultiPageLayout(const FabPipeline* driver)
{
  const voDMD::FabLayout* layout = driver->layout();
  return layout && layout->getNumSheets() > 1;
}

bool printLayout(FabPipeline* driver, kerfwork::plotter_t& plotter, std::string* why)
{
  // A document read from a damaged file may lack either.
  if (!driver->layout() || !driver->fabParams()) return false;
  try {
    const voDMD::LayoutSheets& sheets = driver->layout()->data();
    std::shared_ptr<kerfwork::prop_manager> props = driver->fabParams()->createPropManager();
    fabApplyEngineOptions(*props);
    const vec_t<2> stock{props->get<double>("stock_width"), props->get<double>("stock_height")};
    vec_t<2> page{props->get<double>("page_width"), props->get<double>("page_height")};
    if (page.x() == -1 && page.y() == -1)
      page = stock;
    const double scale = props->get<double>("unit_conversion");
    const bool labels = props->get<bool>("is_label_parts");
    printLayoutSheets(sheets, page, stock, plotter, kerfwork::all_colors, 0.0, labels, scale);
    return true;
  } catch (const std::exception& e) {
    voSupport::DebugPrint print("voDMA::printLayout", voSupport::DebugCode::Fabrication);
    print("printLayout stopped: %s", e.what());
    if (why)
      *why = e.what();
    return false;
  }
}

void printLayoutSheets(const voDMD::LayoutSheets& sheets, const vec_t<2>& page, const vec_t<2>& stock,
                       kerfwork::plotter_t& plotter, const std::vector<vec_t<3>>& colors, double lineWidth,
                       bool labels, double scale)
{
  const vec_t<2> margin = (stock - page) * 0.5;
  const std::vector<vec_t<3>> filter = labels ? colors : kerfwork::without_point(colors, vec_t<3>(1, 0, 0));
  const int n = static_cast<int>(sheets.size());
  for (int i = 0; i < n; ++i) {
    plotter.begin(i, n, stock, vec_t<2>(0, 0), scale, lineWidth);
    for (const kerfwork::LayoutInfo& placed : sheets[i])
      try {
        placed.part->print_at(plotter, placed.position + margin, placed.angle, scale, filter);
      } catch (const std::exception& e) {
        // Said with the part and the sheet, so that the plan's refusal can
        // be traced to what it refused.
        throw std::runtime_error("part " + placed.part->name + " on sheet " + std::to_string(i + 1) + ": " +
                                 e.what());
      }
    drawSheetBorder(stock, plotter, scale);
    plotter.end(stock, scale);
  }
}

void drawSheetBorder(const vec_t<2>& stock, kerfwork::plotter_t& plotter, double scale)
{
  PlanColors* plan = dynamic_cast<PlanColors*>(&plotter);
  if (plan)
    plan->drawingSheetOutline(true);
  plotter.set_color(kerfwork::sheet_frame_color);
  if (plan)
    plan->drawingSheetOutline(false);
  const kerfwork::poly_t border{{0, 0}, {stock.x(), 0}, {stock.x(), stock.y()}, {0, stock.y()}, {0, 0}};
  kerfwork::plot_polyline(plotter, border, scale, vec_t<2>(0, 0));
}

}  // namespace voDMA
