// The panels, slots and leaf widgets of the stand-in: each writes its settings into its Slate
// widget when that exists.
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/CanvasPanel.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/OverlaySlot.h"
#include "Components/VerticalBoxSlot.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/SCanvas.h"

namespace
{
// Keeps each panel's, slot's and leaf's settings in its own fields and mirrors them into a Slate
// widget that may not exist yet. A setter stores the value first and then pushes it, so a setting
// made early waits in the field until SynchronizeProperties writes it out. Panels build their
// Slate widget in RebuildWidget, record it in MyWidget and then attach their slots through
// OnSlotAdded, which finds the widget through MyWidget. Slots hold no Slate pointer: they reach
// the widget through their parent panel each time.
template <typename SlateType>
TSharedPtr<SlateType> UMGComponents_SlateOf(const TSharedPtr<SWidget>& Widget)
{
	// The cast is unchecked, so SlateType must be the type that the owner's RebuildWidget really
	// creates.
	return Widget ? StaticCastSharedPtr<SlateType>(Widget) : TSharedPtr<SlateType>();
}

// The Slate widget of a single-child panel's parent, as its own kind.
template <typename SlateType, typename PanelType>
TSharedPtr<SlateType> UMGComponents_ParentSlate(const UPanelSlot* Slot)
{
	// A null slot, a parent of another panel class and a panel whose Slate widget is not built yet
	// all end in an empty pointer, so callers have one test to make.
	const PanelType* Panel = Slot ? Cast<PanelType>(Slot->Parent.Get()) : nullptr;
	return Panel ? UMGComponents_SlateOf<SlateType>(Panel->GetCachedWidget()) : TSharedPtr<SlateType>();
}

void UMGComponents_SetSingleContent(SCompoundWidget& Slate, UPanelSlot* Slot)
{
	// A slot without content leaves the widget's present content in place; clearing it is the job
	// of OnSlotRemoved.
	if (Slot && Slot->Content)
	{
		Slate.SetContent(Slot->Content->TakeWidget());
	}
}
}

// Slots -----------------------------------------------------------------------------------------

void UBorderSlot::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
	// Must follow the assignment, because SynchronizeProperties pushes the field and not the
	// argument.
	SynchronizeProperties();
}

void UBorderSlot::SynchronizeProperties()
{
	if (const TSharedPtr<SBorder> Slate = UMGComponents_ParentSlate<SBorder, UBorder>(this))
	{
		// The padding belongs to the slot here but to the border itself in Slate, which has one
		// child and no slot object to carry it.
		Slate->SetPadding(Padding);
	}
}

void UButtonSlot::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
	SynchronizeProperties();
}

void UButtonSlot::SynchronizeProperties()
{
	if (const TSharedPtr<SButton> Slate = UMGComponents_ParentSlate<SButton, UButton>(this))
	{
		Slate->SetPadding(Padding);
	}
}

// The boxes and the overlay have no Slate panel in the stand-in: their slots keep the padding.
void UHorizontalBoxSlot::SetPadding(FMargin InPadding) { Padding = InPadding; }
void UHorizontalBoxSlot::SynchronizeProperties() {}
void UVerticalBoxSlot::SetPadding(FMargin InPadding) { Padding = InPadding; }
void UVerticalBoxSlot::SynchronizeProperties() {}
void UOverlaySlot::SetPadding(FMargin InPadding) { Padding = InPadding; }
void UOverlaySlot::SynchronizeProperties() {}

void UCanvasPanelSlot::SetPosition(FVector2D InPosition)
{
	Position = InPosition;
	SynchronizeProperties();
}

void UCanvasPanelSlot::SetSize(FVector2D InSize)
{
	Size = InSize;
	SynchronizeProperties();
}

void UCanvasPanelSlot::SynchronizeProperties()
{
	const TSharedPtr<SCanvas> Canvas = UMGComponents_ParentSlate<SCanvas, UCanvasPanel>(this);
	// The child's Slate widget is the key for the lookup below, so until it exists the position
	// and size stay in the fields alone.
	if (!Canvas || !Content || !Content->GetCachedWidget())
	{
		return;
	}
	// Finds nothing until UCanvasPanel::OnSlotAdded has added the child's widget to the canvas.
	if (SCanvas::FSlot* Slate = Canvas->FindSlot(Content->GetCachedWidget().Get()))
	{
		// Both values are written whichever setter ran: SetSize on a slot at (10, 20) writes (10,
		// 20) again along with the new size.
		Slate->Position = Position;
		Slate->Size = Size;
	}
}

// Canvas panel ----------------------------------------------------------------------------------

UCanvasPanelSlot* UCanvasPanel::AddChildToCanvas(UWidget* Content)
{
	// The cast relies on AddChild creating the slot from GetSlotClass; a null result passes
	// through to the caller.
	return Cast<UCanvasPanelSlot>(AddChild(Content));
}

TSharedPtr<SCanvas> UCanvasPanel::GetCanvasWidget() const
{
	return UMGComponents_SlateOf<SCanvas>(MyWidget);
}

TSharedRef<SWidget> UCanvasPanel::RebuildWidget()
{
	const TSharedRef<SCanvas> Canvas = MakeShared<SCanvas>();
	// Set before the loop because OnSlotAdded looks the canvas up through MyWidget; otherwise the
	// children would miss the new canvas.
	MyWidget = Canvas;
	for (UPanelSlot* Each : Slots)
	{
		OnSlotAdded(Each);
	}
	return Canvas;
}

UClass* UCanvasPanel::GetSlotClass() const
{
	return UCanvasPanelSlot::StaticClass();
}

void UCanvasPanel::OnSlotAdded(UPanelSlot* InSlot)
{
	const TSharedPtr<SCanvas> Canvas = GetCanvasWidget();
	if (Canvas && InSlot && InSlot->Content)
	{
		// The canvas slot has to exist before the next call, which searches for it by the child's
		// widget to fill in position and size.
		Canvas->AddSlot(InSlot->Content->TakeWidget());
		InSlot->SynchronizeProperties();
	}
}

void UCanvasPanel::OnSlotRemoved(UPanelSlot* InSlot)
{
	const TSharedPtr<SCanvas> Canvas = GetCanvasWidget();
	// Asks for the cached widget, not TakeWidget, so that removing a child never builds a widget
	// just to drop it.
	if (Canvas && InSlot && InSlot->Content && InSlot->Content->GetCachedWidget())
	{
		Canvas->RemoveSlot(InSlot->Content->GetCachedWidget().Get());
	}
}

// Border ----------------------------------------------------------------------------------------

TSharedPtr<SBorder> UBorder::GetBorderWidget() const
{
	return UMGComponents_SlateOf<SBorder>(MyWidget);
}

void UBorder::SetContentColorAndOpacity(FLinearColor InContentColorAndOpacity)
{
	ContentColorAndOpacity = InContentColorAndOpacity;
	if (const TSharedPtr<SBorder> Slate = GetBorderWidget())
	{
		Slate->SetContentColorAndOpacity(InContentColorAndOpacity);
	}
}

FLinearColor UBorder::GetContentColorAndOpacity() const
{
	const TSharedPtr<SBorder> Slate = GetBorderWidget();
	// The live widget's value wins over the stored one; the field answers only while there is no
	// widget.
	return Slate ? Slate->GetContentColorAndOpacity() : ContentColorAndOpacity;
}

void UBorder::SetBrushColor(FLinearColor InBrushColor)
{
	BrushColor = InBrushColor;
	if (const TSharedPtr<SBorder> Slate = GetBorderWidget())
	{
		Slate->SetBorderBackgroundColor(InBrushColor);
	}
}

void UBorder::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (const TSharedPtr<SBorder> Slate = GetBorderWidget())
	{
		Slate->SetContentColorAndOpacity(ContentColorAndOpacity);
		Slate->SetBorderBackgroundColor(BrushColor);
	}
}

TSharedRef<SWidget> UBorder::RebuildWidget()
{
	const TSharedRef<SBorder> Slate = MakeShared<SBorder>();
	MyWidget = Slate;
	// A border shows one child, so only the first slot is attached, and only after MyWidget is
	// set.
	if (Slots.Num() > 0)
	{
		OnSlotAdded(Slots[0]);
	}
	return Slate;
}

UClass* UBorder::GetSlotClass() const
{
	return UBorderSlot::StaticClass();
}

void UBorder::OnSlotAdded(UPanelSlot* InSlot)
{
	if (const TSharedPtr<SBorder> Slate = GetBorderWidget())
	{
		UMGComponents_SetSingleContent(*Slate, InSlot);
		// The padding is pushed even when the slot has no content, since it is a setting of the
		// border.
		if (InSlot)
		{
			InSlot->SynchronizeProperties();
		}
	}
}

void UBorder::OnSlotRemoved(UPanelSlot* /*InSlot*/)
{
	if (const TSharedPtr<SBorder> Slate = GetBorderWidget())
	{
		// With a single child there is no need to look at which slot went: the content is replaced
		// by the null widget.
		Slate->SetContent(SNullWidget::NullWidget);
	}
}

// Button ----------------------------------------------------------------------------------------

TSharedPtr<SButton> UButton::GetButtonWidget() const
{
	return UMGComponents_SlateOf<SButton>(MyWidget);
}

void UButton::SetColorAndOpacity(FLinearColor InColorAndOpacity)
{
	ColorAndOpacity = InColorAndOpacity;
	if (const TSharedPtr<SButton> Slate = GetButtonWidget())
	{
		Slate->SetColorAndOpacity(InColorAndOpacity);
	}
}

void UButton::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (const TSharedPtr<SButton> Slate = GetButtonWidget())
	{
		Slate->SetColorAndOpacity(ColorAndOpacity);
		// Unlike the colour, which its setter also pushes, focusability is written to Slate here
		// in the button's code only during synchronisation.
		Slate->SetIsFocusable(IsFocusable);
	}
}

TSharedRef<SWidget> UButton::RebuildWidget()
{
	const TSharedRef<SButton> Slate = MakeShared<SButton>();
	MyWidget = Slate;
	// As with the border, MyWidget must already point to the new button, or OnSlotAdded would do
	// nothing.
	if (Slots.Num() > 0)
	{
		OnSlotAdded(Slots[0]);
	}
	return Slate;
}

UClass* UButton::GetSlotClass() const
{
	return UButtonSlot::StaticClass();
}

void UButton::OnSlotAdded(UPanelSlot* InSlot)
{
	if (const TSharedPtr<SButton> Slate = GetButtonWidget())
	{
		UMGComponents_SetSingleContent(*Slate, InSlot);
		if (InSlot)
		{
			InSlot->SynchronizeProperties();
		}
	}
}

void UButton::OnSlotRemoved(UPanelSlot* /*InSlot*/)
{
	if (const TSharedPtr<SButton> Slate = GetButtonWidget())
	{
		Slate->SetContent(SNullWidget::NullWidget);
	}
}

// Image -----------------------------------------------------------------------------------------

TSharedPtr<SImage> UImage::GetImageWidget() const
{
	return UMGComponents_SlateOf<SImage>(MyWidget);
}

void UImage::SetColorAndOpacity(FLinearColor InColorAndOpacity)
{
	ColorAndOpacity = InColorAndOpacity;
	if (const TSharedPtr<SImage> Slate = GetImageWidget())
	{
		Slate->SetColorAndOpacity(InColorAndOpacity);
	}
}

void UImage::SetDesiredSizeOverride(FVector2D DesiredSize)
{
	ImageSize = DesiredSize;
	if (const TSharedPtr<SImage> Slate = GetImageWidget())
	{
		Slate->SetImageSize(DesiredSize);
	}
}

void UImage::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (const TSharedPtr<SImage> Slate = GetImageWidget())
	{
		Slate->SetColorAndOpacity(ColorAndOpacity);
		// Repeats what the setters push, so a colour or size chosen before the image was built
		// still reaches it.
		Slate->SetImageSize(ImageSize);
	}
}

TSharedRef<SWidget> UImage::RebuildWidget()
{
	// There are no slots to attach, so nothing in this method needs MyWidget before it returns.
	return MakeShared<SImage>();
}
