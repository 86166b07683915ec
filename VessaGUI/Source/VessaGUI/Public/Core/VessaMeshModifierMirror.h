#pragma once
// A mesh modifier that mirrors its widget's geometry horizontally, vertically or both; a
// border uses it to flip its picture for right-to-left text.
#include "CoreMinimal.h"
#include "Core/VessaMeshModifierBase.h"

class UVessaMeshModifierMirror : public UVessaMeshModifierBase
{
	UCLASS_BODY(UVessaMeshModifierMirror, UVessaMeshModifierBase, VessaGUI)

public:
	// Each change rebuilds triangles and positions.
	UFUNCTION(SetMirrorHorizontally, FUNC_BlueprintCallable, "Value")
	void SetMirrorHorizontally(bool Value);
	UFUNCTION(SetMirrorVertically, FUNC_BlueprintCallable, "Value")
	void SetMirrorVertically(bool Value);
	UFUNCTION(GetMirrorHorizontally, FUNC_BlueprintCallable)
	bool GetMirrorHorizontally() const { return bMirrorHorizontally; }
	UFUNCTION(GetMirrorVertically, FUNC_BlueprintCallable)
	bool GetMirrorVertically() const { return bMirrorVertically; }
	// The winding changes only when exactly one axis flips.
	void GetModifiedChannels(bool& OutTriangles, bool& OutPositions, bool& OutUVs, bool& OutColors) const override
	{
		OutTriangles = bMirrorHorizontally != bMirrorVertically;
		OutPositions = bMirrorHorizontally || bMirrorVertically;
		OutUVs = OutColors = false;
	}
	// Flips about the centre of the widget's rectangle; normals stay as they are.
	void ModifyUIGeometry(FVessaUIGeometry& Geometry, bool bTrianglesChanged, bool bUVsChanged, bool bColorsChanged, bool bPositionsChanged) override;

protected:
	UPROPERTY(bMirrorHorizontally, CPF_Edit)
	bool bMirrorHorizontally = true;
	UPROPERTY(bMirrorVertically, CPF_Edit)
	bool bMirrorVertically = false;
};
