#pragma once
// The built-in for-each adapter: it repeats a template widget of a user widget's tree once per
// item of a source collection, beside the template. The adapter host is what the controls
// module registers to make adapters of its own for list controls.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"
#include "UserWidget/VessaWidgetTree.h"

class UVessaUserWidget;
class UVessaWidget;

class UVessaUIForAdapter : public UObject
{
	UCLASS_BODY(UVessaUIForAdapter, UObject, VessaGUI)

public:
	// Sets the adapter up for the owner's binding and refreshes it.
	void Initialize(UVessaUserWidget* InOwner, const FVessaWidgetEachBinding& InBinding, UVessaWidget* InHost, UVessaWidget* InTemplate);
	// Regenerates the copies from the items.
	void Refresh();
	// Removes every copy.
	void Reset();

	UVessaUserWidget* GetOwner() const { return Owner.Get(); }
	const FVessaWidgetEachBinding& GetBinding() const { return Binding; }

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
};

// Registered by the controls module; the UI core reaches it only through these operations.
class VESSAGUI_API FVessaUIAdapterHost
{
public:
	virtual ~FVessaUIAdapterHost() = default;
	virtual bool AcceptsHost(UVessaWidget* HostWidget) const = 0;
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
