#include "dialogs/file_action_keys.h"

#include "dialogs/edit_file.h"
#include "dialogs/view_file.h"
#include "dos/host_path.h"
#include "tv/core/event.h"

bool FileActionKey(uint16_t keyCode,
                   const std::string& dir,
                   const std::string& name,
                   tv::TView* from) {
  if (keyCode != tv::kbF3 && keyCode != tv::kbF4)
    return false;
  std::string path = dos::HostPath(dir, name);
  if (keyCode == tv::kbF3)
    ViewFile(path, name, from);
  else
    EditFile(path);
  return true;
}
