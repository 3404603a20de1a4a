// The built plystack on saved documents damaged or made hostile in one
// place, run as a user runs it: it never crashes, a document opens with what
// it holds and the errors name what is missing or out of range.

#include "plystack/tests/plystack_outcome.h"
#include "testing/plan_checks.h"
#include "testing/source_tree.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using Bytes = std::vector<unsigned char>;
using quillon::test::readText;

using plystack_test::Outcome;

class PlystackDocumentRun : public ::testing::Test {
public:
  PlystackDocumentRun() { fs::create_directories(tmp()); }

  Outcome run(const Args& args) const { return plystack_test::runPlystack(folder.path(), tmp(), args); }

  fs::path tmp() const { return folder / "tmp"; }

  quillon::test::TempFolder folder;
};

Bytes readBytes(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const Bytes& bytes)
{
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The document `bytes` run for a plan: refused with the document error
// `said` (its words as standard error holds them), no stage computed from
// it, and no plan written.
void expectRefusedWithoutPlans(const PlystackDocumentRun& test, const Bytes& bytes, const std::string& said)
{
  const fs::path document = test.folder / "document.plyk";
  writeBytes(document, bytes);
  const Outcome r = test.run({"--dxf", "p.dxf", document.string()});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("plystack: document error: " + said), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("lines_to_polygons"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("plystack: no sheets to print\n"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(test.folder / "p.dxf") || fs::exists(test.folder / "p-0.dxf"));
}

// The items of a packet file that the damage below aims at, found by walking
// the file's tagged stream: the type table, the packets with their types and
// ids, and the references and integers with the packet that holds them.
struct PacketFile {
  struct Name {
    std::size_t at;  // the name's first byte
    std::string text;
  };
  struct Packet {
    std::size_t at;
    std::string type;
    std::uint32_t id, holder;  // holder: the enclosing packet's id, 0 at the top
  };
  struct Value {
    std::size_t at;  // the value's first byte after its tag
    std::uint32_t number, holder;
  };
  // A number stored as a double: alone, or the first of an array.
  struct Double {
    std::size_t at;  // its first byte
    double number;
    std::uint32_t holder;
  };
  std::vector<Name> names;
  std::vector<Packet> packets;
  std::vector<Value> references, integers;
  std::vector<Double> doubles;

  const Packet& packet(const std::string& type) const
  {
    for (const Packet& p : packets)
      if (p.type == type) return p;
    throw std::runtime_error("no packet of type " + type);
  }
};

class PacketWalk {
public:
  explicit PacketWalk(const Bytes& bytes) : b_(bytes) {}

  PacketFile walk()
  {
    const unsigned char magic[] = {'Q', 'P', 'K', 'S'};
    const auto start = std::search(b_.begin(), b_.end(), std::begin(magic), std::end(magic));
    if (start == b_.end()) throw std::runtime_error("not a packet file");
    p_ = std::size_t(start - b_.begin()) + 6;
    for (std::uint32_t n = varint(), i = 0; i < n; ++i) {
      const std::uint32_t length = varint();
      file_.names.push_back({p_, std::string(b_.begin() + std::ptrdiff_t(p_), b_.begin() + std::ptrdiff_t(p_ + length))});
      p_ += length;
    }
    items(b_.size(), 0);
    return file_;
  }

private:
  std::uint32_t varint()
  {
    std::uint32_t v = 0;
    for (int shift = 0;; shift += 7) {
      const unsigned char byte = b_.at(p_++);
      v |= std::uint32_t(byte & 0x7f) << shift;
      if (!(byte & 0x80)) return v;
    }
  }
  std::uint32_t u32()
  {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(b_.at(p_ + std::size_t(i))) << (8 * i);
    p_ += 4;
    return v;
  }

  double f64()
  {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= std::uint64_t(b_.at(p_ + std::size_t(i))) << (8 * i);
    p_ += 8;
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

  void items(std::size_t end, std::uint32_t holder)
  {
    while (p_ < end) {
      const std::size_t at = p_;
      switch (b_.at(p_++)) {
        case 1: {  // packet: type, id, length, body
          const std::uint32_t index = varint();
          std::string type;
          if (index == 0) {
            const std::uint32_t length = varint();
            type.assign(b_.begin() + std::ptrdiff_t(p_), b_.begin() + std::ptrdiff_t(p_ + length));
            p_ += length;
          } else {
            type = file_.names.at(index - 1).text;
          }
          const std::uint32_t id = varint();
          const std::uint32_t length = u32();
          file_.packets.push_back({at, type, id, holder});
          items(p_ + length, id);
          break;
        }
        case 2: {  // sub-packet: length, leading length, body
          const std::uint32_t length = u32();
          p_ += 4;
          items(p_ + length, holder);
          break;
        }
        case 3: {  // chunk
          const std::uint32_t length = u32();
          items(p_ + length, holder);
          break;
        }
        case 4: file_.integers.push_back({p_, varint(), holder}); break;
        case 5:
        case 6: break;
        case 7:
          file_.doubles.push_back({p_, f64(), holder});
          break;
        case 8: {
          const std::size_t n = varint();
          if (n > 0) file_.doubles.push_back({p_, f64(), holder});
          p_ += 8 * (n > 0 ? n - 1 : 0);
          break;
        }
        case 9: p_ += varint(); break;
        case 10: file_.references.push_back({p_, varint(), holder}); break;
        case 11: return;
        default: throw std::runtime_error("unknown tag at " + std::to_string(at));
      }
    }
  }

  const Bytes& b_;
  std::size_t p_ = 0;
  PacketFile file_;
};

// One way of losing the general parameters, and whether the reader takes
// the rest of the document (else it refuses the file as unreadable).
struct Variant {
  std::string how;
  Bytes bytes;
  bool opens;
};

// Every way a single change loses the general-parameters record: a damaged
// letter of its type name; the pipeline object listing another packet (or
// none) in its place; the record naming another owner (or none); the
// object's list cut before it. Ids and counts here take one byte each, so
// each change stays in place.
std::vector<Variant> losingTheGeneralParameters(const Bytes& sound)
{
  const PacketFile file = PacketWalk(sound).walk();
  const PacketFile::Packet& params = file.packet("krvn.vo.dmd.fab.params");
  const PacketFile::Packet& pipeline = file.packet("krvn.vo.dmd.fab.pipeline");
  const auto isObject = [&](std::uint32_t id) {
    for (const PacketFile::Packet& p : file.packets)
      if (p.id == id) return p.type == "krvn.vo.dmd.object";
    return false;
  };
  const auto isAttribute = [&](std::uint32_t id) {
    for (const PacketFile::Packet& p : file.packets)
      if (p.id == id) return p.holder != 0 && isObject(p.holder) && p.type != "krvn.vo.dmd.object";
    return false;
  };
  std::vector<Variant> variants;
  const auto change = [&](std::size_t at, unsigned char to, const std::string& how, bool opens) {
    Bytes bytes = sound;
    bytes.at(at) = to;
    variants.push_back({how, std::move(bytes), opens});
  };
  for (const PacketFile::Name& name : file.names)
    if (name.text == params.type)
      for (std::size_t i = 0; i < name.text.size(); ++i) change(name.at + i, '~', "type name letter " + std::to_string(i), true);
  for (const PacketFile::Value& ref : file.references) {
    if (ref.holder == pipeline.holder && ref.number == params.id && ref.at > params.at) {
      // The object's list: none, or another packet.
      change(ref.at, 0, "listed as none", true);
      for (const PacketFile::Packet& other : file.packets)
        if (other.id != params.id)
          change(ref.at, static_cast<unsigned char>(other.id), "listed as packet " + std::to_string(other.id),
                 isAttribute(other.id));
    }
    if (ref.holder == params.id && ref.number == pipeline.holder) {
      // The record's owner: none, or another packet.
      change(ref.at, 0, "owned by none", true);
      for (const PacketFile::Packet& other : file.packets)
        if (other.id != pipeline.holder)
          change(ref.at, static_cast<unsigned char>(other.id), "owned by packet " + std::to_string(other.id),
                 isObject(other.id));
    }
  }
  for (const PacketFile::Value& count : file.integers)
    if (count.holder == pipeline.holder && count.at < pipeline.at) {
      // Zigzag: one attribute fewer.
      change(count.at, static_cast<unsigned char>(sound.at(count.at) - 2), "one attribute fewer listed", true);
      break;
    }
  return variants;
}

TEST_F(PlystackDocumentRun, EveryWayOfLosingTheGeneralParametersOpensWithWhatItHolds)
{
  // The saved document with the type name of its general-parameters record
  // damaged in one letter; mended, it is whole.
  Bytes sound = readBytes(quillon::test::sourceDir() / "docmodel/alg/tests/data/unknown-packet-type-fab-params.qdoc");
  const std::string damaged = "kr~n.vo.dmd.fab.params";
  const auto name = std::search(sound.begin(), sound.end(), damaged.begin(), damaged.end());
  ASSERT_NE(name, sound.end());
  *(name + 2) = 'v';
  const fs::path document = folder / "document.plyk";
  writeBytes(document, sound);
  Outcome r = run({document.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // Its parts are larger than its stock: none is laid out.
  ASSERT_EQ(r.out, "slices 7, parts 7, sheets 0\n") << r.err;

  const std::string named =
      "plystack: document error: the document holds no general parameters, so the slices cannot be computed\n";
  const std::vector<Variant> variants = losingTheGeneralParameters(sound);
  EXPECT_EQ(variants.size(), 95u);
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.how);
    writeBytes(document, v.bytes);
    r = run({document.string()});
    if (v.opens) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, "slices 0, parts 0, sheets 0\n");
      EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find("plystack: cannot read document '"), std::string::npos) << r.err;
    }
  }

  // What the damaged file asks for cannot be written; the run says so.
  writeBytes(document, readBytes(quillon::test::sourceDir() / "docmodel/alg/tests/data/unknown-packet-type-fab-params.qdoc"));
  r = run({"--pdf", "p.pdf", "--dxf", "p.dxf", document.string()});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "slices 0, parts 0, sheets 0\n");
  EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("plystack: no sheets to print\n"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(folder / "p.pdf") || fs::exists(folder / "p.dxf"));
}

// Hostile documents: each opens, computes what it can, and its errors say
// why the rest is not computed; nothing asked for is written from them.
TEST_F(PlystackDocumentRun, HostileDocumentsOpenAndNameWhatHoldsThemBack)
{
  const struct {
    const char* file;
    const char* summary;
    std::vector<std::string> named;
  } cases[] = {
      // The pipeline names its prepared mesh as its model too.
      {"model-mesh-is-prepared-mesh.qdoc", "panels 0, parts 0, sheets 0\n",
       {"the document holds no model mesh, so the prepared mesh cannot be computed",
        "the document holds no prepared mesh, so the prepared mesh cannot be computed"}},
      // Values the command line would refuse.
      {"stock-width-nan.qdoc", "slices 0, parts 0, sheets 0\n",
       {"the document's stock width is nan, not a number above 0, so the slices cannot be computed"}},
      {"stock-depth-nan.qdoc", "slices 0, parts 0, sheets 0\n",
       {"the document's stock depth is nan, not a number above 0, so the slices cannot be computed"}},
      {"model-unit-minus-1.qdoc", "slices 0, parts 0, sheets 0\n",
       {"the document's model unit is -1, not a unit of length (0 to 8), so the prepared mesh cannot be computed"}},
  };
  const fs::path document = folder / "document.plyk";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fs::copy_file(quillon::test::sourceDir() / "docmodel/alg/tests/data" / c.file, document,
                  fs::copy_options::overwrite_existing);
    Outcome r = run({document.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.summary);
    for (const std::string& named : c.named)
      EXPECT_NE(r.err.find("plystack: document error: " + named + "\n"), std::string::npos) << r.err;
    // No plan; an export that is written holds only finite numbers.
    const Args outputs = {"p.pdf", "p.dxf", "p.eps", "o.obj", "s.stl", "mo.obj", "ms.stl"};
    r = run({"--pdf", "p.pdf", "--dxf", "p.dxf", "--eps", "p.eps", "--obj", "o.obj", "--stl", "s.stl", "--model-obj",
             "mo.obj", "--model-stl", "ms.stl", document.string()});
    EXPECT_EQ(r.status, 1) << r.err;
    for (const std::string& name : outputs) {
      if (name[0] == 'p') {
        EXPECT_FALSE(fs::exists(folder / name)) << name;
      }
      if (fs::exists(folder / name)) {
        EXPECT_FALSE(std::regex_search(readText(folder / name), std::regex("nan|inf", std::regex::icase))) << name;
      }
      fs::remove(folder / name);
    }
  }
}

// The bytes with the double at `at` replaced.
Bytes withDouble(Bytes bytes, std::size_t at, double v)
{
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof v);
  for (int i = 0; i < 8; ++i) bytes.at(at + std::size_t(i)) = static_cast<unsigned char>(bits >> (8 * i));
  return bytes;
}

// Documents whose values, each one the command line would refuse or a file
// may hold where no command line reaches (the model's points, its
// transform, the pipeline's mode), run as the user runs them: nothing is
// computed from them, the errors say what is wrong, and the rules that tie
// values to the stock read as the command line's own.
TEST_F(PlystackDocumentRun, DocumentsAreRefusedWhatTheCommandLineRefuses)
{
  // An interlocked document: stock 10 mm thick, kerf 8 mm.
  const Bytes sound = readBytes(quillon::test::sourceDir() / "docmodel/alg/tests/data/interlocked-kerf-8-stock-10.qdoc");
  const PacketFile file = PacketWalk(sound).walk();
  const auto doubleOf = [&](const std::string& type, double number) {
    const std::uint32_t id = file.packet(type).id;
    for (const PacketFile::Double& d : file.doubles)
      if (d.holder == id && d.number == number) return d.at;
    throw std::runtime_error("no " + std::to_string(number) + " in " + type);
  };
  // The model is the object whose mesh the pipeline names first.
  const auto firstOf = [&](const std::string& type) {
    for (const PacketFile::Double& d : file.doubles)
      if (d.holder == file.packet(type).id) return d.at;
    throw std::runtime_error("no double in " + type);
  };
  const std::size_t kerf = doubleOf("krvn.vo.dmd.fab.params", 8.0), depth = doubleOf("krvn.vo.dmd.fab.params", 10.0);
  // The panel parameters' hole radius and tick radius are both 0.0625.
  std::vector<std::size_t> sixteenths;
  for (const PacketFile::Double& d : file.doubles)
    if (d.holder == file.packet("krvn.vo.dmd.fab.panelParams").id && d.number == 0.0625) sixteenths.push_back(d.at);
  ASSERT_GE(sixteenths.size(), 2u);
  const std::size_t tickRadius = sixteenths[1];
  const std::size_t point = firstOf("krvn.ze.geom.compactMesh"), transform = firstOf("krvn.vo.dmd.meshTransform");
  // The pipeline's mode (1, slices) is the integer after its size.
  std::size_t mode = 0;
  for (const PacketFile::Value& v : file.integers)
    if (v.holder == file.packet("krvn.vo.dmd.fab.pipeline").id && v.number == 2) mode = v.at;
  ASSERT_NE(mode, 0u);
  const auto withMode = [&](unsigned char zigzag) {
    Bytes bytes = sound;
    bytes.at(mode) = zigzag;
    return bytes;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();

  // The command line's own text for the same kerf and stock.
  const fs::path mesh = folder / "cube.obj";
  std::ofstream(mesh) << "v 0 0 0\nv 0 0 90\nv 0 90 0\nv 0 90 90\nv 90 0 0\nv 90 0 90\nv 90 90 0\nv 90 90 90\n"
                         "f 1 3 7 5\nf 2 6 8 4\nf 1 5 6 2\nf 3 4 8 7\nf 1 2 4 3\nf 5 7 8 6\n";
  const Outcome line = run({"--interlocked", "--units", "mm", "--stock", "6000,4000,10", "--kerf", "8", mesh.string()});
  ASSERT_EQ(line.status, 2) << line.err;
  const std::size_t rule = line.err.find("plystack: --kerf 8 mm is more than half");
  ASSERT_NE(rule, std::string::npos) << line.err;
  const std::string kerfRule = line.err.substr(rule + 17, line.err.find('\n', rule) - rule - 17);

  const struct {
    const char* how;
    Bytes bytes;
    std::string named;
  } cases[] = {
      {"kerf above half the stock", sound,
       "the document's kerf " + kerfRule + ", so the slices cannot be computed"},
      {"kerf of 1e308", withDouble(sound, kerf, 1e308),
       "the document's kerf 1e+308 mm is more than half the stock thickness 10 mm: "},
      // 1 mm kerf, stock 1 m thick: the slices, 15 in apart, stand in each
      // other's wood.
      {"slices closer than the stock", withDouble(withDouble(sound, kerf, 1), depth, 1000),
       "the document's slice positions: 4 slices of one family would be 381 mm apart, below the stock thickness "
       "(1000 mm): neighbouring slices would stand in each other's wood; at most 1 slice in that family keep them "
       "apart, so the slices cannot be computed"},
      {"model point nan", withDouble(sound, point, nan),
       "the document's model mesh point is nan, not a finite number, so the prepared mesh cannot be computed"},
      // Points are kept in single precision.
      {"model point 1e308", withDouble(sound, point, 1e308),
       "the document's model mesh point is inf, not a finite number, so the prepared mesh cannot be computed"},
      {"model transform nan", withDouble(sound, transform, nan),
       "the document's model transform is nan, not a finite number, so the prepared mesh cannot be computed"},
      {"model transform 1e300", withDouble(sound, transform, 1e300),
       "the document's model mesh point placed by the model transform is -4e+300, not a finite number, so the "
       "prepared mesh cannot be computed"},
      {"mode -1", withMode(1),
       "the document's pipeline mode is -1, not 0 (none chosen), 1 (slices) or 2 (panels), so the slices or panels "
       "cannot be computed"},
      {"mode 63", withMode(126),
       "the document's pipeline mode is 63, not 0 (none chosen), 1 (slices) or 2 (panels), so the slices or panels "
       "cannot be computed"},
      // In panels mode (2).
      {"tick radius -1", withDouble(withMode(4), tickRadius, -1),
       "the document's tick radius is -1, not a number of 0 or more, so the panels cannot be computed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    expectRefusedWithoutPlans(*this, c.bytes, c.named);
  }
  // Mended, the document is sliced and its plans (two sheets) written.
  const fs::path document = folder / "document.plyk";
  writeBytes(document, withDouble(sound, kerf, 2));
  const Outcome r = run({"--dxf", "p.dxf", document.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(folder / "p-0.dxf")) << r.err;
}

// The bytes with the first `from` (a stored text with its length byte) at
// or after `start` replaced by `to` of the same length.
Bytes withText(Bytes bytes, const std::string& from, const std::string& to, std::size_t start = 0)
{
  const auto at = std::search(bytes.begin() + std::ptrdiff_t(start), bytes.end(), from.begin(), from.end());
  if (at == bytes.end() || from.size() != to.size()) throw std::runtime_error("no " + from);
  std::copy(to.begin(), to.end(), at);
  return bytes;
}

// Every value a document holds is checked as the command line checks it,
// texts and enumerations as well as numbers: nothing is computed from one
// out of range, its errors name it, and no plan is written.
TEST_F(PlystackDocumentRun, EveryValueOfADocumentIsCheckedAsTheCommandLineChecksIt)
{
  const fs::path data = quillon::test::sourceDir() / "docmodel/alg/tests/data";
  // The interlocked document, its kerf mended to 2 mm: sound.
  const Bytes base = readBytes(data / "interlocked-kerf-8-stock-10.qdoc");
  const PacketFile file = PacketWalk(base).walk();
  const auto firstOf = [&](const std::string& type) {
    for (const PacketFile::Double& d : file.doubles)
      if (d.holder == file.packet(type).id) return d.at;
    throw std::runtime_error("no double in " + type);
  };
  std::size_t kerf = 0;
  for (const PacketFile::Double& d : file.doubles)
    if (d.holder == file.packet("krvn.vo.dmd.fab.params").id && d.number == 8.0) kerf = d.at;
  ASSERT_NE(kerf, 0u);
  const Bytes sound = withDouble(base, kerf, 2);
  // The slice frame is stored as its normal, then its up vector.
  const std::size_t normal = firstOf("krvn.vo.dmd.fab.sliceParams");
  Bytes noNormal = sound;
  for (std::size_t i = 0; i < 3; ++i) noNormal = withDouble(noNormal, normal + 8 * i, 0);
  const std::size_t transform = firstOf("krvn.vo.dmd.meshTransform");

  const struct {
    const char* how;
    Bytes bytes;
    std::string named;
  } cases[] = {
      {"units furlong", readBytes(data / "units-furlong.qdoc"),
       "the document's length unit is 'furlong', not one of in, mm, cm and ft, so the slices cannot be computed"},
      {"units MM", withText(sound, "\t\x02mm", "\t\x02MM", file.packet("krvn.vo.dmd.fab.params").at),
       "the document's length unit is 'MM', not one of in, mm, cm and ft, so the slices cannot be computed"},
      {"panel cost type 1048576", readBytes(data / "panel-cost-type-1048576.qdoc"),
       "the document's panel cost type is 1048576, not 0 (perimeter), 1 (convexity) or 2 (compactness), so the "
       "panels cannot be computed"},
      {"zero slice normal", noNormal,
       "the document's slice normal is (0, 0, 0), not a direction of length 1, so the slices cannot be computed"},
      {"singular model transform", withDouble(sound, transform, 0),
       "the document's model transform is singular (it flattens the model), not an invertible transform, so the "
       "prepared mesh cannot be computed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    expectRefusedWithoutPlans(*this, c.bytes, c.named + "\n");
  }
  const fs::path document = folder / "document.plyk";

  // A material the material file does not name: the plans do not depend on
  // it and are written; the OBJ export it would dress is refused, and
  // --material chooses one for it.
  writeBytes(document, withText(sound, "\t\tCardboard", "\t\tCardbored"));
  Outcome r = run({"--dxf", "p.dxf", "--obj", "o.obj", document.string()});
  EXPECT_EQ(r.status, 1) << r.err;
  const std::string material = "the document's material is 'Cardbored', not one of the materials Cardboard Plastic "
                               "Plywood, so the slices cannot be exported as OBJ; --material NAME chooses one\n";
  EXPECT_NE(r.err.find("plystack: document error: " + material), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("plystack: cannot write 'o.obj': " + material), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(folder / "p-0.dxf"));
  EXPECT_FALSE(fs::exists(folder / "o.obj"));
  r = run({"--strict", "--material", "Plywood", "--obj", "o.obj", document.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(readText(folder / "o.obj").find("Plywood"), std::string::npos);
  // Sound, the document runs whole.
  writeBytes(document, sound);
  r = run({"--strict", "--dxf", "p.dxf", document.string()});
  EXPECT_EQ(r.status, 0) << r.err;
}

// What a document's run speaks of is the document's own: its lengths in its
// unit, and what it can change (no engine option, no --size); what it has
// nothing of is not exported, as no plan is printed without sheets.
TEST_F(PlystackDocumentRun, ADocumentsRunSpeaksOfTheDocumentAndExportsNothingEmpty)
{
  const fs::path data = quillon::test::sourceDir() / "docmodel/alg/tests/data";
  const fs::path document = folder / "document.plyk";
  // Panels of a box in millimetres.
  const Bytes panels = readBytes(data / "panels-box.qdoc");
  writeBytes(document, panels);
  Outcome r = run({"--stl", "s.stl", "--obj", "o.obj", document.string()});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "panels 4, parts 4, sheets 3\n");
  EXPECT_NE(r.err.find("plystack: nothing to export to 's.stl': the run made panels, not slices; --obj exports "
                       "panels\n"),
            std::string::npos)
    << r.err;
  EXPECT_FALSE(fs::exists(folder / "s.stl"));
  EXPECT_NE(readText(folder / "o.obj").find("# panels count: 4"), std::string::npos);

  // Its stock made 100 mm wide: the panels are larger and left off, said in
  // millimetres with what the document can change.
  const PacketFile file = PacketWalk(panels).walk();
  std::size_t width = 0;
  for (const PacketFile::Double& d : file.doubles)
    if (d.holder == file.packet("krvn.vo.dmd.fab.params").id && d.number == 4000) width = d.at;
  ASSERT_NE(width, 0u);
  writeBytes(document, withDouble(panels, width, 100));
  r = run({document.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::regex_search(r.err, std::regex("plystack: [0-9]+ panels? (is|are) larger than the stock \\(100 x "
                                                  "3e\\+03 mm\\) and left off: [^\n]* mm\\)[^\n]*; use larger stock or a "
                                                  "smaller model\n")))
    << r.err;
  EXPECT_EQ(r.err.find("max_area"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(" in)"), std::string::npos) << r.err;

  // A refused document makes nothing: no export is written and the run
  // fails, saying so.
  fs::remove(folder / "o.obj");
  writeBytes(document, readBytes(data / "units-furlong.qdoc"));
  r = run({"--stl", "s.stl", "--obj", "o.obj", document.string()});
  EXPECT_EQ(r.status, 1) << r.err;
  for (const char* name : {"s.stl", "o.obj"}) {
    EXPECT_NE(r.err.find(std::string("plystack: nothing to export to '") + name + "': the run made no parts\n"),
              std::string::npos)
      << r.err;
    EXPECT_FALSE(fs::exists(folder / name)) << name;
  }
}

// Values the document takes at their far ends cost what sane ones cost and
// keep every part: a notch smoothing angle so small that the mouth's flare
// is longer than any slot cuts the plain slot, and a tick radius so small
// that no joint can be cut leaves the edges straight and the numbers off.
TEST_F(PlystackDocumentRun, ValuesAtTheirFarEndsKeepEveryPart)
{
  // The interlocked document with a kerf of 2 mm: 8 slices.
  const Bytes sound = readBytes(quillon::test::sourceDir() / "docmodel/alg/tests/data/interlocked-kerf-8-stock-10.qdoc");
  const PacketFile file = PacketWalk(sound).walk();
  const auto doubleOf = [&](const std::string& type, double number, int nth) {
    const std::uint32_t id = file.packet(type).id;
    for (const PacketFile::Double& d : file.doubles)
      if (d.holder == id && d.number == number && nth-- == 0) return d.at;
    throw std::runtime_error("no " + std::to_string(number) + " in " + type);
  };
  const Bytes mended = withDouble(sound, doubleOf("krvn.vo.dmd.fab.params", 8.0, 0), 2);
  const std::size_t angle = doubleOf("krvn.vo.dmd.fab.sliceParams", 45.0, 0);
  const std::size_t tickRadius = doubleOf("krvn.vo.dmd.fab.panelParams", 0.0625, 1);
  Bytes panels = mended;
  for (const PacketFile::Value& v : file.integers)
    if (v.holder == file.packet("krvn.vo.dmd.fab.pipeline").id && v.number == 2) panels.at(v.at) = 4;  // mode 2

  const fs::path document = folder / "document.plyk";
  // The summary of a run that writes its plans.
  const auto summary = [&](const Bytes& bytes) {
    writeBytes(document, bytes);
    const Outcome r = run({"--dxf", "p.dxf", document.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(folder / "p-0.dxf")) << r.err;
    for (int sheet = 0; fs::remove(folder / ("p-" + std::to_string(sheet) + ".dxf")); ++sheet) {
    }
    return r.out;
  };
  const std::string slices = summary(mended);
  ASSERT_EQ(slices.rfind("slices 8, parts 8, ", 0), 0u) << slices;
  for (const double degrees : {1e-12, 1e-300}) {
    SCOPED_TRACE(degrees);
    EXPECT_EQ(summary(withDouble(mended, angle, degrees)), slices);
  }
  const std::string sane = summary(panels);
  ASSERT_EQ(sane.rfind("panels ", 0), 0u) << sane;
  for (const double radius : {1e-6, 1e-300}) {
    SCOPED_TRACE(radius);
    EXPECT_EQ(summary(withDouble(panels, tickRadius, radius)), sane);
  }
}

// A document whose preparation shrink-wraps its model, a box of 12
// triangles 60 units across: the wrap's grid follows the model's size (a
// hundredth of its diagonal), so the run costs what a wrap of any box costs,
// seconds, where a grid fixed in units took minutes and half a gigabyte.
TEST_F(PlystackDocumentRun, AShrinkWrappedModelIsWrappedOnAGridOfItsOwnSize)
{
  const fs::path document = folder / "document.plyk";
  fs::copy_file(quillon::test::sourceDir() / "docmodel/alg/tests/data/shrink-wrap-box-60.qdoc", document);
  const Outcome r = plystack_test::runPlystack(folder.path(), tmp(), {document.string()}, "timeout 120");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "panels 15, parts 15, sheets 4\n") << r.err;
}

}  // namespace
