/*
 * Finds the widget that owns a sub-object and builds a readable path for it; the owner, once
 * found, is kept in a weak cache, and the path is the widget's own path plus this object's name.
 */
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

FString UVessaWidgetSubObjectBehaviour::GetPathDisplayName(const UObject* StopOuter) const
{
	UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget))
	{
		return FString::Printf(TEXT("<orphan>/%s"), *GetName());
	}
	FString Path = Widget->GetPathDisplayName(StopOuter);
	const FString Name = GetName();
	// Exactly one separator is wanted: "A/B" and "Glow" give "A/B/Glow", while an empty path gets
	// none.
	if (!Path.IsEmpty() && !Path.EndsWith(TEXT("/")) && !Path.EndsWith(TEXT("\\")) && !Name.StartsWith(TEXT("/")))
	{
		Path += TEXT("/");
	}
	return Path + Name;
}
