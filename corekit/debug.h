#pragma once
// Debug channels: 44 named diagnostic outputs of the running application that
// can be switched on and off, and scoped printers that indent nested output.
//
// voSupport::Debug (one instance, getInstance()):
// - Every code has a channel (off at start), printing to the application
//   output; provideChannel points a code at a channel of the caller's
//   instead (the caller keeps it alive).
// - enable / disable switch a code's channel and then emit changeSignal with
//   the code; "Resources" also switches zeKRCache::debugChannel().
// - vprint / print_ format a line, prefix the current indent (blanks) and
//   print it on the code's channel; nothing, not even formatting, while the
//   channel is off.
// - describe / getActionDescription give the names; "~ unknown ~" for a code
//   outside the table. A code outside the table has no channel: it is never
//   enabled and prints nothing.
//
// voSupport::DebugPrint (made at the top of a function with the function's
// name and a code): if the channel is on when the printer is made, each call
// prints one line; the first call also opens the function's scope, which
// indents the lines of functions it calls by 2 more blanks, and the
// printer's destruction closes it. Consecutive scopes of one function stay
// at one level. A printer made while its channel was off never prints, even
// once the channel is switched on.
// Single-threaded: the indent and the scope stack are process-wide.

#include "platform/basekit/containers.h"
#include "platform/basekit/debug_channel.h"
#include "platform/basekit/signals.h"

#include <array>
#include <cstdarg>

namespace voSupport {

enum class DebugCode : int {
  Fabrication = 0,
  SymmetricBrushing,
  AltDiagonalAlg,
  DrawSculptMeshEdges,
  DrawMeshVertexNormals,
  DrawXSectionBoxCenter,
  DrawYSectionBoxCenter,
  DrawZSectionBoxCenter,
  DrawSculptChartColoring,
  DrawFabSliceContours,
  DrawSubdiv,
  DrawTopoMeshEdges,
  DrawDebugCnetInfo,
  Tools,
  Undo,
  Resources,
  Manips,
  HUD,
  HUDDraw,
  HUDHitTest,
  Selection,
  Snapping,
  HistoryUpdate,
  History,
  HistoryNewPruneAlgorithm,
  HistoryDebugFile,
  DocmodelAlg,
  Tessellation,
  Symmetry,
  DocmodelDefn,
  HitTest,
  DrawSelection,
  Materials,
  Animation,
  CallStack,
  Events,
  Cursors,
  GraphicsDraw,
  RenCache,
  RenDraw,
  RenVBO,
  GLWidget,
  GL,
  QTouch,
};
inline constexpr int numDebugCodes = 44;

enum class DebugAction : int { CopyToDevice = 0, CopyFromDevice = 1 };

class Debug {
public:
  static Debug& getInstance();

  Debug(const Debug&) = delete;
  Debug& operator=(const Debug&) = delete;

  void provideChannel(DebugCode code, zeOS::DebugChannel* channel);

  void enable(DebugCode code) { setEnabled(code, true); }
  void disable(DebugCode code) { setEnabled(code, false); }
  bool isEnabled(DebugCode code) const;

  void vprint(DebugCode code, bool lineFeed, const char* fmt, std::va_list args)
      __attribute__((format(printf, 4, 0)));
  void print_(DebugCode code, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

  void incrementIndent() noexcept { indent_ += 2; }
  void decrementIndent() noexcept { indent_ -= 2; }
  int indent() const noexcept { return indent_; }

  static const char* describe(DebugCode code);
  static const char* getActionDescription(DebugAction action);

  // Emitted with the code after a channel was switched.
  zeRTB::Signal1<DebugCode>& changeSignal() noexcept { return changed_; }
  // For clients that ask for a debug action; not emitted here.
  zeRTB::Signal1<DebugAction>& actionSignal() noexcept { return action_; }

private:
  Debug();
  ~Debug() = default;

  void setEnabled(DebugCode code, bool enabled);
  // The code's channel; null for a code outside the table.
  zeOS::DebugChannel* channelOf(DebugCode code) const;

  zeRTB::Signal1<DebugCode> changed_;
  zeRTB::Signal1<DebugAction> action_;
  std::array<zeOS::DebugChannel*, numDebugCodes> table_{};
  std::array<zeOS::DebugChannel, numDebugCodes> channels_;
  int indent_ = 0;
};

class DebugPrint {
public:
  // `function` is constant text that outlives the printer.
  DebugPrint(const char* function, DebugCode code);
  DebugPrint(const DebugPrint&) = delete;
  DebugPrint& operator=(const DebugPrint&) = delete;
  ~DebugPrint();

  void operator()(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  // Names of the functions whose scopes are open, innermost last.
  static ze::vector<const char*> s_functions;

private:
  // Whether the two innermost open scopes belong to one function.
  static bool isSameFunction();
  void openScope();
  void closeScope();

  Debug& debug_;
  const char* function_;
  DebugCode code_;
  bool enabled_;
  bool scopeOpen_ = false;
};

}  // namespace voSupport
