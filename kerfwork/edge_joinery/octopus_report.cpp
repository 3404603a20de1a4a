// The octopus joinery's output: the tube cut list, the bend of every tube end
// at its connector, and the sheets of flat connectors.

#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/base/text.h"
#include "kerfwork/edge_joinery/octopus_joinery.h"
#include "kerfwork/edge_joinery/octopus_parts.h"
#include "kerfwork/edge_joinery/part_sheets.h"
#include "kerfwork/edge_joinery/report_format.h"

namespace kerfwork::edge_joinery {

// The format parameter hides the formatting function of the same name, so calls to that one are
// written with their namespace.
void octopus_joinery_t::print(const std::string& basename, const std::string& format)
{
  // The digits and the sizes are fetched before a file is opened, so a missing key or an unusable
  // size leaves no partial report behind.
  const int digits = props->get<int>("length_digits");
  const octopus_part_sizes_t sizes = octopus_part_sizes(*this);
  log_out() << "spider width = " << sizes.spider_width << "\ntab width = " << sizes.tab_width
            << "\nfree width = " << sizes.free_width << "\n";
  log_out().flush();

  const edge_mesh_t& graph = *mesh;
  // The widths are taken from the counts but fit the largest index: 12 vertices give width 2,
  // enough for vertex 11.
  const int vw = number_width(graph.n_vertices());
  const int ew = number_width(static_cast<int>(cylinders.size()));
  {
    // The enclosing block closes this file before the next one is opened, so it is complete even
    // if a later step throws.
    std::ofstream out = open_report(basename + "-edges.txt");
    out << "Edge information:\n"
        << wrap(report_columns, "For each edge, we give its length in inches (or whatever other unit you're using) "
                                "and the two vertices it touches.")
        << "\n\nParameters:\n"
        << "outer diameter = " << length_text(edge_diameter, digits) << "\n"
        << "inner diameter = " << length_text(inner_diameter, digits) << "\n\nEdges:\n";
    // The position k is the same number tube_number returns, so this list, the incidence file and
    // the tab labels agree on each tube.
    for (std::size_t k = 0; k < cylinders.size(); ++k)
      out << kerfwork::format("edge %*d : vertices %*d %*d, length %s\n", ew, static_cast<int>(k), vw,
                              cylinders[k].first_vertex, vw, cylinders[k].second_vertex,
                              length_text(cylinders[k].length, digits).c_str());
  }
  {
    std::ofstream out = open_report(basename + "-incidence.txt");
    out << "Vertex Connectivity:\n"
        << wrap(report_columns,
                "For each vertex, we give the list of incident edges in counterclockwise order, and the bend angle "
                "for each vertex-edge pair.  The bend angle is positive if the spider arm is bent up, negative if "
                "it's bent down.")
        << "\n\n";
    // A vertex without neighbours is still listed, with degree 0, although it gets no connector
    // part.
    for (int i = 0; i < graph.n_vertices(); ++i) {
      out << kerfwork::format("vertex %*d : degree %d\n", vw, i, static_cast<int>(graph.neighbors[i].size()));
      // Bends come from tube_bend, as the tab labels do, but are rounded to tenths here: 12.34
      // degrees reads 12.3 in this file and U12 on the tab.
      for (int n : graph.neighbors[i])
        out << kerfwork::format("  edge %*d, bend %6.1f\n", ew, tube_number(*this, i, n),
                                rounded_degrees(tube_bend(*this, i, n)));
      out << "\n";
    }
  }

  // Runs last, so both text files are already written if building the parts or sheets throws.
  print_part_sheets(octopus_parts(*this, sizes), basename + "-spiders", *props, format);
}

}  // namespace kerfwork::edge_joinery
