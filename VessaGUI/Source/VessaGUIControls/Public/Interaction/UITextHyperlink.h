#pragma once
// UUITextHyperlink: makes the link tags of a rich text visual live. A click on a link clicks it
// in the visual (which raises the visual's link event), the link under the pointer or pressed
// takes a colour, and each link can get an invisible focus stop with a button, so that keys and
// gamepads reach links too. The links, their tags and their hit tests are the visual's; this
// component only drives them, and at most one link carries its colour at a time.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Event/VessaPointerClickInterface.h"
#include "Event/VessaPointerDownUpInterface.h"
#include "Event/VessaPointerEnterExitInterface.h"
#include "UObject/WeakObjectPtr.h"

class UVessaText;
class UVessaWidget;

class UUITextHyperlink : public UVessaUIBehaviour,
						 public IVessaPointerClickInterface,
						 public IVessaPointerEnterExitInterface,
						 public IVessaPointerDownUpInterface
{
	UCLASS_BODY(UUITextHyperlink, UVessaUIBehaviour, VessaGUIControls)
	IMPLEMENTS_INTERFACE(IVessaPointerClickInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerEnterExitInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDownUpInterface)

public:
	UUITextHyperlink();

	void OnUnregister() override;
	void OnEnable() override;
	void Tick(float DeltaTime) override;
	void OnDisable() override;

	bool OnPointerClick_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerEnter_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerExit_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDown_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerUp_Implementation(UVessaPointerEventData* EventData) override;

	// TextVisual when live, else the owning widget's visual when it is a text, else none.
	UFUNCTION(GetTextVisual, FUNC_BlueprintCallable)
	UVessaText* GetTextVisual() const;
	UFUNCTION(SetTextVisual, FUNC_BlueprintCallable, "Value")
	void SetTextVisual(UVessaText* Value);
	UFUNCTION(GetUseHoverColor, FUNC_BlueprintCallable)
	bool GetUseHoverColor() const { return bUseHoverColor; }
	UFUNCTION(SetUseHoverColor, FUNC_BlueprintCallable, "Value")
	void SetUseHoverColor(bool Value);
	UFUNCTION(GetHoverColor, FUNC_BlueprintCallable)
	FColor GetHoverColor() const { return HoverColor; }
	UFUNCTION(SetHoverColor, FUNC_BlueprintCallable, "Value")
	void SetHoverColor(FColor Value);
	UFUNCTION(GetUsePressedColor, FUNC_BlueprintCallable)
	bool GetUsePressedColor() const { return bUsePressedColor; }
	UFUNCTION(SetUsePressedColor, FUNC_BlueprintCallable, "Value")
	void SetUsePressedColor(bool Value);
	UFUNCTION(GetPressedColor, FUNC_BlueprintCallable)
	FColor GetPressedColor() const { return PressedColor; }
	UFUNCTION(SetPressedColor, FUNC_BlueprintCallable, "Value")
	void SetPressedColor(FColor Value);
	UFUNCTION(GetLinksAreFocusStops, FUNC_BlueprintCallable)
	bool GetLinksAreFocusStops() const { return bLinksAreFocusStops; }
	UFUNCTION(SetLinksAreFocusStops, FUNC_BlueprintCallable, "Value")
	void SetLinksAreFocusStops(bool Value);
	// The live focus stop of a link tag; none when the tag has none.
	UFUNCTION(GetLinkStop, FUNC_BlueprintCallable, "InTagIndex")
	UVessaWidget* GetLinkStop(int32 InTagIndex) const;

	int32 GetHoveredLinkIndex() const { return HoveredIndex; }
	int32 GetPressedLinkIndex() const { return PressedIndex; }

	UPROPERTY(TextVisual, CPF_Edit)
	TObjectPtr<UVessaText> TextVisual;
	UPROPERTY(bAllowEventBubbleUpWhenNoLinkHit, CPF_Edit)
	bool bAllowEventBubbleUpWhenNoLinkHit = true;
	UPROPERTY(bUseHoverColor, CPF_Edit)
	bool bUseHoverColor = false;
	UPROPERTY(HoverColor, CPF_Edit)
	FColor HoverColor = FColor(96, 168, 255, 255);
	UPROPERTY(bUsePressedColor, CPF_Edit)
	bool bUsePressedColor = false;
	UPROPERTY(PressedColor, CPF_Edit)
	FColor PressedColor = FColor(48, 112, 208, 255);
	UPROPERTY(bLinksAreFocusStops, CPF_Edit)
	bool bLinksAreFocusStops = true;
	UPROPERTY(LinkStops, CPF_Transient)
	TArray<TObjectPtr<UVessaWidget>> LinkStops;

private:
	// Stops exist while links are focus stops, in a game world, on a live widget.
	bool WantsLinkStops() const;
	void UpdateTickNeed();
	void RefreshLinkColours();
	// Reads the hovering pointer's place, the layout it was tested against and the link under it.
	void ReadHover();
	int32 LinkAt(const FVector& WorldPoint) const;
	void RebuildLinkStops();
	void DestroyLinkStops();
	void ClickLinkOfStop(UVessaWidget* Stop);

	TWeakObjectPtr<UVessaPointerEventData> HoverEvent;
	FVector HoverWorldPoint = FVector::ZeroVector;
	int32 HoverLayoutSerial = -1;
	int32 HoveredIndex = -1;
	int32 PressedIndex = -1;
	int32 ColouredIndex = -1;
	TWeakObjectPtr<UVessaText> ColouredVisual;
	// The tag index of each entry of LinkStops.
	TArray<int32> LinkStopTagIndices;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Visuals/VessaText.h"
