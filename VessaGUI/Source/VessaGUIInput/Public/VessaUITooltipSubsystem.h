#pragma once
// UVessaUITooltipSubsystem: one tooltip per user, shown after the pointer has rested on a
// widget with tooltip content for the configured delay, or at once on request. A tooltip is a
// user widget of a class the widget names, or a dark bubble with the widget's tooltip text,
// placed beside the pointer (or beside the widget for navigation) and kept on the root.
#include "CoreMinimal.h"
#include "Core/VessaUIManagerTeardownListener.h"
#include "Event/VessaEventDispatch.h"
#include "Event/VessaPointerEventData.h"
#include "Core/VessaWidget.h"
#include "Subsystems/WorldSubsystem.h"
#include "UserWidget/VessaUserWidget.h"
#include "Visuals/VessaText.h"
#include "UObject/WeakObjectPtr.h"

class UVessaBaseEventData;

// Names the class of a custom tooltip; a widget or one of its components implements it.
class UVessaUITooltipSourceInterface : public UInterface
{
	UINTERFACE_BODY(UVessaUITooltipSourceInterface, VessaGUIInput)
};

class IVessaUITooltipSourceInterface
{
	IINTERFACE_BODY(IVessaUITooltipSourceInterface, UVessaUITooltipSourceInterface)

public:
	VESSA_INTERFACE_OPERATION(GetTooltipWidgetClass)
	virtual UClass* GetTooltipWidgetClass_Implementation() { return nullptr; }
	static UClass* Execute_GetTooltipWidgetClass(const UObject* Object);
};

// A custom tooltip widget told which widget it describes.
class UVessaUITooltipContent : public UInterface
{
	UINTERFACE_BODY(UVessaUITooltipContent, VessaGUIInput)
};

class IVessaUITooltipContent
{
	IINTERFACE_BODY(IVessaUITooltipContent, UVessaUITooltipContent)

public:
	VESSA_INTERFACE_OPERATION(SetTooltipSource, "Source")
	virtual void SetTooltipSource_Implementation(UVessaWidget* Source) { (void)Source; }
	static void Execute_SetTooltipSource(UObject* Object, UVessaWidget* Source);
};

struct FVessaUITooltipUserState
{
	USTRUCT_BODY(FVessaUITooltipUserState, VessaGUIInput)

	TWeakObjectPtr<UVessaPointerEventData> EventData;
	TWeakObjectPtr<UVessaWidget> HoverSource;
	bool bHoverDirty = false;
	TWeakObjectPtr<UVessaWidget> HoveredWidget;
	float HoverTime = 0.f;
	// A press or drag began on the source: nothing shows until the source changes.
	bool bSuppressed = false;
	bool bFromNavigation = false;
	// Every show and hide moves it on; a show step that sees another value stops.
	int64 Generation = 0;
	TWeakObjectPtr<UVessaWidget> ShownSource;
	TWeakObjectPtr<UVessaWidget> ShownRoot;
	UPROPERTY(TooltipHolder)
	TObjectPtr<UVessaWidget> TooltipHolder;
	UPROPERTY(BubbleText)
	TObjectPtr<UVessaText> BubbleText;
	UPROPERTY(CustomTooltip)
	TObjectPtr<UVessaUserWidget> CustomTooltip;
};

class UVessaUITooltipSubsystem : public UTickableWorldSubsystem, public IVessaUIManagerTeardownListener
{
	UCLASS_BODY(UVessaUITooltipSubsystem, UTickableWorldSubsystem, VessaGUIInput)

public:
	UFUNCTION(Get, FUNC_BlueprintCallable | FUNC_Static, "WorldContextObject")
	static UVessaUITooltipSubsystem* Get(const UObject* WorldContextObject);

	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;
	int32 GetTeardownPriority() const override { return 300; }
	void OnUIManagerTeardown(UWorld* World) override;
	void Tick(float DeltaTime) override;

	// Shows the source's tooltip now, without the delay, placed beside the source.
	UFUNCTION(ShowTooltipFor, FUNC_BlueprintCallable, "InSource")
	void ShowTooltipFor(UVessaWidget* InSource);
	UFUNCTION(HideTooltip, FUNC_BlueprintCallable)
	void HideTooltip();
	UFUNCTION(HideTooltipForUser, FUNC_BlueprintCallable, "InUserIndex")
	void HideTooltipForUser(int32 InUserIndex);

	UVessaWidget* FindTooltipHolder(int32 UserIndex) const;
	const FVessaUITooltipUserState* FindUserState(int32 UserIndex) const { return UserStates.Find(UserIndex); }
	static UClass* CallGetTooltipWidgetClass(const UObject* Object);
	// The widget itself or its nearest ancestor with tooltip content.
	static UVessaWidget* FindTooltipSource(UVessaWidget* Widget);
	// The widget the pointer shows tooltips for: a live widget hit inside the entered one (a
	// disabled button in a hovered panel) for pointer input, else the entered widget.
	static UVessaWidget* GetTooltipTarget(const UVessaPointerEventData* EventData);

	void ShowTooltip(int32 UserIndex, UVessaWidget* Source);
	void LayoutBubble(FVessaUITooltipUserState& State);
	void RefreshTooltipTarget(FVessaUITooltipUserState& State);
	// The holder's anchored position on its root; false without a place to put it.
	bool ComputeTooltipPosition(const FVessaUITooltipUserState& State, const UVessaWidget* Tooltip, const UVessaWidget* Source,
		FVector2D& OutPosition) const;

private:
	void HandleInputEvent(UVessaBaseEventData* EventData);
	void HideState(FVessaUITooltipUserState& State);
	void PlaceTooltip(FVessaUITooltipUserState& State);
	static void RemoveTooltipWidgets(FVessaUITooltipUserState& State);
	void TeardownWorldUI();

	UPROPERTY(UserStates, CPF_Transient)
	TMap<int32, FVessaUITooltipUserState> UserStates;
	FDelegateHandle InputEventHandle;
	TWeakObjectPtr<UObject> InputSubsystem;
	bool bTornDown = false;
};
