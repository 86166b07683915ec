#pragma once
// Size rules for a widget: the first rule that the parent's size fits sets the widget's
// visibility and render opacity; when none fits any more the widget gets its own values back.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaWidgetTypes.h"
#include "Delegates/IDelegateInstance.h"
#include "UObject/WeakObjectPtr.h"

struct FVessaResponsiveRule
{
	USTRUCT_BODY(FVessaResponsiveRule, VessaGUI)

	UPROPERTY(Name, CPF_Edit)
	FName Name;
	UPROPERTY(MinWidth, CPF_Edit)
	float MinWidth = 0.0f;
	// 0 or less: no upper bound.
	UPROPERTY(MaxWidth, CPF_Edit)
	float MaxWidth = 0.0f;
	UPROPERTY(MinHeight, CPF_Edit)
	float MinHeight = 0.0f;
	UPROPERTY(MaxHeight, CPF_Edit)
	float MaxHeight = 0.0f;
	UPROPERTY(Visibility, CPF_Edit)
	EVessaWidgetVisibility Visibility = EVessaWidgetVisibility::Visible;
	UPROPERTY(RenderOpacity, CPF_Edit)
	float RenderOpacity = 1.0f;
};

class UVessaResponsiveBehaviour : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaResponsiveBehaviour, UVessaUIBehaviour, VessaGUI)

public:
	// Measures the parent (the widget itself without one) and applies the first rule it fits.
	UFUNCTION(EvaluateResponsiveRules, FUNC_BlueprintCallable)
	void EvaluateResponsiveRules();
	UFUNCTION(GetActiveRule, FUNC_BlueprintCallable)
	FName GetActiveRule() const { return ActiveRule; }

	bool HasSavedValues() const { return bSaved; }
	float GetSavedRenderOpacity() const { return SavedRenderOpacity; }

	// Tried in order; the first match wins.
	UPROPERTY(Rules, CPF_Edit)
	TArray<FVessaResponsiveRule> Rules;

protected:
	void OnRegister() override;
	void OnUnregister() override;
	void Awake() override;
	void OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged) override;
	void OnAttachmentChanged() override;

private:
	// Moves the subscription to the widget's current parent.
	void SubscribeToParent();
	void UnsubscribeFromParent();

	UPROPERTY(ActiveRule, CPF_Edit | CPF_EditConst | CPF_Transient)
	FName ActiveRule;
	FDelegateHandle ParentDimensionsHandle;
	TWeakObjectPtr<UVessaWidget> SubscribedParent;
	// The widget's own values, kept from the first match until no rule matches.
	bool bSaved = false;
	uint8 SavedVisibility = 0;
	float SavedRenderOpacity = 1.0f;
};
