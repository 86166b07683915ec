/*
 * Packs B8G8R8A8 sprite textures at run time into shared atlas textures, with one group for each
 * packing tag. A sprite is tried on the group's existing pages, then again after sprites that no
 * renderer shows are evicted, then on a new page. A successful placement queues the texel copy on
 * the render thread and writes the sprite's atlas texture and UVs. Page textures and rectangle
 * packers are parallel arrays, so they have to grow and shrink together. A repack can move
 * sprites, so the registered renderers are told afterwards. The subsystem finds, creates, trims
 * and disposes groups and broadcasts those changes.
 */
#include "Assets/VessaUIDynamicSpriteAtlasManager.h"
#include "Library/VessaUIUtils.h"
#include "Assets/VessaUISpriteData.h"
#include "Assets/VessaUISpriteRenderInterface.h"
#include "Core/VessaUISettings.h"
#include "Engine/Engine.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "TextureResource.h"

#include <atomic>

namespace
{
// Atlas textures are numbered by one counter for the whole process, so no two ever share a name.
std::atomic<int32> GAtlasTextureCounter{0};

// CopyTexture does not convert between pixel formats, so other formats are turned away here. The
// order of the tests matters, since the later ones dereference what the earlier ones checked.
bool IsPackable(const UVessaUISpriteData* Sprite)
{
	return IsValid(Sprite) && IsValid(Sprite->SpriteTexture.Get()) && Sprite->SpriteTexture->GetPixelFormat() == PF_B8G8R8A8;
}

// Clearing the flag makes InitSpriteData pack the sprite again on its next use. The tag is kept
// for that, and SpriteInfo holds its old UVs until then.
void Unpack(UVessaUISpriteData* Sprite)
{
	Sprite->SetInitialized(false);
	Sprite->AtlasTexture = nullptr;
}

// Copies the sprite into the atlas and, with an edge count, repeats its border texels into the
// gap around it so that filtering at its edges never reads a neighbour.
void CopySpriteToAtlas(FRHICommandListImmediate& RHICmdList, FTextureResource* Source, FTextureResource* Atlas, int32 X, int32 Y, int32 W, int32 H,
	int32 Edge)
{
	FRHITexture* Src = Source->TextureRHI;
	FRHITexture* Dst = Atlas->TextureRHI;
	if (!Src || !Dst)
	{
		return;
	}
	// A copy needs both textures in copy states. The matching transition at the end returns them
	// to shader reading, which is the state the next copy into this atlas expects to find.
	RHICmdList.Transition({FRHITransitionInfo(Src, ERHIAccess::SRVMask, ERHIAccess::CopySrc), FRHITransitionInfo(Dst, ERHIAccess::SRVMask, ERHIAccess::CopyDest)});
	auto Copy = [&](int32 SrcX, int32 SrcY, int32 DstX, int32 DstY, int32 CopyW, int32 CopyH) {
		FRHICopyTextureInfo Info;
		Info.Size = FIntVector(CopyW, CopyH, 1);
		Info.SourcePosition = FIntVector(SrcX, SrcY, 0);
		Info.DestPosition = FIntVector(DstX, DstY, 0);
		RHICmdList.CopyTexture(Src, Dst, Info);
	};
	Copy(0, 0, X, Y, W, H);
	// Each pass repeats the outermost columns and rows one texel further out. With X = 10, W = 4
	// and K = 1, source column 0 goes to atlas column 9 and source column 3 to column 14.
	for (int32 K = 1; K <= Edge; ++K)
	{
		Copy(0, 0, X - K, Y, 1, H);
		Copy(W - 1, 0, X + W - 1 + K, Y, 1, H);
		Copy(0, H - 1, X, Y + H - 1 + K, W, 1);
		Copy(0, 0, X, Y - K, W, 1);
	}
	// The strips above leave the four corner squares of the gap unfilled, so each corner texel is
	// spread over its own Edge x Edge square.
	for (int32 J = 1; J <= Edge; ++J)
	{
		for (int32 I = 1; I <= Edge; ++I)
		{
			Copy(0, H - 1, X - I, Y + H - 1 + J, 1, 1);
			Copy(W - 1, H - 1, X + W - 1 + I, Y + H - 1 + J, 1, 1);
			Copy(0, 0, X - I, Y - J, 1, 1);
			Copy(W - 1, 0, X + W - 1 + I, Y - J, 1, 1);
		}
	}
	RHICmdList.Transition({FRHITransitionInfo(Src, ERHIAccess::CopySrc, ERHIAccess::SRVMask), FRHITransitionInfo(Dst, ERHIAccess::CopyDest, ERHIAccess::SRVMask)});
}
}

// Group ----------------------------------------------------------------------------------------

// The group's settings are the tag's own entry, else the default one: one reading for the whole UI.
int32 FVessaUIDynamicSpriteAtlasData::GetAtlasSize() const { return VessaUISettings::GetAtlasMaxSize(PackingTag); }
int32 FVessaUIDynamicSpriteAtlasData::GetSpacing() const { return VessaUISettings::GetSpaceBetweenSprites(PackingTag); }
bool FVessaUIDynamicSpriteAtlasData::GetUseSRGB() const { return VessaUISettings::GetAtlasUseSRGB(PackingTag); }
TextureFilter FVessaUIDynamicSpriteAtlasData::GetFilter() const { return VessaUISettings::GetAtlasFilter(PackingTag); }

void FVessaUIDynamicSpriteAtlasData::EnsureFirstAtlas()
{
	if (AtlasTextureArray.Num() == 0)
	{
		CreateAtlasTexture(GetAtlasSize());
	}
}

// Adds a page and its packer as a pair. When no texture can be made neither array grows, so an
// index still means the same page in both.
void FVessaUIDynamicSpriteAtlasData::CreateAtlasTexture(int32 Edge)
{
	const FString Name = FString::Printf(TEXT("VessaUIDynamicSpriteAtlasData_Texture_%d"), GAtlasTextureCounter.fetch_add(1));
	UTexture2D* Texture = FVessaUIUtils::CreateSolidTexture(Edge, 0, GetTransientPackage(), FName(*Name));
	if (!Texture)
	{
		return;
	}
	// These settings have to be in place before UpdateResource, which builds the render resource
	// from them.
	Texture->CompressionSettings = TC_EditorIcon;
	Texture->LODGroup = TEXTUREGROUP_UI;
	Texture->SRGB = GetUseSRGB();
	Texture->Filter = GetFilter();
	Texture->UpdateResource();
	AtlasTextureArray.Add(Texture);
	FVessaRectPacker& Packer = Packers.AddDefaulted_GetRef();
	Packer.Init(Edge, Edge, false);
}

// Counts the sprite with its spacing on both sides, the same rectangle that TryPack asks for. A 64
// x 32 sprite with spacing 2 takes 68 x 36 = 2448 texels.
int32 FVessaUIDynamicSpriteAtlasData::GetPackedArea(const UVessaUISpriteData* Sprite) const
{
	if (!IsValid(Sprite) || !IsValid(Sprite->SpriteTexture.Get()))
	{
		return 0;
	}
	const int32 D = GetSpacing();
	return (Sprite->SpriteTexture->GetSizeX() + 2 * D) * (Sprite->SpriteTexture->GetSizeY() + 2 * D);
}

// Goes from the cheapest step to the dearest: free space first, then eviction with a full repack,
// then a new page. Freed area may be scattered in pieces too small for the sprite, so eviction is
// followed by another try rather than taken as success.
bool FVessaUIDynamicSpriteAtlasData::PackSprite(UVessaUISpriteData* Sprite)
{
	if (!IsPackable(Sprite))
	{
		return false;
	}
	if (TryPack(Sprite))
	{
		return true;
	}
	if (EvictUnusedSprites(GetPackedArea(Sprite)) > 0 && TryPack(Sprite))
	{
		return true;
	}
	// A sprite too large for any atlas leaves the new, empty atlas behind.
	CreateAtlasTexture(GetAtlasSize());
	return TryPack(Sprite);
}

// Places the sprite on the first page with room and never adds a page itself. Repack relies on
// this, as it calls here for each sprite it puts back. It does not touch the sprite's initialized
// flag, which InitSpriteData sets.
bool FVessaUIDynamicSpriteAtlasData::TryPack(UVessaUISpriteData* Sprite)
{
	if (!IsPackable(Sprite) || Packers.Num() == 0 || AtlasTextureArray.Num() == 0)
	{
		return false;
	}
	const int32 D = GetSpacing();
	UTexture2D* Source = Sprite->SpriteTexture;
	const int32 W = Source->GetSizeX();
	const int32 H = Source->GetSizeY();
	int32 Index = INDEX_NONE;
	FVessaPackerRect Placed;
	for (int32 i = 0; i < Packers.Num() && i < AtlasTextureArray.Num(); ++i)
	{
		Placed = Packers[i].Insert(W + 2 * D, H + 2 * D, int32(EVessaRectPackRule::BestAreaFit));
		// A rectangle without height is the packer's answer for no room.
		if (Placed.Height >= 1)
		{
			Index = i;
			break;
		}
	}
	if (Index == INDEX_NONE)
	{
		return false;
	}
	// The slot includes the spacing, so the sprite starts D texels inside it: a slot at (100, 0)
	// with spacing 2 puts the sprite at (102, 2).
	const int32 X = Placed.X + D;
	const int32 Y = Placed.Y + D;
	UTexture2D* Atlas = AtlasTextureArray[Index];
	Sprite->AtlasTexture = Atlas;
	FTextureResource* SourceResource = Source->GetResource();
	FTextureResource* AtlasResource = IsValid(Atlas) ? Atlas->GetResource() : nullptr;
	if (SourceResource && AtlasResource)
	{
		const int32 Edge = Sprite->bUseEdgePixelPadding ? D : 0;
		// The command runs later on the render thread, so everything it needs is captured by value
		// and nothing refers to this stack frame.
		ENQUEUE_RENDER_COMMAND(CopySpriteToAtlas)([SourceResource, AtlasResource, X, Y, W, H, Edge](FRHICommandListImmediate& RHICmdList) {
			CopySpriteToAtlas(RHICmdList, SourceResource, AtlasResource, X, Y, W, H, Edge);
		});
	}
	const float Texel = 1.0f / float(GetAtlasSize());
	Sprite->SpriteInfo.ApplyUV(X, Y, W, H, Texel, Texel);
	Sprite->SpriteInfo.ApplyBorderUV(Texel, Texel);
	// Removing first keeps the sprite in the list once and moves it to the end. Eviction walks
	// from the front, so the sprites packed longest ago go first.
	SpriteDataArray.Remove(Sprite);
	SpriteDataArray.Add(Sprite);
	return true;
}

// Drops sprites that died, moved to a static atlas or changed their tag, and renderers that died
// or now show something outside this group. Only the lists change: the slot of a dropped sprite
// stays taken until the next Repack. Both loops run backwards so that RemoveAt does not skip an
// entry.
void FVessaUIDynamicSpriteAtlasData::RemoveInvalidEntries()
{
	for (int32 i = SpriteDataArray.Num() - 1; i >= 0; --i)
	{
		UVessaUISpriteData* Sprite = SpriteDataArray[i];
		if (!IsValid(Sprite) || IsValid(Sprite->PackingAtlas.Get()) || Sprite->PackingTag != PackingTag)
		{
			SpriteDataArray.RemoveAt(i);
		}
	}
	for (int32 i = RenderSpriteArray.Num() - 1; i >= 0; --i)
	{
		UObject* Renderer = RenderSpriteArray[i].Get();
		UVessaUISpriteData_BaseObject* Shown = Renderer ? IVessaUISpriteRenderInterface::Execute_SpriteRenderGetSprite(Renderer) : nullptr;
		const bool bOurs = IsValid(Shown) && Shown->IsA(UVessaUISpriteData::StaticClass())
			&& static_cast<UVessaUISpriteData*>(Shown)->PackingTag == PackingTag;
		if (!bOurs)
		{
			RenderSpriteArray.RemoveAt(i);
		}
	}
}

// Evicts sprites that no registered renderer shows and returns how many. A goal of 0 evicts all of
// them; a positive goal stops once enough area is gathered. With a goal of 2448 and unused sprites
// of 1000, 2000 and 500, the first two go, for a sum of 3000. If the goal is out of reach, every
// unused sprite still goes.
int32 FVessaUIDynamicSpriteAtlasData::EvictUnusedSprites(int32 AreaGoal)
{
	RemoveInvalidEntries();
	TSet<const UObject*> InUse;
	for (const TWeakObjectPtr<UObject>& Entry : RenderSpriteArray)
	{
		if (UObject* Renderer = Entry.Get())
		{
			if (UVessaUISpriteData_BaseObject* Shown = IVessaUISpriteRenderInterface::Execute_SpriteRenderGetSprite(Renderer))
			{
				InUse.Add(Shown);
			}
		}
	}
	TArray<UVessaUISpriteData*> Evicted;
	int64 Sum = 0;
	for (UVessaUISpriteData* Sprite : SpriteDataArray)
	{
		if (!IsValid(Sprite) || InUse.Contains(Sprite))
		{
			continue;
		}
		Evicted.Add(Sprite);
		Sum += GetPackedArea(Sprite);
		if (AreaGoal > 0 && Sum >= AreaGoal)
		{
			break;
		}
	}
	if (Evicted.Num() == 0)
	{
		return 0;
	}
	for (UVessaUISpriteData* Sprite : Evicted)
	{
		SpriteDataArray.Remove(Sprite);
		Unpack(Sprite);
	}
	// The packers are only ever cleared whole here, so the evicted slots become free by placing
	// all remaining sprites anew.
	Repack();
	return Evicted.Num();
}

// Empties every packer, places the listed sprites again in their old order and copies their texels
// from the source textures. A sprite that no longer fits is unpacked and leaves the list, to be
// packed again on its next use.
void FVessaUIDynamicSpriteAtlasData::Repack()
{
	const int32 Edge = GetAtlasSize();
	for (FVessaRectPacker& Packer : Packers)
	{
		Packer.Reset(Edge, Edge, false);
	}
	// TryPack changes SpriteDataArray, so the loop walks the moved-out list. Reset puts the
	// moved-from array into a known empty state.
	TArray<TObjectPtr<UVessaUISpriteData>> Previous = std::move(SpriteDataArray);
	SpriteDataArray.Reset();
	for (UVessaUISpriteData* Sprite : Previous)
	{
		if (!IsValid(Sprite))
		{
			continue;
		}
		if (!TryPack(Sprite))
		{
			Unpack(Sprite);
		}
	}
	// This comes before the renderers are told, so they see the final set of pages.
	RemoveEmptyTrailingAtlases();
	// A renderer's handler may pack again, which prunes and reorders the list: walk a copy.
	const TArray<TWeakObjectPtr<UObject>> Renderers = RenderSpriteArray;
	for (int32 i = Renderers.Num() - 1; i >= 0; --i)
	{
		if (UObject* Renderer = Renderers[i].Get())
		{
			IVessaUISpriteRenderInterface::Execute_ApplyAtlasTextureChange(Renderer);
		}
	}
}

// Only pages at the end can go, because removing one in the middle would shift the indices after
// it. The first page stays even when empty. If pages 0 to 3 have only page 1 in use, pages 3 and 2
// are removed and page 0 remains.
int32 FVessaUIDynamicSpriteAtlasData::RemoveEmptyTrailingAtlases()
{
	int32 Removed = 0;
	for (int32 i = Packers.Num() - 1; i >= 1 && Packers[i].IsEmpty(); --i)
	{
		Packers.RemoveAt(i);
		if (i < AtlasTextureArray.Num())
		{
			AtlasTextureArray.RemoveAt(i);
		}
		++Removed;
	}
	return Removed;
}

// Sprites are unpacked before the textures are dropped, so none keeps pointing at a page the group
// has let go. The group can be filled again afterwards through EnsureFirstAtlas.
void FVessaUIDynamicSpriteAtlasData::Dispose()
{
	for (UVessaUISpriteData* Sprite : SpriteDataArray)
	{
		if (IsValid(Sprite))
		{
			Unpack(Sprite);
		}
	}
	SpriteDataArray.Empty();
	AtlasTextureArray.Empty();
	Packers.Empty();
}

// Manager --------------------------------------------------------------------------------------

UVessaUIDynamicSpriteAtlasManager* UVessaUIDynamicSpriteAtlasManager::Get()
{
	return GEngine ? GEngine->GetEngineSubsystem<UVessaUIDynamicSpriteAtlasManager>() : nullptr;
}

// The result points into the group object, not into the map's storage, so it survives the map
// growing. It must not be kept past the disposal of the tag.
FVessaUIDynamicSpriteAtlasData* UVessaUIDynamicSpriteAtlasManager::FindGroup(FName PackingTag)
{
	const TObjectPtr<UVessaUIDynamicSpriteAtlasGroup>* Entry = AtlasMap.Find(PackingTag);
	return Entry && *Entry ? &(*Entry)->Data : nullptr;
}

FVessaUIDynamicSpriteAtlasData* UVessaUIDynamicSpriteAtlasManager::FindAtlas(FName PackingTag)
{
	UVessaUIDynamicSpriteAtlasManager* Manager = Get();
	return Manager ? Manager->FindGroup(PackingTag) : nullptr;
}

FVessaUIDynamicSpriteAtlasData* UVessaUIDynamicSpriteAtlasManager::FindOrAddAtlas(FName PackingTag)
{
	UVessaUIDynamicSpriteAtlasManager* Manager = Get();
	if (!Manager)
	{
		return nullptr;
	}
	if (FVessaUIDynamicSpriteAtlasData* Existing = Manager->FindGroup(PackingTag))
	{
		return Existing;
	}
	UVessaUIDynamicSpriteAtlasGroup* Group = NewObject<UVessaUIDynamicSpriteAtlasGroup>(Manager);
	// The tag has to be set before the group is used, since size, spacing, filter and sRGB are all
	// looked up by it.
	Group->Data.PackingTag = PackingTag;
	Manager->AtlasMap.Add(PackingTag, Group);
	Manager->BroadcastAtlasChanged();
	return &Group->Data;
}

void UVessaUIDynamicSpriteAtlasManager::DisposeAtlasByPackingTag(FName InPackingTag)
{
	UVessaUIDynamicSpriteAtlasManager* Manager = Get();
	if (!Manager)
	{
		return;
	}
	if (FVessaUIDynamicSpriteAtlasData* Group = Manager->FindGroup(InPackingTag))
	{
		Group->Dispose();
		Manager->AtlasMap.Remove(InPackingTag);
	}
	// Listeners are told even when the tag had no group.
	Manager->BroadcastAtlasChanged();
}

int32 UVessaUIDynamicSpriteAtlasManager::EvictUnusedSpritesByPackingTag(FName InPackingTag)
{
	UVessaUIDynamicSpriteAtlasManager* Manager = Get();
	FVessaUIDynamicSpriteAtlasData* Group = Manager ? Manager->FindGroup(InPackingTag) : nullptr;
	if (!Group)
	{
		return 0;
	}
	// No area goal is given, so every unused sprite is evicted. Evictions made while packing a
	// sprite do not broadcast; this call does.
	const int32 Count = Group->EvictUnusedSprites(0);
	if (Count > 0)
	{
		Manager->BroadcastAtlasChanged();
	}
	return Count;
}

bool UVessaUIDynamicSpriteAtlasManager::TrimAtlasByPackingTag(FName InPackingTag)
{
	UVessaUIDynamicSpriteAtlasManager* Manager = Get();
	FVessaUIDynamicSpriteAtlasData* Group = Manager ? Manager->FindGroup(InPackingTag) : nullptr;
	if (!Group)
	{
		return false;
	}
	// Dead or departed renderers have to be dropped first, or they would count as users and keep
	// the atlas alive.
	Group->RemoveInvalidEntries();
	if (Group->RenderSpriteArray.Num() > 0 || Group->AtlasTextureArray.Num() == 0)
	{
		return false;
	}
	// The entry stays: the next sprite of the tag finds its group again.
	Group->Dispose();
	Manager->BroadcastAtlasChanged();
	return true;
}

int32 UVessaUIDynamicSpriteAtlasManager::TrimUnusedAtlases()
{
	UVessaUIDynamicSpriteAtlasManager* Manager = Get();
	if (!Manager)
	{
		return 0;
	}
	// The keys are copied because each trim broadcasts, and a listener may add or remove groups
	// while the loop runs.
	TArray<FName> Tags;
	Manager->AtlasMap.GetKeys(Tags);
	int32 Trimmed = 0;
	for (const FName& Tag : Tags)
	{
		Trimmed += TrimAtlasByPackingTag(Tag) ? 1 : 0;
	}
	return Trimmed;
}

void UVessaUIDynamicSpriteAtlasManager::Deinitialize()
{
	// Groups are disposed without a broadcast, and before the base class shuts the subsystem down.
	for (auto& Pair : AtlasMap)
	{
		if (Pair.Value)
		{
			Pair.Value->Data.Dispose();
		}
	}
	AtlasMap.Empty();
	Super::Deinitialize();
}

void UVessaUIDynamicSpriteAtlasManager::BroadcastAtlasChanged()
{
	if (OnAtlasChanged.IsBound())
	{
		OnAtlasChanged.Broadcast();
	}
}

// The render interface's dispatch ------------------------------------------------------------------

namespace
{
// Built once, so that a dispatch does not look the name up from its string each time.
const FName NameSpriteRenderGetSprite(TEXT("SpriteRenderGetSprite"));
const FName NameApplyAtlasTextureChange(TEXT("ApplyAtlasTextureChange"));
}

UVessaUISpriteData_BaseObject* IVessaUISpriteRenderInterface::Execute_SpriteRenderGetSprite(const UObject* Object)
{
	return VessaEventDispatch::Dispatch<IVessaUISpriteRenderInterface, UVessaUISpriteData_BaseObject*>(Object, NameSpriteRenderGetSprite,
		&IVessaUISpriteRenderInterface::SpriteRenderGetSprite_Implementation);
}

void IVessaUISpriteRenderInterface::Execute_ApplyAtlasTextureChange(const UObject* Object)
{
	VessaEventDispatch::Dispatch<IVessaUISpriteRenderInterface, void>(Object, NameApplyAtlasTextureChange,
		&IVessaUISpriteRenderInterface::ApplyAtlasTextureChange_Implementation);
}
