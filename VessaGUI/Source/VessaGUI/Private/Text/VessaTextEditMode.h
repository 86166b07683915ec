#pragma once
// The steps of a layout in edit mode, when the incremental parse spliced an edit into what the
// text's last layout kept: the markup test of the parse, the reshaping of the edited paragraph in
// a window, and the glyph-metrics cache the kept state carries between edits.
#include "CoreMinimal.h"
#include "Containers/BitArray.h"
#include "Text/VessaTextLayoutContext.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace VessaTextEdit
{
// Whether an edit between the common start and end lies clear of every tag and entity.
bool CheckMarkupSafety(const FVessaTextLayoutContext& Context, int32 Prefix, int32 OldEnd, int32 NewEnd, int32 ReadStart, int32 ReadEnd);
// Replaces OldCount items at First by NewCount default items, moving the tail once (a rotation
// would swap every item after the window).
template <typename T>
void ResizeWindow(TArray<T>& Array, int32 First, int32 OldCount, int32 NewCount)
{
	const int32 Num = Array.Num();
	const int32 Tail = First + OldCount;
	if (NewCount < OldCount)
	{
		Array.RemoveAt(First + NewCount, OldCount - NewCount);
	}
	else if (NewCount > OldCount)
	{
		const int32 Delta = NewCount - OldCount;
		Array.SetNum(Num + Delta);
		T* Data = Array.GetData();
		std::move_backward(Data + Tail, Data + Num, Data + Num + Delta);
		for (int32 I = Tail; I < Tail + Delta; ++I)
		{
			Data[I] = T();
		}
	}
}
// Moves items [From, To) by Delta places and hands each moved block to Fix(NewFirst, NewEnd) right
// after it moved: a tail that is also renumbered comes through the cache once, as block moves
// (a record's own assignment compiles to a slow string move per record). Blocks go from the end
// when the items move up, so every block moves before what it lands on is overwritten.
template <typename T, typename FixType>
void MoveRangeFixing(T* Data, int32 From, int32 To, int32 Delta, const FixType& Fix)
{
	static_assert(std::is_trivially_copyable_v<T>, "moved as bytes");
	constexpr int32 Block = sizeof(T) >= 8192 ? 1 : int32(8192 / sizeof(T));
	if (Delta > 0)
	{
		for (int32 End = To; End > From;)
		{
			const int32 Start = FMath::Max(From, End - Block);
			std::memmove(static_cast<void*>(Data + Start + Delta), Data + Start, size_t(End - Start) * sizeof(T));
			Fix(Start + Delta, End + Delta);
			End = Start;
		}
		return;
	}
	for (int32 Start = From; Start < To;)
	{
		const int32 End = FMath::Min(To, Start + Block);
		if (Delta != 0)
		{
			std::memmove(static_cast<void*>(Data + Start + Delta), Data + Start, size_t(End - Start) * sizeof(T));
		}
		Fix(Start + Delta, End + Delta);
		Start = End;
	}
}
// ResizeWindow that also hands the moved tail to Fix(NewFirst, NewEnd) block by block as it lands.
template <typename T, typename FixType>
void ResizeWindowFixingTail(TArray<T>& Array, int32 First, int32 OldCount, int32 NewCount, const FixType& Fix)
{
	const int32 Num = Array.Num();
	const int32 Tail = First + OldCount;
	const int32 Delta = NewCount - OldCount;
	if (Delta > 0)
	{
		Array.SetNum(Num + Delta);
	}
	T* const Data = Array.GetData();
	MoveRangeFixing(Data, Tail, Num, Delta, Fix);
	if (Delta < 0)
	{
		Array.SetNum(Num + Delta);
	}
	for (int32 I = Tail; I < Tail + Delta; ++I)
	{
		Data[I] = T();
	}
}
// Replaces OldCount bits from First by NewCount cleared bits, moving the bits after them.
void ResizeBitWindow(FVessaTextBits& Bits, int32 First, int32 OldCount, int32 NewCount);
// The shaping phase in edit mode: every glyph and record the parse took over stays where it is;
// only the edited paragraph is shaped again and spliced in, and what follows it is moved.
void ShapeParagraphsInEditMode(FVessaTextLayoutContext& Context);
// The paragraph that holds the edit, shaped again whole or in a window around the edit.
void ReshapeEditedParagraph(FVessaTextLayoutContext& Context, int32 Paragraph);
// Glyph metrics through the kept state's cache.
void FillGlyphMetricsCached(FVessaTextLayoutContext& Context, int32 First, int32 End);
// Restores an element's shaping results to those of a new record.
void ResetElementShaping(FVessaTextLayoutContext& Context, int32 Element);

// Whether elements [First, End) of a line keep every pen exact when what follows an edit moves
// (see FVessaTextLineLayout::bMovable), and whether a pen is still on that grid.
bool AreLineElementsMovable(const FVessaTextLayoutContext& Context, int32 First, int32 End);
bool IsMovableLinePen(float Pen);
// Whether a line moved by Dx keeps its pens exact from its start to EndPen.
bool IsMovableLineOffset(float Dx, float EndPen);
// How far a left-to-right line whose content ends at R moves for its horizontal alignment.
float AlignLine(const FVessaTextLayoutParams& Params, float R);

// Shared with the full shaping path.
FVessaShapeParams MakeShapeParams(FVessaTextLayoutContext& Context);
// Whether AppendShapedRuns gives each new glyph its metrics: only when FillGlyphMetrics would
// ask the font for every one of them.
bool AppendAsksGlyphMetrics(const FVessaTextLayoutContext& Context);
// The array constructs its new element from this, and both the copy out of the conversion and
// the one out of Make are elided: a Make that returns an aggregate initialiser builds the
// element once, in its slot. The array's own AddDefaulted zero-fills the whole record before the
// caller writes every field again, and a record put together on the stack is read back whole
// right after its small fields were written, a store the processor cannot forward.
template <typename T, typename MakeType>
struct TMadeElement
{
	const MakeType& Make;
	__attribute__((always_inline)) operator T() const { return Make(); }
};
template <typename T, typename MakeType>
__attribute__((always_inline)) inline T& EmplaceMade(TArray<T>& Array, const MakeType& Make)
{
	return Array.Emplace_GetRef(TMadeElement<T, MakeType>{Make});
}
// An empty caret stop array for a new line, with the storage of one a reset result let go on
// this thread when there is one.
TArray<FVessaTextCaretStop> TakeSpareCaretLine();
// The shaper's script and word-start answers for an element, and its inline-object metrics.
void TakeShapedCharInfo(FVessaTextLayoutContext& Context, int32 Element, int32 Index);
// Gives glyphless elements of [First, End) the glyph position after the one before them.
void CloseGlyphRanges(FVessaTextLayoutContext& Context, int32 First, int32 End, int32 FirstNewGlyph);
} // namespace VessaTextEdit
