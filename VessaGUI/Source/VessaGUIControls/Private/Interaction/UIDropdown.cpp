/*
 * Opens, places, fills and hides a dropdown list, and keeps caption, rows and value in step. Show
 * and HideList both take a new OpenSerial; after calling out to listeners, widgets or the popup
 * layer they check IsOpenInstance, so work for a superseded open stops. Show rebuilds stale rows,
 * places the list and offers it to the popup layer. HideList closes it there, locks input while it
 * fades, and FinishHide deactivates it. Rows are duplicates of a template widget and report a
 * choice through a callback that holds the dropdown weakly.
 */
#include "Interaction/UIDropdown.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaWidget.h"
#include "Event/VessaBaseEventData.h"
#include "Event/VessaPointerEventData.h"
#include "Library/VessaUIBPLibrary.h"
#include "Library/VessaUIPopupLayer.h"
#include "VessaTweenBPLibrary.h"
#include "VessaTweener.h"

#include <utility>

namespace UIDropdownLocal
{
constexpr float DropdownFadeDuration = 0.3f;

bool DropdownIsLive(const UObject* Object)
{
	return IsValid(Object) && !Object->IsUnreachable();
}

bool DropdownIsLiveWidget(const UVessaWidget* Widget)
{
	// A widget object can still be valid after its widget has reached the Destroyed state, so both
	// are tested.
	return DropdownIsLive(Widget) && Widget->GetLifecycleState() != EVessaWidgetLifecycleState::Destroyed;
}

bool DropdownIsSameOrInside(const UVessaWidget* Widget, const UVessaWidget* Container)
{
	return Widget && Container && (Widget == Container || Widget->IsChildOf(Container));
}
}

using namespace UIDropdownLocal;

UUIDropdown::UUIDropdown() : OnValueChanged(EVessaUIEventDelegateParameterType::Int32)
{
	SkipNativeTick(StaticClass());
	SkipNativeTransformNotify(StaticClass());
}

// Liveness ---------------------------------------------------------------------------------------

bool UUIDropdown::IsDropdownLive() const
{
	return DropdownIsLive(this) && DropdownIsLiveWidget(GetWidget());
}

// The serial identifies one open or hide. If a hide takes serial 6 and the list is reopened as 7
// before the fade ends, the completion carrying 6 fails this test and leaves the new open alone.
bool UUIDropdown::IsOpenInstance(int64 Serial, bool bExpectShown) const
{
	return IsDropdownLive() && OpenSerial == Serial && bListShown == bExpectShown && DropdownIsLiveWidget(ListRoot.Get());
}

// Lifecycle --------------------------------------------------------------------------------------

void UUIDropdown::Awake()
{
	Super::Awake();
	if (UVessaWidget* Root = ListRoot.Get(); DropdownIsLiveWidget(Root))
	{
		Root->SetWidgetActive(false);
		Root->SetRenderOpacity(0.0f);
		// The height the list root has at this point becomes the limit, unless SetMaxHeight was
		// called earlier.
		if (!bMaxHeightSet)
		{
			MaxHeight = Root->GetHeight();
		}
	}
	if (Options.Num() > 0)
	{
		// The clamp affects the caption alone and leaves Value as it is: with three options and
		// Value 7, the third option is shown. RefreshCaptionAndRows does not clamp and shows an
		// empty option instead.
		const FUIDropdownOptionData& Shown = Options[FMath::Clamp(Value, 0, Options.Num() - 1)];
		if (UVessaText* Caption = CaptionText.Get(); DropdownIsLive(Caption))
		{
			Caption->SetText(Shown.Text);
		}
		if (UVessaImage* Image = CaptionImage.Get(); DropdownIsLive(Image))
		{
			Image->SetBrush(Shown.ImageBrush);
		}
	}
}

void UUIDropdown::OnDisable()
{
	Super::OnDisable();
	if (bListShown)
	{
		HideList(false);
	}
	else if (bInteractionLocked)
	{
		KillFade();
		FinishHide(OpenSerial);
	}
}

void UUIDropdown::OnDestroy()
{
	Super::OnDestroy();
	if (bListShown)
	{
		HideList(false);
	}
	else if (bInteractionLocked)
	{
		KillFade();
		FinishHide(OpenSerial);
	}
	// Must be set after the closing above, because HideList returns early once it is true.
	bDestroying = true;
}

// Pointer ----------------------------------------------------------------------------------------

bool UUIDropdown::OnPointerClick_Implementation(UVessaPointerEventData* EventData)
{
	if (IsPointerButtonAccepted(EventData) && IsInteractable())
	{
		// The clicking user's index is held just for the duration of Show. Afterwards -1 makes a
		// Show from code work out the user in OpenInPopupLayer.
		PopupGroup = EventData ? EventData->UserIndex : -1;
		Show();
		PopupGroup = -1;
	}
	return AllowEventBubbleUp;
}

bool UUIDropdown::OnPointerDeselect_Implementation(UVessaBaseEventData* EventData)
{
	const bool bResult = Super::OnPointerDeselect_Implementation(EventData);
	UVessaWidget* Selected = EventData ? EventData->SelectedComponent.Get() : nullptr;
	// Moving the selection into the list or within the dropdown keeps it open, and so does a
	// deselect that names no new live widget.
	if (bListShown && DropdownIsLiveWidget(Selected) && !DropdownIsSameOrInside(Selected, GetWidget()) && !DropdownIsSameOrInside(Selected, ListRoot.Get()))
	{
		HideList(true);
	}
	return bResult;
}

// Show -------------------------------------------------------------------------------------------

void UUIDropdown::Show()
{
	UVessaWidget* Owner = GetWidget();
	UVessaWidget* Root = ListRoot.Get();
	UVessaCanvas* RootCanvas = DropdownIsLiveWidget(Owner) ? Owner->GetRootCanvas() : nullptr;
	if (bDestroying || !DropdownIsLive(this) || !DropdownIsLiveWidget(Root) || !DropdownIsLive(ItemTemplate.Get()) || !DropdownIsLive(RootCanvas) || bListShown)
	{
		return;
	}
	const int64 Serial = ++OpenSerial;
	// An earlier open is still building its rows further up the call stack. Its rows may be half
	// done, so this open must build its own.
	if (bBuildingList)
	{
		bListDirty = true;
	}
	bListShown = true;
	// Undoes what an unfinished hide left behind, namely its tween, its hold in the popup layer
	// and its input lock, before the list becomes active again.
	KillFade();
	RestoreFromPopupLayer();

	UnlockInteraction();
	Root->SetWidgetActive(true);
	// Activating a widget can run other code that closes or reopens the list, so the serial is
	// tested before going on.
	if (!IsOpenInstance(Serial, true))
	{
		return;
	}
	UVessaTweener* Fade = Root->RenderOpacityTo(1.0f, DropdownFadeDuration, 0.0f, EVessaTweenEase::OutCubic);
	if (Fade)
	{
		FadeTween = Fade;
	}
	else
	{
		Root->SetRenderOpacity(1.0f);
	}

	UVessaCanvas* Canvas = Root->GetCanvasComponent();
	if (!DropdownIsLive(Canvas))
	{
		Canvas = Root->AddCanvasComponent();
	}
	if (DropdownIsLive(Canvas))
	{
		Canvas->SetSortOrderToHighestOfHierarchy(true);
		Canvas->SetOverrideSorting(true);
	}

	// Rows come before placement because FitListHeight sets the root's height, which PlaceList
	// then reads to choose a side.
	if (bListDirty)
	{
		RebuildRows();
		if (!IsOpenInstance(Serial, true))
		{
			return;
		}
	}
	PlaceList();

	OnListVisibilityChanged.Broadcast(true);
	if (!IsOpenInstance(Serial, true))
	{
		return;
	}

	FocusSnapshot.Reset();
	const bool bInLayer = OpenInPopupLayer(Serial);
	if (IsOpenInstance(Serial, true))
	{
		bOpenedInPopupLayer = bInLayer;
		// Outside the popup layer the dropdown looks after focus itself: it is captured here and
		// restored in HideList, whose branches follow the same flag.
		if (!bInLayer)
		{
			FocusSnapshot.Capture(GetWidget());
		}
	}
	else if (!bListShown)
	{
		// Closed from inside the layer's own calls: nothing of this open may stay in the layer. A
		// newer open made meanwhile keeps what it opened.
		bOpenedInPopupLayer = false;
		UVessaWidget* Still = ListRoot.Get();
		UVessaUIPopupLayer* Layer = DropdownIsLiveWidget(Still) ? UVessaUIPopupLayer::Get(Still) : nullptr;
		if (Layer && Layer->IsPopupOpen(Still))
		{
			Layer->ClosePopupOf(Still, EVessaPopupDismissReason::Explicit);
		}
	}
}

// Chooses the side on which the list opens, then pins it there through anchors and pivot. An
// automatic side tests just the preferred direction, down or right, and flips when that would
// cross the canvas edge; the opposite side is not measured.
void UUIDropdown::PlaceList()
{
	UVessaWidget* Owner = GetWidget();
	UVessaWidget* Root = ListRoot.Get();
	if (!DropdownIsLiveWidget(Owner) || !DropdownIsLiveWidget(Root))
	{
		return;
	}
	const float ListWidth = Root->GetWidth();
	const float ListHeight = Root->GetHeight();
	UVessaCanvas* RootCanvas = Owner->GetRootCanvas();
	UVessaWidget* CanvasWidget = DropdownIsLive(RootCanvas) ? RootCanvas->GetWidget() : nullptr;
	const FTransform OwnerWorld = Owner->GetWorldTransform();
	// The dropdown's widget holds no visible area of its own here, so the sides are tested against
	// the root canvas's rectangle.
	const auto InCanvas = [&](float LocalX, float LocalY) {
		// Widget-plane coordinates sit in Y and Z of the world vectors, with X as depth, so local
		// X goes into Y and local Y into Z.
		const FVector World = OwnerWorld.TransformPosition(FVector(0.0, LocalX, LocalY));
		if (!DropdownIsLiveWidget(CanvasWidget))
		{
			return FVector2D(LocalX, LocalY);
		}
		const FVector Local = CanvasWidget->GetWorldTransform().InverseTransformPosition(World);
		return FVector2D(Local.Y, Local.Z);
	};

	EUIDropdownVerticalPosition Vertical = VerticalPosition;
	if (Vertical == EUIDropdownVerticalPosition::Automatic)
	{
		// With overlap the list hangs from the owner's top edge, otherwise from its bottom. For an
		// unscaled owner at the canvas origin with its bottom at -20, a list 200 high reaches
		// -220; if the canvas ends at -180, the list opens upward. Without a live canvas widget it
		// opens downward.
		const float Edge = VerticalOverlap ? Owner->GetLocalSpaceTop() : Owner->GetLocalSpaceBottom();
		const FVector2D LowerEdge = InCanvas(0.0f, Edge - ListHeight);
		const bool bBelowCanvas = DropdownIsLiveWidget(CanvasWidget) && LowerEdge.Y < CanvasWidget->GetLocalSpaceBottom();
		Vertical = bBelowCanvas ? EUIDropdownVerticalPosition::Top : EUIDropdownVerticalPosition::Bottom;
	}
	EUIDropdownHorizontalPosition Horizontal = HorizontalPosition;
	if (Horizontal == EUIDropdownHorizontalPosition::Automatic)
	{
		// The same test sideways: an owner whose right edge is at 60 and a list 150 wide reach
		// 210, so a canvas ending at 200 sends the list to the left.
		const FVector2D RightEdge = InCanvas(Owner->GetLocalSpaceRight() + ListWidth, 0.0f);
		const bool bBeyondCanvas = DropdownIsLiveWidget(CanvasWidget) && RightEdge.X > CanvasWidget->GetLocalSpaceRight();
		Horizontal = bBeyondCanvas ? EUIDropdownHorizontalPosition::Left : EUIDropdownHorizontalPosition::Right;
	}

	FVector2D AnchorMin(0.5, 0.5);
	FVector2D AnchorMax(0.5, 0.5);
	FVector2D Pivot(0.5, 0.5);
	switch (Vertical)
	{
	case EUIDropdownVerticalPosition::Bottom:
		// Pivot 1 puts the list's top edge on the anchor, so it extends downward. Overlap moves
		// the anchor to the opposite edge, so the list starts by covering its parent rather than
		// beside it. The Top case mirrors this.
		AnchorMin.Y = AnchorMax.Y = VerticalOverlap ? 1.0 : 0.0;
		Pivot.Y = 1.0;
		break;
	case EUIDropdownVerticalPosition::Top:
		AnchorMin.Y = AnchorMax.Y = VerticalOverlap ? 0.0 : 1.0;
		Pivot.Y = 0.0;
		break;
	default: break;
	}
	switch (Horizontal)
	{
	case EUIDropdownHorizontalPosition::Left:
		AnchorMin.X = AnchorMax.X = 0.0;
		Pivot.X = 1.0;
		break;
	case EUIDropdownHorizontalPosition::Right:
		AnchorMin.X = AnchorMax.X = 1.0;
		Pivot.X = 0.0;
		break;
	default: break;
	}
	Root->SetHorizontalAndVerticalAnchorMinMax(AnchorMin, AnchorMax, false, false);
	Root->SetPivot(Pivot);
	// Minimum and maximum anchors coincide, so the size delta is the full size. Writing back the
	// size read at the start keeps it unchanged under the new anchors and pivot.
	Root->SetAnchoredPositionAndSizeDelta(FVector2D(0, 0), FVector2D(ListWidth, ListHeight));
}

// Popup layer ------------------------------------------------------------------------------------

void UUIDropdown::RestoreFromPopupLayer()
{
	UVessaWidget* Root = ListRoot.Get();
	UVessaUIPopupLayer* Layer = DropdownIsLiveWidget(Root) ? UVessaUIPopupLayer::Get(Root) : nullptr;
	// Restoring is limited to a root the layer no longer holds as an open popup.
	if (Layer && !Layer->IsPopupOpen(Root))
	{
		Layer->Restore(Root);
	}
}

// Hands the list to the popup layer and returns false when there is none, in which case Show
// manages focus on its own. The user is taken from the click that opened the list, else from
// whoever has focus on the owner, else from the owning player.
bool UUIDropdown::OpenInPopupLayer(int64 Serial)
{
	UVessaWidget* Owner = GetWidget();
	UVessaWidget* Root = ListRoot.Get();
	UVessaUIPopupLayer* Layer = DropdownIsLiveWidget(Root) ? UVessaUIPopupLayer::Get(Root) : nullptr;
	if (!Layer)
	{
		return false;
	}
	int32 Group = PopupGroup;
	if (Group == -1)
	{
		if (UVessaUIInputServices* Services = UVessaUIInputServices::Get(this))
		{
			TArray<int32> Users;
			Services->GetUserIndices(Users);
			for (const int32 User : Users)
			{
				if (Services->IsFocusedWidget(Owner, User))
				{
					Group = User;
					break;
				}
			}
		}
		if (Group == -1 && DropdownIsLiveWidget(Owner))
		{
			Group = Owner->GetOwningPlayerIndex();
		}
	}
	OpenedPopupGroup = Group;
	PopupCommitRow = -1;

	FVessaPopupRequest Request;
	Request.Widget = Root;
	Request.Opener = Owner;
	Request.UserIndex = Group;
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	const bool bConsume = bUseInteractionBlock || (Settings && Settings->bMenusConsumeOutsideClick);
	Request.OutsideClick = bConsume ? EVessaPopupOutsideClick::Consume : EVessaPopupOutsideClick::PassThrough;
	Request.bFocusOnOpen = true;
	Request.bRestoreOnClose = false;
	Request.TabBehavior = EVessaPopupTabBehavior::CloseAndContinue;
	// Focus starts on the row of the current value, provided that row is live and carries a
	// selectable. Otherwise the request's InitialFocus is left untouched.
	if (CreatedItemArray.IsValidIndex(Value))
	{
		UUIDropdownItemComponent* Row = CreatedItemArray[Value].Get();
		UVessaWidget* RowWidget = DropdownIsLive(Row) ? Row->GetWidget() : nullptr;
		if (DropdownIsLiveWidget(RowWidget) && RowWidget->GetComponent<UUISelectable>())
		{
			Request.InitialFocus = RowWidget;
		}
	}
	Request.OnReposition = PopupRequestCallback;
	const TWeakObjectPtr<UUIDropdown> WeakThis(this);
	// Both callbacks may arrive after the dropdown is gone or the list has been hidden or
	// reopened. The weak pointer covers the first case and the serial the others.
	Request.OnClosing = TDelegate<void(UVessaWidget*, uint8)>::CreateLambda([WeakThis, Serial](UVessaWidget* Popup, uint8 Reason) {
		if (UUIDropdown* Self = WeakThis.Get(); Self && Self->IsOpenInstance(Serial, true))
		{
			Self->HandlePopupClosing(Popup, Reason, Serial);
		}
	});
	Request.OnClosed = TDelegate<void(UVessaWidget*, uint8)>::CreateLambda([WeakThis, Serial](UVessaWidget* Popup, uint8 Reason) {
		if (UUIDropdown* Self = WeakThis.Get(); Self && Self->IsOpenInstance(Serial, true))
		{
			Self->HandlePopupDismissed(Popup, Reason, Serial);
		}
	});
	return Layer->OpenPopup(Request);
}

// Only notes which row holds focus when Tab closes the list. The value changes later, when
// HandlePopupDismissed reads PopupCommitRow. The search accepts focus on a row or on anything
// inside it.
void UUIDropdown::HandlePopupClosing(UVessaWidget* Popup, uint8 Reason, int64 Serial)
{
	(void)Popup;
	(void)Serial;
	PopupCommitRow = -1;
	if (Reason != static_cast<uint8>(EVessaPopupDismissReason::Tab) || !bTabCommitsHighlightedRow)
	{
		return;
	}
	const UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	const UVessaWidget* Focused = Services ? Services->GetFocusedWidget(OpenedPopupGroup) : nullptr;
	if (!DropdownIsLiveWidget(Focused))
	{
		return;
	}
	for (int32 Index = 0; Index < CreatedItemArray.Num(); ++Index)
	{
		const UUIDropdownItemComponent* Row = CreatedItemArray[Index].Get();
		const UVessaWidget* RowWidget = DropdownIsLive(Row) ? Row->GetWidget() : nullptr;
		if (DropdownIsLiveWidget(RowWidget) && DropdownIsSameOrInside(Focused, RowWidget))
		{
			PopupCommitRow = Index;
			return;
		}
	}
}

void UUIDropdown::HandlePopupDismissed(UVessaWidget* Popup, uint8 Reason, int64 Serial)
{
	bOpenedInPopupLayer = false;
	// Taken into a local and cleared at once, so no early return below leaves a row behind for a
	// later close.
	const int32 CommitRow = PopupCommitRow;
	PopupCommitRow = -1;
	if (!bListShown)
	{
		return;
	}
	// During world teardown just the state is closed. No listener is called and no fade started,
	// and the raised serial makes pending callbacks for this open ignore themselves.
	if (Reason == static_cast<uint8>(EVessaPopupDismissReason::WorldTeardown))
	{
		bListShown = false;
		++OpenSerial;
		return;
	}
	if (!Popup || !DropdownIsLiveWidget(ListRoot.Get()))
	{
		return;
	}
	if (Reason == static_cast<uint8>(EVessaPopupDismissReason::Tab) && Options.IsValidIndex(CommitRow))
	{
		ApplyValue(CommitRow, true);
		if (!IsOpenInstance(Serial, true))
		{
			return;
		}
	}
	if (bListShown)
	{
		// When the opener is lost the list disappears without a fade.
		HideList(Reason != static_cast<uint8>(EVessaPopupDismissReason::OpenerLost));
	}
}

void UUIDropdown::SetUseInteractionBlock(bool InValue)
{
	if (bUseInteractionBlock == InValue)
	{
		return;
	}
	bUseInteractionBlock = InValue;
	UVessaWidget* Root = ListRoot.Get();
	UVessaUIPopupLayer* Layer = DropdownIsLiveWidget(Root) ? UVessaUIPopupLayer::Get(Root) : nullptr;
	// An open popup is updated in place. In other cases the stored flag is read the next time
	// OpenInPopupLayer builds its request.
	if (bListShown && bOpenedInPopupLayer && Layer)
	{
		const UVessaGUISettings* Settings = UVessaGUISettings::Get();
		const bool bConsume = bUseInteractionBlock || (Settings && Settings->bMenusConsumeOutsideClick);
		Layer->SetPopupDismissOnOutsideClick(Root, bConsume ? EVessaPopupOutsideClick::Consume : EVessaPopupOutsideClick::PassThrough);
	}
}

// Hide -------------------------------------------------------------------------------------------

void UUIDropdown::HideList(bool bWithFade)
{
	UVessaWidget* Root = ListRoot.Get();
	if (bDestroying || !DropdownIsLiveWidget(Root) || !bListShown)
	{
		return;
	}
	// The serial and both flags change before the layer is told to close. Its OnClosing and
	// OnClosed callbacks then fail their serial test and do not start a second hide.
	const int64 Serial = ++OpenSerial;
	bListShown = false;
	if (bOpenedInPopupLayer)
	{
		bOpenedInPopupLayer = false;
		if (UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(Root))
		{
			Layer->ClosePopupOf(Root, EVessaPopupDismissReason::Explicit);
		}
	}
	else
	{
		FocusSnapshot.Restore(Root);
	}
	if (!IsOpenInstance(Serial, false))
	{
		return;
	}
	// Announces the start of the hide. OnListHidden follows from FinishHide, once the list has
	// been deactivated.
	OnListVisibilityChanged.Broadcast(false);
	if (!IsOpenInstance(Serial, false))
	{
		return;
	}
	KillFade();
	// The list remains active while it fades, so without the lock its rows could still be clicked
	// or navigated to.
	LockInteraction();
	UVessaTweener* Fade = bWithFade ? Root->RenderOpacityTo(0.0f, DropdownFadeDuration, 0.0f, EVessaTweenEase::InCubic) : nullptr;
	// Reached when no fade was asked for or no tween was created; the hide must still complete, so
	// it finishes right here.
	if (!Fade)
	{
		Root->SetRenderOpacity(0.0f);
		FinishHide(Serial);
		return;
	}
	FadeTween = Fade;
	const TWeakObjectPtr<UUIDropdown> WeakThis(this);
	const TWeakObjectPtr<UVessaWidget> WeakRoot(Root);
	Fade->onCompleteDelegate.AddLambda([WeakThis, WeakRoot, Serial]() {
		UUIDropdown* Self = WeakThis.Get();
		if (Self && Self->IsDropdownLive())
		{
			Self->FinishHide(Serial);
		}
		else if (UVessaWidget* Orphan = WeakRoot.Get(); DropdownIsLiveWidget(Orphan))
		{
			Orphan->SetWidgetActive(false);
		}
	});
}

void UUIDropdown::FinishHide(int64 Serial)
{
	// A reopen or another hide has taken a newer serial, so this completion must not deactivate
	// the list.
	if (!IsOpenInstance(Serial, false))
	{
		return;
	}
	FadeTween.Reset();
	RestoreFromPopupLayer();
	if (UVessaWidget* Root = ListRoot.Get(); DropdownIsLiveWidget(Root))
	{
		Root->SetWidgetActive(false);
	}
	UnlockInteraction();
	if (IsOpenInstance(Serial, false))
	{
		OnListHidden.Broadcast();
	}
}

void UUIDropdown::KillFade()
{
	if (UVessaTweener* Fade = FadeTween.Get())
	{
		UVessaTweenBPLibrary::KillIfIsTweening(this, Fade, false);
	}
	FadeTween.Reset();
}

void UUIDropdown::LockInteraction()
{
	UVessaWidget* Root = ListRoot.Get();
	// A second lock would save Disabled as the value to return to, so an existing lock is left
	// alone.
	if (bInteractionLocked || !DropdownIsLiveWidget(Root))
	{
		return;
	}
	bInteractionLocked = true;
	SavedRaycastable = static_cast<uint8>(Root->GetRaycastable());
	Root->SetRaycastable(EVessaWidgetRaycastableType::Disabled);
	TArray<UVessaWidget*> Subtree;
	Root->CollectDescendants(Subtree, true);
	for (UVessaWidget* Widget : Subtree)
	{
		if (!DropdownIsLiveWidget(Widget))
		{
			continue;
		}
		for (UVessaUIBehaviour* Component : Widget->GetComponents(UUISelectable::StaticClass()))
		{
			UUISelectable* Selectable = static_cast<UUISelectable*>(Component);
			// Recording just the selectables that were navigable means UnlockInteraction does not
			// switch on one that was already off.
			if (DropdownIsLive(Selectable) && Selectable->GetCanNavigateHere())
			{
				Selectable->SetCanNavigateHere(false);
				LockedSelectables.Add(Selectable);
			}
		}
	}
}

void UUIDropdown::UnlockInteraction()
{
	if (!bInteractionLocked)
	{
		return;
	}
	bInteractionLocked = false;
	if (UVessaWidget* Root = ListRoot.Get(); DropdownIsLiveWidget(Root))
	{
		Root->SetRaycastable(static_cast<EVessaWidgetRaycastableType>(SavedRaycastable));
	}
	// The member is emptied before any selectable is called, so a lock taken from inside these
	// calls records into a fresh list.
	TArray<TWeakObjectPtr<UUISelectable>> Locked = std::move(LockedSelectables);
	LockedSelectables.Reset();
	for (const TWeakObjectPtr<UUISelectable>& Weak : Locked)
	{
		if (UUISelectable* Selectable = Weak.Get(); DropdownIsLive(Selectable))
		{
			Selectable->SetCanNavigateHere(true);
		}
	}
}

// Rows -------------------------------------------------------------------------------------------

void UUIDropdown::RebuildRows()
{
	const int64 Serial = OpenSerial;
	if (!IsOpenInstance(Serial, true))
	{
		return;
	}
	// A nested request within the same open just sets the flag, and the running loop picks it up
	// in its second pass.
	if (bBuildingList && BuiltForOpenSerial == Serial)
	{
		bListDirty = true;
		return;
	}
	const int64 Rebuild = ++RebuildSerial;
	bBuildingList = true;
	BuiltForOpenSerial = Serial;
	// Two passes at most, so a callback that changes the options during every build cannot loop
	// forever. If the second pass is disturbed too, bListDirty stays set and the next Show
	// rebuilds.
	for (int32 Pass = 0; Pass < 2; ++Pass)
	{
		bListDirty = false;
		// The old rows leave CreatedItemArray before they are destroyed, so code run by the
		// destruction does not find them there.
		TArray<TWeakObjectPtr<UUIDropdownItemComponent>> Former = std::move(CreatedItemArray);
		CreatedItemArray.Reset();
		for (const TWeakObjectPtr<UUIDropdownItemComponent>& Weak : Former)
		{
			const UUIDropdownItemComponent* Row = Weak.Get();
			UVessaWidget* RowWidget = DropdownIsLive(Row) ? Row->GetWidget() : nullptr;
			if (DropdownIsLiveWidget(RowWidget))
			{
				RowWidget->DestroyWidget();
			}
		}
		if (!IsOpenInstance(Serial, true) || RebuildSerial != Rebuild)
		{
			break;
		}
		if (!BuildRows(Serial, Rebuild))
		{
			bListDirty = true;
		}
		if (!bListDirty || !IsOpenInstance(Serial, true) || RebuildSerial != Rebuild)
		{
			break;
		}
	}
	if (RebuildSerial == Rebuild)
	{
		bBuildingList = false;
		// A list closed part way through may hold incomplete rows, so they are marked stale for
		// the next open.
		if (!IsOpenInstance(Serial, true))
		{
			bListDirty = true;
		}
	}
}

bool UUIDropdown::BuildRows(int64 Serial, int64 Rebuild)
{
	UUIDropdownItemComponent* Template = ItemTemplate.Get();
	UVessaWidget* TemplateWidget = DropdownIsLive(Template) ? Template->GetWidget() : nullptr;
	UVessaWidget* RowsParent = DropdownIsLiveWidget(TemplateWidget) ? TemplateWidget->GetParent() : nullptr;
	// Duplicating, initialising and customising rows all run other code. After each such step this
	// confirms that the open, the rebuild, the template and the parent are still those the loop
	// started with.
	const auto StillBuilding = [&] {
		return IsOpenInstance(Serial, true) && RebuildSerial == Rebuild && DropdownIsLive(Template) && ItemTemplate.Get() == Template
			&& DropdownIsLiveWidget(TemplateWidget) && Template->GetWidget() == TemplateWidget && DropdownIsLiveWidget(RowsParent)
			&& TemplateWidget->GetParent() == RowsParent;
	};
	if (!StillBuilding())
	{
		return false;
	}
	// The template is active while it is being duplicated and is switched off again below, whether
	// or not the loop finished.
	TemplateWidget->SetWidgetActive(true);
	bool bComplete = StillBuilding();
	for (int32 Index = 0; bComplete && Index < Options.Num(); ++Index)
	{
		// A copy, because a callback in this iteration may replace Options and leave a reference
		// dangling.
		const FUIDropdownOptionData Option = Options[Index];
		UVessaWidget* Row = UVessaUIBPLibrary::DuplicateWidget(this, TemplateWidget, RowsParent);
		UUIDropdownItemComponent* Item = DropdownIsLiveWidget(Row) ? Row->GetComponent<UUIDropdownItemComponent>() : nullptr;
		if (!StillBuilding() || !Item)
		{
			// A duplicate that no row list names would stay in the list for good.
			if (DropdownIsLiveWidget(Row))
			{
				Row->DestroyWidget();
			}
			bComplete = false;
			break;
		}
		Row->SetDisplayName(FString::Printf(TEXT("Item_%d"), Index));
		CreatedItemArray.Add(Item);
		const TWeakObjectPtr<UUIDropdown> WeakThis(this);
		Item->Init(Index, Option, [WeakThis, Index]() {
			if (UUIDropdown* Self = WeakThis.Get())
			{
				Self->SelectFromRow(Index);
			}
		});
		if (!StillBuilding())
		{
			bComplete = false;
			break;
		}
		Item->SetSelectionState(Index == Value);
		if (!StillBuilding())
		{
			bComplete = false;
			break;
		}
		if (ItemCustomDataFunction.IsBound())
		{
			ItemCustomDataFunction.Execute(Index, Item, Row);
			if (!StillBuilding())
			{
				bComplete = false;
				break;
			}
		}
		// The options changed during this row. bComplete stays true, and it is the flag that sends
		// RebuildRows into another pass.
		if (bListDirty)
		{
			break;
		}
	}
	if (DropdownIsLiveWidget(TemplateWidget))
	{
		TemplateWidget->SetWidgetActive(false);
	}
	if (StillBuilding())
	{
		// The parent's height reflects the new rows only after a layout pass, and FitListHeight
		// reads it next.
		UVessaWidget::RebuildLayoutImmediately(RowsParent);
		if (StillBuilding())
		{
			FitListHeight(RowsParent);
		}
	}
	return bComplete && StillBuilding();
}

void UUIDropdown::FitListHeight(UVessaWidget* RowsParent)
{
	UVessaWidget* Root = ListRoot.Get();
	if (!DropdownIsLiveWidget(Root) || !DropdownIsLiveWidget(RowsParent))
	{
		return;
	}
	// x is what the list root adds around the rows' viewport (frame, padding); MaxHeight limits only
	// the rows' part, so a list never grows taller than its rows and is always written.
	const UVessaWidget* Viewport = RowsParent->GetParent();
	const float Frame = Root->GetHeight() - (DropdownIsLiveWidget(Viewport) ? Viewport->GetHeight() : 0.0f);
	const float Rows = RowsParent->GetHeight();
	// A root of 320 around a viewport of 300 has a frame of 20. With MaxHeight 200, rows totalling
	// 90 give a list of 110, and rows totalling 500 give 220.
	Root->SetHeight(FMath::Min(Rows, MaxHeight) + Frame);
}

void UUIDropdown::SelectFromRow(int32 Index)
{
	if (!IsDropdownLive())
	{
		return;
	}
	const int64 Serial = OpenSerial;
	if (Options.IsValidIndex(Index) && Index != Value)
	{
		ApplyValue(Index, true);
		// A listener may have closed or reopened the list during the notification, and a newer
		// open must not be hidden by this older choice.
		if (!IsDropdownLive() || OpenSerial != Serial)
		{
			return;
		}
	}
	else
	{
		// The row's toggle flipped itself on the click; the rows show the value again.
		RefreshCaptionAndRows();
	}
	HideList(true);
}

// Value and options ------------------------------------------------------------------------------

void UUIDropdown::SetValue(int32 InValue)
{
	if (InValue != Value)
	{
		ApplyValue(InValue, true);
	}
}

void UUIDropdown::SetValueWithoutNotify(int32 InValue)
{
	if (InValue != Value)
	{
		ApplyValue(InValue, false);
	}
}

// The value is stored before anyone is told, so listeners read the new one. It is not range
// checked: an index without an option gives an empty caption and no selected row.
void UUIDropdown::ApplyValue(int32 InValue, bool bNotify)
{
	Value = InValue;
	if (bNotify)
	{
		OnValueChangedNative.Broadcast(InValue);
		OnValueChangedBP.Broadcast(InValue);
		OnValueChanged.FireEvent(InValue);
	}
	if (DropdownIsLive(this))
	{
		// Refreshes from the Value member rather than from InValue, so if a listener set another
		// value meanwhile, the newest one is shown.
		RefreshCaptionAndRows();
	}
}

FUIDropdownOptionData UUIDropdown::GetOption(int32 index) const
{
	return Options.IsValidIndex(index) ? Options[index] : FUIDropdownOptionData();
}

TArray<UUIDropdownItemComponent*> UUIDropdown::GetCreatedItemArray() const
{
	TArray<UUIDropdownItemComponent*> Out;
	for (const TWeakObjectPtr<UUIDropdownItemComponent>& Weak : CreatedItemArray)
	{
		// Dead rows come out as null instead of being skipped, so positions keep matching the row
		// indices.
		Out.Add(Weak.Get());
	}
	return Out;
}

void UUIDropdown::SetOptions(const TArray<FUIDropdownOptionData>& InOptions)
{
	Options = InOptions;
	bListDirty = true;
	// An open list is rebuilt at once; a closed one keeps the dirty flag until Show.
	if (bListShown && DropdownIsLive(ItemTemplate.Get()) && DropdownIsLiveWidget(ListRoot.Get()))
	{
		RebuildRows();
	}
	if (IsDropdownLive())
	{
		RefreshCaptionAndRows();
	}
}

void UUIDropdown::AddOptions(const TArray<FUIDropdownOptionData>& InOptions)
{
	// InOptions may be this dropdown's own Options array. Copying first keeps the source stable
	// while the array grows.
	const TArray<FUIDropdownOptionData> Added = InOptions;
	Options.Append(Added);
	bListDirty = true;
	if (bListShown && DropdownIsLive(ItemTemplate.Get()) && DropdownIsLiveWidget(ListRoot.Get()))
	{
		RebuildRows();
	}
	if (IsDropdownLive())
	{
		RefreshCaptionAndRows();
	}
}

void UUIDropdown::SetListRoot(UVessaWidget* InValue)
{
	if (ListRoot.Get() != InValue)
	{
		ListRoot = InValue;
		bListDirty = true;
	}
}

void UUIDropdown::SetItemTemplate(UUIDropdownItemComponent* InValue)
{
	if (ItemTemplate.Get() != InValue)
	{
		ItemTemplate = InValue;
		bListDirty = true;
	}
}

void UUIDropdown::SetCaptionText(UVessaText* InValue)
{
	if (CaptionText.Get() != InValue)
	{
		CaptionText = InValue;
		RefreshCaptionAndRows();
	}
}

void UUIDropdown::SetCaptionImage(UVessaImage* InValue)
{
	if (CaptionImage.Get() != InValue)
	{
		CaptionImage = InValue;
		RefreshCaptionAndRows();
	}
}

void UUIDropdown::SetMaxHeight(float InValue)
{
	MaxHeight = InValue;
	// Stops Awake from replacing the limit with the list's own height. A list already open keeps
	// its size until its rows are next rebuilt.
	bMaxHeightSet = true;
}

void UUIDropdown::SetItemCustomDataFunction(const FUIDropdownComponentDynamicDelegate_SetItemCustomData& InFunction)
{
	// The wrapper counts as bound even when InFunction is not, which is why the inner call checks
	// again.
	ItemCustomDataFunction = FItemCustomDataFunction::CreateLambda([InFunction](int32 Index, UUIDropdownItemComponent* Item, UVessaWidget* Row) {
		InFunction.ExecuteIfBound(Index, Item, Row);
	});
}

void UUIDropdown::RefreshCaptionAndRows()
{
	const bool bInRange = Options.IsValidIndex(Value);
	const FUIDropdownOptionData Shown = bInRange ? Options[Value] : FUIDropdownOptionData();
	if (UVessaText* Caption = CaptionText.Get(); DropdownIsLive(Caption))
	{
		Caption->SetText(Shown.Text);
	}
	if (UVessaImage* Image = CaptionImage.Get(); DropdownIsLive(Image))
	{
		Image->SetBrush(Shown.ImageBrush);
	}
	// Rows and options can differ in number until a rebuild, so the shorter count is used. When
	// Value is out of range the walk covers every row and deselects it.
	const int32 Count = bInRange ? FMath::Min(CreatedItemArray.Num(), Options.Num()) : CreatedItemArray.Num();
	// Walks a copy, since SetSelectionState may call Blueprint code that rebuilds the rows and
	// empties the member array.
	const TArray<TWeakObjectPtr<UUIDropdownItemComponent>> Rows = CreatedItemArray;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		if (UUIDropdownItemComponent* Row = Rows[Index].Get(); DropdownIsLive(Row))
		{
			Row->SetSelectionState(bInRange && Index == Value);
		}
	}
}

// Item component ---------------------------------------------------------------------------------

UUIDropdownItemComponent::UUIDropdownItemComponent()
{
	SkipNativeTick(StaticClass());
	SkipNativeTransformNotify(StaticClass());
}

void UUIDropdownItemComponent::Awake()
{
	Super::Awake();
	SetCanExecuteTick(false);
}

bool UUIDropdownItemComponent::OnPointerClick_Implementation(UVessaPointerEventData* EventData)
{
	(void)EventData;
	// False keeps the click from bubbling further up, in the same sense as the dropdown's
	// AllowEventBubbleUp result.
	return false;
}

void UUIDropdownItemComponent::Init(int32 Index, const FUIDropdownOptionData& Data, const TFunction<void()>& OnSelect)
{
	if (UVessaText* Label = Text.Get(); DropdownIsLive(Label))
	{
		Label->SetText(Data.Text);
	}
	if (UVessaImage* Picture = Image.Get(); DropdownIsLive(Picture))
	{
		Picture->SetBrush(Data.ImageBrush);
	}
	// Without removing the earlier subscription, a row initialised twice would report one click
	// twice.
	if (UUIToggle* Previous = ListenedToggle.Get(); DropdownIsLive(Previous) && ToggleHandle.IsValid())
	{
		Previous->OnValueChangedNative.Remove(ToggleHandle);
	}
	ToggleHandle.Reset();
	ListenedToggle.Reset();
	if (UUIToggle* Own = Toggle.Get(); DropdownIsLive(Own) && OnSelect)
	{
		ListenedToggle = Own;
		// The toggle's new state is ignored, so switching off counts as a choice too. That is how
		// clicking the row already selected still reaches SelectFromRow and closes the list.
		ToggleHandle = Own->OnValueChangedNative.AddWeakLambda(this, [OnSelect](bool) { OnSelect(); });
	}
	if (IsBlueprintClass())
	{
		OnSelectDynamic.BindUFunction(this, FName(TEXT("DynamicDelegate_OnSelect")));
		// Stored so that DynamicDelegate_OnSelect, the function bound by name above, can pass a
		// Blueprint's choice on to the same callback the toggle uses.
		OnSelectNative = OnSelect;
		ReceiveInit(Index, Data, OnSelectDynamic);
	}
}

void UUIDropdownItemComponent::SetSelectionState(bool InSelect)
{
	if (UUIToggle* Own = Toggle.Get(); DropdownIsLive(Own))
	{
		// Set without notifying: a notification would run the select callback and treat a mere
		// refresh as the user's choice.
		Own->SetIsOnWithoutNotify(InSelect);
	}
	if (IsBlueprintClass())
	{
		ReceiveSetSelectionState(InSelect);
	}
}

void UUIDropdownItemComponent::DynamicDelegate_OnSelect()
{
	if (OnSelectNative)
	{
		// A copy: the dropdown may rebuild the rows, and this one with them, from inside the call.
		const TFunction<void()> Select = OnSelectNative;
		Select();
	}
}
