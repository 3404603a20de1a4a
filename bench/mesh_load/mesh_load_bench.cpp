// mesh_load_bench FILE.stl...: loading meshes side by side in one process.
//
// For each file: read_mesh (read, weld, zip, slivers, manifold, orientation)
// and OpenMesh's own STL reader, alternating, five runs each, medians
// reported; and, when the admesh program is on the PATH, admesh's default
// check-and-repair of the same file (five runs, median, as a child process).
// The peaks are the resident-memory growth of one load (read_mesh, then
// OpenMesh's reader), each in a fresh process started before any timed load
// (this program again, run as `--peak read_mesh|openmesh FILE`), so no
// earlier load has warmed its heap; per 10^6 triangles. One line per file:
//   FILE read_mesh_s=... openmesh_s=... ratio=... peak_mb_per_mtri=...
//   openmesh_peak_mb_per_mtri=... [admesh_s=... admesh_ratio=...]
// (ratio: read_mesh over OpenMesh; admesh_ratio: read_mesh over admesh).
// Equal work: every reader loads the whole file once per run, on the
// threads it uses by itself.
//
// mesh_load_bench --torus FILE N writes a binary STL torus of about N
// triangles to FILE, for a reproducible large input on which read_mesh takes
// its fast path (the welded triangles are already a clean surface);
// mesh_load_bench --rough-torus FILE N writes the same torus with every
// seventh triangle turned over and every 101st left out, as scans and
// exported soups come, so read_mesh takes the full repair (orientation and
// hole edges) instead.

#include "kerfwork/mesh/mesh_io.h"
#include "kerfwork/mesh/stl_io.h"
#include "bench/quiet_stdout.h"

#include <OpenMesh/Core/IO/MeshIO.hh>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <numbers>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start)
{
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

double median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

using bench::quiet_stdout;

std::size_t load_with_read_mesh(const std::string& file)
{
  const quiet_stdout quiet;
  kerfwork::mesh_errors_t errors;
  kerfwork::mesh_t mesh;
  kerfwork::read_mesh(errors, mesh, file, 1e-8, 1e-4);
  return mesh.n_faces();
}

std::size_t load_with_openmesh(const std::string& file)
{
  kerfwork::mesh_t mesh;
  OpenMesh::IO::Options options;
  OpenMesh::IO::read_mesh(mesh, file, options);
  return mesh.n_faces();
}

long resident_kb()
{
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// In the fresh process: resident growth in KB of one load, on stdout.
int print_peak(const std::string& reader, const std::string& file)
{
  const long before = resident_kb();
  if (reader == "read_mesh")
    load_with_read_mesh(file);
  else
    load_with_openmesh(file);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld\n", usage.ru_maxrss - before);
  return 0;
}

// Resident growth in MB of one load by `reader`, in a fresh process running
// this program; negative when it could not be measured.
double peak_mb(const std::string& reader, const std::string& file)
{
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0)
    return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::string program = "/proc/self/exe", flag = "--peak", who = reader, name = file;
  char* argv[] = {program.data(), flag.data(), who.data(), name.data(), nullptr};
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  char text[64] = {};
  std::size_t got = 0;
  for (ssize_t n; got + 1 < sizeof text && (n = read(pipe_fds[0], text + got, sizeof text - 1 - got)) > 0;)
    got += std::size_t(n);
  close(pipe_fds[0]);
  int status = 0;
  if (!started || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return std::atof(text) / 1024.0;
}

bool admesh_installed()
{
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    if (access((folders.substr(start, end - start) + "/admesh").c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

// admesh's default run (check and repair everything), output discarded.
double time_admesh(const std::string& file)
{
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string program = "admesh", name = file;
  char* argv[] = {program.data(), name.data(), nullptr};
  const auto start = clock_type::now();
  pid_t pid = 0;
  double t = -1;
  if (posix_spawnp(&pid, "admesh", &actions, nullptr, argv, environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    t = seconds_since(start);
  }
  posix_spawn_file_actions_destroy(&actions);
  return t;
}

void write_torus(const std::string& file, long triangles, bool rough)
{
  const int nv = std::max(3, int(std::sqrt(triangles / 4.0)));
  const int nu = std::max(3, int(triangles / (2 * nv)));
  const auto at = [&](int i, int j) {
    const double u = 2 * std::numbers::pi * (i % nu) / nu, v = 2 * std::numbers::pi * (j % nv) / nv;
    return kerfwork::vec_t<3>((3 + std::cos(v)) * std::cos(u), (3 + std::cos(v)) * std::sin(u), std::sin(v));
  };
  std::vector<kerfwork::triangle_t> tris;
  tris.reserve(std::size_t(2) * nu * nv);
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      tris.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      tris.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  if (rough) {
    std::vector<kerfwork::triangle_t> kept;
    kept.reserve(tris.size());
    for (std::size_t k = 0; k < tris.size(); ++k) {
      if (k % 101 == 100)
        continue;
      kept.push_back(tris[k]);
      if (k % 7 == 3)
        std::swap(kept.back()[1], kept.back()[2]);
    }
    tris.swap(kept);
  }
  kerfwork::write_stl(file, tris, true);
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc == 4 && (std::string(argv[1]) == "--torus" || std::string(argv[1]) == "--rough-torus")) {
    write_torus(argv[2], std::atol(argv[3]), std::string(argv[1]) == "--rough-torus");
    return 0;
  }
  if (argc == 4 && std::string(argv[1]) == "--peak")
    return print_peak(argv[2], argv[3]);
  if (argc < 2) {
    std::fprintf(stderr, "usage: mesh_load_bench FILE.stl...\n"
                         "       mesh_load_bench --torus|--rough-torus FILE TRIANGLES\n");
    return 2;
  }
  const bool with_admesh = admesh_installed();
  for (int a = 1; a < argc; ++a) {
    const std::string file = argv[a];
    // Before any load of this process, so nothing depends on the order of files.
    const double peak = peak_mb("read_mesh", file), openmesh_peak = peak_mb("openmesh", file);
    std::vector<double> ours, openmesh, admesh;
    std::size_t faces = 0;
    for (int run = 0; run < 5; ++run) {
      auto start = clock_type::now();
      faces = load_with_read_mesh(file);
      ours.push_back(seconds_since(start));
      start = clock_type::now();
      load_with_openmesh(file);
      openmesh.push_back(seconds_since(start));
      if (with_admesh)
        admesh.push_back(time_admesh(file));
    }
    const double mtri = faces ? double(faces) / 1e6 : 0.0;
    std::printf("%s read_mesh_s=%.3f openmesh_s=%.3f ratio=%.3f peak_mb_per_mtri=%.1f openmesh_peak_mb_per_mtri=%.1f",
                file.c_str(), median(ours), median(openmesh), median(ours) / median(openmesh),
                mtri ? peak / mtri : 0.0, mtri ? openmesh_peak / mtri : 0.0);
    if (with_admesh)
      std::printf(" admesh_s=%.3f admesh_ratio=%.3f", median(admesh), median(ours) / median(admesh));
    std::printf("\n");
    std::fflush(stdout);
  }
  return 0;
}
