#pragma once
// Texture settings shared by the engine's texture classes and the systems that make textures.
#include "UObject/Object.h"

// How a texture is sampled between texels. Stored as a byte (TEnumAsByte<TextureFilter>);
// configuration text names the entries (TF_Trilinear).
enum TextureFilter : int
{
	TF_Nearest,
	TF_Bilinear,
	TF_Trilinear,
	// The texture group's choice.
	TF_Default,
	TF_MAX,
};

inline UEnum* UE_StaticEnum(TextureFilter*)
{
	static UEnum* Registered = nullptr;
	if (!Registered)
	{
		static const int64 Values[] = {TF_Nearest, TF_Bilinear, TF_Trilinear, TF_Default, TF_MAX};
		::UE::CoreUObject::Private::RegisterNativeEnum(Registered, TEXT("TextureFilter"), TEXT("Engine"),
			"TF_Nearest, TF_Bilinear, TF_Trilinear, TF_Default, TF_MAX", Values,
			static_cast<int32>(sizeof(Values) / sizeof(Values[0])), sizeof(int), true);
	}
	return Registered;
}
inline const ::UE::CoreUObject::Private::FEnumAutoRegister UE_EnumAutoRegister_TextureFilter{[] { return UE_StaticEnum(static_cast<TextureFilter*>(nullptr)); }};

UENUM(TextureAddress, uint8, Engine, TA_Wrap, TA_Clamp, TA_Mirror)
using enum TextureAddress;

UENUM(TextureCompressionSettings, uint8, Engine, TC_Default, TC_Normalmap, TC_Masks, TC_Grayscale, TC_Displacementmap,
	TC_VectorDisplacementmap, TC_HDR, TC_EditorIcon, TC_Alpha, TC_DistanceFieldFont, TC_HDR_Compressed, TC_BC7, TC_HalfFloat,
	TC_LQ, TC_EncodedReflectionCapture, TC_SingleFloat, TC_HDR_F32)
using enum TextureCompressionSettings;

UENUM(TextureGroup, uint8, Engine, TEXTUREGROUP_World, TEXTUREGROUP_WorldNormalMap, TEXTUREGROUP_WorldSpecular,
	TEXTUREGROUP_Character, TEXTUREGROUP_CharacterNormalMap, TEXTUREGROUP_CharacterSpecular, TEXTUREGROUP_Weapon,
	TEXTUREGROUP_WeaponNormalMap, TEXTUREGROUP_WeaponSpecular, TEXTUREGROUP_Vehicle, TEXTUREGROUP_VehicleNormalMap,
	TEXTUREGROUP_VehicleSpecular, TEXTUREGROUP_Cinematic, TEXTUREGROUP_Effects, TEXTUREGROUP_EffectsNotFiltered,
	TEXTUREGROUP_Skybox, TEXTUREGROUP_UI, TEXTUREGROUP_Lightmap, TEXTUREGROUP_RenderTarget, TEXTUREGROUP_Pixels2D)
using enum TextureGroup;

// Render-target formats, numbered as the engine numbers them.
UENUM(ETextureRenderTargetFormat, uint8, Engine, RTF_R8, RTF_RG8, RTF_RGBA8, RTF_RGBA8_SRGB, RTF_R16f, RTF_RG16f, RTF_RGBA16f,
	RTF_R32f, RTF_RG32f, RTF_RGBA32f, RTF_RGB10A2)
using enum ETextureRenderTargetFormat;
