#pragma once
// UUIDropdown: a selectable that shows the current option in a caption and opens an option list
// on click. The list's rows are made from an item template (one duplicate per option), placed on
// a chosen or automatically picked side, faded in and out and handed to the popup layer, which
// closes it on outside clicks, back and Tab. UUIDropdownItemComponent sits on the template and on
// every row: it shows the option and reports its row's selection to the dropdown.
//
// Listeners may call back into the dropdown at any point; every show and hide takes a new
// OpenSerial and every row rebuild a new RebuildSerial, and work begun under an older one stops
// when it sees that the serial moved on.
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Event/VessaPointerClickInterface.h"
#include "Event/VessaUIEventDelegate.h"
#include "Geometry/VessaUIImageBrush.h"
#include "Library/VessaFocusSnapshot.h"
#include "Templates/Function.h"
#include "UISelectable.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"

class UUIDropdownItemComponent;
class UUIToggle;
class UVessaImage;
class UVessaText;
class UVessaTweener;
class UVessaWidget;

UENUM(EUIDropdownVerticalPosition, uint8, VessaGUIControls, Bottom, Middle, Top, Automatic)
UENUM(EUIDropdownHorizontalPosition, uint8, VessaGUIControls, Left, Center, Right, Automatic)

struct FUIDropdownOptionData
{
	USTRUCT_BODY(FUIDropdownOptionData, VessaGUIControls)

	UPROPERTY(Text, CPF_Edit | CPF_BlueprintVisible)
	FText Text;
	UPROPERTY(ImageBrush, CPF_Edit | CPF_BlueprintVisible)
	FVessaUIImageBrush ImageBrush;
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FUIDropdownValueChangedEvent, int32, Value);
DECLARE_DYNAMIC_DELEGATE_ThreeParams(FUIDropdownComponentDynamicDelegate_SetItemCustomData, int32, InItemIndex, UUIDropdownItemComponent*, InItemScript,
	UVessaWidget*, InItemWidget);
DECLARE_DYNAMIC_DELEGATE(FUIDropdownItem_OnSelect);

class UUIDropdown : public UUISelectable, public IVessaPointerClickInterface
{
	UCLASS_BODY(UUIDropdown, UUISelectable, VessaGUIControls)
	IMPLEMENTS_INTERFACE(IVessaPointerClickInterface)

public:
	using FItemCustomDataFunction = TDelegate<void(int32, UUIDropdownItemComponent*, UVessaWidget*)>;

	UUIDropdown();

	void Awake() override;
	void OnDisable() override;
	void OnDestroy() override;

	bool OnPointerClick_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDeselect_Implementation(UVessaBaseEventData* EventData) override;

	UFUNCTION(Show, FUNC_BlueprintCallable)
	void Show();
	// Closes the list with the fade.
	UFUNCTION(Hide, FUNC_BlueprintCallable)
	void Hide() { HideList(true); }

	UFUNCTION(SetValue, FUNC_BlueprintCallable, "InValue")
	void SetValue(int32 InValue);
	UFUNCTION(SetValueWithoutNotify, FUNC_BlueprintCallable, "InValue")
	void SetValueWithoutNotify(int32 InValue);
	UFUNCTION(GetValue, FUNC_BlueprintCallable)
	int32 GetValue() const { return Value; }
	// An empty option for an index outside the options.
	UFUNCTION(GetCurrentOption, FUNC_BlueprintCallable)
	FUIDropdownOptionData GetCurrentOption() const { return GetOption(Value); }
	UFUNCTION(GetOption, FUNC_BlueprintCallable, "index")
	FUIDropdownOptionData GetOption(int32 index) const;
	UFUNCTION(GetOptions, FUNC_BlueprintCallable)
	TArray<FUIDropdownOptionData> GetOptions() const { return Options; }
	UFUNCTION(SetOptions, FUNC_BlueprintCallable, "InOptions")
	void SetOptions(const TArray<FUIDropdownOptionData>& InOptions);
	UFUNCTION(AddOptions, FUNC_BlueprintCallable, "InOptions")
	void AddOptions(const TArray<FUIDropdownOptionData>& InOptions);
	UFUNCTION(SetListRoot, FUNC_BlueprintCallable, "InValue")
	void SetListRoot(UVessaWidget* InValue);
	UFUNCTION(GetListRoot, FUNC_BlueprintCallable)
	UVessaWidget* GetListRoot() const { return ListRoot.Get(); }
	UFUNCTION(SetItemTemplate, FUNC_BlueprintCallable, "InValue")
	void SetItemTemplate(UUIDropdownItemComponent* InValue);
	UFUNCTION(GetItemTemplate, FUNC_BlueprintCallable)
	UUIDropdownItemComponent* GetItemTemplate() const { return ItemTemplate.Get(); }
	UFUNCTION(SetCaptionText, FUNC_BlueprintCallable, "InValue")
	void SetCaptionText(UVessaText* InValue);
	UFUNCTION(GetCaptionText, FUNC_BlueprintCallable)
	UVessaText* GetCaptionText() const { return CaptionText.Get(); }
	void SetCaptionImage(UVessaImage* InValue);
	UFUNCTION(GetCaptionImage, FUNC_BlueprintCallable)
	UVessaImage* GetCaptionImage() const { return CaptionImage.Get(); }
	UFUNCTION(MarkRecreateList, FUNC_BlueprintCallable)
	void MarkRecreateList() { bListDirty = true; }
	UFUNCTION(SetMaxHeight, FUNC_BlueprintCallable, "InValue")
	void SetMaxHeight(float InValue);
	UFUNCTION(GetMaxHeight, FUNC_BlueprintCallable)
	float GetMaxHeight() const { return MaxHeight; }
	UFUNCTION(SetUseInteractionBlock, FUNC_BlueprintCallable, "InValue")
	void SetUseInteractionBlock(bool InValue);
	UFUNCTION(GetUseInteractionBlock, FUNC_BlueprintCallable)
	bool GetUseInteractionBlock() const { return bUseInteractionBlock; }
	UFUNCTION(SetTabCommitsHighlightedRow, FUNC_BlueprintCallable, "InValue")
	void SetTabCommitsHighlightedRow(bool InValue) { bTabCommitsHighlightedRow = InValue; }
	UFUNCTION(GetTabCommitsHighlightedRow, FUNC_BlueprintCallable)
	bool GetTabCommitsHighlightedRow() const { return bTabCommitsHighlightedRow; }
	UFUNCTION(SetVerticalOverlap, FUNC_BlueprintCallable, "InValue")
	void SetVerticalOverlap(bool InValue) { VerticalOverlap = InValue; }
	UFUNCTION(GetVerticalOverlap, FUNC_BlueprintCallable)
	bool GetVerticalOverlap() const { return VerticalOverlap; }
	UFUNCTION(SetVerticalPosition, FUNC_BlueprintCallable, "InValue")
	void SetVerticalPosition(EUIDropdownVerticalPosition InValue) { VerticalPosition = InValue; }
	UFUNCTION(GetVerticalPosition, FUNC_BlueprintCallable)
	EUIDropdownVerticalPosition GetVerticalPosition() const { return VerticalPosition; }
	UFUNCTION(SetHorizontalPosition, FUNC_BlueprintCallable, "InValue")
	void SetHorizontalPosition(EUIDropdownHorizontalPosition InValue) { HorizontalPosition = InValue; }
	UFUNCTION(GetHorizontalPosition, FUNC_BlueprintCallable)
	EUIDropdownHorizontalPosition GetHorizontalPosition() const { return HorizontalPosition; }
	UFUNCTION(GetCreatedItemArray, FUNC_BlueprintCallable)
	TArray<UUIDropdownItemComponent*> GetCreatedItemArray() const;
	UFUNCTION(SetItemCustomDataFunction, FUNC_BlueprintCallable, "InFunction")
	void SetItemCustomDataFunction(const FUIDropdownComponentDynamicDelegate_SetItemCustomData& InFunction);
	UFUNCTION(ClearItemCustomDataFunction, FUNC_BlueprintCallable)
	void ClearItemCustomDataFunction() { ItemCustomDataFunction.Unbind(); }

	// Native state the wrapping control reads.
	bool IsListShown() const { return bListShown; }
	bool IsOpenedInPopupLayer() const { return bOpenedInPopupLayer; }
	int32 GetPopupGroup() const { return PopupGroup; }

	UPROPERTY(ListRoot, CPF_Edit)
	TWeakObjectPtr<UVessaWidget> ListRoot;
	UPROPERTY(CaptionText, CPF_Edit)
	TWeakObjectPtr<UVessaText> CaptionText;
	UPROPERTY(CaptionImage, CPF_Edit)
	TWeakObjectPtr<UVessaImage> CaptionImage;
	UPROPERTY(ItemTemplate, CPF_Edit)
	TWeakObjectPtr<UUIDropdownItemComponent> ItemTemplate;
	UPROPERTY(VerticalPosition, CPF_Edit)
	EUIDropdownVerticalPosition VerticalPosition = EUIDropdownVerticalPosition::Automatic;
	UPROPERTY(VerticalOverlap, CPF_Edit)
	bool VerticalOverlap = false;
	UPROPERTY(HorizontalPosition, CPF_Edit)
	EUIDropdownHorizontalPosition HorizontalPosition = EUIDropdownHorizontalPosition::Center;
	UPROPERTY(Value, CPF_Edit)
	int32 Value = 0;
	UPROPERTY(Options, CPF_Edit)
	TArray<FUIDropdownOptionData> Options;
	UPROPERTY(MaxHeight, CPF_Edit)
	float MaxHeight = 150.0f;
	UPROPERTY(bUseInteractionBlock, CPF_Edit)
	bool bUseInteractionBlock = false;
	UPROPERTY(bTabCommitsHighlightedRow, CPF_Edit)
	bool bTabCommitsHighlightedRow = true;
	UPROPERTY(CreatedItemArray, CPF_Transient)
	TArray<TWeakObjectPtr<UUIDropdownItemComponent>> CreatedItemArray;
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FUIDropdownValueChangedEvent OnValueChangedBP;
	UPROPERTY(OnValueChanged, CPF_Edit)
	FVessaUIEventDelegate OnValueChanged;

	TMulticastDelegate<void(int32)> OnValueChangedNative;
	// Called for every row made, after its Init and selection state.
	FItemCustomDataFunction ItemCustomDataFunction;
	TMulticastDelegate<void(bool)> OnListVisibilityChanged;
	TMulticastDelegate<void()> OnListHidden;
	// Passed as the popup's placement callback; a wrapping control places the list from it.
	TDelegate<void(UVessaWidget*)> PopupRequestCallback;
	// The popup group to open in; -1 derives it. A click sets it to its user for the open.
	int32 PopupGroup = -1;

private:
	bool IsDropdownLive() const;
	bool IsOpenInstance(int64 Serial, bool bExpectShown) const;
	void HideList(bool bWithFade);
	void FinishHide(int64 Serial);
	void KillFade();
	void LockInteraction();
	void UnlockInteraction();
	void RestoreFromPopupLayer();
	void PlaceList();
	bool OpenInPopupLayer(int64 Serial);
	void HandlePopupClosing(UVessaWidget* Popup, uint8 Reason, int64 Serial);
	void HandlePopupDismissed(UVessaWidget* Popup, uint8 Reason, int64 Serial);
	void RebuildRows();
	// One pass over the options; false when it did not make every row.
	bool BuildRows(int64 Serial, int64 Rebuild);
	void FitListHeight(UVessaWidget* RowsParent);
	void SelectFromRow(int32 Index);
	void ApplyValue(int32 InValue, bool bNotify);
	void RefreshCaptionAndRows();

	bool bMaxHeightSet = false;
	bool bListShown = false;
	bool bListDirty = true;
	bool bBuildingList = false;
	bool bDestroying = false;
	int64 OpenSerial = 0;
	int64 RebuildSerial = 0;
	int64 BuiltForOpenSerial = -1;
	TWeakObjectPtr<UVessaTweener> FadeTween;
	// The group the open list's popup was requested in: the Tab commit asks this user's focus
	// after the click that opened the list has handed PopupGroup back.
	int32 OpenedPopupGroup = -1;
	int32 PopupCommitRow = -1;
	bool bOpenedInPopupLayer = false;
	FVessaFocusSnapshot FocusSnapshot;
	bool bInteractionLocked = false;
	uint8 SavedRaycastable = 0;
	TArray<TWeakObjectPtr<UUISelectable>> LockedSelectables;
};

class UUIDropdownItemComponent : public UVessaUIBehaviour, public IVessaPointerClickInterface
{
	UCLASS_BODY(UUIDropdownItemComponent, UVessaUIBehaviour, VessaGUIControls)
	IMPLEMENTS_INTERFACE(IVessaPointerClickInterface)

public:
	UUIDropdownItemComponent();

	void Awake() override;
	// A click on a row ends here; the row's toggle or script does the selecting.
	bool OnPointerClick_Implementation(UVessaPointerEventData* EventData) override;

	// Own virtual operations, in slot order.
	virtual void Init(int32 Index, const FUIDropdownOptionData& Data, const TFunction<void()>& OnSelect);
	virtual void SetSelectionState(bool InSelect);

	UFUNCTION(SetText, FUNC_BlueprintCallable, "InValue")
	void SetText(UVessaText* InValue) { Text = InValue; }
	UFUNCTION(GetText, FUNC_BlueprintCallable)
	UVessaText* GetText() const { return Text.Get(); }
	UFUNCTION(SetImage, FUNC_BlueprintCallable, "InValue")
	void SetImage(UVessaImage* InValue) { Image = InValue; }
	UFUNCTION(GetImage, FUNC_BlueprintCallable)
	UVessaImage* GetImage() const { return Image.Get(); }
	UFUNCTION(SetToggle, FUNC_BlueprintCallable, "InValue")
	void SetToggle(UUIToggle* InValue) { Toggle = InValue; }
	UFUNCTION(GetToggle, FUNC_BlueprintCallable)
	UUIToggle* GetToggle() const { return Toggle.Get(); }
	// What a script row calls (through OnSelectDynamic) to choose its option.
	UFUNCTION(DynamicDelegate_OnSelect, FUNC_BlueprintCallable)
	void DynamicDelegate_OnSelect();

	UEVENT(ReceiveInit, "Index", "Data", "OnSelectCallback")
	virtual void ReceiveInit_Implementation(int32 Index, const FUIDropdownOptionData& Data, const FUIDropdownItem_OnSelect& OnSelectCallback)
	{
		(void)Index;
		(void)Data;
		(void)OnSelectCallback;
	}
	UEVENT(ReceiveSetSelectionState, "InSelect")
	virtual void ReceiveSetSelectionState_Implementation(bool InSelect) { (void)InSelect; }

	UPROPERTY(Text, CPF_Edit)
	TWeakObjectPtr<UVessaText> Text;
	UPROPERTY(Image, CPF_Edit)
	TWeakObjectPtr<UVessaImage> Image;
	UPROPERTY(Toggle, CPF_Edit)
	TWeakObjectPtr<UUIToggle> Toggle;
	UPROPERTY(OnSelectDynamic, CPF_Transient)
	FUIDropdownItem_OnSelect OnSelectDynamic;
	TFunction<void()> OnSelectNative;

private:
	TWeakObjectPtr<UUIToggle> ListenedToggle;
	FDelegateHandle ToggleHandle;
};

#include "Interaction/UIToggle.h"
#include "Visuals/VessaImage.h"
#include "Visuals/VessaText.h"
