#include "UISelectable.h"
#include "VessaUITabNavigation.h"
#include "Core/Components/VessaWidgetNavigation.h"
#include "Core/Components/VessaNavigationSearch.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Event/UINavigationInputSelectionHandler.h"
#include "Event/VessaPointerEventData.h"
#include "UISelectableTransition.h"
#include "VessaEventSystem.h"
#include "VessaSelectableStyle.h"
#include "VessaTweenBPLibrary.h"
#include "VessaUIInputHelpers.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"
#include "VessaUINavigationStack.h"
#include "VessaUITooltipSubsystem.h"
#include "Visuals/VessaImage.h"

UUISelectable::UUISelectable() = default;
UUISelectable::~UUISelectable() = default;

// Registration -------------------------------------------------------------------------------------

void UUISelectable::OnRegister()
{
	Super::OnRegister();
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	Widget->SetIsFocusable(true);
	if (!TransitionTarget.IsValid() && TransitionType != EUISelectableTransitionType::Custom && Widget->GetVisual())
	{
		TransitionTarget = Widget->GetVisual();
		CurrentSelectionState = GetSelectionState();
		ApplySelectionState(true);
	}
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(GetWorld()))
	{
		Manager->AddSelectable(this);
	}
}

void UUISelectable::OnUnregister()
{
	UnwatchInputUser();
	bFocusRingShown = false;
	Super::OnUnregister();
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(GetWorld()))
	{
		Manager->RemoveSelectable(this);
	}
}

void UUISelectable::Awake()
{
	Super::Awake();
}

void UUISelectable::OnInteractableChanged(bool Interactable)
{
	Super::OnInteractableChanged(Interactable);
	DeriveAndApply();
}

// State --------------------------------------------------------------------------------------------

bool UUISelectable::IsWidgetUsable() const
{
	const UVessaWidget* Widget = GetWidget();
	return Widget && Widget->GetRenderVisibleInHierarchy() && Widget->GetInteractableInHierarchy();
}

int32 UUISelectable::GetEffectiveUserIndex() const
{
	if (InteractingUserIndex != -1)
	{
		return InteractingUserIndex;
	}
	const UVessaWidget* Widget = GetWidget();
	return Widget ? Widget->GetOwningPlayerIndex() : 0;
}

bool UUISelectable::IsFocusVisibleForUser() const
{
	const UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	return !Services || Services->IsFocusVisible(GetEffectiveUserIndex());
}

EUISelectableSelectionState UUISelectable::GetSelectionState() const
{
	if ((GetWidget() && !IsWidgetUsable()) || !bInteractable)
	{
		return EUISelectableSelectionState::Disabled;
	}
	if (bPressed)
	{
		return EUISelectableSelectionState::Pressed;
	}
	if (bHovered && !bHoveredByNavigation)
	{
		return EUISelectableSelectionState::Hovered;
	}
	if ((bHovered && bHoveredByNavigation) || bSelected)
	{
		return IsFocusVisibleForUser() ? EUISelectableSelectionState::Focused : EUISelectableSelectionState::Normal;
	}
	return EUISelectableSelectionState::Normal;
}

bool UUISelectable::IsInteractable() const
{
	return bInteractable && (!GetWidget() || IsWidgetUsable());
}

void UUISelectable::SetSelectionState(EUISelectableSelectionState NewState)
{
	if (NewState != CurrentSelectionState)
	{
		CurrentSelectionState = NewState;
		ApplySelectionState(false);
	}
}

void UUISelectable::DeriveAndApply()
{
	CurrentSelectionState = GetSelectionState();
	ApplySelectionState(false);
}

bool UUISelectable::UsesFocusedVisuals() const
{
	return Style ? Style->bUseFocusedVisuals : bUseFocusedVisuals;
}

FColor UUISelectable::ColorOfState(EUISelectableSelectionState State) const
{
	const bool bStyle = Style != nullptr;
	switch (State)
	{
	case EUISelectableSelectionState::Hovered: return bStyle ? Style->HoveredColor : HoveredColor;
	case EUISelectableSelectionState::Pressed: return bStyle ? Style->PressedColor : PressedColor;
	case EUISelectableSelectionState::Disabled: return bStyle ? Style->DisabledColor : DisabledColor;
	case EUISelectableSelectionState::Focused:
		if (UsesFocusedVisuals())
		{
			return bStyle ? Style->FocusedColor : FocusedColor;
		}
		return bStyle ? Style->HoveredColor : HoveredColor;
	default: return bStyle ? Style->NormalColor : NormalColor;
	}
}

FVessaUIImageBrush UUISelectable::BrushOfState(EUISelectableSelectionState State) const
{
	const bool bStyle = Style != nullptr;
	switch (State)
	{
	case EUISelectableSelectionState::Hovered: return bStyle ? Style->HoveredImageBrush : HoveredImageBrush;
	case EUISelectableSelectionState::Pressed: return bStyle ? Style->PressedImageBrush : PressedImageBrush;
	case EUISelectableSelectionState::Disabled: return bStyle ? Style->DisabledImageBrush : DisabledImageBrush;
	case EUISelectableSelectionState::Focused: return GetFocusedStateBrush();
	default: return bStyle ? Style->NormalImageBrush : NormalImageBrush;
	}
}

FVessaUIImageBrush UUISelectable::GetFocusedStateBrush() const
{
	// Without focused visuals a focused selectable looks hovered.
	const bool bStyle = Style != nullptr;
	if (UsesFocusedVisuals())
	{
		return bStyle ? Style->FocusedImageBrush : FocusedImageBrush;
	}
	return bStyle ? Style->HoveredImageBrush : HoveredImageBrush;
}

void UUISelectable::StopTransitionTween()
{
	if (TransitionTweener && UVessaTweenBPLibrary::IsTweening(this, TransitionTweener))
	{
		UVessaTweenBPLibrary::KillIfIsTweening(this, TransitionTweener, false);
	}
}

void UUISelectable::ApplySelectionState(bool bInstant)
{
	const EUISelectableSelectionState State = CurrentSelectionState;
	if (!bInstant && State != LastAppliedSelectionState)
	{
		USoundBase* Sound = nullptr;
		if (State == EUISelectableSelectionState::Hovered)
		{
			Sound = Style ? Style->HoveredSound.Get() : HoveredSound.Get();
		}
		else if (State == EUISelectableSelectionState::Pressed)
		{
			Sound = Style ? Style->PressedSound.Get() : PressedSound.Get();
		}
		if (Sound)
		{
			VessaUI::PlayUISound(GetWidget(), Sound);
		}
	}
	LastAppliedSelectionState = State;
	const bool bApplyInstant = bInstant || !(IsStarted() && IsEnabled());
	OnSelectionStateChanged.Broadcast(State, bApplyInstant);
	const float Duration = Style ? Style->AnimationDuration : AnimDuration;
	UVessaVisual* Target = TransitionTarget.Get();
	if (TransitionType != EUISelectableTransitionType::Custom && !IsValid(Target))
	{
		return;
	}
	switch (TransitionType)
	{
	case EUISelectableTransitionType::Color:
	{
		const FColor Color = ColorOfState(State);
		StopTransitionTween();
		if (Duration > 0.f && !bApplyInstant)
		{
			// The getter reads whatever visual is the target when the tween asks.
			const TWeakObjectPtr<UUISelectable> WeakThis(this);
			FVessaTweenColorGetterFunction Getter = FVessaTweenColorGetterFunction::CreateLambda([WeakThis, Color]() {
				const UUISelectable* Self = WeakThis.Get();
				const UVessaVisual* Current = Self ? Self->TransitionTarget.Get() : nullptr;
				return Current ? Current->GetColor() : Color;
			});
			FVessaTweenColorSetterFunction Setter = FVessaTweenColorSetterFunction::CreateUObject(Target, &UVessaVisual::SetColor);
			TransitionTweener = UVessaTweenBPLibrary::ColorTo(Target, Getter, Setter, Color, Duration);
			if (TransitionTweener)
			{
				UVessaWidget::SetWidgetTweenerAffectByGamePauseAndTimeDilation(GetWidget(), TransitionTweener);
				return;
			}
		}
		Target->SetColor(Color);
		return;
	}
	case EUISelectableTransitionType::ImageBrush:
	{
		UVessaImage* Image = Cast<UVessaImage>(Target);
		if (!Image)
		{
			return;
		}
		const FVessaUIImageBrush Brush = BrushOfState(State);
		StopTransitionTween();
		if (IsValid(Brush.ResourceObject.Get()))
		{
			Image->SetBrush(Brush);
			return;
		}
		if (Duration > 0.f && !bApplyInstant)
		{
			const TWeakObjectPtr<UVessaImage> WeakImage(Image);
			const FColor Tint = Brush.TintColor;
			FVessaTweenColorGetterFunction Getter = FVessaTweenColorGetterFunction::CreateLambda([WeakImage, Tint]() {
				const UVessaImage* Current = WeakImage.Get();
				return Current ? Current->GetBrush().TintColor : Tint;
			});
			FVessaTweenColorSetterFunction Setter = FVessaTweenColorSetterFunction::CreateUObject(Image, &UVessaImage::SetBrushTintColor);
			TransitionTweener = UVessaTweenBPLibrary::ColorTo(Image, Getter, Setter, Tint, Duration);
			if (TransitionTweener)
			{
				UVessaWidget::SetWidgetTweenerAffectByGamePauseAndTimeDilation(GetWidget(), TransitionTweener);
				return;
			}
		}
		Image->SetBrushTintColor(Brush.TintColor);
		return;
	}
	case EUISelectableTransitionType::Custom:
	{
		UUISelectableTransition* Transition = CustomTransition.Get();
		if (!IsValid(Transition))
		{
			return;
		}
		switch (State)
		{
		case EUISelectableSelectionState::Hovered: Transition->OnHovered(bApplyInstant); break;
		case EUISelectableSelectionState::Pressed: Transition->OnPressed(bApplyInstant); break;
		case EUISelectableSelectionState::Disabled: Transition->OnDisabled(bApplyInstant); break;
		case EUISelectableSelectionState::Focused:
			if (UsesFocusedVisuals())
			{
				Transition->OnFocused(bApplyInstant);
			}
			else
			{
				Transition->OnHovered(bApplyInstant);
			}
			break;
		default: Transition->OnNormal(bApplyInstant); break;
		}
		return;
	}
	default: return;
	}
}

// Setters ------------------------------------------------------------------------------------------

void UUISelectable::SetStyle(UVessaSelectableStyle* Value)
{
	if (Style != Value)
	{
		Style = Value;
		ApplySelectionState(false);
	}
}

void UUISelectable::SetTransitionTarget(UVessaVisual* Value)
{
	if (TransitionTarget.Get() != Value)
	{
		TransitionTarget = Value;
		ApplySelectionState(false);
	}
}

void UUISelectable::SetCustomTransition(UUISelectableTransition* Value)
{
	CustomTransition = Value;
}

#define VESSA_SELECTABLE_STATE_SETTER(Name, StateName, Extra) \
	void UUISelectable::Set##Name##Color(FColor Value) \
	{ \
		Name##Color = Value; \
		if (CurrentSelectionState == EUISelectableSelectionState::StateName || (Extra)) \
		{ \
			ApplySelectionState(false); \
		} \
	} \
	void UUISelectable::Set##Name##ImageBrush(const FVessaUIImageBrush& Value) \
	{ \
		Name##ImageBrush = Value; \
		if (CurrentSelectionState == EUISelectableSelectionState::StateName) \
		{ \
			ApplySelectionState(false); \
		} \
	}

VESSA_SELECTABLE_STATE_SETTER(Normal, Normal, false)
VESSA_SELECTABLE_STATE_SETTER(Hovered, Hovered, CurrentSelectionState == EUISelectableSelectionState::Focused && !UsesFocusedVisuals())
VESSA_SELECTABLE_STATE_SETTER(Pressed, Pressed, false)
VESSA_SELECTABLE_STATE_SETTER(Disabled, Disabled, false)
VESSA_SELECTABLE_STATE_SETTER(Focused, Focused, false)
#undef VESSA_SELECTABLE_STATE_SETTER

void UUISelectable::SetUseFocusedVisuals(bool Value)
{
	bUseFocusedVisuals = Value;
	if (CurrentSelectionState == EUISelectableSelectionState::Focused)
	{
		ApplySelectionState(false);
	}
}

void UUISelectable::SetInteractable(bool Value)
{
	if (bInteractable == Value)
	{
		return;
	}
	bInteractable = Value;
	if (!Value)
	{
		PressingPointers.Reset();
		bPressed = false;
		bSelected = false;
		UnwatchInputUser();
		HideFocusRing();
	}
	DeriveAndApply();
}

void UUISelectable::SetUseFocusRing(bool Value)
{
	if (bUseFocusRing == Value)
	{
		return;
	}
	bUseFocusRing = Value;
	if (!Value)
	{
		HideFocusRing();
	}
	else if (IsFocused() && IsFocusVisibleForUser())
	{
		ShowFocusRing();
	}
}

// Focus ring and the watched user --------------------------------------------------------------------

void UUISelectable::ShowFocusRing()
{
	if (!bUseFocusRing)
	{
		return;
	}
	if (!FocusRingHandler.IsValid())
	{
		FocusRingHandler = UUINavigationInputSelectionHandler::GetForWidget(GetWidget());
	}
	if (UUINavigationInputSelectionHandler* Handler = FocusRingHandler.Get())
	{
		Handler->SelectWidget(GetWidget());
		bFocusRingShown = true;
	}
}

void UUISelectable::HideFocusRing()
{
	if (bFocusRingShown)
	{
		if (UUINavigationInputSelectionHandler* Handler = FocusRingHandler.Get())
		{
			Handler->SelectWidget(nullptr);
		}
	}
	bFocusRingShown = false;
}

UUISelectable* UUISelectable::FindFocusSuccessor(UVessaWidget*& OutFocused) const
{
	OutFocused = nullptr;
	const UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	UVessaWidget* Focused = Services ? Services->GetFocusedWidget(GetEffectiveUserIndex()) : nullptr;
	if (!IsValid(Focused) || Focused == GetWidget())
	{
		return nullptr;
	}
	OutFocused = Focused;
	return GetSelectableOfWidget(Focused);
}

void UUISelectable::WatchInputUser()
{
	const UVessaUIInputSubsystem* Subsystem = UVessaUIInputSubsystem::Get(this);
	UVessaUIInputUser* User = Subsystem ? Subsystem->FindInputUser(GetEffectiveUserIndex()) : nullptr;
	if (User && User == WatchedInputUser.Get() && WatchedInputUserHandle.IsValid())
	{
		return;
	}
	UnwatchInputUser();
	if (User)
	{
		WatchedInputUser = User;
		WatchedInputUserHandle = User->NativeFocusVisibleChangedEvent.AddUObject(this, &ThisClass::OnInputUserFocusVisibilityChanged);
	}
}

void UUISelectable::UnwatchInputUser()
{
	if (UVessaUIInputUser* User = WatchedInputUser.Get(); User && WatchedInputUserHandle.IsValid())
	{
		User->NativeFocusVisibleChangedEvent.Remove(WatchedInputUserHandle);
	}
	WatchedInputUser.Reset();
	WatchedInputUserHandle.Reset();
}

void UUISelectable::OnInputUserFocusVisibilityChanged(bool bVisible)
{
	if (!IsFocused())
	{
		UnwatchInputUser();
		return;
	}
	DeriveAndApply();
	if (bVisible)
	{
		ShowFocusRing();
	}
	else
	{
		HideFocusRing();
	}
}

// Handlers -------------------------------------------------------------------------------------------

bool UUISelectable::OnPointerEnter_Implementation(UVessaPointerEventData* EventData)
{
	bHovered = true;
	if (IsValid(EventData) && EventData->InputType == EVessaUIPointerInputType::Navigation)
	{
		bHoveredByNavigation = true;
		InteractingUserIndex = EventData->UserIndex;
		WatchInputUser();
		DeriveAndApply();
		if (IsFocusVisibleForUser())
		{
			ShowFocusRing();
		}
	}
	else
	{
		bHoveredByNavigation = false;
		DeriveAndApply();
	}
	return AllowEventBubbleUp;
}

bool UUISelectable::OnPointerExit_Implementation(UVessaPointerEventData* EventData)
{
	(void)EventData;
	bHovered = false;
	bHoveredByNavigation = false;
	DeriveAndApply();
	if (IsFocused())
	{
		return AllowEventBubbleUp;
	}
	UnwatchInputUser();
	if (bFocusRingShown)
	{
		// The ring stays for a next focused widget that draws its own ring: it takes the ring
		// over. Only one that draws none leaves it to be hidden here.
		UVessaWidget* Focused = nullptr;
		const UUISelectable* Next = FindFocusSuccessor(Focused);
		if (Next && !Next->bUseFocusRing)
		{
			HideFocusRing();
		}
	}
	bFocusRingShown = false;
	return AllowEventBubbleUp;
}

bool UUISelectable::OnPointerDown_Implementation(UVessaPointerEventData* EventData)
{
	if (!IsWidgetUsable() || !bInteractable)
	{
		return AllowEventBubbleUp;
	}
	const bool bLive = IsValid(EventData);
	PressingPointers.Add({bLive ? EventData->UserIndex : -1, bLive ? EventData->PointerID : -1});
	bPressed = true;
	DeriveAndApply();
	if (UVessaEventSystem* System = UVessaEventSystem::GetVessaEventSystemInstance(this, bLive ? EventData->UserIndex : 0))
	{
		System->SetSelectWidget(GetWidget(), EventData);
	}
	return AllowEventBubbleUp;
}

bool UUISelectable::OnPointerUp_Implementation(UVessaPointerEventData* EventData)
{
	const bool bLive = IsValid(EventData);
	PressingPointers.Remove({bLive ? EventData->UserIndex : -1, bLive ? EventData->PointerID : -1});
	bPressed = PressingPointers.Num() > 0;
	DeriveAndApply();
	return AllowEventBubbleUp;
}

bool UUISelectable::OnPointerSelect_Implementation(UVessaBaseEventData* EventData)
{
	if (!IsWidgetUsable() || !bInteractable)
	{
		return AllowEventBubbleUp;
	}
	bSelected = true;
	if (const UVessaPointerEventData* Pointer = Cast<UVessaPointerEventData>(EventData))
	{
		InteractingUserIndex = Pointer->UserIndex;
	}
	WatchInputUser();
	DeriveAndApply();
	if (IsFocusVisibleForUser())
	{
		ShowFocusRing();
	}
	else
	{
		HideFocusRing();
	}
	return AllowEventBubbleUp;
}

bool UUISelectable::OnPointerDeselect_Implementation(UVessaBaseEventData* EventData)
{
	(void)EventData;
	bSelected = false;
	if (bHoveredByNavigation)
	{
		bHovered = false;
		bHoveredByNavigation = false;
	}
	DeriveAndApply();
	if (IsFocused())
	{
		return AllowEventBubbleUp;
	}
	UnwatchInputUser();
	if (bFocusRingShown)
	{
		// A ring that the next focused widget will show through the same highlight is left in
		// place, so it glides over instead of fading out and back in.
		UVessaWidget* Focused = nullptr;
		const UUISelectable* Next = FindFocusSuccessor(Focused);
		const UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
		const bool bHandedOver = Next && Next->IsInteractable() && Next->bUseFocusRing && Services
			&& Services->IsFocusVisible(GetEffectiveUserIndex()) && UUINavigationInputSelectionHandler::FindForWidget(Focused) == FocusRingHandler.Get()
			&& FocusRingHandler.IsValid();
		if (bHandedOver)
		{
			bFocusRingShown = false;
		}
		else
		{
			HideFocusRing();
		}
	}
	return AllowEventBubbleUp;
}

// Button filter and click predicates --------------------------------------------------------------------

namespace
{
bool IsUserOnTouch(const UObject* Context, int32 UserIndex)
{
	const UVessaUIInputSubsystem* Subsystem = UVessaUIInputSubsystem::Get(Context);
	if (!Subsystem)
	{
		return false;
	}
	UVessaEventSystem* System = UVessaEventSystem::GetVessaEventSystemInstance(const_cast<UObject*>(Context), UserIndex);
	const UVessaUIInputUser* User = System ? System->GetInputUser() : nullptr;
	return User && User->GetCurrentInputDevice() == EVessaUIInputDevice::Touch;
}
}

bool UUISelectable::IsPointerButtonAccepted(const UVessaPointerEventData* EventData) const
{
	if (!EventData || EventData->InputType == EVessaUIPointerInputType::Navigation || IsUserOnTouch(this, EventData->UserIndex))
	{
		return true;
	}
	const int32 Button = static_cast<int32>(EventData->MouseButtonType);
	return Button <= 31 && (AcceptedMouseButtons & (1 << Button)) != 0;
}

bool UUISelectable::ShouldActivateOnClick(const UVessaPointerEventData* EventData) const
{
	const bool bDragging = EventData && EventData->bIsDragging;
	if (EventData && EventData->InputType == EVessaUIPointerInputType::Navigation)
	{
		return PressMethod == EVessaUIPressMethod::DownAndUp;
	}
	const int32 User = EventData ? EventData->UserIndex : GetEffectiveUserIndex();
	if (GetWorld() && IsUserOnTouch(this, User))
	{
		return TouchMethod == EVessaUITouchMethod::DownAndUp || (TouchMethod == EVessaUITouchMethod::PreciseTap && !bDragging);
	}
	return ClickMethod == EVessaUIClickMethod::DownAndUp || (ClickMethod == EVessaUIClickMethod::PreciseClick && !bDragging);
}

bool UUISelectable::ShouldActivateOnDown(const UVessaPointerEventData* EventData) const
{
	if (EventData && EventData->InputType == EVessaUIPointerInputType::Navigation)
	{
		return PressMethod == EVessaUIPressMethod::ButtonPress;
	}
	const int32 User = EventData ? EventData->UserIndex : GetEffectiveUserIndex();
	if (GetWorld() && IsUserOnTouch(this, User))
	{
		return TouchMethod == EVessaUITouchMethod::Down;
	}
	return ClickMethod == EVessaUIClickMethod::MouseDown;
}

bool UUISelectable::ShouldActivateOnUp(const UVessaPointerEventData* EventData) const
{
	if (EventData && EventData->InputType == EVessaUIPointerInputType::Navigation)
	{
		return PressMethod == EVessaUIPressMethod::ButtonRelease;
	}
	const int32 User = EventData ? EventData->UserIndex : GetEffectiveUserIndex();
	if (GetWorld() && IsUserOnTouch(this, User))
	{
		return false;
	}
	return ClickMethod == EVessaUIClickMethod::MouseUp;
}

void UUISelectable::PlayClickFeedback(const UVessaPointerEventData* EventData) const
{
	const UVessaWidget* Widget = GetWidget();
	USoundBase* Sound = Style ? Style->ClickedSound.Get() : ClickedSound.Get();
	if (Sound)
	{
		VessaUI::PlayUISound(Widget, Sound);
	}
	UForceFeedbackEffect* Effect = Style ? Style->ClickedForceFeedback.Get() : nullptr;
	UWorld* World = Widget ? Widget->GetWorld() : nullptr;
	if (!IsValid(Effect) || !IsValid(World) || !World->IsGameWorld())
	{
		return;
	}
	const int32 User = EventData ? EventData->UserIndex : Widget->GetOwningPlayerIndex();
	if (APlayerController* Controller = UGameplayStatics::GetPlayerController(World, User))
	{
		Controller->ClientPlayForceFeedback(Effect);
	}
}

// Navigation -------------------------------------------------------------------------------------------

bool UUISelectable::CanNavigateHere_Implementation() const
{
	const UVessaWidget* Widget = GetWidget();
	return IsValid(Widget) && Widget->GetIsFocusable() && IsWidgetUsable() && bInteractable && bCanNavigateHere;
}

bool UUISelectable::OnNavigate_Implementation(EVessaUINavigationDirection Direction, TScriptInterface<IVessaNavigationInterface>& Result)
{
	if (Direction == EVessaUINavigationDirection::None)
	{
		return false;
	}
	UVessaUIBehaviour* Found = FindSelectable(Direction);
	if (Found == this)
	{
		Found = nullptr;
	}
	Result = TScriptInterface<IVessaNavigationInterface>();
	if (Found)
	{
		if (IVessaNavigationInterface* Native = Cast<IVessaNavigationInterface>(Found))
		{
			Result.SetObject(Found);
			Result.SetInterface(Native);
		}
		else if (Found->GetClass()->ImplementsInterface(UVessaNavigationInterface::StaticClass()))
		{
			Result.SetObject(Found);
		}
	}
	return true;
}

EUISelectableNavigationMode UUISelectable::GetNavigationMode(EVessaUINavigationDirection Direction) const
{
	switch (Direction)
	{
	case EVessaUINavigationDirection::Left: return NavigationLeft;
	case EVessaUINavigationDirection::Right: return NavigationRight;
	case EVessaUINavigationDirection::Up: return NavigationUp;
	case EVessaUINavigationDirection::Down: return NavigationDown;
	case EVessaUINavigationDirection::Next: return NavigationNext;
	case EVessaUINavigationDirection::Prev: return NavigationPrev;
	default: return EUISelectableNavigationMode::None;
	}
}

UUISelectable* UUISelectable::GetNavigationExplicit(EVessaUINavigationDirection Direction) const
{
	switch (Direction)
	{
	case EVessaUINavigationDirection::Left: return NavigationLeftSpecific.Get();
	case EVessaUINavigationDirection::Right: return NavigationRightSpecific.Get();
	case EVessaUINavigationDirection::Up: return NavigationUpSpecific.Get();
	case EVessaUINavigationDirection::Down: return NavigationDownSpecific.Get();
	case EVessaUINavigationDirection::Next: return NavigationNextSpecific.Get();
	case EVessaUINavigationDirection::Prev: return NavigationPrevSpecific.Get();
	default: return nullptr;
	}
}

UUISelectable* UUISelectable::FollowExplicitNavigation(UUISelectable* Start, EVessaUINavigationDirection Direction)
{
	TSet<UUISelectable*> Visited;
	for (UUISelectable* Current = Start; IsValid(Current);)
	{
		if (IVessaNavigationInterface::Execute_CanNavigateHere(Current))
		{
			return Current;
		}
		if (Visited.Contains(Current))
		{
			return nullptr;
		}
		Visited.Add(Current);
		if (Current->GetNavigationMode(Direction) != EUISelectableNavigationMode::Explicit)
		{
			return nullptr;
		}
		Current = Current->GetNavigationExplicit(Direction);
	}
	return nullptr;
}

UVessaUIBehaviour* UUISelectable::FindSelectableInternal(FVector Direction, UVessaWidget* Root, bool bRestrictToRootCanvas)
{
	if (Direction.SizeSquared() > 1e-8)
	{
		Direction.Normalize();
	}
	UVessaWidget* Widget = GetWidget();
	if (bRestrictToRootCanvas && IsValid(Widget))
	{
		const UVessaCanvas* Canvas = Widget->GetRenderCanvas();
		const UVessaCanvas* RootCanvas = Canvas ? Widget->GetRootCanvas() : nullptr;
		if (!RootCanvas)
		{
			return nullptr;
		}
		if (Widget->IsScreenSpaceOverlayUI() || Widget->IsRenderTargetUI())
		{
			Root = RootCanvas->GetWidget();
		}
	}
	if (const UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(this); Stack && IsValid(Widget))
	{
		if (UVessaWidget* Confined = Stack->GetNavigationRoot(Widget, -1))
		{
			Root = Confined;
		}
	}
	UVessaWidget* Restrict = IsValid(Widget) ? Widget->GetRestrictNavigationAreaWidget() : nullptr;
	return VessaNavigation::FindNavigationTargetInDirection(this, Direction, Root, Restrict, 0);
}

UUISelectable* UUISelectable::FindSelectable(const FVector& Direction, UVessaWidget* Root)
{
	return Cast<UUISelectable>(FindSelectableInternal(Direction, Root, false));
}

UUISelectable* UUISelectable::FindSelectable(const FVector& Direction)
{
	return Cast<UUISelectable>(FindSelectableInternal(Direction, nullptr, true));
}

UVessaUIBehaviour* UUISelectable::FindSelectable(EVessaUINavigationDirection Direction)
{
	const bool bTab = Direction == EVessaUINavigationDirection::Next || Direction == EVessaUINavigationDirection::Prev;
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	if (bTab && Settings && Settings->TabOrder == EVessaUITabOrder::Hierarchy)
	{
		return FindSelectableByTabOrder(Direction);
	}
	UVessaWidget* Widget = GetWidget();
	// The widget's own navigation rules for the direction go before the selectable's modes.
	if (UVessaWidgetNavigation* Rules = IsValid(Widget) ? Widget->GetNavigation() : nullptr; IsValid(Rules) && Rules->HasRuleFor(Direction))
	{
		TScriptInterface<IVessaNavigationInterface> Answer;
		IVessaNavigationInterface::Execute_OnNavigate(Rules, Direction, Answer);
		UVessaUIBehaviour* Target = Cast<UVessaUIBehaviour>(Answer.GetObject());
		return Target ? Target : this;
	}
	if (!IsValid(Widget) || Direction == EVessaUINavigationDirection::None)
	{
		return nullptr;
	}
	switch (GetNavigationMode(Direction))
	{
	case EUISelectableNavigationMode::Explicit: return FollowExplicitNavigation(GetNavigationExplicit(Direction), Direction);
	case EUISelectableNavigationMode::Auto: break;
	default: return nullptr;
	}
	auto Lookup = [&](EVessaUINavigationDirection Axis) -> UVessaUIBehaviour* {
		return FindSelectableInternal(VessaNavigation::GetDirectionVector(Widget, Axis), nullptr, true);
	};
	if (Direction == EVessaUINavigationDirection::Next || Direction == EVessaUINavigationDirection::Prev)
	{
		const bool bNext = Direction == EVessaUINavigationDirection::Next;
		UVessaUIBehaviour* Found = Lookup(bNext ? EVessaUINavigationDirection::Right : EVessaUINavigationDirection::Left);
		if (!Found || Found == this)
		{
			Found = Lookup(bNext ? EVessaUINavigationDirection::Down : EVessaUINavigationDirection::Up);
		}
		return Found;
	}
	return Lookup(Direction);
}

UVessaUIBehaviour* UUISelectable::FindSelectableByTabOrder(EVessaUINavigationDirection Direction)
{
	UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget))
	{
		return nullptr;
	}
	const UVessaWidgetNavigation* Rules = Cast<UVessaWidgetNavigation>(VessaNavigation::FindNavigationComponent(Widget));
	const bool bHasRule = Rules && Rules->HasRuleFor(Direction);
	if (!bHasRule && GetNavigationMode(Direction) == EUISelectableNavigationMode::None)
	{
		return nullptr;
	}
	// The tab order is a user's: the one interacting with this selectable, else one whose
	// focus is here, else the widget's owner.
	const UVessaUIInputServices* Services = UVessaUIInputServices::Get(Widget);
	int32 User = -1;
	if (InteractingUserIndex >= 0 && Services && Services->IsFocusedWidget(Widget, InteractingUserIndex))
	{
		User = InteractingUserIndex;
	}
	if (User < 0 && Services)
	{
		TArray<int32> Users;
		Services->GetUserIndices(Users);
		for (const int32 Candidate : Users)
		{
			if (Services->GetFocusedWidget(Candidate) == Widget)
			{
				User = Candidate;
				break;
			}
		}
	}
	if (User < 0)
	{
		User = Widget->GetOwningPlayerIndex();
	}
	const FVessaTabNavigationResult Found = VessaTabNavigation::ResolveTabNavigation(Widget, User, Widget,
		Direction == EVessaUINavigationDirection::Prev, false);
	return Found.NavigationComponent ? Found.NavigationComponent : this;
}

UUISelectable* UUISelectable::FindSelectableOnLeft()
{
	return Cast<UUISelectable>(FindSelectable(EVessaUINavigationDirection::Left));
}
UUISelectable* UUISelectable::FindSelectableOnRight()
{
	return Cast<UUISelectable>(FindSelectable(EVessaUINavigationDirection::Right));
}
UUISelectable* UUISelectable::FindSelectableOnUp()
{
	return Cast<UUISelectable>(FindSelectable(EVessaUINavigationDirection::Up));
}
UUISelectable* UUISelectable::FindSelectableOnDown()
{
	return Cast<UUISelectable>(FindSelectable(EVessaUINavigationDirection::Down));
}
UUISelectable* UUISelectable::FindSelectableOnNext()
{
	return Cast<UUISelectable>(FindSelectable(EVessaUINavigationDirection::Next));
}
UUISelectable* UUISelectable::FindSelectableOnPrev()
{
	return Cast<UUISelectable>(FindSelectable(EVessaUINavigationDirection::Prev));
}

UUISelectable* UUISelectable::GetSelectableOfWidget(const UVessaWidget* Widget)
{
	return IsValid(Widget) ? Widget->GetComponent<UUISelectable>() : nullptr;
}

UUISelectable* UUISelectable::FindFirstSelectable(UObject* WorldContextObject, UVessaWidget* Root)
{
	const UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(WorldContextObject ? WorldContextObject->GetWorld() : nullptr);
	if (!Manager)
	{
		return nullptr;
	}
	auto UnderRoot = [Root](const UUISelectable* Selectable) {
		const UVessaWidget* Widget = Selectable->GetWidget();
		return !Root || (Widget && (Widget == Root || Widget->IsChildOf(Root)));
	};
	// A tooltip on screen is no place to start: its selectables are left out everywhere.
	TArray<const UVessaWidget*> Tooltips;
	if (const UVessaUITooltipSubsystem* TooltipService = UVessaUITooltipSubsystem::Get(WorldContextObject))
	{
		TArray<int32> Users;
		if (const UVessaUIInputServices* Services = UVessaUIInputServices::Get(WorldContextObject))
		{
			Services->GetUserIndices(Users);
		}
		for (const int32 User : Users)
		{
			if (const UVessaWidget* Holder = TooltipService->FindTooltipHolder(User); IsValid(Holder))
			{
				Tooltips.AddUnique(Holder);
			}
		}
	}
	auto Excluded = [&Tooltips](const UUISelectable* Selectable) {
		const UVessaWidget* Widget = Selectable->GetWidget();
		for (const UVessaWidget* Tooltip : Tooltips)
		{
			if (Widget && (Widget == Tooltip || Widget->IsChildOf(Tooltip)))
			{
				return true;
			}
		}
		return false;
	};
	UUISelectable* Current = nullptr;
	for (const TWeakObjectPtr<UVessaUIBehaviour>& Entry : Manager->GetAllSelectableArray())
	{
		UUISelectable* Candidate = Cast<UUISelectable>(Entry.Get());
		if (IsValid(Candidate) && IVessaNavigationInterface::Execute_CanNavigateHere(Candidate) && UnderRoot(Candidate) && !Excluded(Candidate))
		{
			Current = Candidate;
			break;
		}
	}
	if (!Current)
	{
		return nullptr;
	}
	// Walk towards the start of the reading order: left, else up.
	TSet<UUISelectable*> Visited;
	Visited.Add(Current);
	for (;;)
	{
		UVessaWidget* Widget = Current->GetWidget();
		if (!IsValid(Widget))
		{
			return Current;
		}
		UUISelectable* Next = Current->FindSelectable(-Widget->GetRightVector());
		if (Next == Current)
		{
			Next = Current->FindSelectable(Widget->GetUpVector());
		}
		if (!IsValid(Next) || Next == Current || Visited.Contains(Next) || !UnderRoot(Next) || Excluded(Next))
		{
			return Current;
		}
		Visited.Add(Next);
		Current = Next;
	}
}
