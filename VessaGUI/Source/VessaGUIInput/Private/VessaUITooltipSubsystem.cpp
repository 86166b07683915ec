/*
 * Shows one tooltip per user after a hover delay and keeps it beside the pointer or its source.
 * HandleInputEvent records what each user hovers and hides tooltips on a press; Tick turns that
 * into a source, counts the delay, and then calls ShowTooltip or repositions what is shown. The
 * state lives in UserStates, keyed by user index. Creating and destroying tooltip widgets can run
 * outside code that changes this map, so pointers into it are looked up again after such calls.
 * Each show or hide raises a state's Generation, which lets an interrupted show notice that it has
 * been overtaken.
 */
#include "VessaUITooltipSubsystem.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Misc/App.h"
#include "VessaUIServiceLifecycle.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "Shapes/VessaRectBlock.h"
#include "UserWidget/VessaUserWidget.h"
#include "Visuals/VessaText.h"

namespace
{
const FName GetTooltipWidgetClassName(TEXT("GetTooltipWidgetClass"));
const FName SetTooltipSourceName(TEXT("SetTooltipSource"));

bool IsUserWidgetClass(const UClass* Class)
{
	return Class && Class->IsChildOf(UVessaUserWidget::StaticClass());
}

bool ImplementsSource(const UObject* Object)
{
	return IsValid(Object) && Object->GetClass()->ImplementsInterface(UVessaUITooltipSourceInterface::StaticClass());
}

bool IsTouchPointer(const UVessaPointerEventData* Data)
{
	// Both ends are included: ids 100 and 999 count as touch, 99 and 1000 do not.
	return Data->InputType == EVessaUIPointerInputType::Pointer && Data->PointerID >= 100 && Data->PointerID <= 999;
}

// A widget on a world-space canvas: neither a screen overlay nor a render target.
bool IsWorldSpaceUI(const UVessaWidget* Widget)
{
	return Widget && !Widget->IsScreenSpaceOverlayUI() && !Widget->IsRenderTargetUI();
}

// A point of From's local space in To's local space; a scale of about zero flattens its axis.
FVector2D TransformBetween(const UVessaWidget* From, const UVessaWidget* To, const FVector& Local)
{
	// Goes through world space, then undoes To's transform by hand: translation first, rotation
	// next, scale last. A remaining Y of 100 under a scale of 2 becomes 50; under a scale of 0 it
	// becomes 0 instead of dividing by zero.
	const FVector World = From->GetWorldTransform().TransformPosition(Local);
	const FTransform ToTransform = To->GetWorldTransform();
	const FVector Scale = ToTransform.GetScale3D();
	const FVector Unrotated = ToTransform.GetRotation().UnrotateVector(World - ToTransform.GetTranslation());
	auto Divide = [](double Value, double Factor) { return FMath::Abs(Factor) <= 1e-8 ? 0.0 : Value / Factor; };
	// The rectangle lies in the local Y-Z plane: X is depth, Y right, Z up.
	return FVector2D(Divide(Unrotated.Y, Scale.Y), Divide(Unrotated.Z, Scale.Z));
}
}

// Interfaces ---------------------------------------------------------------------------------------

UClass* IVessaUITooltipSourceInterface::Execute_GetTooltipWidgetClass(const UObject* Object)
{
	return VessaEventDispatch::Dispatch<IVessaUITooltipSourceInterface, UClass*>(Object, GetTooltipWidgetClassName,
		&IVessaUITooltipSourceInterface::GetTooltipWidgetClass_Implementation);
}

void IVessaUITooltipContent::Execute_SetTooltipSource(UObject* Object, UVessaWidget* Source)
{
	VessaEventDispatch::Dispatch<IVessaUITooltipContent, void>(Object, SetTooltipSourceName,
		&IVessaUITooltipContent::SetTooltipSource_Implementation, Source);
}

// Subsystem ------------------------------------------------------------------------------------------

UVessaUITooltipSubsystem* UVessaUITooltipSubsystem::Get(const UObject* WorldContextObject)
{
	return VessaUIServiceLifecycle::FindInWorld<UVessaUITooltipSubsystem>(WorldContextObject);
}

bool UVessaUITooltipSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
	// Commandlets get no tooltip subsystem, so callers of Get have to allow for its absence, as
	// InitTabCollection does.
	return !IsRunningCommandlet() && Super::ShouldCreateSubsystem(Outer);
}

void UVessaUITooltipSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	// Without an input subsystem no hover is tracked, but ShowTooltipFor still works because it
	// creates its user state itself.
	if (UVessaUIInputSubsystem* Input = VessaUIServiceLifecycle::Start(this, Collection, true))
	{
		InputSubsystem = Input;
		InputEventHandle = Input->NativeInputEvent.AddUObject(this, &ThisClass::HandleInputEvent);
	}
}

void UVessaUITooltipSubsystem::Deinitialize()
{
	TeardownWorldUI();
	Super::Deinitialize();
}

void UVessaUITooltipSubsystem::OnUIManagerTeardown(UWorld* World)
{
	(void)World;
	TeardownWorldUI();
}

void UVessaUITooltipSubsystem::TeardownWorldUI()
{
	// Both Deinitialize and OnUIManagerTeardown lead here, so the second call must do nothing.
	if (bTornDown)
	{
		return;
	}
	// Set before any widget is destroyed: code run by the destruction may call back into this
	// subsystem, and the flag keeps it from showing a new tooltip.
	bTornDown = true;
	if (UVessaUIInputSubsystem* Input = Cast<UVessaUIInputSubsystem>(InputSubsystem.Get()))
	{
		Input->NativeInputEvent.Remove(InputEventHandle);
	}
	InputEventHandle.Reset();
	// Destroying a holder runs widget code that may touch the map: empty it first.
	TMap<int32, FVessaUITooltipUserState> States = std::move(UserStates);
	UserStates.Reset();
	for (TPair<int32, FVessaUITooltipUserState>& Pair : States)
	{
		RemoveTooltipWidgets(Pair.Value);
	}
}

// Gives the tab navigation the widget it must leave out of the tab order. An unknown user or a
// destroyed holder gives null.
UVessaWidget* UVessaUITooltipSubsystem::FindTooltipHolder(int32 UserIndex) const
{
	const FVessaUITooltipUserState* State = UserStates.Find(UserIndex);
	return State && IsValid(State->TooltipHolder) ? State->TooltipHolder.Get() : nullptr;
}

UClass* UVessaUITooltipSubsystem::CallGetTooltipWidgetClass(const UObject* Object)
{
	return ImplementsSource(Object) ? IVessaUITooltipSourceInterface::Execute_GetTooltipWidgetClass(Object) : nullptr;
}

// Lookups ---------------------------------------------------------------------------------------------

UVessaWidget* UVessaUITooltipSubsystem::FindTooltipSource(UVessaWidget* Widget)
{
	// Climbs from the hovered widget, so the nearest ancestor with tooltip text, a tooltip class
	// or the source interface wins. A label inside a button with a tooltip therefore shows the
	// button's.
	for (UVessaWidget* Current = Widget; IsValid(Current); Current = Current->GetParent())
	{
		if (!Current->GetToolTipText().IsEmpty() || IsUserWidgetClass(Current->GetToolTipWidgetClass().Get()) || ImplementsSource(Current))
		{
			return Current;
		}
		for (UVessaUIBehaviour* Component : Current->GetAllComponents())
		{
			// When a component is the source, its widget is returned; ShowTooltip searches the
			// components again to get the class.
			if (ImplementsSource(Component))
			{
				return Current;
			}
		}
	}
	return nullptr;
}

UVessaWidget* UVessaUITooltipSubsystem::GetTooltipTarget(const UVessaPointerEventData* EventData)
{
	if (!EventData)
	{
		return nullptr;
	}
	UVessaWidget* Entered = EventData->EnterWidget;
	UVessaWidget* Hit = EventData->HitWidgetIgnoringEnabled;
	// For a pointer, the widget actually hit is preferred when it is the entered widget or lies
	// below it, so a deeper widget can show its own tooltip. A hit elsewhere is ignored in favour
	// of the entered widget.
	if (EventData->InputType == EVessaUIPointerInputType::Pointer && IsValid(Hit) && IsValid(Entered)
		&& (Hit == Entered || Hit->IsChildOf(Entered)))
	{
		return Hit;
	}
	return Entered;
}

// Works out the source again only after the hover was marked dirty. It may hide the shown tooltip
// and so run outside code, which is why callers fetch State from the map again afterwards.
void UVessaUITooltipSubsystem::RefreshTooltipTarget(FVessaUITooltipUserState& State)
{
	if (!State.bHoverDirty)
	{
		return;
	}
	State.bHoverDirty = false;
	const UVessaPointerEventData* Data = State.EventData.Get();
	UVessaWidget* Hovered = GetTooltipTarget(Data);
	State.HoveredWidget = Hovered;
	UVessaWidget* Source = FindTooltipSource(Hovered);
	const bool bNavigation = Data && Data->InputType == EVessaUIPointerInputType::Navigation;
	// Moving between children of one source changes nothing here, so the delay goes on counting
	// and a suppression stays in force.
	if (Source == State.HoverSource.Get() && bNavigation == State.bFromNavigation)
	{
		return;
	}
	State.HoverSource = Source;
	State.bFromNavigation = bNavigation;
	State.HoverTime = 0.f;
	// A new source ends what a press on the old one suppressed.
	State.bSuppressed = false;
	// Hiding comes last because State may no longer be valid once the holder has been destroyed.
	if (UVessaWidget* Shown = State.ShownSource.Get(); Shown && Shown != Source)
	{
		HideState(State);
	}
}

// Hover tracking ---------------------------------------------------------------------------------------

void UVessaUITooltipSubsystem::HandleInputEvent(UVessaBaseEventData* EventData)
{
	UVessaPointerEventData* Data = Cast<UVessaPointerEventData>(EventData);
	if (bTornDown || !IsValid(Data))
	{
		return;
	}
	FVessaUITooltipUserState& State = UserStates.FindOrAdd(Data->UserIndex);
	const EVessaUIPointerEventType Type = Data->EventType;
	// A second press soon after a click arrives as a double click in place of its Down; it is a
	// press all the same.
	const bool bPress = Type == EVessaUIPointerEventType::Down || Type == EVessaUIPointerEventType::DoubleClick
		|| Type == EVessaUIPointerEventType::BeginDrag;
	// A touch never becomes a hover source in this handler. Its press only removes the user's
	// tooltip, without suppressing the source the way other presses do.
	if (IsTouchPointer(Data))
	{
		if (bPress)
		{
			HideState(State);
		}
		return;
	}
	if (Type == EVessaUIPointerEventType::Enter || Type == EVessaUIPointerEventType::Exit)
	{
		const UVessaPointerEventData* Known = State.EventData.Get();
		// One event object owns the hover at a time. Another takes over only by entering something
		// that has a tooltip, so its exit, or its entering a plain widget, does not disturb the
		// current hover.
		if (!Known || Known == Data || (Type == EVessaUIPointerEventType::Enter && FindTooltipSource(GetTooltipTarget(Data))))
		{
			State.EventData = Data;
			// The hover is only marked here; the search for a source waits for the next Tick or
			// press.
			State.bHoverDirty = true;
		}
		return;
	}
	if (bPress)
	{
		// A refresh may hide the tooltip, and a destroyed holder may add other users' states.
		const int32 User = Data->UserIndex;
		// The refresh must come before the suppression. A source found later would clear
		// bSuppressed, and the tooltip would then appear despite the press.
		RefreshTooltipTarget(State);
		if (FVessaUITooltipUserState* Now = UserStates.Find(User))
		{
			Now->bSuppressed = true;
			HideState(*Now);
		}
	}
}

void UVessaUITooltipSubsystem::Tick(float DeltaTime)
{
	if (bTornDown)
	{
		return;
	}
	const UWorld* World = GetWorld();
	const float WorldDelta = World ? World->GetDeltaSeconds() : 0.f;
	// When the world reports no elapsed time, or there is no world, the tick's own DeltaTime keeps
	// the delay running.
	const float Step = WorldDelta > 0.f ? WorldDelta : DeltaTime;
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	const float Delay = Settings ? Settings->TooltipDelaySeconds : 0.5f;
	// Loops over a copy of the keys, because showing or hiding can add states while the loop runs.
	// Each state is then looked up by key.
	TArray<int32> Users;
	UserStates.GetKeys(Users);
	for (const int32 User : Users)
	{
		FVessaUITooltipUserState* State = UserStates.Find(User);
		if (!State || bTornDown)
		{
			continue;
		}
		// The target can change without an Enter or Exit, for example when the hit widget moves to
		// another child or the hovered widget is destroyed. Comparing on each tick catches that.
		if (const UVessaPointerEventData* Data = State->EventData.Get(); Data && GetTooltipTarget(Data) != State->HoveredWidget.Get())
		{
			State->bHoverDirty = true;
		}
		RefreshTooltipTarget(*State);
		// The refresh may have destroyed a holder, whose code may have added states.
		State = UserStates.Find(User);
		if (!State || bTornDown)
		{
			continue;
		}
		if (IsValid(State->TooltipHolder))
		{
			UVessaWidget* Shown = State->ShownSource.Get();
			// A shown tooltip is laid out and placed anew on each tick, so it follows the pointer
			// and changes in size. Once its source is gone or is no longer the hovered one, it is
			// hidden.
			if (Shown && Shown == State->HoverSource.Get())
			{
				LayoutBubble(*State);
				PlaceTooltip(*State);
			}
			else
			{
				HideState(*State);
			}
			continue;
		}
		if (!State->HoverSource.IsValid() || State->bSuppressed)
		{
			// A suppressed source keeps its timer at zero, so the full delay applies again once
			// the suppression ends.
			State->HoverTime = 0.f;
			continue;
		}
		State->HoverTime += Step;
		// With a delay of 0.5 and steps of 0.2 the timer reads 0.2, 0.4, 0.6, and the tooltip
		// appears on the third tick.
		if (State->HoverTime >= Delay)
		{
			ShowTooltip(User, State->HoverSource.Get());
		}
	}
}

// Show and hide -------------------------------------------------------------------------------------------

void UVessaUITooltipSubsystem::ShowTooltipFor(UVessaWidget* InSource)
{
	if (bTornDown || !IsValid(InSource))
	{
		return;
	}
	// The tooltip belongs to the user who owns the source, which decides whose state is used and
	// whose earlier tooltip is replaced.
	const int32 User = InSource->GetOwningPlayerIndex();
	FVessaUITooltipUserState& State = UserStates.FindOrAdd(User);
	State.HoverSource = InSource;
	State.HoverTime = 0.f;
	// A pending hover change is dropped; otherwise the next Tick would replace this source with
	// whatever lies under the pointer.
	State.bHoverDirty = false;
	State.bSuppressed = false;
	// Treated like navigation so that the tooltip is placed at the source's corner and not at the
	// pointer.
	State.bFromNavigation = true;
	// Takes the present hover target as already known. Tick then sees a difference only when the
	// hover really moves, and until then the requested tooltip stays.
	State.HoveredWidget = GetTooltipTarget(State.EventData.Get());
	ShowTooltip(User, InSource);
}

// Hides the tooltips of all users but keeps their hover sources. A source that is still hovered
// and not suppressed shows its tooltip again after the full delay.
void UVessaUITooltipSubsystem::HideTooltip()
{
	// By key: each hide destroys a holder, whose code may add states and move the map.
	TArray<int32> Users;
	UserStates.GetKeys(Users);
	for (const int32 User : Users)
	{
		if (FVessaUITooltipUserState* State = UserStates.Find(User))
		{
			HideState(*State);
		}
	}
}

void UVessaUITooltipSubsystem::HideTooltipForUser(int32 InUserIndex)
{
	if (FVessaUITooltipUserState* State = UserStates.Find(InUserIndex))
	{
		HideState(*State);
	}
}

void UVessaUITooltipSubsystem::RemoveTooltipWidgets(FVessaUITooltipUserState& State)
{
	UVessaWidget* Holder = State.TooltipHolder;
	// The fields are cleared before the holder is destroyed, so code run by the destruction finds
	// no half-dead tooltip in the state. State must not be used after DestroyWidget.
	State.TooltipHolder = nullptr;
	State.BubbleText = nullptr;
	State.CustomTooltip = nullptr;
	if (IsValid(Holder))
	{
		Holder->DestroyWidget();
	}
}

void UVessaUITooltipSubsystem::HideState(FVessaUITooltipUserState& State)
{
	// Raising Generation cancels a ShowTooltip still in progress for this user: its next
	// StillCurrent check fails.
	++State.Generation;
	State.ShownSource.Reset();
	State.ShownRoot.Reset();
	State.HoverTime = 0.f;
	RemoveTooltipWidgets(State);
}

// Builds the tooltip in stages: root, class, holder, content, layout, placement. After each stage
// that may run outside code it fetches State again and leaves if the show has been overtaken.
void UVessaUITooltipSubsystem::ShowTooltip(int32 UserIndex, UVessaWidget* Source)
{
	FVessaUITooltipUserState* State = UserStates.Find(UserIndex);
	if (!State || bTornDown || !IsValid(Source))
	{
		return;
	}
	// If Serial is 5 and a callback hides the tooltip, Generation becomes 6 and StillCurrent
	// returns false, so the rest of this show is dropped.
	const int64 Serial = ++State->Generation;
	// Script callbacks below may show or hide again, or tear the world's UI down.
	auto StillCurrent = [this, UserIndex, Serial, Source](UVessaWidget* Root)
	{
		const FVessaUITooltipUserState* Now = UserStates.Find(UserIndex);
		return !bTornDown && Now && Now->Generation == Serial && IsValid(Source) && IsValid(Root);
	};

	UVessaScreenUISubsystem* Screens = UVessaScreenUISubsystem::GetForWorld(GetWorld());
	UVessaWidget* Root = Screens ? Screens->GetOrCreateScreenRootForWidget(Source) : nullptr;
	// World-space UI shows its tooltip on its own root canvas, so that it lies in the same plane
	// as the source. Without a usable canvas widget the screen root is kept.
	if (IsWorldSpaceUI(Source))
	{
		const UVessaCanvas* RootCanvas = Source->GetRootCanvas();
		if (UVessaWidget* CanvasWidget = RootCanvas ? RootCanvas->GetWidget() : nullptr; IsValid(CanvasWidget))
		{
			Root = CanvasWidget;
		}
	}
	State = UserStates.Find(UserIndex);
	if (!State || !StillCurrent(Root))
	{
		return;
	}

	UClass* TooltipClass = nullptr;
	// A source widget with the interface has the final word: if it names no usable class, its
	// components and its class property are not asked, and only the text remains. Otherwise the
	// first component naming a user widget class wins, and the class property comes last.
	if (ImplementsSource(Source))
	{
		TooltipClass = CallGetTooltipWidgetClass(Source);
	}
	else
	{
		for (UVessaUIBehaviour* Component : Source->GetAllComponents())
		{
			if (ImplementsSource(Component))
			{
				UClass* Named = CallGetTooltipWidgetClass(Component);
				if (IsUserWidgetClass(Named))
				{
					TooltipClass = Named;
					break;
				}
			}
		}
		if (!TooltipClass && IsUserWidgetClass(Source->GetToolTipWidgetClass().Get()))
		{
			TooltipClass = Source->GetToolTipWidgetClass().Get();
		}
	}
	State = UserStates.Find(UserIndex);
	if (!State || !StillCurrent(Root))
	{
		return;
	}
	if (!IsUserWidgetClass(TooltipClass))
	{
		TooltipClass = nullptr;
	}
	// With neither a class nor text there is nothing to show. This happens before the old widgets
	// are removed, so the exit builds and destroys nothing.
	if (!TooltipClass && Source->GetToolTipText().IsEmpty())
	{
		return;
	}

	// Calls RemoveTooltipWidgets and not HideState, which would raise Generation and make this
	// very show count as overtaken.
	RemoveTooltipWidgets(*State);
	State->ShownRoot = Root;
	UVessaWidget* Holder = NewObject<UVessaWidget>(this);
	// Stored at once, before any callback can run, so that a hide in the middle of the build finds
	// the holder and destroys it.
	State->TooltipHolder = Holder;
	// A tooltip that could be hit would take the hover from its own source when it lies under the
	// pointer.
	Holder->SetRaycastable(EVessaWidgetRaycastableType::Disabled);
	Holder->SetDisplayName(TEXT("VessaUITooltip"));
	// The pivot is the top-left corner and the anchors are the root's centre. PlaceTooltip relies
	// on both: its X is the left edge and its Y the top edge, measured from that centre.
	Holder->SetPivot(FVector2D(0, 1));
	Holder->SetAnchorMin(FVector2D(0.5, 0.5));
	Holder->SetAnchorMax(FVector2D(0.5, 0.5));

	if (TooltipClass)
	{
		// The holder joins the hierarchy before the custom widget is created, so the new widget
		// has a registered parent from the start.
		Holder->SetParent(Root);
		UVessaWidget::RegisterHierarchy(Holder);
		UVessaUserWidget* Custom = UVessaUserWidget::CreateWidgetInstance(GetWorld(), TooltipClass, Holder);
		State = UserStates.Find(UserIndex);
		if (!State || !StillCurrent(Root))
		{
			// Abandoned: the widget goes unless a callback took it elsewhere.
			if (IsValid(Custom) && Custom->GetParent() == Holder)
			{
				Custom->DestroyWidget();
			}
			return;
		}
		State->CustomTooltip = Custom;
		if (IsValid(Custom) && Custom->GetClass()->ImplementsInterface(UVessaUITooltipContent::StaticClass()))
		{
			IVessaUITooltipContent::Execute_SetTooltipSource(Custom, Source);
			State = UserStates.Find(UserIndex);
			if (!State || !StillCurrent(Root))
			{
				return;
			}
		}
		// The holder takes the custom widget's size because PlaceTooltip measures the holder when
		// it keeps the tooltip on the root.
		if (IsValid(Custom))
		{
			Holder->SetWidth(Custom->GetWidth());
			Holder->SetHeight(Custom->GetHeight());
			Custom->SetAnchoredPosition(FVector2D(0, 0));
		}
	}
	else
	{
		const UVessaGUISettings* Settings = UVessaGUISettings::Get();
		UVessaWidget* TextWidget = NewObject<UVessaWidget>(this);
		TextWidget->SetDisplayName(TEXT("VessaUITooltipText"));
		UVessaText* Text = Cast<UVessaText>(TextWidget->CreateNewVisual(UVessaText::StaticClass()));
		State->BubbleText = Text;
		if (Text)
		{
			Text->SetText(Source->GetToolTipText());
			Text->SetFontSize(Settings ? Settings->TooltipFontSize : 14.f);
			Text->SetColor(FColor(240, 240, 240, 255));
		}
		if (UVessaVisual* Block = Holder->CreateNewVisual(UVessaRectBlock::StaticClass()))
		{
			Block->SetColor(FColor(15, 15, 18, 235));
		}
		// The text is parented first, so the single RegisterHierarchy call below receives the
		// complete bubble.
		TextWidget->SetParent(Holder);
		Holder->SetParent(Root);
		UVessaWidget::RegisterHierarchy(Holder);
	}

	UVessaCanvas* Canvas = Holder->GetComponent<UVessaCanvas>();
	if (!Canvas)
	{
		Canvas = Holder->AddComponent<UVessaCanvas>();
	}
	if (Canvas)
	{
		// Its own sorting, with an order of 30000, puts the tooltip above canvases with lower
		// orders, whatever its place in the hierarchy.
		Canvas->SetOverrideSorting(true);
		Canvas->SetSortOrder(30000, true);
	}
	State = UserStates.Find(UserIndex);
	if (!State || !StillCurrent(Root))
	{
		return;
	}
	if (IsValid(State->BubbleText))
	{
		LayoutBubble(*State);
	}
	// Set only when the build is complete, but before PlaceTooltip, which reads it to find the
	// source's corner.
	State->ShownSource = Source;
	PlaceTooltip(*State);
}

void UVessaUITooltipSubsystem::LayoutBubble(FVessaUITooltipUserState& State)
{
	UVessaText* Text = State.BubbleText;
	UVessaWidget* TextWidget = IsValid(Text) ? Text->GetWidget() : nullptr;
	UVessaWidget* Holder = State.TooltipHolder;
	// A custom tooltip has no BubbleText, so Tick can call this for either kind and custom ones
	// keep their size.
	if (!IsValid(TextWidget) || !IsValid(Holder))
	{
		return;
	}
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	// The bubble is 20 units larger than its text on each axis. A maximum of 420 leaves 400 for
	// the text; a setting below 70 still leaves 50.
	const float Cap = FMath::Max((Settings ? Settings->TooltipMaxWidth : 420.f) - 20.f, 50.f);
	const float Preferred = Text->GetPreferredWidth();
	// A preferred width of 130 gives text 130 wide and a holder of 150; one of 900 is cut to the
	// cap. A value of 1 or less is not taken as a real measurement, and the cap is used.
	const float Width = Preferred > 1.f ? FMath::Min(Preferred, Cap) : Cap;
	TextWidget->SetWidth(Width);
	// Read after the width is set, since wrapped text needs more height when it is narrower.
	const float Height = FMath::Max(Text->GetPreferredHeight(), 0.f);
	TextWidget->SetHeight(Height);
	TextWidget->SetAnchoredPosition(FVector2D(0, 0));
	Holder->SetWidth(Width + 20.f);
	Holder->SetHeight(Height + 20.f);
}

// Placement ------------------------------------------------------------------------------------------------

bool UVessaUITooltipSubsystem::ComputeTooltipPosition(const FVessaUITooltipUserState& State, const UVessaWidget* Tooltip,
	const UVessaWidget* Source, FVector2D& OutPosition) const
{
	const UVessaWidget* Root = State.ShownRoot.Get();
	if (!Tooltip || !IsValid(Root))
	{
		return false;
	}
	const UVessaPointerEventData* Data = State.EventData.Get();
	// The pointer position is used only for a pointer hover on a root that is not in world space.
	// Navigation, explicit shows and a failed conversion use the source's corner instead.
	if (Data && !State.bFromNavigation && Data->InputType == EVessaUIPointerInputType::Pointer && !IsWorldSpaceUI(Root))
	{
		UVessaCanvas* Canvas = Root->GetRenderCanvas();
		FVector2D InCanvas;
		if (Canvas && Canvas->ConvertPositionFromViewportToCanvas(FVector2D(Data->PointerPosition.X, Data->PointerPosition.Y), InCanvas))
		{
			// Moves the origin from the canvas corner to the root's centre, where the holder is
			// anchored. On a 1920 by 1080 root the point (960, 540) becomes (0, 0).
			OutPosition = InCanvas - Root->GetSize() * 0.5;
			return true;
		}
	}
	if (!IsValid(Source))
	{
		return false;
	}
	// The source's bottom-right corner: right edge, lower edge in the UI's y-up space.
	const FVector2D Centre = Source->GetLocalSpaceCenter();
	// A source 100 wide and 40 high, centred on its origin, gives the corner (50, -20).
	const FVector Corner(0.0, Centre.X + Source->GetWidth() * 0.5, Centre.Y - Source->GetHeight() * 0.5);
	OutPosition = TransformBetween(Source, Root, Corner);
	return true;
}

void UVessaUITooltipSubsystem::PlaceTooltip(FVessaUITooltipUserState& State)
{
	UVessaWidget* Holder = State.TooltipHolder;
	const UVessaWidget* Root = State.ShownRoot.Get();
	FVector2D Anchor;
	if (!IsValid(Holder) || !IsValid(Root) || !ComputeTooltipPosition(State, Holder, State.ShownSource.Get(), Anchor))
	{
		return;
	}
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	const FVector2D Offset = Settings ? Settings->TooltipOffset : FVector2D(18.0, -22.0);
	const double W = Root->GetWidth();
	const double H = Root->GetHeight();
	const double w = Holder->GetWidth();
	const double h = Holder->GetHeight();
	// Beside the anchor, flipped to the other side when it would leave the root, then kept on it.
	double X = Anchor.X + Offset.X;
	// On a root 1000 wide with anchor 450, offset 18 and a tooltip 200 wide, X is 468 and the
	// right edge 668, beyond 500. Flipped, X is 450 - 18 - 200 = 232.
	if (X + w > W * 0.5)
	{
		X = Anchor.X - Offset.X - w;
	}
	// The inner Max keeps the range valid when the tooltip is wider than the root; it is then
	// pinned to the left edge.
	X = FMath::Clamp(X, -W * 0.5, FMath::Max(W * 0.5 - w, -W * 0.5));
	double Y = Anchor.Y + Offset.Y;
	// Y is the top edge, so the bottom is Y - h. With H 600, anchor -250, offset -22 and h 60, Y
	// is -272 and the bottom -332, below -300. Flipped, Y is -250 + 22 + 60 = -168, which puts the
	// bottom 22 above the anchor.
	if (Y - h < -H * 0.5)
	{
		Y = Anchor.Y - Offset.Y + h;
	}
	// A tooltip taller than the root has both bounds at the top edge, so its beginning stays
	// visible and the overflow goes off the bottom.
	Y = FMath::Clamp(Y, FMath::Min(h - H * 0.5, H * 0.5), H * 0.5);
	Holder->SetAnchoredPosition(FVector2D(X, Y));
}
