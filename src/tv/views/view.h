#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "tv/core/constants.h"
#include "tv/core/draw_buffer.h"
#include "tv/core/event.h"
#include "tv/core/geometry.h"
#include "tv/core/object.h"
#include "tv/core/palette.h"

namespace tv {

class TGroup;

// The base of everything on the screen: a rectangle that draws itself and
// handles events. Views live on the heap and belong to the group they are
// inserted into.
class TView : public TObject {
 public:
  explicit TView(const TRect& bounds);
  ~TView() override;

  // Drawing.
  virtual void Draw();
  void DrawView();
  bool Exposed() const;
  virtual TPalette GetPalette() const;
  uint8_t MapColor(uint8_t index) const;
  // The attributes of two colour indexes: `color` low byte and high byte.
  uint16_t GetColor(uint16_t color) const;

  // The bounds and, when the view casts one, its shadow.
  TRect ShadedBounds() const;
  // The two strips of the shadow of a view at `r`: at the right and below.
  static std::array<TRect, 2> ShadowStrips(const TRect& r);

  // Writing into the view, clipped to what is visible of it.
  void WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf);
  void WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf);
  void WriteChar(int x, int y, char32_t ch, uint8_t color, int count);
  void WriteStr(int x, int y, std::string_view text, uint8_t color);

  // Events.
  virtual void HandleEvent(TEvent& event);
  void ClearEvent(TEvent& event);
  virtual void GetEvent(TEvent& event);
  virtual void PutEvent(const TEvent& event);
  // Puts a command or broadcast back for the event loop to deliver later
  // (Message delivers one at once).
  void PutMessage(uint16_t what, uint16_t command, void* infoPtr = nullptr);
  virtual void EventError(TEvent& event);
  // The heap ran out while an event was handled; the program tells the
  // user. A view passes it to its owner.
  virtual void OutOfMemory();
  // Reads mouse events until one of `mask` comes (true) or the button is
  // released (false); used to follow a drag.
  bool MouseEvent(TEvent& event, uint16_t mask);
  bool MouseInView(TPoint mouse) const;
  bool ContainsMouse(const TEvent& event) const;

  // Modal runs.
  virtual uint16_t Execute();
  virtual void EndModal(uint16_t command);
  virtual bool Valid(uint16_t command);
  TView* TopView();

  // State and options.
  virtual void SetState(uint16_t flag, bool enable);
  bool GetState(uint16_t flag) const { return (State & flag) == flag; }
  void Select();
  void Show();
  void Hide();
  void Focus();
  void MakeFirst();

  // Geometry.
  TRect GetBounds() const;
  TRect GetExtent() const;
  TRect GetClipRect() const;
  void SetBounds(const TRect& bounds);
  virtual void ChangeBounds(const TRect& bounds);
  virtual void CalcBounds(TRect& bounds, TPoint delta);
  // Where `bounds` goes in an owner of size `ownerIs` under gfKeepWhole:
  // whole inside it where it fits, its top-left corner on it where it does
  // not. With ofCenterX or ofCenterY in `options`, an axis on which `was`
  // stood centred in an owner of size `ownerWas` is centred again.
  static TRect KeepWhole(TRect bounds,
                         const TRect& was,
                         TPoint ownerWas,
                         TPoint ownerIs,
                         uint16_t options);
  void Locate(TRect& bounds);
  virtual void SizeLimits(TPoint& min, TPoint& max);
  void DragView(TEvent& event, uint8_t mode, TRect& limits, TPoint minSize, TPoint maxSize);
  void GrowTo(int x, int y);
  void MoveTo(int x, int y);
  TPoint MakeGlobal(TPoint local) const;
  TPoint MakeLocal(TPoint global) const;

  // Cursor.
  void SetCursor(int x, int y);
  void ShowCursor();
  void HideCursor();
  void NormalCursor();
  void BlockCursor();

  // The help context of this view (used by the status line).
  virtual uint16_t GetHelpCtx();

  // The view at the root of the screen (the program); the cursor follows its
  // chain of current views.
  static TView* Root;
  // Places the terminal's cursor where the focused view wants it: shown
  // where the view shows a cursor, else hidden but still there, so that a
  // screen reader that follows it reads the line the view has chosen.
  static void ResetCursor();
  // A view that runs a loop of its own outside the chain of current views
  // (an open menu) and has the terminal's cursor meanwhile; else null.
  static TView* CursorOwner;

  TGroup* Owner = nullptr;
  TPoint Origin;
  TPoint Size;
  TPoint Cursor;
  uint8_t GrowMode = 0;
  uint8_t DragMode = dmLimitLoY;
  uint16_t HelpCtx = hcNoContext;
  uint16_t State = sfVisible;
  uint16_t Options = 0;
  uint16_t EventMask = evMouseDown | evKeyDown | evCommand;

 private:
  // How `count` cells of one screen row from `global` on show of this view:
  // 0 hidden, 1 visible, 2 visible under a shadow.
  void RowExposure(TPoint global, int count, int8_t* shown) const;
  void WriteCells(int x, int y, const TCell* cells, int count);

  // Where growing with the owner starts (see CalcBounds): the bounds, the
  // owner's size they were made for, and the bounds that growing gave last.
  TRect growFrom_;
  TPoint growOwnerSize_;
  TRect grownBounds_;
  bool grown_ = false;
};

// Sends an event to a view at once and returns what answered it: the
// event's info after handling, or null when nobody cleared it.
void* Message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr);

// Removes a view from its owner and destroys it once the current event is
// done with it.
void Destroy(TView* view);
// Destroys the views that Destroy set aside.
void CollectGarbage();

}  // namespace tv
