#include "finder/print_file_list.h"

#include "dialogs/ask_yes_no.h"
#include "dos/printer.h"
#include "finder/file_list_box.h"
#include "search/file_collection.h"
#include "search/file_entry.h"

void PrintFileList(const TFileCollection* list) {
  PrintFileList(list, dos::Lpt1());
}

void PrintFileList(const TFileCollection* list, dos::Printer& printer) {
  if (!AskYesNo("Print file names?"))
    return;
  int count = list ? list->Count() : 0;
  for (int i = 0; i < count; ++i) {
    const auto* entry = static_cast<const TFileEntry*>(list->At(i));
    if (!printer.Write(EntryLineText(*entry) + "\r\n"))
      return;
  }
  if (printer.Write("\f"))
    printer.EndPrintout();
}
