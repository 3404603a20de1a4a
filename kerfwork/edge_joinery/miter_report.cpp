// The miter joinery's output: which boards meet at each vertex, and the
// board pages.

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/edge_joinery/board_pages.h"
#include "kerfwork/edge_joinery/miter_joinery.h"
#include "kerfwork/edge_joinery/report_format.h"

#include <fstream>
#include <unordered_map>

namespace kerfwork::edge_joinery {

// Board and vertex numbers in the report are positions in the print order, not mesh indices. The
// inner block closes the report before any page is written.
void miter_joinery_t::print(const std::string& basename, const std::string& format)
{
  {
    std::ofstream out = open_report(basename + "-incidence.txt");
    out << "For each vertex, we give the list of incident edges in order.\n"
           "Each edge is also marked with left (L) or right (R)\n\n";
    // Keyed by the halfedge each board is stored on, so a direct hit below means the board starts
    // at this vertex.
    std::unordered_map<int, int> board_numbers;
    for (std::size_t k = 0; k < boards.size(); ++k)
      board_numbers[boards[k]->halfedge] = static_cast<int>(k);
    for (std::size_t i = 0; i < vertex_order.size(); ++i) {
      // Qualified because the parameter format hides the function of that name.
      out << kerfwork::format("%d :", static_cast<int>(i));
      const auto around = vertex_halfedges.find(vertex_order[i]);
      if (around != vertex_halfedges.end())
        for (std::size_t j = 0; j < around->second.size(); ++j) {
          const int h = around->second[j];
          auto board = board_numbers.find(h);
          char mark = 'L';
          if (board == board_numbers.end()) {
            // The opposite halfedge differs in the lowest bit: a board stored on 6 and met here as
            // 7 is found by 7 ^ 1 = 6, so it ends at this vertex.
            board = board_numbers.find(h ^ 1);
            mark = 'R';
          }
          if (board == board_numbers.end())
            throw data_error("impossible");
          out << (j ? "," : "") << kerfwork::format(" %d%c", board->second, mark);
        }
      out << "\n";
    }
  }
  // "none" asks for no drawings, as it does of the other kinds' sheets.
  if (format != "none")
    write_board_pages(*this, basename, format);
}

}  // namespace kerfwork::edge_joinery
