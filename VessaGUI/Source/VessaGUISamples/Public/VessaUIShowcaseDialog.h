#pragma once
// The showcase's confirmation: a dialog with a title, a message and a Cancel and a Confirm button.
#include "CoreMinimal.h"
#include "Controls/VessaDialog.h"

class UVessaUIShowcaseDialog : public UVessaDialog
{
	UCLASS_BODY(UVessaUIShowcaseDialog, UVessaDialog, VessaGUISamples)

public:
	UVessaUIShowcaseDialog();
};
