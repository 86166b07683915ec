#pragma once
// Run-time settings of the UI: atlases, batching, glyph rasterisation, the renderer and how
// game pause and time dilation reach widgets. Read from the Engine configuration, section
// [/Script/VessaGUI.VessaUISettings]. Only the class default object means anything, and no
// code writes to it at run time.
#include "CoreMinimal.h"
#include "Containers/EnumAsByte.h"
#include "Engine/TextureDefines.h"
#include "UObject/Object.h"

#ifndef VESSAGUI_API
#define VESSAGUI_API
#endif

// The edge of an atlas texture is 256 pixels shifted left by the value.
UENUM(EVessaUIAtlasTextureSizeType, uint8, VessaGUI, SIZE_256x256 = 0, SIZE_512x512 = 1, SIZE_1024x1024 = 2, SIZE_2048x2048 = 3,
	SIZE_4096x4096 = 4, SIZE_8192x8192 = 5)

UENUM(EVessaUIRendererAntiAliasingMethod, uint8, VessaGUI, None = 0, MSAA = 3)

UENUM(EVessaUIRendererMSAASampleCount, uint8, VessaGUI, Hidden = 0, One = 1, Two = 2, Four = 4, Eight = 8)

struct FVessaUIAtlasSettings
{
	USTRUCT_BODY(FVessaUIAtlasSettings, VessaGUI)

	UPROPERTY(AtlasTextureMaxSize, CPF_Edit)
	EVessaUIAtlasTextureSizeType AtlasTextureMaxSize = EVessaUIAtlasTextureSizeType::SIZE_2048x2048;
	UPROPERTY(AtlasTextureUseSRGB, CPF_Edit)
	bool AtlasTextureUseSRGB = true;
	UPROPERTY(AtlasTextureFilter, CPF_Edit)
	TEnumAsByte<TextureFilter> AtlasTextureFilter = TF_Trilinear;
	// Pixels between neighbouring sprites.
	UPROPERTY(SpaceBetweenSprites, CPF_Edit)
	int32 SpaceBetweenSprites = 2;
};

class UVessaUISettings : public UObject
{
	UCLASS_BODY(UVessaUISettings, UObject, VessaGUI, CLASS_Config, TEXT("Engine"))

public:
	// A parked widget is destroyed once parked this many seconds of world time; 0 or less keeps it.
	UPROPERTY(ParkedWidgetLifetimeSeconds, CPF_Edit | CPF_Config)
	float ParkedWidgetLifetimeSeconds = 0.f;
	// For packing tags without an entry of their own.
	UPROPERTY(DefaultAtlasSetting, CPF_Edit | CPF_Config)
	FVessaUIAtlasSettings DefaultAtlasSetting;
	UPROPERTY(AtlasSettingForSpecificPackingTag, CPF_Edit | CPF_Config)
	TMap<FName, FVessaUIAtlasSettings> AtlasSettingForSpecificPackingTag;
	UPROPERTY(PriorityInSceneViewExtension, CPF_Edit | CPF_Config)
	int32 PriorityInSceneViewExtension = 0;
	UPROPERTY(AutoBatchThreshold, CPF_Edit | CPF_Config)
	float AutoBatchThreshold = 0.01f;
	UPROPERTY(bFrustumCulling, CPF_Edit | CPF_Config)
	bool bFrustumCulling = false;
	UPROPERTY(bUseBuiltInUIShader, CPF_Edit | CPF_Config)
	bool bUseBuiltInUIShader = true;
	UPROPERTY(bAsyncGlyphRasterization, CPF_Edit | CPF_Config)
	bool bAsyncGlyphRasterization = true;
	UPROPERTY(AsyncGlyphSyncBudgetPerFrame, CPF_Edit | CPF_Config)
	int32 AsyncGlyphSyncBudgetPerFrame = 24;
	// Negative values read as 0.
	UPROPERTY(CoverageGlyphSyncBudgetPerFrame, CPF_Edit | CPF_Config)
	int32 CoverageGlyphSyncBudgetPerFrame = 48;
	// Read as at least 1 and at most the rendering interface's texture-array slice limit.
	UPROPERTY(MaxFontAtlasSlices, CPF_Edit | CPF_Config)
	int32 MaxFontAtlasSlices = 8;
	// Values below 2 read as 1.
	UPROPERTY(MaxCoverageCells, CPF_Edit | CPF_Config)
	int32 MaxCoverageCells = 4;
	UPROPERTY(bScreenSpaceUIAffectByGamePause, CPF_Edit | CPF_Config)
	bool bScreenSpaceUIAffectByGamePause = false;
	UPROPERTY(bScreenSpaceUIAffectByTimeDilation, CPF_Edit | CPF_Config)
	bool bScreenSpaceUIAffectByTimeDilation = false;
	UPROPERTY(bWorldSpaceUIAffectByGamePause, CPF_Edit | CPF_Config)
	bool bWorldSpaceUIAffectByGamePause = true;
	UPROPERTY(bWorldSpaceUIAffectByTimeDilation, CPF_Edit | CPF_Config)
	bool bWorldSpaceUIAffectByTimeDilation = true;
	UPROPERTY(AntiAliasingMethod, CPF_Edit | CPF_Config)
	EVessaUIRendererAntiAliasingMethod AntiAliasingMethod = EVessaUIRendererAntiAliasingMethod::None;
	// Samples when AntiAliasingMethod is MSAA.
	UPROPERTY(MSAASampleCount, CPF_Edit | CPF_Config)
	EVessaUIRendererMSAASampleCount MSAASampleCount = EVessaUIRendererMSAASampleCount::Four;
};

// The readings of the settings that their users take, with the clamps they are read with.
namespace VessaUISettings
{
// Per packing tag: the tag's own entry when there is one, else the default setting.
int32 GetAtlasMaxSize(FName PackingTag);
bool GetAtlasUseSRGB(FName PackingTag);
TextureFilter GetAtlasFilter(FName PackingTag);
int32 GetSpaceBetweenSprites(FName PackingTag);
int32 GetCoverageGlyphSyncBudgetPerFrame();
int32 GetMaxCoverageCells();
// MaxFontAtlasSlices within what the rendering interface allows for a texture array.
int32 GetMaxFontAtlasSlices(int32 MaxTextureArraySlices);
bool IsAsyncGlyphRasterization();
int32 GetAsyncGlyphSyncBudgetPerFrame();
float GetAutoBatchThreshold();
bool UseBuiltInUIShader();
int32 GetSceneViewExtensionPriority();
}
