#pragma once
// Widgets every setup page builds the same way. Interface thread only.

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

// The page's vertical layout "mainLayout" on `frame` (not null): margin 6,
// spacing 6.
QVBoxLayout* stpPageLayout(QWidget* frame);
// A word-wrapped label named `name`, aligned top left, below `parent`.
QLabel* stpTopLeftLabel(QWidget* parent, const char* name, const QString& text);
// `text` (plain text) with a zero-width space after every path separator
// (a slash or backslash that closes no tag), so that a word-wrapped label may break a long
// path instead of widening the page.
QString stpBreakablePaths(const QString& text);
