#pragma once
// FVessaControlsAdapterHost: the controls module's repeater host. The UI core hands it the
// "each" bindings whose host widget carries a recyclable scroll view; the host makes a
// UVessaUIEachAdapter the view's data source and refreshes it when the core asks.
#include "UserWidget/VessaUIForAdapter.h"

#ifndef VESSAGUICONTROLS_API
#define VESSAGUICONTROLS_API
#endif

class VESSAGUICONTROLS_API FVessaControlsAdapterHost : public FVessaUIAdapterHost
{
public:
	bool AcceptsHost(UVessaWidget* HostWidget) const override;
	bool PrepareRepeaterWidget(UVessaWidget* HostWidget, UVessaWidget* TemplateWidget) override;
	void SetRepeaterContent(UVessaWidget* HostWidget, UVessaWidget* ContentWidget) override;
	UObject* CreateAdapter(UVessaUserWidget* Owner, const FVessaWidgetEachBinding& Binding, UVessaWidget* HostWidget, UVessaWidget* TemplateWidget,
		UVessaWidget* ContentWidget) override;
	void RefreshAdapter(UObject* Adapter) override;
	const FVessaWidgetEachBinding* GetAdapterBinding(const UObject* Adapter) const override;

	// The module's one host object.
	static FVessaControlsAdapterHost& Get();
};

namespace VessaControls
{
// Makes the module's host the UI core's repeater host.
VESSAGUICONTROLS_API void InstallRepeaterHost();
// Clears the core's host only while it is the module's own; someone else's stays.
VESSAGUICONTROLS_API void RemoveRepeaterHost();
}

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "UserWidget/VessaUserWidget.h"
#include "Core/VessaWidget.h"
