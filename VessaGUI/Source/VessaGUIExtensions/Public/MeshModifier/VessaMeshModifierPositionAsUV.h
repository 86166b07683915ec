#pragma once
// Writes each vertex's position in the widget's plane, scaled, into a UV channel, for materials
// that paint by place rather than by texture coordinate.
#include "CoreMinimal.h"
#include "Core/VessaMeshModifierBase.h"

class UVessaMeshModifierPositionAsUV : public UVessaMeshModifierBase
{
	UCLASS_BODY(UVessaMeshModifierPositionAsUV, UVessaMeshModifierBase, VessaGUIExtensions)

public:
	UFUNCTION(GetUVChannel, FUNC_BlueprintCallable)
	uint8 GetUVChannel() const { return UVChannel; }
	// 0, 2 or 3: channel 1 carries the visual's data row and is never written.
	UFUNCTION(SetUVChannel, FUNC_BlueprintCallable, "Value")
	void SetUVChannel(uint8 Value);
	UFUNCTION(GetScale, FUNC_BlueprintCallable)
	FVector2f GetScale() const { return Scale; }
	UFUNCTION(SetScale, FUNC_BlueprintCallable, "Value")
	void SetScale(FVector2f Value);

	void ModifyUIGeometry(FVessaUIGeometry& Geometry, bool bTrianglesChanged, bool bUVsChanged, bool bColorsChanged, bool bPositionsChanged) override;
	void GetModifiedChannels(bool& OutTriangles, bool& OutPositions, bool& OutUVs, bool& OutColors) const override
	{
		OutTriangles = OutPositions = OutColors = false;
		OutUVs = true;
	}

protected:
	UPROPERTY(UVChannel, CPF_Edit)
	uint8 UVChannel = 0;
	UPROPERTY(Scale, CPF_Edit)
	FVector2f Scale = FVector2f(1.0f, 1.0f);
};
