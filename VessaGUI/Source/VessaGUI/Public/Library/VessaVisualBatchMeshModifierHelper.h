#pragma once
// What a script mesh modifier edits its widget's geometry through: the geometry helper's
// vertex and triangle calls plus per-character edits of a text's quads. The helper reaches the
// geometry only while the modifier's script hook runs; at any other time its calls do nothing.
#include "CoreMinimal.h"
#include "Visuals/VessaText.h"
#include "Visuals/VessaUIGeometryHelper.h"

UENUM(EVessaUIMeshModifierHelper_TextPositionType, uint8, VessaGUI, Relative, Absolute)

class UVessaVisualBatchMeshModifierHelper : public UVessaUIGeometryHelper
{
	UCLASS_BODY(UVessaVisualBatchMeshModifierHelper, UVessaUIGeometryHelper, VessaGUI)

public:
	// (0, mean y, 0) of the character's vertices.
	UFUNCTION(UITextHelperFunction_GetCharGeometry_AbsolutePosition, FUNC_BlueprintCallable, "InUIText", "InCharIndex", "OutPosition")
	void UITextHelperFunction_GetCharGeometry_AbsolutePosition(UVessaText* InUIText, int32 InCharIndex, FVector& OutPosition) const;
	// Where the character's middle lies across the widget, 0 at the left edge, 1 at the right.
	UFUNCTION(UITextHelperFunction_GetCharHorizontalPositionRatio01, FUNC_BlueprintCallable, "InUIText", "InCharIndex", "OutPosition")
	void UITextHelperFunction_GetCharHorizontalPositionRatio01(UVessaText* InUIText, int32 InCharIndex, float& OutPosition) const;
	// Alpha on the 0..255 scale; only its low 8 bits are kept.
	UFUNCTION(UITextHelperFunction_ModifyCharGeometry_Alpha, FUNC_BlueprintCallable, "InUIText", "InCharIndex", "InAlpha")
	void UITextHelperFunction_ModifyCharGeometry_Alpha(UVessaText* InUIText, int32 InCharIndex, float InAlpha);
	UFUNCTION(UITextHelperFunction_ModifyCharGeometry_Color, FUNC_BlueprintCallable, "InUIText", "InCharIndex", "InColor")
	void UITextHelperFunction_ModifyCharGeometry_Color(UVessaText* InUIText, int32 InCharIndex, FColor InColor);
	// Relative moves the character by the offset; Absolute puts its centroid on the position.
	UFUNCTION(UITextHelperFunction_ModifyCharGeometry_Position, FUNC_BlueprintCallable, "InUIText", "InCharIndex", "InPosition", "InPositionType")
	void UITextHelperFunction_ModifyCharGeometry_Position(UVessaText* InUIText, int32 InCharIndex, FVector InPosition, EVessaUIMeshModifierHelper_TextPositionType InPositionType);
	// About the character's middle on the baseline axis (0, mean y, 0).
	UFUNCTION(UITextHelperFunction_ModifyCharGeometry_Rotate, FUNC_BlueprintCallable, "InUIText", "InCharIndex", "InRotator")
	void UITextHelperFunction_ModifyCharGeometry_Rotate(UVessaText* InUIText, int32 InCharIndex, FRotator InRotator);
	// Depth and height scale about 0, the horizontal axis about the character's middle.
	UFUNCTION(UITextHelperFunction_ModifyCharGeometry_Scale, FUNC_BlueprintCallable, "InUIText", "InCharIndex", "InScale")
	void UITextHelperFunction_ModifyCharGeometry_Scale(UVessaText* InUIText, int32 InCharIndex, FVector InScale);
	// Moves, then rotates and scales about the given position.
	UFUNCTION(UITextHelperFunction_ModifyCharGeometry_Transform, FUNC_BlueprintCallable, "InUIText", "InCharIndex", "InPositionType", "InPosition", "InRotator", "InScale")
	void UITextHelperFunction_ModifyCharGeometry_Transform(UVessaText* InUIText, int32 InCharIndex, EVessaUIMeshModifierHelper_TextPositionType InPositionType,
		FVector InPosition, FRotator InRotator, FVector InScale);

private:
	// The character's vertex range within the bound geometry; false when there is no geometry
	// or text, or the index or range lies outside what the geometry holds.
	bool FindCharVertices(UVessaText* InUIText, int32 InCharIndex, int32& OutFirst, int32& OutCount) const;
	float MeanY(int32 First, int32 Count) const;
};
