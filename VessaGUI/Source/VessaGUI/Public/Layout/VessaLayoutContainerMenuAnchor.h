// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERMENUANCHOR_H
#define VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERMENUANCHOR_H
// UVessaLayoutContainerMenuAnchor: lays its first child (the anchor content) over its whole
// rectangle and, while open, its second child or a menu it creates next to the anchor at one of
// eleven placements, pushed back inside the window when asked.
#include "CoreMinimal.h"
#include "Layout/VessaMenuPlacement.h"
#include "Layout/VessaPanelLayoutBase.h"
#include "Templates/SubclassOf.h"
#include "UObject/ScriptDelegates.h"
#include "UserWidget/VessaUserWidget.h"


DECLARE_DYNAMIC_DELEGATE_RetVal(UVessaWidget*, FVessaGetMenuContentEvent);

class UVessaLayoutContainerMenuAnchor : public UVessaPanelLayoutBase
{
	UCLASS_BODY(UVessaLayoutContainerMenuAnchor, UVessaPanelLayoutBase, VessaGUI)

public:
	int32 GetMaxChildren() const override { return 2; }
	FVessaLayoutControlAnchor GetLayoutControlAnchor(UVessaWidget* Widget) const override;
	void ArrangeChildren() override;
	FVector2D MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height) override;
	void OnDetached() override;

	UFUNCTION(GetAnchorContent, FUNC_BlueprintCallable)
	UVessaWidget* GetAnchorContent() const;
	UFUNCTION(GetMenuContent, FUNC_BlueprintCallable)
	UVessaWidget* GetMenuContent() const;
	UFUNCTION(IsOpen, FUNC_BlueprintCallable)
	bool IsOpen() const { return bIsOpen; }
	UFUNCTION(SetIsOpen, FUNC_BlueprintCallable, "Value")
	void SetIsOpen(bool Value);
	UFUNCTION(ToggleOpen, FUNC_BlueprintCallable)
	void ToggleOpen() { SetIsOpen(!bIsOpen); }
	UFUNCTION(SetFitInWindow, FUNC_BlueprintCallable, "Value")
	void SetFitInWindow(bool Value);
	UFUNCTION(SetPlacement, FUNC_BlueprintCallable, "Value")
	void SetPlacement(EVessaMenuPlacement Value);
	UFUNCTION(SetMenuClass, FUNC_BlueprintCallable, "Value")
	void SetMenuClass(UClass* Value);
	UFUNCTION(SetUseApplicationMenuStack, FUNC_BlueprintCallable, "Value")
	void SetUseApplicationMenuStack(bool Value);
	EVessaMenuPlacement GetPlacement() const { return Placement; }
	bool GetFitInWindow() const { return bFitInWindow; }

	// The placements whose menu takes the anchor's width.
	static bool IsComboBoxPlacement(EVessaMenuPlacement InPlacement)
	{
		return InPlacement == EVessaMenuPlacement::ComboBox || InPlacement == EVessaMenuPlacement::ComboBoxRight;
	}
	// Where a menu of MenuSize goes for an anchor at AnchorOrigin (x right, y down).
	static FVector2D ComputeMenuPlacement(EVessaMenuPlacement InPlacement, FVector2D AnchorOrigin, FVector2D AnchorSize, FVector2D MenuSize);
	// The position moved so the menu lies inside the root rectangle, far edges first.
	static FVector2D FitMenuInWindow(FVector2D Position, FVector2D MenuSize, FVector2D Origin, double AnchorWidth, FVector2D RootSize, bool bRightToLeft, FVector2D Scale);
	// The menu's rectangle in the anchor's layout space.
	void ComputeMenuRect(UVessaWidget* Menu, FVector2D& OutPosition, FVector2D& OutSize);

	UPROPERTY(OnGetMenuContent)
	FVessaGetMenuContentEvent OnGetMenuContent;

protected:
	UPROPERTY(Placement, CPF_Edit)
	EVessaMenuPlacement Placement = EVessaMenuPlacement::ComboBox;
	UPROPERTY(bFitInWindow, CPF_Edit)
	bool bFitInWindow = true;
	UPROPERTY(bIsOpen, CPF_Edit)
	bool bIsOpen = false;
	UPROPERTY(bUseApplicationMenuStack, CPF_Edit)
	bool bUseApplicationMenuStack = false;
	UPROPERTY(MenuClass, CPF_Edit)
	TSubclassOf<UVessaUserWidget> MenuClass;

private:
	UVessaWidget* GetSecondChild() const;
	UVessaWidget* CreateMenuContent();
	void CloseMenu(bool bDestroyCreated);
	bool GetRootGeometry(FVector2D& OutRootSize, FVector2D& OutOrigin, FVector2D& OutScale) const;
	// The popup path: the menu handed to the world's popup layer, and the layer's callbacks.
	bool OpenAsPopup(UVessaWidget* Menu);
	void HandlePopupClosed(UVessaWidget* Closed, uint8 Reason);
	void PlacePopup(UVessaWidget* Menu);
	bool IsPopupOpenInLayer() const;

	TWeakObjectPtr<UVessaWidget> CreatedMenu;
	TWeakObjectPtr<UVessaWidget> PopupWidget;
	bool bDetaching = false;
};

#endif
