#pragma once

#include <string>
#include <string_view>

namespace tv {

// The smallest terminal the program is laid out for: the finder dialog
// (62 x 15) with its shadow, between the menu bar and the status line.
constexpr int kMinTerminalWidth = 64;
constexpr int kMinTerminalHeight = 18;

// Takes the terminal on standard input and output for full-screen use:
// checks that both are terminals, that TERM names a known terminal that can
// move its cursor and that it is at least the minimum size; then sets up
// ncurses for output, raw input and xterm mouse reporting, and installs the
// handlers that give the terminal back on exit and on every signal whose
// default action ends the process, crashes included (they run on a stack of
// their own, so a stack overflow is caught too). A signal ignored at start,
// as under nohup, stays ignored. On failure nothing has been drawn and `error`
// holds a one-line reason (without the program's name).
bool OpenTerminal(std::string& error);

// Gives the terminal back as it was found. Safe to call more than once, and
// when the terminal was never opened.
void CloseTerminal();

// Hands the terminal over in its normal mode, cleared with the cursor at the
// top left (a child process runs in it), and takes it back again, repainted.
void SuspendTerminal();
void ResumeTerminal();

// Sends bytes to the terminal as they are (a sequence curses knows nothing
// of), after what curses has sent.
void WriteToTerminal(std::string_view bytes);

// True when the user's locale says the terminal takes UTF-8.
bool TerminalIsUtf8();

// True when NO_COLOR is set and not empty: the user wants no colours, even
// on a terminal that has them.
bool NoColorWanted();

// A descriptor that becomes readable when the terminal changed its size or
// came back after the program was stopped; poll it beside standard input.
int TerminalWakeFd();

// True once after the terminal changed its size (or must be repainted after
// a stop); ncurses has then been told the new size.
bool TerminalTakeResize();

}  // namespace tv
