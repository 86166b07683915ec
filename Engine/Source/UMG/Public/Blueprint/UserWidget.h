#pragma once
// UUserWidget: a widget made of a tree of widgets, created in a world from its class. Its
// Slate widget wraps the tree's root and tints it by ColorAndOpacity; a class builds its
// tree in NativeOnInitialized.
#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Math/Color.h"
#include "Templates/SubclassOf.h"

class SBorder;
class UWorld;

class UUserWidget : public UWidget
{
	UCLASS_BODY(UUserWidget, UWidget, UMG)

public:
	// A new user widget of the class in the world (its game instance's world context); none
	// without a world or for a class that is no user widget.
	static UUserWidget* CreateWidgetInstance(UWorld* World, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName = NAME_None);
	// Once, right after creation.
	bool Initialize();
	bool IsInitialized() const { return bInitialized; }

	UFUNCTION(SetColorAndOpacity, FUNC_BlueprintCallable, "InColorAndOpacity")
	void SetColorAndOpacity(FLinearColor InColorAndOpacity);
	UWidget* GetRootWidget() const { return RootWidget; }
	void SetRootWidget(UWidget* InRootWidget);
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

	UPROPERTY(ColorAndOpacity, CPF_Edit)
	FLinearColor ColorAndOpacity = FLinearColor(1, 1, 1, 1);
	// The root of the widget tree.
	UPROPERTY(RootWidget, CPF_Transient)
	TObjectPtr<UWidget> RootWidget;

protected:
	virtual void NativeOnInitialized() {}
	TSharedRef<SWidget> RebuildWidget() override;

private:
	bool bInitialized = false;
};

template <typename WidgetT = UUserWidget>
WidgetT* CreateWidget(UWorld* World, TSubclassOf<UUserWidget> UserWidgetClass = WidgetT::StaticClass(), FName WidgetName = NAME_None)
{
	return Cast<WidgetT>(UUserWidget::CreateWidgetInstance(World, UserWidgetClass, WidgetName));
}
