#pragma once

#include <span>
#include <string>

#include "app/command_line.h"

// The completions of the command line for the shells, made from its option
// table at build time (tools/gen_cli_tables.cpp), so that they never say
// other than the parser: each option by its names, with its few words where
// the shell shows them, the words of a value that has a fixed few ("--kind
// file|dir"), directory names for --exclude, nothing to offer for a free
// value (a text, a size), and the host's files for the mask.
enum class TShell { kBash, kZsh, kFish };

// The whole completion file for `shell`, as it is installed: a bash
// function for bash-completion's loader, a zsh function file (#compdef) for
// the fpath, a fish script for fish's vendor completions.
std::string ShellCompletion(TShell shell, std::span<const TOptionRule> rules);
