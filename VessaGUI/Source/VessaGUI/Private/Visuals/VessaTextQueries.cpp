/*
 * Answers questions about a text that has been laid out: which link lies under a point, where the
 * caret stands and which rectangles cover a range. It also keeps the colour overrides of tags and
 * the list of per-character animators. Queries bring the layout up to date first and then read
 * Layout, while LocateSlot, NearestEntryInLine and RevalidateTagColorOverrides read it as it
 * stands and rely on their callers for that. The caret methods share one numbering: a slot counts
 * the caret stops through all lines in order, and a source index is the position a stop carries in
 * SourceIndex. TagColorOverrides and TagColorOverrideTags are parallel arrays, so an entry is
 * added to or removed from both together.
 */
#include "Visuals/VessaText.h"

#include "Core/VessaWidget.h"

#include <limits>

namespace
{
// Decides whether an override still belongs to the tag at its index. The character range counts
// too, so a tag that keeps its name but moves by one character is a different tag.
bool SameTag(const FVessaUIText_RichTextCustomTag& A, const FVessaUIText_RichTextCustomTag& B)
{
	return A.TagName == B.TagName && A.bHyperlink == B.bHyperlink && A.CharIndexStart == B.CharIndexStart && A.CharIndexEnd == B.CharIndexEnd;
}

FVessaUIText_RichTextCustomTag PlaceholderTag()
{
	// Stands in for a tag that does not exist yet when its colour is set. The start of -1 is the
	// mark RevalidateTagColorOverrides looks for; with the end at 0 it is not a real range.
	FVessaUIText_RichTextCustomTag Tag;
	Tag.CharIndexStart = -1;
	Tag.CharIndexEnd = 0;
	return Tag;
}

// Calls Visit with the local (Y, Z) of every vertex of the characters a tag covers.
template <typename FVisit>
void ForEachTagVertex(const FVessaUIText_RichTextCustomTag& Tag, const TArray<FVessaUITextCharProperty>& Chars, const FVessaUIGeometry& G, FVisit&& Visit)
{
	const int32 VertexCount = G.LocalVertices.Num();
	// CharIndexEnd is inclusive: a tag from 2 to 4 covers three characters. Both loops clamp to
	// the arrays, so a tag or character that reaches past them yields the vertices that exist, and
	// a negative start begins at 0.
	for (int32 C = FMath::Max(Tag.CharIndexStart, 0); C <= Tag.CharIndexEnd && C < Chars.Num(); ++C)
	{
		const FVessaUITextCharProperty& P = Chars[C];
		for (int32 V = FMath::Max(P.StartVertIndex, 0); V < P.StartVertIndex + P.VertCount && V < VertexCount; ++V)
		{
			Visit(C, G.LocalVertices[V].Position.Y, G.LocalVertices[V].Position.Z);
		}
	}
}
} // namespace

const TArray<FVessaUIText_RichTextCustomTag>& UVessaText::GetRichTextCustomTagArray()
{
	// The refresh returns early without a valid font, a widget or a render canvas; the caller then
	// gets whatever the layout held before.
	UpdateLayoutIfDirty();
	return Layout.GetCustomTags();
}

const TArray<FVessaUIText_RichTextImageTag>& UVessaText::GetRichTextImageTagArray()
{
	UpdateLayoutIfDirty();
	return Layout.GetImageTags();
}

TArray<FVessaUIText_RichTextCustomTag> UVessaText::GetHyperlinks()
{
	UpdateLayoutIfDirty();
	// Positions in the returned array are not tag indices. With a plain tag at 0 and a link at 1,
	// the link comes back at position 0, while ClickHyperlink and GetHyperlinkBounds still need 1.
	TArray<FVessaUIText_RichTextCustomTag> Links;
	for (const FVessaUIText_RichTextCustomTag& Tag : Layout.GetCustomTags())
	{
		if (Tag.bHyperlink) Links.Add(Tag);
	}
	return Links;
}

const TArray<FVessaUITextCharProperty>& UVessaText::GetCharPropertyArray()
{
	UpdateLayoutIfDirty();
	return Layout.GetCharProperties();
}

// Fails only when there is no widget, and then leaves both outputs untouched. Local Y becomes H
// and local Z becomes V; the depth along X is dropped.
bool UVessaText::WorldToLocal(const FVector& InWorldPosition, float& OutH, float& OutV) const
{
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return false;
	}
	const FTransform World = Widget->GetWorldTransform();
	// Undoes the transform in reverse: translation, then rotation, then scale below. With a
	// translation of 10 on Y, no rotation and a scale of 2, a world Y of 30 gives H = (30 - 10) /
	// 2 = 10.
	const FVector Rotated = World.GetRotation().UnrotateVector(InWorldPosition - World.GetTranslation());
	const FVector Scale = World.GetScale3D();
	// A flattened axis maps every point onto its plane.
	auto Divide = [](double Value, double S) { return FMath::Abs(S) <= 1e-8 ? 0.0 : Value / S; };
	OutH = float(Divide(Rotated.Y, Scale.Y));
	OutV = float(Divide(Rotated.Z, Scale.Z));
	return true;
}

int32 UVessaText::FindHyperlinkIndexByWorldPosition(const FVector& InWorldPosition)
{
	UpdateLayoutIfDirty();
	const TArray<FVessaUIText_RichTextCustomTag>& Tags = Layout.GetCustomTags();
	const TArray<FVessaUITextCharProperty>& Chars = Layout.GetCharProperties();
	// The boxes are built from the vertices in Geometry, so a text without geometry has no link to
	// hit even when the layout holds tags.
	if (Tags.IsEmpty() || Chars.IsEmpty() || !Geometry || Geometry->LocalVertices.IsEmpty())
	{
		return -1;
	}
	float H = 0.f;
	float V = 0.f;
	if (!WorldToLocal(InWorldPosition, H, V))
	{
		return -1;
	}
	// Widens each character box by a quarter of the rendered size, so near misses and the gaps
	// between letters still hit: 6 units on each side at size 24. RenderedFontSize is the size
	// after best fit, and the floor of 1 keeps the margin at 0.25 or more.
	const float K = FMath::Max(RenderedFontSize, 1.f) * 0.25f;
	const int32 VertexCount = Geometry->LocalVertices.Num();
	for (int32 TagIndex = 0; TagIndex < Tags.Num(); ++TagIndex)
	{
		const FVessaUIText_RichTextCustomTag& Tag = Tags[TagIndex];
		if (!Tag.bHyperlink) continue;
		for (int32 C = FMath::Max(Tag.CharIndexStart, 0); C <= Tag.CharIndexEnd && C < Chars.Num(); ++C)
		{
			const FVessaUITextCharProperty& P = Chars[C];
			// A character without vertices would leave the box at its inverted start values. One
			// whose vertices run past the array is skipped whole, unlike in ForEachTagVertex,
			// which visits the part that exists.
			if (P.VertCount <= 0 || P.StartVertIndex < 0 || P.StartVertIndex + P.VertCount > VertexCount) continue;
			float MinY = std::numeric_limits<float>::max(), MaxY = -std::numeric_limits<float>::max();
			float MinZ = MinY, MaxZ = MaxY;
			for (int32 Vi = P.StartVertIndex; Vi < P.StartVertIndex + P.VertCount; ++Vi)
			{
				const FVector3f& Pos = Geometry->LocalVertices[Vi].Position;
				MinY = FMath::Min(MinY, Pos.Y);
				MaxY = FMath::Max(MaxY, Pos.Y);
				MinZ = FMath::Min(MinZ, Pos.Z);
				MaxZ = FMath::Max(MaxZ, Pos.Z);
			}
			// Each character is tested by itself rather than the box of the whole tag, so a link
			// that wraps does not catch points in the empty space beside its lines. Where widened
			// boxes overlap, the tag with the lower index wins.
			if (MinY - K <= H && H <= MaxY + K && MinZ - K <= V && V <= MaxZ + K)
			{
				return TagIndex;
			}
		}
	}
	return -1;
}

bool UVessaText::FindHyperlinkByWorldPosition(const FVector& InWorldPosition, FName& OutId)
{
	OutId = NAME_None;
	const int32 Index = FindHyperlinkIndexByWorldPosition(InWorldPosition);
	if (Index < 0)
	{
		return false;
	}
	UpdateLayoutIfDirty();
	OutId = Layout.GetCustomTags()[Index].TagName;
	return true;
}

bool UVessaText::ClickHyperlink(int32 InTagIndex)
{
	UpdateLayoutIfDirty();
	const TArray<FVessaUIText_RichTextCustomTag>& Tags = Layout.GetCustomTags();
	if (!Tags.IsValidIndex(InTagIndex) || !Tags[InTagIndex].bHyperlink)
	{
		return false;
	}
	// Copied before the broadcasts: Tags refers into the layout, and a handler may change the
	// text. Both delegates thus get the same name.
	const FName Id = Tags[InTagIndex].TagName;
	OnHyperlinkClicked.Broadcast(Id);
	OnHyperlinkClickedBP.Broadcast(Id);
	return true;
}

bool UVessaText::TryClickHyperlinkAtWorldPosition(const FVector& InWorldPosition)
{
	const int32 Index = FindHyperlinkIndexByWorldPosition(InWorldPosition);
	return Index >= 0 && ClickHyperlink(Index);
}

bool UVessaText::GetHyperlinkBounds(int32 InTagIndex, FVessaTextLocalBox& OutBox)
{
	OutBox = FVessaTextLocalBox();
	UpdateLayoutIfDirty();
	const TArray<FVessaUIText_RichTextCustomTag>& Tags = Layout.GetCustomTags();
	if (!Tags.IsValidIndex(InTagIndex) || !Tags[InTagIndex].bHyperlink || !Geometry)
	{
		return false;
	}
	// One box encloses the whole link, so for a link that wraps it also covers the space between
	// its parts. In the box, X holds the local Y and Y holds the local Z. It stays invalid, and
	// the call returns false, when the tag's characters have no vertices.
	ForEachTagVertex(Tags[InTagIndex], Layout.GetCharProperties(), *Geometry, [&OutBox](int32, float Y, float Z) {
		if (!OutBox.bIsValid)
		{
			OutBox.Min = OutBox.Max = FVector2f(Y, Z);
			OutBox.bIsValid = true;
			return;
		}
		OutBox.Min = FVector2f(FMath::Min(OutBox.Min.X, Y), FMath::Min(OutBox.Min.Y, Z));
		OutBox.Max = FVector2f(FMath::Max(OutBox.Max.X, Y), FMath::Max(OutBox.Max.Y, Z));
	});
	return OutBox.bIsValid;
}

// Tag colour overrides ----------------------------------------------------------------------

void UVessaText::SetTagColorOverride(int32 InTagIndex, FColor InColor)
{
	if (InTagIndex < 0)
	{
		return;
	}
	UpdateLayoutIfDirty();
	const TArray<FVessaUIText_RichTextCustomTag>& Tags = Layout.GetCustomTags();
	// An index beyond the current tags is accepted, so a colour may be set before the text that
	// has the tag is laid out. The placeholder is then exchanged for the real tag by
	// RevalidateTagColorOverrides.
	const FVessaUIText_RichTextCustomTag Copy = Tags.IsValidIndex(InTagIndex) ? Tags[InTagIndex] : PlaceholderTag();
	bool bFound = false;
	for (int32 I = 0; I < TagColorOverrides.Num(); ++I)
	{
		if (TagColorOverrides[I].TagIndex != InTagIndex) continue;
		bFound = true;
		// Renewed even when the colour is the same, so that the next check compares against the
		// tag as it is now.
		TagColorOverrideTags[I] = Copy;
		if (TagColorOverrides[I].Color == InColor)
		{
			return;
		}
		TagColorOverrides[I].Color = InColor;
		break;
	}
	if (!bFound)
	{
		TagColorOverrides.Add({InTagIndex, InColor});
		TagColorOverrideTags.Add(Copy);
	}
	// The overrides are not among the layout parameters, so a new colour needs vertices marked but
	// no new layout.
	if (IsAttached())
	{
		MarkVerticesDirty(false, false, false, true);
	}
}

bool UVessaText::GetTagColorOverride(int32 InTagIndex, FColor& OutColor)
{
	// A refresh can drop overrides whose tag has changed, so it has to come before the search.
	UpdateLayoutIfDirty();
	for (const FTagColorOverride& Entry : TagColorOverrides)
	{
		if (Entry.TagIndex == InTagIndex)
		{
			OutColor = Entry.Color;
			return true;
		}
	}
	return false;
}

void UVessaText::ClearTagColorOverride(int32 InTagIndex)
{
	bool bRemoved = false;
	// Runs backwards because RemoveAt shifts the later entries down; those have been visited
	// already.
	for (int32 I = TagColorOverrides.Num() - 1; I >= 0; --I)
	{
		if (TagColorOverrides[I].TagIndex == InTagIndex)
		{
			TagColorOverrides.RemoveAt(I);
			TagColorOverrideTags.RemoveAt(I);
			bRemoved = true;
		}
	}
	if (bRemoved && IsAttached())
	{
		MarkVerticesDirty(false, false, false, true);
	}
}

void UVessaText::ClearTagColorOverrides()
{
	if (TagColorOverrides.IsEmpty())
	{
		return;
	}
	TagColorOverrides.Reset();
	TagColorOverrideTags.Reset();
	if (IsAttached())
	{
		MarkVerticesDirty(false, false, false, true);
	}
}

void UVessaText::RevalidateTagColorOverrides()
{
	// Called at the end of UpdateLayoutIfDirty when the layout has changed, so it reads Layout
	// directly and must not ask for a refresh itself.
	const TArray<FVessaUIText_RichTextCustomTag>& Tags = Layout.GetCustomTags();
	for (int32 I = TagColorOverrides.Num() - 1; I >= 0; --I)
	{
		const int32 TagIndex = TagColorOverrides[I].TagIndex;
		// A placeholder gets no second chance here: if the new layout still has no tag at its
		// index, the override goes.
		if (!Tags.IsValidIndex(TagIndex))
		{
			TagColorOverrides.RemoveAt(I);
			TagColorOverrideTags.RemoveAt(I);
		}
		else if (TagColorOverrideTags[I].CharIndexStart == -1)
		{
			TagColorOverrideTags[I] = Tags[TagIndex];
		}
		else if (!SameTag(TagColorOverrideTags[I], Tags[TagIndex]))
		{
			TagColorOverrides.RemoveAt(I);
			TagColorOverrideTags.RemoveAt(I);
		}
	}
}

// Per-character animators -------------------------------------------------------------------

bool UVessaText::HasPerCharacterAnimation() const
{
	// Entries of destroyed animators may linger in the list but do not count. The layout
	// parameters read this to decide on ligatures, so the answer also affects how the text is laid
	// out.
	for (const TWeakObjectPtr<UObject>& Animator : PerCharacterAnimators)
	{
		if (Animator.IsValid()) return true;
	}
	return false;
}

void UVessaText::MarkForAnimatorChange()
{
	// Ligatures are switched off while characters move one by one, and back on after.
	if (bLigatures && IsAttached())
	{
		MarkVerticesDirty(true, true, true, false);
		MarkLayout();
	}
	if (IsAttached())
	{
		MarkVerticesDirty(true, true, true, true);
	}
}

void UVessaText::RegisterPerCharacterAnimation(UObject* InAnimator)
{
	if (!InAnimator)
	{
		return;
	}
	const bool bBefore = HasPerCharacterAnimation();
	PerCharacterAnimators.RemoveAll([](const TWeakObjectPtr<UObject>& A) { return !A.IsValid(); });
	PerCharacterAnimators.AddUnique(TWeakObjectPtr<UObject>(InAnimator));
	// Only the step from no live animator to the first changes how the text is built; a second
	// animator marks nothing.
	if (!bBefore)
	{
		MarkForAnimatorChange();
	}
}

void UVessaText::UnregisterPerCharacterAnimation(UObject* InAnimator)
{
	const bool bBefore = HasPerCharacterAnimation();
	PerCharacterAnimators.RemoveAll([InAnimator](const TWeakObjectPtr<UObject>& A) { return !A.IsValid() || A.Get() == InAnimator; });
	// The counterpart of registering: the text is marked only when the last live animator has
	// gone.
	if (!bBefore || HasPerCharacterAnimation())
	{
		return;
	}
	MarkForAnimatorChange();
}

// Caret mapping -----------------------------------------------------------------------------

void UVessaText::LocateSlot(int32& InOutSlot, FVector2f& OutPosition, int32& OutLine) const
{
	const TArray<TArray<FVessaTextCaretStop>>& Lines = Layout.GetLines();
	int32 Count = 0;
	for (int32 L = 0; L < Lines.Num(); ++L)
	{
		if (InOutSlot < Count + Lines[L].Num())
		{
			const FVessaTextCaretStop& Stop = Lines[L][InOutSlot - Count];
			OutPosition = FVector2f(Stop.X, Stop.Y);
			OutLine = L;
			return;
		}
		Count += Lines[L].Num();
	}
	// Past the end: the last stop of the last line.
	InOutSlot = FMath::Max(Count - 1, 0);
	OutLine = Lines.Num() - 1;
	const TArray<FVessaTextCaretStop>& Last = Lines.Last();
	OutPosition = Last.IsEmpty() ? FVector2f(0.f, 0.f) : FVector2f(Last.Last().X, Last.Last().Y);
}

void UVessaText::GetCaretAtCharacterIndex(int32& InOutSlot, FVector2f& OutPosition, int32& OutLine)
{
	UpdateLayoutIfDirty();
	InOutSlot = FMath::Max(InOutSlot, 0);
	OutPosition = FVector2f(0.f, 0.f);
	OutLine = 0;
	const TArray<TArray<FVessaTextCaretStop>>& Lines = Layout.GetLines();
	if (!Lines.IsEmpty())
	{
		LocateSlot(InOutSlot, OutPosition, OutLine);
		return;
	}
	// Without lines there is no stop to read, so the caret is placed from the widget's rectangle
	// and the alignment.
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	const float W = Widget->GetWidth();
	const float H = Widget->GetHeight();
	const FVector2D Pivot = Widget->GetPivot();
	// Offset from the pivot, which is the local origin, to the middle of the rectangle. At width
	// 200 and pivot 0 this is 100, which puts the left edge at 0 and the right edge at 200.
	const float E = W * (0.5f - float(Pivot.X));
	const float D = H * (0.5f - float(Pivot.Y));
	switch (HAlign)
	{
	case EVessaUITextParagraphHorizontalAlign::Center: OutPosition.X = E; break;
	case EVessaUITextParagraphHorizontalAlign::Right: OutPosition.X = E + W * 0.5f; break;
	default: OutPosition.X = E - W * 0.5f; break;
	}
	switch (VAlign)
	{
	// The position is the middle of the caret's height, hence half a font size in from the edge:
	// at height 100, a centred pivot and size 20, top alignment gives 50 - 10 = 40.
	case EVessaUITextParagraphVerticalAlign::Top: OutPosition.Y = H * 0.5f + D - FontSize * 0.5f; break;
	case EVessaUITextParagraphVerticalAlign::Bottom: OutPosition.Y = FontSize * 0.5f + D - H * 0.5f; break;
	default: OutPosition.Y = D; break;
	}
}

// Returns the stop's index within its line, while OutSlot counts from the start of the text. Line
// must be valid. An empty line returns -1, sets OutSlot to the number of stops before it and
// leaves OutPosition alone.
int32 UVessaText::NearestEntryInLine(int32 Line, float X, int32& OutSlot, FVector2f& OutPosition) const
{
	const TArray<TArray<FVessaTextCaretStop>>& Lines = Layout.GetLines();
	int32 Before = 0;
	for (int32 L = 0; L < Line; ++L) Before += Lines[L].Num();
	const TArray<FVessaTextCaretStop>& Stops = Lines[Line];
	int32 Best = -1;
	float BestDistance = std::numeric_limits<float>::max();
	for (int32 I = 0; I < Stops.Num(); ++I)
	{
		const float Distance = FMath::Abs(Stops[I].X - X);
		// Ties go to the later stop.
		if (Best < 0 || Distance <= BestDistance)
		{
			Best = I;
			BestDistance = Distance;
		}
	}
	if (Best < 0)
	{
		OutSlot = Before;
		return -1;
	}
	OutSlot = Before + Best;
	OutPosition = FVector2f(Stops[Best].X, Stops[Best].Y);
	return Best;
}

void UVessaText::FindCharacterIndexAtWorldPosition(const FVector& InWorldPosition, FVector2f& OutPosition, int32& OutLine, int32& OutSlot)
{
	UpdateLayoutIfDirty();
	const TArray<TArray<FVessaTextCaretStop>>& Lines = Layout.GetLines();
	float H = 0.f;
	float V = 0.f;
	int32 BestLine = -1;
	// The line is chosen first, by the height of its first stop, and only then the stop within it
	// by X. A point beside a short line therefore lands on that line's end, not on a closer stop
	// of another line.
	if (!Layout.GetParams().Text.IsEmpty() && !Lines.IsEmpty() && WorldToLocal(InWorldPosition, H, V))
	{
		float BestDistance = std::numeric_limits<float>::max();
		for (int32 L = 0; L < Lines.Num(); ++L)
		{
			if (Lines[L].IsEmpty()) continue;
			const float Distance = FMath::Abs(Lines[L][0].Y - V);
			if (BestLine < 0 || Distance <= BestDistance)
			{
				BestLine = L;
				BestDistance = Distance;
			}
		}
	}
	// With no text, no lines or no widget, the caret goes to slot 0.
	if (BestLine < 0)
	{
		OutSlot = 0;
		GetCaretAtCharacterIndex(OutSlot, OutPosition, OutLine);
		return;
	}
	NearestEntryInLine(BestLine, H, OutSlot, OutPosition);
	OutLine = BestLine;
}

int32 UVessaText::SourceIndexToCharacterIndex(int32 SourceIndex)
{
	UpdateLayoutIfDirty();
	const TArray<TArray<FVessaTextCaretStop>>& Lines = Layout.GetLines();
	if (Lines.IsEmpty())
	{
		return -1;
	}
	// The caret is nearly always at a stop of its own: that search runs alone, and the nearest
	// stop above is looked for only when it finds none.
	// A caret far into a long text passes thousands of stops: they are tested eight at a time
	// with one branch, and only the block that holds the stop is searched one by one.
	int32 Slot = 0;
	for (const TArray<FVessaTextCaretStop>& Line : Lines)
	{
		const FVessaTextCaretStop* const Stops = Line.GetData();
		const int32 Count = Line.Num();
		int32 I = 0;
		for (; I + 8 <= Count; I += 8)
		{
			const FVessaTextCaretStop* const B = Stops + I;
			const bool bAny = (B[0].SourceIndex == SourceIndex) | (B[1].SourceIndex == SourceIndex) | (B[2].SourceIndex == SourceIndex) |
				(B[3].SourceIndex == SourceIndex) | (B[4].SourceIndex == SourceIndex) | (B[5].SourceIndex == SourceIndex) |
				(B[6].SourceIndex == SourceIndex) | (B[7].SourceIndex == SourceIndex);
			if (bAny)
			{
				break;
			}
		}
		// Finishes both cases of the block loop. With 20 stops and the match at 13, the second
		// block breaks with I = 8 and this loop walks to 13; without a match in the blocks it
		// tests the remaining stops 16 to 19.
		for (; I < Count; ++I)
		{
			if (Stops[I].SourceIndex == SourceIndex)
			{
				return Slot + I;
			}
		}
		Slot += Count;
	}
	Slot = 0;
	int32 Above = -1;
	int32 AboveSource = std::numeric_limits<int32>::max();
	for (const TArray<FVessaTextCaretStop>& Line : Lines)
	{
		for (const FVessaTextCaretStop& Stop : Line)
		{
			// Takes the smallest source index above the wanted one. With stops at 0, 1 and 4,
			// index 2 gives slot 2; index 9 has none above and gives the last slot. The strict
			// comparison keeps the first of equal stops.
			if (Stop.SourceIndex > SourceIndex && Stop.SourceIndex < AboveSource)
			{
				Above = Slot;
				AboveSource = Stop.SourceIndex;
			}
			++Slot;
		}
	}
	return Above >= 0 ? Above : Slot - 1;
}

int32 UVessaText::CharacterIndexToSourceIndex(int32 Slot)
{
	UpdateLayoutIfDirty();
	const TArray<TArray<FVessaTextCaretStop>>& Lines = Layout.GetLines();
	if (Lines.IsEmpty())
	{
		return 0;
	}
	int32 Count = 0;
	for (const TArray<FVessaTextCaretStop>& Line : Lines)
	{
		// The stops before the slot hold no answer: the search starts at the slot itself.
		for (int32 I = FMath::Max(Slot - Count, 0); I < Line.Num(); ++I)
		{
			// A stop with a negative source index has no place in the source, so the search moves
			// on to the next one, across lines if need be.
			if (Line[I].SourceIndex >= 0)
			{
				return Line[I].SourceIndex;
			}
		}
		Count += Line.Num();
	}
	return Lines.Last().IsEmpty() ? 0 : FMath::Max(Lines.Last().Last().SourceIndex, 0);
}

int32 UVessaText::GetLastCharacterIndex()
{
	UpdateLayoutIfDirty();
	const TArray<TArray<FVessaTextCaretStop>>& Lines = Layout.GetLines();
	if (Lines.IsEmpty())
	{
		return -1;
	}
	int32 Count = 0;
	for (const TArray<FVessaTextCaretStop>& Line : Lines) Count += Line.Num();
	// Gives -1 for lines without any stops too, which is why GetCharacterRangeBounds clamps the
	// result to 0.
	return Count - 1;
}

void UVessaText::GetCharacterRangeBounds(int32 SlotA, int32 SlotB, TArray<FVessaTextRangeRect>& OutRects)
{
	OutRects.Reset();
	UpdateLayoutIfDirty();
	const TArray<TArray<FVessaTextCaretStop>>& Lines = Layout.GetLines();
	if (Lines.IsEmpty())
	{
		return;
	}
	const int32 Last = FMath::Max(GetLastCharacterIndex(), 0);
	const int32 A = FMath::Clamp(SlotA, 0, Last);
	const int32 B = FMath::Clamp(SlotB, 0, Last);
	const int32 SourceA = CharacterIndexToSourceIndex(A < 1 ? 0 : A);
	const int32 SourceB = CharacterIndexToSourceIndex(B < 1 ? 0 : B);
	// The two slots may come in either order. Slots that map to the same source index give no
	// rectangles.
	const int32 Lo = FMath::Min(SourceA, SourceB);
	const int32 Hi = FMath::Max(SourceA, SourceB);
	if (Lo >= Hi)
	{
		return;
	}
	for (const FVessaTextSegment& Run : Layout.GetResult().Segments)
	{
		// Cuts the run to the range, with the end exclusive: a run of 0 to 10 and a range of 4 to
		// 20 leave 4 to 10. Each run that overlaps gets its own rectangle, so one line can give
		// several.
		const int32 Start = FMath::Max(Run.SourceStart, Lo);
		const int32 End = FMath::Min(Run.SourceEnd, Hi);
		if (Start >= End || !Lines.IsValidIndex(Run.Line) || Lines[Run.Line].IsEmpty()) continue;
		const TArray<FVessaTextCaretStop>& Stops = Lines[Run.Line];
		const float Left = FMath::Min(Run.X0, Run.X1);
		const float Right = FMath::Max(Run.X0, Run.X1);
		// Finds the X of a source index inside the run. The run's ends map to its edges, swapped
		// for right-to-left; between them a caret stop gives the exact place. An index without a
		// stop is interpolated: in a run of 0 to 4 spanning X 0 to 40, index 1 lies at 10, or at
		// 30 right-to-left.
		auto XAt = [&](int32 Index) {
			if (Index <= Run.SourceStart) return Run.bRtl ? Right : Left;
			if (Index >= Run.SourceEnd) return Run.bRtl ? Left : Right;
			for (const FVessaTextCaretStop& Stop : Stops)
			{
				if (Stop.SourceIndex == Index) return FMath::Clamp(Stop.X, Left, Right);
			}
			const float T = float(Index - Run.SourceStart) / float(Run.SourceEnd - Run.SourceStart);
			return Run.bRtl ? Right - (Right - Left) * T : Left + (Right - Left) * T;
		};
		const float X0 = XAt(Start);
		const float X1 = XAt(End);
		FVessaTextRangeRect Rect;
		Rect.X = FMath::Min(X0, X1);
		Rect.Y = Stops[0].Y;
		// The width is rounded to the nearest whole unit, halves up (12.5 becomes 13), while X
		// keeps its fraction.
		Rect.Width = FMath::FloorToInt32(FMath::Abs(X1 - X0) + 0.5f);
		OutRects.Add(Rect);
	}
}

bool UVessaText::MoveCaret(EVessaTextCaretMove Move, int32& InOutSlot, int32& InOutLine, FVector2f& InOutPosition)
{
	UpdateLayoutIfDirty();
	const TArray<TArray<FVessaTextCaretStop>>& Lines = Layout.GetLines();
	if (Lines.IsEmpty())
	{
		return false;
	}
	const int32 OldSlot = InOutSlot;
	const int32 OldLine = InOutLine;
	switch (Move)
	{
	case EVessaTextCaretMove::Up:
	case EVessaTextCaretMove::Down:
	{
		int32 Line = InOutLine;
		if (Move == EVessaTextCaretMove::Up && Line > 0) --Line;
		if (Move == EVessaTextCaretMove::Down && Line < Lines.Num() - 1) ++Line;
		Line = FMath::Clamp(Line, 0, Lines.Num() - 1);
		// The X to aim for is the caret's current one, and it is overwritten with the X of the
		// stop found. Passing through a short line thus moves the caret inwards for the following
		// moves as well.
		NearestEntryInLine(Line, InOutPosition.X, InOutSlot, InOutPosition);
		InOutLine = Line;
		break;
	}
	case EVessaTextCaretMove::Start:
		InOutSlot = 0;
		LocateSlot(InOutSlot, InOutPosition, InOutLine);
		InOutLine = 0;
		break;
	case EVessaTextCaretMove::End:
		// A slot past every stop makes LocateSlot fall through to the last stop and write its real
		// slot back.
		InOutSlot = std::numeric_limits<int32>::max();
		LocateSlot(InOutSlot, InOutPosition, InOutLine);
		break;
	case EVessaTextCaretMove::Left:
	case EVessaTextCaretMove::Right:
		if (Move == EVessaTextCaretMove::Left && InOutSlot > 0) --InOutSlot;
		// May step one past the end; LocateSlot pulls it back to the last slot, so a move to the
		// right at the end of the text returns false.
		if (Move == EVessaTextCaretMove::Right) ++InOutSlot;
		InOutSlot = FMath::Max(InOutSlot, 0);
		LocateSlot(InOutSlot, InOutPosition, InOutLine);
		break;
	default:
		return false;
	}
	return InOutSlot != OldSlot || InOutLine != OldLine;
}
