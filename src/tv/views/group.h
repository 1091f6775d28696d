#pragma once

#include <functional>
#include <vector>

#include "tv/views/view.h"

namespace tv {

// A view made of other views. Its subviews are kept in Z order; the one
// inserted last lies in front. The group owns and destroys them.
class TGroup : public TView {
 public:
  enum Phase { phFocused, phPreProcess, phPostProcess };
  enum SelectMode { normalSelect, enterSelect, leaveSelect };

  explicit TGroup(const TRect& bounds);
  ~TGroup() override;

  // Puts `view` in front of all subviews; a selectable one becomes current.
  void Insert(TView* view);
  // Puts `view` directly in front of `target`; behind everything when null.
  void InsertBefore(TView* view, TView* target);
  // Moves a subview in front of all others.
  void BringToFront(TView* view);
  // Moves a subview directly in front of `target` (behind all when null);
  // the frontmost selectable subview becomes current.
  void PutInFrontOf(TView* view, TView* target);
  // Takes `view` out of the group without destroying it.
  void Remove(TView* view);
  bool Contains(const TView* view) const;

  // Subviews from the back to the front.
  const std::vector<TView*>& Subviews() const { return subviews_; }
  TView* Front() const { return subviews_.empty() ? nullptr : subviews_.back(); }
  // The frontmost subview for which `pred` holds.
  TView* FirstThat(const std::function<bool(TView*)>& pred) const;
  void ForEach(const std::function<void(TView*)>& action);

  void SetCurrent(TView* view, SelectMode mode);
  // Moves the focus to the next selectable subview: backwards in Z order
  // (toward later insertions, as Tab does) when `forwards` is false.
  void SelectNext(bool forwards);
  bool FocusNext(bool forwards);
  TView* FindNext(bool forwards) const;
  // Makes the frontmost selectable subview current, unless a modal one is.
  void ResetCurrent();

  void Draw() override;
  void Redraw();
  // Draws again what shows of the subviews behind `view` within `area` (the
  // group's coordinates), as after `view` left that area or began to shade
  // it; views outside the area, or hidden there by one view in front, are
  // not drawn.
  void DrawBehind(const TView* view, const TRect& area);
  // The part of the group that its subviews may draw into now: the extent,
  // or less while an area is drawn again.
  TRect Clip() const { return clipped_ ? clip_ : GetExtent(); }
  void HandleEvent(TEvent& event) override;
  uint16_t ExecView(TView* view);
  uint16_t Execute() override;
  void EndModal(uint16_t command) override;
  bool Valid(uint16_t command) override;
  void SetState(uint16_t flag, bool enable) override;
  void ChangeBounds(const TRect& bounds) override;
  uint16_t GetHelpCtx() override;
  void EventError(TEvent& event) override;

  TView* Current = nullptr;
  Phase CurrentPhase = phFocused;
  uint16_t EndState = 0;

 private:
  void DeliverTo(TView* view, TEvent& event);
  // DrawBehind for the subviews before index `end`.
  void DrawArea(TRect area, size_t end);

  std::vector<TView*> subviews_;
  TRect clip_;
  bool clipped_ = false;
};

}  // namespace tv
