#include "finder/print_file_list.h"

#include "dialogs/ask_yes_no.h"
#include "dos/printer.h"
#include "search/output/printout.h"

#include <utility>

void PrintFileList(const TFileCollection* list) {
  PrintFileList(list, dos::Lpt1());
}

namespace {

void Print(TPrintout& printout, dos::Printer& printer) {
  if (!AskYesNo("Print file names?"))
    return;
  // Each block of lines is written, and checked, as soon as it is made. A
  // write that fails part-way goes on, after Retry, from its first byte not
  // written; after Cancel nothing more is written.
  for (std::string block; printout.Next(block);)
    if (!printer.Write(block))
      return;
  printer.EndPrintout();
}

}  // namespace

void PrintFileList(const TFileCollection* list, dos::Printer& printer) {
  TPrintout printout(list);
  Print(printout, printer);
}

void PrintFileList(std::vector<const TFileEntry*> lines) {
  TPrintout printout(std::move(lines));
  Print(printout, dos::Lpt1());
}
