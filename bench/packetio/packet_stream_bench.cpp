// Writing and reading a document-sized packet stream (4 million doubles in
// mesh-like packets of 3000, with counts and references), plain and
// compressed with checksums, beside plain zlib (compress2 / uncompress at
// the stream's level and at zlib's default level) on the same bytes.
// Throughput counts the bytes of the uncompressed packet stream.

#include "platform/basekit/io/read_context.h"
#include "platform/basekit/io/write_context.h"
#include "testing/io_test_support.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

// Times four operations on one shared data set: writing and reading the packet stream, and plain
// zlib in both directions over the stream's plain form. The meshes and that plain stream are each
// built once, on first use, and then shared by the benchmarks. Writer and reader must agree on the
// checksum and compress settings, on the packet name and on the order of the fields within a
// packet.
constexpr int packetCount = 1334;
constexpr int doublesPerPacket = 3000;

using Sink = iotest::ByteSink;

// Reads the bytes in place (a test source would copy them first).
class Source : public zeOS::IOStream {
public:
  // Keeps a reference, so the string must outlive the source and stay unchanged while it is read.
  explicit Source(const std::string& b) : bytes(b) {}
  zeUtil::Error read(void* buffer, std::size_t size, std::size_t& done) override
  {
    // Clamps to what is left: with 10 bytes and requests of 8, successive calls give 8, 2 and then
    // 0, the end showing as a zero count without an error. Since `at` never passes the size, the
    // subtraction can't wrap.
    done = std::min(size, bytes.size() - at);
    std::memcpy(buffer, bytes.data() + at, done);
    at += done;
    return {};
  }
  zeUtil::Error write(const void*, std::size_t, std::size_t& done) override
  {
    done = 0;
    return zeUtil::Error(zeUtil::Error::NotOpen);
  }
  const std::string& bytes;
  std::size_t at = 0;
};

struct Mesh {
  int id = 0;
  std::vector<double> coordinates;
  const Mesh* previous = nullptr;
};

// Vertex coordinates of a wavy surface: smooth, with measurement noise.
const std::vector<Mesh>& meshes()
{
  // The vector gets its full size before any address is taken, and returning it keeps its heap
  // buffer, so the `previous` pointers stay valid for the whole run.
  static const std::vector<Mesh> made = [] {
    std::vector<Mesh> m(packetCount);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> noise(-1e-4, 1e-4);
    for (int p = 0; p < packetCount; ++p) {
      m[p].id = p;
      m[p].previous = p ? &m[p - 1] : nullptr;
      for (int i = 0; i < doublesPerPacket / 3; ++i) {
        // Each packet has 1000 vertices, so u runs on without a gap from packet to packet: p = 2,
        // i = 500 gives u = 2.5 and v = 5.0.
        double u = (p * 1000 + i) * 0.001, v = i * 0.01;
        m[p].coordinates.insert(m[p].coordinates.end(),
                                {u + noise(random), v + noise(random), std::sin(u) * std::cos(v) + noise(random)});
      }
    }
    return m;
  }();
  return made;
}

// Writes into `sink`, whose storage is reused from run to run so that the
// timing is the writer's, not the allocator's.
const std::string& writeStream(bool compressed, Sink& sink)
{
  sink.bytes.clear();
  ioBufferedStreamOutput out;
  out.open(sink);
  out.checksum(compressed);
  out.compress(compressed);
  ioSimplePacketRegistry registry(false);
  registry.supportedType(ioSimplePacketType("bench.mesh", {}));
  auto w = ioWriteContextAlloc(out, 3, registry);
  w->startFile();
  for (const Mesh& m : meshes()) {
    w->startPacket("bench.mesh", &m);
    w->startSubPacket();
    w->writeInt32(m.id);
    w->writeInt32(static_cast<std::int32_t>(m.coordinates.size()));
    w->writeDoubles(m.coordinates.data(), m.coordinates.size());
    // Names an earlier packet's mesh by the address given to its startPacket, or null for the
    // first mesh.
    w->writeReference(m.previous);
    w->endSubPacket();
    w->endPacket();
  }
  w->endFile();
  out.close();
  return sink.bytes;
}

std::string writeStream(bool compressed)
{
  Sink sink;
  // Returned by value, because the inner call's reference points into the local sink.
  return writeStream(compressed, sink);
}

std::size_t readStream(const std::string& bytes, bool compressed)
{
  Source source(bytes);
  ioBufferedStreamInput in;
  in.open(source);
  in.checksum(compressed);
  in.compress(compressed);
  ioSimplePacketRegistry registry(true);
  auto r = ioReadContextAlloc(in, registry);
  std::vector<Mesh> read;
  // Reserving for all packets keeps emplace_back from moving meshes whose addresses were already
  // passed to bindObject.
  read.reserve(packetCount);
  ioClientReadContext client(*r);
  registry.supportedType(ioSimplePacketType("bench.mesh", [&](ioClientReadContext& c) {
    ioReadContext& ctx = c.context();
    Mesh& m = read.emplace_back();
    std::int32_t count = 0;
    ctx.startSubPacket();
    ctx.readInt32(m.id);
    ctx.readInt32(count);
    ctx.readDoubleArray(m.coordinates);
    ctx.readReference(m.previous);
    ctx.endSubPacket();
    ctx.bindObject(&m);
  }));
  if (!r->readFile(client)) throw std::runtime_error("bench stream did not read back");
  return read.size();
}

const std::string& rawStream()
{
  static const std::string bytes = writeStream(false);
  return bytes;
}

void setThroughput(benchmark::State& state)
{
  // Widened to 64 bits before multiplying: the doubles alone are 1334 * 3000 * 8 = 32,016,000
  // bytes per iteration. Compressed runs count the plain size too, so their rates compare
  // directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(rawStream().size()));
}

void BM_WritePackets(benchmark::State& state)
{
  bool compressed = state.range(0) != 0;
  std::size_t size = 0;
  Sink sink;
  sink.bytes.reserve(2 * rawStream().size());  // also makes the meshes outside the timing
  for (auto _ : state) {
    const std::string& bytes = writeStream(compressed, sink);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  setThroughput(state);
  state.counters["file_MB"] = double(size) / 1e6;
}
BENCHMARK(BM_WritePackets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadPackets(benchmark::State& state)
{
  bool compressed = state.range(0) != 0;
  // Made once before the loop, so writing stays out of the read timing.
  const std::string bytes = writeStream(compressed);
  for (auto _ : state) benchmark::DoNotOptimize(readStream(bytes, compressed));
  setThroughput(state);
}
BENCHMARK(BM_ReadPackets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Plain zlib over the same (uncompressed packet stream) bytes, in one call.
void BM_ZlibCompress(benchmark::State& state)
{
  const std::string& raw = rawStream();
  std::vector<unsigned char> packed(compressBound(raw.size()));
  uLongf size = 0;
  for (auto _ : state) {
    // compress2 takes the buffer's capacity in `size` and leaves the compressed length there, so
    // it must be reset on every pass.
    size = packed.size();
    compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(),
              static_cast<int>(state.range(0)));
  }
  setThroughput(state);
  state.counters["file_MB"] = double(size) / 1e6;
}
// Z_DEFAULT_COMPRESSION is -1, which is the argument this case reports.
BENCHMARK(BM_ZlibCompress)->Arg(1)->Arg(Z_DEFAULT_COMPRESSION)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress(benchmark::State& state)
{
  const std::string& raw = rawStream();
  std::vector<unsigned char> packed(compressBound(raw.size()));
  uLongf size = packed.size();
  compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 1);
  std::vector<unsigned char> back(raw.size());
  for (auto _ : state) {
    // In and out like `size` above: the capacity goes in, the restored length comes out.
    uLongf made = back.size();
    uncompress(back.data(), &made, packed.data(), size);
    benchmark::DoNotOptimize(back.data());
  }
  setThroughput(state);
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

}  // namespace
