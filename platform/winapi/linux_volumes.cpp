// The volumes facet of LinuxSystem: mount points and statvfs.
#include "platform/winapi/linux_system.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <sys/statvfs.h>

namespace winapi {

namespace {

// A mount point as /proc/self/mounts writes it, with its octal escapes
// ("\040" for a blank) decoded.
std::string decodeMountPoint(const std::string& field)
{
  std::string decoded;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // An escape needs three octal digits after the backslash. In "/my\040disk" the backslash is at
    // 3 and the first non-octal character at 7, which is 3 + 4, so it counts. If only octal digits
    // follow, the search gives npos, which passes as the largest value.
    const bool escape = field[i] == '\\' && i + 3 < field.size() &&
                        field.find_first_not_of("01234567", i + 1) >= i + 4;
    if (escape) {
      decoded += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      // The loop's own ++i steps over the last digit.
      i += 3;
    } else {
      decoded += field[i];
    }
  }
  return decoded;
}

// The mount points of a mount table, each once, "/" first when the table
// does not list it.
std::vector<std::string> mountPoints(const std::string& table)
{
  std::vector<std::string> points;
  std::istringstream mounts(table);
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string device, point;
    // Splitting at blanks works because blanks inside a field are escaped; decoding must therefore
    // come after it. A line with fewer than two fields is skipped.
    if (!(fields >> device >> point)) continue;
    point = decodeMountPoint(point);
    if (std::find(points.begin(), points.end(), point) == points.end()) points.push_back(point);
  }
  if (std::find(points.begin(), points.end(), "/") == points.end()) points.insert(points.begin(), "/");
  return points;
}

// A prefix counts only up to a component boundary: "/mnt" holds "/mnt" and "/mnt/a", but not
// "/mnt2". "/" needs its own case, since the character after it is not another slash.
bool holds(const std::string& mountPoint, const std::string& path)
{
  if (mountPoint == "/") return !path.empty() && path.front() == '/';
  return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
         (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}  // namespace

// If the table cannot be read the text is empty, and mountPoints then yields just "/".
std::string LinuxSystem::mountTable() const
{
  std::ifstream mounts("/proc/self/mounts");
  std::ostringstream text;
  text << mounts.rdbuf();
  return text.str();
}

bool LinuxSystem::diskFreeSpace(const std::string& path, DiskSpace* space) const
{
  struct statvfs info {};
  if (path.empty() || ::statvfs(path.c_str(), &info) != 0) return false;
  // f_bavail leaves out the blocks reserved for the superuser, which f_bfree includes. The cast
  // comes before the multiplication so that the product is formed in 64 bits.
  space->freeToCaller = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  space->total = static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
  space->totalFree = static_cast<std::uint64_t>(info.f_bfree) * info.f_frsize;
  return true;
}

std::vector<std::string> LinuxSystem::volumes() const
{
  // Kernel file systems (proc, sysfs, …) have no blocks: no volume to fill.
  std::vector<std::string> storing;
  for (const std::string& point : mountPoints(mountTable())) {
    struct statvfs info {};
    if (::statvfs(point.c_str(), &info) == 0 && info.f_blocks > 0) storing.push_back(point);
  }
  return storing;
}

std::string LinuxSystem::volumeOf(const std::string& path) const
{
  if (path.empty()) return {};
  std::error_code error;
  // weakly_canonical resolves links in the part of the path that exists and keeps the rest, so a
  // file not yet made still finds its volume.
  std::string absolute = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error).string();
  if (error) return {};
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  std::string best;
  // The longest mount point that holds the path wins: of "/" and "/home", the path "/home/a" gets
  // "/home".
  for (const std::string& point : mountPoints(mountTable()))
    if (point.size() > best.size() && holds(point, absolute)) best = point;
  return best;
}

}  // namespace winapi
