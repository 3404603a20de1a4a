// The ball joinery's output: the rod cut list and the sheets of flat helpers.

#include "kerfwork/base/assert.h"
#include "kerfwork/base/format.h"
#include "kerfwork/edge_joinery/ball_helpers.h"
#include "kerfwork/edge_joinery/ball_joinery.h"
#include "kerfwork/edge_joinery/part_sheets.h"
#include "kerfwork/edge_joinery/report_format.h"

#include <algorithm>
#include <random>

namespace kerfwork::edge_joinery {

void ball_joinery_t::print(const std::string& basename, const std::string& format)
{
  const int digits = props->get<int>("length_digits");
  // This one list numbers both the report's lines and the helpers' arms, so the number on an arm
  // leads to its rod in the report.
  const std::vector<std::pair<int, int>> pairs = edge_pairs();
  {
    // The enclosing block closes the report before the helpers are made, so it is already written
    // out if they throw.
    std::ofstream out = open_report(basename + "-edges.txt");
    // The parameter named format hides the function of that name, hence the qualified call.
    out << kerfwork::format(
      "Edge information:\nFor each edge, we give its length in inches (or whatever other unit you're using) "
      "including the part\nthat penetrates into the balls at vertices.  The edges penetrate into each ball to a "
      "depth of %s,\nand each ball has diameter %s.\n\n",
      length_text(std::min(hole_depth, ball_diameter / 2), digits).c_str(),
      length_text(ball_diameter, digits).c_str());
    const int width = number_width(static_cast<int>(cylinders.size()));
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      // One line per cylinder: more edges than cylinders is the same fault.
      KERFWORK_ASSERT_AS(k < cylinders.size(), "label == (int)cylinders.size()");
      out << kerfwork::format("edge %*d : length %s, vertices %d %d\n", width, static_cast<int>(k),
                              length_text(cylinders[k].length, digits).c_str(), pairs[k].first, pairs[k].second);
    }
    // The check in the loop guards the indexing when there are too few cylinders; this one catches
    // too many, for example after compute() has run twice.
    KERFWORK_ASSERT_AS(pairs.size() == cylinders.size(), "label == (int)cylinders.size()");
  }

  // The generator is local and freshly seeded, so earlier prints or other random draws cannot
  // change the helpers.
  std::mt19937 generator(21273);
  print_part_sheets(ball_helper_parts(*this, ball_edge_labels(pairs), ball_helper_sizes(*this), generator),
                    basename + "-helpers", *props, format);
}

}  // namespace kerfwork::edge_joinery
