/*
 * Runs a modal-style dialog: a dimmer behind a centred panel holding a title, a message or body
 * slot, and a row of buttons made from the Buttons records. RebuildButtons creates the widgets,
 * and StyleButtons later fills them by walking ButtonWidgets and Buttons with the same index.
 * Button clicks, Back and dimmer clicks all end in Close, which reports a result and then
 * deactivates the dialog or hands it to the modal subsystem. Listeners may close, reopen or
 * destroy the dialog during those broadcasts, so CloseSerial and bClosing tell a running close
 * whether it still applies. RefreshModalBehaviour re-derives dimmer, Back and focus handling from
 * the current flags and can be called repeatedly.
 */
#include "Controls/VessaDialog.h"

#include "Components/UIButton.h"
#include "Core/VessaControlNames.h"
#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidgetSpec.h"
#include "Engine/World.h"
#include "Layout/VessaLayoutContainerStackBox.h"
#include "Layout/VessaPanelSlot.h"
#include "Shapes/VessaRectBlock.h"
#include "UIEventBlocker.h"
#include "UIEventTrigger.h"
#include "UserWidget/VessaWidgetTree.h"
#include "Visuals/VessaText.h"
#include "VessaUIModalSubsystem.h"

#include <utility>

namespace VessaDialogInternal
{
// Rejects null, objects already marked for destruction, and objects the garbage collector has
// found unreachable.
bool IsLiveObject(const UObject* Object)
{
	return Object && IsValid(Object) && !Object->IsUnreachable();
}

// Serves both as the display name given in RebuildButtons and as the key NeedsButtonRebuild
// compares, so both must go through this helper. A record without a result is named
// "DialogButton".
FString ButtonNameFor(const FVessaDialogButton& Record)
{
	return Record.Result.IsNone() ? FString(TEXT("DialogButton")) : Record.Result.ToString();
}

UVessaLayoutContainerStackBox* StackBoxOf(UVessaWidget* Widget)
{
	return Widget ? Cast<UVessaLayoutContainerStackBox>(Widget->GetLayoutContainer()) : nullptr;
}

UVessaText* TextOf(UVessaWidget* Widget)
{
	return Widget ? Cast<UVessaText>(Widget->GetVisual()) : nullptr;
}
}

// Returns true whenever an owner is set, even if Close then ignores the request because a close is
// already running. RefreshModalBehaviour clears the owner when Back must not close this dialog,
// and the action is then reported as not handled.
bool UVessaDialogScope::HandleBackAction_Implementation()
{
	if (UVessaDialog* Dialog = OwnerDialog.Get())
	{
		Dialog->RequestCancel();
		return true;
	}
	return false;
}

// With these two records GetDefaultButton picks the second, primary button, and
// ResolveCancelResult gives "Cancel" from the first one unless CancelResult is set.
UVessaDialog::UVessaDialog()
{
	FVessaDialogButton Cancel;
	Cancel.Label = NSLOCTEXT("VessaDialog", "DefaultCancel", "Cancel");
	Cancel.Result = FName(TEXT("Cancel"));
	Cancel.bIsPrimary = false;
	FVessaDialogButton Confirm;
	Confirm.Label = NSLOCTEXT("VessaDialog", "DefaultConfirm", "OK");
	Confirm.Result = FName(TEXT("Confirm"));
	Confirm.bIsPrimary = true;
	Buttons.Add(std::move(Cancel));
	Buttons.Add(std::move(Confirm));
}

TArray<FName> UVessaDialog::GetNativeSlotNames() const
{
	return {VessaControlNames::DialogBodySlot};
}

FName UVessaDialog::GetDefaultSlotName() const
{
	return VessaControlNames::DialogBodySlot;
}

void UVessaDialog::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	OutParts.Add({FName(TEXT("Panel")), &PanelNode, true});
	OutParts.Add({FName(TEXT("Title")), &TitleNode, true});
	OutParts.Add({FName(TEXT("Content")), &ContentNode, true});
	OutParts.Add({FName(TEXT("Message")), &MessageNode, true});
	OutParts.Add({FName(TEXT("ButtonRow")), &ButtonRowNode, true});
	OutParts.Add({FName(TEXT("Dimmer")), &DimmerNode, false});
	OutParts.Add({FName(TEXT("Body")), &BodyNode, false});
}

void UVessaDialog::BuildDefaultParts()
{
	FVessaWidgetSpec Root;
	Root.Name = FName(TEXT("Dialog"));
	Root.OnWidgetCreated(&VessaPartInit::StretchToParent);

	FVessaWidgetSpec Dimmer;
	Dimmer.Name = FName(TEXT("Dimmer"));
	Dimmer.VisualClass = UVessaRectBlock::StaticClass();
	// This blocker sits below the dialog, so the parent searches made from the dialog itself do
	// not mistake it for one belonging to a host above.
	Dimmer.OnWidgetCreated(&VessaPartInit::StretchToParent).WithComponent<UUIEventBlocker>();

	FVessaWidgetSpec Title;
	Title.Name = FName(TEXT("Title"));
	Title.VisualClass = UVessaText::StaticClass();
	Title.OnVisualCreated(&VessaPartInit::TextLeftMiddle).OnLayoutElementCreated(&VessaPartInit::SlotAutoFillBoth);

	FVessaWidgetSpec Message;
	Message.Name = FName(TEXT("Message"));
	Message.VisualClass = UVessaText::StaticClass();
	Message.OnVisualCreated(&VessaPartInit::TextLeftTop).OnLayoutElementCreated(&VessaPartInit::SlotFillFill);

	FVessaWidgetSpec Body;
	Body.Name = FName(TEXT("Body"));
	Body.WithNamedSlot().OnLayoutElementCreated(&VessaPartInit::SlotFillFill);

	FVessaWidgetSpec Content;
	Content.Name = FName(TEXT("Content"));
	Content.WithOverlayLayout().OnLayoutElementCreated(&VessaPartInit::SlotGrowFillBoth);
	// Message and Body share one overlay area; ApplyStyle_Implementation activates at most one of
	// them.
	Content.AddChildren(std::move(Message), std::move(Body));

	FVessaWidgetSpec ButtonRow;
	ButtonRow.Name = FName(TEXT("ButtonRow"));
	ButtonRow.WithHorizontalBox().OnLayoutElementCreated(&VessaPartInit::SlotAutoFillBoth);

	FVessaWidgetSpec Panel;
	Panel.Name = FName(TEXT("Panel"));
	Panel.VisualClass = UVessaRectBlock::StaticClass();
	Panel.OnWidgetCreated(&VessaPartInit::ClipToBounds).WithVerticalBox();
	Panel.AddChildren(std::move(Title), std::move(Content), std::move(ButtonRow));

	Root.AddChildren(std::move(Dimmer), std::move(Panel));
	UVessaWidget::BuildFromSpec(this, std::move(Root));
}

void UVessaDialog::PopulateParts()
{
	RebuildButtons();
}

// Checked again after each broadcast, since a listener may have destroyed the dialog while its
// object still exists in memory.
bool UVessaDialog::IsGone() const
{
	return !VessaDialogInternal::IsLiveObject(this) || GetLifecycleState() == EVessaWidgetLifecycleState::Destroyed;
}

void UVessaDialog::NativeConstruct()
{
	Super::NativeConstruct();
	// A parent without a panel slot gives no slot layout to follow, so the dialog fills the parent
	// by itself.
	if (GetParent() && !GetPanelSlot())
	{
		VessaPartInit::StretchToParent(this);
	}
	// Repeated here because the Back scope is created only once the dialog has a parent, which may
	// not have been so when the style was first applied.
	RefreshModalBehaviour();
}

void UVessaDialog::NativeDestruct()
{
	// The new serial makes a Close or HandleButtonClicked that is still on the stack stop after
	// its broadcast, and bClosing turns away further requests during teardown.
	++CloseSerial;
	bClosing = true;
	Super::NativeDestruct();
}

void UVessaDialog::NativeOnEnable()
{
	// Reactivation starts a new round. A Close whose listener reopened the dialog sees a changed
	// serial and leaves it open, and clearing bClosing lets the dialog be closed again.
	++CloseSerial;
	bClosing = false;
	Super::NativeOnEnable();
	// With a BackScope the focus target goes through the scope instead, and with a blocker above,
	// focus is left to the host.
	if (bFocusDefaultButton && !BackScope && !VessaControls::FindEventBlockerInParents(this, false))
	{
		FocusDefaultButton();
	}
}

void UVessaDialog::SetTitle(const FText& InTitle)
{
	Title = InTitle;
	ApplyStyle();
}

void UVessaDialog::SetMessage(const FText& InMessage)
{
	Message = InMessage;
	ApplyStyle();
}

void UVessaDialog::SetStyle(const FVessaDialogStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

void UVessaDialog::SetButtons(const TArray<FVessaDialogButton>& InButtons)
{
	Buttons = InButtons;
	// Widgets are kept when count and names still match. New labels and primary flags then reach
	// them through ApplyStyle and StyleButtons, without losing the existing widgets.
	if (NeedsButtonRebuild())
	{
		RebuildButtons();
	}
	ApplyStyle();
}

void UVessaDialog::SetCloseOnBack(bool bInCloseOnBack)
{
	bCloseOnBack = bInCloseOnBack;
	// Without a dimmer only the flag is stored; the next RefreshModalBehaviour, for example from
	// ApplyStyle, reads it.
	if (DimmerNode)
	{
		RefreshModalBehaviour();
	}
}

void UVessaDialog::SetCloseOnDimmerClick(bool bInCloseOnDimmerClick)
{
	bCloseOnDimmerClick = bInCloseOnDimmerClick;
	if (DimmerNode)
	{
		RefreshModalBehaviour();
	}
}

void UVessaDialog::SetFocusDefaultButton(bool bInFocusDefaultButton)
{
	bFocusDefaultButton = bInFocusDefaultButton;
	if (DimmerNode)
	{
		RefreshModalBehaviour();
	}
}

void UVessaDialog::SetShowDimmer(bool bInShowDimmer)
{
	if (bShowDimmer != bInShowDimmer)
	{
		bShowDimmer = bInShowDimmer;
		RefreshModalBehaviour();
	}
}

// Takes the first live primary button, or else the last live button of any kind. Three buttons
// with none marked primary give index 2; null means no live button is left.
UVessaButton* UVessaDialog::GetDefaultButton() const
{
	for (int32 Index = 0; Index < ButtonWidgets.Num() && Index < Buttons.Num(); ++Index)
	{
		if (Buttons[Index].bIsPrimary && VessaDialogInternal::IsLiveObject(ButtonWidgets[Index]))
		{
			return ButtonWidgets[Index];
		}
	}
	for (int32 Index = ButtonWidgets.Num() - 1; Index >= 0; --Index)
	{
		if (VessaDialogInternal::IsLiveObject(ButtonWidgets[Index]))
		{
			return ButtonWidgets[Index];
		}
	}
	return nullptr;
}

void UVessaDialog::FocusDefaultButton()
{
	UVessaButton* Button = GetDefaultButton();
	UVessaWidget* Face = Button ? Button->GetFaceNode() : nullptr;
	if (!VessaDialogInternal::IsLiveObject(Face) || !GetWorld())
	{
		return;
	}
	if (UVessaUIInputServices* Services = UVessaUIInputServices::Get(this))
	{
		// Focus goes to the button's face rather than to the button widget, because the face
		// carries the interactive component.
		Services->SetFocusedWidget(Face, GetOwningPlayerIndex());
	}
}

void UVessaDialog::SubmitDefaultButton()
{
	UVessaButton* Button = GetDefaultButton();
	UUIButton* Component = Button ? Button->GetButtonBehaviour() : nullptr;
	if (Component && Component->IsInteractable())
	{
		// Broadcasting the component's click runs the same handlers as a real click, including the
		// one that leads to HandleButtonClicked. A button that is not interactable is passed over.
		Component->OnClickNative.Broadcast();
	}
}

// The order is the explicit CancelResult, the first non-primary record with a result, the last
// record's result, and finally "Cancel". A lone primary "OK" button with result "Confirm"
// therefore cancels with "Confirm".
FName UVessaDialog::ResolveCancelResult() const
{
	if (!CancelResult.IsNone())
	{
		return CancelResult;
	}
	for (const FVessaDialogButton& Record : Buttons)
	{
		if (!Record.bIsPrimary && !Record.Result.IsNone())
		{
			return Record.Result;
		}
	}
	if (Buttons.Num() > 0 && !Buttons.Last().Result.IsNone())
	{
		return Buttons.Last().Result;
	}
	return FName(TEXT("Cancel"));
}

void UVessaDialog::RequestCancel()
{
	Close(ResolveCancelResult());
}

// Ignored when the dialog is gone, inactive or already closing, so one closing round reports one
// result.
void UVessaDialog::Close(FName InResult)
{
	if (IsGone() || bClosing || !GetWidgetActive())
	{
		return;
	}
	// Set before the broadcasts, so a listener that calls Close again returns at once instead of
	// recursing.
	bClosing = true;
	const int64 Serial = ++CloseSerial;
	OnDialogClosedNative.Broadcast(InResult);
	OnDialogClosed.Broadcast(InResult);
	// True once the dialog is gone or someone else has moved CloseSerial on, such as
	// NativeDestruct or a reopening through NativeOnEnable. From then on this call must not touch
	// the dialog's state.
	auto Interrupted = [this, Serial] { return IsGone() || CloseSerial != Serial; };
	if (Interrupted())
	{
		return;
	}
	UWorld* World = GetWorld();
	UVessaUIModalSubsystem* Modals = World ? World->GetSubsystem<UVessaUIModalSubsystem>() : nullptr;
	// Only user 0's modal is handed back: a dialog opened for another user closes itself.
	if (Modals && Modals->GetActiveModalWidget(0) == this)
	{
		Modals->CloseTopModal(InResult, 0);
	}
	else
	{
		if (BackScope)
		{
			BackScope->DeactivateScope();
			// Deactivating the scope can run other code, so the check is repeated before the
			// dialog is switched off.
			if (Interrupted())
			{
				return;
			}
		}
		SetWidgetActive(false);
	}
	// After an interruption bClosing belongs to whoever moved the serial: NativeOnEnable has
	// already cleared it, and NativeDestruct wants it to stay true.
	if (!Interrupted())
	{
		bClosing = false;
	}
}

void UVessaDialog::HandleButtonClicked(FName Result)
{
	if (IsGone() || bClosing || !GetWidgetActive())
	{
		return;
	}
	const int64 Serial = ++CloseSerial;
	OnButtonClickedNative.Broadcast(Result);
	OnButtonClicked.Broadcast(Result);
	// If a listener closed the dialog itself, the automatic Close is skipped. Say the click set
	// the serial to 5 and the listener's Close made it 6: the mismatch keeps a dialog that was
	// reopened in the meantime from being closed again.
	if (!IsGone() && CloseSerial == Serial)
	{
		Close(Result);
	}
}

// Compares count, liveness and names only. Label and primary flag are left out because
// StyleButtons refreshes those on existing widgets.
bool UVessaDialog::NeedsButtonRebuild() const
{
	if (ButtonWidgets.Num() != Buttons.Num())
	{
		return true;
	}
	for (int32 Index = 0; Index < Buttons.Num(); ++Index)
	{
		const UVessaButton* Widget = ButtonWidgets[Index];
		if (!VessaDialogInternal::IsLiveObject(Widget)
			|| !VessaControls::EqualsIgnoringAsciiCase(Widget->GetDisplayName(), VessaDialogInternal::ButtonNameFor(Buttons[Index])))
		{
			return true;
		}
	}
	return false;
}

// Destroys the live old buttons before making new ones. Without a row, a widget tree or any
// records it ends with an empty ButtonWidgets, which the other methods accept.
void UVessaDialog::RebuildButtons()
{
	for (UVessaButton* Widget : ButtonWidgets)
	{
		if (VessaDialogInternal::IsLiveObject(Widget))
		{
			Widget->DestroyWidget();
		}
	}
	ButtonWidgets.Reset();
	UVessaWidgetTree* Tree = GetWidgetTree();
	if (!ButtonRowNode || !Tree || Buttons.IsEmpty())
	{
		return;
	}
	for (const FVessaDialogButton& Record : Buttons)
	{
		UVessaButton* Button = Cast<UVessaButton>(UVessaWidgetTree::ConstructWidget(Tree, UVessaButton::StaticClass(), NAME_None, FGuid()));
		if (!Button)
		{
			continue;
		}
		Button->SetDisplayName(VessaDialogInternal::ButtonNameFor(Record));
		Button->SetParent(ButtonRowNode);
		// Asked for after SetParent, as the slot describes the button's place in its parent; one
		// is created if the parent supplied none.
		UVessaPanelSlot* Slot = Button->GetPanelSlot();
		if (!Slot)
		{
			Slot = Button->CreateNewPanelSlot(UVessaPanelSlot::StaticClass());
		}
		if (Slot)
		{
			Slot->SetHorizontalAlignment(EVessaPanelHorizontalAlignment::Fill);
			Slot->SetVerticalAlignment(EVessaPanelVerticalAlignment::Fill);
			// Equal fill weights share the row evenly, so three buttons get a third each, apart
			// from spacing.
			Slot->SetSizeRule(EVessaPanelSizeRule::Fill);
			Slot->SetFillWeight(1.0f);
		}
		UVessaWidget* Label = UVessaWidgetTree::ConstructWidget(Tree, UVessaWidget::StaticClass(), NAME_None, FGuid());
		if (Label)
		{
			Label->SetDisplayName(TEXT("Label"));
			Label->CreateNewVisual(UVessaText::StaticClass());
			Button->SetContentForNamedSlot(VessaControlNames::ButtonContentSlot, Label);
		}
		// Goes with StyleButtons, which writes each button's Style field directly.
		Button->SetStyleSource(EVessaUIStyleSource::Inline);
		Button->Initialize();
		// Read after Initialize because the button obtains its component while binding its parts.
		// The result is copied into the lambda, since Record refers to an array element that
		// SetButtons can replace later.
		if (UUIButton* Component = Button->GetButtonBehaviour())
		{
			const FName Result = Record.Result;
			Component->OnClickNative.AddWeakLambda(this, [this, Result] { HandleButtonClicked(Result); });
		}
		if (IsAwakeOrStarted())
		{
			UVessaWidget::RegisterHierarchy(Button);
		}
		ButtonWidgets.Add(Button);
	}
}

void UVessaDialog::ApplyStyle_Implementation()
{
	FVessaDialogStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupDialogStyle);
	if (UVessaVisual* Visual = DimmerNode ? DimmerNode->GetVisual() : nullptr)
	{
		Visual->SetColor(Resolved.DimmerColor);
	}
	if (PanelNode)
	{
		if (UVessaRectBlock* Block = Cast<UVessaRectBlock>(PanelNode->GetVisual()))
		{
			Block->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Value);
			Block->SetCornerRadius(FVector4f(Resolved.CornerRadius, Resolved.CornerRadius, Resolved.CornerRadius, Resolved.CornerRadius));
		}
		VessaControls::ApplyFaceBrush(PanelNode, Resolved.PanelBrush);
		if (UVessaVisual* Visual = PanelNode->GetVisual())
		{
			Visual->SetColor(Resolved.PanelBackground);
		}
		// Pivot and both anchors share the centre, so the size delta is the panel's full size: a
		// 400 by 300 panel reaches 200 and 150 to each side of the parent's middle.
		PanelNode->SetPivot(FVector2D(0.5, 0.5));
		PanelNode->SetAnchorMin(FVector2D(0.5, 0.5));
		PanelNode->SetAnchorMax(FVector2D(0.5, 0.5));
		PanelNode->SetAnchoredPositionAndSizeDelta(FVector2D(0.0, 0.0), Resolved.PanelSize);
		if (UVessaLayoutContainerStackBox* Stack = VessaDialogInternal::StackBoxOf(PanelNode))
		{
			Stack->SetPadding(Resolved.PanelPadding);
			Stack->SetSpacing(Resolved.Spacing);
		}
	}
	if (UVessaLayoutContainerStackBox* Row = VessaDialogInternal::StackBoxOf(ButtonRowNode))
	{
		Row->SetSpacing(Resolved.ButtonSpacing);
	}
	if (TitleNode)
	{
		if (UVessaText* Text = VessaDialogInternal::TextOf(TitleNode))
		{
			Text->SetText(Title);
			Text->SetColor(Resolved.TitleColor);
			Text->SetFontSize(Resolved.TitleFontSize);
		}
		TitleNode->SetWidgetActive(!Title.IsEmpty());
	}
	if (UVessaText* Text = VessaDialogInternal::TextOf(MessageNode))
	{
		Text->SetText(Message);
		Text->SetColor(Resolved.MessageColor);
		Text->SetFontSize(Resolved.MessageFontSize);
	}
	UVessaWidget* SlotHost = FindSlotWidget(VessaControlNames::DialogBodySlot);
	// Content placed in the body slot replaces the message text, even when a message is set.
	const bool bHasBodyContent = SlotHost && SlotHost->GetChildrenCount() > 0;
	if (MessageNode)
	{
		MessageNode->SetWidgetActive(!Message.IsEmpty() && !bHasBodyContent);
	}
	if (BodyNode)
	{
		BodyNode->SetWidgetActive(bHasBodyContent);
	}
	if (ButtonRowNode)
	{
		// The row fits the taller of the two button styles, so heights of 32 and 40 give a 40-high
		// row.
		ButtonRowNode->SetHeight(FMath::Max(Resolved.Button.Height, Resolved.PrimaryButton.Height));
		if (UVessaPanelSlot* Slot = ButtonRowNode->GetPanelSlot())
		{
			Slot->SyncAuthoredSize();
		}
		ButtonRowNode->SetWidgetActive(!Buttons.IsEmpty());
	}
	StyleButtons(Resolved);
	// Last, after the buttons are styled, because it also renews the scope's focus target from the
	// current default button.
	RefreshModalBehaviour();
}

void UVessaDialog::StyleButtons(const FVessaDialogStyle& Resolved)
{
	for (int32 Index = 0; Index < ButtonWidgets.Num(); ++Index)
	{
		UVessaButton* Button = ButtonWidgets[Index];
		if (!VessaDialogInternal::IsLiveObject(Button))
		{
			continue;
		}
		// Guards against more widgets than records; such a button gets the ordinary style and
		// keeps its old label.
		const bool bInRecords = Index < Buttons.Num();
		const bool bPrimary = bInRecords && Buttons[Index].bIsPrimary;
		Button->Style = bPrimary ? Resolved.PrimaryButton : Resolved.Button;
		UVessaWidget* Content = Button->GetContentNode();
		// The label is found by position, as the first child of the button's content node, where
		// RebuildButtons placed it.
		UVessaWidget* First = Content && Content->GetChildrenCount() > 0 ? Content->GetChildByIndex(0) : nullptr;
		if (UVessaText* Text = VessaDialogInternal::TextOf(First))
		{
			if (bInRecords)
			{
				Text->SetText(Buttons[Index].Label);
			}
			Text->SetColor(Resolved.ButtonLabelColor);
			Text->SetFontSize(Resolved.ButtonLabelFontSize);
		}
		Button->ApplyStyle();
	}
}

void UVessaDialog::RefreshModalBehaviour()
{
	// A blocker above means a host already covers the background, so this dialog shows no dimmer
	// and leaves Back alone.
	const bool bBlocked = VessaControls::FindEventBlockerInParents(this, false) != nullptr;
	const bool bDimmerShown = bShowDimmer && !bBlocked;
	if (DimmerNode)
	{
		DimmerNode->SetWidgetActive(bDimmerShown);
		if (bCloseOnDimmerClick && bDimmerShown)
		{
			UUIEventTrigger* Trigger = VessaControls::FindEventTriggerComponent(DimmerNode);
			if (!Trigger)
			{
				Trigger = VessaControls::FindOrAddEventTrigger(DimmerNode);
			}
			if (Trigger)
			{
				// Removed before adding, since this method runs on each style change and would
				// otherwise collect one more click handler every time.
				Trigger->NativeOnPointerClick.RemoveAll(this);
				Trigger->NativeOnPointerClick.AddWeakLambda(this, [this](UVessaPointerEventData*) {
					if (bCloseOnDimmerClick)
					{
						RequestCancel();
					}
				});
			}
		}
		else if (UUIEventTrigger* Trigger = VessaControls::FindEventTriggerComponent(DimmerNode))
		{
			Trigger->NativeOnPointerClick.RemoveAll(this);
		}
	}
	// Before the dialog is placed it cannot tell whether a modal host above it owns Back, so
	// the scope waits for a parent.
	if (!bBlocked && !BackScope && GetParent())
	{
		if (UVessaWidget* ContentRoot = GetContentRoot())
		{
			// An existing scope on the content root is reused, so a second one is not added beside
			// it.
			UVessaDialogScope* Scope = ContentRoot->GetComponent<UVessaDialogScope>();
			if (!Scope)
			{
				Scope = ContentRoot->AddComponent<UVessaDialogScope>();
			}
			BackScope = Scope;
			if (BackScope)
			{
				// The scope's own closing is switched off; Back reaches the dialog through
				// HandleBackAction and OwnerDialog instead, and so goes through RequestCancel.
				BackScope->SetCloseOnBack(false);
			}
		}
	}
	if (BackScope)
	{
		BackScope->OwnerDialog = (bCloseOnBack && !bBlocked) ? this : nullptr;
		// Navigation is confined only while the dimmer shows, so a dialog without one leaves the
		// rest of the UI reachable.
		BackScope->SetConfineNavigation(bDimmerShown);
		UVessaButton* Default = bFocusDefaultButton ? GetDefaultButton() : nullptr;
		BackScope->SetDesiredFocusTarget(Default ? Default->GetButtonBehaviour() : nullptr);
	}
}
