#pragma once
// A mesh modifier that mirrors its widget's geometry horizontally, vertically or both; a
// border uses it to flip its picture for right-to-left text.
#include "CoreMinimal.h"
#include "Core/VessaMeshModifierBase.h"

class UVessaMeshModifierMirror : public UVessaMeshModifierBase
{
	UCLASS_BODY(UVessaMeshModifierMirror, UVessaMeshModifierBase, VessaGUI)

public:
	UFUNCTION(SetMirrorHorizontally, FUNC_BlueprintCallable, "Value")
	void SetMirrorHorizontally(bool Value);
	UFUNCTION(SetMirrorVertically, FUNC_BlueprintCallable, "Value")
	void SetMirrorVertically(bool Value);
	bool GetMirrorHorizontally() const { return bMirrorHorizontally; }
	bool GetMirrorVertically() const { return bMirrorVertically; }
	void GetModifiedChannels(bool& OutTriangles, bool& OutPositions, bool& OutUVs, bool& OutColors) const override
	{
		OutTriangles = OutPositions = true;
		OutUVs = OutColors = false;
	}

protected:
	UPROPERTY(bMirrorHorizontally, CPF_Edit)
	bool bMirrorHorizontally = true;
	UPROPERTY(bMirrorVertically, CPF_Edit)
	bool bMirrorVertically = false;
};
