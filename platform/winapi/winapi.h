#pragma once
// The operating-system calls the system makes, answered from Linux.
//
// Command line: the process command line is one string, as a Windows program
// receives it. On Linux the launcher records argv at start-up and the string is
// rebuilt from it: every argument that is empty or holds a blank, a tab, a
// double quote or a backslash is written between double quotes with '"' and
// '\' escaped by a backslash, so that splitting at blanks with quotes kept whole
// (zeUtil::splitWithQuotes) gives argv back.

#include <cstddef>
#include <string>
#include <vector>

namespace winapi {

// Records the process's arguments; the launcher calls it first thing in main.
void setProcessArguments(int argc, const char* const* argv);

// The arguments setProcessArguments recorded, program path first (empty
// before it is called).
const std::vector<std::string>& processArguments();

// The whole command line, program path included ("" before setProcessArguments).
const char* GetCommandLineA();

// Joins arguments into one command line with the quoting described above.
std::string quoteCommandLine(const std::vector<std::string>& args);

// The fonts folder: $XDG_DATA_HOME/fonts, else ~/.local/share/fonts, else
// /usr/share/fonts, the first that exists; empty when none does.
std::string fontsFolder();

// The process's user-mode CPU time in seconds (getrusage).
double processUserTime();

// The process's resident set size in bytes (/proc/self/statm); 0 when unknown.
std::size_t processWorkingSetSize();

// Advises the system to back the whole 2 MB pages inside [data, data + bytes)
// with huge pages (fewer page faults for large, freshly allocated arrays).
// Pure advice: nothing changes when the system declines or lacks the feature.
void adviseHugePages(const void* data, std::size_t bytes);

// Makes the allocator hand every block of `bytes` or more straight back to the
// system when it is freed, instead of keeping it for later requests: a program
// whose large temporaries (a big mesh's intermediate arrays) come and go
// keeps its resident size to what it holds. Process-wide; call at start-up,
// before the heap is in use. Pure advice, like the above.
void returnLargeBlocks(std::size_t bytes);

}  // namespace winapi
