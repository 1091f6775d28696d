#pragma once

class TFileCollection;
class TOrderedList;
namespace dos {
class Printer;
}

// Asks "Print file names?" and only on Yes prints the list's printout
// (TPrintout): each entry's line, in the list's order, with a carriage
// return and line feed after it, then one form feed. Every write is checked at once and the
// printout stops at the first that fails (the printer has let the user retry or cancel). No list
// yet (Print before any search) prints as an empty one: the form feed.
void PrintFileList(const TFileCollection* list);
// The same on a given printer instead of LPT1.
void PrintFileList(const TFileCollection* list, dos::Printer& printer);
// The list in the order `view` shows it.
void PrintFileList(const TOrderedList& view);
void PrintFileList(const TOrderedList& view, dos::Printer& printer);
