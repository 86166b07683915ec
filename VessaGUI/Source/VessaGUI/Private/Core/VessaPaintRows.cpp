/*
 * Hands out rows of the paint data texture and keeps track of who holds them. Gradient rows are
 * shared: equal content gives the same row with a higher reference count, found through HashIndex
 * and confirmed in RowRecords. An exclusive row starts from default texels and can be rewritten
 * afterwards. Give a row back through the release method of its own kind; without a usable
 * texture, acquiring returns -1 and releasing does nothing.
 */
#include "Core/VessaPaintRows.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Hash/CityHash.h"
#include "Library/VessaGradient.h"

#include <cstring>

namespace
{
constexpr int32 InitialBuckets = 128;

bool IsLivePaintRows(const UObject* Object) { return Object && IsValid(Object) && !Object->IsUnreachable(); }

bool SameTexels(const TArray<FVector4f>& A, const TArray<FVector4f>& B)
{
	// Compares bytes, as the hash does, so 0.0 and -0.0 count as different. Empty arrays skip
	// memcmp because their data pointer may be null.
	return A.Num() == B.Num() && (A.Num() == 0 || std::memcmp(A.GetData(), B.GetData(), size_t(A.Num()) * sizeof(FVector4f)) == 0);
}
}

FVessaPaintRows::FVessaPaintRows(UVessaUIManagerWorldSubsystem* InOwner)
	: HashFunction(&CityHash64), Owner(InOwner)
{
	ExclusiveRows.Reserve(InitialBuckets);
	RowRecords.Reserve(InitialBuckets);
	HashIndex.Reserve(InitialBuckets);
}

const TArray<FVector4f>& FVessaPaintRows::GetDefaultExclusiveRowTexels()
{
	static const TArray<FVector4f> Default = []
	{
		TArray<FVector4f> Texels;
		Texels.SetNum(TexelsPerRow);
		for (int32 i = 0; i < TexelsPerRow; ++i)
		{
			if (i >= 1 && i <= 9)
			{
				Texels[i] = FVector4f(-1.f, -1.f, -1.f, 0.f);
			}
			else if (i >= 10 && i <= 27)
			{
				Texels[i] = FVector4f(0.f, 0.f, 0.f, 1.f);
			}
			else
			{
				Texels[i] = FVector4f(0.f, 0.f, 0.f, 0.f);
			}
		}
		return Texels;
	}();
	return Default;
}

UVessaUIDataAsTexture* FVessaPaintRows::GetUsableTexture() const
{
	// Looked up on each call, because the manager can go away or shut down while this object still
	// exists.
	UVessaUIManagerWorldSubsystem* Manager = Owner.Get();
	if (!Manager || Manager->IsShutDown())
	{
		return nullptr;
	}
	UVessaUIDataAsTexture* Texture = Manager->GetPaintRows();
	return IsLivePaintRows(Texture) ? Texture : nullptr;
}

int32 FVessaPaintRows::AllocatePaintRow(UVessaUIDataAsTexture* Texture) const
{
	const int32 Row = Texture->AllocateRow();
	// A row outside the texture, or one already listed here, is the allocator handing out its
	// last row again after it could not grow: it belongs to someone, so it is not freed either.
	if (Row < 0 || Row >= Texture->GetRowCapacity() || ExclusiveRows.Contains(Row) || RowRecords.Contains(Row))
	{
		return -1;
	}
	return Row;
}

void FVessaPaintRows::QueueTexels(UVessaUIDataAsTexture* Texture, int32 Row, int32 FirstTexel, const FVector4f* Texels, int32 Count)
{
	Texture->QueueRowUpdate(FirstTexel, Row, Texels, Count * BytesPerTexel, Count);
}

int32 FVessaPaintRows::AcquireRow(const FVessaGradient& Gradient)
{
	UVessaUIDataAsTexture* Texture = GetUsableTexture();
	if (!Texture)
	{
		return -1;
	}
	TArray<FVector4f> Texels;
	Gradient.WritePaintRow(Texels);
	const uint64 Hash = HashFunction(reinterpret_cast<const char*>(Texels.GetData()), uint32(Texels.Num() * BytesPerTexel));
	// The hash only narrows the search. Different gradients can share one, so the texels are
	// compared before a row is reused.
	if (const TArray<int32>* Rows = HashIndex.Find(Hash))
	{
		for (int32 Row : *Rows)
		{
			FRowRecord* Record = RowRecords.Find(Row);
			if (Record && SameTexels(Record->Texels, Texels))
			{
				// Two equal gradients give one row with a count of 2, which then takes two
				// releases to free.
				++Record->RefCount;
				return Row;
			}
		}
	}
	const int32 Row = AllocatePaintRow(Texture);
	if (Row < 0)
	{
		return -1;
	}
	// Queued before the move below takes the array away. The count is capped so that a long
	// gradient cannot run past its row.
	QueueTexels(Texture, Row, 0, Texels.GetData(), FMath::Min(Texels.Num(), TexelsPerRow));
	FRowRecord Record;
	Record.Texels = std::move(Texels);
	Record.ContentHash = Hash;
	Record.RefCount = 1;
	RowRecords.Add(Row, std::move(Record));
	HashIndex.FindOrAdd(Hash).Add(Row);
	return Row;
}

void FVessaPaintRows::ReleaseRow(int32 Row)
{
	UVessaUIDataAsTexture* Texture = GetUsableTexture();
	if (!Texture || Row < 0)
	{
		return;
	}
	FRowRecord* Record = RowRecords.Find(Row);
	// A row without a record, such as an exclusive one, is ignored. A count of 2 drops to 1 and
	// returns; a count of 1 drops to 0 and goes on to free the row.
	if (!Record || --Record->RefCount > 0)
	{
		return;
	}
	const uint64 Hash = Record->ContentHash;
	if (TArray<int32>* Rows = HashIndex.Find(Hash))
	{
		const int32 Index = Rows->Find(Row);
		if (Index != INDEX_NONE)
		{
			Rows->RemoveAtSwap(Index);
		}
		// An emptied list is dropped, or the index would keep an entry for each gradient that is
		// no longer used.
		if (Rows->Num() == 0)
		{
			HashIndex.Remove(Hash);
		}
	}
	RowRecords.Remove(Row);
	// The texels stay: nothing draws with a row nobody names.
	Texture->FreeRow(Row);
}

int32 FVessaPaintRows::AcquireExclusiveRow()
{
	UVessaUIDataAsTexture* Texture = GetUsableTexture();
	if (!Texture)
	{
		return -1;
	}
	const int32 Row = AllocatePaintRow(Texture);
	if (Row < 0)
	{
		return -1;
	}
	// Rows from the limit upwards are not given out as exclusive. This one is not listed yet, so
	// freeing it is all the undoing needed.
	if (Row >= ExclusiveRowLimit)
	{
		Texture->FreeRow(Row);
		return -1;
	}
	ExclusiveRows.Add(Row);
	const TArray<FVector4f>& Default = GetDefaultExclusiveRowTexels();
	QueueTexels(Texture, Row, 0, Default.GetData(), Default.Num());
	return Row;
}

void FVessaPaintRows::WriteExclusiveRowTexels(int32 Row, int32 FirstTexel, const TArray<FVector4f>& Texels)
{
	UVessaUIDataAsTexture* Texture = GetUsableTexture();
	if (!Texture || !ExclusiveRows.Contains(Row) || FirstTexel < 0 || FirstTexel >= TexelsPerRow || Texels.Num() == 0)
	{
		return;
	}
	// Cut at the end of the row: five texels written from TexelsPerRow - 2 store only the first
	// two.
	QueueTexels(Texture, Row, FirstTexel, Texels.GetData(), FMath::Min(Texels.Num(), TexelsPerRow - FirstTexel));
}

void FVessaPaintRows::ReleaseExclusiveRow(int32 Row)
{
	UVessaUIDataAsTexture* Texture = GetUsableTexture();
	if (!Texture || !ExclusiveRows.Contains(Row))
	{
		return;
	}
	ExclusiveRows.Remove(Row);
	const TArray<FVector4f>& Default = GetDefaultExclusiveRowTexels();
	// Unlike a shared row, this one is reset before it is freed, so the last owner's values do not
	// stay in the texture.
	QueueTexels(Texture, Row, 0, Default.GetData(), Default.Num());
	Texture->FreeRow(Row);
}
