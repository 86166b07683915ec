#include "Core/VessaUIInputServices.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"

UVessaUIInputServices* UVessaUIInputServices::Get(const UObject* WorldContextObject)
{
	const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	if (!World || !IsValid(World))
	{
		return nullptr;
	}
	return static_cast<UVessaUIInputServices*>(World->GetSubsystemBase(UVessaUIInputServices::StaticClass()));
}

bool UVessaUIInputServices::ApplyUserFocus(UVessaWidget* Widget, int32 UserIndex, int32 PointerId)
{
	(void)Widget;
	(void)UserIndex;
	(void)PointerId;
	return false;
}

bool UVessaUIInputServices::IsUserFocus(const UVessaWidget* Widget, int32 UserIndex, int32 PointerId) const
{
	(void)PointerId;
	return Widget && GetFocusedWidget(UserIndex) == Widget;
}

void UVessaUIInputServices::ReleaseUserFocus(UVessaWidget* Widget, int32 UserIndex, int32 PointerId)
{
	(void)Widget;
	(void)UserIndex;
	(void)PointerId;
}

bool UVessaUIInputServices::IsUserFocusInside(const UVessaWidget* Widget, int32 UserIndex) const
{
	const UVessaWidget* Focused = GetFocusedWidget(UserIndex);
	return IsValid(Focused) && Focused != Widget && Focused->IsChildOf(Widget);
}

bool UVessaUIInputServices::IsWidgetHovered(const UVessaWidget* Widget, int32 UserIndex) const
{
	(void)Widget;
	(void)UserIndex;
	return false;
}

bool UVessaUIInputServices::IsWidgetCaptured(const UVessaWidget* Widget, int32 UserIndex, int32 PointerIndex) const
{
	(void)Widget;
	(void)UserIndex;
	(void)PointerIndex;
	return false;
}

void UVessaUIInputServices::GetUserIndices(TArray<int32>& OutUserIndices) const
{
	OutUserIndices.Reset();
}

UVessaWidget* UVessaUIInputServices::GetFocusedWidget(int32 UserIndex) const
{
	(void)UserIndex;
	return nullptr;
}

FVessaUIFocusToken UVessaUIInputServices::GetFocusToken(int32 UserIndex) const
{
	(void)UserIndex;
	return FVessaUIFocusToken();
}

void UVessaUIInputServices::RegisterScreenCanvas(UVessaCanvas* Canvas, int32 PlayerIndex)
{
	(void)Canvas;
	(void)PlayerIndex;
}
