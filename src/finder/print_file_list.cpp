#include "finder/print_file_list.h"

#include "dialogs/ask_yes_no.h"
#include "dos/printer.h"
#include "search/printout.h"

void PrintFileList(const TFileCollection* list) {
  PrintFileList(list, dos::Lpt1());
}

void PrintFileList(const TFileCollection* list, dos::Printer& printer) {
  if (!AskYesNo("Print file names?"))
    return;
  // Each line is written, and checked, as soon as it is made.
  TPrintout printout(list);
  for (std::string piece; printout.Next(piece);)
    if (!printer.Write(piece))
      return;
  printer.EndPrintout();
}
