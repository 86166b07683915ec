/*
 * Declares a widget without child slots, backed by an SImage and driven by the base class's build
 * and synchronise steps.
 */
#pragma once
// A picture, tinted by its colour and opacity; it asks for its picture's size.
#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Math/Color.h"

class SImage;

class UImage : public UWidget
{
	UCLASS_BODY(UImage, UWidget, UMG)

public:
	UFUNCTION(SetColorAndOpacity, FUNC_BlueprintCallable, "InColorAndOpacity")
	void SetColorAndOpacity(FLinearColor InColorAndOpacity);
	UFUNCTION(SetDesiredSizeOverride, FUNC_BlueprintCallable, "DesiredSize")
	void SetDesiredSizeOverride(FVector2D DesiredSize);
	TSharedPtr<SImage> GetImageWidget() const;
	void SynchronizeProperties() override;

	UPROPERTY(ColorAndOpacity, CPF_Edit)
	FLinearColor ColorAndOpacity = FLinearColor(1, 1, 1, 1);
	UPROPERTY(ImageSize, CPF_Edit)
	FVector2D ImageSize = FVector2D(32, 32);

protected:
	// TakeWidget calls this only while no Slate widget is held, so it runs again after
	// ReleaseSlateResources.
	TSharedRef<SWidget> RebuildWidget() override;
};
