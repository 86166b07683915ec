/*
 * Defines the parameter names that UI materials expose and recognises such materials by them.
 * IsVessaUIMaterial looks for a known texture name first and then for one scalar, while
 * HasVessaUIShadeMarker reads the value of a different scalar.
 */
#include "Core/VessaMaterialParameterNames.h"

#include "Materials/MaterialInterface.h"

namespace VessaUIMaterialParameters
{
const FName MainTexture(TEXT("VessaUI_MainTexture"));
const FName FontTexture(TEXT("VessaUI_FontTexture"));
const FName ClipDataTexture(TEXT("VessaUI_ClipDataTexture"));
const FName ClipMaskTexture0(TEXT("VessaUI_ClipMaskTexture0"));
const FName ClipMaskTexture1(TEXT("VessaUI_ClipMaskTexture1"));
const FName WidgetPropertyDataTexture(TEXT("VessaUI_WidgetPropertyDataTexture"));
const FName PaintDataTexture(TEXT("VessaUI_PaintDataTexture"));
const FName FontAtlasInfo(TEXT("VessaUI_FontAtlasInfo"));
const FName IsRenderByVessaUIRenderer(TEXT("VessaUI_IsRenderByVessaUIRenderer"));
const FName RectBlockDataTexture(TEXT("VessaUI_RectBlockDataTexture"));
const FName ShadeMarker(TEXT("VessaUI_ShadeMarker"));
const FName Vector2f(TEXT("Vector2f"));
const FName Vector3f(TEXT("Vector3f"));
const FName Vector4f(TEXT("Vector4f"));

// Built on the first call and shared afterwards, so the reference stays good for later use.
const TArray<FName>& GetTextureNames()
{
	static const TArray<FName> Names = {
		MainTexture, FontTexture, ClipDataTexture, WidgetPropertyDataTexture, PaintDataTexture, ClipMaskTexture0, ClipMaskTexture1};
	return Names;
}

const TArray<FName>& GetDrawCallParameterOrder()
{
	// The sequence is part of the result, and unlike the texture list it also holds
	// IsRenderByVessaUIRenderer and FontAtlasInfo.
	static const TArray<FName> Names = {IsRenderByVessaUIRenderer, WidgetPropertyDataTexture, ClipDataTexture, MainTexture,
		FontTexture, PaintDataTexture, ClipMaskTexture0, ClipMaskTexture1, FontAtlasInfo};
	return Names;
}
}

bool IsVessaUIMaterial(const UMaterialInterface* Material)
{
	if (!Material) return false;
	TArray<FMaterialParameterInfo> Infos;
	TArray<FGuid> Ids;
	Material->GetAllTextureParameterInfo(Infos, Ids);
	const TArray<FName>& TextureNames = VessaUIMaterialParameters::GetTextureNames();
	for (const FMaterialParameterInfo& Info : Infos)
	{
		if (TextureNames.Contains(Info.Name)) return true;
	}
	// A material with none of those textures still qualifies if it has this scalar, whatever the
	// scalar's value.
	Material->GetAllScalarParameterInfo(Infos, Ids);
	for (const FMaterialParameterInfo& Info : Infos)
	{
		if (Info.Name == VessaUIMaterialParameters::IsRenderByVessaUIRenderer) return true;
	}
	return false;
}

bool HasVessaUIShadeMarker(const UMaterialInterface* Material)
{
	// The float serves as a flag: 1.0 passes, 0.0 fails, and so does a material without the
	// parameter.
	float Marker = 0.f;
	return Material && Material->GetScalarParameterValue(VessaUIMaterialParameters::ShadeMarker, Marker) && Marker > 0.5f;
}
