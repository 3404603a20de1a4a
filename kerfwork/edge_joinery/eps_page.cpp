/*
 * Keeps an EPS file open from the constructor, which writes the header, until finish() or the
 * destructor closes it. A null file_ marks the page as closed, so finish() may run only once and
 * nothing can be drawn after it.
 */
#include "kerfwork/edge_joinery/eps_page.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/layout/eps_convert.h"
#include "kerfwork/layout/plot_file_sections.h"

namespace kerfwork::edge_joinery {

eps_page_t::eps_page_t(const std::string& path, const prop_manager& props)
  : path_(path), page_width_(props.get<double>("page_width")), page_height_(props.get<double>("page_height")),
    unit_conversion_(props.get<double>("unit_conversion")), file_(nullptr)
{
  // Read before the file is opened, so a missing key leaves no open file behind.
  const double margins = props.get<double>("page_margins");
  file_ = std::fopen(path.c_str(), "w");
  if (!file_)
    throw data_error(format("can't open '%s' for writing", path.c_str()));
  write_eps_header(file_, vec_t<2>(page_width_ - 2 * margins, page_height_ - 2 * margins),
                   vec_t<2>(margins, margins), unit_conversion_, 0, false);
  std::fputs("1 setlinecap 1 setlinejoin\n", file_);
}

eps_page_t::~eps_page_t()
{
  if (file_)
    std::fclose(file_);
}

void eps_page_t::finish(const std::string& format)
{
  write_eps_footer(file_);
  std::fclose(file_);
  // Cleared before the conversion, so that the destructor does not close the file again if
  // convert_eps throws.
  file_ = nullptr;
  convert_eps(path_, format, page_width_, page_height_, unit_conversion_, true);
}

}  // namespace kerfwork::edge_joinery
