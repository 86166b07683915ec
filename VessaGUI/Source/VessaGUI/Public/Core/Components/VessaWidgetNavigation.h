#pragma once
// UVessaWidgetNavigation: the per-widget navigation rules component. Widgets find it and add
// it through GetNavigation and GetOrCreateNavigation. Each direction has a rule: leave it to
// the search (Escape, Wrap, CustomBoundary), stop, go to a named or linked widget, or ask a
// script delegate. The navigation search reads every registered rules component as a
// candidate beside the world's selectables.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Event/VessaNavigationInterface.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"

class UVessaWidget;

UENUM(EVessaUINavigationRule, uint8, VessaGUI, Escape, Stop, Wrap, Explicit, Custom, CustomBoundary)

DECLARE_DYNAMIC_DELEGATE_RetVal_OneParam(UVessaWidget*, FVessaCustomWidgetNavigationDelegate, EVessaUINavigationDirection, Direction);

struct FVessaWidgetNavigationData
{
	USTRUCT_BODY(FVessaWidgetNavigationData, VessaGUI)

	UPROPERTY(Rule, CPF_Edit)
	EVessaUINavigationRule Rule = EVessaUINavigationRule::Escape;
	UPROPERTY(WidgetToFocus, CPF_Edit)
	FName WidgetToFocus;
	UPROPERTY(Widget, CPF_Edit)
	TWeakObjectPtr<UVessaWidget> Widget;
	UPROPERTY(CustomDelegate, CPF_Edit)
	FVessaCustomWidgetNavigationDelegate CustomDelegate;
};

class UVessaWidgetNavigation : public UVessaUIBehaviour, public IVessaNavigationInterface
{
	UCLASS_BODY(UVessaWidgetNavigation, UVessaUIBehaviour, VessaGUI)
	IMPLEMENTS_INTERFACE(IVessaNavigationInterface)

public:
	UVessaWidgetNavigation()
	{
		SkipNativeTick(StaticClass());
		SkipNativeTransformNotify(StaticClass());
	}

	void OnRegister() override;
	void OnUnregister() override;

	UFUNCTION(HasAnyRule, FUNC_BlueprintCallable)
	bool HasAnyRule() const;
	UFUNCTION(HasRuleFor, FUNC_BlueprintCallable, "InDirection")
	bool HasRuleFor(EVessaUINavigationDirection InDirection) const;
	UFUNCTION(SetRule, FUNC_BlueprintCallable, "InDirection", "InRule")
	void SetRule(EVessaUINavigationDirection InDirection, EVessaUINavigationRule InRule);
	// Rule and name for all six directions; links and delegates stay.
	UFUNCTION(SetAllNavigationRules, FUNC_BlueprintCallable, "InRule", "InWidgetToFocus")
	void SetAllNavigationRules(EVessaUINavigationRule InRule, FName InWidgetToFocus);
	UFUNCTION(SetExplicitTarget, FUNC_BlueprintCallable, "InDirection", "InTarget")
	void SetExplicitTarget(EVessaUINavigationDirection InDirection, UVessaWidget* InTarget);
	UFUNCTION(SetCustomDelegate, FUNC_BlueprintCallable, "InDirection", "InDelegate")
	void SetCustomDelegate(EVessaUINavigationDirection InDirection, FVessaCustomWidgetNavigationDelegate InDelegate);
	UFUNCTION(SetNavigationRuleCustomBoundary, FUNC_BlueprintCallable, "InDirection", "InDelegate")
	void SetNavigationRuleCustomBoundary(EVessaUINavigationDirection InDirection, FVessaCustomWidgetNavigationDelegate InDelegate);

	bool CanNavigateHere_Implementation() const override;
	bool OnNavigate_Implementation(EVessaUINavigationDirection Direction, TScriptInterface<IVessaNavigationInterface>& Result) override;

	// The direction's record; None answers an empty record.
	FVessaWidgetNavigationData GetDataForDirection(EVessaUINavigationDirection Direction) const;
	// What the direction's own rule decides without a search: Stop (handled, null), Explicit
	// and Custom (handled, their widget); the search rules and None leave it unhandled.
	UVessaWidget* ResolveRuleTarget(EVessaUINavigationDirection Direction, bool& bOutHandled) const;
	// The boundary delegate's widget when the direction's rule is CustomBoundary.
	UVessaWidget* InvokeCustomBoundary(EVessaUINavigationDirection Direction) const;

	// Every registered rules component, in registration order (entries may have died).
	static const TArray<TWeakObjectPtr<UVessaWidgetNavigation>>& GetRegisteredNavigations();

	UPROPERTY(Up, CPF_Edit)
	FVessaWidgetNavigationData Up;
	UPROPERTY(Down, CPF_Edit)
	FVessaWidgetNavigationData Down;
	UPROPERTY(Left, CPF_Edit)
	FVessaWidgetNavigationData Left;
	UPROPERTY(Right, CPF_Edit)
	FVessaWidgetNavigationData Right;
	UPROPERTY(Next, CPF_Edit)
	FVessaWidgetNavigationData Next;
	UPROPERTY(Previous, CPF_Edit)
	FVessaWidgetNavigationData Previous;
	UPROPERTY(bCanNavigateHere, CPF_Edit)
	bool bCanNavigateHere = true;

private:
	FVessaWidgetNavigationData* FindData(EVessaUINavigationDirection Direction);
	const FVessaWidgetNavigationData* FindData(EVessaUINavigationDirection Direction) const;
	void SetDelegateRule(EVessaUINavigationDirection Direction, const FVessaCustomWidgetNavigationDelegate& Delegate, EVessaUINavigationRule Rule);
};

namespace VessaNavigation
{
// The first widget of the widget's whole tree whose display name is the name, ASCII case
// ignored; the tree is walked depth first from its top, last children first.
VESSAGUI_API UVessaWidget* FindWidgetToFocus(UVessaWidget* Widget, FName Name);
}
