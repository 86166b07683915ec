/*
 * Gathers a snapshot of the memory held by live fonts, sprite atlases and initialised UI worlds,
 * and turns it into JSON or readable text. RunCommand drives it: it parses the arguments, calls
 * Gather once and hands the same report to the writers, so file and console agree. Gather fills
 * three arrays by walking the engine's live objects, with helpers for atlases and meshes. The
 * writers only read those arrays, and the totals are summed from them on demand rather than
 * stored.
 */
#include "Core/VessaUIMemoryReport.h"

#include "Assets/VessaUIDynamicSpriteAtlasManager.h"
#include "Assets/VessaUISpriteData.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "Core/VessaPaintRows.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaUIMeshComponent.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/OutputDevice.h"
#include "Misc/Paths.h"
#include "UObject/UObjectIterator.h"
#include "UObject/UnrealType.h"

namespace
{
// Orders paths ignoring ASCII letter case only, so that the order does not hang on the locale.
bool LessIgnoringAsciiCase(const FString& A, const FString& B)
{
	// Only the shared length is compared here. If it matches, the shorter string sorts first, so
	// "/Game/A" comes before "/game/ab". Paths that differ in case alone are equal, and the stable
	// sorts then keep them in gathering order.
	const int32 Num = FMath::Min(A.Len(), B.Len());
	for (int32 i = 0; i < Num; ++i)
	{
		TCHAR CA = A[i];
		TCHAR CB = B[i];
		if (CA >= 'A' && CA <= 'Z')
		{
			CA = TCHAR(CA - 'A' + 'a');
		}
		if (CB >= 'A' && CB <= 'Z')
		{
			CB = TCHAR(CB - 'A' + 'a');
		}
		if (CA != CB)
		{
			return CA < CB;
		}
	}
	return A.Len() < B.Len();
}

// Passed to the object iterators as flags to exclude, so class defaults and archetypes are not
// reported as if they were in use.
constexpr EObjectFlags NotLiveInstances = EObjectFlags(RF_ClassDefaultObject | RF_ArchetypeObject);

// One texture of a sprite atlas: a page, with the bytes of one image of its size and format.
void AddSpritePage(FVessaUIMemoryReport::FSpriteAtlas& Atlas, const UTexture2D* Page)
{
	// Null or dying pages are not counted, so Pages can be smaller than the length of the array it
	// came from.
	if (!IsValid(Page))
	{
		return;
	}
	++Atlas.Pages;
	const int32 Width = Page->GetSizeX();
	const int32 Height = Page->GetSizeY();
	const EPixelFormat Format = Page->GetPixelFormat();
	// A page without a usable size or format still counts as a page but adds no bytes. The format
	// check also keeps the table lookup below in range.
	if (Width >= 1 && Height >= 1 && IsValidPixelFormat(Format))
	{
		const FPixelFormatInfo& Info = GPixelFormats[Format];
		// At least 1, because both block sizes are used as divisors. Being int64, they also make
		// the byte product below 64-bit.
		const int64 BlockX = FMath::Max(int32(Info.BlockSizeX), 1);
		const int64 BlockY = FMath::Max(int32(Info.BlockSizeY), 1);
		// Sizes round up to whole blocks. A 1023 x 512 page with 4 x 4 blocks of 16 bytes takes
		// 256 x 128 blocks, which is 524288 bytes. Smaller mip levels are not added.
		Atlas.Bytes += ((Width + BlockX - 1) / BlockX) * ((Height + BlockY - 1) / BlockY) * Info.BlockBytes;
	}
	// Keeps the widest page of the atlas; the height is not considered.
	Atlas.PageSize = FMath::Max(Atlas.PageSize, Width);
}

// Scans the loaded classes one by one and returns the first match. The name is the reflected one,
// without the C++ prefix U. A class that is not loaded gives null, which the caller must handle.
UClass* FindClassNamed(const TCHAR* Name)
{
	for (TObjectIterator<UClass> It; It; ++It)
	{
		if (It->GetName() == Name)
		{
			return *It;
		}
	}
	return nullptr;
}

// Appends dynamic atlases first, then static ones. The entries are not sorted afterwards, so their
// order is that of the map and of the object walk.
void GatherSpriteAtlases(TArray<FVessaUIMemoryReport::FSpriteAtlas>& Out)
{
	if (UVessaUIDynamicSpriteAtlasManager* Manager = UVessaUIDynamicSpriteAtlasManager::Get())
	{
		for (const TPair<FName, TObjectPtr<UVessaUIDynamicSpriteAtlasGroup>>& Entry : Manager->AtlasMap)
		{
			if (!Entry.Value)
			{
				continue;
			}
			// This reference points into Out and holds only until the next element is added, so
			// nothing may be appended to Out while the pages are counted.
			FVessaUIMemoryReport::FSpriteAtlas& Atlas = Out.AddDefaulted_GetRef();
			Atlas.Kind = TEXT("Dynamic");
			Atlas.Name = Entry.Key.ToString();
			Atlas.Sprites = Entry.Value->Data.SpriteDataArray.Num();
			for (const TObjectPtr<UTexture2D>& Page : Entry.Value->Data.AtlasTextureArray)
			{
				AddSpritePage(Atlas, Page.Get());
			}
		}
	}
	// The static atlas data is read through its reflected page array, so that an atlas class
	// without one reports nothing rather than something wrong.
	UClass* StaticAtlasClass = FindClassNamed(TEXT("VessaUIStaticSpriteAtlasData"));
	const FArrayProperty* Pages = StaticAtlasClass ? CastField<FArrayProperty>(StaticAtlasClass->FindPropertyByName(TEXT("AtlasTextureArray"))) : nullptr;
	// Tests the element type as well as the array, since PageProperty below is used without
	// another null check.
	if (!Pages || !CastField<FObjectPropertyBase>(Pages->Inner))
	{
		return;
	}
	const FObjectPropertyBase* PageProperty = CastField<FObjectPropertyBase>(Pages->Inner);
	for (FObjectIterator It(StaticAtlasClass, false, NotLiveInstances); It; ++It)
	{
		UObject* Object = *It;
		if (!IsValid(Object))
		{
			continue;
		}
		FVessaUIMemoryReport::FSpriteAtlas& Atlas = Out.AddDefaulted_GetRef();
		Atlas.Kind = TEXT("Static");
		Atlas.Name = Object->GetPathName();
		// Marks the sprite count as unknown. Both writers test for a value of at least 0 and leave
		// the count out otherwise.
		Atlas.Sprites = -1;
		// Reads the array through raw memory using the element layout from reflection, so this
		// code needs no C++ type for the atlas class.
		FScriptArrayHelper Helper(Pages, Pages->ContainerPtrToValuePtr<void>(Object));
		for (int32 I = 0; I < Helper.Num(); ++I)
		{
			// An element that is not a UTexture2D becomes null in the cast, and AddSpritePage
			// ignores null.
			AddSpritePage(Atlas, Cast<UTexture2D>(PageProperty->GetObjectPropertyValue(Helper.GetRawPtr(I))));
		}
	}
}

// A JSON writer whose layout is part of the report's format: two spaces per level, one item per
// line, empty containers as "[]" and "{}".
class FJsonOut
{
public:
	FString Result;

	// The key is left out for the root object and for objects that are array elements. Each Begin
	// needs its matching End, because Close pops what Open pushed.
	void BeginObject(const TCHAR* Key = nullptr) { Open(Key, TEXT('{')); }
	void BeginArray(const TCHAR* Key) { Open(Key, TEXT('[')); }
	void EndObject() { Close(TEXT('}')); }
	void EndArray() { Close(TEXT(']')); }

	void Number(const TCHAR* Key, int64 Value)
	{
		StartItem(Key);
		Result += FString::Printf(TEXT("%lld"), (long long)Value);
	}

	void String(const TCHAR* Key, const FString& Value)
	{
		StartItem(Key);
		Quote(Value);
	}

private:
	// One entry per open container, innermost last, true once that container has an item. Its
	// length is therefore also the current indentation depth.
	TArray<bool> HasItem;

	// Runs before each value or opening bracket: it adds a comma if the container already has an
	// item, then a new line, the indent and the key. The root has no container around it, so the
	// text starts directly with its bracket.
	void StartItem(const TCHAR* Key)
	{
		if (HasItem.Num() > 0)
		{
			if (HasItem.Last())
			{
				Result += TEXT(',');
			}
			HasItem.Last() = true;
			NewLine(HasItem.Num());
		}
		if (Key)
		{
			Quote(Key);
			Result += TEXT(": ");
		}
	}

	// StartItem must come before the push: the new container is an item of its parent, and needs
	// the parent's comma and indent.
	void Open(const TCHAR* Key, TCHAR Bracket)
	{
		StartItem(Key);
		Result += Bracket;
		HasItem.Add(false);
	}

	// Popping first makes the closing bracket line up with the parent's level. A container that
	// got no item skips the new line, which gives "[]" or "{}".
	void Close(TCHAR Bracket)
	{
		const bool bHadItems = HasItem.Pop();
		if (bHadItems)
		{
			NewLine(HasItem.Num());
		}
		Result += Bracket;
	}

	void NewLine(int32 Depth)
	{
		Result += TEXT('\n');
		for (int32 i = 0; i < Depth; ++i)
		{
			Result += TEXT("  ");
		}
	}

	// Escapes what JSON does not allow inside a string. Keys go through here too.
	void Quote(const FString& Value)
	{
		Result += TEXT('"');
		for (int32 i = 0; i < Value.Len(); ++i)
		{
			const TCHAR C = Value[i];
			switch (C)
			{
			case '\t': Result += TEXT("\\t"); break;
			case '\n': Result += TEXT("\\n"); break;
			case '\r': Result += TEXT("\\r"); break;
			case '"': Result += TEXT("\\\""); break;
			case '\\': Result += TEXT("\\\\"); break;
			default:
				if (uint32(C) < 32)
				{
					Result += FString::Printf(TEXT("\\u%04x"), unsigned(C));
				}
				else
				{
					Result += C;
				}
			}
		}
		Result += TEXT('"');
	}
};

struct FTotals
{
	int64 FontGpuBytes = 0;
	int64 FontCpuBytes = 0;
	int64 FontFaceBytes = 0;
	int32 SpriteAtlasPages = 0;
	int64 SpriteAtlasBytes = 0;
	int64 GeometryBytes = 0;
	int64 PaintRowBytes = 0;
};

// Recomputed from the arrays on each call. ToJson and SummaryLine both use it, so their totals
// cannot differ for the same report.
FTotals SumUp(const FVessaUIMemoryReport& Report)
{
	FTotals T;
	for (const FVessaUIMemoryReport::FFont& Font : Report.Fonts)
	{
		T.FontGpuBytes += Font.AtlasGpuBytes;
		T.FontCpuBytes += Font.AtlasCpuBytes;
		T.FontFaceBytes += Font.FaceBytes;
	}
	for (const FVessaUIMemoryReport::FSpriteAtlas& Atlas : Report.SpriteAtlases)
	{
		T.SpriteAtlasPages += Atlas.Pages;
		T.SpriteAtlasBytes += Atlas.Bytes;
	}
	for (const FVessaUIMemoryReport::FWorld& World : Report.Worlds)
	{
		// Includes pooled sections as well, because CountSection adds their bytes to the same two
		// fields.
		T.GeometryBytes += World.VertexBytes + World.IndexBytes;
		T.PaintRowBytes += World.TextureBytes;
	}
	return T;
}

// What the sections cost is what their arrays hold room for, not what is in use.
void CountSection(const FVessaUIMeshSectionRef& Section, int32& InOutCount, FVessaUIMemoryReport::FWorld& Entry)
{
	// Empty references and sections of other kinds add neither to the count nor to the bytes.
	if (!Section || (Section->Kind != EVessaUISectionKind::Mesh && Section->Kind != EVessaUISectionKind::DirectMesh))
	{
		return;
	}
	// The caller chooses the counter, in use or pooled, while the bytes go to the world's shared
	// sums.
	++InOutCount;
	// Max() is the allocated capacity. Room for 1000 vertices counts as 64000 bytes even if only
	// 10 are filled. The element sizes 64 and 2 are constants here, not derived from the array
	// types.
	Entry.VertexBytes += 64 * int64(Section->Vertices.Max());
	Entry.IndexBytes += 2 * int64(Section->Indices.Max());
}

// Walks the mesh components of all worlds and keeps those belonging to this one, so the whole walk
// repeats for each reported world.
void GatherMeshes(const UWorld& World, FVessaUIMemoryReport::FWorld& Entry)
{
	for (TObjectIterator<UVessaUIMeshComponent> It(NotLiveInstances); It; ++It)
	{
		const UVessaUIMeshComponent* Mesh = *It;
		if (!IsValid(Mesh) || Mesh->GetWorld() != &World)
		{
			continue;
		}
		++Entry.Meshes;
		for (const FVessaUIMeshSectionRef& Section : Mesh->GetSections())
		{
			CountSection(Section, Entry.Sections, Entry);
		}
		for (const FVessaUIMeshSectionRef& Section : Mesh->GetIdleSections())
		{
			CountSection(Section, Entry.PooledSections, Entry);
		}
		// Idle mesh sections sit in buckets apart from the general idle list above; both add to
		// the pooled count.
		for (int32 Bucket = 0; Bucket < UVessaUIMeshComponent::NumIdleBuckets; ++Bucket)
		{
			for (const FVessaUIMeshSectionRef& Section : Mesh->GetIdleMeshSections(Bucket))
			{
				CountSection(Section, Entry.PooledSections, Entry);
			}
		}
	}
}
}

// Builds a new report on each call and keeps only copied names and numbers, no object pointers, so
// the result stays usable after the objects are gone.
FVessaUIMemoryReport FVessaUIMemoryReport::Gather()
{
	FVessaUIMemoryReport Report;
	for (TObjectIterator<UVessaUIFontData_BaseObject> It(NotLiveInstances); It; ++It)
	{
		UVessaUIFontData_BaseObject* Font = *It;
		if (!IsValid(Font))
		{
			continue;
		}
		FFont& Entry = Report.Fonts.AddDefaulted_GetRef();
		Entry.Path = Font->GetPathName();
		Entry.Class = Font->GetClass()->GetName();
		// Declared inside the loop so that each font starts from fresh statistics and nothing
		// carries over from the previous one.
		FVessaFontAtlasStats Stats;
		Font->GetAtlasMemoryStats(Stats);
		Entry.AtlasSlices = Stats.AtlasSlices;
		Entry.AtlasSliceSize = Stats.AtlasSliceSize;
		Entry.AtlasBytesPerTexel = Stats.AtlasBytesPerTexel;
		Entry.AtlasGpuBytes = Stats.AtlasGpuBytes;
		Entry.AtlasCpuBytes = Stats.AtlasCpuBytes;
		Entry.CellsTotal = Stats.CellsTotal;
		Entry.FieldCells = Stats.FieldCells;
		Entry.CoverageCells = Stats.CoverageCells;
		Entry.RetiredCoverageCells = Stats.RetiredCoverageCells;
		Entry.FreeCells = Stats.FreeCells;
		Entry.FieldGlyphs = Stats.FieldGlyphs;
		Entry.ColorGlyphs = Stats.ColorGlyphs;
		Entry.ColorGlyphTexels = Stats.ColorGlyphTexels;
		Entry.CoverageGlyphs = Stats.CoverageGlyphs;
		Entry.FaceBytes = Stats.FaceBytes;
	}
	// The object walk follows no meaningful order, so sorting by path makes two reports easy to
	// compare.
	Report.Fonts.StableSort([](const FFont& A, const FFont& B) { return LessIgnoringAsciiCase(A.Path, B.Path); });
	GatherSpriteAtlases(Report.SpriteAtlases);

	for (TObjectIterator<UVessaUIManagerWorldSubsystem> It(NotLiveInstances); It; ++It)
	{
		UVessaUIManagerWorldSubsystem* Manager = *It;
		// A manager that is not yet initialised or already shut down gets no world entry at all.
		if (!IsValid(Manager) || !Manager->IsInitialized() || Manager->IsShutDown())
		{
			continue;
		}
		UWorld* World = Manager->GetWorld();
		if (!IsValid(World))
		{
			continue;
		}
		FWorld& Entry = Report.Worlds.AddDefaulted_GetRef();
		Entry.Name = World->GetName();
		Entry.Path = World->GetPathName();
		Entry.Type = EWorldType::ToString(World->WorldType);
		Entry.NetMode = ToString(World->GetNetMode());
		for (const UVessaCanvas* Canvas : Manager->GetRegisteredCanvases())
		{
			// Null entries in the registered list are not counted.
			Entry.Canvases += Canvas ? 1 : 0;
		}
		Entry.Widgets = Manager->GetRegisteredWidgets().Num();
		GatherMeshes(*World, Entry);
		// Also skips a texture that garbage collection has already found unreachable. Without a
		// texture, the paint row fields keep their defaults.
		if (UVessaUIDataAsTexture* Rows = Manager->GetPaintRows(); Rows && IsValid(Rows) && !Rows->IsUnreachable())
		{
			// The rows the texture has room for, not the rows handed out: that is what it costs.
			Entry.TextureRows = Rows->GetRowCapacity();
			// Widened before multiplying so that the product is computed in 64 bits.
			Entry.TextureBytes = int64(Entry.TextureRows) * FVessaPaintRows::RowBytes;
			// The table is tested separately from the texture; without it the capacity is still
			// reported and only the two row counts are left alone.
			if (const TSharedPtr<FVessaPaintRows>& Table = Manager->GetPaintRowTable())
			{
				Entry.TextRows = Table->GetExclusiveRows().Num();
				Entry.GradientRows = Table->GetRowRecords().Num();
			}
		}
	}
	Report.Worlds.StableSort([](const FWorld& A, const FWorld& B) { return LessIgnoringAsciiCase(A.Path, B.Path); });
	return Report;
}

// Switches unit at exactly 1 MiB: 1536 gives "1.5 KiB" and 1572864 gives "1.50 MiB". One byte
// below the limit rounds to "1024.0 KiB".
FString FVessaUIMemoryReport::FormatSize(int64 Bytes)
{
	if (Bytes < 1048576)
	{
		return FString::Printf(TEXT("%.1f KiB"), double(Bytes) / 1024.0);
	}
	return FString::Printf(TEXT("%.2f MiB"), double(Bytes) / 1048576.0);
}

// Keys appear in the order of the calls below. The Begin and End calls must stay balanced, or the
// nesting and the writer's stack go wrong.
FString FVessaUIMemoryReport::ToJson() const
{
	const FTotals T = SumUp(*this);
	FJsonOut J;
	J.BeginObject();
	J.Number(TEXT("version"), 1);
	J.BeginObject(TEXT("totals"));
	J.Number(TEXT("fontGpuBytes"), T.FontGpuBytes);
	J.Number(TEXT("fontCpuBytes"), T.FontCpuBytes);
	J.Number(TEXT("fontFaceBytes"), T.FontFaceBytes);
	J.Number(TEXT("spriteAtlasPages"), T.SpriteAtlasPages);
	J.Number(TEXT("spriteAtlasBytes"), T.SpriteAtlasBytes);
	J.Number(TEXT("geometryBytes"), T.GeometryBytes);
	J.Number(TEXT("paintRowBytes"), T.PaintRowBytes);
	J.EndObject();

	J.BeginArray(TEXT("fonts"));
	for (const FFont& F : Fonts)
	{
		J.BeginObject();
		J.String(TEXT("path"), F.Path);
		J.String(TEXT("class"), F.Class);
		J.Number(TEXT("atlasSlices"), F.AtlasSlices);
		J.Number(TEXT("atlasSliceSize"), F.AtlasSliceSize);
		J.Number(TEXT("atlasBytesPerTexel"), F.AtlasBytesPerTexel);
		J.Number(TEXT("atlasGpuBytes"), F.AtlasGpuBytes);
		J.Number(TEXT("atlasCpuBytes"), F.AtlasCpuBytes);
		J.Number(TEXT("cellsTotal"), F.CellsTotal);
		J.Number(TEXT("fieldCells"), F.FieldCells);
		J.Number(TEXT("coverageCells"), F.CoverageCells);
		J.Number(TEXT("retiredCoverageCells"), F.RetiredCoverageCells);
		J.Number(TEXT("freeCells"), F.FreeCells);
		J.Number(TEXT("fieldGlyphs"), F.FieldGlyphs);
		J.Number(TEXT("colorGlyphs"), F.ColorGlyphs);
		J.Number(TEXT("colorGlyphTexels"), F.ColorGlyphTexels);
		J.Number(TEXT("coverageGlyphs"), F.CoverageGlyphs);
		J.Number(TEXT("faceBytes"), F.FaceBytes);
		J.EndObject();
	}
	J.EndArray();

	J.BeginArray(TEXT("spriteAtlases"));
	for (const FSpriteAtlas& A : SpriteAtlases)
	{
		J.BeginObject();
		J.String(TEXT("kind"), A.Kind);
		J.String(TEXT("name"), A.Name);
		J.Number(TEXT("pages"), A.Pages);
		J.Number(TEXT("pageSize"), A.PageSize);
		J.Number(TEXT("bytes"), A.Bytes);
		// The key is omitted, not written as -1, when the count is unknown.
		if (A.Sprites >= 0)
		{
			J.Number(TEXT("sprites"), A.Sprites);
		}
		J.EndObject();
	}
	J.EndArray();

	J.BeginArray(TEXT("worlds"));
	for (const FWorld& W : Worlds)
	{
		J.BeginObject();
		J.String(TEXT("name"), W.Name);
		J.String(TEXT("path"), W.Path);
		J.String(TEXT("type"), W.Type);
		J.String(TEXT("netMode"), W.NetMode);
		J.Number(TEXT("canvases"), W.Canvases);
		J.Number(TEXT("widgets"), W.Widgets);
		J.Number(TEXT("meshes"), W.Meshes);
		J.Number(TEXT("sections"), W.Sections);
		J.Number(TEXT("pooledSections"), W.PooledSections);
		J.Number(TEXT("vertexBytes"), W.VertexBytes);
		J.Number(TEXT("indexBytes"), W.IndexBytes);
		// A nested object inside the world. Of the two EndObject calls below, the first closes
		// this one and the second the world.
		J.BeginObject(TEXT("paintRows"));
		J.Number(TEXT("textureRows"), W.TextureRows);
		J.Number(TEXT("textRows"), W.TextRows);
		J.Number(TEXT("gradientRows"), W.GradientRows);
		J.Number(TEXT("textureBytes"), W.TextureBytes);
		J.EndObject();
		J.EndObject();
	}
	J.EndArray();
	J.EndObject();
	return J.Result;
}

FString FVessaUIMemoryReport::SummaryLine() const
{
	const FTotals T = SumUp(*this);
	// The temporary strings from FormatSize live until the end of this statement, so the pointers
	// taken with * stay valid while Printf reads them.
	return FString::Printf(TEXT("VessaGUI.Memory: %d font(s), atlases %s on the GPU and %s copied on the CPU, font files %s; ")
						   TEXT("%d sprite atlas page(s), %s; %d world(s), canvas geometry %s, paint rows %s."),
		Fonts.Num(), *FormatSize(T.FontGpuBytes), *FormatSize(T.FontCpuBytes), *FormatSize(T.FontFaceBytes),
		T.SpriteAtlasPages, *FormatSize(T.SpriteAtlasBytes), Worlds.Num(), *FormatSize(T.GeometryBytes),
		*FormatSize(T.PaintRowBytes));
}

void FVessaUIMemoryReport::WriteText(FOutputDevice& Ar) const
{
	Ar.Log(SummaryLine());
	Ar.Log(TEXT("Fonts (atlas slices x side, GPU, CPU copy; cells: field / coverage / retired coverage / free of all; ")
			   TEXT("glyphs: field / colour / coverage; face bytes):"));
	for (const FFont& F : Fonts)
	{
		// The values follow the order announced in the heading above, so a change to one has to be
		// made in the other.
		Ar.Log(FString::Printf(
			TEXT("  %s [%s]: %d x %d at %d B/texel, %s, %s; cells %d / %d / %d / %d of %d; glyphs %d / %d (%lld texels) / %d; faces %s"),
			*F.Path, *F.Class, F.AtlasSlices, F.AtlasSliceSize, F.AtlasBytesPerTexel, *FormatSize(F.AtlasGpuBytes),
			*FormatSize(F.AtlasCpuBytes), F.FieldCells, F.CoverageCells, F.RetiredCoverageCells, F.FreeCells,
			F.CellsTotal, F.FieldGlyphs, F.ColorGlyphs, (long long)F.ColorGlyphTexels, F.CoverageGlyphs,
			*FormatSize(F.FaceBytes)));
	}
	Ar.Log(TEXT("Sprite atlases:"));
	for (const FSpriteAtlas& A : SpriteAtlases)
	{
		const FString SpriteCount = A.Sprites >= 0 ? FString::Printf(TEXT(", %d sprite(s)"), A.Sprites) : FString();
		Ar.Log(FString::Printf(TEXT("  %s %s: %d page(s) up to %d texels a side, %s%s"), *A.Kind, *A.Name, A.Pages,
			A.PageSize, *FormatSize(A.Bytes), *SpriteCount));
	}
	Ar.Log(TEXT("Worlds:"));
	for (const FWorld& W : Worlds)
	{
		// The row figure after "of" is the texture's capacity, the one its byte size is worked out
		// from.
		Ar.Log(FString::Printf(TEXT("  %s (%s, %s): %d canvas(es), %d widget(s); %d mesh(es), %d section(s) in use and %d pooled, ")
								   TEXT("vertices %s, indices %s; paint rows: %d text table(s) and %d gradient row(s) of %d, %s"),
			*W.Path, *W.Type, *W.NetMode, W.Canvases, W.Widgets, W.Meshes, W.Sections, W.PooledSections,
			*FormatSize(W.VertexBytes), *FormatSize(W.IndexBytes), W.TextRows, W.GradientRows, W.TextureRows,
			*FormatSize(W.TextureBytes)));
	}
}

// The world argument is unnamed and unused: the report covers the worlds of all live managers, not
// just the one the command ran in.
void FVessaUIMemoryReport::RunCommand(const TArray<FString>& Args, UWorld*, FOutputDevice& Ar)
{
	bool bJson = false;
	FString File;
	for (const FString& Arg : Args)
	{
		if (Arg.Equals(TEXT("Json"), ESearchCase::IgnoreCase))
		{
			bJson = true;
		}
		else if (Arg.StartsWith(TEXT("File="), ESearchCase::IgnoreCase))
		{
			// 5 is the length of "File=". If the argument is given more than once, the last one
			// wins.
			File = Arg.RightChop(5);
			// Each end is tested on its own, so "File="a.json"" and an unquoted path both give
			// a.json.
			if (File.StartsWith(TEXT("\"")))
			{
				File.RightChopInline(1);
			}
			if (File.EndsWith(TEXT("\"")))
			{
				File.LeftChopInline(1);
			}
		}
		else
		{
			// An unknown argument is only reported; the rest are still read and the report is
			// still made.
			Ar.Logf(TEXT("VessaGUI.Memory: '%s' is not an argument it takes (Json, File=<path>)."), *Arg);
		}
	}

	const FVessaUIMemoryReport Report = Gather();
	// "File=" with nothing after it leaves the name empty, and no file is written.
	if (!File.IsEmpty())
	{
		// A relative name lands under the project's Saved directory, so File=Reports/mem.json goes
		// to its Reports folder. An absolute path is kept.
		FString Path = FPaths::IsRelative(File) ? FPaths::ProjectSavedDir() / File : File;
		Path = FPaths::ConvertRelativePathToFull(Path);
		int32 Slash = INDEX_NONE;
		int32 BackSlash = INDEX_NONE;
		Path.FindLastChar(TEXT('/'), Slash);
		Path.FindLastChar(TEXT('\\'), BackSlash);
		// Either kind of slash may be the last separator. One that is not found leaves INDEX_NONE,
		// which is -1, so the maximum picks the one that exists.
		const int32 Cut = FMath::Max(Slash, BackSlash);
		// Skips a path with no separator and one whose only separator is the leading root, where
		// there is no folder to create.
		if (Cut > 0)
		{
			IFileManager::Get().MakeDirectory(*Path.Left(Cut), true);
		}
		// The report goes to the console either way; a file that cannot be written is not an error
		// worth interrupting it for.
		FFileHelper::SaveStringToFile(Report.ToJson(), *Path, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
	}
	// Json selects the console form only. The file is JSON in either case, so File= alone writes
	// JSON to disk and readable text to the console.
	if (bJson)
	{
		Ar.Log(Report.ToJson());
	}
	else
	{
		Report.WriteText(Ar);
	}
}
