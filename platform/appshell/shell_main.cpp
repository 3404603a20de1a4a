#include "platform/appshell/shell_main.h"

#include <iostream>
#include <string_view>

namespace voQUI {
namespace {

constexpr const char* kProductName = "Project Quillon";
constexpr const char* kProductVersion = "1.2.0";

void printUsage(std::ostream& os)
{
  os << "Usage: plystack [options]\n"
        "\n"
        "Turns a triangle mesh into flat parts cut from sheet stock and writes\n"
        "cutting plans.\n"
        "\n"
        "Options:\n"
        "  --help      show this help and exit\n"
        "  --version   print the product name and version and exit\n";
}

}  // namespace

int run(int argc, char** argv, std::ostream& out, std::ostream& err)
{
  if (argc < 2) {
    printUsage(err);
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i] ? argv[i] : "";
    if (arg == "--help" || arg == "-h") {
      printUsage(out);
      return 0;
    }
    if (arg == "--version") {
      out << kProductName << ' ' << kProductVersion << '\n';
      return 0;
    }
    err << "plystack: unknown option '" << arg << "'\n\n";
    printUsage(err);
    return 2;
  }
  return 0;
}

int main(int argc, char** argv)
{
  return run(argc, argv, std::cout, std::cerr);
}

}  // namespace voQUI
