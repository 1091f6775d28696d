#pragma once

#include <string>

#include "tv/views/view.h"

namespace tv {

// A push button with a shadow. It posts its command, or broadcasts it to
// its owner with bfBroadcast. Its hot key is the letter between ~ marks.
class TButton : public TView {
 public:
  TButton(const TRect& bounds, std::string title, uint16_t command, uint8_t flags);

  void Draw() override;
  TPalette GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t flag, bool enable) override;
  virtual void Press();
  // Takes the default role from the default button while focused.
  void MakeDefault(bool enable);

  // The hot key letter (upper case), 0 for none.
  char32_t HotKey() const;

  std::string Title;
  uint16_t Command;
  uint8_t Flags;
  bool AmDefault;

 private:
  void DrawState(bool down);
};

}  // namespace tv
