// iges_face_table FOLDER [PEER_FACES]: reads every IGES file of the folder
// (*.igs, *.iges) with Nu_read_iges at the default tolerances, as its
// callers do, and prints one line per file:
//
//   file  faces read / faces the peer reads / status-0 faces more than
//   0.5 % off / of those, faces off by no more than their perimeter times
//   the object tolerance / faces left out without a log line
//
// A face has status 0 when the reader kept it without a word: its kernel
// check passes and no warning of the log names a face of its area (the
// reader's warnings of faces give the area the face's loops bound beside
// its entity number). Its area (integrated to 1e-6 relative) is compared with the
// peer's face of the nearest box when PEER_FACES (Open CASCADE's faces,
// data/iges/occt_faces.txt: "file NAME" lines, then a line per face of
// area and box) has the file, or, where the peer is known to read a face
// otherwise than the file's own entities say (kPeerOff below), with the
// area those entities bound. A face the peer has no face near is compared
// with a quadrature over its own loops instead: |Su x Sv| summed over a
// grid of the loops' parameter box, at the cells whose middle lies inside
// the loops (polygons of their pedges sampled densely).
//
// A face whose boundary lies within the object tolerance of the true one
// may be off by up to its perimeter times that tolerance: a face only a few
// tolerances across (the bearing's smallest) can be off by far more than
// 0.5 % and still be right within the tolerances. Such faces are counted
// off and, in the next column, counted again.
//
// Faces left out: those the peer reads beyond ours, less the face entities
// the log names as left out (an ERROR line of pass 2, a shell face left
// out, an entity given up).

#include "nurbs/api/high_level_frame.h"
#include "nurbs/api/iges_face_check.h"
#include "nurbs/api/iges_reader.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/builtin_tess/mass_properties.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Faces the peer reads otherwise than the file's own entities say, each
// group by the peer's area and the area of the region the file's own
// surface entity and parameter-space curves bound: |Su x Sv| of the surface
// evaluated from the entity's parameters, integrated by Green's theorem
// along the curves (an inner Gauss quadrature from the domain's edge to
// each point of them), checked against the region the file's 3-D curves
// bound once pulled back onto the surface (within 0.1 %, the 3-D curves
// lying up to 0.006 off their surfaces). Where it has no parameter-space
// curves (a loop of 3-D curves only), the region those bound.
struct PeerOff {
  const char* file;
  double peerArea, area;
};
constexpr PeerOff kPeerOff[] = {
    // The SolidWorks impeller's eleven blades: its faces on B-spline
    // surfaces (entities 31, 2607, 2913, 5841, 5961, 6431 and their copies)
    // and on surfaces of revolution (435, 2885 and theirs); the peer is
    // 0.5 to 3.3 % off each.
    {"impeller.igs", 6.52493202, 6.31468476},
    {"impeller.igs", 8.71718393, 8.66051688},
    {"impeller.igs", 152.286036, 151.462721},
    {"impeller.igs", 2.10466948, 2.12254728},
    {"impeller.igs", 15.7250028, 15.8089928},
    {"impeller.igs", 1.25550818, 1.23225928},
    {"impeller.igs", 45.3608464, 45.8140502},
    {"impeller.igs", 1.27950601, 1.23064148},
    // A Pro/E tabulated cylinder trimmed by 3-D curves only: the peer is
    // 4.3 % low.
    {"PRO20358-X28.igs", 8450.3555, 8831.81772},
    // The SolidWorks turbocharger impeller's blade faces on B-spline
    // surfaces (144 entities 1339 and its copies over 26 x 3 span
    // surfaces, 1641 ... 1775 and 1789 ... 1987 over bicubic patches),
    // their two loops kept alike: the peer is 0.7 to 1 % off each (the
    // area by the polygons of the parameter-space curves, 200 points a
    // piece, over the surface entity evaluated on its own).
    {"impeller_turbo_charger_127.igs", 1002.33613, 994.923276},
    {"impeller_turbo_charger_127.igs", 42.9136756, 42.4891124},
    {"impeller_turbo_charger_127.igs", 42.9137473, 42.4891124},
    {"impeller_turbo_charger_127.igs", 19.2436385, 19.3699422},
    // Three faces of the Open CASCADE phone: planes at z = 1.8 (144
    // entity 1735) and z = -1 (2743, with two holes), the area their 3-D
    // loops bound in their plane (polygons of 400 points a piece), and a
    // rational B-spline face (2419, with a hole), as the polygons of its
    // parameter-space curves bound it: the peer is 0.8, 1.5 and 1.8 % off.
    {"phone1.igs", 123.697808, 122.712791},
    {"phone1.igs", 3562.08868, 3616.57028},
    {"phone1.igs", 740.140108, 753.351824},
};

// The area the file's own entities give the peer's face of that area, or
// the peer's area when it is not known to be off.
double trueArea(const std::string& file, double peerArea)
{
  for (const PeerOff& known : kPeerOff)
    if (file == known.file && std::fabs(peerArea - known.peerArea) <= 1e-7 * known.peerArea) return known.area;
  return peerArea;
}

struct PeerFace {
  double area;
  std::array<double, 6> box;  // low x, y, z, high x, y, z
};

std::map<std::string, std::vector<PeerFace>> readPeerFaces(const std::string& path)
{
  std::map<std::string, std::vector<PeerFace>> out;
  std::ifstream in(path);
  std::string line, file;
  while (std::getline(in, line)) {
    if (line.rfind("file ", 0) == 0) {
      file = line.substr(5);
      out[file];
      continue;
    }
    std::istringstream s(line);
    PeerFace f{};
    if (s >> f.area >> f.box[0] >> f.box[1] >> f.box[2] >> f.box[3] >> f.box[4] >> f.box[5]) out[file].push_back(f);
  }
  return out;
}

// The faces among the objects read: faces, the faces of shells, and lone
// surfaces as faces over their whole domain (in *made, the caller's).
void collectFaces(nu_ob* ob, std::vector<nu_face*>* faces, std::vector<nu_ob*>* made, int depth = 0)
{
  if (!ob || depth > 16) return;
  switch (nu_id_object(ob)) {
  case NU_FACE_ID: faces->push_back(as<nu_face>(ob)); break;
  case NU_SHELL_ID:
    for (nu_face* f : nu_ring::members(as<nu_shell>(ob)->face)) faces->push_back(f);
    break;
  case NU_SURFACE_ID:
    if (nu_face* face = nu_face_srf(as<nu_surface>(nu_copy(ob)))) {
      made->push_back(O(face));
      faces->push_back(face);
    }
    break;
  case NU_LIST_ID: {
    nu_list* list = as<nu_list>(ob);
    nu_link* link = list->link0;
    for (int k = 0; k < list->length; ++k, link = link->next) collectFaces(link->object, faces, made, depth + 1);
    break;
  }
  default: break;
  }
}

using Polygon = std::vector<std::array<double, 2>>;

// Each loop of the face as a polygon of its pedges, 64 points a spline.
std::vector<Polygon> loopPolygons(nu_face* face)
{
  std::vector<Polygon> loops;
  for (nu_boundary* bnd : nu_ring::members(face->ob)) {
    Polygon poly;
    for (nu_tedge* te : nu_ring::members(bnd->te0)) {
      double d[2] = {0, 0};
      if (!te->pedge || nu_domain(te->pedge, d) != 0) continue;
      const int n = 64 * std::max(1, as<nu_curve>(te->pedge)->nbs);
      for (int k = 0; k < n; ++k) {
        double uv[3] = {};
        if (nu_eval1_0(d[0] + (d[1] - d[0]) * k / n, te->pedge, uv) >= 0) poly.push_back({uv[0], uv[1]});
      }
    }
    if (poly.size() >= 3) loops.push_back(poly);
  }
  return loops;
}

bool inside(const std::vector<Polygon>& loops, double u, double v)
{
  bool in = false;
  for (const Polygon& p : loops)
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
      if ((p[i][1] > v) != (p[j][1] > v) && u < (p[j][0] - p[i][0]) * (v - p[i][1]) / (p[j][1] - p[i][1]) + p[i][0])
        in = !in;
  return in;
}

// The area by a midpoint grid of n x n cells over the loops' box (over the
// surface's domain for a face without loops), and the box of the points
// inside (low x, y, z, high x, y, z).
double gridArea(nu_face* face, int n, std::array<double, 6>* box)
{
  *box = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
  std::vector<Polygon> loops = loopPolygons(face);
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (const Polygon& p : loops)
    for (const auto& q : p)
      for (int c = 0; c < 2; ++c) lo[c] = std::min(lo[c], q[c]), hi[c] = std::max(hi[c], q[c]);
  if (loops.empty()) {
    double d[4] = {};
    nu_domain(O(face->srf), d);
    lo[0] = d[0], lo[1] = d[1], hi[0] = d[2], hi[1] = d[3];
  }
  const double du = (hi[0] - lo[0]) / n, dv = (hi[1] - lo[1]) / n;
  double sum = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double u = lo[0] + (i + 0.5) * du, v = lo[1] + (j + 0.5) * dv;
      if (!loops.empty() && !inside(loops, u, v)) continue;
      double P[4] = {}, Su[4] = {}, Sv[4] = {};
      face->srf->node = face->srf->node0;
      if (nu_eval2_1(u, v, O(face->srf), P, Su, Sv) < 0) continue;
      for (int c = 0; c < 3; ++c) (*box)[c] = std::min((*box)[c], P[c]), (*box)[c + 3] = std::max((*box)[c + 3], P[c]);
      const double N[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2], Su[0] * Sv[1] - Su[1] * Sv[0]};
      sum += std::hypot(N[0], N[1], N[2]) * du * dv;
    }
  return sum;
}

// The length of the face's loops on its surface (the polygons of their
// pedges mapped).
double perimeter(nu_face* face)
{
  double length = 0;
  for (Polygon loop : loopPolygons(face)) {
    loop.push_back(loop.front());
    double last[4] = {};
    for (std::size_t k = 0; k < loop.size(); ++k) {
      double P[4] = {};
      face->srf->node = face->srf->node0;
      if (nu_eval2_0(loop[k][0], loop[k][1], O(face->srf), P) < 0) continue;
      if (k > 0) length += std::hypot(P[0] - last[0], P[1] - last[1], P[2] - last[2]);
      std::copy(P, P + 3, last);
    }
  }
  return length;
}

// The peer's face, not taken yet, whose box is nearest the face's box (the
// sum of the corner distances), when that is within slack times the box's
// size; -1 else.
int nearestPeer(const std::array<double, 6>& box, const std::vector<PeerFace>& peer, std::vector<bool>* taken,
                double slack)
{
  const double size = std::hypot(box[3] - box[0], box[4] - box[1], box[5] - box[2]);
  int best = -1;
  double bestDistance = 1e300;
  for (std::size_t k = 0; k < peer.size(); ++k) {
    if ((*taken)[k]) continue;
    const auto& b = peer[k].box;
    const double d = std::hypot(b[0] - box[0], b[1] - box[1], b[2] - box[2]) + std::hypot(b[3] - box[3], b[4] - box[4], b[5] - box[5]);
    if (d < bestDistance) bestDistance = d, best = static_cast<int>(k);
  }
  if (best < 0 || bestDistance > slack * size + 1e-9) return -1;
  (*taken)[static_cast<std::size_t>(best)] = true;
  return best;
}

std::string readLog(std::FILE* log)
{
  std::string text;
  std::rewind(log);
  for (int c; (c = std::fgetc(log)) != EOF;) text += static_cast<char>(c);
  return text;
}

// The areas of the faces the log's warnings name.
std::vector<double> warnedAreas(const std::string& log)
{
  static const std::regex lines("WARNING: ID \\d+ TYPE \\d+ [a-z ]+ of area ([-+0-9.eE]+):");
  std::vector<double> areas;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), lines); it != std::sregex_iterator(); ++it)
    areas.push_back(std::stod((*it)[1].str()));
  return areas;
}

// Whether a warning names a face of that area (taken off the list).
bool takeWarned(std::vector<double>* areas, double area)
{
  for (auto it = areas->begin(); it != areas->end(); ++it)
    if (std::fabs(*it - area) <= 1e-7 * std::fabs(area)) {
      areas->erase(it);
      return true;
    }
  return false;
}

// The face entities the log names as left out.
int namedLeftOut(const std::string& log)
{
  static const std::regex lines(
      "ERROR: PASS 2 ID (\\d+) TYPE (108|143|144|510) |ERROR: shell face ID (\\d+) |ERROR: ID (\\d+) TYPE (143|144|510) [a-z ]+ given up");
  std::set<std::string> ids;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), lines); it != std::sregex_iterator(); ++it)
    for (int g : {1, 3, 4})
      if ((*it)[g].matched) ids.insert((*it)[g].str());
  return static_cast<int>(ids.size());
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "usage: iges_face_table FOLDER [PEER_FACES]\n");
    return 2;
  }
  nu_init();
  const auto peers = argc > 2 ? readPeerFaces(argv[2]) : std::map<std::string, std::vector<PeerFace>>{};
  std::error_code ec;
  std::filesystem::directory_iterator folder(argv[1], ec);
  if (ec) {
    std::fprintf(stderr, "iges_face_table: cannot read the folder '%s': %s\n", argv[1], ec.message().c_str());
    return 2;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : folder) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".igs" || ext == ".iges") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::printf("%-26s %6s %6s %9s %10s %9s\n", "file", "read", "peer", "0 but off", "within tol", "unnamed");
  double objectTolerance = 0;
  Nu_get_object_tolerance(&objectTolerance);
  int totals[5] = {0, 0, 0, 0, 0};
  for (const auto& path : files) {
    const std::string name = path.filename().string();
    std::FILE* log = std::tmpfile();
    Nu_set_iges_log(log);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    nu_ob* result = nullptr;
    if (file) Nu_read_iges(file, &result);
    if (file) std::fclose(file);
    Nu_set_iges_log(nullptr);
    const std::string text = readLog(log);
    std::fclose(log);
    if (std::getenv("IGES_FACE_TABLE_LOG")) std::fprintf(stderr, "--- %s\n%s", name.c_str(), text.c_str());
    std::vector<nu_face*> faces;
    std::vector<nu_ob*> made;
    collectFaces(result, &faces, &made);
    const auto found = peers.find(name);
    const std::vector<PeerFace> none;
    const std::vector<PeerFace>& peer = found != peers.end() ? found->second : none;
    std::vector<bool> taken(peer.size(), false);
    // The peer's faces are matched by box: first those whose box is the
    // face's within 1 %, then within half its size, then (a face read wrong
    // has a box of its own) what is left over.
    std::vector<int> match(faces.size(), -1);
    std::vector<bool> loose(faces.size(), false);
    std::vector<double> grid(faces.size(), 0);
    std::vector<std::array<double, 6>> boxes(faces.size());
    for (std::size_t f = 0; f < faces.size(); ++f) grid[f] = gridArea(faces[f], 256, &boxes[f]);
    for (std::size_t f = 0; f < faces.size(); ++f) match[f] = nearestPeer(boxes[f], peer, &taken, 0.01);
    for (std::size_t f = 0; f < faces.size(); ++f)
      if (match[f] < 0 && (match[f] = nearestPeer(boxes[f], peer, &taken, 0.5)) >= 0) loose[f] = true;
    // Where both read as many faces, one face each is left over at the end.
    for (std::size_t f = 0; f < faces.size() && faces.size() == peer.size(); ++f)
      if (match[f] < 0 && (match[f] = nearestPeer(boxes[f], peer, &taken, 1e300)) >= 0) loose[f] = true;
    int off = 0, withinTolerance = 0;
    std::vector<double> warned = warnedAreas(text);
    for (std::size_t f = 0; f < faces.size(); ++f) {
      nu_face* face = faces[f];
      double area = 0, err = 0;
      nu_mp_area_fac(face, 0, NU_IGES_FACE_AREA_RELTOL, &area, &err);
      // The warnings name a face by the area its loops bound.
      const bool statusZero = nu_check(O(face)) == 0 && !takeWarned(&warned, nu__iges_face_loop_area(face));
      const int k = match[f];
      const double peerArea = k < 0 ? 0.0 : peer[static_cast<std::size_t>(k)].area;
      // The area the face should have: the peer's (the entities' own where
      // the peer is known off), or the quadrature over its own loops where
      // the peer has no face near it.
      const double oracle = k < 0 ? grid[f] : trueArea(name, peerArea);
      const double difference = std::fabs(area - oracle);
      const bool wrong = !(difference <= 0.005 * std::fabs(oracle));
      const bool slack = difference <= perimeter(face) * objectTolerance;
      if ((std::getenv("IGES_FACE_TABLE_ALL") || wrong || std::fabs(grid[f] - area) > 0.005 * std::fabs(area)) &&
          std::getenv("IGES_FACE_TABLE_DETAIL"))
        std::printf("  %s face %zu: area %.9g, quadrature %.9g, peer %.9g%s, oracle %.9g%s, status %d\n", name.c_str(), f,
                    area, grid[f], peerArea, loose[f] ? " (box apart)" : "", oracle,
                    wrong && slack ? " (within the perimeter times the object tolerance)" : "", statusZero ? 0 : 1);
      if (statusZero && wrong) ++off;
      if (statusZero && wrong && slack) ++withinTolerance;
    }
    const int leftOut = std::max(0, static_cast<int>(peer.size()) - static_cast<int>(faces.size()));
    const int unnamed = std::max(0, leftOut - namedLeftOut(text));
    std::printf("%-26s %6zu %6zu %9d %10d %9d\n", name.c_str(), faces.size(), peer.size(), off, withinTolerance, unnamed);
    totals[0] += static_cast<int>(faces.size());
    totals[1] += static_cast<int>(peer.size());
    totals[2] += off;
    totals[3] += withinTolerance;
    totals[4] += unnamed;
    for (nu_ob*& ob : made) nu_delete(&ob);
    nu_delete(&result);
  }
  std::printf("%-26s %6d %6d %9d %10d %9d\n", "all", totals[0], totals[1], totals[2], totals[3], totals[4]);
  return 0;
}
