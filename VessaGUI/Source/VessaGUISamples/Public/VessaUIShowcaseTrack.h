#pragma once
// One entry of the showcase's playlist or history.
#include "CoreMinimal.h"
#include "Internationalization/Text.h"
#include "UObject/Object.h"

class UVessaUIShowcaseTrack : public UObject
{
	UCLASS_BODY(UVessaUIShowcaseTrack, UObject, VessaGUISamples)

public:
	UPROPERTY(Title, CPF_Edit | CPF_BlueprintVisible)
	FText Title;
	UPROPERTY(Artist, CPF_Edit | CPF_BlueprintVisible)
	FText Artist;
	// The line lists show.
	UPROPERTY(Label, CPF_Edit | CPF_BlueprintVisible)
	FText Label;
};
