#pragma once
// The built-in for-each adapter: it repeats a template widget of a user widget's tree once per
// item of a source collection, beside the template. The adapter host is what the controls
// module registers to make adapters of its own for list controls.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Core/VessaWidgetTypes.h"
#include "Containers/Ticker.h"
#include "UObject/WeakObjectPtr.h"
#include "UserWidget/VessaEachBindingWatcher.h"
#include "UserWidget/VessaWidgetTree.h"

class UVessaUserWidget;
class UVessaWidget;

class UVessaUIForAdapter : public UObject
{
	UCLASS_BODY(UVessaUIForAdapter, UObject, VessaGUI)

public:
	// Sets the adapter up for the owner's binding and refreshes it.
	void Initialize(UVessaUserWidget* InOwner, const FVessaWidgetEachBinding& InBinding, UVessaWidget* InHost, UVessaWidget* InTemplate);
	// Regenerates the copies from the items; a request made while one runs becomes another pass.
	void Refresh();
	// Removes every copy.
	void Reset();
	void BeginDestroy() override;

	UVessaUserWidget* GetOwner() const { return Owner.Get(); }
	const FVessaWidgetEachBinding& GetBinding() const { return Binding; }
	const TArray<TObjectPtr<UVessaWidget>>& GetCopies() const { return Copies; }
	const TArray<TObjectPtr<UObject>>& GetItems() const { return Items; }
	const FVessaEachBindingWatcher& GetWatcher() const { return Watcher; }
	EVessaWidgetVisibility GetCopyVisibility() const { return CopyVisibility; }
	bool IsReady() const { return bReady; }
	int32 GetRetryCount() const { return RetryCount; }

	// How many passes one Refresh call runs at most, and how many next-tick waits for nested
	// user widgets an adapter makes before it regenerates anyway.
	static constexpr int32 MaxPassesPerRefresh = 4;
	static constexpr int32 MaxReadinessRetries = 4;

	UPROPERTY(Owner)
	TWeakObjectPtr<UVessaUserWidget> Owner;
	UPROPERTY(Host)
	TWeakObjectPtr<UVessaWidget> Host;
	UPROPERTY(Template)
	TWeakObjectPtr<UVessaWidget> Template;
	UPROPERTY(Items)
	TArray<TObjectPtr<UObject>> Items;
	UPROPERTY(Copies)
	TArray<TObjectPtr<UVessaWidget>> Copies;
	UPROPERTY(Binding)
	FVessaWidgetEachBinding Binding;

private:
	void AdoptExistingCopies();
	void GatherItems(TArray<UObject*>& OutItems) const;
	void RefreshOnce();
	bool IsSubtreeReady(UVessaWidget* Widget) const;
	void OrderCopies(UVessaWidget* Parent, const TArray<UVessaWidget*>& NewCopies) const;
	void RefreshEntryBinding(UVessaWidget* Copy, int32 Index);
	void CancelRetry();

	FVessaEachBindingWatcher Watcher;
	EVessaWidgetVisibility CopyVisibility = EVessaWidgetVisibility::Visible;
	FTSTicker::FDelegateHandle RetryTickerHandle;
	int32 RetryCount = 0;
	bool bReady = false;
	bool bRefreshing = false;
	bool bRefreshRequested = false;
};

// Registered by the controls module; the UI core reaches it only through these operations.
class VESSAGUI_API FVessaUIAdapterHost
{
public:
	virtual ~FVessaUIAdapterHost() = default;
	virtual bool AcceptsHost(UVessaWidget* HostWidget) const = 0;
	// Readies the host widget and the cell template for repeating; true when the cells stack
	// vertically.
	virtual bool PrepareRepeaterWidget(UVessaWidget* HostWidget, UVessaWidget* TemplateWidget) = 0;
	virtual void SetRepeaterContent(UVessaWidget* HostWidget, UVessaWidget* ContentWidget) = 0;
	virtual UObject* CreateAdapter(UVessaUserWidget* Owner, const FVessaWidgetEachBinding& Binding, UVessaWidget* HostWidget,
		UVessaWidget* TemplateWidget, UVessaWidget* ContentWidget) = 0;
	virtual void RefreshAdapter(UObject* Adapter) = 0;
	virtual const FVessaWidgetEachBinding* GetAdapterBinding(const UObject* Adapter) const = 0;
};

namespace VessaUI
{
// The process-wide adapter host; null when none is registered.
VESSAGUI_API FVessaUIAdapterHost* GetAdapterHost();
VESSAGUI_API void SetAdapterHost(FVessaUIAdapterHost* Host);
}

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "UserWidget/VessaUserWidget.h"
#include "Core/VessaWidget.h"
