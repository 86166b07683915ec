/*
 * Creates sprite data, resolves it on demand to a texture with UVs, and builds static atlas pages
 * from stored pixels. GetAtlasTexture and GetSpriteInfo both run InitSpriteData, which packs a
 * tagged dynamic sprite into its group, gives an untagged one its own texture, or takes a page
 * from the static atlas. While bInitialized is false, each such call tries again. Renderers
 * register with the tag's group, so eviction can tell which sprites are shown. Static pages are
 * built once, on first access, and that uses up the stored pixels.
 */
#include "Assets/VessaUISpriteData.h"
#include "Assets/VessaUIDynamicSpriteAtlasManager.h"
#include "Assets/VessaUIStaticSpriteAtlasData.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUISettings.h"
#include "Internationalization/Text.h"
#include "Library/VessaStyleFunctions.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/UObjectGlobals.h"

#include <cmath>
#include <cstring>

namespace
{
// IsValid alone does not cover an object that the garbage collector has already found unreachable
// but not yet destroyed.
bool IsLiveInUISpriteData(const UObject* Object)
{
	return Object && IsValid(Object) && !Object->IsUnreachable();
}

FString WhereFrom(const TCHAR* Function, int32 Line)
{
	return FString::Printf(TEXT("[%s].%d"), Function, Line);
}

UVessaUISpriteData* GDefaultWhiteSolid = nullptr;
// What the kept sprite was loaded from: a changed setting loads its new sprite instead of
// going on with the one an earlier setting named. Kept as a path, so the check on every call
// (each image brush and sprite asks) builds no string.
FSoftObjectPath GDefaultWhiteSolidPath;
} // namespace

// Sprite data -----------------------------------------------------------------------------------

UVessaUISpriteData* UVessaUISpriteData::CreateVessaUISpriteData(UObject* Outer, UTexture2D* InSpriteTexture, FMargin InBorder, FName InPackingTag)
{
	if (!IsLiveInUISpriteData(InSpriteTexture))
	{
		return nullptr;
	}
	// Spacing lies on both sides, hence the factor 2. With spacing 2, a texture 4092 wide reaches
	// exactly 4096 and passes, while 4093 gives the warning. The warning does not stop the sprite
	// from being created.
	const float Space = 2.0f * static_cast<float>(VessaUISettings::GetSpaceBetweenSprites(InPackingTag));
	if (InSpriteTexture->GetSurfaceWidth() + Space > 4096.0f || InSpriteTexture->GetSurfaceHeight() + Space > 4096.0f)
	{
		const FText Message = FText::Format(NSLOCTEXT("VessaGUISpriteData", "CreateVessaUISpriteData_Size_Warning",
			"{0} Target texture width or height is too large! Consider use VessaImage to render this texture."),
			FText::FromString(WhereFrom(TEXT("UVessaUISpriteData::CreateVessaUISpriteData"), __LINE__)));
		UE_LOG(LogVessaGUI, Warning, TEXT("%s"), *Message.ToString());
	}
	UObject* Owner = IsLiveInUISpriteData(Outer) ? Outer : GetTransientPackage();
	UVessaUISpriteData* Sprite = NewObject<UVessaUISpriteData>(Owner);
	Sprite->PackingTag = InPackingTag;
	Sprite->SpriteTexture = InSpriteTexture;
	Sprite->SpriteInfo.Width = static_cast<uint16>(InSpriteTexture->GetSizeX());
	Sprite->SpriteInfo.Height = static_cast<uint16>(InSpriteTexture->GetSizeY());
	Sprite->SpriteInfo.Border = InBorder;
	return Sprite;
}

// Returns the kept sprite while it is live and the setting still names the same path, and
// otherwise loads it. A failed load logs an error and returns null, so callers have to check the
// result.
UVessaUISpriteData* UVessaUISpriteData::GetDefaultWhiteSolid()
{
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	const FSoftObjectPath Path = Settings ? Settings->DefaultWhiteSolidSprite.ToSoftObjectPath() : FSoftObjectPath();
	if (IsLiveInUISpriteData(GDefaultWhiteSolid) && GDefaultWhiteSolidPath == Path)
	{
		return GDefaultWhiteSolid;
	}
	UVessaUISpriteData* Loaded = Settings ? Cast<UVessaUISpriteData>(VessaLoadSoftObject(Settings->DefaultWhiteSolidSprite)) : nullptr;
	if (Loaded)
	{
		// The global is a plain pointer that does not keep its object alive, so the sprite is
		// added to the root set and the one it replaces is released. When the same sprite comes
		// back under another path, only the path is updated.
		if (Loaded != GDefaultWhiteSolid)
		{
			if (GDefaultWhiteSolid)
			{
				GDefaultWhiteSolid->RemoveFromRoot();
			}
			Loaded->AddToRoot();
			GDefaultWhiteSolid = Loaded;
		}
		GDefaultWhiteSolidPath = Path;
		return GDefaultWhiteSolid;
	}
	// The sprite of an earlier setting is let go rather than returned in place of the missing one.
	// With the global null, the next call tries to load again.
	if (GDefaultWhiteSolid)
	{
		GDefaultWhiteSolid->RemoveFromRoot();
		GDefaultWhiteSolid = nullptr;
	}
	GDefaultWhiteSolidPath.Reset();
	const FText Message = FText::Format(NSLOCTEXT("VessaGUISpriteData", "MissingDefaultContent",
		"{0} Load default Sprite error! Missing some content of VessaGUI plugin, reinstall this plugin may fix the issue."),
		FText::FromString(WhereFrom(TEXT("UVessaUISpriteData::GetDefaultWhiteSolid"), __LINE__)));
	UE_LOG(LogVessaGUI, Error, TEXT("%s"), *Message.ToString());
	return nullptr;
}

// Settles where the sprite's texels come from. Each early return that leaves bInitialized false
// means another attempt on the next use, so the method has to stay cheap and repeatable. A dynamic
// sprite that cannot go into an atlas loses its tag here, and that changes what IsIndividual
// answers.
void UVessaUISpriteData::InitSpriteData()
{
	if (bInitialized)
	{
		return;
	}
	if (PackingType == EVessaUISpritePackingType::Dynamic)
	{
		if (!SpriteTexture)
		{
			return;
		}
		if (!PackingTag.IsNone())
		{
			const EPixelFormat Format = SpriteTexture->GetPixelFormat();
			if (Format == PF_Unknown)
			{
				// The texture's data is not there yet: try again on the next use.
				return;
			}
			if (Format != PF_B8G8R8A8)
			{
				// Atlas pages take texels without conversion: such a sprite draws on its own.
				PackingTag = NAME_None;
				// The flag stays false, so the next call takes the untagged path below and
				// finishes there. That path refreshes only the border UVs, which is why the UVs
				// for the whole texture are written here: origin 0, 0 and texel steps of 1 / W and
				// 1 / H.
				bInitialized = false;
				AtlasTexture = SpriteTexture;
				const int32 W = SpriteTexture->GetSizeX();
				const int32 H = SpriteTexture->GetSizeY();
				if (W != 0 && H != 0)
				{
					SpriteInfo.ApplyUV(0, 0, W, H, 1.0f / W, 1.0f / H);
					SpriteInfo.ApplyBorderUV(1.0f / W, 1.0f / H);
				}
			}
			else
			{
				FVessaUIDynamicSpriteAtlasData* Atlas = UVessaUIDynamicSpriteAtlasManager::FindOrAddAtlas(PackingTag);
				if (Atlas)
				{
					// TryPack refuses a group without pages, and PackSprite would then start
					// evicting. Creating the first page beforehand avoids that detour.
					Atlas->EnsureFirstAtlas();
					if (Atlas->PackSprite(this))
					{
						bInitialized = true;
						return;
					}
					const FText Message = FText::Format(NSLOCTEXT("VessaGUISpriteData", "PackageSprite_AtlasSize_Warning",
						"{0} Can't pack sprite texture:{1}!\nTry reduce sprite texture size, or maybe don't use it as sprite.\nAlso remember to dispose unused atlas by call function DisposeAtlasByPackingTag from {2}."),
						FText::FromString(WhereFrom(TEXT("UVessaUISpriteData::PackSprite"), __LINE__)), FText::FromString(SpriteTexture->GetPathName()),
						FText::FromString(TEXT("VessaUIDynamicSpriteAtlasManager")));
					UE_LOG(LogVessaGUI, Warning, TEXT("%s"), *Message.ToString());
				}
				UE_LOG(LogVessaGUI, Warning, TEXT("[%s].%d Pack Sprite fail. Will automatically clear PackingTag to make it valid."),
					TEXT("UVessaUISpriteData::InitSpriteData"), __LINE__);
				// Without its tag the sprite takes the untagged path on the next call instead of
				// failing to pack each time. The change is to the asset's own data, so its package
				// is marked dirty.
				PackingTag = NAME_None;
				if (UPackage* Package = GetOutermost())
				{
					Package->MarkPackageDirty();
				}
				bInitialized = false;
				return;
			}
		}
		AtlasTexture = SpriteTexture;
		const int32 W = SpriteTexture->GetSizeX();
		const int32 H = SpriteTexture->GetSizeY();
		// A zero size would divide by zero. The sprite then stays uninitialized and its size is
		// read again on the next use, though AtlasTexture is already set.
		if (W != 0 && H != 0)
		{
			SpriteInfo.ApplyBorderUV(1.0f / W, 1.0f / H);
			bInitialized = true;
		}
		else
		{
			bInitialized = false;
		}
		return;
	}
	// Sprites of the other packing type take their page from the static atlas. An index without a
	// page yields null and leaves the sprite uninitialized.
	if (!IsLiveInUISpriteData(PackingAtlas))
	{
		return;
	}
	AtlasTexture = PackingAtlas->GetAtlasTexture(AtlasTextureIndex);
	bInitialized = AtlasTexture != nullptr;
}

UTexture* UVessaUISpriteData::GetAtlasTexture()
{
	InitSpriteData();
	return AtlasTexture;
}

// The reference is to the sprite's own member, so its values change when a repack moves the
// sprite.
const FVessaUISpriteInfo& UVessaUISpriteData::GetSpriteInfo()
{
	InitSpriteData();
	return SpriteInfo;
}

bool UVessaUISpriteData::IsIndividual() const
{
	if (IsLiveInUISpriteData(PackingAtlas))
	{
		return false;
	}
	return PackingTag.IsNone();
}

// Pixels can be read only through a static atlas; a sprite without one returns false and leaves
// OutPixel untouched.
bool UVessaUISpriteData::ReadPixel(const FVector2D& InUV, FColor& OutPixel) const
{
	if (!PackingAtlas)
	{
		return false;
	}
	return PackingAtlas->ReadPixel(AtlasTextureIndex, InUV, OutPixel);
}

// Registers a renderer as a user of the tag's group, creating the group if needed. The entry is
// weak, so it does not keep the renderer alive, and the search before adding keeps it single.
void UVessaUISpriteData::AddRenderSprite(UObject* Renderer)
{
	if (PackingType != EVessaUISpritePackingType::Dynamic || PackingTag.IsNone())
	{
		return;
	}
	if (FVessaUIDynamicSpriteAtlasData* Atlas = UVessaUIDynamicSpriteAtlasManager::FindOrAddAtlas(PackingTag))
	{
		const TWeakObjectPtr<UObject> Entry(Renderer);
		if (!Atlas->RenderSpriteArray.Contains(Entry))
		{
			Atlas->RenderSpriteArray.Add(Entry);
		}
	}
}

void UVessaUISpriteData::RemoveRenderSprite(UObject* Renderer)
{
	if (IsLiveInUISpriteData(PackingAtlas) || PackingTag.IsNone())
	{
		return;
	}
	// FindAtlas is used rather than FindOrAddAtlas, so that unregistering never creates a group.
	if (FVessaUIDynamicSpriteAtlasData* Atlas = UVessaUIDynamicSpriteAtlasManager::FindAtlas(PackingTag))
	{
		const int32 Index = Atlas->RenderSpriteArray.IndexOfByKey(TWeakObjectPtr<UObject>(Renderer));
		if (Index != INDEX_NONE)
		{
			Atlas->RenderSpriteArray.RemoveAt(Index);
		}
	}
}

// Static atlases ----------------------------------------------------------------------------------

namespace
{
int32 GStaticPageCounter = 0;
}

// Slices the stored bytes into square pages with full mip chains. The stored array is emptied at
// the end, so the flag matters: a second run would find no pixels.
void UVessaUIStaticSpriteAtlasData::CreateAtlasTextures()
{
	if (bTexturesCreated)
	{
		return;
	}
	bTexturesCreated = true;
	AtlasTextureArray.Reset();
	// Runs on through all pages. For sizes 4 and 2, the first page reads bytes 0 to 63 and 64 to
	// 79 and its 1 x 1 mip reads 80 to 83; the second page then starts at byte 80.
	int64 Offset = 0;
	for (const int32 Size : TextureSizeArray)
	{
		if (Size <= 0)
		{
			continue;
		}
		int32 NumMips = 0;
		// Counts the halvings down to one texel: 8 gives 8, 4, 2, 1, so 4 mips, and 6 gives 6, 3,
		// 1, so 3.
		for (int32 Edge = Size; Edge >= 1; Edge >>= 1)
		{
			++NumMips;
		}
		const FString Name = FString::Printf(TEXT("VessaUIStaticSpriteAtlasData_Texture_%d"), GStaticPageCounter++);
		UTexture2D* Page = UTexture2D::CreateTransient(Size, Size, PF_B8G8R8A8, FName(*Name), NumMips);
		if (!Page)
		{
			continue;
		}
		FTexturePlatformData* Data = Page->GetPlatformData();
		int32 Edge = Size;
		for (int32 Mip = 0; Mip < Data->Mips.Num() && Edge >= 1; ++Mip, Edge >>= 1)
		{
			FByteBulkData& Bulk = Data->Mips[Mip].BulkData;
			const int64 Bytes = int64(Edge) * Edge * 4;
			uint8* Dest = static_cast<uint8*>(Bulk.Lock(LOCK_READ_WRITE));
			if (Dest)
			{
				// Whatever the stored data does not cover stays zero; nothing is read past it.
				const int64 Available = FMath::Clamp<int64>(TexturePixelDataForBuild.Num() - Offset, 0, Bytes);
				if (Available > 0)
				{
					std::memcpy(Dest, TexturePixelDataForBuild.GetData() + Offset, Available);
				}
			}
			Bulk.Unlock();
			// The page's last 1 x 1 mip shares its four bytes with the next page's first texel.
			if (Edge > 1)
			{
				Offset += Bytes;
			}
		}
		Page->CompressionSettings = TC_EditorIcon;
		Page->LODGroup = TEXTUREGROUP_UI;
		Page->SRGB = AtlasTextureUseSRGB;
		Page->Filter = AtlasTextureFilter;
		Page->UpdateResource();
		AtlasTextureArray.Add(Page);
	}
	TexturePixelDataForBuild.Empty();
}

// Building happens on the first request; an index outside the pages gives null.
UTexture2D* UVessaUIStaticSpriteAtlasData::GetAtlasTexture(int32 Index)
{
	CreateAtlasTextures();
	return AtlasTextureArray.IsValidIndex(Index) ? AtlasTextureArray[Index].Get() : nullptr;
}

// Reads one texel of the largest mip without filtering. OutPixel is written only when the result
// is true.
bool UVessaUIStaticSpriteAtlasData::ReadPixel(int32 InTextureIndex, const FVector2D& InUV, FColor& OutPixel)
{
	CreateAtlasTextures();
	if (!AtlasTextureArray.IsValidIndex(InTextureIndex))
	{
		return false;
	}
	UTexture2D* Page = AtlasTextureArray[InTextureIndex];
	if (!IsLiveInUISpriteData(Page) || Page->GetPlatformData()->Mips.Num() == 0)
	{
		return false;
	}
	const FTexture2DMipMap& Mip = Page->GetPlatformData()->Mips[0];
	const int32 E = Mip.SizeX;
	const uint8* Bytes = static_cast<const uint8*>(Mip.BulkData.LockReadOnly());
	// The size test makes sure that the last row and column lie inside the locked data. The lock
	// has to be released on this path as well.
	if (!Bytes || E <= 0 || Mip.BulkData.GetBulkDataSize() < int64(E) * E * 4)
	{
		Mip.BulkData.Unlock();
		return false;
	}
	// Turns a coordinate into a texel index from 0 to E - 1. With E = 4, 0.6 scales to 2.4 and
	// reads texel 2, while 1.0 scales to 4 and is held at 3. The limit is applied as a double,
	// before the cast, because casting a value too large for int32 is undefined.
	auto Index = [E](double Coordinate) {
		const double Scaled = std::trunc(E * Coordinate);
		// Below 1 reads the first texel; far out or NaN reads it too.
		if (!(Scaled >= 1.0))
		{
			return 0;
		}
		return static_cast<int32>(FMath::Min(Scaled, static_cast<double>(E - 1)));
	};
	const int32 Row = Index(InUV.Y);
	const int32 Column = Index(InUV.X);
	// Rows follow each other without padding, four bytes to a texel: with E = 4, row 2 and column
	// 3 start at byte (2 * 4 + 3) * 4 = 44.
	const uint8* P = Bytes + (int64(Row) * E + Column) * 4;
	// The bytes are stored as blue, green, red, alpha, while FColor's constructor takes red first.
	OutPixel = FColor(P[2], P[1], P[0], P[3]);
	Mip.BulkData.Unlock();
	return true;
}
