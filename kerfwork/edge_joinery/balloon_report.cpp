// The balloon joinery's reports: which steps of the walk arrive at and leave
// each vertex, and the straight length of every step.

#include "kerfwork/base/format.h"
#include "kerfwork/edge_joinery/balloon_joinery.h"
#include "kerfwork/edge_joinery/report_format.h"

#include <fstream>
#include <vector>

namespace kerfwork::edge_joinery {

namespace {

// Gives "[0, 4]" for two steps and "[]" for none, as on the arriving side of the vertex where an
// open walk starts if the walk never returns to it.
void write_steps(std::ofstream& out, const std::vector<int>& steps)
{
  out << '[';
  for (std::size_t i = 0; i < steps.size(); ++i)
    out << (i ? ", " : "") << steps[i];
  out << ']';
}

// Step i leaves path[i] and arrives at path[i + 1], so it goes into one list of each kind. For the
// path 0, 1, 2, 0 vertex 0 gets incoming [2] and outgoing [0], which shows the walk closing there.
void write_incidence(const std::string& path_name, const std::vector<int>& path, int vertices, int vw)
{
  std::vector<std::vector<int>> incoming(vertices);
  std::vector<std::vector<int>> outgoing(vertices);
  // Comparing i + 1 with the size keeps an empty path out of the loop; size() - 1 is unsigned and
  // would wrap round.
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    outgoing.at(path[i]).push_back(static_cast<int>(i));
    incoming.at(path[i + 1]).push_back(static_cast<int>(i));
  }
  // Opened only once the lists are filled, so a path entry that is no vertex throws from at()
  // before this file is touched.
  std::ofstream out = open_report(path_name);
  out << "Vertex information:\nFor each vertex, we list and incoming and outgoing edges.  Edges are numbered by\n"
         "their order in the path starting from zero.\n\n";
  for (int v = 0; v < vertices; ++v) {
    out << format("vertex %*d : incoming ", vw, v);
    write_steps(out, incoming[v]);
    out << ", outgoing ";
    write_steps(out, outgoing[v]);
    out << '\n';
  }
}

}  // namespace

void balloon_joinery_t::print(const std::string& basename, const std::string& /*format*/)
{
  const int vw = number_width(mesh->n_vertices());
  const int ew = number_width(static_cast<int>(path.size()));
  write_incidence(basename + "-incidence.txt", path, mesh->n_vertices(), vw);

  std::ofstream out = open_report(basename + "-path.txt");
  const int digits = props->get<int>("length_digits");
  out << "Path information:\nWe list the start and end vertices for every step in the path, together with the "
         "distance between\nthe vertices.  Note that this length is the straight line distance, and does not take "
         "into account\nbends required to avoid other segments of the path.\n\n";
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    // The path's entries index points directly, and at() turns a bad one into an exception.
    const double step = length(mesh->points.at(path[i]) - mesh->points.at(path[i + 1]));
    out << format("edge %*d : from %*d to %*d, length ", ew, static_cast<int>(i), vw, path[i], vw, path[i + 1])
        << length_text(step, digits) << '\n';
  }
}

}  // namespace kerfwork::edge_joinery
