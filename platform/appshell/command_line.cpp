#include "platform/appshell/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace voQUI {
namespace {

// One finite number filling the whole of `text`.
bool parseNumber(const std::string& text, double& value)
{
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool parseStock(const std::string& text, std::array<double, 3>& stock)
{
  std::stringstream in(text);
  std::string item;
  int n = 0;
  while (std::getline(in, item, ',')) {
    if (n == 3 || !parseNumber(item, stock[n]) || stock[n] <= 0) return false;
    ++n;
  }
  return n == 3 && text.back() != ',';
}

// "N" or "N,M", whole numbers above 0.
bool parseCounts(const std::string& text, std::vector<int>& counts)
{
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    int count = 0;
    auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), count);
    if (counts.size() == 2 || ec != std::errc() || ptr != item.data() + item.size() || count <= 0) return false;
    counts.push_back(count);
  }
  return !counts.empty() && text.back() != ',';
}

bool hasMeshExtension(const std::string& name)
{
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == "stl" || ext == "obj";
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::ostream& err)
{
  const auto fail = [&](const std::string& reason) {
    err << "plystack: " << reason << '\n';
    return false;
  };
  bool chosen = false, conflicting = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--stacked" || arg == "--interlocked" || arg == "--radial") {
      const auto construction = arg == "--stacked"       ? CommandLine::Stacked
                                : arg == "--interlocked" ? CommandLine::Interlocked
                                                         : CommandLine::Radial;
      conflicting = conflicting || (chosen && construction != line.construction);
      line.construction = construction;
      chosen = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      line.help = true;
      continue;
    }
    if (arg == "--strict") {
      line.strict = true;
      continue;
    }
    if (arg == "--version") {
      line.version = true;
      continue;
    }
    if (arg.empty() || arg[0] != '-') {
      if (!line.mesh.empty()) return fail("more than one mesh: '" + arg + "'");
      line.mesh = arg;
      continue;
    }
    const bool known = arg == "--units" || arg == "--stock" || arg == "--kerf" || arg == "--size" || arg == "--scale" || arg == "--axis" || arg == "--slices" || arg == "--eps" ||
                       arg == "--dxf" || arg == "--pdf";
    if (!known) return fail("unknown option '" + arg + "'");
    if (i + 1 == args.size()) return fail("option '" + arg + "' needs a value");
    const std::string& value = args[++i];
    const auto bad = [&] { return fail("bad value '" + value + "' for " + arg); };
    if (arg == "--units") {
      if (value != "in" && value != "mm" && value != "cm" && value != "ft") return bad();
      line.units = value;
    } else if (arg == "--stock") {
      std::array<double, 3> stock{};
      if (!parseStock(value, stock)) return bad();
      line.stock = stock;
    } else if (arg == "--kerf") {
      double kerf = 0;
      if (!parseNumber(value, kerf) || kerf < 0) return bad();
      line.kerf = kerf;
    } else if (arg == "--axis") {
      if (value != "x" && value != "y" && value != "z") return bad();
      line.axis = value[0];
    } else if (arg == "--slices") {
      line.slices.clear();
      if (!parseCounts(value, line.slices)) return bad();
    } else if (arg == "--size" || arg == "--scale") {
      double amount = 0;
      if (!parseNumber(value, amount) || amount <= 0) return bad();
      (arg == "--size" ? line.size : line.scale) = amount;
    } else {
      if (value.empty()) return bad();
      (arg == "--eps" ? line.eps : arg == "--dxf" ? line.dxf : line.pdf) = value;
    }
  }
  if (line.size && line.scale) return fail("--size and --scale cannot be given together");
  if (conflicting) return fail("choose one of --stacked, --interlocked and --radial");
  if (!line.slices.empty() && line.construction == CommandLine::Stacked)
    return fail("--slices needs --interlocked or --radial (stacked slices follow the stock thickness)");
  if (line.help || line.version) return true;
  if (line.mesh.empty()) return fail("no mesh file given");
  if (!hasMeshExtension(line.mesh)) return fail("'" + line.mesh + "' is neither an STL nor an OBJ file");
  return true;
}

}  // namespace voQUI
