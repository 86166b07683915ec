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
