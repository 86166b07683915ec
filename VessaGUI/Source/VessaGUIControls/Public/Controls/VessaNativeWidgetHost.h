/*
 * Holds three settings (the widget class, the resolution scale and the background colour) next to
 * pointers to the host part and its visual. The setters are the way in for changes, while the
 * hosted widget is looked up on request and not stored here. The fields are protected, so other
 * C++ code goes through the setters and getters.
 */
#pragma once
// UVessaNativeWidgetHost: an engine UMG user widget shown inside the retained UI. Its one "Host"
// part carries the UMG host visual and the interaction component that passes pointers to it.
#include "Core/VessaUIControl.h"
#include "Math/Color.h"
#include "Templates/SubclassOf.h"
#include "UMG/VessaUMGWidget.h"

class UVessaNativeWidgetHost : public UVessaUIControl
{
	UCLASS_BODY(UVessaNativeWidgetHost, UVessaUIControl, VessaGUIControls)

public:
	// The least resolution scale the host keeps.
	static constexpr float MinResolutionScale = 0.05f;

	UVessaNativeWidgetHost() = default;

	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	UFUNCTION(SetWidgetClass, FUNC_BlueprintCallable, "InWidgetClass")
	void SetWidgetClass(TSubclassOf<UUserWidget> InWidgetClass);
	UFUNCTION(GetWidgetClass, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TSubclassOf<UUserWidget> GetWidgetClass() const { return WidgetClass; }
	UFUNCTION(SetResolutionScale, FUNC_BlueprintCallable, "InResolutionScale")
	void SetResolutionScale(float InResolutionScale);
	// Not a reflected function, unlike GetWidgetClass; Blueprints read the ResolutionScale
	// property instead.
	float GetResolutionScale() const { return ResolutionScale; }
	UFUNCTION(SetBackgroundColor, FUNC_BlueprintCallable, "InBackgroundColor")
	void SetBackgroundColor(FLinearColor InBackgroundColor);
	FLinearColor GetBackgroundColor() const { return BackgroundColor; }
	// The class has no field for the UMG widget, so ask again after changing the widget class and
	// don't hold on to an earlier result.
	UFUNCTION(GetHostedWidget, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UUserWidget* GetHostedWidget() const;
	UVessaWidget* GetHostNode() const { return HostNode; }
	UVessaUMGWidget* GetHostVisual() const { return HostVisual; }

protected:
	UPROPERTY(WidgetClass, CPF_Edit | CPF_BlueprintVisible)
	TSubclassOf<UUserWidget> WidgetClass;
	UPROPERTY(ResolutionScale, CPF_Edit | CPF_BlueprintVisible)
	float ResolutionScale = 1.0f;
	// An alpha of 0 makes the default background fully transparent.
	UPROPERTY(BackgroundColor, CPF_Edit | CPF_BlueprintVisible)
	FLinearColor BackgroundColor = FLinearColor(0, 0, 0, 0);
	UPROPERTY(HostNode, CPF_Transient)
	TObjectPtr<UVessaWidget> HostNode;
	// Null until the part has been set up, and transient, so it is found again for each instance
	// and not loaded.
	UPROPERTY(HostVisual, CPF_Transient)
	TObjectPtr<UVessaUMGWidget> HostVisual;
};
