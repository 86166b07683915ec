/*
 * Implements the test controls and the spec tree they build from. The parts control declares names
 * with the fields to fill, builds a Face holding a Label, then makes the face interactive and
 * styles it. Most steps add a journal line, which lets a test check their order.
 */
#include "VessaControlsTestTypes.h"

#include "Core/VessaWidgetSpec.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Library/VessaNamedSlot.h"
#include "VessaControlsTestWorld.h"

#include <utility>

namespace VessaControlsTests
{
FString NameOf(const UVessaWidget* Widget)
{
	return Widget ? Widget->GetDisplayName() : FString(TEXT("null"));
}
}

namespace
{

FVessaWidgetSpec FaceSpec()
{
	FVessaWidgetSpec Face;
	Face.Name = FName(TEXT("Face"));
	Face.VisualClass = UVessaRectBlock::StaticClass();
	Face.ObjectInitializers.Add({UVessaLayoutContainerSizeBox::StaticClass(), nullptr});
	FVessaWidgetSpec Label;
	Label.Name = FName(TEXT("Label"));
	Label.VisualClass = UVessaRectBlock::StaticClass();
	// Nested under Face, so Label is a grandchild of the control.
	Face.Children.Add(std::move(Label));
	return Face;
}
}

void UTestPartsControl::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	OutParts.Add({FName(TEXT("Face")), &Face, true});
	OutParts.Add({FName(TEXT("Label")), &Label, false});
	// FaceSpec builds neither Icon nor Badge, so both stay without a widget after a default build;
	// Badge has no field either.
	OutParts.Add({FName(TEXT("Icon")), &Icon, true});
	OutParts.Add({FName(TEXT("Badge")), nullptr, true});
}

void UTestPartsControl::BuildDefaultParts()
{
	VessaControlsTests::Journal().Add(TEXT("BuildDefaultParts:") + GetDisplayName());
	UVessaWidget::BuildFromSpec(this, FaceSpec());
}

void UTestPartsControl::OnPartsBound()
{
	VessaControlsTests::Journal().Add(FString::Printf(TEXT("OnPartsBound:%s Face=%s Label=%s"), *GetDisplayName(), *VessaControlsTests::NameOf(Face), *VessaControlsTests::NameOf(Label)));
	// Without a Face, Selectable keeps its null and is passed on as such.
	if (Face)
	{
		Selectable = Face->AddComponent<UUISelectable>();
	}
	BindInteractiveFace(Selectable, Face, Label);
}

void UTestPartsControl::PopulateParts()
{
	VessaControlsTests::Journal().Add(TEXT("PopulateParts:") + GetDisplayName());
}

void UTestPartsControl::ApplyStyle_Implementation()
{
	++ApplyCount;
	// Has to precede ApplyFaceStyle, which reads Resolved and not Style.
	ResolveStyle(Resolved, Style, &VessaControls::LookupButtonStyle);
	ApplyFaceStyle(Resolved.StateFaces, Resolved.FaceBrush);
	VessaControlsTests::Journal().Add(TEXT("ApplyStyle:") + GetDisplayName());
}

void UTestSlotControl::BuildDefaultParts()
{
	FVessaWidgetSpec Face = FaceSpec();
	FVessaWidgetSpec Content;
	// Must match the name that GetNativeSlotNames and GetDefaultSlotName return.
	Content.Name = FName(TEXT("Content"));
	Content.ObjectInitializers.Add({UVessaNamedSlot::StaticClass(), [](UObject* Slot) {
		if (UVessaNamedSlot* Named = Cast<UVessaNamedSlot>(Slot))
		{
			Named->bAcceptsSeveral = true;
		}
	}});
	Face.Children.Add(std::move(Content));
	UVessaWidget::BuildFromSpec(this, std::move(Face));
}
