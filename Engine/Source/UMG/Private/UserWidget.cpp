/*
 * Creates user widgets and keeps the SBorder behind each in step with its properties.
 * CreateWidgetInstance makes the object and initialises it, but no border exists until TakeWidget
 * calls RebuildWidget and then SynchronizeProperties. The setters store the property first and
 * touch the border only if there is one, so they work before and after that moment.
 */
#include "Blueprint/UserWidget.h"
#include "Engine/World.h"
#include "Widgets/Layout/SBorder.h"

UUserWidget* UUserWidget::CreateWidgetInstance(UWorld* World, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName)
{
	UClass* Class = UserWidgetClass.Get();
	if (!IsValid(World) || !Class || !Class->IsChildOf(UUserWidget::StaticClass()) || Class->HasAnyClassFlags(CLASS_Abstract))
	{
		return nullptr;
	}
	UUserWidget* Widget = NewObject<UUserWidget>(World, Class, WidgetName);
	Widget->Initialize();
	return Widget;
}

bool UUserWidget::Initialize()
{
	if (bInitialized)
	{
		return false;
	}
	// Set before the hook runs, so a nested Initialize call from NativeOnInitialized returns false
	// instead of recursing.
	bInitialized = true;
	NativeOnInitialized();
	return true;
}

void UUserWidget::SetRootWidget(UWidget* InRootWidget)
{
	RootWidget = InRootWidget;
	// The static cast is unchecked: it relies on RebuildWidget having made an SBorder, so an
	// override must keep that type.
	if (const TSharedPtr<SBorder> Slate = StaticCastSharedPtr<SBorder>(MyWidget))
	{
		Slate->SetContent(RootWidget ? RootWidget->TakeWidget() : SNullWidget::NullWidget);
	}
}

void UUserWidget::SetColorAndOpacity(FLinearColor InColorAndOpacity)
{
	ColorAndOpacity = InColorAndOpacity;
	if (const TSharedPtr<SBorder> Slate = StaticCastSharedPtr<SBorder>(MyWidget))
	{
		Slate->SetContentColorAndOpacity(InColorAndOpacity);
	}
}

void UUserWidget::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (const TSharedPtr<SBorder> Slate = StaticCastSharedPtr<SBorder>(MyWidget))
	{
		Slate->SetContentColorAndOpacity(ColorAndOpacity);
	}
}

void UUserWidget::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	if (bReleaseChildren && RootWidget)
	{
		RootWidget->ReleaseSlateResources(true);
	}
}

TSharedRef<SWidget> UUserWidget::RebuildWidget()
{
	// The user widget itself is a transparent frame around its tree, tinted by its colour.
	const TSharedRef<SBorder> Slate = MakeShared<SBorder>();
	Slate->SetContent(RootWidget ? RootWidget->TakeWidget() : SNullWidget::NullWidget);
	return Slate;
}
