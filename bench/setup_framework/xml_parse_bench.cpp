// Reading a configuration file into the tree: one attribute value, one
// comment or one text of 1 to 16 MB. The three should grow linearly with the
// length (Google Benchmark's fitted complexity, printed as "_BigO"), the long
// value and comment as the text does: no token the parser holds across read
// blocks may be rescanned once per block.

#include "setup/framework/xml_node.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

namespace {

constexpr qint64 megabyte = 1000000;

enum class Long { attribute, comment, text };

QByteArray document(Long kind, qint64 length)
{
  const QByteArray filler(length, 'A');
  switch (kind) {
    case Long::attribute:
      return "<?xml version=\"1.0\"?>\n<setup><component name=\"" + filler +
             "\"><handler>default</handler></component></setup>";
    case Long::comment:
      return "<?xml version=\"1.0\"?>\n<setup><!--" + filler + "--><handler>default</handler></setup>";
    case Long::text:
      break;
  }
  return "<?xml version=\"1.0\"?>\n<setup><component>" + filler + "</component></setup>";
}

void parseLong(benchmark::State& state, Long kind)
{
  const QByteArray xml = document(kind, state.range(0) * megabyte);
  for (auto _ : state) {
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    TZecXmlNode top;
    if (!top.parse(&buffer)) state.SkipWithError("the document did not parse");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * xml.size());
  state.SetComplexityN(state.range(0));
}

void BM_XmlLongAttribute(benchmark::State& state) { parseLong(state, Long::attribute); }
void BM_XmlLongComment(benchmark::State& state) { parseLong(state, Long::comment); }
void BM_XmlLongText(benchmark::State& state) { parseLong(state, Long::text); }

BENCHMARK(BM_XmlLongAttribute)->RangeMultiplier(2)->Range(1, 16)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_XmlLongComment)->RangeMultiplier(2)->Range(1, 16)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_XmlLongText)->RangeMultiplier(2)->Range(1, 16)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
