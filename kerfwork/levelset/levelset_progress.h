#pragma once
// The level set's progress lines (private to kerfwork/levelset): each is
// "geom/src/levelset-3d:<line> " and a message built by streaming, with the
// stream's default number format, then a flushed line end on standard output.

#include "kerfwork/base/log.h"

#include <sstream>
#include <utility>

namespace kerfwork::levelset_detail {

// "(" min ", " max ")".
struct range_text {
  std::pair<double, double> range;
  friend std::ostream& operator<<(std::ostream& out, const range_text& r)
  {
    return out << '(' << r.range.first << ", " << r.range.second << ')';
  }
};

template <typename... Parts>
void progress(int line, const Parts&... parts)
{
  std::ostringstream text;
  text << "geom/src/levelset-3d:" << line << ' ';
  (text << ... << parts);
  printf_flush("%s\n", text.str().c_str());
}

}  // namespace kerfwork::levelset_detail
