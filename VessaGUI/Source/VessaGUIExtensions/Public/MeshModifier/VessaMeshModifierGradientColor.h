/*
 * Declares a mesh modifier that recolours geometry the widget has already built, and holds its
 * settings: a direction, four colours and an alpha switch. The colour setters all go through
 * SetColor, each handing over its own field, while direction and alpha have separate setters.
 * ModifyUIGeometry does the work on the geometry, and GetModifiedChannels states which parts of it
 * that work may alter.
 */
#pragma once
// Colours every quad of the widget's mesh by its corners (bottom-left, bottom-right, top-left,
// top-right, the order the image and text builders emit): each glyph of a text gets its own
// gradient.
#include "CoreMinimal.h"
#include "Core/VessaMeshModifierBase.h"

// The values are written out, so reordering the entries does not change the number behind a name.
UENUM(EVessaMeshModifierGradientColorDirection, uint8, VessaGUIExtensions, BottomToTop = 0, TopToBottom = 1, LeftToRight = 2, RightToLeft = 3,
	FourCorner = 4)

class UVessaMeshModifierGradientColor : public UVessaMeshModifierBase
{
	UCLASS_BODY(UVessaMeshModifierGradientColor, UVessaMeshModifierBase, VessaGUIExtensions)

public:
	UFUNCTION(GetDirectionType, FUNC_BlueprintCallable)
	EVessaMeshModifierGradientColorDirection GetDirectionType() const { return DirectionType; }
	UFUNCTION(SetDirectionType, FUNC_BlueprintCallable, "Value")
	void SetDirectionType(EVessaMeshModifierGradientColorDirection Value);
	UFUNCTION(GetMultiplySourceAlpha, FUNC_BlueprintCallable)
	bool GetMultiplySourceAlpha() const { return bMultiplySourceAlpha; }
	UFUNCTION(SetMultiplySourceAlpha, FUNC_BlueprintCallable, "Value")
	void SetMultiplySourceAlpha(bool Value);
	UFUNCTION(GetColor1, FUNC_BlueprintCallable)
	FColor GetColor1() const { return Color1; }
	UFUNCTION(SetColor1, FUNC_BlueprintCallable, "Value")
	void SetColor1(FColor Value) { SetColor(Color1, Value); }
	UFUNCTION(GetColor2, FUNC_BlueprintCallable)
	FColor GetColor2() const { return Color2; }
	UFUNCTION(SetColor2, FUNC_BlueprintCallable, "Value")
	void SetColor2(FColor Value) { SetColor(Color2, Value); }
	UFUNCTION(GetColor3, FUNC_BlueprintCallable)
	FColor GetColor3() const { return Color3; }
	UFUNCTION(SetColor3, FUNC_BlueprintCallable, "Value")
	void SetColor3(FColor Value) { SetColor(Color3, Value); }
	UFUNCTION(GetColor4, FUNC_BlueprintCallable)
	FColor GetColor4() const { return Color4; }
	UFUNCTION(SetColor4, FUNC_BlueprintCallable, "Value")
	void SetColor4(FColor Value) { SetColor(Color4, Value); }

	void ModifyUIGeometry(FVessaUIGeometry& Geometry, bool bTrianglesChanged, bool bUVsChanged, bool bColorsChanged, bool bPositionsChanged) override;
	// The answer is the same for every setting. It must stay in step with ModifyUIGeometry: code
	// there that starts to move vertices or edit UVs needs its channel reported here too.
	void GetModifiedChannels(bool& OutTriangles, bool& OutPositions, bool& OutUVs, bool& OutColors) const override
	{
		// All four outputs are written, so the caller need not initialise them.
		OutTriangles = OutPositions = OutUVs = false;
		OutColors = true;
	}

protected:
	// Field is a reference to one of Color1 to Color4, so an assignment to it changes the member
	// itself; Value is a copy.
	void SetColor(FColor& Field, FColor Value);

	UPROPERTY(DirectionType, CPF_Edit)
	EVessaMeshModifierGradientColorDirection DirectionType = EVessaMeshModifierGradientColorDirection::BottomToTop;
	UPROPERTY(bMultiplySourceAlpha, CPF_Edit)
	bool bMultiplySourceAlpha = true;
	// FColor takes red, green, blue and alpha from 0 to 255, so by default colours 1 and 3 are
	// opaque black, 2 and 4 opaque white.
	UPROPERTY(Color1, CPF_Edit)
	FColor Color1 = FColor(0, 0, 0, 255);
	UPROPERTY(Color2, CPF_Edit)
	FColor Color2 = FColor(255, 255, 255, 255);
	UPROPERTY(Color3, CPF_Edit)
	FColor Color3 = FColor(0, 0, 0, 255);
	UPROPERTY(Color4, CPF_Edit)
	FColor Color4 = FColor(255, 255, 255, 255);
};
