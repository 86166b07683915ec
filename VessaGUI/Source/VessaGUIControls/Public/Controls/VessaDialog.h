#pragma once
// UVessaDialog: a message box. A centred panel with a title, a message or custom body content
// and a generated row of buttons, over an optional dimmer. Every way out (a button, the default
// button, a cancel, the back action, a dimmer click) ends in one Close with a result name,
// which is broadcast and then hands the dialog back to the modal subsystem or deactivates it.
#include "Controls/VessaButton.h"
#include "Core/VessaUIControl.h"
#include "Internationalization/Text.h"
#include "Style/VessaUIStyles.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaUINavigationScope.h"

class UVessaDialog;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaDialogResultEvent, FName, Result);

struct FVessaDialogButton
{
	USTRUCT_BODY(FVessaDialogButton, VessaGUIControls)

	UPROPERTY(Label, CPF_Edit | CPF_BlueprintVisible)
	FText Label;
	// May be none: the click then closes with the none name.
	UPROPERTY(Result, CPF_Edit | CPF_BlueprintVisible)
	FName Result;
	UPROPERTY(bIsPrimary, CPF_Edit | CPF_BlueprintVisible)
	bool bIsPrimary = false;
};

// The dialog's navigation scope: the back action becomes the dialog's cancel request.
class UVessaDialogScope : public UVessaUINavigationScope
{
	UCLASS_BODY(UVessaDialogScope, UVessaUINavigationScope, VessaGUIControls)

public:
	UVessaDialogScope() = default;
	bool HandleBackAction_Implementation() override;

	// Cleared while the dialog does not close on back, so the action is left to others.
	UPROPERTY(OwnerDialog, CPF_BlueprintVisible)
	TWeakObjectPtr<UVessaDialog> OwnerDialog;
};

class UVessaDialog : public UVessaUIControl
{
	UCLASS_BODY(UVessaDialog, UVessaUIControl, VessaGUIControls)

public:
	using FNativeResultEvent = TMulticastDelegate<void(FName)>;

	UVessaDialog();

	TArray<FName> GetNativeSlotNames() const override;
	FName GetDefaultSlotName() const override;
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeOnEnable() override;
	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void PopulateParts() override;

	UFUNCTION(SetTitle, FUNC_BlueprintCallable, "InTitle")
	void SetTitle(const FText& InTitle);
	UFUNCTION(GetTitle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FText GetTitle() const { return Title; }
	UFUNCTION(SetMessage, FUNC_BlueprintCallable, "InMessage")
	void SetMessage(const FText& InMessage);
	UFUNCTION(GetMessage, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FText GetMessage() const { return Message; }
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaDialogStyle& InStyle);
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaDialogStyle GetStyle() const { return Style; }
	// Keeps the generated buttons when results and count still match; rebuilds the row otherwise.
	UFUNCTION(SetButtons, FUNC_BlueprintCallable, "InButtons")
	void SetButtons(const TArray<FVessaDialogButton>& InButtons);
	UFUNCTION(GetButtons, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<FVessaDialogButton> GetButtons() const { return Buttons; }
	UFUNCTION(SetCancelResult, FUNC_BlueprintCallable, "InCancelResult")
	void SetCancelResult(FName InCancelResult) { CancelResult = InCancelResult; }
	// The three flag setters refresh only once the Dimmer part is bound; before that the flag
	// takes effect at the next construction or style application.
	UFUNCTION(SetCloseOnBack, FUNC_BlueprintCallable, "bInCloseOnBack")
	void SetCloseOnBack(bool bInCloseOnBack);
	UFUNCTION(SetCloseOnDimmerClick, FUNC_BlueprintCallable, "bInCloseOnDimmerClick")
	void SetCloseOnDimmerClick(bool bInCloseOnDimmerClick);
	UFUNCTION(SetFocusDefaultButton, FUNC_BlueprintCallable, "bInFocusDefaultButton")
	void SetFocusDefaultButton(bool bInFocusDefaultButton);
	UFUNCTION(SetShowDimmer, FUNC_BlueprintCallable, "bInShowDimmer")
	void SetShowDimmer(bool bInShowDimmer);
	UFUNCTION(GetShowDimmer, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetShowDimmer() const { return bShowDimmer; }
	// The first live primary button, else the last live button.
	UFUNCTION(GetDefaultButton, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaButton* GetDefaultButton() const;
	UFUNCTION(FocusDefaultButton, FUNC_BlueprintCallable)
	void FocusDefaultButton();
	// Runs the default button's native click subscribers as a real click would.
	UFUNCTION(SubmitDefaultButton, FUNC_BlueprintCallable)
	void SubmitDefaultButton();
	UFUNCTION(ResolveCancelResult, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FName ResolveCancelResult() const;
	UFUNCTION(RequestCancel, FUNC_BlueprintCallable)
	void RequestCancel();
	UFUNCTION(Close, FUNC_BlueprintCallable, "InResult")
	void Close(FName InResult);

	const TArray<TObjectPtr<UVessaButton>>& GetButtonWidgets() const { return ButtonWidgets; }
	UVessaDialogScope* GetBackScope() const { return BackScope; }
	UVessaWidget* GetDimmerNode() const { return DimmerNode; }
	UVessaWidget* GetPanelNode() const { return PanelNode; }
	UVessaWidget* GetTitleNode() const { return TitleNode; }
	UVessaWidget* GetMessageNode() const { return MessageNode; }
	UVessaWidget* GetBodyNode() const { return BodyNode; }
	UVessaWidget* GetButtonRowNode() const { return ButtonRowNode; }

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaDialogStyle Style;
	UPROPERTY(Title, CPF_Edit | CPF_BlueprintVisible)
	FText Title;
	UPROPERTY(Message, CPF_Edit | CPF_BlueprintVisible)
	FText Message;
	UPROPERTY(Buttons, CPF_Edit | CPF_BlueprintVisible)
	TArray<FVessaDialogButton> Buttons;
	UPROPERTY(CancelResult, CPF_Edit | CPF_BlueprintVisible)
	FName CancelResult;
	UPROPERTY(bFocusDefaultButton, CPF_Edit | CPF_BlueprintVisible)
	bool bFocusDefaultButton = true;
	UPROPERTY(bCloseOnBack, CPF_Edit | CPF_BlueprintVisible)
	bool bCloseOnBack = true;
	UPROPERTY(bCloseOnDimmerClick, CPF_Edit | CPF_BlueprintVisible)
	bool bCloseOnDimmerClick = false;
	UPROPERTY(bShowDimmer, CPF_Edit | CPF_BlueprintVisible)
	bool bShowDimmer = true;
	// Each event fires its native twin first.
	UPROPERTY(OnDialogClosed, CPF_BlueprintAssignable)
	FVessaDialogResultEvent OnDialogClosed;
	UPROPERTY(OnButtonClicked, CPF_BlueprintAssignable)
	FVessaDialogResultEvent OnButtonClicked;
	FNativeResultEvent OnDialogClosedNative;
	FNativeResultEvent OnButtonClickedNative;

protected:
	UPROPERTY(DimmerNode, CPF_Transient)
	TObjectPtr<UVessaWidget> DimmerNode;
	UPROPERTY(PanelNode, CPF_Transient)
	TObjectPtr<UVessaWidget> PanelNode;
	UPROPERTY(TitleNode, CPF_Transient)
	TObjectPtr<UVessaWidget> TitleNode;
	UPROPERTY(BodyNode, CPF_Transient)
	TObjectPtr<UVessaWidget> BodyNode;
	UPROPERTY(ContentNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ContentNode;
	UPROPERTY(MessageNode, CPF_Transient)
	TObjectPtr<UVessaWidget> MessageNode;
	UPROPERTY(ButtonRowNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ButtonRowNode;
	UPROPERTY(ButtonWidgets, CPF_Transient)
	TArray<TObjectPtr<UVessaButton>> ButtonWidgets;
	UPROPERTY(BackScope, CPF_Transient)
	TObjectPtr<UVessaDialogScope> BackScope;

private:
	bool NeedsButtonRebuild() const;
	void RebuildButtons();
	void StyleButtons(const FVessaDialogStyle& Resolved);
	void RefreshModalBehaviour();
	void HandleButtonClicked(FName Result);
	bool IsGone() const;

	// Raised by every open, close, destruct and button click, so a step can tell that a handler
	// re-entered the dialog while it was broadcasting.
	int64 CloseSerial = 0;
	bool bClosing = false;
};
