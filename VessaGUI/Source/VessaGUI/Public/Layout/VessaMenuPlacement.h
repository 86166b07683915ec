#pragma once
// EVessaMenuPlacement: where a menu opens beside its anchor. The layout container and the styled
// menu anchor control share it, so their placements are one type.
#include "CoreMinimal.h"

UENUM(EVessaMenuPlacement, uint8, VessaGUI, BelowAnchor = 0, CenteredBelowAnchor = 1, BelowRightAnchor = 2, ComboBox = 3, ComboBoxRight = 4,
	AboveAnchor = 5, CenteredAboveAnchor = 6, AboveRightAnchor = 7, MenuRight = 8, MenuLeft = 9, Center = 10)
