/*
 * Shapes runs of text word by word and keeps the glyphs of shaped words, so that a word met again
 * need not go through HarfBuzz. ShapeWords cuts a run with FWordCutter, guided by the face's
 * context glyph set, looks each word up, has the caller shape the missing stretches, then splits
 * and stores the result. Entries sit in a hash table with linear probing and in a list from oldest
 * to newest use, which decides what goes when the byte budget is exceeded. The Busy counter holds
 * off emptyings while found glyphs are in use; a flag that can be set from another thread carries
 * them until then.
 */
#include "Text/VessaShapeCache.h"

#include "Core/VessaGUIConsoleVariables.h"
#include "Misc/CoreDelegates.h"
#include "Tasks/Task.h"
#include "Text/VessaTextShaper.h"

#include <hb-ot.h>
#include <hb.h>
// Every word of a paragraph is hashed, most of them a few code points long: inline, the short
// input path is a handful of instructions where the library call costs a jump through the PLT.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <bit>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace
{
// An emptying asked for while the cache was busy, or off the game thread.
std::atomic<uint8> GShapeCachePendingFlush{0};

// While a run's words are looked up their lookups and hits are counted here and added to the
// shared counters once, at the end of the run, instead of two atomic additions per word. Like
// the cache, only the game thread sets and reads it.
struct FWordLookupTally
{
	uint64 Lookups = 0;
	uint64 Hits = 0;
};
FWordLookupTally* GWordLookupTally = nullptr;

inline uint32 FaceKeyHash(const FVessaShapeFaceKey& Key)
{
	const uint32 H = HashCombine(uint32(Key.ObjectIndex), uint32(Key.ObjectSerial));
	return HashCombineFast(H, uint32(Key.Revision));
}

struct FFaceKeyHasher
{
	size_t operator()(const FVessaShapeFaceKey& Key) const { return FaceKeyHash(Key); }
};

// Context glyph sets by face; owned here so that the references handed out stay put.
std::unordered_map<FVessaShapeFaceKey, std::unique_ptr<FVessaContextGlyphSet>, FFaceKeyHasher>& ContextSetMap()
{
	static std::unordered_map<FVessaShapeFaceKey, std::unique_ptr<FVessaContextGlyphSet>, FFaceKeyHasher> Map;
	return Map;
}

// Reaching this count empties the whole map, which ends every reference given out before; a caller
// must not hold one across a GetContextGlyphSet call for another face.
constexpr int32 MaxContextSets = 64;

// The slot table keeps one entry per hash, so equal hashes do not prove equal words and the whole
// key is compared here. The code points include the context around the word; LeadingContext and
// WordLength tell where the word lies in them.
bool SameKey(const FVessaShapeWordKey& A, const FVessaShapeWordKey& B)
{
	if (!(A.FaceKey == B.FaceKey) || A.PixelSize != B.PixelSize || A.Script != B.Script || A.Language != B.Language || A.Flags != B.Flags ||
		A.LeadingContext != B.LeadingContext || A.WordLength != B.WordLength || A.CodePoints.Num() != B.CodePoints.Num())
	{
		return false;
	}
	for (int32 I = 0; I < A.CodePoints.Num(); ++I)
	{
		if (A.CodePoints[I] != B.CodePoints[I])
		{
			return false;
		}
	}
	return true;
}

// Big-endian reads of one layout table; a read outside it marks the table bad and gives 0.
struct FTableReader
{
	const uint8* Data = nullptr;
	uint32 Length = 0;
	bool bBad = false;

	// Offset is 64 bits wide so that sums of offsets read from the font cannot wrap past the
	// bounds test. With Length 10, a read at 8 passes and one at 9 sets bBad. Since a bad read
	// yields 0 and carries on, callers have to look at bBad before they trust a result.
	uint16 U16(uint64 Offset)
	{
		if (Offset + 2 > Length)
		{
			bBad = true;
			return 0;
		}
		return uint16((Data[Offset] << 8) | Data[Offset + 1]);
	}
	uint32 U32(uint64 Offset)
	{
		if (Offset + 4 > Length)
		{
			bBad = true;
			return 0;
		}
		return (uint32(Data[Offset]) << 24) | (uint32(Data[Offset + 1]) << 16) | (uint32(Data[Offset + 2]) << 8) | uint32(Data[Offset + 3]);
	}
	uint8 U8(uint64 Offset)
	{
		if (Offset + 1 > Length)
		{
			bBad = true;
			return 0;
		}
		return Data[Offset];
	}
};

// A face table held for the length of one build.
struct FTableBlob
{
	hb_blob_t* Blob = nullptr;
	FTableReader Reader;

	FTableBlob(hb_face_t* Face, hb_tag_t Tag)
	{
		// The reference taken here is given back in the destructor. A face without the table
		// yields an empty blob, so Length 0 means absent, which the readers below accept as a
		// table without rules.
		Blob = hb_face_reference_table(Face, Tag);
		unsigned Length = 0;
		const char* Data = hb_blob_get_data(Blob, &Length);
		Reader.Data = reinterpret_cast<const uint8*>(Data);
		Reader.Length = Data ? Length : 0;
	}
	~FTableBlob() { hb_blob_destroy(Blob); }
	// A copy would release the same blob reference twice.
	FTableBlob(const FTableBlob&) = delete;
	FTableBlob& operator=(const FTableBlob&) = delete;
};

// Tells whether a class-based context rule names class 0. That class holds every glyph the class
// table does not list, so such a rule reacts to glyphs that cannot be gathered from the table. An
// unreadable table answers true as well, which makes the lookup unsupported.
bool HasClassZeroContextRule(FTableReader& R, uint64 Sub, bool bChained)
{
	// The chained form has three class table offsets ahead of the count where the plain form has
	// one, hence 10 instead of 6.
	const uint16 SetCount = R.U16(Sub + (bChained ? 10 : 6));
	const uint64 SetOffsets = Sub + (bChained ? 12 : 8);
	for (uint32 S = 0; S < SetCount && !R.bBad; ++S)
	{
		const uint16 SetOffset = R.U16(SetOffsets + 2 * S);
		if (SetOffset == 0)
		{
			// A zero offset means that no rule starts with this class.
			continue;
		}
		const uint64 Set = Sub + SetOffset;
		const uint16 RuleCount = R.U16(Set);
		for (uint32 Rule = 0; Rule < RuleCount && !R.bBad; ++Rule)
		{
			uint64 At = Set + R.U16(Set + 2 + 2 * Rule);
			auto Classes = [&R, &At](uint32 Count)
			{
				for (uint32 C = 0; C < Count; ++C)
				{
					// A read past the end also gives 0 and so ends here, which keeps a damaged
					// count from being walked to its end.
					if (R.U16(At + 2 * C) == 0)
					{
						return true;
					}
				}
				At += 2 * uint64(Count);
				return false;
			};
			if (bChained)
			{
				const uint16 Backtrack = R.U16(At);
				At += 2;
				if (Classes(Backtrack))
				{
					return true;
				}
				const uint16 Input = R.U16(At);
				At += 2;
				// The count includes the first glyph, whose class is not in the array. A count of
				// 0 has to be caught first, because Input - 1u would wrap to a huge number.
				if (Input == 0 || Classes(Input - 1u))
				{
					return true;
				}
				const uint16 Lookahead = R.U16(At);
				At += 2;
				if (Classes(Lookahead))
				{
					return true;
				}
			}
			else
			{
				const uint16 Input = R.U16(At);
				// The plain rule stores its lookup record count between the input count and the
				// classes, so both are stepped over.
				At += 4;
				if (Input == 0 || Classes(Input - 1u))
				{
					return true;
				}
			}
		}
	}
	return R.bBad;
}

// Tells whether a class-based pair lookup moves glyphs when the second one is in class 0, that is,
// unlisted. Only the first record of each row is read, since the second class 0 is column 0.
// Unreadable data answers true.
bool HasClassZeroPairValues(FTableReader& R, uint64 Sub)
{
	const uint16 Format1 = R.U16(Sub + 4);
	const uint16 Format2 = R.U16(Sub + 6);
	const uint16 Class1Count = R.U16(Sub + 12);
	const uint16 Class2Count = R.U16(Sub + 14);
	if (R.bBad)
	{
		return true;
	}
	// Each bit set in a value format stands for one 16-bit field. Format1 = 4 and Format2 = 0 give
	// one field, so a record of 2 bytes.
	const uint32 RecordSize = 2 * uint32(std::popcount(uint32(Format1)) + std::popcount(uint32(Format2)));
	if (RecordSize == 0 || Class2Count == 0)
	{
		return false;
	}
	for (uint32 C1 = 0; C1 < Class1Count; ++C1)
	{
		// Rows follow one another without gaps: with Class2Count 3 and RecordSize 2, row 2 starts
		// at Sub + 16 + 12.
		const uint64 Record = Sub + 16 + uint64(C1) * Class2Count * RecordSize;
		for (uint32 B = 0; B < RecordSize; ++B)
		{
			if (R.U8(Record + B) != 0)
			{
				return true;
			}
		}
		if (R.bBad)
		{
			return true;
		}
	}
	return false;
}

// A contextual lookup puts its glyphs into the context set. A plain substitution turns one glyph
// into others without looking at neighbours, so its inputs matter only if its outputs are context
// glyphs. One unsupported lookup makes BuildContextGlyphSet give up on the face.
struct FLookupClass
{
	bool bContextual = false;
	bool bPlainSubstitution = false;
	bool bUnsupported = false;
};

// Each lookup's kind, read from the table bytes. False when the table cannot be read.
bool ClassifyLayoutLookups(FTableReader& R, bool bGpos, TArray<FLookupClass>& Out)
{
	Out.Reset();
	if (R.Length == 0)
	{
		return true;
	}
	// The offset of the lookup list takes bytes 8 and 9, so a table of nine bytes or fewer cannot
	// hold it.
	if (R.Length <= 9)
	{
		return false;
	}
	const uint64 List = R.U16(8);
	const uint16 Count = R.U16(List);
	for (uint32 L = 0; L < Count && !R.bBad; ++L)
	{
		const uint64 Lookup = List + R.U16(List + 2 + 2 * L);
		const uint16 Type = R.U16(Lookup);
		const uint8 Flag = uint8(R.U16(Lookup + 2) & 0xFF);
		const uint16 SubCount = R.U16(Lookup + 4);
		// One element is added per lookup, in table order, because BuildContextGlyphSet hands the
		// index back to HarfBuzz as the lookup number.
		FLookupClass& Class = Out.AddDefaulted_GetRef();
		for (uint32 S = 0; S < SubCount && !R.bBad; ++S)
		{
			uint64 Sub = Lookup + R.U16(Lookup + 6 + 2 * S);
			uint16 RealType = Type;
			// An extension subtable, type 9 in GPOS and 7 in GSUB, only wraps another one: it
			// gives the real type and a 32-bit offset counted from its own start. Both are
			// resolved here so that the switches below see the real kind.
			if (Type == (bGpos ? 9 : 7))
			{
				RealType = R.U16(Sub + 2);
				Sub = Sub + R.U32(Sub + 4);
			}
			const uint16 Format = R.U16(Sub);
			if (!bGpos)
			{
				// Types 1 to 3 replace a single glyph whatever stands beside it. Ligatures (4) and
				// the context kinds (5, 6, 8) read neighbours. An unknown type is refused, since
				// nothing is known of what it reads.
				switch (RealType)
				{
				case 1:
				case 2:
				case 3:
					Class.bPlainSubstitution = true;
					break;
				case 4:
				case 8:
					Class.bContextual = true;
					break;
				case 5:
				case 6:
					Class.bContextual = true;
					// The |= keeps a refusal from an earlier subtable of the same lookup.
					Class.bUnsupported |= Format == 2 && HasClassZeroContextRule(R, Sub, RealType == 6);
					break;
				default:
					Class.bUnsupported = true;
					break;
				}
			}
			else
			{
				switch (RealType)
				{
				// A single adjustment moves a glyph by itself, so it adds nothing to the context
				// set.
				case 1:
					break;
				case 2:
					Class.bContextual = true;
					Class.bUnsupported |= Format == 2 && HasClassZeroPairValues(R, Sub);
					break;
				case 3:
				case 4:
				case 5:
				case 6:
					Class.bContextual = true;
					break;
				case 7:
				case 8:
					Class.bContextual = true;
					Class.bUnsupported |= Format == 2 && HasClassZeroContextRule(R, Sub, RealType == 8);
					break;
				default:
					Class.bUnsupported = true;
					break;
				}
			}
			// Skipping base glyphs lets a contextual lookup reach across what looks like a gap.
			const bool bAttachment = bGpos && (RealType == 4 || RealType == 5 || RealType == 6);
			// Flag bit 0x02 is the one that ignores base glyphs. Mark attachment lookups are
			// exempt from this refusal.
			if ((Flag & 0x02) && Class.bContextual && !bAttachment)
			{
				Class.bUnsupported = true;
			}
		}
	}
	return !R.bBad;
}

// Adds both glyphs of every kerning pair to Set. False means a table version, a subtable format or
// a damaged length that is not read here; Set may then be partly filled, and the caller leaves its
// result invalid.
bool AddKernTableGlyphs(FTableReader& R, hb_set_t* Set)
{
	if (R.Length == 0)
	{
		return true;
	}
	if (R.U16(0) != 0)
	{
		return false;
	}
	const uint16 Count = R.U16(2);
	uint64 At = 4;
	for (uint32 T = 0; T < Count && !R.bBad; ++T)
	{
		const uint16 Coverage = R.U16(At + 4);
		// The high byte of the coverage field is the subtable format, and 0 is the plain list of
		// pairs.
		if ((Coverage >> 8) != 0)
		{
			return false;
		}
		const uint16 Pairs = R.U16(At + 6);
		for (uint32 P = 0; P < Pairs && !R.bBad; ++P)
		{
			// The pairs start 14 bytes into the subtable and take 6 bytes each: left glyph, right
			// glyph, value. For P = 1 the glyphs are at At + 20 and At + 22.
			hb_set_add(Set, R.U16(At + 14 + 6 * uint64(P)));
			hb_set_add(Set, R.U16(At + 16 + 6 * uint64(P)));
		}
		At += 14 + 6 * uint64(Pairs);
	}
	return !R.bBad;
}

// Emoji skin tones, halfwidth voiced sound marks and the vowel and final Hangul jamo attach to
// what precedes them, but their Unicode categories are not marks, so IsMarkOrFormat misses them.
bool IsNeverWordStart(uint32 C)
{
	return (C >= 0x1F3FB && C <= 0x1F3FF) || C == 0xFF9E || C == 0xFF9F || (C >= 0x1160 && C <= 0x11FF) || (C >= 0xD7B0 && C <= 0xD7FF);
}

bool IsMarkOrFormat(hb_unicode_general_category_t Category)
{
	return Category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK || Category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
		Category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || Category == HB_UNICODE_GENERAL_CATEGORY_FORMAT;
}

bool IsRegionalIndicator(uint32 C)
{
	return C >= 0x1F1E6 && C <= 0x1F1FF;
}

bool IsCjkLikeScript(uint32 Script)
{
	return Script == HB_TAG('B', 'o', 'p', 'o') || Script == HB_TAG('H', 'a', 'n', 'i') || Script == HB_TAG('H', 'i', 'r', 'a') ||
		Script == HB_TAG('K', 'a', 'n', 'a') || Script == HB_TAG('Z', 'y', 'y', 'y');
}

bool IsSpaceCodePoint(int32 C)
{
	return C == 0x20 || C == 0xA0;
}

// The word-cutting rules of one run.
struct FWordCutter
{
	const FVessaShapeWordRun& Run;
	const FVessaContextGlyphSet& Set;
	hb_unicode_funcs_t* Unicode = hb_unicode_funcs_get_default();
	bool bCjkLike = false;

	FWordCutter(const FVessaShapeWordRun& InRun, const FVessaContextGlyphSet& InSet)
		: Run(InRun)
		, Set(InSet)
		, bCjkLike(IsCjkLikeScript(InRun.Key.Script))
	{
	}

	hb_unicode_general_category_t Category(uint32 C) const { return hb_unicode_general_category(Unicode, C); }
	// An index outside the run's code points gives 0, which lets the boundary test ask for the
	// code point before the first one.
	uint32 CodePointAt(int32 Index) const { return Index >= 0 && Index < Run.CodePointCount ? uint32(Run.CodePoints[Index]) : 0; }

	// Names a place where a cut may be considered; IsWordCacheBoundary still has to agree.
	bool IsWordSeparator(uint32 X) const
	{
		// Every block below starts at U+2600 or above: the common letter is answered here.
		if (X < 0x2600)
		{
			return X == 0x20 || X == 0xA0;
		}
		const bool bInBlocks = (X >= 0x2E80 && X <= 0x4DBF) || (X >= 0x4E00 && X <= 0x9FFF) || (X >= 0xF900 && X <= 0xFAFF) ||
			(X >= 0xFE30 && X <= 0xFE4F) || (X >= 0xFF00 && X <= 0xFFEF) || (X >= 0x20000 && X <= 0x3FFFF) || (X >= 0x2600 && X <= 0x27BF) ||
			(X >= 0x1F000 && X <= 0x1FAFF);
		if (!bInBlocks)
		{
			return false;
		}
		if (bCjkLike)
		{
			// In these scripts each character of the blocks is a candidate, because the text has
			// no spaces to cut at.
			return true;
		}
		// In other scripts letters, marks and formats inside the blocks stay within their word,
		// while punctuation and symbols separate: U+3001 does, U+4E00 does not.
		switch (Category(X))
		{
		case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
		case HB_UNICODE_GENERAL_CATEGORY_UNASSIGNED:
		case HB_UNICODE_GENERAL_CATEGORY_PRIVATE_USE:
		case HB_UNICODE_GENERAL_CATEGORY_SURROGATE:
		case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
		case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
		case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
		case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
		case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
		case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
		case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
		case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
			return false;
		default:
			return true;
		}
	}

	// A cluster of one code point is judged by that code point alone, and a run asks about the
	// same few again and again; the font lookups behind the answer are the costly part. The
	// slots live on the thread and answer only the cutter whose stamp they carry, so a run of a
	// few characters does not clear a whole table first.
	struct FAloneMemoSlot
	{
		uint64 Stamp = 0;
		uint32 CodePoint = 0;
		bool bAlone = false;
	};
	static constexpr int32 AloneMemoSlots = 64;
	static FAloneMemoSlot* AloneMemo()
	{
		static thread_local FAloneMemoSlot Slots[AloneMemoSlots];
		return Slots;
	}
	static uint64 NextStamp()
	{
		static thread_local uint64 Last = 0;
		return ++Last;
	}
	// The answers depend on the run's font and direction and on the set, so each cutter takes a
	// new stamp. Stamps start at 1, so a slot never written, with stamp 0, matches no cutter.
	const uint64 Stamp = NextStamp();
	FAloneMemoSlot* const Memo = AloneMemo();

	bool CanShapeWordAlone(int32 First, int32 End) const
	{
		// A longer cluster also depends on the code points after the first, which the memo does
		// not record.
		if (End - First != 1)
		{
			return CanShapeWordAloneUncached(First, End);
		}
		const uint32 X = CodePointAt(First);
		// The low six bits choose the slot, and a clash simply overwrites: U+0061 and U+0021 both
		// land in slot 33. That is why the code point is compared too.
		FAloneMemoSlot& Slot = Memo[X & uint32(AloneMemoSlots - 1)];
		if (Slot.Stamp != Stamp || Slot.CodePoint != X)
		{
			Slot.bAlone = CanShapeWordAloneUncached(First, End);
			Slot.CodePoint = X;
			Slot.Stamp = Stamp;
		}
		return Slot.bAlone;
	}

	// True when the glyphs next to this cluster cannot change how it is shaped. Any doubt answers
	// false, which costs a longer word but not a wrong glyph.
	bool CanShapeWordAloneUncached(int32 First, int32 End) const
	{
		const uint32 X = CodePointAt(First);
		const hb_unicode_general_category_t Cat = Category(X);
		if (IsNeverWordStart(X) || IsMarkOrFormat(Cat) || Cat == HB_UNICODE_GENERAL_CATEGORY_CONTROL ||
			Cat == HB_UNICODE_GENERAL_CATEGORY_UNASSIGNED)
		{
			return false;
		}
		hb_codepoint_t Glyph = 0;
		if (!hb_font_get_nominal_glyph(Run.HbFont, X, &Glyph))
		{
			return false;
		}
		hb_codepoint_t A = 0, B = 0;
		// HarfBuzz may shape a decomposable character from its parts, so the glyph tested below
		// need not be the one used: U+00E9 is refused. A lone character in a CJK run is exempt, so
		// U+304C, which also decomposes, can pass.
		if (!(End - First == 1 && bCjkLike) && hb_unicode_decompose(Unicode, X, &A, &B))
		{
			return false;
		}
		if (Set.IsContextGlyph(Glyph))
		{
			return false;
		}
		// The rest of the cluster can swap the first glyph for another, through a variation
		// selector or by composing with it, so those results count too.
		for (int32 I = First + 1; I < End; ++I)
		{
			const uint32 Y = CodePointAt(I);
			hb_codepoint_t Variant = 0;
			if (hb_font_get_variation_glyph(Run.HbFont, X, Y, &Variant) && Set.IsContextGlyph(Variant))
			{
				return false;
			}
			hb_codepoint_t Composed = 0;
			if (hb_unicode_compose(Unicode, X, Y, &Composed))
			{
				return false;
			}
		}
		if (!Run.bRtl)
		{
			return true;
		}
		// In right-to-left text HarfBuzz replaces a character such as a parenthesis by its mirror
		// image if the font has one, so that glyph has to be free of context as well. Without one
		// the glyph already tested is used.
		const hb_codepoint_t Mirror = hb_unicode_mirroring(Unicode, X);
		hb_codepoint_t MirrorGlyph = 0;
		if (Mirror == X || !hb_font_get_nominal_glyph(Run.HbFont, Mirror, &MirrorGlyph))
		{
			return true;
		}
		return !Set.IsContextGlyph(MirrorGlyph);
	}

	// Asked only where the cluster at P or the one at C separates words; within a word neither
	// does, and the cutter knows that from one test a cluster.
	bool IsWordCacheBoundary(int32 P, int32 C) const
	{
		const int32 CFirst = Run.CharToCodePoint[C];
		const int32 PFirst = Run.CharToCodePoint[P];
		const uint32 D = CodePointAt(CFirst);
		const uint32 Before = CodePointAt(CFirst - 1);
		const hb_unicode_general_category_t DCategory = Category(D);
		// Refused here are joiner sequences, pairs of regional indicators, fractions around U+2044
		// and neighbouring digits. Two fullwidth digits in a CJK run therefore stay in one word,
		// although each of them is a separator.
		if (IsNeverWordStart(D) || IsMarkOrFormat(DCategory) || Before == 0x200D || (IsRegionalIndicator(D) && IsRegionalIndicator(Before)) ||
			D == 0x2044 || Before == 0x2044 ||
			(DCategory == HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER && Category(Before) == HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER))
		{
			return false;
		}
		// Finds the end of the cluster at C. Next may reach EndChar, so CharToCodePoint needs a
		// valid entry there as well.
		int32 Next = C + 1;
		while (Next < Run.EndChar && !(*Run.Chars)[Next].bSegmentStart)
		{
			++Next;
		}
		if (CanShapeWordAlone(CFirst, Run.CharToCodePoint[Next]))
		{
			return true;
		}
		// The earlier cluster is accepted only with a single code point; in a longer one the glyph
		// beside the cut may come from a later code point.
		return CFirst - PFirst == 1 && CanShapeWordAlone(PFirst, CFirst);
	}

	// Appends words that cover the run without gaps, in text order. If the space glyph is not a
	// context glyph, "ab cd" becomes "ab", " " and "cd": one cut before the space and one after
	// it. With an invalid set no cut is tried and the run stays one word.
	void Split(TArray<FVessaShapeWord, TInlineAllocator<32>>& Words) const
	{
		int32 WordStart = Run.FirstChar;
		if (Set.bValid)
		{
			const FVessaShapeChar* Chars = Run.Chars->GetData();
			const int32* CharToCodePoint = Run.CharToCodePoint;
			int32 Previous = Run.FirstChar;
			// Each cluster's separator test serves twice: for the cluster, then for the one after.
			bool bPreviousSeparates = IsWordSeparator(CodePointAt(CharToCodePoint[Previous]));
			for (int32 C = Run.FirstChar + 1; C < Run.EndChar; ++C)
			{
				if (!Chars[C].bSegmentStart)
				{
					continue;
				}
				const bool bSeparates = IsWordSeparator(CodePointAt(CharToCodePoint[C]));
				if ((bSeparates || bPreviousSeparates) && IsWordCacheBoundary(Previous, C))
				{
					Words.Add(FVessaShapeWord{WordStart, C, CharToCodePoint[WordStart]});
					WordStart = C;
				}
				Previous = C;
				bPreviousSeparates = bSeparates;
			}
		}
		// The remainder is added unconditionally, so there is at least one word.
		Words.Add(FVessaShapeWord{WordStart, Run.EndChar, Run.CharToCodePoint[WordStart]});
	}
};

// Fills only the part of the key that differs by word; face, size, script and the rest stay as
// copied from the run. Context is up to five code points on each side, stopping at a space. If a
// two-character text is cut in the middle, both words hold the same two code points, but
// LeadingContext is 0 for the first and 1 for the second, which keeps their keys apart.
void FillWordKey(const FVessaShapeWordRun& Run, const FVessaShapeWord& Word, FVessaShapeWordKey& Key)
{
	const int32 First = Word.FirstCodePoint;
	const int32 End = Run.CharToCodePoint[Word.EndChar];
	Key.CodePoints.Reset();
	// A word of spaces alone takes no context, so one entry serves it wherever it stands. An empty
	// word counts as such too.
	bool bOnlySpaces = true;
	for (int32 I = First; I < End && bOnlySpaces; ++I)
	{
		bOnlySpaces = IsSpaceCodePoint(Run.CodePoints[I]);
	}
	int32 Leading = 0;
	int32 Trailing = 0;
	if (Key.bNeedsContext && !bOnlySpaces)
	{
		while (Leading < 5 && First - Leading - 1 >= 0 && !IsSpaceCodePoint(Run.CodePoints[First - Leading - 1]))
		{
			++Leading;
		}
		while (Trailing < 5 && End + Trailing < Run.CodePointCount && !IsSpaceCodePoint(Run.CodePoints[End + Trailing]))
		{
			++Trailing;
		}
	}
	Key.CodePoints.Append(Run.CodePoints + First - Leading, End - First + Leading + Trailing);
	Key.LeadingContext = Leading;
	Key.WordLength = End - First;
}
} // namespace

FVessaShapeCache& FVessaShapeCache::Get()
{
	static FVessaShapeCache Cache;
	return Cache;
}

void FVessaShapeCache::TakePendingFlush()
{
	// The plain load keeps the usual case, with nothing pending, cheap; the exchange then takes
	// the request once. While Busy is above 0 the request stays in the flag for a later call.
	if (Busy == 0 && GShapeCachePendingFlush.load(std::memory_order_acquire) && GShapeCachePendingFlush.exchange(0))
	{
		ClearWords();
	}
}

void FVessaShapeCache::ClearWords()
{
	for (FEntry* Entry = Oldest; Entry;)
	{
		// The link has to be read before the entry holding it is deleted.
		FEntry* Next = Entry->Newer;
		delete Entry;
		Entry = Next;
	}
	Oldest = nullptr;
	Newest = nullptr;
	EntryCount = 0;
	Slots.Empty();
	// Lets lookups skip hashing while the cache is empty, and makes the next AddWord work out
	// MaxEntries again.
	bWordsExist = false;
	BytesUsed = 0;
	// A paragraph kept whole holds what its words held.
	VessaUI::ForgetShapedParagraphs();
}

// Probes from the hash's home slot to the first empty one. The loop has no other end, so the table
// must keep an empty slot; InsertSlot sees to that by staying at most half full. The match is by
// hash alone, and the caller compares keys.
FVessaShapeCache::FSlot* FVessaShapeCache::FindSlot(uint64 Hash)
{
	if (Slots.Num() == 0)
	{
		return nullptr;
	}
	const uint64 Mask = uint64(Slots.Num() - 1);
	FSlot* Data = Slots.GetData();
	for (uint64 I = Hash & Mask;; I = (I + 1) & Mask)
	{
		FSlot& Slot = Data[I];
		if (!Slot.Entry)
		{
			return nullptr;
		}
		if (Slot.Hash == Hash)
		{
			return &Slot;
		}
	}
}

// Must run before EntryCount is raised for the new entry, since the room test adds one itself.
// With 64 slots the 32nd entry still fits; the 33rd asks for 66 and the table grows to 128.
void FVessaShapeCache::InsertSlot(uint64 Hash, FEntry* Entry)
{
	if (2 * (EntryCount + 1) > Slots.Num())
	{
		TArray<FSlot> Old = std::move(Slots);
		const int32 Capacity = FMath::Max(64, int32(std::bit_ceil(uint32(2 * (EntryCount + 1)))));
		Slots.Reset();
		Slots.SetNumZeroed(Capacity);
		const uint64 Mask = uint64(Capacity - 1);
		for (const FSlot& Moved : Old)
		{
			if (Moved.Entry)
			{
				uint64 I = Moved.Hash & Mask;
				while (Slots[int32(I)].Entry)
				{
					I = (I + 1) & Mask;
				}
				Slots[int32(I)] = Moved;
			}
		}
	}
	const uint64 Mask = uint64(Slots.Num() - 1);
	FSlot* Data = Slots.GetData();
	uint64 I = Hash & Mask;
	// An equal hash would have its entry pointer overwritten without being freed, so AddWord
	// removes such an entry beforehand.
	while (Data[I].Entry && Data[I].Hash != Hash)
	{
		I = (I + 1) & Mask;
	}
	Data[I].Hash = Hash;
	Data[I].Entry = Entry;
}

void FVessaShapeCache::EraseSlot(FSlot* Slot)
{
	// Later members of the probe chain move back into the hole, so that no lookup stops early.
	const uint64 Mask = uint64(Slots.Num() - 1);
	FSlot* Data = Slots.GetData();
	uint64 Hole = uint64(Slot - Data);
	// With the hole at 5, a member at 6 whose home is 6 stays, while one at 7 whose home is 5
	// moves to 5 and leaves the hole at 7.
	for (uint64 I = (Hole + 1) & Mask; Data[I].Entry; I = (I + 1) & Mask)
	{
		const uint64 Home = Data[I].Hash & Mask;
		// The member may fill the hole when its home does not lie in (Hole, I].
		const bool bHomeAfterHole = Hole <= I ? (Home > Hole && Home <= I) : (Home > Hole || Home <= I);
		if (!bHomeAfterHole)
		{
			Data[Hole] = Data[I];
			Hole = I;
		}
	}
	Data[Hole] = FSlot();
}

// The entry must be in the list. At either end, Oldest or Newest is updated in place of the
// missing neighbour.
void FVessaShapeCache::Unlink(FEntry* Entry)
{
	(Entry->Older ? Entry->Older->Newer : Oldest) = Entry->Newer;
	(Entry->Newer ? Entry->Newer->Older : Newest) = Entry->Older;
	Entry->Older = nullptr;
	Entry->Newer = nullptr;
}

void FVessaShapeCache::LinkNewest(FEntry* Entry)
{
	Entry->Older = Newest;
	Entry->Newer = nullptr;
	(Newest ? Newest->Newer : Oldest) = Entry;
	Newest = Entry;
}

// Leaves the slot table alone, so the entry's slot has to be erased first; otherwise it would
// point at freed memory.
void FVessaShapeCache::DestroyEntry(FEntry* Entry)
{
	Unlink(Entry);
	BytesUsed -= Entry->Bytes;
	--EntryCount;
	delete Entry;
}

int32 FVessaShapeCache::NumContextSets() const
{
	return int32(ContextSetMap().size());
}

void FVessaShapeCache::ClearContextSets()
{
	ContextSetMap().clear();
	VessaUI::ForgetShapedParagraphs();
}

// The set is built on the first request for a face key and then reused. An invalid set is stored
// as well, so a font that cannot be handled is not read again for each run.
const FVessaContextGlyphSet& FVessaShapeCache::GetContextGlyphSet(const FVessaShapeFaceKey& FaceKey, hb_font_t* HbFont)
{
	auto& Map = ContextSetMap();
	auto Found = Map.find(FaceKey);
	if (Found != Map.end())
	{
		return *Found->second;
	}
	if (int32(Map.size()) >= MaxContextSets)
	{
		Map.clear();
	}
	auto Inserted = Map.emplace(FaceKey, std::make_unique<FVessaContextGlyphSet>(VessaUI::BuildContextGlyphSet(HbFont)));
	return *Inserted.first->second;
}

// Copies the glyphs out, so the result outlasts the entry, unlike the pointer from FindWordGlyphs.
bool FVessaShapeCache::FindWord(const FVessaShapeWordKey& Key, TArray<FVessaShapeRawGlyph>& Out)
{
	const TArray<FVessaShapeRawGlyph>* Found = FindWordGlyphs(Key);
	if (Found)
	{
		Out.Append(*Found);
	}
	return Found != nullptr;
}

// The pointer returned leads into the cache entry and lasts until that entry is evicted, replaced
// or cleared. Null means a miss. Inside ShapeWords Busy is already raised, so the pending flush is
// not taken here and earlier pointers stay good.
const TArray<FVessaShapeRawGlyph>* FVessaShapeCache::FindWordGlyphs(const FVessaShapeWordKey& Key)
{
	TakePendingFlush();
	++Busy;
	FVessaShapeStatistics& Stats = VessaUI::GetShapeStatistics();
	FWordLookupTally* Tally = GWordLookupTally;
	if (Tally)
	{
		++Tally->Lookups;
	}
	else
	{
		Stats.WordLookups.fetch_add(1, std::memory_order_relaxed);
	}
	const TArray<FVessaShapeRawGlyph>* Found = nullptr;
	if (bWordsExist)
	{
		if (FSlot* Slot = FindSlot(VessaUI::HashWordKey(Key)))
		{
			// A hash met counts as a use, whether or not the key is the same.
			FEntry* Entry = Slot->Entry;
			if (Entry != Newest)
			{
				Unlink(Entry);
				LinkNewest(Entry);
			}
			// Equal hashes with different keys are a miss; AddWord then puts the new word in the
			// old one's place.
			if (SameKey(Entry->Key, Key))
			{
				if (Tally)
				{
					++Tally->Hits;
				}
				else
				{
					Stats.WordHits.fetch_add(1, std::memory_order_relaxed);
				}
				Found = &Entry->Glyphs;
			}
		}
	}
	--Busy;
	return Found;
}

void FVessaShapeCache::EvictLeastRecent()
{
	FEntry* Entry = Oldest;
	// The slot is found through the entry's hash, so this comes before the entry is deleted. The
	// list must not be empty.
	EraseSlot(FindSlot(Entry->Hash));
	DestroyEntry(Entry);
	VessaUI::GetShapeStatistics().WordsEvicted.fetch_add(1, std::memory_order_relaxed);
}

// Glyphs must not point into the cache, because entries may be destroyed before they are copied.
void FVessaShapeCache::AddWord(const FVessaShapeWordKey& Key, const FVessaShapeRawGlyph* Glyphs, int32 GlyphCount)
{
	TakePendingFlush();
	++Busy;
	// A negative setting counts as 0, and with 0 nothing is stored.
	const int64 Budget = int64(FMath::Max(GVessaGUITextShapeCacheKB.Get(), 0)) * 1024;
	// A changed budget is noticed at the next store and empties the cache, so the entry limit is
	// worked out for the new size.
	if (Budget != BudgetBytes)
	{
		ClearWords();
		BudgetBytes = Budget;
	}
	if (Budget > 0)
	{
		if (!bWordsExist)
		{
			if (!bTrimHandlerRegistered)
			{
				FCoreDelegates::GetMemoryTrimDelegate().AddStatic(&VessaUI::OnShapeCacheMemoryTrim);
				bTrimHandlerRegistered = true;
			}
			bWordsExist = true;
			// A budget of 1024 KB gives 1048576 / 256 = 4096 entries.
			MaxEntries = int32(FMath::Clamp<int64>(Budget / 256, 16, 1048576));
		}
		const uint64 Hash = VessaUI::HashWordKey(Key);
		if (FSlot* Same = FindSlot(Hash))
		{
			FEntry* Replaced = Same->Entry;
			EraseSlot(Same);
			DestroyEntry(Replaced);
		}
		if (EntryCount >= MaxEntries)
		{
			EvictLeastRecent();
		}
		FEntry* Entry = new FEntry;
		Entry->Hash = Hash;
		Entry->Key = Key;
		Entry->Glyphs.Append(Glyphs, GlyphCount);
		// An estimate from the counts, not a measured size: three code points and three glyphs
		// count as 136 + 12 + 60 = 208 bytes. It is stored so that DestroyEntry subtracts the same
		// amount.
		Entry->Bytes = 136 + 4 * int64(Key.CodePoints.Num()) + 20 * int64(GlyphCount);
		BytesUsed += Entry->Bytes;
		LinkNewest(Entry);
		InsertSlot(Hash, Entry);
		++EntryCount;
		// A word larger than the whole budget ends up evicting itself. With 1024 bytes, fifty code
		// points and fifty glyphs count as 1336, so a caller cannot rely on finding what it has
		// just added.
		while (BytesUsed > Budget && Oldest)
		{
			EvictLeastRecent();
		}
	}
	--Busy;
}

namespace VessaUI
{
uint32 HashFaceKey(const FVessaShapeFaceKey& Key)
{
	return FaceKeyHash(Key);
}

uint64 HashWordKey(const FVessaShapeWordKey& Key)
{
	// The key's fields are folded into the seed and only its code points are hashed, straight
	// from the key: every word of a paragraph is hashed, and most are a few code points long.
	auto Fold = [](uint64 H, uint64 V)
	{
		H ^= V + 0x9E3779B97F4A7C15ull + (H << 6) + (H >> 2);
		return H * 0xBF58476D1CE4E5B9ull;
	};
	// The hash only has to spread keys well; two keys that clash cost a miss, since SameKey
	// compares the fields themselves.
	uint64 Seed = (uint64(FaceKeyHash(Key.FaceKey)) << 32) | uint32(Key.FaceKey.Revision);
	Seed = Fold(Seed, (uint64(std::bit_cast<uint32>(Key.PixelSize)) << 32) | Key.Script);
	Seed = Fold(Seed, Key.Language);
	Seed = Fold(Seed, (uint64((uint32(Key.LeadingContext) << 8) | Key.Flags) << 32) | uint32(Key.WordLength));
	return XXH3_64bits_withSeed(Key.CodePoints.GetData(), size_t(Key.CodePoints.Num()) * sizeof(int32), Seed);
}

// Collects the glyphs whose shaping may depend on a neighbour. bValid is set only at the end, so
// every early return gives a set with which Split does not cut.
FVessaContextGlyphSet BuildContextGlyphSet(hb_font_t* HbFont)
{
	FVessaContextGlyphSet Out;
	if (!HbFont)
	{
		return Out;
	}
	hb_face_t* Face = hb_font_get_face(HbFont);
	// Apple layout tables change glyphs by rules this reading does not follow.
	for (const hb_tag_t Tag : {HB_TAG('m', 'o', 'r', 'x'), HB_TAG('m', 'o', 'r', 't'), HB_TAG('k', 'e', 'r', 'x')})
	{
		hb_blob_t* Blob = hb_face_reference_table(Face, Tag);
		// The length is read before the blob is released.
		const unsigned Length = hb_blob_get_length(Blob);
		hb_blob_destroy(Blob);
		if (Length > 0)
		{
			return Out;
		}
	}
	hb_codepoint_t Space = 0;
	if (!hb_font_get_nominal_glyph(HbFont, 0x20, &Space))
	{
		return Out;
	}
	for (unsigned Start = 0;;)
	{
		hb_tag_t Tags[32];
		unsigned Count = 32;
		// Tags come in pages: Count goes in as the room and comes back as the number written,
		// while Total is the full number. Seventy features take rounds of 32, 32 and 6.
		const unsigned Total = hb_ot_layout_table_get_feature_tags(Face, HB_OT_TAG_GSUB, Start, &Count, Tags);
		for (unsigned I = 0; I < Count; ++I)
		{
			// This feature stretches a glyph to fit the letters around it, which a set of glyph
			// numbers cannot describe.
			if (Tags[I] == HB_TAG('s', 't', 'c', 'h'))
			{
				return Out;
			}
		}
		Start += Count;
		if (Count == 0 || Start >= Total)
		{
			break;
		}
	}
	FTableBlob Gsub(Face, HB_OT_TAG_GSUB);
	FTableBlob Gpos(Face, HB_OT_TAG_GPOS);
	TArray<FLookupClass> GsubLookups;
	TArray<FLookupClass> GposLookups;
	if (!ClassifyLayoutLookups(Gsub.Reader, false, GsubLookups) || !ClassifyLayoutLookups(Gpos.Reader, true, GposLookups))
	{
		return Out;
	}
	for (const TArray<FLookupClass>* Lookups : {&GsubLookups, &GposLookups})
	{
		for (const FLookupClass& Class : *Lookups)
		{
			if (Class.bUnsupported)
			{
				return Out;
			}
		}
	}

	// These sets are released by hand at the end, so there must be no return in between; a failed
	// kern read therefore skips the block below through a flag.
	hb_set_t* Context = hb_set_create();
	hb_set_t* Input = hb_set_create();
	hb_set_t* Output = hb_set_create();
	struct FSubstitution
	{
		TArray<uint32> Inputs;
		TArray<uint32> Outputs;
		bool bDone = false;
	};
	TArray<FSubstitution> Substitutions;
	auto ToList = [](hb_set_t* Set, TArray<uint32>& List)
	{
		hb_codepoint_t G = HB_SET_VALUE_INVALID;
		while (hb_set_next(Set, &G))
		{
			List.Add(G);
		}
	};
	for (int32 Pass = 0; Pass < 2; ++Pass)
	{
		const hb_tag_t Table = Pass == 0 ? HB_OT_TAG_GSUB : HB_OT_TAG_GPOS;
		const TArray<FLookupClass>& Lookups = Pass == 0 ? GsubLookups : GposLookups;
		for (int32 L = 0; L < Lookups.Num(); ++L)
		{
			if (Lookups[L].bContextual)
			{
				// Glyphs before, within and after the matched sequence all count as context. The
				// outputs are not asked for.
				hb_ot_layout_lookup_collect_glyphs(Face, Table, unsigned(L), Context, Context, Context, nullptr);
			}
			if (Lookups[L].bPlainSubstitution)
			{
				// The two sets are reused for each lookup, so the previous glyphs have to go
				// first.
				hb_set_clear(Input);
				hb_set_clear(Output);
				hb_ot_layout_lookup_collect_glyphs(Face, Table, unsigned(L), nullptr, Input, nullptr, Output);
				FSubstitution& Sub = Substitutions.AddDefaulted_GetRef();
				ToList(Input, Sub.Inputs);
				ToList(Output, Sub.Outputs);
			}
		}
	}
	FTableBlob Kern(Face, HB_TAG('k', 'e', 'r', 'n'));
	const bool bKernRead = AddKernTableGlyphs(Kern.Reader, Context);
	if (bKernRead)
	{
		hb_ot_layout_get_glyphs_in_class(Face, HB_OT_LAYOUT_GLYPH_CLASS_LIGATURE, Context);
		hb_ot_layout_get_glyphs_in_class(Face, HB_OT_LAYOUT_GLYPH_CLASS_MARK, Context);
		// A glyph a substitution can make that context lookups read makes its inputs context too.
		for (bool bAdded = true; bAdded;)
		{
			bAdded = false;
			// Sweeps repeat because one substitution can feed another. With glyph 9 in the
			// context, "3 to 5" listed before "5 to 9" adds nothing in the first sweep, which adds
			// 5; the second adds 3, and the third finds nothing and ends the loop. bDone lets each
			// substitution count once, so the loop is bounded.
			for (FSubstitution& Sub : Substitutions)
			{
				if (Sub.bDone)
				{
					continue;
				}
				bool bFeeds = false;
				for (const uint32 G : Sub.Outputs)
				{
					if (hb_set_has(Context, G))
					{
						bFeeds = true;
						break;
					}
				}
				if (bFeeds)
				{
					for (const uint32 G : Sub.Inputs)
					{
						hb_set_add(Context, G);
					}
					Sub.bDone = true;
					bAdded = true;
				}
			}
		}
		const uint32 GlyphCount = hb_face_get_glyph_count(Face);
		Out.Bits.Init(false, int32(GlyphCount));
		hb_codepoint_t G = HB_SET_VALUE_INVALID;
		while (hb_set_next(Context, &G))
		{
			// Font data may name glyphs beyond the face's count, and those have no bit.
			if (G < GlyphCount)
			{
				Out.Bits[int32(G)] = true;
			}
		}
		Out.bValid = 1;
	}
	hb_set_destroy(Context);
	hb_set_destroy(Input);
	hb_set_destroy(Output);
	return Out;
}

// On return each word points at its glyphs, either in the cache if the whole run was found or in
// OutRaw otherwise. ShapeBlock must give clusters counted from FirstCodePoint; in words that were
// split apart they count from the word's own start. A negative FirstGlyph marks a word that still
// has to be shaped.
void ShapeWords(const FVessaShapeWordRun& Run, const FVessaContextGlyphSet& Set, TArray<FVessaShapeRawGlyph>& OutRaw,
	TArray<FVessaShapeWord, TInlineAllocator<32>>& OutWords,
	TFunctionRef<void(int32 FirstCodePoint, int32 EndCodePoint, TArray<FVessaShapeRawGlyph>& Out)> ShapeBlock)
{
	OutRaw.Reset();
	OutWords.Reset();
	FWordCutter(Run, Set).Split(OutWords);
	FVessaShapeCache& Cache = FVessaShapeCache::Get();
	FVessaShapeWordKey Key = Run.Key;
	FWordLookupTally Tally;
	GWordLookupTally = &Tally;
	// The found words point into cache entries until they are copied out below, so an emptying
	// asked for meanwhile (from any thread) must wait: it is taken here, between runs, and the
	// cache stays busy until the run's glyphs are safe.
	Cache.TakePendingFlush();
	++Cache.Busy;
	bool bAllFound = true;
	int32 FoundGlyphs = 0;
	for (FVessaShapeWord& Word : OutWords)
	{
		FillWordKey(Run, Word, Key);
		if (const TArray<FVessaShapeRawGlyph>* Found = Cache.FindWordGlyphs(Key))
		{
			Word.Glyphs = Found->GetData();
			// This is the index the word will have in OutRaw, as the copy below appends in the
			// same order: found words of three and two glyphs get 0 and 3.
			Word.FirstGlyph = FoundGlyphs;
			Word.GlyphCount = Found->Num();
			FoundGlyphs += Found->Num();
		}
		else
		{
			bAllFound = false;
		}
	}
	// The tally is a local, so the global pointer must be cleared before any return.
	GWordLookupTally = nullptr;
	FVessaShapeStatistics& Stats = VessaUI::GetShapeStatistics();
	Stats.WordLookups.fetch_add(Tally.Lookups, std::memory_order_relaxed);
	Stats.WordHits.fetch_add(Tally.Hits, std::memory_order_relaxed);
	// A run found whole is read from the cache where it lies. Otherwise the found glyphs are
	// copied out first: storing the shaped words may evict the entries they lie in.
	// The caller reads them before it next touches the cache.
	if (bAllFound)
	{
		--Cache.Busy;
		return;
	}
	OutRaw.Reserve(FoundGlyphs);
	for (FVessaShapeWord& Word : OutWords)
	{
		if (Word.FirstGlyph >= 0)
		{
			OutRaw.Append(Word.Glyphs, Word.GlyphCount);
		}
	}
	// The found glyphs now lie in OutRaw, so from here AddWord may evict entries or take a pending
	// flush.
	--Cache.Busy;
	TArray<FVessaShapeRawGlyph> Block;
	TArray<int32, TInlineAllocator<32>> FirstOf;
	TArray<int32, TInlineAllocator<32>> CountOf;
	for (int32 W = 0; W < OutWords.Num();)
	{
		if (OutWords[W].FirstGlyph >= 0)
		{
			++W;
			continue;
		}
		int32 Last = W;
		// Neighbouring missing words are shaped in one call: if words 1 and 2 are missing between
		// found ones, they form one block.
		while (Last + 1 < OutWords.Num() && OutWords[Last + 1].FirstGlyph < 0)
		{
			++Last;
		}
		const int32 BlockFirst = OutWords[W].FirstCodePoint;
		const int32 BlockEnd = Run.CharToCodePoint[OutWords[Last].EndChar];
		Block.Reset();
		ShapeBlock(BlockFirst, BlockEnd, Block);

		// Split the block's glyphs by word, in the order HarfBuzz gave them.
		const int32 N = Last - W + 1;
		FirstOf.Init(-1, N);
		CountOf.Init(0, N);
		bool bSplit = true;
		// HarfBuzz gives right-to-left glyphs in visual order, so the last word's glyphs come
		// first and the search runs from there downwards.
		int32 Current = Run.bRtl ? N - 1 : 0;
		const int32 Step = Run.bRtl ? -1 : 1;
		for (int32 G = 0; G < Block.Num() && bSplit; ++G)
		{
			const int32 CodePoint = BlockFirst + Block[G].Cluster;
			int32 K = Current;
			// The search only moves forward. A glyph of a word already passed runs off the end and
			// fails the split, so the glyphs of each word are one unbroken range, as FirstOf and
			// CountOf require.
			while (K >= 0 && K < N)
			{
				const FVessaShapeWord& Word = OutWords[W + K];
				if (CodePoint >= Word.FirstCodePoint && CodePoint < Run.CharToCodePoint[Word.EndChar])
				{
					break;
				}
				K += Step;
			}
			if (K < 0 || K >= N)
			{
				bSplit = false;
				break;
			}
			Current = K;
			if (FirstOf[K] < 0)
			{
				FirstOf[K] = G;
			}
			++CountOf[K];
		}
		for (int32 K = 0; K < N && bSplit; ++K)
		{
			// A word without a glyph shares a cluster with a neighbour, so the two cannot be told
			// apart and the split fails.
			bSplit = CountOf[K] > 0;
		}
		if (bSplit)
		{
			for (int32 K = 0; K < N; ++K)
			{
				FVessaShapeWord& Word = OutWords[W + K];
				Word.FirstGlyph = OutRaw.Num();
				Word.GlyphCount = CountOf[K];
				for (int32 G = FirstOf[K]; G < FirstOf[K] + CountOf[K]; ++G)
				{
					FVessaShapeRawGlyph Glyph = Block[G];
					// Clusters are made relative to the word so that the entry fits wherever the
					// word recurs. With BlockFirst 10, a word at 13 and cluster 4, the result is
					// 1.
					Glyph.Cluster = BlockFirst + Glyph.Cluster - Word.FirstCodePoint;
					OutRaw.Add(Glyph);
				}
				// Key still holds some other word, so it is filled again before the store.
				FillWordKey(Run, Word, Key);
				Cache.AddWord(Key, OutRaw.GetData() + Word.FirstGlyph, Word.GlyphCount);
			}
		}
		else
		{
			// A block that cannot be split goes whole to its first word and is not cached. Its
			// clusters need no change, since they already count from that word's start; the
			// following words get no glyphs and a WordsInBlock of 0.
			FVessaShapeWord& Head = OutWords[W];
			Head.FirstGlyph = OutRaw.Num();
			Head.GlyphCount = Block.Num();
			Head.WordsInBlock = N;
			OutRaw.Append(Block);
			for (int32 K = 1; K < N; ++K)
			{
				FVessaShapeWord& Word = OutWords[W + K];
				Word.FirstGlyph = OutRaw.Num();
				Word.GlyphCount = 0;
				Word.WordsInBlock = 0;
			}
		}
		W = Last + 1;
	}
	for (FVessaShapeWord& Word : OutWords)
	{
		// Done last, because each append may move OutRaw's memory. Words found earlier are also
		// turned from the cache to their copies here.
		Word.Glyphs = OutRaw.GetData() + Word.FirstGlyph;
	}
}

void FlushShapeCache()
{
	FVessaShapeCache& Cache = FVessaShapeCache::Get();
	// The thread is tested first, so Busy is read on the game thread alone.
	if (IsInGameThread() && Cache.Busy < 1)
	{
		Cache.ClearWords();
		Cache.ClearContextSets();
	}
	else
	{
		GShapeCachePendingFlush.store(1, std::memory_order_release);
	}
}

// AddWord registers this with the memory trim delegate when the first word is stored. The context
// sets are kept, so the next run need not read the font's layout tables again.
void OnShapeCacheMemoryTrim()
{
	FVessaShapeCache& Cache = FVessaShapeCache::Get();
	if (IsInGameThread() && Cache.Busy == 0)
	{
		Cache.ClearWords();
	}
	else
	{
		// Pairs with the acquiring load in TakePendingFlush.
		GShapeCachePendingFlush.store(1, std::memory_order_release);
	}
}
} // namespace VessaUI
