#pragma once
// The shell's command line: `plystack [options] MESH`.
//
// parseCommandLine(args, line, err): reads the words after the program name
// into `line`. Options: --units in|mm|cm|ft, --stock W,H,D (each above 0),
// --kerf K (0 or more), --size L (largest extent, above 0), --scale S
// (above 0; not with --size), --stacked (the default), --interlocked,
// --radial (one of the three), --axis x|y|z (the slice normal, default z),
// --slices N[,M] (whole counts above 0; not with stacked slicing), --eps PATH, --dxf PATH, --pdf PATH, --strict, --help,
// --version. MESH is one word not starting with '-' and must name an .stl or
// .obj file (any letter case) unless --help or --version is given. Returns
// false after writing "plystack: <reason>" to `err` for an unknown option, a
// missing or malformed value, a value out of range, a second MESH or no
// MESH. O(words).

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace voQUI {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool strict = false;
  std::string mesh;
  std::string units = "in";
  std::optional<std::array<double, 3>> stock;
  std::optional<double> kerf;
  std::optional<double> size, scale;
  enum Construction { Stacked, Interlocked, Radial } construction = Stacked;
  char axis = 'z';
  std::vector<int> slices;  // empty, {N} or {N, M}
  std::string eps, dxf, pdf;
};

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::ostream& err);

}  // namespace voQUI
