#pragma once
// An engine font face: the bytes of one font file. The UI's fonts read their face from it when
// they are told to use the engine's font.
#include "CoreMinimal.h"
#include "UObject/Object.h"

class UFontFace : public UObject
{
	UCLASS_BODY(UFontFace, UObject, Engine)

public:
	UPROPERTY(FontFaceData)
	TArray<uint8> FontFaceData;

	const TArray<uint8>& GetFontFaceData() const { return FontFaceData; }
	bool HasFontFaceData() const { return FontFaceData.Num() > 0; }
};
