/*
 * Declares a late mesh modifier and its settings: the offset, the number of segments, two colours
 * and a switch for the source's alpha. Getters return the stored fields directly, while the
 * setters are defined out of line, so a change should go through them rather than straight to a
 * field. The mesh work is done in ModifyUIGeometry, which reads those settings when the mesh is
 * rebuilt.
 */
#pragma once
// Draws a row of copies of the widget's finished mesh stepping away from it, optionally fading
// from a far colour to a near one: a long, extruded shadow.
#include "CoreMinimal.h"
#include "Core/VessaMeshModifierBase.h"

class UVessaMeshModifierLongShadow : public UVessaMeshModifierBase
{
	UCLASS_BODY(UVessaMeshModifierLongShadow, UVessaMeshModifierBase, VessaGUIExtensions)

public:
	UFUNCTION(GetShadowColor, FUNC_BlueprintCallable)
	FColor GetShadowColor() const { return ShadowColor; }
	UFUNCTION(SetShadowColor, FUNC_BlueprintCallable, "Value")
	void SetShadowColor(FColor Value);
	UFUNCTION(GetShadowSize, FUNC_BlueprintCallable)
	FVector3f GetShadowSize() const { return ShadowSize; }
	UFUNCTION(SetShadowSize, FUNC_BlueprintCallable, "Value")
	void SetShadowSize(FVector3f Value);
	// Copies minus one.
	UFUNCTION(GetShadowSegments, FUNC_BlueprintCallable)
	uint8 GetShadowSegments() const { return ShadowSegment; }
	// The getter's name ends in Segments while this setter and the field use the singular, so
	// scripts must spell each as declared.
	UFUNCTION(SetShadowSegment, FUNC_BlueprintCallable, "Value")
	void SetShadowSegment(uint8 Value);
	UFUNCTION(GetUseGradientColor, FUNC_BlueprintCallable)
	bool GetUseGradientColor() const { return bUseGradientColor; }
	UFUNCTION(SetUseGradientColor, FUNC_BlueprintCallable, "Value")
	void SetUseGradientColor(bool Value);
	UFUNCTION(GetGradientColor, FUNC_BlueprintCallable)
	FColor GetGradientColor() const { return GradientColor; }
	UFUNCTION(SetGradientColor, FUNC_BlueprintCallable, "Value")
	void SetGradientColor(FColor Value);
	UFUNCTION(GetMultiplySourceAlpha, FUNC_BlueprintCallable)
	bool GetMultiplySourceAlpha() const { return bMultiplySourceAlpha; }
	UFUNCTION(SetMultiplySourceAlpha, FUNC_BlueprintCallable, "Value")
	void SetMultiplySourceAlpha(bool Value);

	void ModifyUIGeometry(FVessaUIGeometry& Geometry, bool bTrianglesChanged, bool bUVsChanged, bool bColorsChanged, bool bPositionsChanged) override;
	// Places the modifier after the colour, layout and bending ones, so the copies repeat the
	// final shape; run earlier, they would miss later changes.
	bool IsLateModifier() const override { return true; }

protected:
	UPROPERTY(ShadowColor, CPF_Edit)
	FColor ShadowColor = FColor(255, 255, 255, 255);
	UPROPERTY(ShadowSize, CPF_Edit)
	FVector3f ShadowSize = FVector3f(0.0f, 1.0f, -1.0f);
	// With the default 5 there are six copies, 0 still draws one, and the uint8 limits the row to
	// 256. The added vertices grow in step with the copies.
	UPROPERTY(ShadowSegment, CPF_Edit)
	uint8 ShadowSegment = 5;
	UPROPERTY(bUseGradientColor, CPF_Edit)
	bool bUseGradientColor = true;
	UPROPERTY(GradientColor, CPF_Edit)
	FColor GradientColor = FColor(0, 0, 0, 255);
	UPROPERTY(bMultiplySourceAlpha, CPF_Edit)
	bool bMultiplySourceAlpha = true;
};
