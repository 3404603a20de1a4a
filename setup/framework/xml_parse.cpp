// Reading a configuration file into the tree with expat.
#include "setup/framework/log.h"
#include "setup/framework/xml_node.h"

#include <QIODevice>
#include <QTextStream>

#include <expat.h>

#include <algorithm>

namespace {

constexpr qint64 blockSize = 8192;
// expat takes a length that fits an int.
constexpr qint64 maxBlockSize = qint64(1) << 30;

struct ParseState {
  XML_Parser parser;
  TZecXmlNode* current;
  TZecXmlData* lastData = nullptr;
  int depth = 0;
  bool tooDeep = false;
  long long reports = 0;  // handler calls so far
};

void XMLCALL startElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
  auto* state = static_cast<ParseState*>(userData);
  ++state->reports;
  if (state->depth >= TZecXmlNode::maxParseDepth) {
    state->tooDeep = true;
    XML_StopParser(state->parser, XML_FALSE);
    return;
  }
  auto* element = new TZecXmlElement(state->current, QString::fromUtf8(name));
  for (const XML_Char** attribute = attributes; attribute[0]; attribute += 2)
    element->setAttribute(QString::fromUtf8(attribute[0]), QString::fromUtf8(attribute[1]));
  state->current = element;
  state->lastData = nullptr;
  ++state->depth;
}

void XMLCALL endElement(void* userData, const XML_Char*)
{
  auto* state = static_cast<ParseState*>(userData);
  ++state->reports;
  state->current = state->current->parent();
  state->lastData = nullptr;
  --state->depth;
}

void XMLCALL characterData(void* userData, const XML_Char* text, int length)
{
  auto* state = static_cast<ParseState*>(userData);
  ++state->reports;
  const QString decoded = QString::fromUtf8(text, length);
  if (state->lastData)
    state->lastData->appendText(decoded);
  else
    state->lastData = new TZecXmlData(state->current, decoded);
}

// Feeds the device to the parser; false at the first failure, described in
// `message`.
//
// expat scans a token it could not finish (a start tag with a long attribute
// value, a long comment) again from its start each time it is handed more
// bytes, so fixed blocks would make such a token cost the square of its
// length. A block after which the parser reported nothing means it holds an
// open token: the next block is twice as large, so the rescans add up to a
// few times the token's length. Any report brings the block size back down.
bool feed(ParseState& state, QIODevice* device, QString& message)
{
  qint64 size = blockSize;
  QByteArray block;
  for (;;) {
    block.resize(size);
    const qint64 read = device->atEnd() ? 0 : device->read(block.data(), size);
    if (read < 0) {
      message = QStringLiteral("XML: cannot read: %1").arg(device->errorString());
      return false;
    }
    const bool last = read == 0;
    const long long reportsBefore = state.reports;
    if (XML_Parse(state.parser, block.constData(), static_cast<int>(read), last) != XML_STATUS_OK) {
      const QString line = QString::number(XML_GetCurrentLineNumber(state.parser));
      if (state.tooDeep)
        message = QStringLiteral("XML: elements nested deeper than %1 at line %2")
                      .arg(QString::number(TZecXmlNode::maxParseDepth), line);
      else
        message = QStringLiteral("XML: %1 at line %2")
                      .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(state.parser))), line);
      return false;
    }
    if (last) return true;
    size = state.reports == reportsBefore ? std::min(2 * size, maxBlockSize) : blockSize;
  }
}

}  // namespace

bool TZecXmlNode::parse(QIODevice* device) { return parse(device, nullptr); }

bool TZecXmlNode::parse(QIODevice* device, QString* error)
{
  QString message;
  const bool parsed = parseDevice(device, message);
  if (!parsed) {
    zecLogError(message);
    if (error) *error = message;
  }
  return parsed;
}

bool TZecXmlNode::parseDevice(QIODevice* device, QString& message)
{
  if (!device || !device->isReadable()) {
    message = QStringLiteral("XML: no readable device to parse");
    return false;
  }
  if (isNull()) {  // the shared null node keeps no children
    message = QStringLiteral("XML: cannot parse into the null node");
    return false;
  }
  // The files are UTF-8 whatever they declare.
  XML_Parser parser = XML_ParserCreate("UTF-8");
  if (!parser) {
    message = QStringLiteral("XML: cannot create a parser");
    return false;
  }
  ParseState state{parser, this};
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(parser, startElement, endElement);
  XML_SetCharacterDataHandler(parser, characterData);
  const bool parsed = feed(state, device, message);
  XML_ParserFree(parser);
  return parsed;
}

bool TZecXmlNode::parse(QTextStream& stream)
{
  return parse(stream.device());
}
