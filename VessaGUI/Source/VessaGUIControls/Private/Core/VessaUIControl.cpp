/*
 * Builds a control's widget tree, from a template class or from default parts, binds named parts
 * to the pointers a subclass declares, and paints a face widget for the state of a selectable.
 * Initialisation has a fixed order: parts must exist before they are bound, and be bound before
 * they are filled and styled. BindInteractiveFace stores the nodes and subscribes to state
 * changes, and ApplyFaceStyle stores the brushes. Painting then happens in
 * OnFaceSelectionStateChanged from that stored state, so a new style or tint is stored first and
 * then repainted.
 */
#include "Core/VessaUIControl.h"

#include "Core/VessaControlUtilities.h"

#include "Core/VessaVisual.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Shapes/VessaRectBlock.h"
#include "UserWidget/VessaWidgetTree.h"

namespace
{
bool IsLive(const UObject* Object)
{
	return Object && IsValid(Object) && !Object->IsUnreachable();
}

void PushChildren(UVessaWidget* Widget, TArray<UVessaWidget*>& Stack)
{
	const int32 Count = Widget->GetChildrenCount();
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Stack.Add(Widget->GetChildByIndex(Index));
	}
}

// Template classes whose trees are being instantiated right now, outermost first. Instantiating
// a tree initialises its nested controls in the same call, so a template that leads back to
// itself through a nested control's Template would otherwise recurse without end.
TArray<const UClass*>& TemplatesInProgress()
{
	static TArray<const UClass*> InProgress;
	return InProgress;
}

const FVessaUIFaceBrush& BrushForState(const FVessaUIStateFaces& Faces, EUISelectableSelectionState State)
{
	switch (State)
	{
	case EUISelectableSelectionState::Hovered: return Faces.Hovered;
	case EUISelectableSelectionState::Pressed: return Faces.Pressed;
	case EUISelectableSelectionState::Disabled: return Faces.Disabled;
	case EUISelectableSelectionState::Focused: return Faces.Focused;
	default: return Faces.Normal;
	}
}

FColor ForegroundForState(const FVessaUIStateFaces& Faces, EUISelectableSelectionState State)
{
	switch (State)
	{
	case EUISelectableSelectionState::Hovered: return Faces.HoveredForeground;
	case EUISelectableSelectionState::Pressed: return Faces.PressedForeground;
	case EUISelectableSelectionState::Disabled: return Faces.DisabledForeground;
	case EUISelectableSelectionState::Focused: return Faces.FocusedForeground;
	default: return Faces.NormalForeground;
	}
}

// Treats 255 as one, so a white tint leaves a colour unchanged. The division rounds down: 128 and
// 128 give 16384 / 255 = 64.
uint8 MultiplyChannel(uint8 A, uint8 B)
{
	return static_cast<uint8>((static_cast<uint32>(A) * static_cast<uint32>(B)) / 255u);
}
}

void UVessaUIControl::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (!TryInstantiateTemplate())
	{
		BuildDefaultParts();
	}
	{
		TArray<FVessaPartDeclaration> Parts;
		DeclareParts(Parts);
		for (const FVessaPartDeclaration& Part : Parts)
		{
			// The result is written even when the part is not found, so a target holds either the
			// current part or null, not a leftover from earlier.
			if (Part.Target)
			{
				*Part.Target = FindPart(Part.PartName);
			}
		}
	}
	OnPartsBound();
	PopulateParts();
	ApplyStyle();
	OnControlReady();
}

void UVessaUIControl::NativeOnSlotContentAttached()
{
	if (GetNativeSlotNames().Num() > 0)
	{
		ApplyStyle();
	}
	Super::NativeOnSlotContentAttached();
}

bool UVessaUIControl::TryInstantiateTemplate()
{
	auto HasLiveContent = [this] { return IsLive(WidgetTree) && IsLive(WidgetTree->GetRootWidget()); };
	if (HasLiveContent())
	{
		return true;
	}
	UClass* TemplateClass = Template.Get();
	// IsChildOf also accepts the class itself, so a template that is this control's own class or
	// derives from it is refused here, and the caller builds the default parts.
	if (!TemplateClass || TemplateClass->IsChildOf(GetClass()) || TemplatesInProgress().Contains(TemplateClass))
	{
		return false;
	}
	UVessaWidgetTree* Tree = VessaUI::FindWidgetTreeInClassHierarchy(TemplateClass);
	if (!IsLive(Tree) || !IsLive(Tree->GetRootWidget()))
	{
		return false;
	}
	TemplatesInProgress().Add(TemplateClass);
	UVessaUserWidget::InstantiateWidgetTree(this, TemplateClass, Tree);
	// Nested controls add and remove their own entries during the call above, so the last entry is
	// this template again.
	TemplatesInProgress().Pop();
	return HasLiveContent();
}

// Searches depth first without recursion. The stack is popped from its end, so a later sibling and
// its subtree are visited before an earlier one, which decides the winner when two parts share a
// name.
UVessaWidget* UVessaUIControl::FindPart(FName InName) const
{
	if (InName.IsNone())
	{
		return nullptr;
	}
	const FString Wanted = InName.ToString();
	TArray<UVessaWidget*> Stack;
	PushChildren(const_cast<UVessaUIControl*>(this), Stack);
	while (Stack.Num() > 0)
	{
		UVessaWidget* Candidate = Stack.Pop();
		if (!IsLive(Candidate))
		{
			continue;
		}
		if (VessaControls::EqualsIgnoringAsciiCase(Candidate->GetDisplayName(), Wanted))
		{
			return Candidate;
		}
		// A nested user widget can itself be a part, but its children are not searched, so equal
		// names inside it do not get bound here.
		if (!Candidate->IsA<UVessaUserWidget>())
		{
			PushChildren(Candidate, Stack);
		}
	}
	return nullptr;
}

TArray<FName> UVessaUIControl::GetUnboundRequiredParts()
{
	TArray<FVessaPartDeclaration> Parts;
	DeclareParts(Parts);
	TArray<FName> Missing;
	for (const FVessaPartDeclaration& Part : Parts)
	{
		if (Part.bRequired && Part.Target && !*Part.Target)
		{
			Missing.Add(Part.PartName);
		}
	}
	return Missing;
}

void UVessaUIControl::SetStyleSource(EVessaUIStyleSource InStyleSource)
{
	StyleSource = InStyleSource;
	ApplyStyle();
}

void UVessaUIControl::SetStyleVariant(FName InStyleVariant)
{
	StyleVariant = InStyleVariant;
	ApplyStyle();
}

void UVessaUIControl::BindInteractiveFace(UUISelectable* Selectable, UVessaWidget* FaceNode, UVessaWidget* ForegroundNode)
{
	StateFaceNode = FaceNode;
	StateForegroundNode = ForegroundNode;
	// A selectable bound earlier must stop reporting, or two selectables would drive the same
	// face.
	if (StateFaceSelectable && StateFaceSelectable != Selectable)
	{
		StateFaceSelectable->OnSelectionStateChanged.RemoveAll(this);
	}
	StateFaceSelectable = Selectable;
	if (!Selectable)
	{
		return;
	}
	// Removing first keeps a single subscription when the same selectable is bound again.
	Selectable->OnSelectionStateChanged.RemoveAll(this);
	Selectable->OnSelectionStateChanged.AddUObject(this, &UVessaUIControl::OnFaceSelectionStateChanged);
	// Records the state without painting; the brushes may not be stored until ApplyFaceStyle runs.
	StateFaceState = Selectable->GetSelectionState();
}

void UVessaUIControl::ApplyFaceStyle(const FVessaUIStateFaces& Faces, const FVessaUIFaceBrush& Fallback)
{
	StateFaces = Faces;
	StateFaceFallback = Fallback;
	if (StateFaceSelectable)
	{
		StateFaceState = StateFaceSelectable->GetSelectionState();
		StateFaceSelectable->SetHoveredSound(StateFaces.HoveredSound);
		StateFaceSelectable->SetPressedSound(StateFaces.PressedSound);
		StateFaceSelectable->SetClickedSound(StateFaces.ClickedSound);
	}
	OnFaceSelectionStateChanged(StateFaceState);
}

void UVessaUIControl::OnFaceSelectionStateChanged(EUISelectableSelectionState State, bool bInstant)
{
	(void)bInstant;
	StateFaceState = State;
	if (StateFaceNode)
	{
		const FVessaUIFaceBrush* Brush = &BrushForState(StateFaces, State);
		// A state without an image borrows the whole Normal brush, tint included, and then the
		// fallback. The foreground colour and padding below still follow the real state.
		if (!Brush->Image)
		{
			Brush = StateFaces.Normal.Image ? &StateFaces.Normal : &StateFaceFallback;
		}
		const FColor Tint(MultiplyChannel(Brush->Tint.R, StateFaceTint.R), MultiplyChannel(Brush->Tint.G, StateFaceTint.G),
			MultiplyChannel(Brush->Tint.B, StateFaceTint.B), MultiplyChannel(Brush->Tint.A, StateFaceTint.A));
		// The tint goes on a copy. Written into the stored brush, it would be multiplied in again
		// at the next repaint.
		FVessaUIFaceBrush Painted = *Brush;
		Painted.Tint = Tint;
		VessaControls::ApplyFaceBrush(StateFaceNode, Painted);
	}
	if (StateFaces.bTintForeground && StateForegroundNode)
	{
		if (UVessaVisual* Foreground = StateForegroundNode->GetVisual())
		{
			Foreground->SetColor(ForegroundForState(StateFaces, State));
		}
	}
	// Padding is touched only once a normal padding has been stated, since otherwise there is no
	// known value to return to when the press ends.
	if (StateFaces.bUsePressedPadding && bStateFacePaddingStated && StateFaceNode)
	{
		if (UVessaLayoutContainerSizeBox* SizeBox = Cast<UVessaLayoutContainerSizeBox>(StateFaceNode->GetLayoutContainer()))
		{
			SizeBox->SetPadding(State == EUISelectableSelectionState::Pressed ? StateFaces.PressedPadding : StateFaceNormalPadding);
		}
	}
}

void UVessaUIControl::SetStateFaceNormalPadding(const FMargin& Padding)
{
	StateFaceNormalPadding = Padding;
	bStateFacePaddingStated = true;
}

void UVessaUIControl::SetStateFaceTint(FColor Tint)
{
	StateFaceTint = Tint;
	OnFaceSelectionStateChanged(StateFaceState);
}
