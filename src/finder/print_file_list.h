#pragma once

#include <vector>

class TFileCollection;
class TFileEntry;
namespace dos {
class Printer;
}

// Asks "Print file names?" and only on Yes prints the list's printout
// (TPrintout): each entry's line, in the list's order, with a carriage
// return and line feed after it, then one form feed, written in blocks of
// whole lines. Every write is checked at once: the printer has let the user
// retry, which goes on from the first byte not written, or cancel, which
// stops the printout there. No list yet (Print before any search) prints as
// an empty one: the form feed.
void PrintFileList(const TFileCollection* list);
// The same on a given printer instead of LPT1.
void PrintFileList(const TFileCollection* list, dos::Printer& printer);
// The same for the lines a list shows at this moment (a search still runs).
void PrintFileList(std::vector<const TFileEntry*> lines);
