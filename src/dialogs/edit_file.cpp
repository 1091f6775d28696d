#include "dialogs/edit_file.h"

#include "tv/app/program.h"

void EditFile(const std::string& hostPath) {
  if (tv::TProgram::Application)
    tv::Message(tv::TProgram::Application, tv::evCommand, cmEditFile,
                const_cast<std::string*>(&hostPath));
}
