/*
 * Declares the reflected properties through which a project's configuration sets default assets,
 * text options, key lists and pointer behaviour. Get() hands the settings out as const; a member's
 * initialiser is the value that holds when neither the constructor nor the configuration sets
 * another. The small structs ahead of the class are the row types of its arrays, and the enums are
 * the choices for single properties. Assets are held as soft references, which name an asset by
 * path and do not keep it loaded.
 */
#pragma once
// The UI's project settings: default assets and the input, navigation, tooltip and
// virtual-cursor behaviour, read from the plug-in's own configuration file "VessaGUI". Its
// class default object is the one instance that counts; nothing writes it at run time.
#include "CoreMinimal.h"
#include "Containers/Map.h"
#include "UObject/NoExportTypes.h"
#include "Engine/DeveloperSettings.h"
#include "UObject/SoftObjectPtr.h"
#include "Engine/InputKeyReflection.h"
#include "GameFramework/Actor.h"
#include "Event/VessaUIEventTypes.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Engine/DataAsset.h"
#include "Engine/Texture2D.h"
#include "Materials/MaterialInterface.h"

// The settings class names Auto, Never, All and Hierarchy in its member initialisers, so renaming
// one of these values means changing the matching default as well.
UENUM(EVessaSmallTextEffectFace, uint8, VessaGUI, Field, Hinted, Unhinted, Auto)
UENUM(EVessaUIInputConsumePolicy, uint8, VessaGUI, Never, WhenOverUI, WhenHandled)
UENUM(EVessaUIScopeInputMode, uint8, VessaGUI, All, Menu, Game)
UENUM(EVessaUITabOrder, uint8, VessaGUI, Hierarchy, LegacyGeometric)

struct FVessaUIDirectionKey
{
	USTRUCT_BODY(FVessaUIDirectionKey, VessaGUI)

	UPROPERTY(Key, CPF_Edit)
	FKey Key;
	// None is what a row holds when just its key is filled in, so a half-written row names no
	// direction.
	UPROPERTY(Direction, CPF_Edit)
	EVessaUINavigationDirection Direction = EVessaUINavigationDirection::None;
};

// Amount and sign share one float, so two opposite keys are two rows, for example 1 and -1, and a
// fraction such as 0.5 can be held too.
struct FVessaUIPageKey
{
	USTRUCT_BODY(FVessaUIPageKey, VessaGUI)

	UPROPERTY(Key, CPF_Edit)
	FKey Key;
	// Negative pages go backwards.
	UPROPERTY(Pages, CPF_Edit)
	float Pages = 0.f;
};

struct FVessaUIExtentKey
{
	USTRUCT_BODY(FVessaUIExtentKey, VessaGUI)

	UPROPERTY(Key, CPF_Edit)
	FKey Key;
	// The flag alone tells the two extents apart: a row with just its key set stays false and so
	// does not mean the start.
	UPROPERTY(bToStart, CPF_Edit)
	bool bToStart = false;
};

struct FVessaUISwatch
{
	USTRUCT_BODY(FVessaUISwatch, VessaGUI)

	UPROPERTY(Name, CPF_Edit)
	FString Name;
	// Opaque black. The constructor takes red, green, blue, alpha, which is not the B, G, R, A
	// order of the struct's members in memory.
	UPROPERTY(Color, CPF_Edit)
	FColor Color = FColor(0, 0, 0, 255);
};

// Forward declarations are enough for the soft pointer members below; the full types follow at the
// end of the file.
class UVessaUISpriteData;
class UVessaRectBlockData;
class UVessaUserWidget;

class UVessaGUISettings : public UDeveloperSettings
{
	// CLASS_DefaultConfig makes saved edits go to the project's default configuration, which
	// everyone on the project shares, and not to a per-user file.
	UCLASS_BODY(UVessaGUISettings, UDeveloperSettings, VessaGUI, CLASS_DefaultConfig, TEXT("VessaGUI"))

public:
	UVessaGUISettings();

	// The class default object, made on first request.
	static const UVessaGUISettings* Get();

	// A soft pointer's Get() gives null while the asset is not loaded as well as when no path is
	// set, so a reader has to load it before use and still handle null. The same goes for the
	// other soft references in this class.
	UPROPERTY(DefaultUIMaterial, CPF_Config | CPF_Edit)
	TSoftObjectPtr<UMaterialInterface> DefaultUIMaterial;
	UPROPERTY(DefaultRectBlockMaterial, CPF_Config | CPF_Edit)
	TSoftObjectPtr<UMaterialInterface> DefaultRectBlockMaterial;
	UPROPERTY(RenderTargetMaterial, CPF_Config | CPF_Edit)
	TSoftObjectPtr<UMaterialInterface> RenderTargetMaterial;
	UPROPERTY(TextEffectPresetMaterials, CPF_Config | CPF_Edit)
	TArray<TSoftObjectPtr<UMaterialInterface>> TextEffectPresetMaterials;
	UPROPERTY(DefaultFont, CPF_Config | CPF_Edit)
	TSoftObjectPtr<UVessaUIFontData_BaseObject> DefaultFont;
	UPROPERTY(DefaultWhiteSolidSprite, CPF_Config | CPF_Edit)
	TSoftObjectPtr<UVessaUISpriteData> DefaultWhiteSolidSprite;
	UPROPERTY(DefaultFrameRectSprite, CPF_Config | CPF_Edit)
	TSoftObjectPtr<UVessaUISpriteData> DefaultFrameRectSprite;
	UPROPERTY(DefaultWhiteSolidTexture, CPF_Config | CPF_Edit)
	TSoftObjectPtr<UTexture2D> DefaultWhiteSolidTexture;
	UPROPERTY(DefaultRectBlockData, CPF_Config | CPF_Edit)
	TSoftObjectPtr<UVessaRectBlockData> DefaultRectBlockData;
	UPROPERTY(NavigationSelectionClass, CPF_Config | CPF_Edit)
	TSoftClassPtr<UVessaUserWidget> NavigationSelectionClass;
	UPROPERTY(DefaultStyleSheet, CPF_Config | CPF_Edit)
	TSoftObjectPtr<UDataAsset> DefaultStyleSheet;
	UPROPERTY(bSmallTextCorrection, CPF_Config | CPF_Edit)
	bool bSmallTextCorrection = true;
	UPROPERTY(bSmallTextCoverage, CPF_Config | CPF_Edit)
	bool bSmallTextCoverage = true;
	UPROPERTY(SmallTextMaxPixelSize, CPF_Config | CPF_Edit)
	float SmallTextMaxPixelSize = 20.f;
	UPROPERTY(SmallTextContrast, CPF_Config | CPF_Edit)
	float SmallTextContrast = 1.f;
	UPROPERTY(SmallTextEffectFace, CPF_Config | CPF_Edit)
	EVessaSmallTextEffectFace SmallTextEffectFace = EVessaSmallTextEffectFace::Auto;
	UPROPERTY(SmallTextRepaintBudgetPerFrame, CPF_Config | CPF_Edit)
	int32 SmallTextRepaintBudgetPerFrame = 512;
	UPROPERTY(bFieldTextCorrection, CPF_Config | CPF_Edit)
	bool bFieldTextCorrection = false;
	// A map holds one value per name, and FName comparison ignores case, so "Gold" and "gold" are
	// the same preset. The value is kept as plain text, so a malformed one is not noticed when it
	// is stored. StylePresets and EffectPresets have the same form.
	UPROPERTY(GradientPresets, CPF_Config | CPF_Edit)
	TMap<FName, FString> GradientPresets;
	UPROPERTY(PresetControlFolder, CPF_Config | CPF_Edit)
	FString PresetControlFolder;
	// An array, unlike the preset maps: it keeps the order of the swatches and can hold two with
	// the same name.
	UPROPERTY(ProjectSwatches, CPF_Config | CPF_Edit)
	TArray<FVessaUISwatch> ProjectSwatches;
	UPROPERTY(StylePresets, CPF_Config | CPF_Edit)
	TMap<FName, FString> StylePresets;
	UPROPERTY(EffectPresets, CPF_Config | CPF_Edit)
	TMap<FName, FString> EffectPresets;
	UPROPERTY(EventSystemActorClass, CPF_Config | CPF_Edit)
	TSoftClassPtr<AActor> EventSystemActorClass;
	UPROPERTY(bUseSlateInputSource, CPF_Config | CPF_Edit)
	bool bUseSlateInputSource = false;
	// Independent of bUseSlateInputSource: switching that flag on by itself leaves the policy at
	// Never.
	UPROPERTY(SlateInputConsumePolicy, CPF_Config | CPF_Edit)
	EVessaUIInputConsumePolicy SlateInputConsumePolicy = EVessaUIInputConsumePolicy::Never;
	UPROPERTY(SlateInputStickScrollSpeed, CPF_Config | CPF_Edit)
	float SlateInputStickScrollSpeed = 1500.f;
	UPROPERTY(InputModeWithoutScope, CPF_Config | CPF_Edit)
	EVessaUIScopeInputMode InputModeWithoutScope = EVessaUIScopeInputMode::All;
	UPROPERTY(bHideCursorOnGamepad, CPF_Config | CPF_Edit)
	bool bHideCursorOnGamepad = true;
	UPROPERTY(bFocusVisibleOnlyFromKeys, CPF_Config | CPF_Edit)
	bool bFocusVisibleOnlyFromKeys = true;
	UPROPERTY(bUsePlatformAcceptBack, CPF_Config | CPF_Edit)
	bool bUsePlatformAcceptBack = true;
	UPROPERTY(bMenusConsumeOutsideClick, CPF_Config | CPF_Edit)
	bool bMenusConsumeOutsideClick = false;
	UPROPERTY(bTabNavigation, CPF_Config | CPF_Edit)
	bool bTabNavigation = true;
	UPROPERTY(TabOrder, CPF_Config | CPF_Edit)
	EVessaUITabOrder TabOrder = EVessaUITabOrder::Hierarchy;
	UPROPERTY(bTabWrapsAtScreenEnd, CPF_Config | CPF_Edit)
	bool bTabWrapsAtScreenEnd = true;
	UPROPERTY(bTabStartsTextEdit, CPF_Config | CPF_Edit)
	bool bTabStartsTextEdit = true;
	// The key lists have no initialiser, so they start empty until the constructor or the
	// configuration fills them. Each can hold several keys for one action.
	UPROPERTY(ConfirmKeys, CPF_Config | CPF_Edit)
	TArray<FKey> ConfirmKeys;
	UPROPERTY(BackKeys, CPF_Config | CPF_Edit)
	TArray<FKey> BackKeys;
	// Rows and not a map, so several keys can give the same direction. The type does not stop a
	// key from appearing twice with different directions.
	UPROPERTY(DirectionKeys, CPF_Config | CPF_Edit)
	TArray<FVessaUIDirectionKey> DirectionKeys;
	UPROPERTY(PageKeys, CPF_Config | CPF_Edit)
	TArray<FVessaUIPageKey> PageKeys;
	UPROPERTY(ExtentKeys, CPF_Config | CPF_Edit)
	TArray<FVessaUIExtentKey> ExtentKeys;
	UPROPERTY(PreviousTabKeys, CPF_Config | CPF_Edit)
	TArray<FKey> PreviousTabKeys;
	UPROPERTY(NextTabKeys, CPF_Config | CPF_Edit)
	TArray<FKey> NextTabKeys;
	UPROPERTY(TooltipDelaySeconds, CPF_Config | CPF_Edit)
	float TooltipDelaySeconds = 0.5f;
	UPROPERTY(TooltipOffset, CPF_Config | CPF_Edit)
	FVector2D TooltipOffset = FVector2D(18.0, -22.0);
	UPROPERTY(TooltipMaxWidth, CPF_Config | CPF_Edit)
	float TooltipMaxWidth = 420.f;
	UPROPERTY(TooltipFontSize, CPF_Config | CPF_Edit)
	float TooltipFontSize = 14.f;
	// Black with alpha 160 of 255, about 63 percent opaque.
	UPROPERTY(ModalScrimColor, CPF_Config | CPF_Edit)
	FColor ModalScrimColor = FColor(0, 0, 0, 160);
	UPROPERTY(bAutoVirtualCursorOnGamepad, CPF_Config | CPF_Edit)
	bool bAutoVirtualCursorOnGamepad = false;
	UPROPERTY(VirtualCursorSpeed, CPF_Config | CPF_Edit)
	float VirtualCursorSpeed = 1200.f;
	UPROPERTY(VirtualCursorClass, CPF_Config | CPF_Edit)
	TSoftClassPtr<UVessaUserWidget> VirtualCursorClass;
};

// The editor's own UI settings; nothing at run time reads them.
class UVessaUIEditorSettings : public UObject
{
	// CLASS_Config without the default flag: saved values go to the user's own configuration, so
	// they do not travel with the project as those of UVessaGUISettings do.
	UCLASS_BODY(UVessaUIEditorSettings, UObject, VessaGUI, CLASS_Config, TEXT("Editor"))
};

// The classes the soft references above name: their reflection needs them complete by the end of
// any file that includes this one, and including them last keeps include cycles harmless.
#include "Assets/VessaUISpriteData.h"
#include "Shapes/VessaRectBlock.h"
#include "UserWidget/VessaUserWidget.h"
