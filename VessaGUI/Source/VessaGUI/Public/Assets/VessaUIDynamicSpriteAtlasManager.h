#pragma once
// The dynamic sprite atlases: per packing tag a group of square atlas textures into which the
// sprites of that tag are copied at run time, so that they draw from few textures. Sprites that
// nobody shows are evicted when room runs out; the rest are repacked and their renderers told.
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Engine/Texture2D.h"
#include "Library/VessaRectPacker.h"
#include "Subsystems/EngineSubsystem.h"

class UVessaUISpriteData;

struct VESSAGUI_API FVessaUIDynamicSpriteAtlasData
{
	USTRUCT_BODY(FVessaUIDynamicSpriteAtlasData, VessaGUI)

	UPROPERTY(PackingTag)
	FName PackingTag;
	UPROPERTY(AtlasTextureArray)
	TArray<TObjectPtr<UTexture2D>> AtlasTextureArray;
	// Packer i keeps the free and used space of texture i.
	TArray<FVessaRectPacker> Packers;
	// Least recently packed first.
	UPROPERTY(SpriteDataArray)
	TArray<TObjectPtr<UVessaUISpriteData>> SpriteDataArray;
	// Objects that draw a sprite of this tag (each an IVessaUISpriteRenderInterface).
	UPROPERTY(RenderSpriteArray)
	TArray<TWeakObjectPtr<UObject>> RenderSpriteArray;

	// The tag's settings, read each time: its own entry, else the default one.
	int32 GetAtlasSize() const;
	int32 GetSpacing() const;
	bool GetUseSRGB() const;
	TextureFilter GetFilter() const;

	void EnsureFirstAtlas();
	bool PackSprite(UVessaUISpriteData* Sprite);
	// Places the sprite in an atlas that has room, adding none.
	bool TryPack(UVessaUISpriteData* Sprite);
	int32 GetPackedArea(const UVessaUISpriteData* Sprite) const;
	// Evicts unused sprites, least recently packed first, until their areas reach the goal (all
	// of them for 0), then repacks; the number evicted.
	int32 EvictUnusedSprites(int32 AreaGoal);
	void Repack();
	void RemoveInvalidEntries();
	int32 RemoveEmptyTrailingAtlases();
	void CreateAtlasTexture(int32 Edge);
	// Un-packs every sprite and empties the group; the renderers stay listed.
	void Dispose();
};

// One tag's group as an object of its own: a renderer told of a repack may add another tag, and
// the group being worked on must stay where it is while the map of tags grows.
class UVessaUIDynamicSpriteAtlasGroup : public UObject
{
	UCLASS_BODY(UVessaUIDynamicSpriteAtlasGroup, UObject, VessaGUI)

public:
	UPROPERTY(Data)
	FVessaUIDynamicSpriteAtlasData Data;
};

class UVessaUIDynamicSpriteAtlasManager : public UEngineSubsystem
{
	UCLASS_BODY(UVessaUIDynamicSpriteAtlasManager, UEngineSubsystem, VessaGUI)

public:
	static UVessaUIDynamicSpriteAtlasManager* Get();
	static FVessaUIDynamicSpriteAtlasData* FindAtlas(FName PackingTag);
	static FVessaUIDynamicSpriteAtlasData* FindOrAddAtlas(FName PackingTag);

	UFUNCTION(DisposeAtlasByPackingTag, FUNC_BlueprintCallable | FUNC_Static, "InPackingTag")
	static void DisposeAtlasByPackingTag(FName InPackingTag);
	UFUNCTION(EvictUnusedSpritesByPackingTag, FUNC_BlueprintCallable | FUNC_Static, "InPackingTag")
	static int32 EvictUnusedSpritesByPackingTag(FName InPackingTag);
	UFUNCTION(TrimAtlasByPackingTag, FUNC_BlueprintCallable | FUNC_Static, "InPackingTag")
	static bool TrimAtlasByPackingTag(FName InPackingTag);
	UFUNCTION(TrimUnusedAtlases, FUNC_BlueprintCallable | FUNC_Static)
	static int32 TrimUnusedAtlases();

	void Deinitialize() override;

	UPROPERTY(AtlasMap)
	TMap<FName, TObjectPtr<UVessaUIDynamicSpriteAtlasGroup>> AtlasMap;
	// After a group is added, disposed, evicted from or trimmed.
	TMulticastDelegate<void()> OnAtlasChanged;

private:
	FVessaUIDynamicSpriteAtlasData* FindGroup(FName PackingTag);
	void BroadcastAtlasChanged();
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Assets/VessaUISpriteData.h"
