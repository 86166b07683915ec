/*
 * Hosts a UMG user widget in a child part whose visual is cached when the parts are bound; setters
 * store their value first, so one set before the visual exists still reaches it when ApplyStyle
 * runs.
 */
#include "Controls/VessaNativeWidgetHost.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaWidgetSpec.h"
#include "UMG/VessaUMGWidgetInteraction.h"

void UVessaNativeWidgetHost::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	OutParts.Add({FName(TEXT("Host")), &HostNode, true});
}

void UVessaNativeWidgetHost::BuildDefaultParts()
{
	FVessaWidgetSpec Host;
	Host.Name = FName(TEXT("Host"));
	Host.VisualClass = UVessaUMGWidget::StaticClass();
	Host.OnWidgetCreated(&VessaPartInit::StretchToParent);
	UVessaWidget::BuildFromSpec(this, std::move(Host));
}

void UVessaNativeWidgetHost::OnPartsBound()
{
	HostVisual = HostNode ? Cast<UVessaUMGWidget>(HostNode->GetVisual()) : nullptr;
	// A bound host node may already carry the interaction component, and a second one must not be
	// added.
	if (HostNode && !HostNode->GetComponent<UVessaUMGWidgetInteraction>())
	{
		HostNode->AddComponent(UVessaUMGWidgetInteraction::StaticClass());
	}
}

void UVessaNativeWidgetHost::ApplyStyle_Implementation()
{
	if (!HostVisual)
	{
		return;
	}
	// Limited here too, since the field may hold a value that did not come through the setter.
	HostVisual->SetResolutionScale(FMath::Max(ResolutionScale, MinResolutionScale));
	HostVisual->SetBackgroundColor(BackgroundColor);
	HostVisual->SetWidgetClass(WidgetClass);
}

void UVessaNativeWidgetHost::SetWidgetClass(TSubclassOf<UUserWidget> InWidgetClass)
{
	if (WidgetClass.Get() == InWidgetClass.Get())
	{
		return;
	}
	WidgetClass = InWidgetClass;
	if (HostVisual)
	{
		HostVisual->SetWidgetClass(WidgetClass);
	}
}

void UVessaNativeWidgetHost::SetResolutionScale(float InResolutionScale)
{
	// NaN fails the comparison and so becomes the minimum as well.
	ResolutionScale = InResolutionScale > MinResolutionScale ? InResolutionScale : MinResolutionScale;
	ApplyStyle();
}

void UVessaNativeWidgetHost::SetBackgroundColor(FLinearColor InBackgroundColor)
{
	BackgroundColor = InBackgroundColor;
	ApplyStyle();
}

UUserWidget* UVessaNativeWidgetHost::GetHostedWidget() const
{
	return HostVisual ? HostVisual->GetUserWidgetObject() : nullptr;
}
