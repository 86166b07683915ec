/*
 * Connects repeaters to recyclable scroll views. A host widget is accepted when it carries a live
 * view; the template is then given a cell component, and an adapter is created that serves as the
 * view's data source. One shared host object does this work, and it takes part only between being
 * installed and removed as the adapter host.
 */
#include "Repeater/VessaControlsAdapterHost.h"

#include "Core/VessaControlUtilities.h"
#include "Core/VessaWidget.h"
#include "Interaction/UIListView.h"
#include "Interaction/UIRecyclableScrollView.h"
#include "Repeater/VessaUIEachAdapter.h"
#include "UserWidget/VessaUserWidget.h"

namespace VessaControlsAdapterHostInternal
{
bool AdapterHostIsLive(const UObject* Object)
{
	return Object && IsValid(Object) && !Object->IsUnreachable();
}

UUIRecyclableScrollView* AdapterHostScrollViewOf(UVessaWidget* Widget)
{
	UUIRecyclableScrollView* View = AdapterHostIsLive(Widget) ? VessaControls::FindRecyclableScrollViewComponent(Widget) : nullptr;
	return AdapterHostIsLive(View) ? View : nullptr;
}
}

using namespace VessaControlsAdapterHostInternal;

FVessaControlsAdapterHost& FVessaControlsAdapterHost::Get()
{
	static FVessaControlsAdapterHost Host;
	return Host;
}

bool FVessaControlsAdapterHost::AcceptsHost(UVessaWidget* HostWidget) const
{
	return AdapterHostScrollViewOf(HostWidget) != nullptr;
}

// Returns true when the view scrolls vertically; false means either horizontal scrolling or that
// the host has no live view. The template is prepared before the host is checked, so it gains its
// cell component in both cases.
bool FVessaControlsAdapterHost::PrepareRepeaterWidget(UVessaWidget* HostWidget, UVessaWidget* TemplateWidget)
{
	if (AdapterHostIsLive(TemplateWidget))
	{
		bool bHasCell = false;
		for (UVessaUIBehaviour* Component : TemplateWidget->GetComponents(UVessaUIBehaviour::StaticClass()))
		{
			if (AdapterHostIsLive(Component) && Component->GetClass()->ImplementsInterface(UUIRecyclableScrollViewCell::StaticClass()))
			{
				bHasCell = true;
				break;
			}
		}
		// An entry component is added only where no live component implements the cell interface,
		// so an authored cell is kept and repeated calls add no second one.
		if (!bHasCell)
		{
			TemplateWidget->AddComponent<UUIListEntry>();
		}
	}
	UUIRecyclableScrollView* View = AdapterHostScrollViewOf(HostWidget);
	if (!View)
	{
		return false;
	}
	// Rows need exactly one axis. Both on or both off is settled as vertical, while a view with a
	// single axis keeps it.
	if (View->Horizontal == View->Vertical)
	{
		View->SetHorizontal(false);
		View->SetVertical(true);
	}
	return View->Vertical;
}

void FVessaControlsAdapterHost::SetRepeaterContent(UVessaWidget* HostWidget, UVessaWidget* ContentWidget)
{
	if (UUIRecyclableScrollView* View = AdapterHostScrollViewOf(HostWidget))
	{
		View->SetContent(ContentWidget);
	}
}

// Returns null without a live view or template. A missing content widget is tolerated and leaves
// the view's content alone.
UObject* FVessaControlsAdapterHost::CreateAdapter(UVessaUserWidget* Owner, const FVessaWidgetEachBinding& Binding, UVessaWidget* HostWidget,
	UVessaWidget* TemplateWidget, UVessaWidget* ContentWidget)
{
	UUIRecyclableScrollView* View = AdapterHostScrollViewOf(HostWidget);
	if (!View || !AdapterHostIsLive(TemplateWidget))
	{
		return nullptr;
	}
	if (AdapterHostIsLive(ContentWidget))
	{
		View->SetContent(ContentWidget);
	}
	UObject* Outer = AdapterHostIsLive(Owner) ? static_cast<UObject*>(Owner) : static_cast<UObject*>(GetTransientPackage());
	UVessaUIEachAdapter* Adapter = NewObject<UVessaUIEachAdapter>(Outer);
	// The adapter collects its items here, before it becomes the data source, so the view finds
	// them ready when it first asks. The cell template is also set ahead of the source.
	Adapter->Initialize(Owner, Binding, View);
	View->SetCellTemplate(TemplateWidget);
	View->SetDataSource(Adapter);
	return Adapter;
}

void FVessaControlsAdapterHost::RefreshAdapter(UObject* Adapter)
{
	UVessaUIEachAdapter* EachAdapter = Cast<UVessaUIEachAdapter>(Adapter);
	if (AdapterHostIsLive(EachAdapter))
	{
		EachAdapter->Refresh();
	}
}

// The pointer refers to the adapter's own spec, so don't keep it beyond the adapter's life. An
// object of another type gives null.
const FVessaWidgetEachBinding* FVessaControlsAdapterHost::GetAdapterBinding(const UObject* Adapter) const
{
	const UVessaUIEachAdapter* EachAdapter = Cast<UVessaUIEachAdapter>(Adapter);
	return AdapterHostIsLive(EachAdapter) ? &EachAdapter->GetSpec() : nullptr;
}

namespace VessaControls
{
void InstallRepeaterHost()
{
	VessaUI::SetAdapterHost(&FVessaControlsAdapterHost::Get());
}

void RemoveRepeaterHost()
{
	// Clears the slot only while this host still holds it, so a host installed later by someone
	// else stays in place.
	if (VessaUI::GetAdapterHost() == &FVessaControlsAdapterHost::Get())
	{
		VessaUI::SetAdapterHost(nullptr);
	}
}
}
