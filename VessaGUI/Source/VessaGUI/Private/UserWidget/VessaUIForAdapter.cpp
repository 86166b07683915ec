#include "UserWidget/VessaUIForAdapter.h"
#include "Core/VessaWidget.h"
#include "UserWidget/VessaUserWidget.h"

void UVessaUIForAdapter::Initialize(UVessaUserWidget* InOwner, const FVessaWidgetEachBinding& InBinding, UVessaWidget* InHost, UVessaWidget* InTemplate)
{
	Reset();
	Owner = InOwner;
	Binding = InBinding;
	Host = InHost;
	Template = InTemplate;
	Refresh();
}

void UVessaUIForAdapter::Refresh()
{
	// The entries are made by the repeater's own pass, which comes with the each-binding runtime.
}

void UVessaUIForAdapter::Reset()
{
	TArray<TObjectPtr<UVessaWidget>> Taken = std::move(Copies);
	Copies.Reset();
	Items.Reset();
	for (UVessaWidget* Copy : Taken)
	{
		if (IsValid(Copy))
		{
			Copy->DestroyWidget();
		}
	}
}

namespace VessaUI
{
namespace
{
FVessaUIAdapterHost*& AdapterHostSlot()
{
	static FVessaUIAdapterHost* Host = nullptr;
	return Host;
}
}

FVessaUIAdapterHost* GetAdapterHost()
{
	return AdapterHostSlot();
}

void SetAdapterHost(FVessaUIAdapterHost* Host)
{
	AdapterHostSlot() = Host;
}
}
