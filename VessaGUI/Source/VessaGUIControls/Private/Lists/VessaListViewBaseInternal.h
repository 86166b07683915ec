#pragma once
// Small rules the list base's sources share.
#include "Event/VessaPointerEventData.h"
#include "Style/VessaUIStyles.h"
#include "UserWidget/VessaUserWidget.h"

namespace VessaListViewBaseInternal
{
constexpr int32 MaxOverscan = 16;
// Without a usable viewport or pitch the pool covers this many lines before overscan.
constexpr int32 LinesWithoutViewport = 16;
// A focused widget's parents are walked at most this far to find the row it sits in.
constexpr int32 MaxRowSearchDepth = 256;

inline bool IsLiveObject(const UObject* Object)
{
	return Object && IsValid(Object) && !Object->IsUnreachable();
}

inline float PitchOf(const FVessaListStyle& InStyle)
{
	return FMath::Max(InStyle.RowHeight + InStyle.RowSpacing, 0.0001f);
}

// A class that is not a user widget class shows no content.
inline UClass* EffectiveUserWidgetClass(UClass* InClass)
{
	return InClass && InClass->IsChildOf(UVessaUserWidget::StaticClass()) ? InClass : nullptr;
}

// Touch fingers come as pointer input with ids from 100 to 999.
inline bool IsTouchPointer(const UVessaPointerEventData* EventData)
{
	return EventData && EventData->InputType == EVessaUIPointerInputType::Pointer && EventData->PointerID >= 100 && EventData->PointerID <= 999;
}
}
