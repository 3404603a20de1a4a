// mesh_load_bench FILE.stl...: loading meshes side by side in one process.
//
// For each file: read_mesh (read, weld, zip, slivers, manifold, orientation)
// and OpenMesh's own STL reader, alternating, five runs each, medians
// reported; and, when the admesh program is on the PATH, admesh's default
// check-and-repair of the same file (five runs, median, as a child process).
// The peak is the resident-memory growth of one read_mesh run, measured in a
// child process of its own, per 10^6 triangles. One line per file:
//   FILE read_mesh_s=... openmesh_s=... ratio=... peak_mb_per_mtri=...
//   [admesh_s=... admesh_ratio=...]
// (ratio: read_mesh over OpenMesh; admesh_ratio: read_mesh over admesh).
//
// mesh_load_bench --torus FILE N writes a binary STL torus of about N
// triangles to FILE, for a reproducible large input.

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

// Resident growth in MB of one read_mesh run, in a child process.
double read_mesh_peak_mb(const std::string& file)
{
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0)
    return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fds[0]);
    const long before = resident_kb();
    load_with_read_mesh(file);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long growth = usage.ru_maxrss - before;
    (void)!write(pipe_fds[1], &growth, sizeof growth);
    _exit(0);
  }
  close(pipe_fds[1]);
  long growth = -1024;
  (void)!read(pipe_fds[0], &growth, sizeof growth);
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return double(growth) / 1024.0;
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

void write_torus(const std::string& file, long triangles)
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
  kerfwork::write_stl(file, tris, true);
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc == 4 && std::string(argv[1]) == "--torus") {
    write_torus(argv[2], std::atol(argv[3]));
    return 0;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: mesh_load_bench FILE.stl...\n       mesh_load_bench --torus FILE TRIANGLES\n");
    return 2;
  }
  const bool with_admesh = admesh_installed();
  for (int a = 1; a < argc; ++a) {
    const std::string file = argv[a];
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
    const double peak = read_mesh_peak_mb(file);
    std::printf("%s read_mesh_s=%.3f openmesh_s=%.3f ratio=%.3f peak_mb_per_mtri=%.1f", file.c_str(), median(ours),
                median(openmesh), median(ours) / median(openmesh), faces ? peak / (double(faces) / 1e6) : 0.0);
    if (with_admesh)
      std::printf(" admesh_s=%.3f admesh_ratio=%.3f", median(admesh), median(ours) / median(admesh));
    std::printf("\n");
    std::fflush(stdout);
  }
  return 0;
}
