#pragma once
// How a UMG widget shows itself: Collapsed takes no room, Hidden keeps its room; both are
// neither drawn nor hit. HitTestInvisible is drawn but lets every hit through, its children's
// too; SelfHitTestInvisible lets hits through to its children only.
#include "CoreMinimal.h"
#include "UObject/Object.h"

UENUM(ESlateVisibility, uint8, UMG, Visible = 0, Collapsed = 1, Hidden = 2, HitTestInvisible = 3, SelfHitTestInvisible = 4)

namespace UE::UMG
{
inline bool IsVisibleVisibility(ESlateVisibility Visibility)
{
	return Visibility != ESlateVisibility::Collapsed && Visibility != ESlateVisibility::Hidden;
}
}
