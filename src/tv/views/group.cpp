/*
 * Holds subviews in subviews_, ordered from back to front, and routes drawing, events, focus and
 * state to them. HandleEvent() hands events to DeliverTo(), which filters them by phase, state and
 * mask. Execute() repeats this for a modal group until EndModal() sets EndState and Valid()
 * agrees. Current is the selected subview or null, and SetCurrent() keeps the state flags in step
 * with it. Handlers may reorder or remove views, so loops that call them run over copies of the
 * list. Views still inserted at destruction are deleted.
 */
#include "tv/views/group.h"

#include <algorithm>
#include <new>

#include "tv/core/screen.h"

namespace tv {

namespace {

// Whether a subview can take the focus now.
bool CanFocus(const TView* v) {
  return (v->State & sfVisible) && (v->Options & ofSelectable) && !(v->State & sfDisabled);
}

}  // namespace

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
  Options |= ofSelectable;
  // Takes every kind of event, because a subview may want what the group itself does not;
  // DeliverTo() then applies each subview's own mask.
  EventMask = 0xFFFF;
}

TGroup::~TGroup() {
  // Current, the list and each Owner are cleared before the delete, so a subview's destructor
  // finds no way back into the half-destroyed group.
  Current = nullptr;
  std::vector<TView*> views;
  views.swap(subviews_);
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    (*it)->Owner = nullptr;
    delete *it;
  }
}

void TGroup::Insert(TView* view) {
  if (!view || view->Owner)
    return;
  InsertBefore(view, Front());
}

// Puts the view directly in front of target, one index higher: D at target A turns [A, B] into [A,
// D, B]. A null target means the very back. A view that already has an owner is refused.
void TGroup::InsertBefore(TView* view, TView* target) {
  if (!view || view->Owner || (target && target->Owner != this))
    return;
  if (view->Options & ofCenterX)
    view->Origin.x = (Size.x - view->Size.x) / 2;
  if (view->Options & ofCenterY)
    view->Origin.y = (Size.y - view->Size.y) / 2;
  bool visible = view->State & sfVisible;
  // Hidden while it is placed, then shown through SetState(), so whatever showing sets off finds
  // the owner and the order already right.
  view->State &= ~sfVisible;
  auto pos = target ? std::find(subviews_.begin(), subviews_.end(), target) + 1 : subviews_.begin();
  subviews_.insert(pos, view);
  view->Owner = this;
  if (State & sfActive)
    view->SetState(sfActive, true);
  if (visible)
    view->SetState(sfVisible, true);
}

void TGroup::BringToFront(TView* view) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end())
    return;
  // Compared before erase(), which makes the iterator invalid.
  bool moved = *it != subviews_.back();
  if (moved) {
    subviews_.erase(it);
    subviews_.push_back(view);
  }
  TScreenLock lock;
  // Already in front or not, the front view is the one selected.
  if (view->Options & ofSelectable)
    ResetCurrent();
  // All of it shows now, and its shadow falls on whatever is behind.
  if (moved && (view->State & sfVisible)) {
    view->DrawView();
    if (view->State & sfShadow)
      for (const TRect& strip : ShadowStrips(view->GetBounds()))
        DrawBehind(view, strip);
  }
}

void TGroup::PutInFrontOf(TView* view, TView* target) {
  if (view == target || !Contains(view) || (target && !Contains(target)))
    return;
  auto at = std::find(subviews_.begin(), subviews_.end(), view);
  // Already in place means right after target in the list or, for a null target, first in it.
  if (target ? at != subviews_.begin() && *(at - 1) == target : at == subviews_.begin())
    return;  // there already
  TScreenLock lock;
  subviews_.erase(at);
  // Searched again because the erase has shifted the positions.
  auto pos = target ? std::find(subviews_.begin(), subviews_.end(), target) + 1 : subviews_.begin();
  subviews_.insert(pos, view);
  ResetCurrent();
  // Whatever the view covers or shades may have changed, in front or behind.
  if (view->State & sfVisible)
    DrawArea(view->ShadedBounds(), subviews_.size());
}

void TGroup::Remove(TView* view) {
  if (!Contains(view))
    return;
  TScreenLock lock;
  bool wasCurrent = Current == view;
  if (wasCurrent) {
    if (State & sfFocused)
      view->SetState(sfFocused, false);
    view->SetState(sfSelected, false);
    // Must be null before ResetCurrent(): ExecView() removes a view that is still modal, and a
    // modal Current would be kept although it is gone.
    Current = nullptr;
  }
  bool wasVisible = view->State & sfVisible;
  TRect area = view->ShadedBounds();
  // Looked up only now: the focus messages above may reorder the views.
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  // Only views below this index lay behind the removed one, so only they are drawn again.
  size_t index = static_cast<size_t>(it - subviews_.begin());
  subviews_.erase(it);
  // The view is not deleted; it has no owner now and belongs to the caller.
  view->Owner = nullptr;
  if (wasCurrent)
    ResetCurrent();
  // What it covered and shaded shows again.
  if (wasVisible)
    DrawArea(area, index);
}

bool TGroup::Contains(const TView* view) const {
  return std::find(subviews_.begin(), subviews_.end(), view) != subviews_.end();
}

TView* TGroup::FirstThat(const std::function<bool(TView*)>& pred) const {
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it)
    if (pred(*it))
      return *it;
  return nullptr;
}

void TGroup::ForEach(const std::function<void(TView*)>& action) {
  // The action may take views out, so it runs over a copy, and the Owner test skips those that
  // have left.
  std::vector<TView*> views = subviews_;
  for (auto it = views.rbegin(); it != views.rend(); ++it)
    if ((*it)->Owner == this)
      action(*it);
}

void TGroup::SetCurrent(TView* view, SelectMode) {
  if (Current == view)
    return;
  TScreenLock lock;
  // The old view loses the focus and selection before the new one gains them; TButton relies on
  // this order to hand over the default role. The focus flag moves only while the group itself is
  // focused.
  if (Current) {
    TView* old = Current;
    if (State & sfFocused)
      old->SetState(sfFocused, false);
    old->SetState(sfSelected, false);
  }
  Current = view;
  if (view) {
    view->SetState(sfSelected, true);
    if (State & sfFocused)
      view->SetState(sfFocused, true);
  }
}

void TGroup::ResetCurrent() {
  // A visible modal view stays current whatever the order of the views.
  if (Current && (Current->State & sfModal) && (Current->State & sfVisible))
    return;
  // Picks the frontmost view that can take the focus, or null when there is none.
  SetCurrent(FirstThat(CanFocus), normalSelect);
}

TView* TGroup::FindNext(bool forwards) const {
  if (!Current || subviews_.empty())
    return nullptr;
  auto start = std::find(subviews_.begin(), subviews_.end(), Current);
  if (start == subviews_.end())
    return nullptr;
  int n = static_cast<int>(subviews_.size());
  int i = static_cast<int>(start - subviews_.begin());
  // Forwards runs toward the back (earlier insertions), as Shift+Tab does.
  int step = forwards ? n - 1 : 1;
  // Adding n - 1 steps back by one without a negative index: with n = 3 and Current at 0, forwards
  // tries 2, then 1. k stops short of n, so Current itself is never the answer.
  for (int k = 1; k < n; ++k) {
    TView* p = subviews_[(i + k * step) % n];
    if (CanFocus(p))
      return p;
  }
  return nullptr;
}

void TGroup::SelectNext(bool forwards) {
  if (TView* p = FindNext(forwards))
    p->Select();
}

bool TGroup::FocusNext(bool forwards) {
  TView* p = FindNext(forwards);
  // Having nowhere to go counts as success; false means that the chosen view did not become
  // current.
  if (!p)
    return true;
  p->Focus();
  return Current == p;
}

void TGroup::Draw() {
  TScreenLock lock;
  // While an owner draws only an area again, subviews outside it are left.
  TRect clip = GetExtent();
  TPoint offset;
  // Walks up the owners, shifting each one's clip into this group's coordinates: for a group at
  // (10, 5), an owner clip of (12, 6, 30, 20) becomes (2, 1, 20, 15).
  for (const TView* v = this; v->Owner; v = v->Owner) {
    offset += v->Origin;
    TRect c = v->Owner->Clip();
    c.Move(-offset.x, -offset.y);
    clip.Intersect(c);
  }
  for (TView* v : std::vector<TView*>(subviews_)) {
    if (v->Owner != this)
      continue;
    TRect r = v->GetBounds();
    r.Intersect(clip);
    if (!r.Empty())
      v->DrawView();
  }
}

void TGroup::Redraw() {
  DrawView();
}

void TGroup::DrawBehind(const TView* view, const TRect& area) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  // The view's own index is the end, so it and the views in front of it are left alone.
  DrawArea(area, static_cast<size_t>(it - subviews_.begin()));
}

// Draws again the part of the group inside area, using only the subviews with an index below end,
// from back to front.
void TGroup::DrawArea(TRect area, size_t end) {
  area.Intersect(Clip());
  if (area.Empty() || !Exposed())
    return;
  TScreenLock lock;
  // Saved and put back at the end, because a drawing call may lead to another DrawArea() on this
  // group.
  TRect saved = clip_;
  bool wasClipped = clipped_;
  clip_ = area;
  clipped_ = true;
  end = std::min(end, subviews_.size());
  for (size_t i = 0; i < end; ++i) {
    TView* v = subviews_[i];
    if (!(v->State & sfVisible))
      continue;
    TRect part = v->GetBounds();
    part.Intersect(area);
    if (part.Empty())
      continue;
    // A view hides all that lies behind it in its bounds.
    bool covered = std::any_of(subviews_.begin() + i + 1, subviews_.end(), [&](const TView* s) {
      // Only a single view that hides the whole part counts. A part hidden by two views together
      // is still drawn, which costs time but does no harm to the order.
      TRect r = s->GetBounds();
      return (s->State & sfVisible) && r.a.x <= part.a.x && r.a.y <= part.a.y &&
             r.b.x >= part.b.x && r.b.y >= part.b.y;
    });
    if (!covered)
      v->DrawView();
  }
  clip_ = saved;
  clipped_ = wasClipped;
}

void TGroup::DeliverTo(TView* view, TEvent& event) {
  if (!view || view->Owner != this)
    return;
  constexpr uint16_t kPositional = evMouse;
  constexpr uint16_t kFocused = evKeyboard | evCommand;
  // Disabled views get no mouse, key or command events, but broadcasts still reach them.
  if ((view->State & sfDisabled) && (event.what & (kPositional | kFocused)))
    return;
  if (CurrentPhase == phPreProcess && !(view->Options & ofPreProcess))
    return;
  if (CurrentPhase == phPostProcess && !(view->Options & ofPostProcess))
    return;
  if (event.what & view->EventMask)
    view->HandleEvent(event);
}

void TGroup::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evNothing)
    return;
  // A copy, as a handler may open, close or reorder views during the loops.
  std::vector<TView*> views(subviews_.rbegin(), subviews_.rend());  // front to back
  if (event.what & (evKeyboard | evCommand)) {
    // Keys and commands make three passes: views with ofPreProcess, then Current, then views with
    // ofPostProcess. Clearing the event ends them all, and a view with both options can see an
    // uncleared event more than once.
    CurrentPhase = phPreProcess;
    for (TView* v : views) {
      if (event.what == evNothing)
        break;
      DeliverTo(v, event);
    }
    CurrentPhase = phFocused;
    // Current is read only now, since the first pass may have changed it.
    if (event.what != evNothing)
      DeliverTo(Current, event);
    CurrentPhase = phPostProcess;
    for (TView* v : views) {
      if (event.what == evNothing)
        break;
      DeliverTo(v, event);
    }
    CurrentPhase = phFocused;
  } else if (event.what & evMouse) {
    CurrentPhase = phFocused;
    // Only the frontmost view under the mouse is asked; if it is disabled, the event does not fall
    // through to the one behind.
    TView* target = FirstThat([&](TView* v) { return v->ContainsMouse(event); });
    DeliverTo(target, event);
  } else {
    CurrentPhase = phFocused;
    for (TView* v : views) {
      if (event.what == evNothing)
        break;
      DeliverTo(v, event);
    }
  }
}

uint16_t TGroup::ExecView(TView* view) {
  if (!view)
    return cmCancel;
  TGroup* saveOwner = view->Owner;
  TView* saveCurrent = Current;
  // Set before the view is inserted and selected, so ResetCurrent() cannot replace it once it is
  // current.
  view->SetState(sfModal, true);
  // A view without an owner is inserted just for the run and taken out afterwards; one that has an
  // owner stays where it is.
  if (!saveOwner)
    Insert(view);
  SetCurrent(view, enterSelect);
  uint16_t result = view->Execute();
  if (!saveOwner)
    Remove(view);
  view->SetState(sfModal, false);
  // The view that was current before comes back, when it is still here:
  // a modal one always, others unless they select by coming to the front,
  // where the frontmost one (maybe opened during the run) is the current.
  if (saveCurrent && Contains(saveCurrent) &&
      ((saveCurrent->State & sfModal) || !(saveCurrent->Options & ofTopSelect)))
    SetCurrent(saveCurrent, leaveSelect);
  else
    ResetCurrent();
  return result;
}

uint16_t TGroup::Execute() {
  do {
    // Cleared on each round, so a command that Valid() refused does not end the next one. Zero
    // means still running, so only a nonzero command can end the loop.
    EndState = 0;
    do {
      TEvent event;
      try {
        GetEvent(event);
        HandleEvent(event);
        // An event nobody cleared is reported up the owners. The try lies inside the loop, so
        // running out of memory costs one event, not the modal run.
        if (event.what != evNothing)
          EventError(event);
      } catch (const std::bad_alloc&) {
        // What the event asked for could not be done; say so and go on.
        OutOfMemory();
      }
    } while (EndState == 0);
  } while (!Valid(EndState));
  return EndState;
}

void TGroup::EndModal(uint16_t command) {
  // Only a modal group records the command; any other leaves it to the base class.
  if (State & sfModal)
    EndState = command;
  else
    TView::EndModal(command);
}

bool TGroup::Valid(uint16_t command) {
  for (TView* v : subviews_)
    if (!v->Valid(command))
      return false;
  return true;
}

void TGroup::SetState(uint16_t flag, bool enable) {
  TView::SetState(flag, enable);
  // Activity and dragging concern all subviews, while the focus below goes to Current alone. Other
  // flags are not passed on.
  if (flag & (sfActive | sfDragging)) {
    TScreenLock lock;
    for (TView* v : std::vector<TView*>(subviews_))
      v->SetState(flag & (sfActive | sfDragging), enable);
  }
  if (flag == sfFocused && Current)
    Current->SetState(sfFocused, enable);
}

void TGroup::ChangeBounds(const TRect& bounds) {
  // Must be taken before SetBounds() changes Size. Growing from 80 by 25 to 100 by 30 gives (20,
  // 5), from which each subview works out its new bounds; a plain move gives (0, 0) and leaves
  // them as they are.
  TPoint delta = (bounds.b - bounds.a) - Size;
  SetBounds(bounds);
  if (delta == TPoint{0, 0}) {
    DrawView();
    return;
  }
  {
    TScreenLock lock;
    for (TView* v : std::vector<TView*>(subviews_)) {
      TRect r;
      v->CalcBounds(r, delta);
      v->ChangeBounds(r);
    }
  }
  DrawView();
}

uint16_t TGroup::GetHelpCtx() {
  // The current view's context comes first, which through nested groups is the innermost one; the
  // group's own serves only when that has none.
  uint16_t h = Current ? Current->GetHelpCtx() : hcNoContext;
  if (h == hcNoContext)
    h = TView::GetHelpCtx();
  return h;
}

void TGroup::EventError(TEvent& event) {
  if (Owner)
    Owner->EventError(event);
}

}  // namespace tv
