#include "Text/VessaTextShaper.h"

#include "HAL/ThreadScratch.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/TextBiDi.h"
#include "Tasks/Task.h"
#include "Text/VessaShapeCache.h"
#include "Text/VessaClusterFontSelection.h"
#include "Text/VessaTextElement.h"

#include <hb.h>
#include <unicode/ubidi.h>

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace
{
constexpr uint32 ScriptCommon = HB_TAG('Z', 'y', 'y', 'y');
constexpr uint32 ScriptInherited = HB_TAG('Z', 'i', 'n', 'h');
constexpr uint32 ScriptUnknown = HB_TAG('Z', 'z', 'z', 'z');
constexpr int32 StyleUnknown = -1;

bool IsNeutralScript(uint32 Script)
{
	return Script == ScriptCommon || Script == ScriptInherited || Script == ScriptUnknown;
}

bool IsRtlOrBidiControl(uint32 C)
{
	// Every range below starts at U+0590: a Latin, Greek or Cyrillic paragraph is passed over
	// with one test a character.
	if (C < 0x0590)
	{
		return false;
	}
	return (C >= 0x0590 && C <= 0x08FF) || (C >= 0xFB1D && C <= 0xFDFF) || (C >= 0xFE70 && C <= 0xFEFF) || (C >= 0x10800 && C <= 0x10FFF)
		|| (C >= 0x1E800 && C <= 0x1EFFF) || C == 0x061C || C == 0x200E || C == 0x200F || (C >= 0x202A && C <= 0x202E)
		|| (C >= 0x2066 && C <= 0x2069);
}

bool IsJoinerOrSelector(int32 C)
{
	return C == 0x200D || (C >= 0xFE00 && C <= 0xFE0F) || (C >= 0xE0020 && C <= 0xE007F) || (C >= 0xE0100 && C <= 0xE01EF);
}

// The engine arrays grow one element at a time, storing the count after each; a paragraph's
// per-character arrays are made in blocks on the stack and appended, one copy per block.
template <typename T, typename AllocatorType, typename MakeType>
void AppendMade(TArray<T, AllocatorType>& Array, int32 Count, MakeType&& Make)
{
	constexpr int32 BlockBytes = 1024;
	constexpr int32 BlockCount = BlockBytes / int32(sizeof(T)) > 0 ? BlockBytes / int32(sizeof(T)) : 1;
	static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
	Array.Reserve(Array.Num() + Count);
	alignas(T) unsigned char Storage[BlockCount * sizeof(T)];
	T* Block = reinterpret_cast<T*>(Storage);
	for (int32 Done = 0; Done < Count;)
	{
		const int32 N = FMath::Min(BlockCount, Count - Done);
		for (int32 I = 0; I < N; ++I)
		{
			::new (static_cast<void*>(Block + I)) T(Make(Done + I));
		}
		Array.Append(Block, N);
		Done += N;
	}
}

template <typename T, typename AllocatorType>
void InitArray(TArray<T, AllocatorType>& Array, T Value, int32 Count)
{
	Array.Reset();
	AppendMade(Array, Count, [Value](int32) { return Value; });
}

struct FVessaShapeItem
{
	uint8 Level = 0;
	uint32 Script = ScriptCommon;
	int32 FaceIndex = 0;
	float Size = 0.f;
	uint8 bBold = 0;
	uint8 bNoShape = 0;
	uint8 bColorFace = 0;
	uint8 CultureIndex = 0;

	// Runs and the continuation test compare everything but the colour flag, which follows the face.
	bool SameRun(const FVessaShapeItem& Other) const
	{
		return Level == Other.Level && Script == Other.Script && FaceIndex == Other.FaceIndex && Size == Other.Size && bBold == Other.bBold
			&& bNoShape == Other.bNoShape && CultureIndex == Other.CultureIndex;
	}
};

// SameRun over a paragraph, which asks it of every character: script and face are read as one
// word, the flags but the colour one as another, so each character costs a few tests rather
// than seven.
static_assert(offsetof(FVessaShapeItem, FaceIndex) == offsetof(FVessaShapeItem, Script) + 4);
static_assert(offsetof(FVessaShapeItem, bNoShape) == offsetof(FVessaShapeItem, bBold) + 1);
static_assert(offsetof(FVessaShapeItem, bColorFace) == offsetof(FVessaShapeItem, bBold) + 2);
static_assert(offsetof(FVessaShapeItem, CultureIndex) == offsetof(FVessaShapeItem, bBold) + 3);
struct FRunKey
{
	uint64 ScriptAndFace = 0;
	uint32 Flags = 0;
	float Size = 0.f;
	uint8 Level = 0;

	static constexpr uint32 FlagsMask = 0xFF00FFFFu;

	explicit FRunKey(const FVessaShapeItem& Item)
	{
		const unsigned char* Bytes = reinterpret_cast<const unsigned char*>(&Item);
		std::memcpy(&ScriptAndFace, Bytes + offsetof(FVessaShapeItem, Script), sizeof(ScriptAndFace));
		std::memcpy(&Flags, Bytes + offsetof(FVessaShapeItem, bBold), sizeof(Flags));
		Flags &= FlagsMask;
		Size = Item.Size;
		Level = Item.Level;
	}
	bool SameRun(const FVessaShapeItem& Other) const
	{
		uint64 OtherScriptAndFace = 0;
		uint32 OtherFlags = 0;
		const unsigned char* Bytes = reinterpret_cast<const unsigned char*>(&Other);
		std::memcpy(&OtherScriptAndFace, Bytes + offsetof(FVessaShapeItem, Script), sizeof(OtherScriptAndFace));
		std::memcpy(&OtherFlags, Bytes + offsetof(FVessaShapeItem, bBold), sizeof(OtherFlags));
		return ((OtherScriptAndFace ^ ScriptAndFace) | ((OtherFlags & FlagsMask) ^ Flags) | uint32(Other.Level ^ Level)) == 0 && Other.Size == Size;
	}
};

// Where the run starting at First ends: at the first item unlike it or the first split.
__attribute__((noinline)) int32 FindRunEnd(const FVessaShapeItem* Items, const FVessaShapeChar* Chars, int32 First, int32 End)
{
	const FRunKey Key(Items[First]);
	int32 RunEnd = First + 1;
	while (RunEnd < End && Key.SameRun(Items[RunEnd]) && !Chars[RunEnd].bRunSplit)
	{
		++RunEnd;
	}
	return RunEnd;
}

// A one-code-point cluster's face choice, by code point, preferred face and culture; no key has
// every bit set.
struct FFaceMemoSlot
{
	uint64 Key = ~uint64(0);
	FVessaClusterFontChoice Choice;
	// The code point's script once itemising asked for it; 0 not yet.
	uint32 Script = 0;
};
constexpr int32 FaceMemoSlots = 64;

// One font's face choices kept from layout to layout: a font answers a code point the same way
// until its state changes, and asking it is the costly part of itemising. Only a font with an
// identity says when its state changes; the choices also hang on the chain, the faces' colour
// kinds, the cultures the indices stand for and whether colour faces may be chosen, all held here
// as they were when the choices were made.
struct FKeptFaceChoices
{
	int32 ObjectIndex = 0;
	int32 ObjectSerial = 0;
	int32 FaceSerial = 0;
	uint32 StateHash = 0;
	int32 FaceCount = 0;
	uint8 bAllowColorFaces = 0;
	uint64 ColorFaces = 0;
	FVessaFontFallbackChain Chain;
	TArray<TArray<FString>> CultureNames;
	TMap<uint64, FVessaClusterFontChoice> Faces;
	FFaceMemoSlot Memo[FaceMemoSlots];
	// The faces the choices name, and which of them were colour faces then.
	uint64 ChosenFaces = 0;
	uint64 ChosenColorFaces = 0;
	// A choice named a face past the 64 tracked: nothing may be kept past the call.
	uint8 bUntracked = 0;
	// Lent to a call: a layout started from inside that call keeps to its own choices.
	uint8 bInUse = 0;
	uint64 LastUse = 0;
	// Past this many choices the font starts again, so that a text of rare characters does not
	// grow the memo without bound.
	static constexpr int32 MaxFaces = 4096;

	bool IsSet() const { return ObjectIndex != 0 || ObjectSerial != 0; }
	void Forget()
	{
		ChosenFaces = 0;
		ChosenColorFaces = 0;
		bUntracked = 0;
		Faces.Reset();
		for (FFaceMemoSlot& Slot : Memo)
		{
			Slot = FFaceMemoSlot();
		}
	}
};

bool SameChain(const FVessaFontFallbackChain& A, const FVessaFontFallbackChain& B)
{
	if (A.bPreferColorEmoji != B.bPreferColorEmoji || A.Entries.Num() != B.Entries.Num())
	{
		return false;
	}
	for (int32 E = 0; E < A.Entries.Num(); ++E)
	{
		const FVessaFontFallbackChainEntry& X = A.Entries[E];
		const FVessaFontFallbackChainEntry& Y = B.Entries[E];
		if (X.Scale != Y.Scale || X.bPreferOverPrimary != Y.bPreferOverPrimary || X.Ranges.Num() != Y.Ranges.Num()
			|| X.Cultures.Num() != Y.Cultures.Num())
		{
			return false;
		}
		for (int32 R = 0; R < X.Ranges.Num(); ++R)
		{
			if (X.Ranges[R].Min != Y.Ranges[R].Min || X.Ranges[R].Max != Y.Ranges[R].Max)
			{
				return false;
			}
		}
		for (int32 C = 0; C < X.Cultures.Num(); ++C)
		{
			if (!X.Cultures[C].Equals(Y.Cultures[C], ESearchCase::CaseSensitive))
			{
				return false;
			}
		}
	}
	return true;
}

bool SameCultureNames(const TArray<TArray<FString>>& Kept, const TArray<FVessaTextCultureEntry>& Cultures)
{
	if (Kept.Num() != Cultures.Num())
	{
		return false;
	}
	for (int32 I = 0; I < Kept.Num(); ++I)
	{
		const TArray<FString>& Names = Cultures[I].CultureNames;
		if (Kept[I].Num() != Names.Num())
		{
			return false;
		}
		for (int32 N = 0; N < Names.Num(); ++N)
		{
			if (!Kept[I][N].Equals(Names[N], ESearchCase::CaseSensitive))
			{
				return false;
			}
		}
	}
	return true;
}

// The game thread's shared state: one buffer for every call, the language map, the default
// culture list and the face choices of the last few fonts.
struct FGameThreadShaperState
{
	hb_buffer_t* Buffer = nullptr;
	bool bBufferInUse = false;
	TMap<FString, hb_language_t> Languages;
	TArray<FVessaTextCultureEntry> DefaultCultures;
	FString DefaultCultureName;
	bool bHasDefaultCultures = false;
	static constexpr int32 KeptFonts = 4;
	FKeptFaceChoices KeptFaces[KeptFonts];
	uint64 KeptUses = 0;
};

FGameThreadShaperState& GameThreadState()
{
	static FGameThreadShaperState State;
	return State;
}

struct FVessaShaperContext
{
	const TArray<FVessaShapeChar>& Chars;
	const FVessaShapeParams& Params;
	UVessaUIFontData_BaseObject* Font = nullptr;
	bool bGameThread = false;
	TArray<int32, TInlineAllocator<256>> CodePoints;
	TArray<int32, TInlineAllocator<257>> CharToCodePoint;
	TArray<int32, TInlineAllocator<256>> CodePointToChar;
	bool bHasExtraCodePoints = false;
	TArray<FVessaTextCultureEntry>* Cultures = nullptr;
	TArray<FVessaTextCultureEntry> LocalCultures;
	TArray<hb_language_t, TInlineAllocator<4>> Languages;
	hb_unicode_funcs_t* UnicodeFuncs = nullptr;
	int32 FaceCount = 1;
	const FVessaFontFallbackChain* FaceTable = nullptr;
	int32 StyleFaces[4] = {0, StyleUnknown, StyleUnknown, StyleUnknown};
	TArray<FVessaShapeItem, TInlineAllocator<256>> Items;
	TArray<uint8, TInlineAllocator<256>> BidiLevels;
	// Choices for clusters of one code point, by code point, preferred face and culture: the
	// font does not change during a call, and asking it is the costly part of itemising. A font
	// kept from earlier layouts lends its own map and slots instead.
	TMap<uint64, FVessaClusterFontChoice> LocalSingleCodePointFaces;
	TMap<uint64, FVessaClusterFontChoice>* SingleCodePointFaces = &LocalSingleCodePointFaces;
	// In front of that map.
	FFaceMemoSlot LocalFaceMemo[FaceMemoSlots];
	FFaceMemoSlot* FaceMemo = LocalFaceMemo;
	FKeptFaceChoices* KeptFaces = nullptr;
	// What a face answers for its runs, asked on its first run of the call: a paragraph of a few
	// faces may have hundreds of runs.
	struct FFaceFacts
	{
		uint8 bStyleKnown = 0;
		uint8 bKeyKnown = 0;
		EVessaUITextFontStyle Style = EVessaUITextFontStyle::None;
		FVessaShapeFaceKey Key;
		const FVessaContextGlyphSet* Set = nullptr;
	};
	static constexpr int32 FaceFactSlots = 16;
	FFaceFacts FaceFacts[FaceFactSlots];
	// Clusters of a few code points (a letter and its marks, an emoji sequence) come back as
	// often as single code points do, and each asks every candidate face for each of them.
	static constexpr int32 ClusterMemoLength = 4;
	struct FClusterMemoSlot
	{
		int32 CodePoints[ClusterMemoLength] = {};
		// 0: empty.
		int32 Count = 0;
		int32 PreferredFace = 0;
		int32 CultureIndex = 0;
		FVessaClusterFontChoice Choice;
	};
	static constexpr int32 ClusterMemoSlots = 32;
	FClusterMemoSlot ClusterMemo[ClusterMemoSlots];
	// By character, what the shaped glyphs said about breaking before it: 0 not a cluster start
	// there, 1 safe (no glyph of its cluster is unsafe to break), 2 unsafe.
	TArray<uint8, TInlineAllocator<256>> BreakSafety;

	FVessaShaperContext(const TArray<FVessaShapeChar>& InChars, const FVessaShapeParams& InParams) : Chars(InChars), Params(InParams) {}
	~FVessaShaperContext()
	{
		if (KeptFaces)
		{
			KeptFaces->bInUse = 0;
		}
	}
	FVessaShaperContext(const FVessaShaperContext&) = delete;
	FVessaShaperContext& operator=(const FVessaShaperContext&) = delete;

	int32 CultureCount() const { return Cultures ? Cultures->Num() : 0; }
	float FaceScale(int32 Face) const
	{
		if (FaceTable && FaceTable->Entries.IsValidIndex(Face) && FaceTable->Entries[Face].Scale > 0.f)
		{
			return FaceTable->Entries[Face].Scale;
		}
		return 1.f;
	}
};

bool FontUsable(UVessaUIFontData_BaseObject* Font)
{
	return Font && Font->GetHarfBuzzFont(0, 16.f) != nullptr;
}

hb_language_t ResolveLanguage(const FString& Name, bool bGameThread)
{
	if (Name.IsEmpty())
	{
		return hb_language_get_default();
	}
	auto FromName = [&Name]()
	{
		const FTCHARToUTF8 Utf8(*Name, Name.Len());
		return hb_language_from_string(Utf8.Get(), -1);
	};
	if (!bGameThread)
	{
		return FromName();
	}
	TMap<FString, hb_language_t>& Map = GameThreadState().Languages;
	const FString Key = Name.ToLower();
	if (const hb_language_t* Found = Map.Find(Key))
	{
		return *Found;
	}
	const hb_language_t Language = FromName();
	Map.Add(Key, Language);
	return Language;
}

// Lends the call the font's kept choices when everything they hang on is as it was, or starts
// them again for the font's present state.
void AttachKeptFaceChoices(FVessaShaperContext& Ctx)
{
	UVessaUIFontData_BaseObject* Font = Ctx.Font;
	const FVessaFontIdentity Identity = Font->GetFontIdentity(0);
	if (Identity.Font.Get() != Font)
	{
		return;
	}
	const int32 ObjectIndex = Identity.Font.GetWeakPtr().ObjectIndex;
	const int32 ObjectSerial = Identity.Font.GetWeakPtr().ObjectSerialNumber;
	const uint32 StateHash = Font->GetFontStateHash();
	const uint8 bAllowColorFaces = Ctx.Params.bAllowColorFaces ? 1 : 0;
	FGameThreadShaperState& State = GameThreadState();
	FKeptFaceChoices* Kept = nullptr;
	for (FKeptFaceChoices& Entry : State.KeptFaces)
	{
		if (Entry.IsSet() && Entry.ObjectIndex == ObjectIndex && Entry.ObjectSerial == ObjectSerial)
		{
			Kept = &Entry;
			break;
		}
	}
	bool bSame = Kept != nullptr;
	if (!Kept)
	{
		for (FKeptFaceChoices& Entry : State.KeptFaces)
		{
			Kept = !Entry.bInUse && (!Kept || Entry.LastUse < Kept->LastUse) ? &Entry : Kept;
		}
	}
	if (!Kept || Kept->bInUse)
	{
		return;
	}
	bSame = bSame && !Kept->bUntracked && Kept->FaceSerial == Identity.Serial && Kept->StateHash == StateHash && Kept->FaceCount == Ctx.FaceCount
		&& Kept->bAllowColorFaces == bAllowColorFaces && SameChain(Kept->Chain, *Ctx.FaceTable) && SameCultureNames(Kept->CultureNames, *Ctx.Cultures);
	for (uint64 Faces = Kept->ChosenFaces; bSame && Faces != 0; Faces &= Faces - 1)
	{
		const int32 Face = std::countr_zero(Faces);
		bSame = Font->IsColorFontIndex(Face) == (((Kept->ChosenColorFaces >> Face) & 1) != 0);
	}
	if (!bSame)
	{
		Kept->Forget();
		Kept->ObjectIndex = ObjectIndex;
		Kept->ObjectSerial = ObjectSerial;
		Kept->FaceSerial = Identity.Serial;
		Kept->StateHash = StateHash;
		Kept->FaceCount = Ctx.FaceCount;
		Kept->bAllowColorFaces = bAllowColorFaces;
		Kept->Chain = *Ctx.FaceTable;
		Kept->CultureNames.Reset();
		for (const FVessaTextCultureEntry& Entry : *Ctx.Cultures)
		{
			Kept->CultureNames.Add(Entry.CultureNames);
		}
	}
	Kept->LastUse = ++State.KeptUses;
	Kept->bInUse = 1;
	Ctx.KeptFaces = Kept;
	Ctx.SingleCodePointFaces = &Kept->Faces;
	Ctx.FaceMemo = Kept->Memo;
}

void BuildContext(FVessaShaperContext& Ctx)
{
	const TArray<FVessaShapeChar>& Chars = Ctx.Chars;
	const TArray<int32>* Extra = Ctx.Params.ExtraCodePoints;
	const FVessaShapeChar* CharData = Chars.GetData();
	bool bAnyExtra = false;
	if (Extra)
	{
		for (int32 I = 0; I < Chars.Num() && !bAnyExtra; ++I)
		{
			const FVessaShapeChar& C = CharData[I];
			bAnyExtra = C.ExtraCodePointCount > 0 && C.ExtraCodePointStart >= 0
				&& int64(C.ExtraCodePointStart) + C.ExtraCodePointCount <= int64(Extra->Num());
		}
	}
	if (!bAnyExtra)
	{
		// One code point per character: both maps are the identity.
		AppendMade(Ctx.CodePoints, Chars.Num(), [CharData](int32 I) { return CharData[I].CodePoint == 0x09 ? 0x20 : int32(CharData[I].CodePoint); });
		AppendMade(Ctx.CharToCodePoint, Chars.Num() + 1, [](int32 I) { return I; });
		AppendMade(Ctx.CodePointToChar, Chars.Num(), [](int32 I) { return I; });
	}
	Ctx.CharToCodePoint.Reserve(Chars.Num() + 1);
	Ctx.CodePoints.Reserve(Chars.Num());
	for (int32 I = 0; I < Chars.Num() && bAnyExtra; ++I)
	{
		const FVessaShapeChar& C = Chars[I];
		Ctx.CharToCodePoint.Add(Ctx.CodePoints.Num());
		Ctx.CodePoints.Add(C.CodePoint == 0x09 ? 0x20 : int32(C.CodePoint));
		Ctx.CodePointToChar.Add(I);
		if (Extra && C.ExtraCodePointCount > 0 && C.ExtraCodePointStart >= 0
			&& int64(C.ExtraCodePointStart) + C.ExtraCodePointCount <= int64(Extra->Num()))
		{
			for (int32 E = 0; E < C.ExtraCodePointCount; ++E)
			{
				Ctx.CodePoints.Add((*Extra)[C.ExtraCodePointStart + E]);
				Ctx.CodePointToChar.Add(I);
			}
		}
	}
	if (bAnyExtra)
	{
		Ctx.CharToCodePoint.Add(Ctx.CodePoints.Num());
	}
	Ctx.bHasExtraCodePoints = Ctx.CodePoints.Num() > Chars.Num();

	if (Ctx.Params.Cultures && Ctx.Params.Cultures->Num() > 0)
	{
		Ctx.Cultures = Ctx.Params.Cultures;
	}
	else
	{
		const FString CultureName = FInternationalization::Get().GetCurrentCulture()->GetName();
		if (Ctx.bGameThread)
		{
			FGameThreadShaperState& State = GameThreadState();
			if (!State.bHasDefaultCultures || State.DefaultCultureName != CultureName)
			{
				State.DefaultCultures.Reset();
				State.DefaultCultures.Add(VessaUI::GetPrioritizedCultureNames(CultureName));
				State.DefaultCultureName = CultureName;
				State.bHasDefaultCultures = true;
			}
			Ctx.Cultures = &State.DefaultCultures;
		}
		else
		{
			Ctx.LocalCultures.Add(VessaUI::GetPrioritizedCultureNames(CultureName));
			Ctx.Cultures = &Ctx.LocalCultures;
		}
	}
	for (FVessaTextCultureEntry& Entry : *Ctx.Cultures)
	{
		if (Entry.ShaperLanguage == 0)
		{
			Entry.ShaperLanguage = uint64(reinterpret_cast<UPTRINT>(ResolveLanguage(Entry.Language, Ctx.bGameThread)));
		}
		Ctx.Languages.Add(reinterpret_cast<hb_language_t>(UPTRINT(Entry.ShaperLanguage)));
	}
	Ctx.UnicodeFuncs = hb_unicode_funcs_get_default();
	Ctx.FaceCount = FMath::Max(1, Ctx.Font->GetStyleFontBaseIndex());
	Ctx.FaceTable = &Ctx.Font->GetFallbackChain();
	InitArray(Ctx.Items, FVessaShapeItem(), Chars.Num());
	if (Ctx.bGameThread)
	{
		AttachKeptFaceChoices(Ctx);
	}
}

void ComputeBidiLevels(FVessaShaperContext& Ctx, uint8& bParagraphRtl)
{
	const int32 Count = Ctx.Chars.Num();
	InitArray(Ctx.BidiLevels, uint8(0), Count);
	bParagraphRtl = 0;
	const EVessaTextFlowDirection Flow = EVessaTextFlowDirection(Ctx.Params.FlowDirection);
	if (Flow != EVessaTextFlowDirection::RightToLeft)
	{
		bool bAny = false;
		for (const int32 C : Ctx.CodePoints)
		{
			if (IsRtlOrBidiControl(uint32(C)))
			{
				bAny = true;
				break;
			}
		}
		if (!bAny)
		{
			return;
		}
	}
	TArray<TCHAR, TInlineAllocator<256>> Text;
	TArray<int32, TInlineAllocator<256>> Offsets;
	for (const FVessaShapeChar& C : Ctx.Chars)
	{
		Offsets.Add(Text.Num());
		const uint32 CodePoint = C.CodePoint == 0x09 ? 0x20 : C.CodePoint;
		if (CodePoint >= 0x10000 && CodePoint <= 0x10FFFF)
		{
			Text.Add(TCHAR(0xD800 + ((CodePoint - 0x10000) >> 10)));
			Text.Add(TCHAR(0xDC00 + ((CodePoint - 0x10000) & 0x3FF)));
		}
		else
		{
			Text.Add(TCHAR(CodePoint <= 0xFFFF ? CodePoint : 0xFFFD));
		}
	}
	bool bRtlBase = Flow == EVessaTextFlowDirection::RightToLeft;
	if (Flow == EVessaTextFlowDirection::Auto)
	{
		bRtlBase = TextBiDi::ComputeBaseDirection(Text.GetData(), Text.Num()) == ETextDirection::RightToLeft;
	}
	bParagraphRtl = bRtlBase ? 1 : 0;
	const uint8 BaseLevel = bRtlBase ? 1 : 0;

	TArray<uint8, TInlineAllocator<256>> UnitLevels;
	InitArray(UnitLevels, BaseLevel, Text.Num());
	bool bIcuOk = false;
	UErrorCode Status = U_ZERO_ERROR;
	UBiDi* Bidi = ubidi_openSized(Text.Num(), 0, &Status);
	if (U_SUCCESS(Status) && Bidi)
	{
		ubidi_setPara(Bidi, reinterpret_cast<const UChar*>(Text.GetData()), Text.Num(), BaseLevel, nullptr, &Status);
		const UBiDiLevel* Levels = U_SUCCESS(Status) ? ubidi_getLevels(Bidi, &Status) : nullptr;
		if (U_SUCCESS(Status) && Levels)
		{
			for (int32 U = 0; U < Text.Num(); ++U)
			{
				UnitLevels[U] = uint8(Levels[U] & 0x7F);
			}
			bIcuOk = true;
		}
	}
	if (Bidi)
	{
		ubidi_close(Bidi);
	}
	if (!bIcuOk)
	{
		UnitLevels.Init(BaseLevel, Text.Num());
		TArray<FTextDirectionInfo> Runs;
		TextBiDi::ComputeTextDirection(Text.GetData(), Text.Num(), bRtlBase ? ETextDirection::RightToLeft : ETextDirection::LeftToRight, Runs);
		for (const FTextDirectionInfo& Run : Runs)
		{
			const uint8 Level = Run.TextDirection == ETextDirection::RightToLeft ? 1 : (bRtlBase ? 2 : 0);
			for (int32 U = FMath::Max(0, Run.StartIndex); U < FMath::Min(Text.Num(), Run.StartIndex + Run.Length); ++U)
			{
				UnitLevels[U] = Level;
			}
		}
	}
	for (int32 I = 0; I < Count; ++I)
	{
		Ctx.BidiLevels[I] = UnitLevels.IsValidIndex(Offsets[I]) ? UnitLevels[Offsets[I]] : BaseLevel;
	}
}

int32 StyleSlotOf(FVessaShaperContext& Ctx, const FVessaShapeChar& StyleChar)
{
	const int32 Slot = (StyleChar.bItalic ? 2 : 0) + (StyleChar.bBold ? 1 : 0);
	if (Ctx.StyleFaces[Slot] == StyleUnknown)
	{
		Ctx.StyleFaces[Slot] = FMath::Max(0, Ctx.Font->SelectStyleFontIndex(StyleChar.bBold != 0, StyleChar.bItalic != 0));
	}
	return Slot;
}

// The memo key of one code point's face: the code point, the preferred face and the culture.
uint64 SingleFaceKey(const FVessaShaperContext& Ctx, int32 StyleSlot, int32 CultureIndex, int32 CodePoint)
{
	return (uint64(uint32(CodePoint) & 0x1FFFFF)) | (uint64(uint32(Ctx.StyleFaces[StyleSlot]) & 0xFFFF) << 21) | (uint64(CultureIndex) << 37);
}

int32 FaceMemoIndex(uint64 Key)
{
	return int32((Key ^ (Key >> 21)) & (FaceMemoSlots - 1));
}

FFaceMemoSlot& FaceMemoSlotOf(FVessaShaperContext& Ctx, uint64 Key)
{
	return Ctx.FaceMemo[FaceMemoIndex(Key)];
}

// The face for the code points of [FirstChar, EndChar), in the style and culture of StyleChar.
FVessaClusterFontChoice SelectFace(FVessaShaperContext& Ctx, int32 StyleChar, int32 FirstChar, int32 EndChar)
{
	const FVessaShapeChar& First = Ctx.Chars[StyleChar];
	const int32 Slot = StyleSlotOf(Ctx, First);
	const int32 CultureIndex = First.CultureIndex < Ctx.CultureCount() ? First.CultureIndex : 0;
	const int32* CodePoints = Ctx.CodePoints.GetData() + Ctx.CharToCodePoint[FirstChar];
	const int32 CodePointCount = Ctx.CharToCodePoint[EndChar] - Ctx.CharToCodePoint[FirstChar];
	auto Choose = [&]()
	{
		const FVessaTextCultureEntry* Culture = Ctx.CultureCount() > 0 ? &(*Ctx.Cultures)[CultureIndex] : nullptr;
		FVessaClusterFontRequest Request;
		Request.CodePoints = CodePoints;
		Request.CodePointCount = CodePointCount;
		Request.PreferredFace = Ctx.StyleFaces[Slot];
		Request.CultureNames = Culture ? Culture->CultureNames.GetData() : nullptr;
		Request.CultureNameCount = Culture ? Culture->CultureNames.Num() : 0;
		Request.bWantEmoji = VessaUI::IsEmojiSequence(Request.CodePoints, Request.CodePointCount);
		Request.bAllowColorFaces = Ctx.Params.bAllowColorFaces != 0;
		return VessaUI::ChooseFaceForCodePoints(Ctx.Font, Request);
	};
	if (CodePointCount != 1)
	{
		if (CodePointCount < 2 || CodePointCount > FVessaShaperContext::ClusterMemoLength)
		{
			return Choose();
		}
		uint32 Hash = uint32(Ctx.StyleFaces[Slot]) * 0x9E3779B1u ^ uint32(CultureIndex);
		for (int32 I = 0; I < CodePointCount; ++I)
		{
			Hash = (Hash ^ uint32(CodePoints[I])) * 0x01000193u;
		}
		FVessaShaperContext::FClusterMemoSlot& Cluster = Ctx.ClusterMemo[(Hash ^ (Hash >> 15)) & (FVessaShaperContext::ClusterMemoSlots - 1)];
		bool bSame = Cluster.Count == CodePointCount && Cluster.PreferredFace == Ctx.StyleFaces[Slot] && Cluster.CultureIndex == CultureIndex;
		for (int32 I = 0; I < CodePointCount && bSame; ++I)
		{
			bSame = Cluster.CodePoints[I] == CodePoints[I];
		}
		if (!bSame)
		{
			Cluster.Choice = Choose();
			Cluster.Count = CodePointCount;
			Cluster.PreferredFace = Ctx.StyleFaces[Slot];
			Cluster.CultureIndex = CultureIndex;
			for (int32 I = 0; I < CodePointCount; ++I)
			{
				Cluster.CodePoints[I] = CodePoints[I];
			}
		}
		return Cluster.Choice;
	}
	const uint64 Key = SingleFaceKey(Ctx, Slot, CultureIndex, CodePoints[0]);
	// A paragraph asks for the same few code points over and over: a direct-mapped slot answers
	// most of them before the map is hashed.
	FFaceMemoSlot& Memo = FaceMemoSlotOf(Ctx, Key);
	if (Memo.Key == Key)
	{
		return Memo.Choice;
	}
	FVessaClusterFontChoice Choice;
	if (const FVessaClusterFontChoice* Known = Ctx.SingleCodePointFaces->Find(Key))
	{
		Choice = *Known;
	}
	else
	{
		Choice = Choose();
		if (Ctx.SingleCodePointFaces->Num() >= FKeptFaceChoices::MaxFaces)
		{
			Ctx.SingleCodePointFaces->Reset();
		}
		Ctx.SingleCodePointFaces->Add(Key, Choice);
		if (FKeptFaceChoices* Kept = Ctx.KeptFaces; Kept && Choice.bFound)
		{
			if (Choice.Face >= 0 && Choice.Face < 64)
			{
				Kept->ChosenFaces |= uint64(1) << Choice.Face;
				Kept->ChosenColorFaces |= uint64(Choice.bColorFace ? 1 : 0) << Choice.Face;
			}
			else
			{
				Kept->bUntracked = 1;
			}
		}
	}
	Memo.Key = Key;
	Memo.Choice = Choice;
	Memo.Script = 0;
	return Choice;
}

// Items [First, End) and returns the script carried out of the range. OwnBits counts from
// BitBase.
uint32 Itemise(FVessaShaperContext& Ctx, int32 First, int32 End, uint32 Carried, TBitArray<>* OwnBits, int32 BitBase)
{
	// Read once: the item stores are byte stores, which would otherwise make every read of the
	// context's arrays come again from memory.
	const int32 Count = Ctx.Chars.Num();
	const FVessaShapeChar* Chars = Ctx.Chars.GetData();
	FVessaShapeItem* Items = Ctx.Items.GetData();
	const uint8* Levels = Ctx.BidiLevels.GetData();
	const int32 LevelCount = Ctx.BidiLevels.Num();
	const int32* CharToCodePoint = Ctx.CharToCodePoint.GetData();
	const int32* CodePoints = Ctx.CodePoints.GetData();
	// Without extra code points a character is its code point.
	const bool bOneCodePointEach = !Ctx.bHasExtraCodePoints;
	const int32 CultureCount = Ctx.CultureCount();
	hb_unicode_funcs_t* const UnicodeFuncs = Ctx.UnicodeFuncs;
	FFaceMemoSlot* const FaceMemo = Ctx.FaceMemo;
	// A paragraph's characters mostly share one style and culture, and so the memo key's bits
	// above the code point: they are made again only when the two change.
	uint32 KeyStyle = ~0u;
	uint64 KeyHigh = 0;
	// Own-script characters come in stretches, a word's letters: each stretch is set as one
	// range of bits once it ends.
	int32 OwnStart = 0;
	int32 OwnEnd = 0;
	auto MarkOwn = [OwnBits, BitBase](int32 From, int32 To)
	{
		From = FMath::Max(From - BitBase, 0);
		To = FMath::Min(To - BitBase, OwnBits->Num());
		if (To > From)
		{
			OwnBits->SetRange(From, To - From, true);
		}
	};
	int32 C = First;
	while (C < End)
	{
		const FVessaShapeChar& Char = Chars[C];
		FVessaShapeItem Item = Items[C];
		Item.Level = C < LevelCount ? Levels[C] : 0;
		Item.Size = Char.Size;
		Item.bBold = Char.bBold;
		Item.bNoShape = Char.bNoShape;
		Item.CultureIndex = Char.CultureIndex < CultureCount ? Char.CultureIndex : 0;
		if (Char.bNoShape)
		{
			Items[C] = Item;
			++C;
			continue;
		}
		int32 SegmentEnd = C + 1;
		while (SegmentEnd < Count && !Chars[SegmentEnd].bSegmentStart && !Chars[SegmentEnd].bNoShape)
		{
			++SegmentEnd;
		}
		const int32 FirstCodePoint = bOneCodePointEach ? C : CharToCodePoint[C];
		const int32 CodePoint = CodePoints[FirstCodePoint];
		uint32 Own = 0;
		FVessaClusterFontChoice Choice;
		if (SegmentEnd == C + 1 && (bOneCodePointEach || CharToCodePoint[C + 1] - FirstCodePoint == 1) && uint32(CodePoint) <= 0x1FFFFF)
		{
			// A cluster of one code point, the common case: its face and script come from one
			// memo slot, whose key holds the whole code point.
			const uint32 Style = (Char.bItalic ? 2u : 0u) | (Char.bBold ? 1u : 0u) | (uint32(Item.CultureIndex) << 2);
			if (Style != KeyStyle)
			{
				KeyHigh = SingleFaceKey(Ctx, StyleSlotOf(Ctx, Char), Item.CultureIndex, 0);
				KeyStyle = Style;
			}
			const uint64 Key = KeyHigh | uint64(uint32(CodePoint));
			FFaceMemoSlot& Memo = FaceMemo[FaceMemoIndex(Key)];
			if (Memo.Key != Key)
			{
				SelectFace(Ctx, C, C, SegmentEnd);
			}
			if (Memo.Script == 0)
			{
				Memo.Script = uint32(hb_unicode_script(UnicodeFuncs, hb_codepoint_t(CodePoint)));
			}
			Own = Memo.Script;
			Choice = Memo.Choice;
		}
		else
		{
			Own = uint32(hb_unicode_script(UnicodeFuncs, hb_codepoint_t(CodePoint)));
			Choice = SelectFace(Ctx, C, C, SegmentEnd);
		}
		const bool bOwnScript = !IsNeutralScript(Own);
		if (bOwnScript)
		{
			Carried = Own;
		}
		Item.Script = Carried;
		Item.FaceIndex = Choice.Face;
		Item.bColorFace = Choice.bColorFace ? 1 : 0;
		for (int32 S = C; S < SegmentEnd; ++S)
		{
			Items[S] = Item;
		}
		if (!Choice.bCoversCluster && SegmentEnd - C > 1)
		{
			for (int32 S = C; S < SegmentEnd; ++S)
			{
				// Style and culture stay the segment's first character's.
				const FVessaClusterFontChoice Single = SelectFace(Ctx, C, S, S + 1);
				Items[S].FaceIndex = Single.Face;
				Items[S].bColorFace = Single.bColorFace ? 1 : 0;
			}
		}
		if (OwnBits && bOwnScript)
		{
			if (C != OwnEnd)
			{
				MarkOwn(OwnStart, OwnEnd);
				OwnStart = C;
			}
			OwnEnd = SegmentEnd;
		}
		C = SegmentEnd;
	}
	if (OwnBits)
	{
		MarkOwn(OwnStart, OwnEnd);
	}
	return Carried;
}

void ResolveLeadingScripts(FVessaShaperContext& Ctx, int32 First, int32 End)
{
	uint32 Lead = 0;
	for (int32 C = First; C < End; ++C)
	{
		if (!Ctx.Items[C].bNoShape && !IsNeutralScript(Ctx.Items[C].Script))
		{
			Lead = Ctx.Items[C].Script;
			for (int32 E = First; E < C; ++E)
			{
				if (!Ctx.Items[E].bNoShape && IsNeutralScript(Ctx.Items[E].Script))
				{
					Ctx.Items[E].Script = Lead;
				}
			}
			return;
		}
	}
}

void ShapeOnce(FVessaShaperContext& Ctx, hb_buffer_t* Buffer, hb_font_t* HbFont, const hb_feature_t* Features, int32 FeatureCount,
	const FVessaShapeItem& Item, int32 FirstCodePoint, int32 EndCodePoint, TArray<FVessaShapeRawGlyph>& OutRaw)
{
	hb_buffer_clear_contents(Buffer);
	hb_buffer_set_direction(Buffer, (Item.Level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
	hb_buffer_set_script(Buffer, hb_script_t(Item.Script));
	hb_buffer_set_language(Buffer, Ctx.Languages.IsValidIndex(Item.CultureIndex) ? Ctx.Languages[Item.CultureIndex] : hb_language_get_default());
	hb_buffer_set_cluster_level(Buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
	hb_buffer_add_codepoints(Buffer, reinterpret_cast<const hb_codepoint_t*>(Ctx.CodePoints.GetData()), Ctx.CodePoints.Num(),
		unsigned(FirstCodePoint), EndCodePoint - FirstCodePoint);
	hb_shape(HbFont, Buffer, Features, unsigned(FeatureCount));
	FVessaShapeStatistics& Stats = VessaUI::GetShapeStatistics();
	Stats.ShapeCalls.fetch_add(1, std::memory_order_relaxed);
	Stats.CodePointsShaped.fetch_add(uint64(EndCodePoint - FirstCodePoint), std::memory_order_relaxed);
	unsigned GlyphCount = 0;
	const hb_glyph_info_t* Infos = hb_buffer_get_glyph_infos(Buffer, &GlyphCount);
	const hb_glyph_position_t* Positions = hb_buffer_get_glyph_positions(Buffer, nullptr);
	for (unsigned G = 0; G < GlyphCount; ++G)
	{
		OutRaw.Add(FVessaShapeRawGlyph{Infos[G].codepoint, int32(Infos[G].cluster) - FirstCodePoint, Positions[G].x_advance, Positions[G].x_offset,
			Positions[G].y_offset, (hb_glyph_info_get_glyph_flags(&Infos[G]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) ? uint8(1) : uint8(0)});
	}
}

bool OwnsJoinerCodePoints(const FVessaShaperContext& Ctx, int32 Char)
{
	const int32 Begin = Ctx.CharToCodePoint[Char];
	const int32 End = Ctx.CharToCodePoint[Char + 1];
	if (End - Begin <= 1)
	{
		return false;
	}
	for (int32 P = Begin; P < End; ++P)
	{
		if (IsJoinerOrSelector(Ctx.CodePoints[P]))
		{
			return true;
		}
	}
	return false;
}

// Drops the blank glyphs some faces give a joiner or selector inside a folded cluster.
void RemoveJoinerBlanks(const FVessaShaperContext& Ctx, TArray<FVessaShapedGlyph>& Glyphs, uint32 SpaceGlyph)
{
	auto IsBlank = [SpaceGlyph](const FVessaShapedGlyph& G)
	{ return uint32(G.GlyphId) == SpaceGlyph && G.XAdvance == 0.f && G.XOffset == 0.f && G.YOffset == 0.f; };
	TArray<FVessaShapedGlyph> Out;
	Out.Reserve(Glyphs.Num());
	int32 Start = 0;
	while (Start < Glyphs.Num())
	{
		int32 End = Start + 1;
		while (End < Glyphs.Num() && Glyphs[End].CharIndex == Glyphs[Start].CharIndex)
		{
			++End;
		}
		bool bHasBlank = false;
		for (int32 G = Start; G < End; ++G)
		{
			bHasBlank |= IsBlank(Glyphs[G]);
		}
		if (bHasBlank && End - Start > 1 && OwnsJoinerCodePoints(Ctx, Glyphs[Start].CharIndex))
		{
			const int32 Before = Out.Num();
			for (int32 G = Start; G < End; ++G)
			{
				if (!IsBlank(Glyphs[G]))
				{
					Out.Add(Glyphs[G]);
				}
			}
			if (Out.Num() == Before)
			{
				Out.Add(Glyphs[Start]);
			}
		}
		else
		{
			for (int32 G = Start; G < End; ++G)
			{
				Out.Add(Glyphs[G]);
			}
		}
		Start = End;
	}
	Glyphs = std::move(Out);
}

// Glyph arrays of cleared runs, given to the next runs made on the thread: a text of many
// paragraphs, or a text laid out again, would otherwise allocate and free one array per run.
struct FGlyphArrayPool
{
	static constexpr int32 MaxArrays = 1024;
	static constexpr int32 MaxGlyphs = 1 << 16;
	// The room of every array kept, together.
	static constexpr int64 MaxTotalGlyphs = 1 << 18;
	TArray<TArray<FVessaShapedGlyph>> Arrays;
	int64 TotalGlyphs = 0;
};

FGlyphArrayPool& GlyphArrayPool()
{
	constinit thread_local TThreadScratch<FGlyphArrayPool> PoolOfThread;
	return PoolOfThread.Get();
}

// Runs are given back last first, so that the same text shaped again takes each run's array
// from the end; a few arrays before it are looked at for one with room enough.
TArray<FVessaShapedGlyph> TakePooledGlyphArray(FGlyphArrayPool& Pool, int32 Need)
{
	const int32 Num = Pool.Arrays.Num();
	if (Num == 0)
	{
		return TArray<FVessaShapedGlyph>();
	}
	int32 Pick = Num - 1;
	for (int32 I = Num - 1; I >= FMath::Max(0, Num - 8); --I)
	{
		if (Pool.Arrays[I].Max() >= Need)
		{
			Pick = I;
			break;
		}
	}
	if (Pick != Num - 1)
	{
		std::swap(Pool.Arrays[Pick], Pool.Arrays[Num - 1]);
	}
	TArray<FVessaShapedGlyph> Taken = Pool.Arrays.Pop(false);
	Pool.TotalGlyphs -= Taken.Max();
	return Taken;
}

// Safe characters come in long stretches broken by a kerned or joined pair now and then: each
// stretch is found eight characters at a time and set as one range of bits.
void MarkSafeBreaks(const uint8* Safety, int32 First, int32 End, TBitArray<>& Bits, int32 BitBase)
{
	constexpr uint64 AllSafe = 0x0101010101010101ull;
	First = FMath::Max(First, BitBase);
	End = FMath::Min(End, BitBase + Bits.Num());
	for (int32 C = First; C < End;)
	{
		if (Safety[C] != 1)
		{
			++C;
			continue;
		}
		int32 StretchEnd = C + 1;
		for (uint64 Eight = 0; StretchEnd + 8 <= End; StretchEnd += 8)
		{
			std::memcpy(&Eight, Safety + StretchEnd, sizeof(Eight));
			if (Eight != AllSafe)
			{
				break;
			}
		}
		while (StretchEnd < End && Safety[StretchEnd] == 1)
		{
			++StretchEnd;
		}
		Bits.SetRange(C - BitBase, StretchEnd - C, true);
		C = StretchEnd;
	}
}

void ShapeRuns(FVessaShaperContext& Ctx, int32 First, int32 End, TArray<FVessaShapedRun>& Runs, FVessaShapeCharInfo* CharInfo, int32 BitBase)
{
	FGameThreadShaperState* Shared = Ctx.bGameThread ? &GameThreadState() : nullptr;
	hb_buffer_t* Buffer = nullptr;
	bool bOwnBuffer = false;
	if (Shared && !Shared->bBufferInUse)
	{
		if (!Shared->Buffer)
		{
			Shared->Buffer = hb_buffer_create();
		}
		Buffer = Shared->Buffer;
		Shared->bBufferInUse = true;
	}
	else
	{
		Buffer = hb_buffer_create();
		bOwnBuffer = true;
	}
	const float BoldRatio = Ctx.Font->GetBoldRatio();
	auto MarkWordStart = [CharInfo, BitBase](int32 Char)
	{
		if (CharInfo && CharInfo->WordStartBits.IsValidIndex(Char - BitBase))
		{
			CharInfo->WordStartBits[Char - BitBase] = true;
		}
	};
	TArray<FVessaShapeRawGlyph> Raw;
	TArray<FVessaShapeWord, TInlineAllocator<32>> Words;
	const bool bWordCache = Ctx.bGameThread && GVessaGUITextShapeCache.Get() != 0;
	FGlyphArrayPool& Pool = GlyphArrayPool();
	// Neighbouring runs mostly share a script.
	uint32 ContextScript = 0;
	bool bScriptNeedsContext = VessaUI::IsWordCacheScript(0);
	int32 B = First;
	while (B < End)
	{
		const FVessaShapeItem& Item = Ctx.Items[B];
		const int32 RunEnd = FindRunEnd(Ctx.Items.GetData(), Ctx.Chars.GetData(), B, End);
		if (Item.bNoShape)
		{
			for (int32 C = B; C < RunEnd; ++C)
			{
				MarkWordStart(C);
			}
			B = RunEnd;
			continue;
		}
		int32 Face = Item.FaceIndex;
		uint8 bColor = Item.bColorFace;
		float Scale = Ctx.FaceScale(Face);
		hb_font_t* HbFont = Ctx.Font->GetHarfBuzzFont(Face, Scale * Item.Size);
		if (!HbFont && Face != 0)
		{
			Face = 0;
			bColor = Ctx.Font->IsColorFontIndex(0) ? 1 : 0;
			Scale = Ctx.FaceScale(0);
			HbFont = Ctx.Font->GetHarfBuzzFont(0, Scale * Item.Size);
		}
		FVessaShapedRun& Run = Runs.AddDefaulted_GetRef();
		Run.FirstChar = B;
		Run.EndChar = RunEnd;
		Run.bRtl = Item.Level & 1;
		Run.Level = Item.Level;
		Run.FaceIndex = Face;
		Run.Size = Item.Size;
		Run.FaceScale = Scale;
		Run.bColorFace = bColor;
		Run.bBold = Item.bBold;
		FVessaShaperContext::FFaceFacts* Facts = Face >= 0 && Face < FVessaShaperContext::FaceFactSlots ? &Ctx.FaceFacts[Face] : nullptr;
		EVessaUITextFontStyle Style = EVessaUITextFontStyle::None;
		if (Facts && Facts->bStyleKnown)
		{
			Style = Facts->Style;
		}
		else
		{
			Style = Ctx.Font->GetStyleOfFontIndex(Face);
			if (Facts)
			{
				Facts->Style = Style;
				Facts->bStyleKnown = 1;
			}
		}
		Run.bSyntheticBold = Item.bBold && !bColor && Style != EVessaUITextFontStyle::Bold && Style != EVessaUITextFontStyle::BoldAndItalic;
		MarkWordStart(B);
		if (!HbFont)
		{
			B = RunEnd;
			continue;
		}
		hb_feature_t Features[4];
		int32 FeatureCount = 0;
		auto AddFeature = [&](hb_tag_t Tag, uint32 Value)
		{ Features[FeatureCount++] = hb_feature_t{Tag, Value, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END}; };
		AddFeature(HB_TAG('k', 'e', 'r', 'n'), Ctx.Params.bKerning ? 1 : 0);
		AddFeature(HB_TAG('l', 'i', 'g', 'a'), Ctx.Params.bLigatures ? 1 : 0);
		AddFeature(HB_TAG('c', 'l', 'i', 'g'), Ctx.Params.bLigatures ? 1 : 0);
		const bool bCaltOff = !Ctx.Params.bLigatures
			&& (Item.Script == HB_TAG('L', 'a', 't', 'n') || Item.Script == HB_TAG('G', 'r', 'e', 'k') || Item.Script == HB_TAG('C', 'y', 'r', 'l')
				|| Item.Script == HB_TAG('A', 'r', 'm', 'n') || Item.Script == HB_TAG('G', 'e', 'o', 'r') || Item.Script == ScriptCommon);
		if (bCaltOff)
		{
			AddFeature(HB_TAG('c', 'a', 'l', 't'), 0);
		}
		const int32 RunFirstCodePoint = Ctx.CharToCodePoint[B];
		const int32 RunEndCodePoint = Ctx.CharToCodePoint[RunEnd];
		Raw.Reset();
		Words.Reset();
		FVessaShapeFaceKey FaceKey;
		if (bWordCache && Facts && Facts->bKeyKnown)
		{
			FaceKey = Facts->Key;
		}
		else if (bWordCache)
		{
			const FVessaFontIdentity Identity = Ctx.Font->GetFontIdentity(Face);
			if (Identity.Font.IsValid())
			{
				FaceKey.ObjectIndex = Identity.Font.GetWeakPtr().ObjectIndex;
				FaceKey.ObjectSerial = Identity.Font.GetWeakPtr().ObjectSerialNumber;
				FaceKey.Revision = Identity.Serial;
			}
			if (Facts)
			{
				Facts->Key = FaceKey;
				Facts->bKeyKnown = 1;
			}
		}
		if (FaceKey.IsSet())
		{
			FVessaShapeWordRun WordRun;
			WordRun.Chars = &Ctx.Chars;
			WordRun.CharToCodePoint = Ctx.CharToCodePoint.GetData();
			WordRun.CodePoints = Ctx.CodePoints.GetData();
			WordRun.CodePointCount = Ctx.CodePoints.Num();
			WordRun.FirstChar = B;
			WordRun.EndChar = RunEnd;
			WordRun.HbFont = HbFont;
			WordRun.bRtl = Run.bRtl != 0;
			FVessaShapeWordKey& Key = WordRun.Key;
			Key.FaceKey = FaceKey;
			Key.PixelSize = Scale * Item.Size;
			Key.Script = Item.Script;
			Key.Language = uint64(UPTRINT(Ctx.Languages.IsValidIndex(Item.CultureIndex) ? Ctx.Languages[Item.CultureIndex] : hb_language_get_default()));
			Key.Flags = uint8((Run.bRtl ? 1 : 0) | (Ctx.Params.bKerning ? 2 : 0) | (Ctx.Params.bLigatures ? 4 : 0) | (bCaltOff ? 8 : 0));
			if (Item.Script != ContextScript)
			{
				ContextScript = Item.Script;
				bScriptNeedsContext = VessaUI::IsWordCacheScript(Item.Script);
			}
			Key.bNeedsContext = bScriptNeedsContext ? 1 : 0;
			const FVessaContextGlyphSet* Set = Facts ? Facts->Set : nullptr;
			if (!Set)
			{
				FVessaShapeCache& Cache = FVessaShapeCache::Get();
				const int32 SetsBefore = Cache.NumContextSets();
				Set = &Cache.GetContextGlyphSet(FaceKey, HbFont);
				// A full cache empties its sets before it makes a new one: those met before are gone.
				if (Cache.NumContextSets() < SetsBefore)
				{
					for (FVessaShaperContext::FFaceFacts& Known : Ctx.FaceFacts)
					{
						Known.Set = nullptr;
					}
				}
				if (Facts)
				{
					Facts->Set = Set;
				}
			}
			VessaUI::ShapeWords(WordRun, *Set, Raw, Words,
				[&](int32 BlockFirst, int32 BlockEnd, TArray<FVessaShapeRawGlyph>& Out)
				{ ShapeOnce(Ctx, Buffer, HbFont, Features, FeatureCount, Item, BlockFirst, BlockEnd, Out); });
			for (const FVessaShapeWord& Word : Words)
			{
				MarkWordStart(Word.FirstChar);
			}
		}
		else
		{
			// Without the cache the run is one word.
			ShapeOnce(Ctx, Buffer, HbFont, Features, FeatureCount, Item, RunFirstCodePoint, RunEndCodePoint, Raw);
			FVessaShapeWord& Word = Words.AddDefaulted_GetRef();
			Word.FirstChar = B;
			Word.EndChar = RunEnd;
			Word.FirstCodePoint = RunFirstCodePoint;
			Word.FirstGlyph = 0;
			Word.GlyphCount = Raw.Num();
			Word.Glyphs = Raw.GetData();
		}

		const float PixelScale = 1.f / 64.f;
		// An edit may restart shaping at a cluster HarfBuzz says can be shaped apart from what
		// precedes it.
		const bool bTrackSafety = CharInfo && Ctx.BreakSafety.Num() == Ctx.Chars.Num();
		const int32* CodePointToChar = Ctx.CodePointToChar.GetData();
		uint8* Safety = bTrackSafety ? Ctx.BreakSafety.GetData() : nullptr;
		int32 RunGlyphs = 0;
		for (const FVessaShapeWord& Word : Words)
		{
			RunGlyphs += Word.GlyphCount;
		}
		Run.Glyphs = TakePooledGlyphArray(Pool, RunGlyphs);
		// The run's glyphs are made in place, word after word: one growth for the run instead
		// of a copy for each word.
		Run.Glyphs.AddZeroed(RunGlyphs);
		FVessaShapedGlyph* OutGlyph = Run.Glyphs.GetData();
		// Without extra code points a code point is its character.
		const bool bOneCodePointEach = !Ctx.bHasExtraCodePoints;
		for (int32 W = 0; W < Words.Num(); ++W)
		{
			const FVessaShapeWord& Word = Words[Run.bRtl ? Words.Num() - 1 - W : W];
			const FVessaShapeRawGlyph* WordRaw = Word.Glyphs;
			const int32 WordFirst = Word.FirstCodePoint;
			for (int32 G = 0; G < Word.GlyphCount; ++G)
			{
				const FVessaShapeRawGlyph& R = WordRaw[G];
				const int32 CodePoint = FMath::Clamp(R.Cluster + WordFirst, RunFirstCodePoint, RunEndCodePoint - 1);
				const int32 Char = bOneCodePointEach ? CodePoint : CodePointToChar[CodePoint];
				if (Safety)
				{
					// 0 no cluster start yet, 1 safe, 2 unsafe: one unsafe glyph makes its cluster unsafe.
					const uint8 Mark = R.bUnsafeToBreak ? uint8(2) : uint8(1);
					Safety[Char] = FMath::Max(Safety[Char], Mark);
				}
				*OutGlyph++ = FVessaShapedGlyph{Face, int32(R.GlyphId), Char, float(R.XAdvance) * PixelScale, float(R.XOffset) * PixelScale,
					float(R.YOffset) * PixelScale};
			}
		}
		hb_codepoint_t SpaceGlyph = 0;
		if (Ctx.bHasExtraCodePoints && hb_font_get_nominal_glyph(HbFont, 0x20, &SpaceGlyph))
		{
			RemoveJoinerBlanks(Ctx, Run.Glyphs, uint32(SpaceGlyph));
		}
		if (Run.bSyntheticBold)
		{
			const float Extra = Scale * Item.Size * BoldRatio;
			for (int32 G = 0; G < Run.Glyphs.Num(); ++G)
			{
				if (G + 1 == Run.Glyphs.Num() || Run.Glyphs[G + 1].CharIndex != Run.Glyphs[G].CharIndex)
				{
					Run.Glyphs[G].XAdvance += Extra;
				}
			}
		}
		if (bTrackSafety)
		{
			MarkSafeBreaks(Ctx.BreakSafety.GetData(), B, RunEnd, CharInfo->SafeBreakBits, BitBase);
		}
		B = RunEnd;
	}
	if (bOwnBuffer)
	{
		hb_buffer_destroy(Buffer);
	}
	else
	{
		Shared->bBufferInUse = false;
	}
}

void ClearRunOutputs(TArray<FVessaShapedRun>& Runs, FVessaShapeCharInfo* CharInfo)
{
	FGlyphArrayPool& Pool = GlyphArrayPool();
	for (int32 R = Runs.Num() - 1; R >= 0 && Pool.Arrays.Num() < FGlyphArrayPool::MaxArrays; --R)
	{
		TArray<FVessaShapedGlyph>& Glyphs = Runs[R].Glyphs;
		if (Glyphs.Max() > 0 && Glyphs.Max() <= FGlyphArrayPool::MaxGlyphs && Pool.TotalGlyphs + Glyphs.Max() <= FGlyphArrayPool::MaxTotalGlyphs)
		{
			Glyphs.Reset();
			Pool.TotalGlyphs += Glyphs.Max();
			Pool.Arrays.Add(std::move(Glyphs));
		}
	}
	Runs.Reset();
	if (CharInfo)
	{
		CharInfo->Reset();
	}
}

// Paragraphs shaped whole on the game thread, each with everything its shaping read: a text
// laid out again unchanged (a relayout for a new width, the same label in another widget) finds
// its runs, levels and character answers without itemising it or asking the word cache for its
// words again. The font state is read as the kept face choices read it, and each face the runs
// name is held by its identity as the word cache holds it.
struct FShapedParagraphFace
{
	int32 Face = 0;
	FVessaShapeFaceKey Key;
	EVessaUITextFontStyle Style = EVessaUITextFontStyle::None;
	uint8 bColor = 0;
};

struct FShapedParagraphEntry
{
	TArray<FVessaShapeChar> Chars;
	TArray<int32> ExtraCodePoints;
	UVessaUIFontData_BaseObject* Font = nullptr;
	int32 ObjectIndex = 0;
	int32 ObjectSerial = 0;
	int32 FaceSerial = 0;
	uint32 StateHash = 0;
	int32 FaceCount = 0;
	float BoldRatio = 0.f;
	uint8 bKerning = 0;
	uint8 bLigatures = 0;
	uint8 FlowDirection = 0;
	uint8 bAllowColorFaces = 0;
	FVessaFontFallbackChain Chain;
	TArray<FString> Languages;
	TArray<TArray<FString>> CultureNames;
	// What the shaping resolved each culture's language to, handed on to a caller whose list has
	// not resolved it yet, as the shaping would have.
	TArray<uint64> ShaperLanguages;
	TArray<FShapedParagraphFace, TInlineAllocator<4>> Faces;
	TSharedPtr<FVessaShapedParagraph, ESPMode::Type::NotThreadSafe> Shaped;
	int64 Bytes = 0;
	uint64 LastUse = 0;
};

struct FShapedParagraphMemo
{
	TArray<TUniquePtr<FShapedParagraphEntry>> Entries;
	int64 Bytes = 0;
	uint64 Uses = 0;
	static constexpr int32 MaxEntries = 64;
};

// Never destroyed: the word cache empties it from its own destructor at exit.
FShapedParagraphMemo& ParagraphMemo()
{
	static FShapedParagraphMemo* Memo = new FShapedParagraphMemo;
	return *Memo;
}

bool SameShapeChar(const FVessaShapeChar& A, const FVessaShapeChar& B)
{
	return A.CodePoint == B.CodePoint && std::bit_cast<uint32>(A.Size) == std::bit_cast<uint32>(B.Size) && A.bBold == B.bBold
		&& A.bItalic == B.bItalic && A.bNoShape == B.bNoShape && A.bSegmentStart == B.bSegmentStart && A.bRunSplit == B.bRunSplit
		&& A.ExtraCodePointStart == B.ExtraCodePointStart && A.ExtraCodePointCount == B.ExtraCodePointCount && A.CultureIndex == B.CultureIndex;
}

bool SameCultures(const FShapedParagraphEntry& Entry, const TArray<FVessaTextCultureEntry>& Cultures)
{
	if (Entry.Languages.Num() != Cultures.Num() || !SameCultureNames(Entry.CultureNames, Cultures))
	{
		return false;
	}
	for (int32 I = 0; I < Cultures.Num(); ++I)
	{
		if (!Entry.Languages[I].Equals(Cultures[I].Language, ESearchCase::CaseSensitive))
		{
			return false;
		}
	}
	return true;
}

// The characters and parameters: what the caller hands in.
bool SameRequest(const FShapedParagraphEntry& Entry, const TArray<FVessaShapeChar>& Chars, const FVessaShapeParams& Params)
{
	const TArray<int32> NoExtra;
	const TArray<int32>& Extra = Params.ExtraCodePoints ? *Params.ExtraCodePoints : NoExtra;
	if (Entry.Chars.Num() != Chars.Num() || Entry.Font != Params.Font || Entry.bKerning != (Params.bKerning ? 1 : 0)
		|| Entry.bLigatures != (Params.bLigatures ? 1 : 0) || Entry.FlowDirection != Params.FlowDirection
		|| Entry.bAllowColorFaces != (Params.bAllowColorFaces ? 1 : 0) || Entry.ExtraCodePoints.Num() != Extra.Num())
	{
		return false;
	}
	if (!Extra.IsEmpty() && std::memcmp(Entry.ExtraCodePoints.GetData(), Extra.GetData(), sizeof(int32) * Extra.Num()) != 0)
	{
		return false;
	}
	const FVessaShapeChar* A = Entry.Chars.GetData();
	const FVessaShapeChar* B = Chars.GetData();
	for (int32 I = 0, N = Chars.Num(); I < N; ++I)
	{
		if (!SameShapeChar(A[I], B[I]))
		{
			return false;
		}
	}
	return SameCultures(Entry, *Params.Cultures);
}

FVessaShapeFaceKey FaceKeyOf(UVessaUIFontData_BaseObject* Font, int32 Face)
{
	FVessaShapeFaceKey Key;
	const FVessaFontIdentity Identity = Font->GetFontIdentity(Face);
	if (Identity.Font.IsValid())
	{
		Key.ObjectIndex = Identity.Font.GetWeakPtr().ObjectIndex;
		Key.ObjectSerial = Identity.Font.GetWeakPtr().ObjectSerialNumber;
		Key.Revision = Identity.Serial;
	}
	return Key;
}

// The font as the entry's shaping found it: its identity and state, its chain and styles, and
// each face its runs name with that face's identity, colour kind and style.
bool SameFontState(const FShapedParagraphEntry& Entry, UVessaUIFontData_BaseObject* Font, const FVessaFontIdentity& Identity)
{
	if (Entry.ObjectIndex != Identity.Font.GetWeakPtr().ObjectIndex || Entry.ObjectSerial != Identity.Font.GetWeakPtr().ObjectSerialNumber
		|| Entry.FaceSerial != Identity.Serial || Entry.StateHash != Font->GetFontStateHash()
		|| Entry.FaceCount != FMath::Max(1, Font->GetStyleFontBaseIndex()) || std::bit_cast<uint32>(Entry.BoldRatio) != std::bit_cast<uint32>(Font->GetBoldRatio())
		|| !SameChain(Entry.Chain, Font->GetFallbackChain()))
	{
		return false;
	}
	for (const FShapedParagraphFace& Face : Entry.Faces)
	{
		if (!(FaceKeyOf(Font, Face.Face) == Face.Key) || (Font->IsColorFontIndex(Face.Face) ? 1 : 0) != Face.bColor
			|| Font->GetStyleOfFontIndex(Face.Face) != Face.Style)
		{
			return false;
		}
	}
	return true;
}

void DropParagraphEntry(FShapedParagraphMemo& Memo, int32 Index, bool bPoolRuns)
{
	FShapedParagraphEntry& Entry = *Memo.Entries[Index];
	Memo.Bytes -= Entry.Bytes;
	// Runs no one holds any more go back to the thread's pool for the next shaping.
	if (bPoolRuns && Entry.Shaped.IsUnique())
	{
		ClearRunOutputs(Entry.Shaped->Runs, nullptr);
	}
	Memo.Entries.RemoveAtSwap(Index, 1, false);
}

int64 ShapedParagraphBytes(const TArray<FVessaShapeChar>& Chars, const FVessaShapedParagraph& Shaped)
{
	// The levels and scripts are added by the caller, the three bit arrays here.
	int64 Bytes = int64(sizeof(FShapedParagraphEntry) + sizeof(FVessaShapedParagraph)) + int64(sizeof(FVessaShapeChar)) * Chars.Num()
		+ int64(sizeof(FVessaShapedRun)) * Shaped.Runs.Num() + 3 * (Chars.Num() / 8 + 1);
	for (const FVessaShapedRun& Run : Shaped.Runs)
	{
		Bytes += int64(sizeof(FVessaShapedGlyph)) * Run.Glyphs.Max();
	}
	return Bytes;
}

} // namespace

namespace VessaUI
{
void ReleaseShapedRuns(TArray<FVessaShapedRun>& Runs)
{
	ClearRunOutputs(Runs, nullptr);
}

FVessaShapeStatistics& GetShapeStatistics()
{
	static FVessaShapeStatistics Stats;
	return Stats;
}

bool IsWordCacheScript(uint32 ScriptTag)
{
	static constexpr uint32 Contextless[] = {HB_TAG('A', 'r', 'm', 'n'), HB_TAG('B', 'e', 'n', 'g'), HB_TAG('B', 'o', 'p', 'o'),
		HB_TAG('C', 'h', 'e', 'r'), HB_TAG('C', 'y', 'r', 'l'), HB_TAG('D', 'e', 'v', 'a'), HB_TAG('E', 't', 'h', 'i'),
		HB_TAG('G', 'e', 'o', 'r'), HB_TAG('G', 'r', 'e', 'k'), HB_TAG('G', 'u', 'j', 'r'), HB_TAG('G', 'u', 'r', 'u'),
		HB_TAG('H', 'a', 'n', 'g'), HB_TAG('H', 'a', 'n', 'i'), HB_TAG('H', 'e', 'b', 'r'), HB_TAG('H', 'i', 'r', 'a'),
		HB_TAG('K', 'a', 'n', 'a'), HB_TAG('K', 'h', 'm', 'r'), HB_TAG('K', 'n', 'd', 'a'), HB_TAG('L', 'a', 'o', 'o'),
		HB_TAG('L', 'a', 't', 'n'), HB_TAG('M', 'l', 'y', 'm'), HB_TAG('M', 'y', 'm', 'r'), HB_TAG('O', 'r', 'y', 'a'),
		HB_TAG('S', 'i', 'n', 'h'), HB_TAG('T', 'a', 'm', 'l'), HB_TAG('T', 'e', 'l', 'u'), HB_TAG('T', 'h', 'a', 'a'),
		HB_TAG('T', 'h', 'a', 'i'), HB_TAG('T', 'i', 'b', 't'), HB_TAG('Y', 'i', 'i', 'i'), ScriptInherited, ScriptCommon, ScriptUnknown};
	for (const uint32 Tag : Contextless)
	{
		if (Tag == ScriptTag)
		{
			return false;
		}
	}
	return true;
}

bool ShapeTextRun(const TArray<FVessaShapeChar>& Chars, const FVessaShapeParams& Params, TArray<FVessaShapedRun>& Runs,
	uint8& bParagraphRtl, TArray<uint8>* Levels, FVessaShapeCharInfo* CharInfo)
{
	ClearRunOutputs(Runs, CharInfo);
	bParagraphRtl = 0;
	if (Levels)
	{
		Levels->Reset();
	}
	if (!FontUsable(Params.Font) || Chars.Num() == 0)
	{
		return false;
	}
	FVessaShaperContext Ctx(Chars, Params);
	Ctx.Font = Params.Font;
	Ctx.bGameThread = IsInGameThread();
	BuildContext(Ctx);
	ComputeBidiLevels(Ctx, bParagraphRtl);
	const int32 Count = Chars.Num();
	if (CharInfo)
	{
		CharInfo->OwnScriptBits.Init(false, Count);
		CharInfo->WordStartBits.Init(false, Count);
		CharInfo->SafeBreakBits.Init(false, Count);
		InitArray(Ctx.BreakSafety, uint8(0), Ctx.Chars.Num());
	}
	Itemise(Ctx, 0, Count, ScriptCommon, CharInfo ? &CharInfo->OwnScriptBits : nullptr, 0);
	ResolveLeadingScripts(Ctx, 0, Count);
	if (CharInfo)
	{
		const FVessaShapeItem* Items = Ctx.Items.GetData();
		CharInfo->Scripts.Reset();
		AppendMade(CharInfo->Scripts, Count, [Items](int32 C) { return Items[C].bNoShape ? 0 : int32(Items[C].Script); });
	}
	if (Levels)
	{
		Levels->Append(Ctx.BidiLevels.GetData(), Count);
	}
	ShapeRuns(Ctx, 0, Count, Runs, CharInfo, 0);
	return true;
}

bool ShapeParagraph(const TArray<FVessaShapeChar>& Chars, const FVessaShapeParams& Params, TArray<FVessaShapedRun>& Runs, uint8& bParagraphRtl,
	TArray<uint8>& Levels, FVessaShapeCharInfo& CharInfo, FVessaShapedParagraphRef& OutKept)
{
	OutKept.Reset();
	auto ShapeAlone = [&]() { return ShapeTextRun(Chars, Params, Runs, bParagraphRtl, &Levels, &CharInfo); };
	// The memo, like the word cache, is the game thread's.
	if (!IsInGameThread())
	{
		return ShapeAlone();
	}
	FShapedParagraphMemo& Memo = ParagraphMemo();
	// The memo keeps paragraphs only while the word cache keeps words: a flush asked for
	// meanwhile empties both first.
	FVessaShapeCache::Get().TakePendingFlush();
	const int64 Budget = GVessaGUITextShapeCache.Get() != 0 ? int64(FMath::Max(GVessaGUITextShapeCacheKB.Get(), 0)) * 1024 / 2 : 0;
	if (Budget == 0 && !Memo.Entries.IsEmpty())
	{
		ForgetShapedParagraphs();
	}
	UVessaUIFontData_BaseObject* Font = Params.Font;
	// A paragraph whose characters alone would take more than a quarter of the room is not kept.
	const int64 LeastBytes = int64(Chars.Num()) * int64(sizeof(FVessaShapeChar) + sizeof(int32) + 1);
	if (Budget == 0 || LeastBytes > Budget / 4 || !FontUsable(Font) || Chars.IsEmpty() || !Params.Cultures || Params.Cultures->IsEmpty())
	{
		return ShapeAlone();
	}
	// Only a font with an identity says when its state changes.
	const FVessaFontIdentity Identity = Font->GetFontIdentity(0);
	if (Identity.Font.Get() != Font)
	{
		return ShapeAlone();
	}
	for (int32 I = 0; I < Memo.Entries.Num(); ++I)
	{
		FShapedParagraphEntry& Entry = *Memo.Entries[I];
		if (!SameRequest(Entry, Chars, Params))
		{
			continue;
		}
		if (SameFontState(Entry, Font, Identity))
		{
			TArray<FVessaTextCultureEntry>& Cultures = *Params.Cultures;
			for (int32 C = 0; C < Cultures.Num(); ++C)
			{
				Cultures[C].ShaperLanguage = Cultures[C].ShaperLanguage != 0 ? Cultures[C].ShaperLanguage : Entry.ShaperLanguages[C];
			}
			Entry.LastUse = ++Memo.Uses;
			ClearRunOutputs(Runs, nullptr);
			bParagraphRtl = Entry.Shaped->bParagraphRtl;
			Levels = Entry.Shaped->Levels;
			CharInfo = Entry.Shaped->CharInfo;
			OutKept = Entry.Shaped;
			return true;
		}
		DropParagraphEntry(Memo, I, true);
		break;
	}

	if (!ShapeAlone())
	{
		return false;
	}
	// The shaping may have emptied the cache, and with it the memo.
	if (GVessaGUITextShapeCache.Get() == 0)
	{
		return true;
	}
	TSharedPtr<FVessaShapedParagraph, ESPMode::Type::NotThreadSafe> Shaped = MakeShared<FVessaShapedParagraph, ESPMode::Type::NotThreadSafe>().ToSharedPtr();
	Shaped->bParagraphRtl = bParagraphRtl;
	Shaped->Runs = std::move(Runs);
	Runs.Reset();
	// A run's array may come from the pool with room for a far longer run: kept, it holds only its own.
	for (FVessaShapedRun& Run : Shaped->Runs)
	{
		if (Run.Glyphs.Max() > Run.Glyphs.Num() + 16)
		{
			Run.Glyphs.Shrink();
		}
	}
	const int64 Bytes = ShapedParagraphBytes(Chars, *Shaped) + Levels.Num() + int64(sizeof(int32)) * CharInfo.Scripts.Num();
	if (Bytes > Budget / 4)
	{
		Runs = std::move(Shaped->Runs);
		return true;
	}
	Shaped->Levels = Levels;
	Shaped->CharInfo = CharInfo;
	while (!Memo.Entries.IsEmpty() && (Memo.Entries.Num() >= FShapedParagraphMemo::MaxEntries || Memo.Bytes + Bytes > Budget))
	{
		int32 Oldest = 0;
		for (int32 I = 1; I < Memo.Entries.Num(); ++I)
		{
			Oldest = Memo.Entries[I]->LastUse < Memo.Entries[Oldest]->LastUse ? I : Oldest;
		}
		DropParagraphEntry(Memo, Oldest, true);
	}
	TUniquePtr<FShapedParagraphEntry> Made = MakeUnique<FShapedParagraphEntry>();
	FShapedParagraphEntry& Entry = *Made;
	Entry.Chars = Chars;
	if (Params.ExtraCodePoints)
	{
		Entry.ExtraCodePoints = *Params.ExtraCodePoints;
	}
	Entry.Font = Font;
	Entry.ObjectIndex = Identity.Font.GetWeakPtr().ObjectIndex;
	Entry.ObjectSerial = Identity.Font.GetWeakPtr().ObjectSerialNumber;
	Entry.FaceSerial = Identity.Serial;
	Entry.StateHash = Font->GetFontStateHash();
	Entry.FaceCount = FMath::Max(1, Font->GetStyleFontBaseIndex());
	Entry.BoldRatio = Font->GetBoldRatio();
	Entry.bKerning = Params.bKerning ? 1 : 0;
	Entry.bLigatures = Params.bLigatures ? 1 : 0;
	Entry.FlowDirection = Params.FlowDirection;
	Entry.bAllowColorFaces = Params.bAllowColorFaces ? 1 : 0;
	Entry.Chain = Font->GetFallbackChain();
	for (const FVessaTextCultureEntry& Culture : *Params.Cultures)
	{
		Entry.Languages.Add(Culture.Language);
		Entry.CultureNames.Add(Culture.CultureNames);
		Entry.ShaperLanguages.Add(Culture.ShaperLanguage);
	}
	for (const FVessaShapedRun& Run : Shaped->Runs)
	{
		bool bKnown = false;
		for (const FShapedParagraphFace& Face : Entry.Faces)
		{
			bKnown = bKnown || Face.Face == Run.FaceIndex;
		}
		if (!bKnown)
		{
			FShapedParagraphFace& Face = Entry.Faces.AddDefaulted_GetRef();
			Face.Face = Run.FaceIndex;
			Face.Key = FaceKeyOf(Font, Run.FaceIndex);
			Face.bColor = Font->IsColorFontIndex(Run.FaceIndex) ? 1 : 0;
			Face.Style = Font->GetStyleOfFontIndex(Run.FaceIndex);
		}
	}
	Entry.Shaped = Shaped;
	Entry.Bytes = Bytes;
	Entry.LastUse = ++Memo.Uses;
	Memo.Bytes += Bytes;
	Memo.Entries.Add(std::move(Made));
	OutKept = Shaped;
	return true;
}

void ForgetShapedParagraphs()
{
	if (!IsInGameThread())
	{
		return;
	}
	FShapedParagraphMemo& Memo = ParagraphMemo();
	Memo.Entries.Reset();
	Memo.Bytes = 0;
}

int32 NumShapedParagraphs()
{
	return ParagraphMemo().Entries.Num();
}

bool ShapeTextRange(const TArray<FVessaShapeChar>& Chars, const FVessaShapeParams& Params, const FVessaShapeRange& Range,
	TArray<FVessaShapedRun>& Runs, FVessaShapeCharInfo& CharInfo)
{
	ClearRunOutputs(Runs, &CharInfo);
	if (!FontUsable(Params.Font) || Range.First < 0 || Range.End > Chars.Num() || Range.First >= Range.End
		|| GVessaGUITextShapeCache.Get() == 0 || !IsInGameThread())
	{
		return false;
	}
	FVessaShaperContext Ctx(Chars, Params);
	Ctx.Font = Params.Font;
	Ctx.bGameThread = true;
	BuildContext(Ctx);
	InitArray(Ctx.BidiLevels, uint8(0), Chars.Num());
	const int32 Length = Range.End - Range.First;
	CharInfo.OwnScriptBits.Init(false, Length);
	CharInfo.WordStartBits.Init(false, Length);
	CharInfo.SafeBreakBits.Init(false, Length);
	InitArray(Ctx.BreakSafety, uint8(0), Ctx.Chars.Num());
	const uint32 Carried = (Range.CarriedScript == 0 || Range.bResolveLeading) ? ScriptCommon : uint32(Range.CarriedScript);
	const uint32 Last = Itemise(Ctx, Range.First, Range.End, Carried, &CharInfo.OwnScriptBits, Range.First);
	for (int32 Bit = 0; Bit < Length; ++Bit)
	{
		if (CharInfo.OwnScriptBits[Bit])
		{
			CharInfo.bAnyOwnScript = 1;
			break;
		}
	}
	if (Range.bResolveLeading)
	{
		ResolveLeadingScripts(Ctx, Range.First, Range.End);
	}
	CharInfo.LastScript = int32(Last);
	CharInfo.Scripts.SetNum(Length);
	for (int32 C = Range.First; C < Range.End; ++C)
	{
		CharInfo.Scripts[C - Range.First] = Ctx.Items[C].bNoShape ? 0 : int32(Ctx.Items[C].Script);
	}
	if (Range.End < Chars.Num())
	{
		const FVessaShapeItem LastItem = Ctx.Items[Range.End - 1];
		Itemise(Ctx, Range.End, Range.End + 1, Last, nullptr, 0);
		CharInfo.bContinuesPastRange = Ctx.Items[Range.End].SameRun(LastItem) && !Chars[Range.End].bRunSplit ? 1 : 0;
	}
	ShapeRuns(Ctx, Range.First, Range.End, Runs, &CharInfo, Range.First);
	return true;
}
} // namespace VessaUI
