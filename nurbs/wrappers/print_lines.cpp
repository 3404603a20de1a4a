/*
 * Routes a printout to a file through a file-level pointer, since the plain function pointer
 * callback can't carry the file.
 */
#include "nurbs/wrappers/print_lines.h"

namespace zeNU {

namespace {
std::FILE* printFile = nullptr;
void printToFile(const char* text) { std::fprintf(printFile, "%s\n", text); }
}  // namespace

void PrintLines::toFile(std::FILE* file, const std::function<void(void (*)(const char*))>& print)
{
  if (!file) return;
  printFile = file;
  print(printToFile);
  printFile = nullptr;
}

}  // namespace zeNU
