/*
 * Supplies the default plugin settings and answers reads of the project's UI settings. The
 * constructor fills in asset paths and input keys. The free functions further down read the class
 * default object of UVessaUISettings on each call, so nothing is cached here and an edit to that
 * object shows on the next call. Atlas getters first resolve a packing tag to its own settings or
 * to the shared default, then return, derive or clamp one field.
 */
#include "Core/VessaGUISettings.h"
#include "Core/VessaUISettings.h"
#include "Fonts/VessaUIFontData_BaseObject.h"

#include <algorithm>

UVessaGUISettings::UVessaGUISettings()
{
	// Soft paths hold names, not loaded objects, so building this object pulls in no assets. That
	// matters because the constructor also runs for the class default object, early in startup.
	DefaultUIMaterial = FSoftObjectPath(TEXT("/VessaGUI/Materials/VessaUI_ImageAndFont.VessaUI_ImageAndFont"));
	DefaultRectBlockMaterial = FSoftObjectPath(TEXT("/VessaGUI/Materials/VessaUI_RectBlock.VessaUI_RectBlock"));
	RenderTargetMaterial = FSoftObjectPath(TEXT("/VessaGUI/Materials/VessaUI_RenderTargetMaterial.VessaUI_RenderTargetMaterial"));
	DefaultFont = TSoftObjectPtr<UVessaUIFontData_BaseObject>(FSoftObjectPath(TEXT("/VessaGUI/DefaultFont_DistanceField.DefaultFont_DistanceField")));
	DefaultWhiteSolidSprite = FSoftObjectPath(TEXT("/VessaGUI/VessaUIPreset_WhiteSolid.VessaUIPreset_WhiteSolid"));
	DefaultFrameRectSprite = FSoftObjectPath(TEXT("/VessaGUI/VessaUIPreset_Rect_Sprite.VessaUIPreset_Rect_Sprite"));
	DefaultWhiteSolidTexture = FSoftObjectPath(TEXT("/VessaGUI/Textures/VessaUIPreset_WhiteSolid.VessaUIPreset_WhiteSolid"));
	DefaultRectBlockData = FSoftObjectPath(TEXT("/VessaGUI/DefaultRectBlockData.DefaultRectBlockData"));
	// The _C suffix names the class a blueprint generates, not the blueprint asset itself; a class
	// reference needs the former.
	NavigationSelectionClass = FSoftObjectPath(TEXT("/VessaGUI/Controls/BP_NavigationSelectionInputHandler.BP_NavigationSelectionInputHandler_C"));
	PresetControlFolder = TEXT("/VessaGUI/Controls/");
	// A /Script/ path finds a native class by module and name, so no header from VessaGUIInput is
	// needed here.
	EventSystemActorClass = TSoftClassPtr<AActor>(FSoftObjectPath(TEXT("/Script/VessaGUIInput.VessaStandaloneInputEventSystemActor")));
	ConfirmKeys = {EKeys::Enter, EKeys::SpaceBar, EKeys::Gamepad_FaceButton_Bottom};
	BackKeys = {EKeys::Escape, EKeys::Gamepad_FaceButton_Right};
	struct FDirectionDefault
	{
		const TCHAR* Key;
		EVessaUINavigationDirection Direction;
	};
	// Several keys may share a direction: Left, Gamepad_DPad_Left and Gamepad_LeftStick_Left each
	// become an entry of their own that points to Left.
	const FDirectionDefault Directions[] = {
		{TEXT("Left"), EVessaUINavigationDirection::Left}, {TEXT("Right"), EVessaUINavigationDirection::Right},
		{TEXT("Up"), EVessaUINavigationDirection::Up}, {TEXT("Down"), EVessaUINavigationDirection::Down},
		{TEXT("Tab"), EVessaUINavigationDirection::Next},
		{TEXT("Gamepad_DPad_Left"), EVessaUINavigationDirection::Left}, {TEXT("Gamepad_DPad_Right"), EVessaUINavigationDirection::Right},
		{TEXT("Gamepad_DPad_Up"), EVessaUINavigationDirection::Up}, {TEXT("Gamepad_DPad_Down"), EVessaUINavigationDirection::Down},
		{TEXT("Gamepad_LeftStick_Left"), EVessaUINavigationDirection::Left}, {TEXT("Gamepad_LeftStick_Right"), EVessaUINavigationDirection::Right},
		{TEXT("Gamepad_LeftStick_Up"), EVessaUINavigationDirection::Up}, {TEXT("Gamepad_LeftStick_Down"), EVessaUINavigationDirection::Down},
	};
	for (const FDirectionDefault& D : Directions)
	{
		FVessaUIDirectionKey Entry;
		// The key is built from its name at run time, so a misspelt name still compiles but gives
		// a key that no input matches.
		Entry.Key = FKey(D.Key);
		Entry.Direction = D.Direction;
		DirectionKeys.Add(Entry);
	}
	// The sign carries the direction: PageUp and the left trigger store -1, PageDown and the right
	// trigger store 1.
	const TPair<const TCHAR*, float> Pages[] = {{TEXT("PageUp"), -1.f}, {TEXT("PageDown"), 1.f}, {TEXT("Gamepad_LeftTrigger"), -1.f}, {TEXT("Gamepad_RightTrigger"), 1.f}};
	for (const TPair<const TCHAR*, float>& P : Pages)
	{
		FVessaUIPageKey Entry;
		Entry.Key = FKey(P.Key);
		Entry.Pages = P.Value;
		PageKeys.Add(Entry);
	}
	FVessaUIExtentKey Home;
	Home.Key = EKeys::Home;
	Home.bToStart = true;
	FVessaUIExtentKey End;
	End.Key = EKeys::End;
	End.bToStart = false;
	ExtentKeys = {Home, End};
	PreviousTabKeys = {EKeys::Gamepad_LeftShoulder};
	NextTabKeys = {EKeys::Gamepad_RightShoulder};
}

const UVessaGUISettings* UVessaGUISettings::Get()
{
	return GetDefault<UVessaGUISettings>();
}

namespace
{
// The reference points into the settings object, either at a map value or at the default member.
// Use it at once, because a change to the map can move its values.
const FVessaUIAtlasSettings& AtlasSettingsFor(FName PackingTag)
{
	const UVessaUISettings* Settings = GetDefault<UVessaUISettings>();
	if (const FVessaUIAtlasSettings* Own = Settings->AtlasSettingForSpecificPackingTag.Find(PackingTag))
	{
		return *Own;
	}
	return Settings->DefaultAtlasSetting;
}
}

namespace VessaUISettings
{
int32 GetAtlasMaxSize(FName PackingTag)
{
	// The enum value is an offset to an exponent: 0 gives 1 << 8 = 256 and 3 gives 1 << 11 = 2048.
	// The enumerators must therefore stay consecutive and in order of size.
	return 1 << (static_cast<int32>(AtlasSettingsFor(PackingTag).AtlasTextureMaxSize) + 8);
}

bool GetAtlasUseSRGB(FName PackingTag)
{
	return AtlasSettingsFor(PackingTag).AtlasTextureUseSRGB;
}

TextureFilter GetAtlasFilter(FName PackingTag)
{
	return AtlasSettingsFor(PackingTag).AtlasTextureFilter.GetValue();
}

int32 GetSpaceBetweenSprites(FName PackingTag)
{
	// A negative gap from the config would overlap neighbours and copy outside the atlas.
	return std::max(0, AtlasSettingsFor(PackingTag).SpaceBetweenSprites);
}

int32 GetCoverageGlyphSyncBudgetPerFrame()
{
	return std::max(0, GetDefault<UVessaUISettings>()->CoverageGlyphSyncBudgetPerFrame);
}

int32 GetMaxCoverageCells()
{
	// Zero and negative settings end up as 1, so the result is at least one cell: -5 gives 1, 2
	// stays 2.
	const int32 Cells = GetDefault<UVessaUISettings>()->MaxCoverageCells;
	return Cells < 2 ? 1 : Cells;
}

int32 GetMaxFontAtlasSlices(int32 MaxTextureArraySlices)
{
	// The passed limit is raised to 1 first, so the result lies between 1 and Limit. A setting of
	// 64 with a limit of 16 gives 16; a setting of 0 gives 1.
	const int32 Limit = std::max(1, MaxTextureArraySlices);
	return std::max(1, std::min(GetDefault<UVessaUISettings>()->MaxFontAtlasSlices, Limit));
}

bool IsAsyncGlyphRasterization()
{
	return GetDefault<UVessaUISettings>()->bAsyncGlyphRasterization;
}

int32 GetAsyncGlyphSyncBudgetPerFrame()
{
	return GetDefault<UVessaUISettings>()->AsyncGlyphSyncBudgetPerFrame;
}

float GetAutoBatchThreshold()
{
	return GetDefault<UVessaUISettings>()->AutoBatchThreshold;
}

bool UseBuiltInUIShader()
{
	return GetDefault<UVessaUISettings>()->bUseBuiltInUIShader;
}

int32 GetSceneViewExtensionPriority()
{
	return GetDefault<UVessaUISettings>()->PriorityInSceneViewExtension;
}
}
