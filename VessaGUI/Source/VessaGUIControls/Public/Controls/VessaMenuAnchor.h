#pragma once
// UVessaMenuAnchor: opens a popup menu beside itself. The "Popup" part stays hidden while the
// menu is closed; opening fills its "Menu" part (from the content event, a menu class, or what
// the host placed into the anchor's "Menu" slot), places it by one of eleven placements, can
// keep it inside the window, hands it to the popup layer (which raises it above the screen and
// closes it on outside clicks, Back or Tab) and fades it in. Open-changed events strictly
// alternate; every open, close and dismissal bumps OpenGeneration so that a stale step or
// callback does nothing.
#include "Core/VessaUIControl.h"
#include "Event/VessaPointerEventData.h"
#include "Library/VessaFocusSnapshot.h"
#include "Style/VessaUIStyles.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"


DECLARE_DYNAMIC_DELEGATE_RetVal(UVessaWidget*, FVessaMenuAnchorGetContent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaMenuAnchorOpenChangedEvent, bool, bIsOpen);

class UVessaMenuAnchor : public UVessaUIControl
{
	UCLASS_BODY(UVessaMenuAnchor, UVessaUIControl, VessaGUIControls)

public:
	using FNativeOpenEvent = TMulticastDelegate<void(bool)>;

	UVessaMenuAnchor() = default;

	TArray<FName> GetNativeSlotNames() const override;
	FName GetDefaultSlotName() const override;
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeOnDisable() override;
	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	UFUNCTION(Open, FUNC_BlueprintCallable, "bFocusMenu")
	void Open(bool bFocusMenu);
	UFUNCTION(Close, FUNC_BlueprintCallable)
	void Close();
	UFUNCTION(ToggleOpen, FUNC_BlueprintCallable, "bFocusOnOpen")
	void ToggleOpen(bool bFocusOnOpen);
	UFUNCTION(IsOpen, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsOpen() const { return bIsOpen; }
	// False while the press that dismissed the menu by an outside click is still the pointer's
	// current press, so that a button which opens on click does not reopen it at once.
	UFUNCTION(ShouldOpenDueToClick, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool ShouldOpenDueToClick() const;
	UFUNCTION(HasOpenSubMenus, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool HasOpenSubMenus() const;
	UFUNCTION(GetMenuPosition, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVector2D GetMenuPosition() const;
	UFUNCTION(GetMenuSize, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVector2D GetMenuSize() const { return MenuSize; }
	// A component at or below 0 takes the Popup part's own size on that axis.
	UFUNCTION(SetMenuSize, FUNC_BlueprintCallable, "InMenuSize")
	void SetMenuSize(FVector2D InMenuSize);
	UFUNCTION(GetPlacement, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaMenuPlacement GetPlacement() const;
	// Changes the inline style only: under the project sheet the sheet's placement holds.
	UFUNCTION(SetPlacement, FUNC_BlueprintCallable, "InPlacement")
	void SetPlacement(EVessaMenuPlacement InPlacement);
	UFUNCTION(GetFitInWindow, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetFitInWindow() const { return bFitInWindow; }
	UFUNCTION(FitInWindow, FUNC_BlueprintCallable, "bInFitInWindow")
	void FitInWindow(bool bInFitInWindow);
	UFUNCTION(GetCloseOnClickOutside, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetCloseOnClickOutside() const { return bCloseOnClickOutside; }
	UFUNCTION(SetCloseOnClickOutside, FUNC_BlueprintCallable, "bInCloseOnClickOutside")
	void SetCloseOnClickOutside(bool bInCloseOnClickOutside);
	UFUNCTION(GetMenuClass, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TSubclassOf<UVessaUserWidget> GetMenuClass() const { return MenuClass; }
	// A different class closes an open menu and destroys the old instance.
	UFUNCTION(SetMenuClass, FUNC_BlueprintCallable, "InMenuClass")
	void SetMenuClass(TSubclassOf<UVessaUserWidget> InMenuClass);
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaMenuAnchorStyle GetStyle() const { return Style; }
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaMenuAnchorStyle& InStyle);

	UVessaWidget* GetPopupNode() const { return PopupNode; }
	UVessaWidget* GetMenuNode() const { return MenuNode; }
	UVessaUserWidget* GetMenuInstance() const { return MenuInstance; }
	bool IsPopupElevated() const { return bPopupElevated; }
	UVessaTweener* GetOpenTween() const { return OpenTween.Get(); }

	// Where the menu goes, in the anchor's units from its top-left corner with y downward.
	void ComputeMenuPlacement(const FVessaMenuAnchorStyle& InStyle, FVector2D& OutPosition, FVector2D& OutSize) const;

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaMenuAnchorStyle Style;
	UPROPERTY(MenuClass, CPF_Edit | CPF_BlueprintVisible)
	TSubclassOf<UVessaUserWidget> MenuClass;
	UPROPERTY(MenuSize, CPF_Edit | CPF_BlueprintVisible)
	FVector2D MenuSize = FVector2D(200.0, 150.0);
	UPROPERTY(bCloseOnClickOutside, CPF_Edit | CPF_BlueprintVisible)
	bool bCloseOnClickOutside = true;
	UPROPERTY(bFitInWindow, CPF_Edit | CPF_BlueprintVisible)
	bool bFitInWindow = false;
	UPROPERTY(OnGetUserMenuContentEvent, CPF_Edit | CPF_BlueprintVisible)
	FVessaMenuAnchorGetContent OnGetUserMenuContentEvent;
	// Fires its native twin first.
	UPROPERTY(OnMenuOpenChanged, CPF_BlueprintAssignable)
	FVessaMenuAnchorOpenChangedEvent OnMenuOpenChanged;
	FNativeOpenEvent OnMenuOpenChangedNative;

protected:
	UPROPERTY(PopupNode, CPF_Transient)
	TObjectPtr<UVessaWidget> PopupNode;
	UPROPERTY(MenuNode, CPF_Transient)
	TObjectPtr<UVessaWidget> MenuNode;
	UPROPERTY(MenuInstance, CPF_Transient)
	TObjectPtr<UVessaUserWidget> MenuInstance;
	UPROPERTY(ProvidedMenuContent, CPF_Transient)
	TObjectPtr<UVessaWidget> ProvidedMenuContent;
	UPROPERTY(OpenGeneration)
	int64 OpenGeneration = 0;
	UPROPERTY(bOpenBlocked)
	bool bOpenBlocked = false;
	UPROPERTY(OpenTween)
	TWeakObjectPtr<UVessaTweener> OpenTween;
	UPROPERTY(DismissPointer)
	TWeakObjectPtr<UVessaPointerEventData> DismissPointer;
	UPROPERTY(DismissPressTime)
	double DismissPressTime = 0.0;
	UPROPERTY(bIsOpen, CPF_Transient)
	bool bIsOpen = false;
	UPROPERTY(bPopupElevated, CPF_Transient)
	bool bPopupElevated = false;
	UPROPERTY(bOpenStateRaised)
	bool bOpenStateRaised = false;
	FVessaFocusSnapshot FocusSnapshot;

private:
	void PrepareMenuContent(int64 Generation);
	void ApplyPlacement(const FVessaMenuAnchorStyle& InStyle);
	void RepositionElevatedPopup(UVessaWidget* Popup);
	void Reposition();
	void FinishClose(int64 Generation);
	void HandlePopupDismissed(UVessaWidget* Popup, uint8 Reason, int64 Generation);
	void KillOpenTween();
	bool IsOpeningCurrent(int64 Generation) const;
	FVessaMenuAnchorStyle ResolvedStyle() const;
};
