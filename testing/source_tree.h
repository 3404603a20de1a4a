#pragma once
// quillon::test::sourceDir(), binaryDir(), sourcePath(), binaryPath(): where a
// test finds the data files of the source tree and the build folder it runs
// in (and the programs built there), looked
// up when first asked from the running test program's own path, so that no
// test object's command line names a folder (the compiler cache then serves
// a clone in any folder).
//
// The build folder is the nearest folder above the program that holds
// CMakeCache.txt; the source root is the CMAKE_HOME_DIRECTORY that cache
// records. Both are looked up once per process. Throws std::runtime_error
// naming the program when no build folder lies above it (a test program
// copied out of its build tree) or its cache names no source root.

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace quillon::test {

namespace source_tree_detail {

struct Folders {
  std::filesystem::path source;
  std::filesystem::path binary;
};

inline std::filesystem::path runningProgram()
{
  return std::filesystem::canonical("/proc/self/exe");
}

inline std::filesystem::path nearestBuildFolder(const std::filesystem::path& program)
{
  for (std::filesystem::path folder = program.parent_path();; folder = folder.parent_path()) {
    if (std::filesystem::is_regular_file(folder / "CMakeCache.txt")) return folder;
    if (folder == folder.root_path())
      throw std::runtime_error("no CMakeCache.txt in any folder above " + program.string());
  }
}

inline std::filesystem::path configuredSourceRoot(const std::filesystem::path& binary)
{
  std::ifstream cache(binary / "CMakeCache.txt");
  const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
  for (std::string line; std::getline(cache, line);)
    if (line.compare(0, key.size(), key) == 0) return line.substr(key.size());
  throw std::runtime_error((binary / "CMakeCache.txt").string() + " names no CMAKE_HOME_DIRECTORY");
}

inline const Folders& folders()
{
  static const Folders found = [] {
    Folders f;
    f.binary = nearestBuildFolder(runningProgram());
    f.source = configuredSourceRoot(f.binary);
    return f;
  }();
  return found;
}

}  // namespace source_tree_detail

// The source root the running test program was built from.
inline const std::filesystem::path& sourceDir()
{
  return source_tree_detail::folders().source;
}

// The build folder (the preset's binary folder) the running test program is in.
inline const std::filesystem::path& binaryDir()
{
  return source_tree_detail::folders().binary;
}

// <source root>/<relative> as a string, for `relative` a path from the source
// root ("nurbs/api/tests/data/...").
inline std::string sourcePath(const std::string& relative)
{
  return (sourceDir() / relative).string();
}

// <build folder>/<relative> as a string, for `relative` a path from the build
// folder (a built program or module the build names relative to its folder).
inline std::string binaryPath(const std::string& relative)
{
  return (binaryDir() / relative).string();
}

}  // namespace quillon::test
