#pragma once
// UWidget: the UMG object behind one Slate widget. The Slate widget is made on demand
// (TakeWidget) and then kept; the setters write the property and the live Slate widget alike,
// so that either may be read.
#include "CoreMinimal.h"
#include "Components/SlateWrapperTypes.h"
#include "Delegates/Delegate.h"
#include "Math/Vector2D.h"
#include "Templates/SharedPointer.h"
#include "UObject/Object.h"
#include "Widgets/SWidget.h"

class UPanelSlot;
class UPanelWidget;

// A render transform of a widget: applied around its pivot after layout, it moves what is
// drawn without moving the layout.
struct FWidgetTransform
{
	USTRUCT_BODY(FWidgetTransform, UMG)

	FWidgetTransform() = default;
	FWidgetTransform(const FVector2D& InTranslation, const FVector2D& InScale, const FVector2D& InShear, float InAngle)
		: Translation(InTranslation), Scale(InScale), Shear(InShear), Angle(InAngle)
	{
	}
	bool IsIdentity() const { return Translation == FVector2D(0, 0) && Scale == FVector2D(1, 1) && Shear == FVector2D(0, 0) && Angle == 0.0f; }

	UPROPERTY(Translation)
	FVector2D Translation = FVector2D(0, 0);
	UPROPERTY(Scale)
	FVector2D Scale = FVector2D(1, 1);
	UPROPERTY(Shear)
	FVector2D Shear = FVector2D(0, 0);
	UPROPERTY(Angle)
	float Angle = 0.0f;
};

class UWidget : public UObject
{
	UCLASS_BODY(UWidget, UObject, UMG, CLASS_Abstract)

public:
	DECLARE_MULTICAST_DELEGATE_OneParam(FOnVisibilityChangedEvent, ESlateVisibility);

	// The Slate widget, made and synchronised with the properties the first time.
	TSharedRef<SWidget> TakeWidget();
	TSharedPtr<SWidget> GetCachedWidget() const { return MyWidget; }
	// Writes every property into the Slate widget.
	virtual void SynchronizeProperties();
	// Lets go of the Slate widget; the next TakeWidget makes a new one.
	virtual void ReleaseSlateResources(bool bReleaseChildren);

	UFUNCTION(GetRenderOpacity, FUNC_BlueprintCallable)
	float GetRenderOpacity() const { return RenderOpacity; }
	UFUNCTION(SetRenderOpacity, FUNC_BlueprintCallable, "InOpacity")
	void SetRenderOpacity(float InOpacity);
	UFUNCTION(SetRenderTransform, FUNC_BlueprintCallable, "InTransform")
	void SetRenderTransform(FWidgetTransform InTransform);
	UFUNCTION(GetRenderTransformAngle, FUNC_BlueprintCallable)
	float GetRenderTransformAngle() const { return RenderTransform.Angle; }
	UFUNCTION(SetRenderTransformAngle, FUNC_BlueprintCallable, "Angle")
	void SetRenderTransformAngle(float Angle);
	UFUNCTION(SetRenderScale, FUNC_BlueprintCallable, "Scale")
	void SetRenderScale(FVector2D Scale);
	UFUNCTION(SetRenderShear, FUNC_BlueprintCallable, "Shear")
	void SetRenderShear(FVector2D Shear);
	UFUNCTION(SetRenderTranslation, FUNC_BlueprintCallable, "Translation")
	void SetRenderTranslation(FVector2D Translation);
	const FWidgetTransform& GetRenderTransform() const { return RenderTransform; }

	UFUNCTION(GetVisibility, FUNC_BlueprintCallable)
	ESlateVisibility GetVisibility() const { return Visibility; }
	// A change is told to the native visibility listeners after it is applied.
	UFUNCTION(SetVisibility, FUNC_BlueprintCallable, "InVisibility")
	virtual void SetVisibility(ESlateVisibility InVisibility);
	// Drawn: neither collapsed nor hidden.
	UFUNCTION(IsVisible, FUNC_BlueprintCallable)
	bool IsVisible() const { return UE::UMG::IsVisibleVisibility(Visibility); }
	FOnVisibilityChangedEvent OnNativeVisibilityChanged;

	UFUNCTION(GetIsEnabled, FUNC_BlueprintCallable)
	bool GetIsEnabled() const { return bIsEnabled; }
	UFUNCTION(SetIsEnabled, FUNC_BlueprintCallable, "bInIsEnabled")
	void SetIsEnabled(bool bInIsEnabled);

	// What the Slate widget measured at its last prepass (zero before one).
	UFUNCTION(GetDesiredSize, FUNC_BlueprintCallable)
	FVector2D GetDesiredSize() const;

	UPanelSlot* GetSlot() const { return Slot; }
	UPanelWidget* GetParent() const;

	UPROPERTY(Slot, CPF_Transient)
	TObjectPtr<UPanelSlot> Slot;
	UPROPERTY(RenderTransform, CPF_Edit)
	FWidgetTransform RenderTransform;
	UPROPERTY(RenderOpacity, CPF_Edit)
	float RenderOpacity = 1.0f;
	UPROPERTY(Visibility, CPF_Edit)
	ESlateVisibility Visibility = ESlateVisibility::Visible;
	UPROPERTY(bIsEnabled, CPF_Edit)
	bool bIsEnabled = true;

protected:
	// Makes the Slate widget of this kind.
	virtual TSharedRef<SWidget> RebuildWidget();

	TSharedPtr<SWidget> MyWidget;
};

#include "Components/PanelSlot.h"
