#pragma once
// The program's image resources, named "<folder>//<name>" (for example
// "DMD//CardboardSide"): a PNG file <name>.png in the loader's folder of
// that name. Only the "DMD" folder (Loader::getDMDResourcePath) exists.
//
// imageResourcePath(loader, resourceName): the file's path; an empty path
// for a name without "//", of another folder, or whose name part is empty or
// holds a path separator or "..".
// imagePixelSize(path): the width and height read from the PNG header;
// nullopt when the file cannot be read or is not a PNG with a non-empty
// size. Reads 24 bytes. Nothing throws.

#include "platform/reskit/resource_loader.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace voRES {

std::filesystem::path imageResourcePath(const Loader& loader, const std::string& resourceName);
std::optional<std::pair<int, int>> imagePixelSize(const std::filesystem::path& path);

}  // namespace voRES
