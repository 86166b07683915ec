#pragma once
// Draws four (or eight) offset copies of the widget's finished mesh behind it, in one colour: an
// outline round glyphs and images. Copies are made last, of the recoloured, laid-out and bent
// mesh, and stay within what 16-bit indices address.
#include "CoreMinimal.h"
#include "Core/VessaMeshModifierBase.h"

class UVessaMeshModifierOutline : public UVessaMeshModifierBase
{
	UCLASS_BODY(UVessaMeshModifierOutline, UVessaMeshModifierBase, VessaGUIExtensions)

public:
	UFUNCTION(GetOutlineColor, FUNC_BlueprintCallable)
	FColor GetOutlineColor() const { return OutlineColor; }
	UFUNCTION(SetOutlineColor, FUNC_BlueprintCallable, "Value")
	void SetOutlineColor(FColor Value);
	UFUNCTION(GetOutlineSize, FUNC_BlueprintCallable)
	FVector2f GetOutlineSize() const { return OutlineSize; }
	UFUNCTION(SetOutlineSize, FUNC_BlueprintCallable, "Value")
	void SetOutlineSize(FVector2f Value);
	UFUNCTION(GetMultiplySourceAlpha, FUNC_BlueprintCallable)
	bool GetMultiplySourceAlpha() const { return bMultiplySourceAlpha; }
	UFUNCTION(SetMultiplySourceAlpha, FUNC_BlueprintCallable, "Value")
	void SetMultiplySourceAlpha(bool Value);
	UFUNCTION(GetUse8Direction, FUNC_BlueprintCallable)
	bool GetUse8Direction() const { return bUse8Direction; }
	// Eight copies where the mesh is small enough for them, else four.
	UFUNCTION(SetUse8Direction, FUNC_BlueprintCallable, "Value")
	void SetUse8Direction(bool Value);

	void ModifyUIGeometry(FVessaUIGeometry& Geometry, bool bTrianglesChanged, bool bUVsChanged, bool bColorsChanged, bool bPositionsChanged) override;
	bool IsLateModifier() const override { return true; }

protected:
	UPROPERTY(OutlineColor, CPF_Edit)
	FColor OutlineColor = FColor(255, 255, 255, 255);
	UPROPERTY(OutlineSize, CPF_Edit)
	FVector2f OutlineSize = FVector2f(1.0f, 1.0f);
	UPROPERTY(bMultiplySourceAlpha, CPF_Edit)
	bool bMultiplySourceAlpha = true;
	UPROPERTY(bUse8Direction, CPF_Edit)
	bool bUse8Direction = false;
};
