#pragma once
// An EPS page that a joinery writes directly (board pages): the engine's EPS
// header for the page inside its margins, drawing in model units scaled to
// points, and the conversion to the drawing format once the page is closed.

#include "kerfwork/base/prop_manager.h"

#include <cstdio>
#include <string>

namespace kerfwork::edge_joinery {

class eps_page_t {
public:
  // Opens path for writing (text mode) and writes the EPS header of a page of
  // (page_width - 2 page_margins) x (page_height - 2 page_margins) with
  // margins page_margins, scale unit_conversion, line width 0 and no clip, so
  // the bounding box is page_width x page_height times unit_conversion points
  // and drawing starts at the lower-left margin corner; then round caps and
  // joins. Reads page_width, page_height, page_margins and unit_conversion
  // (the manager's data_error when one is missing). Throws data_error
  // "can't open '<path>' for writing".
  eps_page_t(const std::string& path, const prop_manager& props);
  // Closes a page that finish() did not close (a failure in between), without
  // conversion.
  ~eps_page_t();
  eps_page_t(const eps_page_t&) = delete;
  eps_page_t& operator=(const eps_page_t&) = delete;

  // Where drawing commands go, in points: model lengths times scale().
  std::FILE* file() const { return file_; }
  double scale() const { return unit_conversion_; }

  // Writes the footer, closes the file and hands it to convert_eps with
  // (path, format, page_width, page_height, unit_conversion, true): "eps"
  // keeps it, "pdf" and "dxf" convert it, any other format throws
  // convert_eps's data_error (the EPS stays).
  void finish(const std::string& format);

private:
  std::string path_;
  double page_width_;
  double page_height_;
  double unit_conversion_;
  std::FILE* file_;
};

}  // namespace kerfwork::edge_joinery
