/*
 * Declares a late modifier that adds its shadow in ModifyUIGeometry from three settings: a colour,
 * an offset and a switch for the source's alpha. Setters are out of line, so change the fields
 * through them.
 */
#pragma once
// Draws one offset copy of the widget's finished mesh behind it, in one colour: a drop shadow.
#include "CoreMinimal.h"
#include "Core/VessaMeshModifierBase.h"

class UVessaMeshModifierShadow : public UVessaMeshModifierBase
{
	UCLASS_BODY(UVessaMeshModifierShadow, UVessaMeshModifierBase, VessaGUIExtensions)

public:
	UFUNCTION(GetShadowColor, FUNC_BlueprintCallable)
	FColor GetShadowColor() const { return ShadowColor; }
	UFUNCTION(SetShadowColor, FUNC_BlueprintCallable, "Value")
	void SetShadowColor(FColor Value);
	UFUNCTION(GetMultiplySourceAlpha, FUNC_BlueprintCallable)
	bool GetMultiplySourceAlpha() const { return bMultiplySourceAlpha; }
	UFUNCTION(SetMultiplySourceAlpha, FUNC_BlueprintCallable, "Value")
	void SetMultiplySourceAlpha(bool Value);
	UFUNCTION(GetShadowOffset, FUNC_BlueprintCallable)
	FVector3f GetShadowOffset() const { return ShadowOffset; }
	UFUNCTION(SetShadowOffset, FUNC_BlueprintCallable, "Value")
	void SetShadowOffset(FVector3f Value);

	void ModifyUIGeometry(FVessaUIGeometry& Geometry, bool bTrianglesChanged, bool bUVsChanged, bool bColorsChanged, bool bPositionsChanged) override;
	// The shadow must be taken from the mesh as the other deformers leave it, or a bent widget
	// would cast an unbent shadow.
	bool IsLateModifier() const override { return true; }

protected:
	UPROPERTY(ShadowColor, CPF_Edit)
	FColor ShadowColor = FColor(0, 0, 0, 255);
	UPROPERTY(bMultiplySourceAlpha, CPF_Edit)
	bool bMultiplySourceAlpha = true;
	// Y and Z span the widget's plane, so the default moves the copy one unit along each and
	// leaves X at 0.
	UPROPERTY(ShadowOffset, CPF_Edit)
	FVector3f ShadowOffset = FVector3f(0.0f, 1.0f, -1.0f);
};
