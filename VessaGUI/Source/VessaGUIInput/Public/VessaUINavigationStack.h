#pragma once
// UVessaUINavigationStack: the active navigation scopes of every user of a world, in
// activation order. A user's active scope is its last valid one. The stack holds its scopes
// weakly: a destroyed scope leaves a stale entry that every walk skips and pushes and removals
// prune.
#include "CoreMinimal.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUIManagerTeardownListener.h"
#include "Subsystems/WorldSubsystem.h"
#include "VessaUINavigationScope.h"

class UUISelectable;
class UVessaUINavigationScope;
class UVessaWidget;

class UVessaUINavigationStack : public UWorldSubsystem, public IVessaUIManagerTeardownListener
{
	UCLASS_BODY(UVessaUINavigationStack, UWorldSubsystem, VessaGUIInput)

public:
	static UVessaUINavigationStack* Get(const UObject* WorldContextObject);

	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;
	int32 GetTeardownPriority() const override { return 300; }
	void OnUIManagerTeardown(UWorld* World) override;

	UFUNCTION(GetActiveScope, FUNC_BlueprintCallable, "InUserIndex")
	UVessaUINavigationScope* GetActiveScope(int32 InUserIndex) const;
	UFUNCTION(GetEffectiveInputMode, FUNC_BlueprintCallable, "InUserIndex")
	EVessaUIScopeInputMode GetEffectiveInputMode(int32 InUserIndex) const;
	// One back action for the user: an edit in progress ends, else the scopes from the top
	// down may take it. True when something consumed it.
	UFUNCTION(HandleBack, FUNC_BlueprintCallable, "InUserIndex")
	bool HandleBack(int32 InUserIndex);

	void PushScope(UVessaUINavigationScope* Scope);
	void RemoveScope(UVessaUINavigationScope* Scope);
	void RestoreFocusAfterRemove(UVessaUINavigationScope* Removed);
	bool FocusSelectable(int32 UserIndex, UUISelectable* Selectable);
	bool TryFocusWidget(int32 UserIndex, UVessaWidget* Widget, const UVessaWidget* Excluded);
	// The top-most confining scope around the widget among each user's top scope (every user
	// for -1), and the area navigation stays in.
	UVessaUINavigationScope* FindConfiningScope(const UVessaWidget* Widget, int32 UserIndex) const;
	UVessaWidget* GetNavigationRoot(const UVessaWidget* Widget, int32 UserIndex) const;
	const TArray<TWeakObjectPtr<UVessaUINavigationScope>>& GetScopes() const { return Scopes; }

private:
	void PruneStaleScopes();
	void TeardownWorldUI();

	TArray<TWeakObjectPtr<UVessaUINavigationScope>> Scopes;
	bool bTornDown = false;
};

// The navigation root of a widget by the world's stack, or none without a stack.
UVessaWidget* ResolveScopeNavigationRoot(UVessaWidget* Widget);
