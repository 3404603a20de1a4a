#pragma once
// The program's image resources by name: "<folder>//<name>" or
// "<folder>/<name>" (for example "DMD//CardboardSide", "DMG/PointSnapResult")
// is the PNG file <name>.png in the loader's folder of that name: "DMD" the
// document model's (Loader::getDMDResourcePath), "DMG" the drawing library's
// (Loader::getDocviewImageResourcePath). A variant ("default", "highlight",
// "selected") is a file of its own, <name>.<variant>.png.
//
// imageResourcePath(loader, resourceName, variant): the file's path; an empty
// path for a name without a folder, of another folder, or whose name part or
// variant is empty, "." or "..", or holds a path separator, so that no name
// reaches outside its folder.
// imagePixelSize(path): the width and height read from the PNG header;
// nullopt when the file cannot be read or is not a PNG with a non-empty
// size. Reads 24 bytes. Nothing throws.
//
// voRES::FileImageKeyData: the key data of an image file. Two are the same
// key when their paths are equal. The size prediction is width × height × 4
// bytes, taken from the header when the key was made. Building the resource
// reads the file (at most ImageIO::maxDecodedBytes of it) and decodes it with
// the voRES::ImageIO service (the built-in codec while none is registered);
// a file that has gone or does not decode gives a resource without an image.
// The loader makes these keys (Loader::createImageKey).

#include "platform/reskit/image_key.h"
#include "platform/reskit/resource_loader.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace voRES {

std::filesystem::path imageResourcePath(const Loader& loader, const std::string& resourceName,
                                        const std::string& variant = std::string());
std::optional<std::pair<int, int>> imagePixelSize(const std::filesystem::path& path);

class FileImageKeyData : public ImageKeyData {
public:
  FileImageKeyData(std::filesystem::path path, int width, int height);
  ~FileImageKeyData() override;

  const std::filesystem::path& path() const noexcept { return path_; }

  bool hasPredeterminedSize() const override { return true; }
  std::uint32_t getPredeterminedSize() const override;
  int onCompare(const zeKRCache::KeyData& other) const override;
  std::uint32_t onHash() const override;
  ze::Reference<zeKRCache::Resource> onCreateResource() const override;

private:
  std::filesystem::path path_;
  int width_, height_;
};

}  // namespace voRES
