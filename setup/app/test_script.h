#pragma once
// The installer's test hook: a script of answers that walks the wizard in
// place of a user, so that tests run the real program end to end (with
// QT_QPA_PLATFORM=offscreen). main() starts it when the environment
// variable QUILLON_SETUP_SCRIPT names a file; users never set it.
//
// One step per line, run in order; blank lines and lines beginning with '#'
// are skipped:
//   pictures <dir>        from now on, "next" first saves the window as
//                         <dir>/<nn>-<page>.png (nn counts from 01); as
//                         root <dir> is made (0755) and the pictures
//                         written (0644) through the trusted-path rule,
//                         and a <dir> that fails it takes none (the
//                         refusal on standard error)
//   page <name>           waits until the page of that object name is shown
//   type <object> <text>  sets the text of the line edit <object>
//   click <object|text>   clicks the enabled button of that object name or text
//   wait <object|text>    waits until that button is shown enabled (no click)
//   see <object> <text>   waits until the label or line edit <object> shows
//                         a text that holds <text> (a label's zero-width
//                         spaces, where long paths may break, left out)
//   file <path>           the answer to the next file or directory chooser
//   answer ok|yes|no|cancel  the answer to the next message box
//   next, back            waits until the button is enabled, then clicks it
//   close                 closes the window, as its title bar's button does
// A chooser or message box without a scripted answer is refused (cancelled,
// or its Cancel, No or only button). Each message box, chooser and dialog
// is written to the information channel (standard error) as
// "setup: message: <text>", "setup: chooser: <caption>", "setup: dialog:
// <name>"; each press of Next or Back first writes the window's place as
// "setup: window: <x>,<y> <width>x<height> on <page>: <title>". A wait gives up after 30
// seconds; a step that cannot be done writes "setup: script: <why>" there
// and ends the program with status 3. Interface thread only.

#include <QString>

struct SZecWizard;

// Starts the script in `file` on `wizard`: its dialog answers hold at once
// (also for a message shown before the event loop runs), its steps run from
// the event loop; it lives as long as the application. 0 when it started;
// the status the program ends with when not: 3, with the reason on the
// information channel, when the file cannot be read; 1 when, run as root,
// the script fails the trusted-path rule (setup/framework/trusted_path.h),
// the refusal on standard error and in the log.
int zecStartTestScript(const SZecWizard& wizard, const QString& file);
