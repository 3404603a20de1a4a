#include "corekit/debug.h"

#include "corekit/cache_debug_channel.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/ostream.h"

#include <cstring>

namespace voSupport {

namespace {

constexpr const char* unknownName = "~ unknown ~";

constexpr const char* debugNames[numDebugCodes] = {
    "Fabrication",
    "SymmetricBrushing",
    "Alt Diagonal Alg",
    "Draw Sculpt Mesh Edges",
    "Draw Mesh Vertex Normals",
    "Draw X section Box center",
    "Draw Y section Box center",
    "Draw Z section Box center",
    "Draw Sculpt Chart Coloring",
    "Draw Fab Slice Contours",
    "Draw subdiv",
    "Draw TopoMesh edges",
    "Draw debug cnet info",
    "Tools",
    "Undo",
    "Resources",
    "Manips",
    "HUD",
    "HUD Draw",
    "HUD HitTest",
    "Selection",
    "Snapping",
    "HistoryUpdate",
    "History",
    "History New Prune Algorithm",
    "History Debug File",
    "DocmodelAlg",
    "Tessellation",
    "Symmetry",
    "DocmodelDefn",
    "HitTest",
    "DrawSelection",
    "Materials",
    "Animation",
    "CallStack",
    "Events",
    "Cursors",
    "Graphics Draw",
    "RenCache",
    "RenDraw",
    "RenVBO",
    "GLWidget",
    "GL",
    "QTouch",
};

constexpr const char* actionNames[] = {"Copy To Device", "Copy From Device"};

bool inTable(DebugCode code) { return int(code) >= 0 && int(code) < numDebugCodes; }

}  // namespace

Debug& Debug::getInstance()
{
  static Debug instance;
  return instance;
}

Debug::Debug()
{
  for (int i = 0; i < numDebugCodes; ++i) {
    channels_[i] = zeOS::DebugChannel(debugNames[i]);
    table_[i] = &channels_[i];
  }
  zeOS::appOutput().open("-", false);
}

zeOS::DebugChannel* Debug::channelOf(DebugCode code) const
{
  return inTable(code) ? table_[int(code)] : nullptr;
}

void Debug::provideChannel(DebugCode code, zeOS::DebugChannel* channel)
{
  if (inTable(code) && channel) table_[int(code)] = channel;
}

void Debug::setEnabled(DebugCode code, bool enabled)
{
  zeOS::DebugChannel* channel = channelOf(code);
  if (!channel) return;
  channel->setEnabled(enabled);
  if (code == DebugCode::Resources) zeKRCache::debugChannel().setEnabled(enabled);
  changed_.emit(code);
}

bool Debug::isEnabled(DebugCode code) const
{
  const zeOS::DebugChannel* channel = channelOf(code);
  return channel && channel->isEnabled();
}

void Debug::vprint(DebugCode code, bool lineFeed, const char* fmt, std::va_list args)
{
  if (!isEnabled(code)) return;
  zeString::CString text;
  text.vformat(fmt, args);
  zeString::CString line(std::string(indent_ > 0 ? indent_ : 0, ' '));
  line += text;
  if (lineFeed) line += '\n';
  channelOf(code)->print("%s", line.asChar());
}

void Debug::print_(DebugCode code, const char* fmt, ...)
{
  std::va_list args;
  va_start(args, fmt);
  vprint(code, false, fmt, args);
  va_end(args);
}

const char* Debug::describe(DebugCode code)
{
  return inTable(code) ? debugNames[int(code)] : unknownName;
}

const char* Debug::getActionDescription(DebugAction action)
{
  const int i = int(action);
  return i >= 0 && i < int(std::size(actionNames)) ? actionNames[i] : unknownName;
}

ze::vector<const char*> DebugPrint::s_functions;

DebugPrint::DebugPrint(const char* function, DebugCode code)
    : debug_(Debug::getInstance()), function_(function), code_(code), enabled_(debug_.isEnabled(code))
{
}

DebugPrint::~DebugPrint()
{
  if (scopeOpen_) closeScope();
}

void DebugPrint::operator()(const char* fmt, ...)
{
  if (!enabled_) return;
  std::va_list args;
  va_start(args, fmt);
  debug_.vprint(code_, true, fmt, args);
  va_end(args);
  // A printer opens its scope once, however many lines it prints, so that
  // its destruction leaves the indent and the stack as it found them.
  if (!scopeOpen_) openScope();
}

bool DebugPrint::isSameFunction()
{
  const std::size_t n = s_functions.size();
  return n >= 2 && std::strcmp(s_functions[n - 1], s_functions[n - 2]) == 0;
}

void DebugPrint::openScope()
{
  s_functions.push_back(function_);
  if (!isSameFunction()) debug_.incrementIndent();
  scopeOpen_ = true;
}

void DebugPrint::closeScope()
{
  if (!isSameFunction()) debug_.decrementIndent();
  s_functions.pop_back();
  scopeOpen_ = false;
}

}  // namespace voSupport
