#include "dialogs/file_action_keys.h"

#include "dialogs/edit_file.h"
#include "dialogs/view_file.h"
#include "tv/core/event.h"

bool FileActionKey(uint16_t keyCode,
                   const std::string& hostPath,
                   const std::string& name,
                   tv::TView* from,
                   std::shared_ptr<const TTextMatcher> find) {
  if (keyCode != tv::kbF3 && keyCode != tv::kbF4)
    return false;
  if (keyCode == tv::kbF3)
    ViewFile(hostPath, name, from, std::move(find));
  else
    EditFile(hostPath);
  return true;
}
