/*
 * Keeps the raw input facts of a widget (hovered, pressed, selected, and by which user) apart from
 * the single state derived from them. GetSelectionState works that state out,
 * CurrentSelectionState stores it and ApplySelectionState shows it with the colour or brush of the
 * state. The settings come in parallel sets, one colour and one brush per state, and one mode and
 * one explicit target per navigation direction, so an addition to one set needs its partner in the
 * other. Links to visuals, transitions and other selectables are weak and can turn null at any
 * time.
 */
#pragma once
// UUISelectable: the component that makes a widget interactive. It turns the pointer, select
// and navigation events its widget receives into one of five states, shows the state on its
// transition target (a tint, an image brush or a script transition), plays the state sounds,
// shows the focus ring while focus is visible, and answers the navigation questions: which
// selectable lies in a direction, which comes first under a root. Every control builds on it.
#include "CoreMinimal.h"
#include "Containers/Set.h"
#include "Core/VessaUIBehaviour.h"
#include "Event/VessaNavigationInterface.h"
#include "Event/VessaPointerDownUpInterface.h"
#include "Event/VessaPointerEnterExitInterface.h"
#include "Event/VessaPointerSelectDeselectInterface.h"
#include "Geometry/VessaUIImageBrush.h"
#include "Sound/SoundBase.h"
#include "VessaTweener.h"

// The class below uses these names only through pointers, so a declaration is enough at this
// point. The transition, style and visual headers follow after the class.
class UUISelectableTransition;
class UUINavigationInputSelectionHandler;
class UVessaSelectableStyle;
class UVessaTweener;
class UVessaUIInputUser;
class UVessaVisual;

// A selectable shows exactly one of these states even when several facts hold, for instance while
// it is both hovered and pressed. Click, touch and press have an enum each, so the moment of
// activation is set separately for each kind of input.
UENUM(EUISelectableSelectionState, uint8, VessaGUIInput, Normal, Hovered, Pressed, Disabled, Focused)
UENUM(EUISelectableTransitionType, uint8, VessaGUIInput, None, Color, ImageBrush, Custom)
UENUM(EUISelectableNavigationMode, uint8, VessaGUIInput, None, Auto, Explicit)
UENUM(EVessaUIClickMethod, uint8, VessaGUIInput, DownAndUp, MouseDown, MouseUp, PreciseClick)
UENUM(EVessaUITouchMethod, uint8, VessaGUIInput, DownAndUp, Down, PreciseTap)
UENUM(EVessaUIPressMethod, uint8, VessaGUIInput, DownAndUp, ButtonPress, ButtonRelease)

class UUISelectable : public UVessaUIBehaviour,
					  public IVessaPointerEnterExitInterface,
					  public IVessaPointerDownUpInterface,
					  public IVessaPointerSelectDeselectInterface,
					  public IVessaNavigationInterface
{
	UCLASS_BODY(UUISelectable, UVessaUIBehaviour, VessaGUIInput)
	IMPLEMENTS_INTERFACE(IVessaPointerEnterExitInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDownUpInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerSelectDeselectInterface)
	IMPLEMENTS_INTERFACE(IVessaNavigationInterface)

public:
	DECLARE_MULTICAST_DELEGATE_TwoParams(FSelectionStateChanged, EUISelectableSelectionState, bool);

	UUISelectable();
	~UUISelectable() override;

	void OnRegister() override;
	void OnUnregister() override;
	void Awake() override;
	void OnInteractableChanged(bool Interactable) override;

	// Navigation lookups, in slot order.
	virtual UUISelectable* FindSelectable(const FVector& Direction, UVessaWidget* Root);
	// Three virtual overloads share this name. A control that overrides just one of them hides the
	// other two for calls made through its own type, unless it adds a using-declaration.
	virtual UUISelectable* FindSelectable(const FVector& Direction);
	// Returns the wider UVessaUIBehaviour, unlike the vector overloads, so a caller that needs a
	// UUISelectable has to cast and handle a failed cast.
	virtual UVessaUIBehaviour* FindSelectable(EVessaUINavigationDirection Direction);
	// Each direction has its own virtual, so a control can replace the answer for one direction
	// and inherit the other five.
	virtual UUISelectable* FindSelectableOnLeft();
	virtual UUISelectable* FindSelectableOnRight();
	virtual UUISelectable* FindSelectableOnUp();
	virtual UUISelectable* FindSelectableOnDown();
	virtual UUISelectable* FindSelectableOnNext();
	virtual UUISelectable* FindSelectableOnPrev();

	// Interfaces.
	bool OnPointerExit_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerEnter_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerUp_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDown_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDeselect_Implementation(UVessaBaseEventData* EventData) override;
	bool OnPointerSelect_Implementation(UVessaBaseEventData* EventData) override;
	// The answer has two parts: the bool is the return value, and the target comes back through
	// Result, which the caller must supply.
	bool OnNavigate_Implementation(EVessaUINavigationDirection Direction, TScriptInterface<IVessaNavigationInterface>& Result) override;
	bool CanNavigateHere_Implementation() const override;

	// State.
	UFUNCTION(GetCurrentSelectionState, FUNC_BlueprintCallable)
	EUISelectableSelectionState GetCurrentSelectionState() const { return CurrentSelectionState; }
	// The state derived now; neither stored nor shown.
	UFUNCTION(GetSelectionState, FUNC_BlueprintCallable)
	EUISelectableSelectionState GetSelectionState() const;
	UFUNCTION(SetSelectionState, FUNC_BlueprintCallable, "NewState")
	void SetSelectionState(EUISelectableSelectionState NewState);
	// A hover counts as focus only when navigation caused it. A mouse hover has bHovered true and
	// bHoveredByNavigation false, which gives false; with both true the result is true. bSelected
	// is enough alone. Testing bHovered too means that a bHoveredByNavigation left set after the
	// hover has ended does not count.
	UFUNCTION(IsFocused, FUNC_BlueprintCallable)
	bool IsFocused() const { return bSelected || (bHovered && bHoveredByNavigation); }
	UFUNCTION(IsInteractable, FUNC_BlueprintCallable)
	bool IsInteractable() const;
	// Reads the raw flag, not the state. IsPressed and IsHovered can both be true at once, while
	// GetCurrentSelectionState gives one value.
	bool IsPressed() const { return bPressed; }
	bool IsHovered() const { return bHovered; }
	bool IsFocusRingShown() const { return bFocusRingShown; }
	// Returns -1 as long as no user has been recorded, so check it before using it as an index.
	int32 GetInteractingUserIndex() const { return InteractingUserIndex; }
	// Shows the current state; instant applies set the visuals at once and play no sound.
	void ApplySelectionState(bool bInstant);

	// Settings.
	UFUNCTION(GetStyle, FUNC_BlueprintCallable)
	UVessaSelectableStyle* GetStyle() const { return Style; }
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "Value")
	void SetStyle(UVessaSelectableStyle* Value);
	// Null when no target was set or when the visual has since been destroyed; callers must check.
	UFUNCTION(GetTransitionTarget, FUNC_BlueprintCallable)
	UVessaVisual* GetTransitionTarget() const { return TransitionTarget.Get(); }
	UFUNCTION(SetTransitionTarget, FUNC_BlueprintCallable, "Value")
	void SetTransitionTarget(UVessaVisual* Value);
	EUISelectableTransitionType GetTransitionType() const { return TransitionType; }
	// Only stores the type. The widget keeps its present look until the state is applied again, so
	// call ApplySelectionState if the change has to show at once.
	void SetTransitionType(EUISelectableTransitionType Value) { TransitionType = Value; }
	void SetCustomTransition(UUISelectableTransition* Value);
	UFUNCTION(GetNormalColor, FUNC_BlueprintCallable)
	FColor GetNormalColor() const { return NormalColor; }
	UFUNCTION(SetNormalColor, FUNC_BlueprintCallable, "Value")
	void SetNormalColor(FColor Value);
	// The brush getters return copies. Editing the returned brush leaves the selectable unchanged;
	// pass it back through the setter.
	UFUNCTION(GetNormalImageBrush, FUNC_BlueprintCallable)
	FVessaUIImageBrush GetNormalImageBrush() const { return NormalImageBrush; }
	UFUNCTION(SetNormalImageBrush, FUNC_BlueprintCallable, "Value")
	void SetNormalImageBrush(const FVessaUIImageBrush& Value);
	UFUNCTION(GetHoveredColor, FUNC_BlueprintCallable)
	FColor GetHoveredColor() const { return HoveredColor; }
	UFUNCTION(SetHoveredColor, FUNC_BlueprintCallable, "Value")
	void SetHoveredColor(FColor Value);
	UFUNCTION(GetHoveredImageBrush, FUNC_BlueprintCallable)
	FVessaUIImageBrush GetHoveredImageBrush() const { return HoveredImageBrush; }
	UFUNCTION(SetHoveredImageBrush, FUNC_BlueprintCallable, "Value")
	void SetHoveredImageBrush(const FVessaUIImageBrush& Value);
	UFUNCTION(GetPressedColor, FUNC_BlueprintCallable)
	FColor GetPressedColor() const { return PressedColor; }
	UFUNCTION(SetPressedColor, FUNC_BlueprintCallable, "Value")
	void SetPressedColor(FColor Value);
	UFUNCTION(GetPressedImageBrush, FUNC_BlueprintCallable)
	FVessaUIImageBrush GetPressedImageBrush() const { return PressedImageBrush; }
	UFUNCTION(SetPressedImageBrush, FUNC_BlueprintCallable, "Value")
	void SetPressedImageBrush(const FVessaUIImageBrush& Value);
	UFUNCTION(GetDisabledColor, FUNC_BlueprintCallable)
	FColor GetDisabledColor() const { return DisabledColor; }
	UFUNCTION(SetDisabledColor, FUNC_BlueprintCallable, "Value")
	void SetDisabledColor(FColor Value);
	UFUNCTION(GetDisabledImageBrush, FUNC_BlueprintCallable)
	FVessaUIImageBrush GetDisabledImageBrush() const { return DisabledImageBrush; }
	UFUNCTION(SetDisabledImageBrush, FUNC_BlueprintCallable, "Value")
	void SetDisabledImageBrush(const FVessaUIImageBrush& Value);
	UFUNCTION(GetFocusedColor, FUNC_BlueprintCallable)
	FColor GetFocusedColor() const { return FocusedColor; }
	UFUNCTION(SetFocusedColor, FUNC_BlueprintCallable, "Value")
	void SetFocusedColor(FColor Value);
	UFUNCTION(GetFocusedImageBrush, FUNC_BlueprintCallable)
	FVessaUIImageBrush GetFocusedImageBrush() const { return FocusedImageBrush; }
	UFUNCTION(SetFocusedImageBrush, FUNC_BlueprintCallable, "Value")
	void SetFocusedImageBrush(const FVessaUIImageBrush& Value);
	UFUNCTION(GetUseFocusedVisuals, FUNC_BlueprintCallable)
	bool GetUseFocusedVisuals() const { return bUseFocusedVisuals; }
	UFUNCTION(SetUseFocusedVisuals, FUNC_BlueprintCallable, "Value")
	void SetUseFocusedVisuals(bool Value);
	// Returns this component's own setting and nothing about the widget. IsInteractable is a
	// separate question, so do not swap one for the other.
	UFUNCTION(GetInteractable, FUNC_BlueprintCallable)
	bool GetInteractable() const { return bInteractable; }
	UFUNCTION(SetInteractable, FUNC_BlueprintCallable, "Value")
	void SetInteractable(bool Value);
	UFUNCTION(GetAnimDuration, FUNC_BlueprintCallable)
	float GetAnimDuration() const { return AnimDuration; }
	// Keeps the duration at zero or above: -0.5 is stored as 0 and 0.2 stays 0.2. NaN also becomes
	// 0, because the comparison is false for it; writing the test as Value < 0 would let NaN
	// through.
	UFUNCTION(SetAnimDuration, FUNC_BlueprintCallable, "Value")
	void SetAnimDuration(float Value) { AnimDuration = Value > 0.f ? Value : 0.f; }
	UFUNCTION(GetHoveredSound, FUNC_BlueprintCallable)
	USoundBase* GetHoveredSound() const { return HoveredSound; }
	// Stores the sound without playing it. Null is accepted and leaves the state without a sound
	// of its own here.
	UFUNCTION(SetHoveredSound, FUNC_BlueprintCallable, "Value")
	void SetHoveredSound(USoundBase* Value) { HoveredSound = Value; }
	UFUNCTION(GetPressedSound, FUNC_BlueprintCallable)
	USoundBase* GetPressedSound() const { return PressedSound; }
	UFUNCTION(SetPressedSound, FUNC_BlueprintCallable, "Value")
	void SetPressedSound(USoundBase* Value) { PressedSound = Value; }
	UFUNCTION(GetClickedSound, FUNC_BlueprintCallable)
	USoundBase* GetClickedSound() const { return ClickedSound; }
	UFUNCTION(SetClickedSound, FUNC_BlueprintCallable, "Value")
	void SetClickedSound(USoundBase* Value) { ClickedSound = Value; }
	UFUNCTION(GetClickMethod, FUNC_BlueprintCallable)
	EVessaUIClickMethod GetClickMethod() const { return ClickMethod; }
	UFUNCTION(SetClickMethod, FUNC_BlueprintCallable, "Value")
	void SetClickMethod(EVessaUIClickMethod Value) { ClickMethod = Value; }
	UFUNCTION(GetTouchMethod, FUNC_BlueprintCallable)
	EVessaUITouchMethod GetTouchMethod() const { return TouchMethod; }
	UFUNCTION(SetTouchMethod, FUNC_BlueprintCallable, "Value")
	void SetTouchMethod(EVessaUITouchMethod Value) { TouchMethod = Value; }
	UFUNCTION(GetPressMethod, FUNC_BlueprintCallable)
	EVessaUIPressMethod GetPressMethod() const { return PressMethod; }
	UFUNCTION(SetPressMethod, FUNC_BlueprintCallable, "Value")
	void SetPressMethod(EVessaUIPressMethod Value) { PressMethod = Value; }
	UFUNCTION(GetAcceptedMouseButtons, FUNC_BlueprintCallable)
	int32 GetAcceptedMouseButtons() const { return AcceptedMouseButtons; }
	UFUNCTION(SetAcceptedMouseButtons, FUNC_BlueprintCallable, "Value")
	void SetAcceptedMouseButtons(int32 Value) { AcceptedMouseButtons = Value; }
	// Reads the stored flag alone. CanNavigateHere_Implementation is the overridable answer given
	// through the navigation interface.
	UFUNCTION(GetCanNavigateHere, FUNC_BlueprintCallable)
	bool GetCanNavigateHere() const { return bCanNavigateHere; }
	UFUNCTION(SetCanNavigateHere, FUNC_BlueprintCallable, "Value")
	void SetCanNavigateHere(bool Value) { bCanNavigateHere = Value; }
	UFUNCTION(GetUseFocusRing, FUNC_BlueprintCallable)
	bool GetUseFocusRing() const { return bUseFocusRing; }
	UFUNCTION(SetUseFocusRing, FUNC_BlueprintCallable, "Value")
	void SetUseFocusRing(bool Value);
	UFUNCTION(GetNavigationLeft, FUNC_BlueprintCallable)
	EUISelectableNavigationMode GetNavigationLeft() const { return NavigationLeft; }
	// Mode and explicit target are independent. To send left to selectable B, set the mode to
	// Explicit and also pass B to SetNavigationLeftExplicit; neither call does the work of the
	// other. The same holds for the other five directions.
	UFUNCTION(SetNavigationLeft, FUNC_BlueprintCallable, "Value")
	void SetNavigationLeft(EUISelectableNavigationMode Value) { NavigationLeft = Value; }
	// Returns the stored target whatever the mode is, and null once that selectable has been
	// destroyed.
	UFUNCTION(GetNavigationLeftExplicit, FUNC_BlueprintCallable)
	UUISelectable* GetNavigationLeftExplicit() const { return NavigationLeftSpecific.Get(); }
	UFUNCTION(SetNavigationLeftExplicit, FUNC_BlueprintCallable, "Value")
	void SetNavigationLeftExplicit(UUISelectable* Value) { NavigationLeftSpecific = Value; }
	UFUNCTION(GetNavigationRight, FUNC_BlueprintCallable)
	EUISelectableNavigationMode GetNavigationRight() const { return NavigationRight; }
	UFUNCTION(SetNavigationRight, FUNC_BlueprintCallable, "Value")
	void SetNavigationRight(EUISelectableNavigationMode Value) { NavigationRight = Value; }
	UFUNCTION(GetNavigationRightExplicit, FUNC_BlueprintCallable)
	UUISelectable* GetNavigationRightExplicit() const { return NavigationRightSpecific.Get(); }
	UFUNCTION(SetNavigationRightExplicit, FUNC_BlueprintCallable, "Value")
	void SetNavigationRightExplicit(UUISelectable* Value) { NavigationRightSpecific = Value; }
	UFUNCTION(GetNavigationUp, FUNC_BlueprintCallable)
	EUISelectableNavigationMode GetNavigationUp() const { return NavigationUp; }
	UFUNCTION(SetNavigationUp, FUNC_BlueprintCallable, "Value")
	void SetNavigationUp(EUISelectableNavigationMode Value) { NavigationUp = Value; }
	UFUNCTION(GetNavigationUpExplicit, FUNC_BlueprintCallable)
	UUISelectable* GetNavigationUpExplicit() const { return NavigationUpSpecific.Get(); }
	UFUNCTION(SetNavigationUpExplicit, FUNC_BlueprintCallable, "Value")
	void SetNavigationUpExplicit(UUISelectable* Value) { NavigationUpSpecific = Value; }
	UFUNCTION(GetNavigationDown, FUNC_BlueprintCallable)
	EUISelectableNavigationMode GetNavigationDown() const { return NavigationDown; }
	UFUNCTION(SetNavigationDown, FUNC_BlueprintCallable, "Value")
	void SetNavigationDown(EUISelectableNavigationMode Value) { NavigationDown = Value; }
	UFUNCTION(GetNavigationDownExplicit, FUNC_BlueprintCallable)
	UUISelectable* GetNavigationDownExplicit() const { return NavigationDownSpecific.Get(); }
	UFUNCTION(SetNavigationDownExplicit, FUNC_BlueprintCallable, "Value")
	void SetNavigationDownExplicit(UUISelectable* Value) { NavigationDownSpecific = Value; }
	UFUNCTION(GetNavigationNext, FUNC_BlueprintCallable)
	EUISelectableNavigationMode GetNavigationNext() const { return NavigationNext; }
	UFUNCTION(SetNavigationNext, FUNC_BlueprintCallable, "Value")
	void SetNavigationNext(EUISelectableNavigationMode Value) { NavigationNext = Value; }
	UFUNCTION(GetNavigationNextExplicit, FUNC_BlueprintCallable)
	UUISelectable* GetNavigationNextExplicit() const { return NavigationNextSpecific.Get(); }
	UFUNCTION(SetNavigationNextExplicit, FUNC_BlueprintCallable, "Value")
	void SetNavigationNextExplicit(UUISelectable* Value) { NavigationNextSpecific = Value; }
	UFUNCTION(GetNavigationPrev, FUNC_BlueprintCallable)
	EUISelectableNavigationMode GetNavigationPrev() const { return NavigationPrev; }
	UFUNCTION(SetNavigationPrev, FUNC_BlueprintCallable, "Value")
	void SetNavigationPrev(EUISelectableNavigationMode Value) { NavigationPrev = Value; }
	UFUNCTION(GetNavigationPrevExplicit, FUNC_BlueprintCallable)
	UUISelectable* GetNavigationPrevExplicit() const { return NavigationPrevSpecific.Get(); }
	UFUNCTION(SetNavigationPrevExplicit, FUNC_BlueprintCallable, "Value")
	void SetNavigationPrevExplicit(UUISelectable* Value) { NavigationPrevSpecific = Value; }

	// Native services of the controls and the navigation.
	bool IsPointerButtonAccepted(const UVessaPointerEventData* EventData) const;
	// There is one question for each event on which a control can activate: click, down and up.
	// Asking the one that fits the event being handled keeps the choice of method here and out of
	// the controls.
	bool ShouldActivateOnClick(const UVessaPointerEventData* EventData) const;
	bool ShouldActivateOnDown(const UVessaPointerEventData* EventData) const;
	bool ShouldActivateOnUp(const UVessaPointerEventData* EventData) const;
	// The clicked sound and force feedback of an activation.
	void PlayClickFeedback(const UVessaPointerEventData* EventData = nullptr) const;
	void ShowFocusRing();
	void HideFocusRing();
	void UnwatchInputUser();
	// The setters store explicit targets unchecked, so links can form a loop: A may have B on its
	// right while B has A on its right. A walk along them must be prepared to meet the same
	// selectable again.
	static UUISelectable* FollowExplicitNavigation(UUISelectable* Start, EVessaUINavigationDirection Direction);
	// Being static, it has no component from which to reach the world, hence the context object.
	static UUISelectable* FindFirstSelectable(UObject* WorldContextObject, UVessaWidget* Root);
	static UUISelectable* GetSelectableOfWidget(const UVessaWidget* Widget);
	// Goes together with GetNavigationExplicit: this gives the mode for a direction, the other
	// gives the target, which matters when the mode is Explicit.
	EUISelectableNavigationMode GetNavigationMode(EVessaUINavigationDirection Direction) const;
	UUISelectable* GetNavigationExplicit(EVessaUINavigationDirection Direction) const;

	// Has no UPROPERTY, so only native code can bind to it and bindings are not saved. A listener
	// bound by raw pointer must unbind before it is destroyed.
	FSelectionStateChanged OnSelectionStateChanged;

	UPROPERTY(AllowEventBubbleUp, CPF_Edit)
	bool AllowEventBubbleUp = false;

protected:
	// Derived controls can reach this and the fields below directly, but such a write bypasses the
	// setter and whatever the setter does beyond storing. Prefer the setters at run time.
	UPROPERTY(bInteractable, CPF_Edit)
	bool bInteractable = true;
	// A strong reflected reference, so the garbage collector keeps the style alive while this
	// component uses it.
	UPROPERTY(Style, CPF_Edit)
	TObjectPtr<UVessaSelectableStyle> Style;
	// Weak, because the visual has its own lifetime: this component must not keep a destroyed one
	// in memory.
	UPROPERTY(TransitionTarget, CPF_Edit)
	TWeakObjectPtr<UVessaVisual> TransitionTarget;
	UPROPERTY(TransitionType, CPF_Edit)
	EUISelectableTransitionType TransitionType = EUISelectableTransitionType::Color;
	// The component does not keep the transition alive; something else has to hold it. If it is
	// destroyed this reads null while TransitionType can still say Custom, so both need testing.
	UPROPERTY(CustomTransition, CPF_Edit)
	TWeakObjectPtr<UUISelectableTransition> CustomTransition;
	// Run-time state that is not saved. The UPROPERTY is still needed: without it the garbage
	// collector would not see this reference to the tweener.
	UPROPERTY(TransitionTweener, CPF_Transient)
	TObjectPtr<UVessaTweener> TransitionTweener;
	UPROPERTY(NormalColor, CPF_Edit)
	FColor NormalColor = FColor(255, 255, 255, 255);
	UPROPERTY(HoveredColor, CPF_Edit)
	FColor HoveredColor = FColor(200, 200, 200, 255);
	UPROPERTY(PressedColor, CPF_Edit)
	FColor PressedColor = FColor(150, 150, 150, 255);
	// Has the same grey as PressedColor; by default only the alpha tells the two apart, 128 of 255
	// being about half opaque.
	UPROPERTY(DisabledColor, CPF_Edit)
	FColor DisabledColor = FColor(150, 150, 150, 128);
	// Starts false although FocusedColor has a default of its own, so setting the focused colour
	// or brush does not switch this on.
	UPROPERTY(bUseFocusedVisuals, CPF_Edit)
	bool bUseFocusedVisuals = false;
	UPROPERTY(FocusedColor, CPF_Edit)
	FColor FocusedColor = FColor(220, 220, 255, 255);
	UPROPERTY(NormalImageBrush, CPF_Edit)
	FVessaUIImageBrush NormalImageBrush;
	UPROPERTY(HoveredImageBrush, CPF_Edit)
	FVessaUIImageBrush HoveredImageBrush;
	UPROPERTY(PressedImageBrush, CPF_Edit)
	FVessaUIImageBrush PressedImageBrush;
	UPROPERTY(DisabledImageBrush, CPF_Edit)
	FVessaUIImageBrush DisabledImageBrush;
	UPROPERTY(FocusedImageBrush, CPF_Edit)
	FVessaUIImageBrush FocusedImageBrush;
	// The one property here that registers its accessors, which gives property writes a way
	// through the clamp in SetAnimDuration. Code in derived classes that assigns the field
	// directly skips that clamp.
	UPROPERTY(AnimDuration, CPF_Edit, &ThisClass::GetAnimDuration, &ThisClass::SetAnimDuration)
	float AnimDuration = 0.2f;
	UPROPERTY(HoveredSound, CPF_Edit)
	TObjectPtr<USoundBase> HoveredSound;
	UPROPERTY(PressedSound, CPF_Edit)
	TObjectPtr<USoundBase> PressedSound;
	UPROPERTY(ClickedSound, CPF_Edit)
	TObjectPtr<USoundBase> ClickedSound;
	UPROPERTY(ClickMethod, CPF_Edit)
	EVessaUIClickMethod ClickMethod = EVessaUIClickMethod::DownAndUp;
	UPROPERTY(TouchMethod, CPF_Edit)
	EVessaUITouchMethod TouchMethod = EVessaUITouchMethod::DownAndUp;
	UPROPERTY(PressMethod, CPF_Edit)
	EVessaUIPressMethod PressMethod = EVessaUIPressMethod::DownAndUp;
	UPROPERTY(AcceptedMouseButtons, CPF_Edit)
	int32 AcceptedMouseButtons = -1;
	UPROPERTY(bCanNavigateHere, CPF_Edit)
	bool bCanNavigateHere = true;
	UPROPERTY(bUseFocusRing, CPF_Edit)
	bool bUseFocusRing = true;
	// All six modes start as Auto and the explicit targets start null, so a new selectable needs
	// no navigation setup.
	UPROPERTY(NavigationLeft, CPF_Edit)
	EUISelectableNavigationMode NavigationLeft = EUISelectableNavigationMode::Auto;
	UPROPERTY(NavigationRight, CPF_Edit)
	EUISelectableNavigationMode NavigationRight = EUISelectableNavigationMode::Auto;
	UPROPERTY(NavigationUp, CPF_Edit)
	EUISelectableNavigationMode NavigationUp = EUISelectableNavigationMode::Auto;
	UPROPERTY(NavigationDown, CPF_Edit)
	EUISelectableNavigationMode NavigationDown = EUISelectableNavigationMode::Auto;
	UPROPERTY(NavigationNext, CPF_Edit)
	EUISelectableNavigationMode NavigationNext = EUISelectableNavigationMode::Auto;
	UPROPERTY(NavigationPrev, CPF_Edit)
	EUISelectableNavigationMode NavigationPrev = EUISelectableNavigationMode::Auto;
	// Weak, since neighbours often point at each other and a link must not hold on to a removed
	// selectable. Read it through Get and test for null.
	UPROPERTY(NavigationLeftSpecific, CPF_Edit)
	TWeakObjectPtr<UUISelectable> NavigationLeftSpecific;
	UPROPERTY(NavigationRightSpecific, CPF_Edit)
	TWeakObjectPtr<UUISelectable> NavigationRightSpecific;
	UPROPERTY(NavigationUpSpecific, CPF_Edit)
	TWeakObjectPtr<UUISelectable> NavigationUpSpecific;
	UPROPERTY(NavigationDownSpecific, CPF_Edit)
	TWeakObjectPtr<UUISelectable> NavigationDownSpecific;
	UPROPERTY(NavigationNextSpecific, CPF_Edit)
	TWeakObjectPtr<UUISelectable> NavigationNextSpecific;
	UPROPERTY(NavigationPrevSpecific, CPF_Edit)
	TWeakObjectPtr<UUISelectable> NavigationPrevSpecific;

private:
	// Identifies one pointer of one user. Both numbers are needed: pointer 0 of user 0 and pointer
	// 0 of user 1 are different entries, which the pointer number alone would merge.
	struct FPressingPointer
	{
		int32 UserIndex = -1;
		int32 PointerID = -1;
		// TSet needs this together with GetTypeHash. A field added to the struct has to be
		// compared here, or pointers that differ only in that field would count as one.
		friend bool operator==(const FPressingPointer& A, const FPressingPointer& B) { return A.UserIndex == B.UserIndex && A.PointerID == B.PointerID; }
		// Must use no field that operator== ignores, since equal keys have to hash alike.
		// HashCombineFast is meant for hashes that stay within the running process, so do not save
		// the result.
		friend uint32 GetTypeHash(const FPressingPointer& P) { return HashCombineFast(GetTypeHash(P.UserIndex), GetTypeHash(P.PointerID)); }
	};

	void DeriveAndApply();
	bool IsWidgetUsable() const;
	bool IsFocusVisibleForUser() const;
	int32 GetEffectiveUserIndex() const;
	void WatchInputUser();
	// Receives only the flag; which user it concerns has to come from WatchedInputUser.
	void OnInputUserFocusVisibilityChanged(bool bVisible);
	// Direction is passed by value, so changes to it inside do not reach the caller.
	UVessaUIBehaviour* FindSelectableInternal(FVector Direction, UVessaWidget* Root, bool bRestrictToRootCanvas);
	// The selectable of the user's focused widget when focus has moved to another widget.
	UUISelectable* FindFocusSuccessor(UVessaWidget*& OutFocused) const;
	UVessaUIBehaviour* FindSelectableByTabOrder(EVessaUINavigationDirection Direction);
	// Together with BrushOfState this maps a state to its look, so a new state needs an answer in
	// both.
	FColor ColorOfState(EUISelectableSelectionState State) const;
	FVessaUIImageBrush BrushOfState(EUISelectableSelectionState State) const;
	FVessaUIImageBrush GetFocusedStateBrush() const;
	bool UsesFocusedVisuals() const;
	void StopTransitionTween();

	EUISelectableSelectionState CurrentSelectionState = EUISelectableSelectionState::Normal;
	// Held apart from CurrentSelectionState so that a state already stored can be told from one
	// already shown. For example, Hovered here in the field above and Normal in this one means the
	// hover has yet to be shown.
	EUISelectableSelectionState LastAppliedSelectionState = EUISelectableSelectionState::Normal;
	// A plain fact, not a state: setting it does not update CurrentSelectionState. After a change
	// to any of these input flags the state must be derived and applied again.
	bool bHovered = false;
	bool bPressed = false;
	// Records who is pressing, which bPressed alone cannot tell. With two fingers down and one
	// lifted, one entry remains. Adding the same pointer twice leaves a single entry.
	TSet<FPressingPointer> PressingPointers;
	// Has meaning only together with bHovered, as IsFocused reads it.
	bool bHoveredByNavigation = false;
	bool bSelected = false;
	TWeakObjectPtr<UUINavigationInputSelectionHandler> FocusRingHandler;
	// -1 stands for no recorded user.
	int32 InteractingUserIndex = -1;
	TWeakObjectPtr<UVessaUIInputUser> WatchedInputUser;
	// Belongs to WatchedInputUser: removing the binding takes both the object and this handle, so
	// set and clear the two together. Overwriting the handle while still bound would lose the
	// means to unbind.
	FDelegateHandle WatchedInputUserHandle;
	// Separate from IsFocused, because a selectable can have focus without its ring being shown.
	bool bFocusRingShown = false;
};

// The reflected members above name these classes; every file that sees this one sees them whole.
#include "Core/VessaVisual.h"
#include "UISelectableTransition.h"
#include "VessaSelectableStyle.h"
