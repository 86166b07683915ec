#include "Core/VessaWidgetSubObjectBehaviour.h"
#include "Core/VessaWidget.h"

UVessaWidgetSubObjectBehaviour::UVessaWidgetSubObjectBehaviour() = default;

UVessaWidget* UVessaWidgetSubObjectBehaviour::GetWidget() const
{
	if (UVessaWidget* Cached = OwnerWidget.Get())
	{
		return Cached;
	}
	UVessaWidget* Found = GetTypedOuter<UVessaWidget>();
	OwnerWidget = Found;
	return Found;
}
